/*
 * Puts update checks and the automatic-check question on screen without waiting for the user.
 * Progress and result go to the same dialog, created on demand and brought to the front each time.
 * The question uses a separate message box that reports through a callback.
 */
#include "platform/updater/DialogUpdatePresenter.h"

#include "platform/appkit/DarkAppearance.h"
#include "platform/updater/UpdateDialog.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace updater {

// The pointer is null once the dialog has deleted itself, and deleting null does nothing.
DialogUpdatePresenter::~DialogUpdatePresenter() { delete dialog_.data(); }

UpdateDialog& DialogUpdatePresenter::dialog() {
    if (!dialog_) {
        dialog_ = new UpdateDialog;
        // Closing the dialog deletes it and clears the QPointer, so the next call creates a fresh
        // one.
        dialog_->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *dialog_;
}

void DialogUpdatePresenter::showChecking(std::function<void()> cancel) {
    UpdateDialog& shown = dialog();
    shown.showChecking(std::move(cancel));
    shown.show();
    shown.raise();
    shown.activateWindow();
}

void DialogUpdatePresenter::showResult(const UpdateCheckResult& result) {
    UpdateDialog& shown = dialog();
    shown.showResult(result);
    shown.show();
    shown.raise();
    shown.activateWindow();
}

void DialogUpdatePresenter::askForAutomaticChecks(std::function<void(bool)> answer) {
    // The box is not tracked by the presenter and can outlive it, so the answer callback must stay
    // callable until the box finishes.
    auto* box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    appkit::applyDarkAppearance(*box);
    const QString name = QCoreApplication::applicationName();
    box->setWindowTitle(QCoreApplication::translate("updater::DialogUpdatePresenter", "Software Update"));
    box->setText(QCoreApplication::translate("updater::DialogUpdatePresenter", "Check for updates automatically?"));
    //: %1 is the application's name
    box->setInformativeText(QCoreApplication::translate("updater::DialogUpdatePresenter",
                                                        "Should %1 look for a newer version once a day? You can "
                                                        "always check with Help ▸ Check for Updates…")
                                .arg(name));
    QPushButton* yes = box->addButton(
        QCoreApplication::translate("updater::DialogUpdatePresenter", "Check Automatically"), QMessageBox::AcceptRole);
    box->addButton(QCoreApplication::translate("updater::DialogUpdatePresenter", "Don’t Check"),
                   QMessageBox::RejectRole);
    box->setDefaultButton(yes);
    // The lambda owns the callback because this function returns while the box is open. Any way of
    // closing other than the first button answers false.
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, yes, answer = std::move(answer)] { answer(box->clickedButton() == yes); });
    box->open();
}

} // namespace updater

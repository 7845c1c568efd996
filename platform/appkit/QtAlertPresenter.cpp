#include "platform/appkit/QtAlertPresenter.h"

#include "platform/appkit/DarkAppearance.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

#include <cstddef>
#include <memory>

namespace appkit {
namespace {

QMessageBox::Icon iconFor(Alert::Style style) {
    switch (style) {
    case Alert::Style::warning:
        return QMessageBox::Warning;
    case Alert::Style::critical:
        return QMessageBox::Critical;
    case Alert::Style::informational:
        return QMessageBox::Information;
    }
    return QMessageBox::Warning;
}

constexpr const char* kButtonIndexProperty = "alertButtonIndex";

} // namespace

QMessageBox* QtAlertPresenter::makeMessageBox(const Alert& alert) {
    auto* box = new QMessageBox();
    box->setIcon(iconFor(alert.style));
    // File names are shown as they are, never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(alert.messageText);
    box->setInformativeText(alert.informativeText);
    // The box gives its informative label the automatic format, which would read a
    // name such as "<b>x</b>.png" as markup.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(Qt::PlainText);
    }
    box->setWindowModality(Qt::ApplicationModal);
    applyDarkAppearance(*box);

    // One role for every button: the button box keeps buttons of one role in the
    // order they were added, so the alert's order is the order on screen.
    for (std::size_t index = 0; index < alert.buttons.size(); ++index) {
        const QString& title = alert.buttons[index];
        QPushButton* button = box->addButton(title, QMessageBox::ActionRole);
        button->setProperty(kButtonIndexProperty, static_cast<int>(index));
        if (box->defaultButton() == nullptr) {
            box->setDefaultButton(button);
        }
        if (title == QStringLiteral("Cancel")) {
            box->setEscapeButton(button);
        }
    }
    return box;
}

int QtAlertPresenter::runModal(const Alert& alert) {
    const std::unique_ptr<QMessageBox> box(makeMessageBox(alert));
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    if (clicked == nullptr) {
        return -1;
    }
    const QVariant index = clicked->property(kButtonIndexProperty);
    return index.isValid() ? index.toInt() : -1;
}

} // namespace appkit

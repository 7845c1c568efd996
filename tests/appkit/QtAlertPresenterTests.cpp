/*
 * Checks the message box that shows an alert and the scripted presenter that answers without one.
 * Some tests build the box with makeMessageBox and inspect it; others call runModal, which blocks
 * until the box closes, and so queue their answer with whileAlertIsOpen beforehand. Results are
 * button indexes, counted from 0 in the order of Alert::buttons.
 */
#include "platform/appkit/QtAlertPresenter.h"
#include "platform/appkit/ScriptedAlertPresenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

appkit::Alert fourChoices() {
    appkit::Alert alert;
    alert.messageText = "Multiple files already exist";
    alert.informativeText = "7 files would be overwritten during conversion.";
    alert.buttons = {"Replace All", "Skip All", "Review Each", "Cancel"};
    return alert;
}

// Runs `answer` on the message box once it is open; it must close the box.
void whileAlertIsOpen(std::function<void(QMessageBox&)> answer) {
    // The zero timer cannot fire before an event loop runs, and the next one is that of the modal
    // box, so this has to be called before runModal.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        answer(*box);
    });
}

QAbstractButton* buttonTitled(QMessageBox& box, const QString& title) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == title) {
            return button;
        }
    }
    return nullptr;
}

TEST(QtAlertPresenterTest, ShowsAWarningWithTheButtonsLeftToRightInTheirOrder) {
    QMessageBox* box = appkit::QtAlertPresenter::makeMessageBox(fourChoices());
    // Shown so that the layout gives the buttons the positions that are compared below.
    box->show();
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(box->text(), "Multiple files already exist");
    EXPECT_EQ(box->informativeText(), "7 files would be overwritten during conversion.");
    // Lightness runs from 0 to 255, so a value below 100 means a dark window.
    EXPECT_LT(box->palette().color(QPalette::Window).lightness(), 100);

    QList<QAbstractButton*> buttons = box->buttons();
    // Sorted by x within the box, as a button's own position is relative to its parent and
    // buttons() need not follow the layout.
    std::sort(buttons.begin(), buttons.end(), [box](QAbstractButton* a, QAbstractButton* b) {
        return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
    });
    QStringList titles;
    for (const QAbstractButton* button : buttons) {
        titles << button->text();
    }
    EXPECT_EQ(titles, QStringList({"Replace All", "Skip All", "Review Each", "Cancel"}));
    EXPECT_EQ(box->defaultButton()->text(), "Replace All");
    delete box;
}

TEST(QtAlertPresenterTest, ShowsFileNamesAsPlainText) {
    appkit::Alert alert = fourChoices();
    // With Qt's automatic text format these tags would turn part of the name bold instead of being
    // shown.
    alert.informativeText = "A file named \"<b>bold</b>.heic\" already exists at the destination.";
    QMessageBox* box = appkit::QtAlertPresenter::makeMessageBox(alert);
    box->show();
    int labelsWithTheName = 0;
    for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (label->text().contains("<b>bold</b>")) {
            ++labelsWithTheName;
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    // Proves that the format check above ran, and on a single label.
    EXPECT_EQ(labelsWithTheName, 1);
    delete box;
}

TEST(QtAlertPresenterTest, ReturnsTheIndexOfTheButtonPressed) {
    appkit::QtAlertPresenter presenter;
    whileAlertIsOpen([](QMessageBox& box) { buttonTitled(box, "Review Each")->click(); });
    EXPECT_EQ(presenter.runModal(fourChoices()), 2);
}

TEST(QtAlertPresenterTest, EscapeAnswersCancel) {
    appkit::QtAlertPresenter presenter;
    whileAlertIsOpen([](QMessageBox& box) {
        // Sent straight to the box, so the test does not need keyboard focus.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&box, &escape);
    });
    EXPECT_EQ(presenter.runModal(fourChoices()), 3);
}

TEST(ScriptedAlertPresenterTest, AnswersFromItsQueueThenAsDismissed) {
    appkit::ScriptedAlertPresenter presenter({1});
    EXPECT_EQ(presenter.runModal(fourChoices()), 1);
    // The queue held one answer; once it is empty the result is -1, and the alert is still
    // recorded, hence two shown alerts.
    EXPECT_EQ(presenter.runModal(fourChoices()), -1);
    ASSERT_EQ(presenter.shownAlerts().size(), 2u);
    EXPECT_EQ(presenter.shownAlerts()[0].messageText, "Multiple files already exist");
}

} // namespace

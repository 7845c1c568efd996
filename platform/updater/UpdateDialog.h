#pragma once

#include "platform/updater/UpdateCheckResult.h"

#include <QDialog>
#include <QUrl>

#include <functional>

class QDialogButtonBox;
class QLabel;
class QProgressBar;
class QPlainTextEdit;

namespace updater {

// The dark software-update dialog: "checking", then the result of the check: up to
// date; a newer version with its notes and a button that opens its download page in
// the browser (installing is the package manager's job); or why the check failed.
class UpdateDialog : public QDialog {
    Q_OBJECT

public:
    using URLOpener = std::function<void(const QUrl&)>;

    explicit UpdateDialog(URLOpener openURL = {}, QWidget* parent = nullptr);

    void showChecking(std::function<void()> cancel);
    void showResult(const UpdateCheckResult& result);

    QString headline() const;
    QString message() const;
    QString notes() const;

private:
    void setTexts(const QString& headline, const QString& message);

    URLOpener openURL_;
    std::function<void()> cancel_;
    QLabel* icon_;
    QLabel* headline_;
    QLabel* message_;
    QProgressBar* progress_;
    QPlainTextEdit* notes_;
    QDialogButtonBox* buttons_;
};

} // namespace updater

#pragma once

#include "platform/updater/UpdatePresenter.h"

#include <QPointer>

namespace updater {

class UpdateDialog;

// Shows checks in the one UpdateDialog (raised when it is open already) and asks
// the automatic-check question in a dark message box. Neither blocks the caller.
class DialogUpdatePresenter : public UpdatePresenter {
public:
    ~DialogUpdatePresenter() override;

    void showChecking(std::function<void()> cancel) override;
    void showResult(const UpdateCheckResult& result) override;
    void askForAutomaticChecks(std::function<void(bool)> answer) override;

private:
    UpdateDialog& dialog();

    QPointer<UpdateDialog> dialog_;
};

} // namespace updater

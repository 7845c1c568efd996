#pragma once

#include "platform/updater/UpdateCheckResult.h"

#include <functional>

namespace updater {

// Shows a check to the user: the dialog (UpdateDialog) unless tests put their own.
class UpdatePresenter {
public:
    virtual ~UpdatePresenter() = default;
    // A check the user asked for has begun; `cancel` ends it without a result.
    virtual void showChecking(std::function<void()> cancel) = 0;
    virtual void showResult(const UpdateCheckResult& result) = 0;
    // Asks once whether to look for updates automatically; `answer` gets the choice.
    virtual void askForAutomaticChecks(std::function<void(bool)> answer) = 0;
};

} // namespace updater

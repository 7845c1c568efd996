#pragma once

#include "platform/appkit/AlertPresenter.h"

#include <deque>
#include <vector>

namespace appkit {

// Answers alerts from a queue of button indices and keeps every alert it was shown.
// With the queue empty it answers -1, as if the alert had been dismissed.
class ScriptedAlertPresenter : public AlertPresenter {
public:
    explicit ScriptedAlertPresenter(std::deque<int> answers = {});

    int runModal(const Alert& alert) override;

    void enqueueAnswer(int buttonIndex);
    const std::vector<Alert>& shownAlerts() const { return shown_; }

private:
    std::deque<int> answers_;
    std::vector<Alert> shown_;
};

} // namespace appkit

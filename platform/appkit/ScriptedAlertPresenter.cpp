/*
 * Records each alert before looking for its answer, so those met by an empty queue are kept too;
 * answers are used in the order they were queued.
 */
#include "platform/appkit/ScriptedAlertPresenter.h"

#include <utility>

namespace appkit {

ScriptedAlertPresenter::ScriptedAlertPresenter(std::deque<int> answers) : answers_(std::move(answers)) {}

int ScriptedAlertPresenter::runModal(const Alert& alert) {
    shown_.push_back(alert);
    if (answers_.empty()) {
        return -1;
    }
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void ScriptedAlertPresenter::enqueueAnswer(int buttonIndex) { answers_.push_back(buttonIndex); }

} // namespace appkit

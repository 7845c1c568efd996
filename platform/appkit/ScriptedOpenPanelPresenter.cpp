/*
 * Answers open panels from a queue of callables, so a fixed result and one worked out from the
 * request take the same path through runModal, which records the request first.
 */
#include "platform/appkit/ScriptedOpenPanelPresenter.h"

namespace appkit {

void ScriptedOpenPanelPresenter::enqueue(std::optional<std::vector<std::filesystem::path>> chosen) {
    answers_.push_back([chosen = std::move(chosen)](const OpenPanelRequest&) { return chosen; });
}

void ScriptedOpenPanelPresenter::enqueueAnswer(Answer answer) {
    answers_.push_back(std::move(answer));
}

ScriptedOpenPanelPresenter::Answer ScriptedOpenPanelPresenter::chooseOpeningFolder() {
    return [](const OpenPanelRequest& request) -> std::optional<std::vector<std::filesystem::path>> {
        // A request without a folder gives a confirmed but empty choice, not a cancelled panel.
        if (!request.directoryURL)
            return std::vector<std::filesystem::path>{};
        return std::vector<std::filesystem::path>{*request.directoryURL};
    };
}

std::optional<std::vector<std::filesystem::path>> ScriptedOpenPanelPresenter::runModal(const OpenPanelRequest& request) {
    requests_.push_back(request);
    // An exhausted queue counts as a cancelled panel.
    if (answers_.empty())
        return std::nullopt;
    // Taken off the queue before it is called, so an answer may itself queue further ones.
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer(request);
}

} // namespace appkit

#pragma once

#include "platform/appkit/OpenPanelPresenter.h"

#include <deque>
#include <functional>

namespace appkit {

// Answers panels from a queue, for tests, and keeps every request it was given.
// A panel run with an empty queue is cancelled.
class ScriptedOpenPanelPresenter : public OpenPanelPresenter {
public:
    using Answer = std::function<std::optional<std::vector<std::filesystem::path>>(const OpenPanelRequest&)>;

    // The next panel returns `chosen` (none: cancelled).
    void enqueue(std::optional<std::vector<std::filesystem::path>> chosen);
    // The next panel is answered by `answer`, which sees the request.
    void enqueueAnswer(Answer answer);
    // An answer that chooses the folder the panel opened at.
    static Answer chooseOpeningFolder();

    std::optional<std::vector<std::filesystem::path>> runModal(const OpenPanelRequest& request) override;

    const std::vector<OpenPanelRequest>& requests() const { return requests_; }
    std::size_t pendingAnswers() const { return answers_.size(); }

private:
    std::deque<Answer> answers_;
    std::vector<OpenPanelRequest> requests_;
};

} // namespace appkit

#pragma once

#include <functional>
#include <utility>

// The handle of one conversion run, kept by the model so Stop can cancel it. Used on
// the main thread only. Cancelling is a request: the run looks at it when it is about
// to hand out the next file, and files already converting always finish.
class ConversionTask {
public:
    void cancel() { isCancelled_ = true; }
    bool isCancelled() const { return isCancelled_; }

    bool isFinished() const { return isFinished_; }

    // Runs once, when the task finishes: the release of what the run held (folder access).
    void setCompletion(std::function<void()> completion) { completion_ = std::move(completion); }

    void finish() {
        if (isFinished_) {
            return;
        }
        isFinished_ = true;
        if (completion_) {
            std::exchange(completion_, nullptr)();
        }
    }

private:
    bool isCancelled_ = false;
    bool isFinished_ = false;
    std::function<void()> completion_;
};

#pragma once

#include <QSize>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class ViewModel;

// What one state is made from: a scratch folder, a model over settings of its own,
// the window to capture and the steps that bring it into the state. Everything is
// torn down (window first, then the model) when the session ends.
class ScreenSession {
public:
    explicit ScreenSession(std::filesystem::path scratch);
    ~ScreenSession();

    ScreenSession(const ScreenSession&) = delete;
    ScreenSession& operator=(const ScreenSession&) = delete;

    const std::filesystem::path& scratch() const { return scratch_; }
    ViewModel& viewModel() { return *viewModel_; }

    // The window to capture; the session owns it. Shown at `size` at the screen's origin.
    void setWindow(QWidget* window, QSize size = QSize(1100, 760));
    QWidget* window() const { return window_.get(); }
    QSize windowSize() const { return size_; }

    // Waits (up to a deadline) until `condition` holds before the steps run; for
    // thumbnails that load on pool threads.
    void waitUntil(std::function<bool()> condition);
    // A step run after the window is shown and ready, each after the previous one's
    // events were handled. A step may open a modal menu: the capture still happens.
    void then(std::function<void()> step);
    // Time given to animations after the last step.
    void setSettleTime(std::chrono::milliseconds time) { settle_ = time; }

    // Photo-like JPEGs in the scratch folder: landscapes of varied light and size,
    // the same bytes on every run.
    std::vector<std::filesystem::path> makePhotos(int count, QSize size = QSize(2400, 1600));
    // Imports and returns once the import has finished.
    void importAndWait(const std::vector<std::filesystem::path>& urls);

    // Used by the runner.
    const std::vector<std::function<bool()>>& conditions() const { return conditions_; }
    const std::vector<std::function<void()>>& steps() const { return steps_; }
    std::chrono::milliseconds settleTime() const { return settle_; }

private:
    std::filesystem::path scratch_;
    std::unique_ptr<ViewModel> viewModel_;
    std::unique_ptr<QWidget> window_;
    QSize size_;
    std::vector<std::function<bool()>> conditions_;
    std::vector<std::function<void()>> steps_;
    std::chrono::milliseconds settle_{600};
};

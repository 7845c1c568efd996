#pragma once

#include "marrowvane-bench/BenchResult.h"
#include "marrowvane-bench/Timeline.h"

#include <filesystem>
#include <vector>

class ViewModel;

// The application's own path without a window: importURLs on the inputs, then
// startConversion with the model's settings, every overwrite question answered
// "Replace All" (or "Replace" for a single file) by the scripted alerts, until the
// run ends. Runs the event loop of the calling (main) thread meanwhile.
class ModelRun {
public:
    ModelRun(ViewModel& model, std::vector<std::filesystem::path> inputs, Timeline* timeline = nullptr);

    BenchResult run();

private:
    ViewModel& model_;
    std::vector<std::filesystem::path> inputs_;
    Timeline* timeline_;
};

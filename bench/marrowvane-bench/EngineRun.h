#pragma once

#include "marrowvane-bench/BenchResult.h"
#include "marrowvane-bench/Timeline.h"
#include "MarrowvaneKit/ImageConverter.h"

#include <filesystem>
#include <vector>

// The engine alone: the same files, settings and pool size as the model's run, each
// file handed straight to ImageConverter::convert on a pool of `threads` workers, the
// last file first as the run hands them out. Existing outputs are replaced. Measures
// what the engine costs without the model around it.
class EngineRun {
public:
    EngineRun(std::vector<std::filesystem::path> inputs, std::filesystem::path outputDirectory, uti::UTType type,
              ImageConverter::Configuration configuration, int threads, Timeline* timeline = nullptr);

    BenchResult run();

private:
    std::filesystem::path outputURL(const std::filesystem::path& source) const;

    std::vector<std::filesystem::path> inputs_;
    std::filesystem::path outputDirectory_;
    uti::UTType type_;
    ImageConverter::Configuration configuration_;
    int threads_;
    Timeline* timeline_;
};

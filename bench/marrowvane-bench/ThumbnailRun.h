#pragma once

#include "marrowvane-bench/BenchResult.h"
#include "marrowvane-bench/Timeline.h"

#include <filesystem>
#include <vector>

// The grid's thumbnails: ImageConverter::thumbnail of every supported image among the
// inputs at `points` x `points` and `scale`, on a pool of `threads` workers. Writes
// nothing; bytesOut is the size of the decoded pixels.
class ThumbnailRun {
public:
    ThumbnailRun(std::vector<std::filesystem::path> inputs, double points, double scale, int threads,
                 Timeline* timeline = nullptr);

    BenchResult run();

private:
    std::vector<std::filesystem::path> inputs_;
    double points_;
    double scale_;
    int threads_;
    Timeline* timeline_;
};

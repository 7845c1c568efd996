#pragma once

#include "Marrowvane/main-window/grid/WorkQueue.h"

class QThreadPool;

// The background work of the grid's tiles besides their previews (which the model's
// PreviewService converts): the thumbnails, on a pool of their own, so a screen of
// thumbnails never waits behind conversions. Work is queued newest first (a higher
// priority for each pass of the grid), so what just scrolled into view starts before
// what is still queued for tiles further back. The pool is the process's and is never
// waited for: a closing window drops its queued work and leaves the running work to
// finish into nothing.
class TileWork {
public:
    QThreadPool& thumbnails();
    // The thumbnails' and cards' work, queued in batches on thumbnails().
    WorkQueue& thumbnailQueue() { return thumbnailQueue_; }

    // A priority above every one handed out before.
    int nextPriority() { return ++priority_; }

    // Waits until no thumbnail or preview is queued or running; for tests and benchmarks.
    static void waitForDone();

private:
    WorkQueue thumbnailQueue_{thumbnails()};
    int priority_ = 0;
};

#pragma once

#include "MarrowvaneKit/ImageConverter.h"
#include "MarrowvaneKit/ImageFile.h"
#include "platform/uti/UTType.h"

#include <QThreadPool>

#include <functional>

// The background work of the grid's tiles: thumbnails and preview conversions on
// pools of their own, so a screen of thumbnails never waits behind conversions and a
// batch of previews cannot take all memory. Work is queued newest first (a higher
// priority for each pass of the grid), so what just scrolled into view starts before
// what is still queued for tiles further back. The owner outlives every tile; its
// destructor waits only for work already running.
class TileWork {
public:
    // A full conversion into memory; throws what the conversion throws. Called on pool threads.
    using PreviewMaker = std::function<ImageFile::Preview(const ImageFile& file, const uti::UTType& type,
                                                          const ImageConverter::Configuration& configuration)>;

    TileWork();
    ~TileWork();

    QThreadPool& thumbnails() { return thumbnails_; }
    QThreadPool& previews() { return previews_; }
    const PreviewMaker& previewMaker() const { return makePreview_; }
    // Tests decide when a conversion finishes and what it yields.
    void setPreviewMaker(PreviewMaker maker) { makePreview_ = std::move(maker); }

    // A priority above every one handed out before.
    int nextPriority() { return ++priority_; }

    // Waits until no work is queued or running; for tests and benchmarks.
    void waitForDone();

private:
    QThreadPool thumbnails_;
    QThreadPool previews_;
    PreviewMaker makePreview_;
    int priority_ = 0;
};

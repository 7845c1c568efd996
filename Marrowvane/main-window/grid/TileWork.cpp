#include "Marrowvane/main-window/grid/TileWork.h"

#include <QThread>

#include <algorithm>

TileWork::TileWork()
    : makePreview_([](const ImageFile& file, const uti::UTType& type, const ImageConverter::Configuration& configuration) {
          return ImageFile::Preview(file, type, configuration);
      }) {
    const int cores = std::max(1, QThread::idealThreadCount());
    // Each engine call runs a couple of image-service threads of its own: half the
    // cores for thumbnails and a few previews keep the total near the core count, so
    // the main thread is never starved while a screen of thumbnails is made. A
    // preview holds a whole decoded photo and an encoder: a few at once keep a screen
    // of 24-megapixel photos well under a gigabyte.
    thumbnails_.setMaxThreadCount(std::max(2, cores / 2));
    previews_.setMaxThreadCount(std::clamp(cores / 5, 1, 3));
    thumbnails_.setObjectName(QStringLiteral("thumbnails"));
    previews_.setObjectName(QStringLiteral("previews"));
}

TileWork::~TileWork() {
    // Nobody waits for queued work any more; only running work is waited for.
    thumbnails_.clear();
    previews_.clear();
    waitForDone();
}

void TileWork::waitForDone() {
    thumbnails_.waitForDone();
    previews_.waitForDone();
}

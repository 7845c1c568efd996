#include "Marrowvane/TileWork.h"

#include <QThread>

#include <algorithm>

TileWork::TileWork()
    : makePreview_([](const ImageFile& file, const uti::UTType& type, const ImageConverter::Configuration& configuration) {
          return ImageFile::Preview(file, type, configuration);
      }) {
    const int cores = std::max(1, QThread::idealThreadCount());
    thumbnails_.setMaxThreadCount(cores);
    // A preview holds a whole decoded photo and an encoder: a few at once keep a
    // screen of 24-megapixel photos well under a gigabyte.
    previews_.setMaxThreadCount(std::clamp(cores / 4, 1, 4));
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

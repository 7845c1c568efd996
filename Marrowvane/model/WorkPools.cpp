#include "Marrowvane/model/WorkPools.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace {

// Made on first use and never destroyed: a pool's destructor waits for its work.
QThreadPool& detachedPool(const char* name, int threads) {
    auto* pool = new QThreadPool;
    pool->setObjectName(QString::fromLatin1(name));
    pool->setMaxThreadCount(threads);
    return *pool;
}

int cores() { return std::max(1, QThread::idealThreadCount()); }

} // namespace

namespace WorkPools {

QThreadPool& previews() {
    // Each engine call runs a couple of image-service threads of its own; a few
    // previews at once keep a screen of 24-megapixel photos well under a gigabyte.
    static QThreadPool& pool = detachedPool("previews", std::clamp(cores() / 5, 1, 3));
    return pool;
}

QThreadPool& compare() {
    // Two: the newest file's conversion starts while a superseded one still runs.
    static QThreadPool& pool = detachedPool("compare", 2);
    return pool;
}

QThreadPool& thumbnails() {
    // Half the cores keep the total near the core count, so the main thread is never
    // starved while a screen of thumbnails is made.
    static QThreadPool& pool = detachedPool("thumbnails", std::max(2, cores() / 2));
    return pool;
}

QThreadPool& devices() {
    static QThreadPool& pool = detachedPool("devices", 1);
    return pool;
}

void waitForDone() {
    previews().waitForDone();
    compare().waitForDone();
    thumbnails().waitForDone();
    devices().waitForDone();
}

} // namespace WorkPools

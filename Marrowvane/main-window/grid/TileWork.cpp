/*
 * Ties the tiles' background work to process-wide pools; waiting covers the thumbnails first, then
 * the preview conversions.
 */
#include "Marrowvane/main-window/grid/TileWork.h"

#include "Marrowvane/model/PreviewService.h"
#include "Marrowvane/model/WorkPools.h"

#include <QThreadPool>

QThreadPool& TileWork::thumbnails() { return WorkPools::thumbnails(); }

void TileWork::waitForDone() {
    WorkPools::thumbnails().waitForDone();
    PreviewService::waitForDone();
}

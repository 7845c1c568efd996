#pragma once

#include "Marrowvane/model/FileConflict.h"
#include "platform/appkit/Alert.h"

#include <QLocale>

#include <vector>

// The questions asked about existing output files. Texts are fixed English; the size
// and date of an existing file follow the given locale.
namespace OverwriteAlerts {

// Buttons: "Replace", "Skip", "Cancel".
appkit::Alert single(const FileConflict& conflict, const QLocale& locale = QLocale::system());

// Buttons: "Replace All", "Skip All", "Review Each", "Cancel". Names the first five files.
appkit::Alert multiple(const std::vector<FileConflict>& conflicts);

// Button indices of the two alerts.
enum SingleButton { singleReplace = 0, singleSkip = 1, singleCancel = 2 };
enum MultipleButton { multipleReplaceAll = 0, multipleSkipAll = 1, multipleReviewEach = 2, multipleCancel = 3 };

} // namespace OverwriteAlerts

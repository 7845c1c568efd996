/*
 * Open requests report success for any URL, existing or not, and each reveal call is kept as its
 * own group.
 */
#include "platform/appkit/RecordingWorkspace.h"

namespace appkit {

bool RecordingWorkspace::open(const std::filesystem::path& url) {
    opened_.push_back(url);
    return true;
}

void RecordingWorkspace::activateFileViewerSelecting(const std::vector<std::filesystem::path>& urls) {
    revealed_.push_back(urls);
}

} // namespace appkit

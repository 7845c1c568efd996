/*
 * Expands files and folders into a flat list of images with a queue: paths are taken from the
 * front, and a folder's entries join at the back, so everything at one depth comes before anything
 * deeper.
 */
#include "marrowvane-bench/InputWalk.h"

#include "Marrowvane/model/PathHash.h"
#include "MarrowvaneKit/ImageConverter.h"

#include <deque>
#include <iostream>
#include <unordered_set>

namespace {

// Applied to folder entries only; a hidden file or folder named directly as an input is still
// used.
bool isHidden(const std::filesystem::path& path) {
    return path.filename().native().starts_with('.');
}

// A folder that cannot be read is reported and the walk goes on. Entries queued before an error
// are kept.
void appendEntries(const std::filesystem::path& folder, std::deque<std::filesystem::path>& queue) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!isHidden(it->path()))
            queue.push_back(it->path());
    }
    if (error)
        std::cout << folder.string() << ": " << error.message() << std::endl;
}

} // namespace

std::vector<std::filesystem::path> InputWalk::supportedImages(const std::vector<std::filesystem::path>& inputs) {
    const auto supportedTypes = ImageConverter::supportedInputTypes();
    std::deque<std::filesystem::path> queue(inputs.begin(), inputs.end());
    std::vector<std::filesystem::path> images;
    std::unordered_set<std::filesystem::path, PathHash> seen;
    while (!queue.empty()) {
        const std::filesystem::path path = std::move(queue.front());
        queue.pop_front();
        std::error_code error;
        if (ImageConverter::isSupportedInput(path, supportedTypes)) {
            // Duplicates are recognised by the path as spelled. A folder given twice is read
            // twice, but its images are added once.
            if (seen.insert(path).second)
                images.push_back(path);
        } else if (std::filesystem::is_directory(path, error)) {
            appendEntries(path, queue);
        }
    }
    return images;
}

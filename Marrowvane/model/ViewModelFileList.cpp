#include "Marrowvane/model/ViewModel.h"

#include <algorithm>

namespace {

// The position of the first listed file equal to `file` in every field.
std::optional<std::size_t> positionOf(const std::vector<ImageFile>& files, const ImageFile& file) {
    const auto found = std::find(files.begin(), files.end(), file);
    if (found == files.end())
        return std::nullopt;
    return std::size_t(found - files.begin());
}

// The position of the last listed file equal to `file`. A run hands out files from
// the last to the first, so the one finishing is a few places from the end: searched
// from the front, every finished file cost the length of the list.
std::optional<std::size_t> lastPositionOf(const std::vector<ImageFile>& files, const ImageFile& file) {
    const auto found = std::find(files.rbegin(), files.rend(), file);
    if (found == files.rend())
        return std::nullopt;
    return std::size_t(files.rend() - found) - 1;
}

// The largest preset of an icon type's sizes, "Custom" should the list be empty.
PixelSize largestOf(const std::vector<PixelSize>& sizes) {
    return sizes.empty() ? PixelSize::custom() : sizes.back();
}

bool isIconType(const uti::UTType& type) { return type == uti::UTType::ico() || type == uti::UTType::icns(); }

} // namespace

void ViewModel::removeFile(const ImageFile& file) {
    const auto position = isListedOnce(file.url) ? lastPositionOf(files_, file) : positionOf(files_, file);
    if (!position)
        return;
    removeFromIndex(files_[*position]);
    files_.erase(files_.begin() + std::ptrdiff_t(*position));
    filesDidChange();
}

void ViewModel::setFileType(const uti::UTType& from, const uti::UTType& to) {
    if (to == uti::UTType::ico())
        setMaxSize(largestOf(PixelSize::icoSizes()));
    else if (to == uti::UTType::icns())
        setMaxSize(largestOf(PixelSize::icnsSizes()));
    else if (isIconType(from))
        setMaxSize(PixelSize::custom());
    setFileType(to);
}

void ViewModel::showPreviousFile(const ImageFile& from) {
    const auto position = positionOf(files_, from);
    if (!position)
        return;
    setComparingFile(*position == 0 ? files_.back() : files_[*position - 1]);
}

void ViewModel::showNextFile(const ImageFile& from) {
    const auto position = positionOf(files_, from);
    if (!position)
        return;
    setComparingFile(*position + 1 < files_.size() ? files_[*position + 1] : files_.front());
}

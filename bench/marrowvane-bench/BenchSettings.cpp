/*
 * Carries parsed options over to the view model through its setters, touching only settings whose
 * option was given. Values that need the engine's or the menu's knowledge, the output type and the
 * percentage, are translated first. The output destination is the exception: it is set on every
 * call.
 */
#include "marrowvane-bench/BenchSettings.h"

#include "Marrowvane/model/OutputDestination.h"
#include "Marrowvane/model/ViewModel.h"
#include "MarrowvaneKit/ImageConverter.h"
#include "platform/bookmarks/Bookmarks.h"

#include <algorithm>
#include <cmath>

namespace {

// The identifier has to be known as a type and also be in the engine's writable list; a readable
// but unwritable type fails the second test.
uti::UTType writableType(const std::string& identifier) {
    const auto writable = ImageConverter::writableTypeIdentifiers();
    const auto type = uti::UTType::fromIdentifier(identifier);
    if (!type || std::find(writable.begin(), writable.end(), identifier) == writable.end())
        throw BenchOptions::UsageError("--type: " + identifier + " is not a writable type (see --list-types)");
    return *type;
}

// One of the menu's percentage presets when P matches one, else a preset of that fraction.
PixelSize percentagePreset(double percent) {
    // 50 becomes 0.5. The tolerance absorbs floating-point differences between this quotient and
    // the preset's own fraction.
    const double fraction = percent / 100.0;
    for (const PixelSize& preset : PixelSize::percentageSizes()) {
        if (preset.type.kind() == PixelSize::SizeType::Kind::percentage && std::abs(preset.type.value() - fraction) < 1e-9)
            return preset;
    }
    // Only the label is rounded: 33.3 is shown as "33 %" but scales by 0.333.
    return PixelSize{std::to_string(std::lround(percent)) + " %", PixelSize::SizeType::percentage(fraction)};
}

} // namespace

void BenchSettings::apply(const BenchOptions& options, ViewModel& model) {
    if (options.typeIdentifier)
        model.setFileType(writableType(*options.typeIdentifier));
    if (options.quality)
        model.setQuality(*options.quality);
    if (options.resizeMode)
        model.setResizeMode(*options.resizeMode);
    if (options.sizePixels) {
        model.setMaxSize(PixelSize::custom());
        model.setCustomMaxSize(*options.sizePixels);
    }
    // BenchOptions::parse refuses this together with a pixel size, so the two blocks do not
    // compete for the maximum size.
    if (options.sizePercent)
        model.setMaxSize(percentagePreset(*options.sizePercent));
    if (options.keepMetadata)
        model.setShouldIncludeExif(true);
    if (options.threads)
        model.setMaxThreadsForTesting(*options.threads);

    // The folder is created before the bookmark so that the bookmark is made of an existing
    // folder. One that already exists is accepted.
    std::filesystem::create_directories(options.outputDirectory);
    model.setOutputDestination(OutputDestination::customDirectory(
        options.outputDirectory, bookmarks::createBookmark(options.outputDirectory)));
}

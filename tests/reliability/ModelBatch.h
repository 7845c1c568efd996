#pragma once

#include "Marrowvane/model/ViewModel.h"
#include "platform/uti/UTType.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

// A window model set up as a user would have it for a batch, with a throw-away
// settings store: output into one chosen folder (a real folder bookmark), the given
// output type, quality 0.8, images kept at their own size. Drives import and runs the way
// the window does and waits for them with a limit, so a hang fails the test instead
// of stalling it.
class ModelBatch {
public:
    static constexpr std::chrono::seconds hangLimit{120};

    ModelBatch(const std::filesystem::path& settingsFolder, const std::filesystem::path& outputFolder,
               const uti::UTType& outputType);
    ~ModelBatch();

    ViewModel& model() { return *model_; }

    // importURLs, then waits for the walk's end; false when it did not end in time.
    [[nodiscard]] bool importAndWait(const std::vector<std::filesystem::path>& urls);
    // startConversion, then waits until no file is converting any more; false when
    // the run did not end in time.
    [[nodiscard]] bool convertAndWait();
    // Waits (running the event loop) until `condition` holds; false on the limit.
    [[nodiscard]] bool waitFor(const std::function<bool()>& condition);

    // The output path the run gives an imported source.
    std::filesystem::path outputOf(const std::filesystem::path& source) const;

private:
    std::filesystem::path outputFolder_;
    uti::UTType outputType_;
    std::unique_ptr<ViewModel> model_;
};

// The largest resident set this process has had so far, in bytes.
std::size_t peakResidentBytes();

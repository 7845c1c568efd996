#pragma once

#include "MarrowvaneKit/ImageConverter.h"
#include "platform/uti/UTType.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

// What the fuzz targets share. Each target feeds the bytes it is given to one entry
// point of the engine and accepts the engine's ordinary failures (exceptions derived
// from std::exception, empty results). A crash, a sanitizer report, a hang, a blown
// memory limit, another exception type, or a success that breaks the entry point's
// promise (for example an empty output reported as a conversion) is a finding.
namespace fuzz {

// Once per process: keeps libvips on one thread (the fuzzer wants each input to run
// the same way) before anything starts it.
void initializeOnce();

// The engine's conversions and thumbnails read files, so the input is written to a
// file in a private folder (on a memory file system where there is one). The same
// path is rewritten for every input; the folder goes when the process exits.
const std::filesystem::path& writeInputFile(const std::uint8_t* data, std::size_t size);

// One of a few fixed configurations (resize modes, presets, qualities, metadata kept
// or not), picked by the input's length so that mutations reach each of them.
ImageConverter::Configuration configurationFor(std::size_t size);

// Converts the input in memory to `type` as a preview does (ImageFile::Preview) and
// checks what a successful preview promises: bytes, and a size that can be read back.
void fuzzPreview(const std::uint8_t* data, std::size_t size, const uti::UTType& type);

// Stops the process with a message: a promise of the entry point was broken.
[[noreturn]] void fail(const char* message);

} // namespace fuzz

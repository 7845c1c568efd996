#pragma once

#include "MarrowvaneKit/Size.h"

#include <QtGlobal>

#include <cstdint>

#include <filesystem>
#include <functional>

// One input image: where it is, how many bytes it has and the pixel size of its
// first image. Identified by its URL; equal and hashed over all three fields, so a
// file that changed on disk is a different value with the same identity.
struct ImageFile {
    struct Preview; // MarrowvaneKit/ImageFilePreview.h

    std::filesystem::path url;
    qint64 fileSize = 0;  // 0 when unknown
    Size dimensions;      // (0, 0) when unknown
    // Pixels a decode holds beyond the image's own: those of the pictures an SVG
    // refers to, each at its own declared size. Read with the header; not part of
    // the file's identity or equality.
    std::uint64_t referencedPixels = 0;

    // Reads the file's size and its image header only; never fails.
    explicit ImageFile(const std::filesystem::path& url);
    ImageFile(std::filesystem::path url, qint64 fileSize, Size dimensions)
        : url(std::move(url)), fileSize(fileSize), dimensions(dimensions) {}

    const std::filesystem::path& id() const { return url; }

    bool operator==(const ImageFile& other) const {
        return url == other.url && fileSize == other.fileSize && dimensions == other.dimensions;
    }
};

template <> struct std::hash<ImageFile> {
    std::size_t operator()(const ImageFile& file) const noexcept;
};

// ImageFile::Preview is defined there; included here so that ImageFile.h gives both.
#include "MarrowvaneKit/ImageFilePreview.h"

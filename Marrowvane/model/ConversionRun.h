#pragma once

#include "Marrowvane/model/ConversionTask.h"
#include "Marrowvane/model/MemoryBudget.h"
#include "Marrowvane/model/PathHash.h"
#include "MarrowvaneKit/ImageFile.h"
#include "platform/uti/UTType.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// The working state of one conversion run, fixed when it starts and dropped when
// its last file has finished. Files are handed out from the last to the first.
struct ConversionRun {
    ConversionRun(std::vector<ImageFile> files, std::vector<std::filesystem::path> outputURLs, uti::UTType type,
                  std::shared_ptr<ConversionTask> task, std::shared_ptr<MemoryBudget> memory)
        : files(std::move(files)), outputURLs(std::move(outputURLs)), type(std::move(type)), task(std::move(task)),
          memory(std::move(memory)) {}

    std::size_t size() const { return files.size(); }
    bool hasFilesToHandOut() const { return nextIndex < files.size(); }
    // The position of the next file to hand out.
    std::size_t nextPosition() const { return files.size() - 1 - nextIndex; }

    const std::vector<ImageFile> files;
    // One per file, same order.
    const std::vector<std::filesystem::path> outputURLs;
    // Every file of the run is written in this type, whatever the setting says later.
    const uti::UTType type;
    const std::shared_ptr<ConversionTask> task;

    // Files handed out so far.
    std::size_t nextIndex = 0;
    // Handed out and not yet finished: converting, or waiting for their output path
    // or for memory.
    std::size_t unfinished = 0;
    bool isStopped = false;
    // The folder the file that finished first was written into: the folder shown
    // after the run. Kept from the run's own output paths because working it out
    // again at the end would not find it: the finished files have left the list
    // (with the structure kept, the common folder is then another one or none), and
    // the destination may have been changed while the run went on.
    std::optional<std::filesystem::path> firstFinishedOutputFolder;

    // Output paths being written now. Sources of one name get numbered outputs, but a
    // file listed twice keeps one path; the second waits in `waitingForOutput` until
    // the first has finished, so one path is never written twice at once.
    std::unordered_set<std::filesystem::path, PathHash> outputsBeingWritten;
    std::deque<std::size_t> waitingForOutput;

    // What the converting files may hold at once, and what each started one holds.
    // Shared with the window's thumbnails and previews (MemoryBudget::shared()).
    std::shared_ptr<MemoryBudget> memory;
    std::unordered_map<std::size_t, std::uint64_t> reservedMemory;
    // Started files whose memory does not fit yet, in the order they started: each
    // waits for the ones before it, so a large file is never passed over for ever.
    std::deque<std::size_t> waitingForMemory;
};

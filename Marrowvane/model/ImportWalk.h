#pragma once

#include "MarrowvaneKit/ImageFile.h"
#include "platform/uti/UTType.h"

#include <QObject>

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QThreadPool;
class ViewModel;

// One run of ViewModel::importURLs: a breadth-first walk over the given URLs in
// which every supported image is listed once and every folder is replaced by its
// entries, hidden ones left out.
//
// The walk's order and counters are those of a plain sequential walk, but the disk
// is read on the pool: each folder is listed (and its entries typed) by one pool
// task, several folders and several file records at once, and the main thread only
// takes the results in queue order. Records are appended to the model in walk order.
// Each real folder (device and inode) is listed once per walk and each real file is
// listed once, under the path the walk reaches first: links that loop back, fan out or
// lead to a folder listed elsewhere in the walk add nothing, so the walk stays as large
// as the tree of folders it really holds. A folder listing or file record whose read
// does not answer within the model's import time-out fails with a printed line, and
// the walk goes on without it.
class ImportWalk : public QObject {
    Q_OBJECT

public:
    ImportWalk(ViewModel& model, QThreadPool& pool, std::vector<std::filesystem::path> urls);

    // Starts reading; finished() follows once every entry is taken and every new
    // record appended or failed. The walk deletes itself once finished and every read
    // it started has returned.
    void start();

signals:
    void finished();

public:
    // What a path names once links are followed.
    struct FileIdentity {
        dev_t device;
        ino_t inode;
        auto operator<=>(const FileIdentity&) const = default;
    };

    // A URL of the queue with what the walk needs to know of it.
    struct Entry {
        std::filesystem::path url;
        bool isSupportedInput = false;
        bool isDirectory = false;
        std::optional<FileIdentity> identity; // none when it cannot be read
    };

    // The entries that one step added to the back of the queue.
    struct Listing {
        std::vector<Entry> entries;
        bool countsEntries = true; // folder entries count towards the files to import
        std::optional<std::string> error; // printed when the listing failed
    };

private:
    struct Segment {
        std::optional<Listing> listing; // none while the pool is reading it
        bool isEntered = false;         // its count and error have been applied
    };
    struct PendingRecord {
        std::filesystem::path url;
        std::optional<ImageFile> file; // none while the pool is reading it
        bool hasFailed = false;        // its read did not answer in time
    };

    // `read` runs on the pool and returns what to do with its result on this thread.
    void startBoundedRead(std::function<std::function<void()>()> read, std::function<void()> givenUp);
    void deleteWhenDone();
    void scheduleAdvance();
    void scheduleAppend();
    void advance();
    void takeEntry(const Entry& entry);
    // True the first time the walk meets what `entry` names; a folder or file without
    // an identity is always new.
    bool isFirstVisit(const Entry& entry);
    void listFolder(const Entry& folder);
    void readRecord(const std::filesystem::path& url);
    void segmentRead(std::size_t sequence, Listing listing);
    void recordRead(std::size_t sequence, ImageFile file);
    void appendReadRecords();
    void finishIfDone();

    ViewModel& model_;
    QThreadPool& pool_;
    std::vector<std::filesystem::path> givenURLs_;
    std::shared_ptr<const std::vector<uti::UTType>> supportedInputTypes_;

    // The queue: the entries of its segments in order; the front one is being taken.
    std::deque<Segment> segments_;
    std::size_t firstSegmentSequence_ = 0;
    std::size_t nextEntryInFrontSegment_ = 0;

    // New records in walk order; the leading read ones are appended together.
    std::deque<PendingRecord> pendingRecords_;
    std::size_t firstRecordSequence_ = 0;

    // Folders and files the walk has taken, under whatever path.
    std::set<FileIdentity> visited_;

    bool isAdvanceScheduled_ = false;
    bool isAppendScheduled_ = false;
    bool isFinished_ = false;
    int readsInFlight_ = 0;
};

#include "Marrowvane/model/ImportWalk.h"

#include "Marrowvane/model/PrintLine.h"
#include "Marrowvane/model/ViewModel.h"
#include "MarrowvaneKit/ImageConverter.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Entries taken per turn of the event loop, so a huge folder keeps the window responsive.
constexpr std::size_t entriesPerTurn = 1000;

// Records read ahead of the first one not yet appended; bounds memory and keeps
// folder listings from queueing behind thousands of record reads.
std::size_t maxPendingRecords(const QThreadPool& pool) {
    return 4 * std::size_t(std::max(1, pool.maxThreadCount()));
}

// Names beginning with a full stop; the temporary files of atomic writes are among them.
bool isHidden(const fs::path& name) { return !name.empty() && name.native().front() == '.'; }

ImportWalk::Entry typedEntry(const fs::path& url, const std::vector<uti::UTType>& supportedInputTypes) {
    ImportWalk::Entry entry{url, ImageConverter::isSupportedInput(url, supportedInputTypes), false, std::nullopt};
    struct stat status {};
    if (::stat(url.c_str(), &status) == 0) { // follows links; fails for a broken one
        entry.identity = ImportWalk::FileIdentity{status.st_dev, status.st_ino};
        entry.isDirectory = !entry.isSupportedInput && S_ISDIR(status.st_mode);
    }
    return entry;
}

// The path goes in as its own bytes, so a name that is not UTF-8 prints as it is.
std::string listingErrorDescription(const fs::path& folder, const QString& reason) {
    std::string text = QCoreApplication::translate("ImportWalk", "The folder \u201c%1\u201d couldn\u2019t be opened: %2")
                           .arg(QStringLiteral("%1"), reason)
                           .toStdString();
    if (const std::size_t placeholder = text.find("%1"); placeholder != std::string::npos)
        text.replace(placeholder, 2, folder.native());
    return text;
}

std::string listingErrorDescription(const fs::path& folder, const std::error_code& error) {
    return listingErrorDescription(folder, QString::fromStdString(error.message()));
}

// The system opens no path of PATH_MAX bytes or more, so such an entry can be neither
// read nor listed; it is named in a printed line rather than passed over.
bool isBeyondPathLimit(const fs::path& url) { return url.native().size() >= PATH_MAX; }

std::string unopenableDescription(const fs::path& url, const QString& reason) {
    std::string text = QCoreApplication::translate("ImportWalk", "\u201c%1\u201d couldn\u2019t be opened: %2")
                           .arg(QStringLiteral("%1"), reason)
                           .toStdString();
    if (const std::size_t placeholder = text.find("%1"); placeholder != std::string::npos)
        text.replace(placeholder, 2, url.native());
    return text;
}

std::string pathTooLongDescription(const fs::path& url) {
    return unopenableDescription(
        url, QString::fromStdString(std::error_code(ENAMETOOLONG, std::generic_category()).message()));
}

QString noAnswerReason(std::chrono::milliseconds timeout) {
    return QCoreApplication::translate("ImportWalk", "no answer within %1 seconds")
        .arg(std::chrono::duration_cast<std::chrono::seconds>(timeout).count());
}

// A pool read and the walk's time-out race for it: the first to move it on from
// `running` decides whether its result counts.
enum ReadState { running, done, givenUp };

// Runs on the pool: the folder's entries, typed, without hidden ones, in the order
// the file system lists them. A failure gives no entries and the text to print.
ImportWalk::Listing readFolder(const fs::path& folder, const std::vector<uti::UTType>& supportedInputTypes) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        return {{}, true, listingErrorDescription(folder, std::error_code(errno, std::generic_category()))};

    std::vector<ImportWalk::Entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!isHidden(it->path().filename()))
            entries.push_back(typedEntry(it->path(), supportedInputTypes));
    }
    if (error)
        return {{}, true, listingErrorDescription(folder, error)};
    return {std::move(entries), true, std::nullopt};
}

// Never fails: a file whose size or dimensions cannot be read keeps zero values.
ImageFile readRecordOf(const fs::path& url) {
    try {
        return ImageFile(url);
    } catch (const std::exception&) {
        return ImageFile(url, 0, Size{});
    }
}

} // namespace

ImportWalk::ImportWalk(ViewModel& model, QThreadPool& pool, std::vector<fs::path> urls)
    : QObject(&model), model_(model), pool_(pool), givenURLs_(std::move(urls)) {}

void ImportWalk::start() {
    if (givenURLs_.empty()) {
        finishIfDone();
        return;
    }
    // The readable types are asked for once per walk, not once per entry.
    supportedInputTypes_ = std::make_shared<const std::vector<uti::UTType>>(ImageConverter::supportedInputTypes());
    segments_.push_back({});
    pool_.start([this, urls = givenURLs_, types = supportedInputTypes_] {
        Listing given{{}, false, std::nullopt};
        for (const fs::path& url : urls)
            given.entries.push_back(typedEntry(url, *types));
        QMetaObject::invokeMethod(
            this, [this, given = std::move(given)]() mutable { segmentRead(0, std::move(given)); },
            Qt::QueuedConnection);
    });
}

void ImportWalk::scheduleAdvance() {
    if (isAdvanceScheduled_)
        return;
    isAdvanceScheduled_ = true;
    QMetaObject::invokeMethod(this, &ImportWalk::advance, Qt::QueuedConnection);
}

void ImportWalk::advance() {
    isAdvanceScheduled_ = false;
    std::size_t taken = 0;
    while (!segments_.empty()) {
        Segment& front = segments_.front();
        if (!front.listing)
            return; // segmentRead() goes on
        if (!front.isEntered) {
            front.isEntered = true;
            if (front.listing->error)
                printLine(*front.listing->error);
            if (front.listing->countsEntries) {
                Progress& progress = model_.progress();
                progress.setNumberOfFilesToImport(progress.numberOfFilesToImport() +
                                                  qint64(front.listing->entries.size()));
            }
        }
        if (nextEntryInFrontSegment_ == front.listing->entries.size()) {
            segments_.pop_front();
            ++firstSegmentSequence_;
            nextEntryInFrontSegment_ = 0;
            continue;
        }
        if (pendingRecords_.size() >= maxPendingRecords(pool_))
            return; // appendReadRecords() goes on
        if (taken == entriesPerTurn) {
            scheduleAdvance();
            return;
        }
        const Entry entry = front.listing->entries[nextEntryInFrontSegment_++];
        takeEntry(entry);
        ++taken;
    }
    finishIfDone();
}

bool ImportWalk::isFirstVisit(const Entry& entry) {
    return !entry.identity || visited_.insert(*entry.identity).second;
}

// Runs on the main thread in walk order, so which path of a file reached through
// several links is listed does not depend on which pool task ends first.
void ImportWalk::takeEntry(const Entry& entry) {
    if (entry.isSupportedInput) {
        if (!isFirstVisit(entry) || model_.isListedOrPending(entry.url)) {
            Progress& progress = model_.progress();
            progress.setNumberOfFilesImported(progress.numberOfFilesImported() + 1);
        } else {
            model_.markPending(entry.url);
            readRecord(entry.url);
        }
    } else if (entry.isDirectory && isFirstVisit(entry)) {
        listFolder(entry);
    } else if (isBeyondPathLimit(entry.url)) {
        printLine(pathTooLongDescription(entry.url));
    }
    // Anything else (a missing file, a file of another type) is passed over silently.
}

// A read the system never answers (a stalled network or FUSE mount) holds its pool
// thread for as long as it lasts. The walk gives up on it once it has run for the
// time-out, lets the pool run one thread more in its place until the read returns,
// and goes on; reads still queued behind it are not timed, they have not begun. The
// walk stays until every read it started has reported back, so a late one still
// finds it.
void ImportWalk::startBoundedRead(std::function<std::function<void()>()> read, std::function<void()> givenUp) {
    ++readsInFlight_;
    auto state = std::make_shared<std::atomic<int>>(ReadState::running);
    auto startClock = [this, state, givenUp = std::move(givenUp)] {
        QTimer::singleShot(model_.importReadTimeout_, this, [this, state, givenUp] {
            int expected = ReadState::running;
            if (!state->compare_exchange_strong(expected, ReadState::givenUp))
                return;
            pool_.releaseThread();
            givenUp();
        });
    };
    QThreadPool* pool = &pool_;
    pool_.start([this, read = std::move(read), state, pool, startClock = std::move(startClock)] {
        QMetaObject::invokeMethod(this, startClock, Qt::QueuedConnection);
        std::function<void()> deliver = read();
        QMetaObject::invokeMethod(
            this,
            [this, deliver = std::move(deliver)] {
                --readsInFlight_;
                deliver();
                deleteWhenDone();
            },
            Qt::QueuedConnection);
        int expected = ReadState::running;
        if (!state->compare_exchange_strong(expected, ReadState::done))
            pool->reserveThread(); // gives back the thread lent at the time-out
    });
}

void ImportWalk::deleteWhenDone() {
    if (isFinished_ && readsInFlight_ == 0)
        deleteLater();
}

void ImportWalk::listFolder(const Entry& folder) {
    const std::size_t sequence = firstSegmentSequence_ + segments_.size();
    segments_.push_back({});
    startBoundedRead(
        [this, sequence, url = folder.url, types = supportedInputTypes_]() -> std::function<void()> {
            return [this, sequence, listing = readFolder(url, *types)]() mutable {
                segmentRead(sequence, std::move(listing));
            };
        },
        [this, sequence, url = folder.url] {
            segmentRead(sequence, {{}, true, listingErrorDescription(url, noAnswerReason(model_.importReadTimeout_))});
        });
}

void ImportWalk::readRecord(const fs::path& url) {
    const std::size_t sequence = firstRecordSequence_ + pendingRecords_.size();
    pendingRecords_.push_back({url, std::nullopt});
    startBoundedRead(
        [this, sequence, url, read = model_.importRecordReader_]() -> std::function<void()> {
            return [this, sequence, file = read ? read(url) : readRecordOf(url)]() mutable {
                recordRead(sequence, std::move(file));
            };
        },
        [this, sequence] {
            PendingRecord& record = pendingRecords_[sequence - firstRecordSequence_];
            record.hasFailed = true;
            printLine(unopenableDescription(record.url, noAnswerReason(model_.importReadTimeout_)));
            scheduleAppend();
        });
}

void ImportWalk::segmentRead(std::size_t sequence, Listing listing) {
    if (sequence < firstSegmentSequence_)
        return; // given up on and passed already
    Segment& segment = segments_[sequence - firstSegmentSequence_];
    if (segment.listing)
        return; // given up on already
    segment.listing = std::move(listing);
    if (sequence == firstSegmentSequence_)
        advance();
}

void ImportWalk::recordRead(std::size_t sequence, ImageFile file) {
    if (sequence < firstRecordSequence_)
        return; // given up on and passed already
    PendingRecord& record = pendingRecords_[sequence - firstRecordSequence_];
    if (record.hasFailed)
        return;
    record.file = std::move(file);
    scheduleAppend();
}

void ImportWalk::scheduleAppend() {
    // Deferred by one turn, so records that arrive together are appended together.
    if (!isAppendScheduled_) {
        isAppendScheduled_ = true;
        QMetaObject::invokeMethod(this, &ImportWalk::appendReadRecords, Qt::QueuedConnection);
    }
}

void ImportWalk::appendReadRecords() {
    isAppendScheduled_ = false;
    std::vector<ImageFile> readFiles;
    qint64 taken = 0;
    while (!pendingRecords_.empty() && (pendingRecords_.front().file || pendingRecords_.front().hasFailed)) {
        if (pendingRecords_.front().file)
            readFiles.push_back(std::move(*pendingRecords_.front().file));
        else
            model_.unmarkPending(pendingRecords_.front().url);
        pendingRecords_.pop_front();
        ++firstRecordSequence_;
        ++taken;
    }
    if (taken == 0)
        return;
    if (!readFiles.empty())
        model_.appendImportedFiles(std::move(readFiles));
    Progress& progress = model_.progress();
    progress.setNumberOfFilesImported(progress.numberOfFilesImported() + taken);
    advance();
}

void ImportWalk::finishIfDone() {
    if (isFinished_ || !segments_.empty() || !pendingRecords_.empty())
        return;
    isFinished_ = true;
    emit finished();
    deleteWhenDone();
}

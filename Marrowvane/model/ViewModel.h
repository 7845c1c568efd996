#pragma once

#include "Marrowvane/model/ConversionScheduler.h"
#include "Marrowvane/model/OutputDestination.h"
#include "Marrowvane/model/PathHash.h"
#include "Marrowvane/model/Progress.h"
#include "Marrowvane/model/WindowState.h"
#include "MarrowvaneKit/ImageConverter.h"
#include "MarrowvaneKit/ImageFile.h"
#include "MarrowvaneKit/PixelSize.h"
#include "MarrowvaneKit/ResizeMode.h"
#include "platform/uti/UTType.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ConversionTask;
class DirectoryPermissionManager;
class ImportWalk;
class PreviewService;
struct FileConflict;
enum class OverwriteAction;

namespace appkit {
class AlertPresenter;
class ItemProvider;
class OpenPanelPresenter;
class Workspace;
} // namespace appkit

// The one model of the main window: the imported files, the files of the last run,
// the window's phase, the file shown in the compare view, the counters, and every
// setting of the conversion. Lives on the main thread, and every read and write of
// its state happens there; only the reading of file records during an import and
// the conversion of single files run on pool threads, and their results come back
// through queued calls. There are no locks around its state.
//
// Settings are not cached: each getter reads defaults::UserDefaults::standard() at
// the moment of the call and each setter writes it at once. Their change signals
// come from the store, so a write through any other binding of the same key (the
// Settings window) notifies here as well.
//
// The constructor reads no setting and starts no work.
class ViewModel : public QObject {
    Q_OBJECT

    // Published state.
    Q_PROPERTY(std::vector<ImageFile> files READ files WRITE setFiles NOTIFY filesChanged)
    Q_PROPERTY(std::vector<ImageFile> doneFiles READ doneFiles WRITE setDoneFiles NOTIFY doneFilesChanged)
    Q_PROPERTY(WindowState windowState READ windowState WRITE setWindowState NOTIFY windowStateChanged)
    Q_PROPERTY(bool shouldRequestReview READ shouldRequestReview WRITE setShouldRequestReview
                   NOTIFY shouldRequestReviewChanged)
    Q_PROPERTY(std::optional<ImageFile> comparingFile READ comparingFile WRITE setComparingFile
                   NOTIFY comparingFileChanged)

    // Settings, each stored under a key equal to its name.
    Q_PROPERTY(std::optional<QString> lastVersionPromptedForReview READ lastVersionPromptedForReview
                   WRITE setLastVersionPromptedForReview NOTIFY lastVersionPromptedForReviewChanged)
    Q_PROPERTY(bool isOpenOutputDirectoryAfterConversionEnabled READ isOpenOutputDirectoryAfterConversionEnabled
                   WRITE setIsOpenOutputDirectoryAfterConversionEnabled
                   NOTIFY isOpenOutputDirectoryAfterConversionEnabledChanged)
    Q_PROPERTY(OutputDestination outputDestination READ outputDestination WRITE setOutputDestination
                   NOTIFY outputDestinationChanged)
    Q_PROPERTY(PixelSize maxSize READ maxSize WRITE setMaxSize NOTIFY maxSizeChanged)
    Q_PROPERTY(qint64 customMaxSize READ customMaxSize WRITE setCustomMaxSize NOTIFY customMaxSizeChanged)
    Q_PROPERTY(ResizeMode resizeMode READ resizeMode WRITE setResizeMode NOTIFY resizeModeChanged)
    Q_PROPERTY(bool shouldIncludeExif READ shouldIncludeExif WRITE setShouldIncludeExif
                   NOTIFY shouldIncludeExifChanged)
    Q_PROPERTY(double quality READ quality WRITE setQuality NOTIFY qualityChanged)
    Q_PROPERTY(uti::UTType fileType READ fileType WRITE setFileType NOTIFY fileTypeChanged)
    Q_PROPERTY(bool shouldPreserveFolderStructure READ shouldPreserveFolderStructure
                   WRITE setShouldPreserveFolderStructure NOTIFY shouldPreserveFolderStructureChanged)
    Q_PROPERTY(qint64 numberOfConversions READ numberOfConversions WRITE setNumberOfConversions
                   NOTIFY numberOfConversionsChanged)
    Q_PROPERTY(qint64 numberOfFilesConverted READ numberOfFilesConverted WRITE setNumberOfFilesConverted
                   NOTIFY numberOfFilesConvertedChanged)

public:
    explicit ViewModel(QObject* parent = nullptr);
    ~ViewModel() override;

    ViewModel(const ViewModel&) = delete;
    ViewModel& operator=(const ViewModel&) = delete;

    // --- Constants -------------------------------------------------------------

    // Grants and keeps access to the folders written beside the sources.
    DirectoryPermissionManager& directoryPermissionManager() { return *directoryPermissionManager_; }
    // The most files converted at once: the active processor count at creation.
    int maxThreads() const { return maxThreads_; }
    Progress& progress() { return *progress_; }
    const Progress& progress() const { return *progress_; }

    // --- Published state ---------------------------------------------------------

    // Images waiting for conversion, in import order.
    const std::vector<ImageFile>& files() const { return files_; }
    void setFiles(std::vector<ImageFile> files);
    // Files processed by the current or last run, in the order they finished.
    const std::vector<ImageFile>& doneFiles() const { return doneFiles_; }
    void setDoneFiles(std::vector<ImageFile> files);
    WindowState windowState() const { return windowState_; }
    void setWindowState(WindowState state);
    bool shouldRequestReview() const { return shouldRequestReview_; }
    void setShouldRequestReview(bool value);
    // The file of the compare view; none closes it.
    const std::optional<ImageFile>& comparingFile() const { return comparingFile_; }
    void setComparingFile(std::optional<ImageFile> file);

    // --- Settings ------------------------------------------------------------------

    // The version for which a review was last asked; none when never.
    std::optional<QString> lastVersionPromptedForReview() const;
    void setLastVersionPromptedForReview(const std::optional<QString>& version);
    // The size menu's choices for icon output types: ICO and ICNS sizes, else none.
    std::optional<std::vector<PixelSize>> iconSizes() const;
    bool isOpenOutputDirectoryAfterConversionEnabled() const;
    void setIsOpenOutputDirectoryAfterConversionEnabled(bool value);
    // Beside the sources unless a folder was chosen; unreadable text reads as that default.
    OutputDestination outputDestination() const;
    void setOutputDestination(const OutputDestination& destination);
    PixelSize maxSize() const;
    void setMaxSize(const PixelSize& size);
    // The pixel length used while maxSize is the "Custom" preset: 1 to
    // maximumCustomMaxSize, as the custom-size field takes it.
    qint64 customMaxSize() const;
    static constexpr qint64 defaultCustomMaxSize = 1024;
    // No image libvips opens has an edge longer than this.
    static constexpr qint64 maximumCustomMaxSize = 10'000'000;
    void setCustomMaxSize(qint64 pixels);
    ResizeMode resizeMode() const;
    void setResizeMode(ResizeMode mode);
    bool shouldIncludeExif() const;
    void setShouldIncludeExif(bool value);
    double quality() const;
    void setQuality(double quality);
    // HEIC when nothing is stored or the stored type is not writable here; JPEG when
    // the stored identifier is unknown here.
    uti::UTType fileType() const;
    // Stores the type as it is; the output type picker goes through
    // setFileType(from, to) so the size preset follows.
    void setFileType(const uti::UTType& type);
    bool shouldPreserveFolderStructure() const;
    void setShouldPreserveFolderStructure(bool value);
    // Runs completed over the application's life.
    qint64 numberOfConversions() const;
    void setNumberOfConversions(qint64 count);
    // Files of all completed runs (not the current run's count, which is progress()'s).
    qint64 numberOfFilesConverted() const;
    void setNumberOfFilesConverted(qint64 count);

    // --- Derived values ------------------------------------------------------------

    // The options of a conversion from the settings as they are now.
    ImageConverter::Configuration converterConfiguration() const;

    // Everything that decides what a conversion makes of a file: the output type and
    // the options. conversionSettingsChanged() announces each change of this value.
    struct Configuration {
        uti::UTType fileType;
        ImageConverter::Configuration converter;

        bool operator==(const Configuration&) const = default;
    };
    Configuration configuration() const;

    // The in-memory conversions of the tiles and the compare view.
    PreviewService& previews() { return *previews_; }

    // --- Output destination (ViewModelOutputDestination.cpp) -------------------------

    // Run each time the main window appears: turns a legacy output-folder setting
    // into the current form.
    void prepareWindow();
    void migrateLegacyOutputDirectory();
    // The output folders of every listed file.
    std::set<std::filesystem::path> outputDirectories() const;
    // The deepest folder holding every listed file; none when nothing is listed.
    std::optional<std::filesystem::path> commonSourceDirectory() const;
    // Where the output of `file` goes, given the destination and the files listed now.
    std::filesystem::path outputDirectory(const ImageFile& file) const;
    // Takes the first folder among `urls` as the output folder; false when none is.
    bool acceptDroppedOutputFolder(const std::vector<std::filesystem::path>& urls);
    // Runs the folder panel; true when a folder was chosen and stored.
    bool chooseOutputDirectory();
    // Writes beside the sources again, asking for access to the listed files' folders.
    void useSourceDirectory();

    // --- File list and preview navigation (ViewModelFileList.cpp) ----------------------

    // Removes the first listed file equal to `file`; nothing when none is. Takes
    // constant time for a file a run has just finished (see lastPositionOf).
    void removeFile(const ImageFile& file);
    // Stores the new output type, first moving the size preset to what it needs
    // (the largest icon size for ICO and ICNS, "Custom" when leaving them).
    void setFileType(const uti::UTType& from, const uti::UTType& to);
    // Step the compare view through `files`, wrapping at both ends; nothing when
    // `from` is no longer listed.
    void showPreviousFile(const ImageFile& from);
    void showNextFile(const ImageFile& from);

    // --- Import (ViewModelImport.cpp) ------------------------------------------------

    // Runs the import panel (modal); on confirmation imports the chosen items
    // after returning.
    void showImportPanel();
    // Folders first, then images, of a drop; nothing is imported when any load fails.
    void importDroppedItems(const std::vector<appkit::ItemProvider>& providers);
    // The file URLs of a paste; nothing is imported when any load fails.
    void importPastedItems(const std::vector<appkit::ItemProvider>& providers);
    // Walks `urls` breadth-first, listing every supported image once; folders are
    // expanded without their hidden entries. Returns at once; importFinished()
    // announces the end of this walk.
    void importURLs(const std::vector<std::filesystem::path>& urls);

    // The panels of this model; a Qt file dialog unless replaced (tests script them).
    void setOpenPanelPresenter(std::shared_ptr<appkit::OpenPanelPresenter> presenter);
    appkit::OpenPanelPresenter& openPanelPresenter();

    // Conversion run (ViewModelConversion.cpp, ViewModelOverwrite.cpp)
    // -------------------------------------------------------------------------------
    // Closes the compare view, asks the overwrite questions, secures folder access
    // and starts the run. Does nothing while a run still has files converting, so
    // two runs never write one output file at once.
    void startConversion();
    // Stop: cancels the run and ends the folder access held for it at once. Files
    // already converting finish; no further file starts.
    void stopConversion();
    // The run itself: returns once the first files are handed out; the rest happens
    // as files finish. Files are handed out from the last to the first, at most
    // maxThreads() at once (the scheduler's rules).
    void runConversion(const std::vector<ImageFile>& runFiles);
    // Creates the output folder and converts one file on a pool thread, then marks
    // it done on the main thread. A failure is printed, never thrown.
    void convertFile(const ImageFile& file, const std::filesystem::path& outputURL, const uti::UTType& type,
                     const ImageConverter::Configuration& configuration);
    void markFileDone(const ImageFile& file);
    // Raises shouldRequestReview two seconds after the 5th, 10th, ... completed run,
    // once per application version.
    void requestReviewIfNeeded(qint64 numberOfConversions);
    std::vector<FileConflict> findConflicts() const;
    std::unordered_map<ImageFile, OverwriteAction> resolveConflicts(const std::vector<FileConflict>& conflicts);
    OverwriteAction askOverwriteAction(const FileConflict& conflict);
    std::unordered_map<ImageFile, OverwriteAction> askOverwriteActions(const std::vector<FileConflict>& conflicts);
    std::vector<ImageFile> filesToConvert(const std::unordered_map<ImageFile, OverwriteAction>& answers) const;

    // Where the output of `file` goes when written as `type`: its output folder, its
    // name without the last extension, then the type's preferred extension.
    std::filesystem::path outputURL(const ImageFile& file, const uti::UTType& type) const;
    // The output paths of `files` (same order) when one run writes them all: as
    // outputURL, except that where two sources would write one path, the later one
    // gets the first free numbered name ("IMG_0001 2.heic").
    std::vector<std::filesystem::path> outputURLs(const std::vector<ImageFile>& files, const uti::UTType& type) const;

    // The application quits: from here on no run starts, also one whose questions or
    // panels were open when the quit came. A run under way keeps converting the files
    // it has started.
    void applicationWillTerminate();
    // For the end of the process: waits until the files being converted are written
    // whole; none starts after them.
    void waitForRunningConversions();

    // The task of the latest run; none before the first.
    const std::shared_ptr<ConversionTask>& task() const { return task_; }
    // From the start of a run until its last file has finished.
    bool isRunUnderWay() const { return scheduler_->isRunUnderWay(); }

    // Seams. The conversion of one file: ImageConverter::convert unless replaced
    // (tests decide when each file finishes). Called on pool threads.
    using FileConverter = ConversionScheduler::FileConverter;
    void setFileConverter(FileConverter converter);
    // Runs `call` on the main thread after `delay`: a timer unless replaced.
    using DelayedCall = std::function<void(std::chrono::milliseconds delay, std::function<void()> call)>;
    void setDelayedCall(DelayedCall delayedCall);
    // The success sound of a completed run: Sound::success() unless replaced.
    void setSuccessSound(std::function<void()> play);
    // The overwrite questions: message boxes unless replaced.
    void setAlertPresenter(std::shared_ptr<appkit::AlertPresenter> presenter);
    appkit::AlertPresenter& alertPresenter();
    // Opens the output folder after a run: the desktop's file manager unless replaced.
    void setWorkspace(std::shared_ptr<appkit::Workspace> workspace);
    appkit::Workspace& workspace();
    void setMaxThreadsForTesting(int maxThreads);
    // How the import reads a file's record (ImageFile's own constructor when empty),
    // and how long it waits for one read (a file or folder listing) before it fails it.
    using ImportRecordReader = std::function<ImageFile(const std::filesystem::path& url)>;
    void setImportReadsForTesting(ImportRecordReader reader, std::chrono::milliseconds timeout);
    // The memory each later run may hold at once, instead of half of what the
    // machine has available when the run starts.
    void setMemoryBudgetForTesting(std::uint64_t bytes);

private:
    void startSourceDirectoryRun(const std::vector<ImageFile>& runFiles);
    void startCustomDirectoryRun(const std::vector<ImageFile>& runFiles, const QByteArray& bookmarkData);
    void chooseOutputDirectoryAndStartOver();
    void runConversion(const std::vector<ImageFile>& runFiles, std::shared_ptr<ConversionTask> task);
    // The run's output paths, numbered where sources share a name; each numbered one is printed.
    std::vector<std::filesystem::path> runOutputURLs(const std::vector<ImageFile>& runFiles,
                                                     const uti::UTType& type) const;
    // The scheduler noticed a Stop.
    void runStopped();
    // The end step of a run that was not stopped.
    void completeRun(const ConversionScheduler::CompletedRun& run);
    void openOutputFolder(const std::filesystem::path& folder);

    std::shared_ptr<ConversionTask> task_;
    // Set while startConversion starts over after folder access was granted, so a
    // folder that stays inaccessible ends the attempt instead of repeating it.
    bool isStartingOverForAccess_ = false;
    bool isTerminating_ = false;
    DelayedCall delayedCall_;
    std::function<void()> playSuccessSound_;
    std::shared_ptr<appkit::AlertPresenter> alertPresenter_;
    std::shared_ptr<appkit::Workspace> workspace_;
    // Declared last of the run's members so it is destroyed first: its destructor
    // waits for the files still converting, whose ends it then drops.
    std::unique_ptr<ConversionScheduler> scheduler_;
    // -------------------------------------------------------------------------------

signals:
    void filesChanged();
    void doneFilesChanged();
    void windowStateChanged();
    void shouldRequestReviewChanged();
    void comparingFileChanged();

    void lastVersionPromptedForReviewChanged();
    void isOpenOutputDirectoryAfterConversionEnabledChanged();
    void outputDestinationChanged();
    void maxSizeChanged();
    void customMaxSizeChanged();
    void resizeModeChanged();
    void shouldIncludeExifChanged();
    void qualityChanged();
    void fileTypeChanged();
    void shouldPreserveFolderStructureChanged();
    void numberOfConversionsChanged();
    void numberOfFilesConvertedChanged();

    // configuration() has a new value. Sent after the signal of the setting itself,
    // once for each setting written, and only when the value differs from the one
    // last announced (a custom size while a preset is chosen changes nothing).
    void conversionSettingsChanged();

    // The end of one importURLs walk, after its end rule has been applied.
    void importFinished();

private:
    friend class ImportWalk;

    void announceSettingChange(const QString& key);
    void announceConfigurationChange();
    // The end of a walk: the counters at rest and the compare view's end rule.
    void finishImport(const std::vector<std::filesystem::path>& givenURLs, std::size_t previousCount);

    // The walk's view of the list: a URL that is listed or is being read for the list.
    bool isListedOrPending(const std::filesystem::path& url) const;
    void markPending(const std::filesystem::path& url);
    void unmarkPending(const std::filesystem::path& url);
    // Appends in one change and drops the URLs from the pending set.
    void appendImportedFiles(std::vector<ImageFile> files);
    void addToIndex(const ImageFile& file);
    void removeFromIndex(const ImageFile& file);
    // True when exactly one listed entry has this URL, so the first equal entry is the only one.
    bool isListedOnce(const std::filesystem::path& url) const;
    // Every change of `files_` ends here: cached values over the list are dropped
    // and observers are told.
    void filesDidChange();
    std::optional<std::filesystem::path> computeCommonSourceDirectory() const;

    std::unique_ptr<DirectoryPermissionManager> directoryPermissionManager_;
    int maxThreads_ = 1;
    ImportRecordReader importRecordReader_;
    std::chrono::milliseconds importReadTimeout_ = std::chrono::seconds(10);
    // `files_` changes only through setFiles, appendImportedFiles and removeFile,
    // which keep `listedURLCounts_` (URL -> entries listed with it) in step.
    std::vector<ImageFile> files_;
    std::unordered_map<std::filesystem::path, int, PathHash> listedURLCounts_;
    std::unordered_set<std::filesystem::path, PathHash> pendingImportURLs_;
    // commonSourceDirectory() of the current list; unset when not yet computed.
    mutable std::optional<std::optional<std::filesystem::path>> commonSourceDirectoryCache_;
    std::vector<ImageFile> doneFiles_;
    WindowState windowState_ = WindowState::initial;
    bool shouldRequestReview_ = false;
    std::optional<ImageFile> comparingFile_;
    Progress* progress_ = nullptr; // child object
    std::shared_ptr<appkit::OpenPanelPresenter> openPanelPresenter_;
    // Folder listings and file records of imports; waited for on destruction.
    QThreadPool importPool_;
    // The configuration last announced; none before the first change.
    std::optional<Configuration> announcedConfiguration_;
    std::unique_ptr<PreviewService> previews_;
};

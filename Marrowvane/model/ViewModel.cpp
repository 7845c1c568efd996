/*
 * Keeps the application's settings and file lists and announces their changes. Settings are not
 * cached in members: getters read and check the defaults store on every call, and setters only
 * write to it. The store's valueChanged signal then leads to announceSettingChange, which emits
 * the matching signal and, for options that affect a conversion, conversionSettingsChanged if the
 * resulting configuration differs. The file lists and window state are members whose setters emit
 * directly, and the constructor connects the scheduler's callbacks to the progress counters and
 * the end of a run.
 */
#include "Marrowvane/model/ViewModel.h"

#include "Marrowvane/model/CodableWrapper.h"
#include "Marrowvane/model/DirectoryPermissionManager.h"
#include "Marrowvane/model/PreviewService.h"
#include "Marrowvane/model/UTType+RawValue.h"
#include "platform/appkit/OpenPanelPresenter.h"
#include "platform/appkit/QtOpenPanelPresenter.h"
#include "platform/defaults/UserDefaults.h"

#include <QThread>

#include <algorithm>
#include <utility>

namespace {

defaults::UserDefaults& store() { return defaults::UserDefaults::standard(); }

namespace key {
// These strings name the values already on users' disks: changing one makes the stored setting
// read as absent, so it falls back to its default.
const QString lastVersionPromptedForReview = QStringLiteral("lastVersionPromptedForReview");
const QString isOpenOutputDirectoryAfterConversionEnabled = QStringLiteral("isOpenOutputDirectoryAfterConversionEnabled");
const QString outputDestination = QStringLiteral("outputDestination");
const QString maxSize = QStringLiteral("maxSize");
const QString customMaxSize = QStringLiteral("customMaxSize");
const QString resizeMode = QStringLiteral("resizeMode");
const QString shouldIncludeExif = QStringLiteral("shouldIncludeExif");
const QString quality = QStringLiteral("quality");
const QString fileType = QStringLiteral("fileType");
const QString shouldPreserveFolderStructure = QStringLiteral("shouldPreserveFolderStructure");
const QString numberOfConversions = QStringLiteral("numberOfConversions");
const QString numberOfFilesConverted = QStringLiteral("numberOfFilesConverted");
} // namespace key

// A setting stored as JSON text; absent or undecodable text reads as the default.
template <class T> T decodedSetting(const QString& settingKey, T defaultValue) {
    const std::optional<QString> text = store().stringForKey(settingKey);
    if (!text)
        return defaultValue;
    auto wrapper = CodableWrapper<T>::fromRawValue(*text);
    return wrapper ? std::move(wrapper->value) : std::move(defaultValue);
}

// The sizes the size menu offers in any of its modes.
bool isAMenuSize(const PixelSize& size) {
    const auto listed = [&size](const std::vector<PixelSize>& sizes) {
        return std::find(sizes.begin(), sizes.end(), size) != sizes.end();
    };
    // The lists are searched whatever the current file type is, so an icon size stays valid after
    // the type changes to one that is not an icon.
    return size == PixelSize::custom() || listed(PixelSize::percentageSizes()) || listed(PixelSize::videoSizes()) ||
           listed(PixelSize::icoSizes()) || listed(PixelSize::icnsSizes());
}

bool isWritable(const uti::UTType& type) {
    // The image service's list is fixed for the process.
    static const std::vector<uti::UTType> writable = ImageConverter::supportedOutputTypes();
    return std::find(writable.begin(), writable.end(), type) != writable.end();
}

// Counterpart of decodedSetting: both must use the same T for a key, or the text written here may
// not decode and the setting reads as its default.
template <class T> void storeEncodedSetting(const QString& settingKey, const T& value) {
    store().setString(settingKey, CodableWrapper<T>{value}.rawValue());
}

} // namespace

// The PreviewService is built while this object is still under construction. Its constructor just
// keeps the reference and connects to conversionSettingsChanged, and reads no setting. Building it
// here also puts its connection ahead of those the views make later, so its settling timer is
// already running when they ask for new previews.
ViewModel::ViewModel(QObject* parent)
    : QObject(parent),
      directoryPermissionManager_(std::make_unique<DirectoryPermissionManager>()),
      maxThreads_(std::max(1, QThread::idealThreadCount())),
      progress_(new Progress(this)), previews_(std::make_unique<PreviewService>(*this)) {
    scheduler_ = std::make_unique<ConversionScheduler>(ConversionScheduler::Owner{
        .configuration = [this] { return converterConfiguration(); },
        .fileDone =
            [this](const ImageFile& file, bool converted) {
                // Counted before markFileDone, so the failure is already in the counters when the
                // file is marked as done.
                if (!converted)
                    progress().setNumberOfFilesFailed(progress().numberOfFilesFailed() + 1);
                markFileDone(file);
            },
        .runStopped = [this] { runStopped(); },
        .runCompleted = [this](const ConversionScheduler::CompletedRun& run) { completeRun(run); },
    });
    importPool_.setMaxThreadCount(maxThreads_);
    // The store announces every write, also those made through other bindings of
    // the same keys; connecting reads nothing.
    connect(&store(), &defaults::UserDefaults::valueChanged, this, &ViewModel::announceSettingChange);
}

ViewModel::~ViewModel() {
    // Import work still queued is dropped; what is running is waited for, since it
    // reports back to walks owned by this model.
    importPool_.clear();
    // Has to follow clear(): waitForDone alone would work through the whole queue before
    // returning, and closing would take as long as the import.
    importPool_.waitForDone();
}

void ViewModel::announceSettingChange(const QString& settingKey) {
    // Maps a stored key to its change signal. A setting missing from this table can still be
    // written and read, but no signal of its own is emitted for it. The table holds pointers to
    // the key constants, while the lookup compares the strings they point to, because the store
    // passes its own QString.
    static const std::pair<const QString*, void (ViewModel::*)()> signalOfKey[] = {
        {&key::lastVersionPromptedForReview, &ViewModel::lastVersionPromptedForReviewChanged},
        {&key::isOpenOutputDirectoryAfterConversionEnabled,
         &ViewModel::isOpenOutputDirectoryAfterConversionEnabledChanged},
        {&key::outputDestination, &ViewModel::outputDestinationChanged},
        {&key::maxSize, &ViewModel::maxSizeChanged},
        {&key::customMaxSize, &ViewModel::customMaxSizeChanged},
        {&key::resizeMode, &ViewModel::resizeModeChanged},
        {&key::shouldIncludeExif, &ViewModel::shouldIncludeExifChanged},
        {&key::quality, &ViewModel::qualityChanged},
        {&key::fileType, &ViewModel::fileTypeChanged},
        {&key::shouldPreserveFolderStructure, &ViewModel::shouldPreserveFolderStructureChanged},
        {&key::numberOfConversions, &ViewModel::numberOfConversionsChanged},
        {&key::numberOfFilesConverted, &ViewModel::numberOfFilesConvertedChanged},
    };
    for (const auto& [name, changed] : signalOfKey) {
        if (*name == settingKey) {
            emit(this->*changed)();
            break;
        }
    }
    // The keys that configuration() depends on. An option added there needs its key here too, or
    // changing it would not start new previews. Writing "quality" emits qualityChanged first and
    // then may emit conversionSettingsChanged; writing "outputDestination" emits only its own
    // signal.
    static const QString* const conversionKeys[] = {&key::maxSize,           &key::customMaxSize, &key::resizeMode,
                                                    &key::shouldIncludeExif, &key::quality,       &key::fileType};
    if (std::any_of(std::begin(conversionKeys), std::end(conversionKeys),
                    [&](const QString* name) { return *name == settingKey; }))
        announceConfigurationChange();
}

void ViewModel::announceConfigurationChange() {
    // Compares the effective configuration, not the stored values. With a percentage chosen as
    // maxSize, moving customMaxSize from 1000 to 2000 leaves the configuration equal, so nothing
    // is converted again.
    Configuration now = configuration();
    if (announcedConfiguration_ == now)
        return;
    // Remembered before the signal, so a slot that writes another setting and comes back in here
    // compares with the new state.
    announcedConfiguration_ = std::move(now);
    emit conversionSettingsChanged();
}

// --- Published state ------------------------------------------------------------------

void ViewModel::setFiles(std::vector<ImageFile> files) {
    files_ = std::move(files);
    // The index is rebuilt in full before filesChanged goes out, so slots that react to the signal
    // find counts that match the list.
    listedURLCounts_.clear();
    for (const ImageFile& file : files_)
        addToIndex(file);
    filesDidChange();
}

void ViewModel::setDoneFiles(std::vector<ImageFile> files) {
    doneFiles_ = std::move(files);
    emit doneFilesChanged();
}

void ViewModel::setWindowState(WindowState state) {
    if (windowState_ == state)
        return;
    windowState_ = state;
    emit windowStateChanged();
}

void ViewModel::setShouldRequestReview(bool value) {
    if (shouldRequestReview_ == value)
        return;
    shouldRequestReview_ = value;
    emit shouldRequestReviewChanged();
}

void ViewModel::setComparingFile(std::optional<ImageFile> file) {
    if (comparingFile_ == file)
        return;
    comparingFile_ = std::move(file);
    emit comparingFileChanged();
}

// Has to run after a change to files_. The cached common source directory was derived from the old
// list and is dropped before the signal, so a slot that asks for it gets a fresh one.
void ViewModel::filesDidChange() {
    commonSourceDirectoryCache_.reset();
    emit filesChanged();
}

// Counts entries per URL, because the list can hold the same file more than once: a, a, b gives a
// 2 and b 1.
void ViewModel::addToIndex(const ImageFile& file) { ++listedURLCounts_[file.url]; }

// False for a URL that is not listed as well as for one listed twice or more.
bool ViewModel::isListedOnce(const std::filesystem::path& url) const {
    const auto entry = listedURLCounts_.find(url);
    return entry != listedURLCounts_.end() && entry->second == 1;
}

void ViewModel::removeFromIndex(const ImageFile& file) {
    const auto entry = listedURLCounts_.find(file.url);
    // An entry is erased at zero, so the map holds listed URLs only. Removing one of two equal
    // entries leaves 1, and isListedOnce turns true; a file that is not in the index changes
    // nothing.
    if (entry != listedURLCounts_.end() && --entry->second == 0)
        listedURLCounts_.erase(entry);
}

// --- Settings -------------------------------------------------------------------------

std::optional<QString> ViewModel::lastVersionPromptedForReview() const {
    return store().stringForKey(key::lastVersionPromptedForReview);
}

void ViewModel::setLastVersionPromptedForReview(const std::optional<QString>& version) {
    // No version removes the key, so the getter returns none again instead of an empty text.
    if (version)
        store().setString(key::lastVersionPromptedForReview, *version);
    else
        store().removeObjectForKey(key::lastVersionPromptedForReview);
}

std::optional<std::vector<PixelSize>> ViewModel::iconSizes() const {
    // Read once, since each fileType() call goes to the store and decodes the identifier.
    const uti::UTType type = fileType();
    if (type == uti::UTType::ico())
        return PixelSize::icoSizes();
    if (type == uti::UTType::icns())
        return PixelSize::icnsSizes();
    return std::nullopt;
}

bool ViewModel::isOpenOutputDirectoryAfterConversionEnabled() const {
    return store().boolForKey(key::isOpenOutputDirectoryAfterConversionEnabled, false);
}

void ViewModel::setIsOpenOutputDirectoryAfterConversionEnabled(bool value) {
    store().setBool(key::isOpenOutputDirectoryAfterConversionEnabled, value);
}

OutputDestination ViewModel::outputDestination() const {
    return decodedSetting(key::outputDestination, OutputDestination::sourceDirectory());
}

void ViewModel::setOutputDestination(const OutputDestination& destination) {
    storeEncodedSetting(key::outputDestination, destination);
}

// Each setting reads only what its control can set; anything else stored (by hand,
// another version, a damaged file) reads as the default.

PixelSize ViewModel::maxSize() const {
    // The pixel count of a custom size is not taken from here; converterConfiguration fills it in
    // from customMaxSize.
    const PixelSize size = decodedSetting(key::maxSize, PixelSize::custom());
    return isAMenuSize(size) ? size : PixelSize::custom();
}

void ViewModel::setMaxSize(const PixelSize& size) { storeEncodedSetting(key::maxSize, size); }

qint64 ViewModel::customMaxSize() const {
    const qint64 pixels = store().integerForKey(key::customMaxSize, defaultCustomMaxSize);
    // A value out of range is replaced by the default, not moved to the nearest limit: 0 reads as
    // defaultCustomMaxSize, not as 1. The setter stores what it is given, so this check is what
    // keeps the range.
    return pixels >= 1 && pixels <= maximumCustomMaxSize ? pixels : defaultCustomMaxSize;
}

void ViewModel::setCustomMaxSize(qint64 pixels) { store().setInteger(key::customMaxSize, pixels); }

ResizeMode ViewModel::resizeMode() const { return decodedSetting(key::resizeMode, ResizeMode::maxLongEdge); }

void ViewModel::setResizeMode(ResizeMode mode) { storeEncodedSetting(key::resizeMode, mode); }

bool ViewModel::shouldIncludeExif() const { return store().boolForKey(key::shouldIncludeExif, false); }

void ViewModel::setShouldIncludeExif(bool value) { store().setBool(key::shouldIncludeExif, value); }

double ViewModel::quality() const {
    constexpr double defaultQuality = 0.8;
    const double quality = store().doubleForKey(key::quality, defaultQuality);
    // Out of range means the default, so 1.2 reads as 0.8 and not 1.0. NaN fails both comparisons
    // and ends up there too, which a test written as "below 0 or above 1" would let through.
    return quality >= 0.0 && quality <= 1.0 ? quality : defaultQuality; // NaN too
}

void ViewModel::setQuality(double quality) { store().setDouble(key::quality, quality); }

uti::UTType ViewModel::fileType() const {
    const std::optional<QString> identifier = store().stringForKey(key::fileType);
    if (!identifier)
        return uti::UTType::heic();
    // Two fallbacks meet here. An identifier the system does not know becomes JPEG in
    // fromRawValue, while a known type that the image service cannot write becomes HEIC, the same
    // as when nothing is stored.
    const uti::UTType type = ut_type::fromRawValue(*identifier);
    return isWritable(type) ? type : uti::UTType::heic();
}

void ViewModel::setFileType(const uti::UTType& type) { store().setString(key::fileType, ut_type::rawValue(type)); }

bool ViewModel::shouldPreserveFolderStructure() const {
    return store().boolForKey(key::shouldPreserveFolderStructure, false);
}

void ViewModel::setShouldPreserveFolderStructure(bool value) {
    store().setBool(key::shouldPreserveFolderStructure, value);
}

qint64 ViewModel::numberOfConversions() const {
    // A negative stored count reads as 0.
    return std::max<qint64>(0, store().integerForKey(key::numberOfConversions, 0));
}

void ViewModel::setNumberOfConversions(qint64 count) { store().setInteger(key::numberOfConversions, count); }

qint64 ViewModel::numberOfFilesConverted() const {
    return std::max<qint64>(0, store().integerForKey(key::numberOfFilesConverted, 0));
}

void ViewModel::setNumberOfFilesConverted(qint64 count) { store().setInteger(key::numberOfFilesConverted, count); }

// --- Derived values -------------------------------------------------------------------

ImageConverter::Configuration ViewModel::converterConfiguration() const {
    const PixelSize size = maxSize();
    // A copy of the settings at this moment; later writes do not reach it. With a custom size and
    // customMaxSize at 1500 the size becomes PixelSize::custom(1500.0); with a menu size
    // customMaxSize is left out.
    return ImageConverter::Configuration{
        resizeMode(),
        size.isCustom() ? PixelSize::custom(double(customMaxSize())) : size,
        quality(),
        shouldIncludeExif(),
    };
}

// Equality of this value decides whether a change is announced and whether PreviewService can
// reuse a preview, so whatever alters a preview's result belongs in it.
ViewModel::Configuration ViewModel::configuration() const { return {fileType(), converterConfiguration()}; }

// --- Panels ---------------------------------------------------------------------------

void ViewModel::setOpenPanelPresenter(std::shared_ptr<appkit::OpenPanelPresenter> presenter) {
    // Copied here because the same presenter is moved into the permission manager below; moving it
    // here would hand over an empty pointer.
    openPanelPresenter_ = presenter;
    // The access questions for source folders are panels of this model too.
    directoryPermissionManager_->setOpenPanelPresenter(std::move(presenter));
}

appkit::OpenPanelPresenter& ViewModel::openPanelPresenter() {
    // The Qt presenter is made on first use, so one set beforehand is used instead and no default
    // is created. The returned reference may end with the next setOpenPanelPresenter call, so it
    // should not be kept.
    if (!openPanelPresenter_)
        openPanelPresenter_ = std::make_shared<appkit::QtOpenPanelPresenter>();
    return *openPanelPresenter_;
}

/*
 * Runs a real ViewModel through import and conversion without a window, with its settings in a
 * separate ini file and its alerts and workspace calls taken by test objects. Each wait runs the
 * Qt event loop until a condition holds or the limit passes, because the model reports its
 * progress through that loop.
 */
#include "ModelBatch.h"

#include "Marrowvane/model/OutputDestination.h"
#include "platform/appkit/RecordingWorkspace.h"
#include "platform/appkit/ScriptedAlertPresenter.h"
#include "platform/bookmarks/Bookmarks.h"
#include "platform/defaults/UserDefaults.h"

#include <QFile>
#include <QTest>

#include <sys/resource.h>

ModelBatch::ModelBatch(const std::filesystem::path& settingsFolder, const std::filesystem::path& outputFolder,
                       const uti::UTType& outputType)
    : outputFolder_(outputFolder), outputType_(outputType) {
    // Comes before the model is made, so whatever the model reads from the standard defaults is
    // read from this store.
    defaults::UserDefaults::resetStandardForTesting(
        QFile::decodeName(QByteArray::fromStdString((settingsFolder / "settings.ini").native())));
    model_ = std::make_unique<ViewModel>();
    model_->setSuccessSound([] {});
    // An overwrite question answered -1 (dismissed) would skip the file; none is expected.
    model_->setAlertPresenter(std::make_shared<appkit::ScriptedAlertPresenter>());
    model_->setWorkspace(std::make_shared<appkit::RecordingWorkspace>());
    model_->setIsOpenOutputDirectoryAfterConversionEnabled(false);
    model_->setOutputDestination(
        OutputDestination::customDirectory(outputFolder, bookmarks::createBookmark(outputFolder)));
    model_->setFileType(outputType);
    model_->setQuality(0.8);
    model_->setResizeMode(ResizeMode::original);
}

ModelBatch::~ModelBatch() = default;

bool ModelBatch::waitFor(const std::function<bool()>& condition) {
    // qWaitFor takes milliseconds: the limit of 120 s becomes 120000.
    return QTest::qWaitFor(condition, static_cast<int>(std::chrono::milliseconds(hangLimit).count()));
}

bool ModelBatch::importAndWait(const std::vector<std::filesystem::path>& urls) {
    bool finished = false;
    // Connected before the import starts, so a signal sent during importURLs itself is not missed.
    // The lambda refers to a local variable, hence the disconnect before returning, after a
    // timeout too.
    const auto connection = QObject::connect(model_.get(), &ViewModel::importFinished, [&] { finished = true; });
    model_->importURLs(urls);
    const bool inTime = waitFor([&] { return finished; });
    QObject::disconnect(connection);
    return inTime;
}

bool ModelBatch::convertAndWait() {
    model_->startConversion();
    return waitFor([&] { return !model_->isRunUnderWay(); });
}

std::filesystem::path ModelBatch::outputOf(const std::filesystem::path& source) const {
    return model_->outputURL(ImageFile(source, 0, {}), outputType_);
}

std::size_t peakResidentBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes: 409600 becomes 419430400 bytes, or 400 MB. The peak
    // never falls, so earlier work in the same process counts as well.
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

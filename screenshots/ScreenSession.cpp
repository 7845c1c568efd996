/*
 * Prepares what one screenshot needs: a model over settings in the scratch folder, generated
 * photos, and the window with its conditions and steps. Conditions and steps are only stored here
 * and run later, so they must not refer to locals of the function that queued them. Importing is
 * different: it runs an event loop and returns when the import is over.
 */
#include "screenshots/ScreenSession.h"

#include "Marrowvane/model/ViewModel.h"
#include "platform/defaults/UserDefaults.h"
#include "screenshots/SyntheticPhoto.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

ScreenSession::ScreenSession(std::filesystem::path scratch) : scratch_(std::move(scratch)) {
    std::filesystem::create_directories(scratch_);
    // Each state starts from the default settings, never the user's own.
    defaults::UserDefaults::resetStandardForTesting(QString::fromStdString((scratch_ / "defaults.ini").string()));
    // Has to follow the reset, so that the model starts on this session's settings.
    viewModel_ = std::make_unique<ViewModel>();
}

ScreenSession::~ScreenSession() {
    // Widgets are built with a reference to the model, so they must go while it still exists.
    window_.reset();
    viewModel_.reset();
}

void ScreenSession::setWindow(QWidget* window, QSize size) {
    window_.reset(window);
    size_ = size;
}

void ScreenSession::waitUntil(std::function<bool()> condition) {
    conditions_.push_back(std::move(condition));
}

void ScreenSession::then(std::function<void()> step) {
    steps_.push_back(std::move(step));
}

std::vector<std::filesystem::path> ScreenSession::makePhotos(int count, QSize size) {
    static const char* const names[] = {"Harbour at dawn", "IMG_2041", "Meadow", "DSC04417", "Night walk",
                                        "Fog over the valley", "Autumn road", "IMG_2058", "Ridge", "Lake shore",
                                        "PXL_20240612_183355", "Evening"};
    const std::filesystem::path folder = scratch_ / "Photos";
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < count; ++i) {
        // Every third photo is upright, as on a real card.
        const QSize photoSize = i % 3 == 2 ? size.transposed() : size;
        // The twelve names repeat, so later photos get their index as well: photo 12 is "Harbour
        // at dawn 12". Without it, that photo would overwrite photo 0.
        const QString name = QString::fromUtf8(names[i % std::size(names)]) +
                             (i >= int(std::size(names)) ? QStringLiteral(" %1").arg(i) : QString());
        const auto path = folder / (name + QStringLiteral(".jpg")).toStdString();
        SyntheticPhoto::landscape(photoSize, i).save(QString::fromStdString(path.string()), "JPEG", 88);
        paths.push_back(path);
    }
    return paths;
}

void ScreenSession::importAndWait(const std::vector<std::filesystem::path>& urls) {
    QEventLoop loop;
    QObject::connect(viewModel_.get(), &ViewModel::importFinished, &loop, &QEventLoop::quit);
    // Ends the wait after 30 seconds if the import has not finished; the caller is not told which
    // of the two happened.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    viewModel_->importURLs(urls);
    loop.exec();
}

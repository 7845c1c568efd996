// States of the compare view: at rest with the divider in the middle, the divider
// dragged near the left edge, zoomed 3x about an off-centre point with its badge, a
// photo smaller than the area, a preview whose conversion failed, and the compare
// overlay in the main window.

#include "Marrowvane/main-window/compare/CompareOverlay.h"
#include "Marrowvane/main-window/compare/CompareView.h"
#include "Marrowvane/main-window/ContentView.h"
#include "Marrowvane/main-window/ImageArea.h"
#include "Marrowvane/shell/MainWindow.h"
#include "Marrowvane/model/PreviewService.h"
#include "Marrowvane/model/ViewModel.h"
#include "screenshots/ScreenRegistry.h"
#include "screenshots/ScreenSession.h"

#include <QPalette>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

// The compare view as the main window lays it over the image area: on black, inset
// like the image area.
CompareView& showCompareView(ScreenSession& session, QSize photoSize, bool failingPreview = false) {
    ViewModel& model = session.viewModel();
    model.setFileType(uti::UTType::jpeg());
    model.setQuality(0.1); // low, so the converted side visibly differs
    model.setResizeMode(ResizeMode::original);
    const std::filesystem::path photo = session.makePhotos(1, photoSize).front();
    auto* window = new QWidget;
    QPalette black = window->palette();
    black.setColor(QPalette::Window, Qt::black);
    window->setPalette(black);
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(12, 12, 12, 12);
    if (failingPreview)
        model.previews().setPreviewMaker([](const ImageFile&, const uti::UTType&,
                                            const ImageConverter::Configuration&) -> ImageFile::Preview {
            throw std::runtime_error("conversion failed");
        });
    auto* view = new CompareView(ImageFile(photo), model, HapticFeedbackManager(), window);
    layout->addWidget(view);
    auto loaded = std::make_shared<bool>(false);
    QObject::connect(view, &CompareView::previewLoaded, view, [loaded] { *loaded = true; });
    session.setWindow(window);
    session.waitUntil([loaded, view] { return *loaded && !view->isAnimating(); });
    return *view;
}

void atRest(ScreenSession& session) { showCompareView(session, QSize(2400, 1600)); }

void dividerNearLeftEdge(ScreenSession& session) {
    CompareView& view = showCompareView(session, QSize(2400, 1600));
    session.then([&view] {
        view.dragDivider(QPointF(view.areaSize().width() * 0.08, view.areaSize().height() / 2));
        view.endDividerDrag();
    });
}

void zoomedOffCentre(ScreenSession& session) {
    CompareView& view = showCompareView(session, QSize(2400, 1600));
    session.then([&view] {
        const QSizeF area = view.areaSize();
        view.setScale(3, QPointF(area.width() * 0.7, area.height() * 0.35));
        view.clampOffset();
    });
    session.setSettleTime(std::chrono::milliseconds(1500));
}

void smallPhoto(ScreenSession& session) { showCompareView(session, QSize(520, 360)); }

void failedPreview(ScreenSession& session) { showCompareView(session, QSize(2400, 1600), true); }

// The compare overlay in the main window, over the image area, above the bottom bar.
void inMainWindow(ScreenSession& session) {
    ViewModel& model = session.viewModel();
    model.setFileType(uti::UTType::jpeg());
    model.setQuality(0.1);
    auto* window = new MainWindow(model);
    session.setWindow(window);
    session.importAndWait(session.makePhotos(3));
    if (model.files().empty())
        return;
    model.setComparingFile(model.files().front());
    auto* content = window->findChild<ContentView*>();
    CompareOverlay* overlay = content ? content->imageArea().compareOverlay() : nullptr;
    if (!overlay)
        return;
    auto loaded = std::make_shared<bool>(false);
    CompareView* view = &overlay->compareView();
    QObject::connect(view, &CompareView::previewLoaded, view, [loaded] { *loaded = true; });
    session.waitUntil([loaded, view] { return *loaded && !view->isAnimating(); });
}

const bool registered = ScreenRegistry::add({
    {QStringLiteral("compare-rest"), atRest},
    {QStringLiteral("compare-divider-left"), dividerNearLeftEdge},
    {QStringLiteral("compare-zoom-3x"), zoomedOffCentre},
    {QStringLiteral("compare-small-photo"), smallPhoto},
    {QStringLiteral("compare-failed-preview"), failedPreview},
    {QStringLiteral("compare-in-window"), inMainWindow},
});

} // namespace

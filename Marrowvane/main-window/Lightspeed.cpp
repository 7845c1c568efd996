/*
 * Draws a shader animation without holding up the interface thread. While the widget is shown,
 * each clock tick calls startFrame, which hands back_ to the renderer's threads; the watcher's
 * finished signal then leads to frameFinished, which swaps the two buffers and asks for a repaint
 * from front_. frameInFlight_ guards back_ from the start of a frame until that signal is handled,
 * so ticks in between do nothing. Hiding and destruction both go through stop.
 */
#include "Marrowvane/main-window/Lightspeed.h"

#include "platform/shaders/Lightspeed.h"
#include "platform/shaders/ShaderRenderer.h"
#include "platform/ui/FrameClock.h"

#include <QPainter>

#include <algorithm>

namespace {

// Enough threads to keep a frame short; together they use well under one core at
// the reduced resolution.
constexpr int renderThreads = 4;

} // namespace

Lightspeed::Lightspeed(double rays, double fx, double fy, QDateTime date, QWidget* parent)
    : QWidget(parent), rays_(rays), fx_(fx), fy_(fy), date_(std::move(date)),
      renderer_(std::make_unique<shaders::ShaderRenderer>(renderThreads)), clock_(new ui::FrameClock(this)) {
    setObjectName(QStringLiteral("lightspeed"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(clock_, &ui::FrameClock::frame, this, &Lightspeed::startFrame);
    connect(&watcher_, &QFutureWatcher<void>::finished, this, &Lightspeed::frameFinished);
}

// The images are declared after the renderer and the watcher, so they are destroyed before them;
// the wait in stop keeps the threads from writing into a buffer that has gone.
Lightspeed::~Lightspeed() { stop(); }

float Lightspeed::shaderTime(const QDateTime& date, const QDateTime& now) {
    return static_cast<float>(static_cast<double>(now.msecsTo(date)) / 1000.0);
}

Lightspeed::Arguments Lightspeed::arguments(const QDateTime& now) const {
    return {0, 0, static_cast<float>(width()), static_cast<float>(height()), shaderTime(date_, now),
            static_cast<float>(rays_), static_cast<float>(fx_), static_cast<float>(fy_)};
}

// Rounds up, so a partial block at the edge still gets a pixel: a width of 401 gives (401 + 3) / 4
// = 101, and 400 gives 100. The lower bound of 1 keeps the image valid for an empty widget.
QSize Lightspeed::reducedSize() const {
    return QSize(std::max(1, (width() + reduction - 1) / reduction), std::max(1, (height() + reduction - 1) / reduction));
}

bool Lightspeed::isRunning() const { return clock_->state() == QAbstractAnimation::Running; }

void Lightspeed::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    clock_->start();
}

void Lightspeed::hideEvent(QHideEvent* event) {
    stop();
    QWidget::hideEvent(event);
}

// The clock stops first so that no new frame can start during the wait. The finished signal may
// arrive later, and until then frameInFlight_ stays set.
void Lightspeed::stop() {
    clock_->stop();
    watcher_.waitForFinished();
}

void Lightspeed::startFrame() {
    // In flight until its finished signal has been handled, not merely until the
    // threads are done: the buffers swap only then.
    if (frameInFlight_ || width() <= 0 || height() <= 0)
        return;
    frameInFlight_ = true;
    const Arguments a = arguments(QDateTime::currentDateTime());
    // True for the first two frames, because the first swap brings in the null front_, and again
    // for each buffer after a resize.
    if (back_.size() != reducedSize())
        back_ = QImage(reducedSize(), QImage::Format_ARGB32_Premultiplied);
    const QVector4D bounds(a.x, a.y, a.width, a.height);
    // The rectangle is filled with clear colour before the effect, as a shape would be.
    watcher_.setFuture(renderer_->renderColorEffect(
        back_, QRectF(0, 0, width(), height()),
        [a, bounds](QVector2D position, QVector4D color) {
            return shaders::lightspeed(position, color, bounds, a.t, a.rays, a.fx, a.fy);
        },
        QVector4D()));
}

void Lightspeed::frameFinished() {
    frameInFlight_ = false;
    std::swap(front_, back_);
    ++framesDrawn_;
    update();
}

// Computes into an image of its own, so front_, back_ and the frame count stay as they are.
QImage Lightspeed::renderFrameNow(const QDateTime& now) {
    const Arguments a = arguments(now);
    QImage image(reducedSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QVector4D bounds(a.x, a.y, a.width, a.height);
    renderer_->renderColorEffectNow(image, QRectF(0, 0, width(), height()), [a, bounds](QVector2D p, QVector4D c) {
        return shaders::lightspeed(p, c, bounds, a.t, a.rays, a.fx, a.fy);
    });
    return image;
}

void Lightspeed::paintEvent(QPaintEvent*) {
    if (front_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), front_);
}

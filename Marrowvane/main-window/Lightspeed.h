#pragma once

#include <QDateTime>
#include <QFutureWatcher>
#include <QImage>
#include <QWidget>

#include <memory>

namespace shaders {
class ShaderRenderer;
}
namespace ui {
class FrameClock;
}

// The drop-target effect: a rectangle whose every pixel comes from the shader
// function "lightspeed", redrawn once per display frame with t = creation time minus
// frame time (0, then negative) and the parameters rays, fx and fy. The pixels are
// computed on a few threads at reduced resolution and drawn scaled up (the streaks
// are soft); a frame is skipped rather than queued while the last one is still being
// computed. Hiding or destroying the view stops all work at once.
class Lightspeed : public QWidget {
    Q_OBJECT
public:
    Lightspeed(double rays, double fx, double fy, QDateTime date = QDateTime::currentDateTime(),
               QWidget* parent = nullptr);
    ~Lightspeed() override;

    // The shader's time for a frame: the creation date minus the frame's date, in
    // seconds (-1 one second after creation).
    static float shaderTime(const QDateTime& date, const QDateTime& now);

    // The explicit shader arguments of a frame, in the shader's order.
    struct Arguments {
        float x, y, width, height;
        float t;
        float rays, fx, fy;
    };
    Arguments arguments(const QDateTime& now) const;

    // Computes one frame for `now` and waits for it (tests, screens).
    QImage renderFrameNow(const QDateTime& now);
    bool isRunning() const;
    int framesDrawn() const { return framesDrawn_; }

    // Pixels of the view per computed pixel, each way.
    static constexpr int reduction = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startFrame();
    void frameFinished();
    QSize reducedSize() const;
    void stop();

    double rays_;
    double fx_;
    double fy_;
    QDateTime date_;
    std::unique_ptr<shaders::ShaderRenderer> renderer_;
    ui::FrameClock* clock_;
    QFutureWatcher<void> watcher_;
    QImage front_;
    QImage back_;
    bool frameInFlight_ = false;
    int framesDrawn_ = 0;
};

// The drop-target effect over a 1280 x 800 image area: frames drawn per second
// against the display's rate, the CPU it takes (in cores: process CPU time over wall
// time, every thread counted), the longest gap between two drawn frames, and that no
// work goes on once the effect is removed. Prints one JSON line.
//
//   marrowvane-lightspeed-bench [--seconds N] [--width W --height H]

#include "Marrowvane/main-window/Lightspeed.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QScreen>
#include <QTest>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>

namespace {

// User and system time are summed over the whole process, so threads running in parallel can make
// this grow faster than the wall clock. The seconds and microseconds are added apart and joined as
// a double, which keeps the fraction.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reads the clock of whichever thread calls it, so both readings of a pair have to be taken on the
// main thread for their difference to mean anything.
double mainThreadCpuSeconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("How long the effect runs."), QStringLiteral("N"),
                      QStringLiteral("5")});
    parser.addOption({QStringLiteral("width"), QStringLiteral("Area width."), QStringLiteral("W"), QStringLiteral("1280")});
    parser.addOption({QStringLiteral("height"), QStringLiteral("Area height."), QStringLiteral("H"), QStringLiteral("800")});
    parser.addHelpOption();
    parser.process(app);
    const int seconds = parser.value(QStringLiteral("seconds")).toInt();
    const QSize area(parser.value(QStringLiteral("width")).toInt(), parser.value(QStringLiteral("height")).toInt());

    QWidget window;
    window.setAutoFillBackground(true);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.resize(area);
    // The window is the parent and owns the effect. Deleting the effect by hand further down takes
    // it out of the window's children, so the window's destructor does not free it again.
    auto* effect = new Lightspeed(150, 80, 45, QDateTime::currentDateTime(), &window);
    // The window has no layout, so nothing else gives the child its size.
    effect->setGeometry(QRect(QPoint(), area));
    window.show();
    // Timing starts only after the window is on screen. Otherwise the time taken to show it would
    // count as a long gap and lower the frame rate.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    QElapsedTimer clock;
    qint64 longestGapMs = 0;
    qint64 lastFrameMs = 0;
    int lastFrames = effect->framesDrawn();
    QObject::connect(effect, &QWidget::windowTitleChanged, [] {}); // keeps the event loop honest
    const double cpuStart = processCpuSeconds();
    const double mainStart = mainThreadCpuSeconds();
    // Frames drawn while the window was being shown are subtracted through this count, so the rate
    // covers the timed loop alone.
    const int framesStart = effect->framesDrawn();
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        // Runs the event loop for about a millisecond, which lets the effect draw. The CPU spent
        // on this polling is part of the reported figures.
        QTest::qWait(1);
        if (effect->framesDrawn() != lastFrames) {
            lastFrames = effect->framesDrawn();
            // Since lastFrameMs starts at 0, the first gap runs from the start of the clock:
            // frames seen at 40 ms and 57 ms give gaps of 40 and 17, and 40 is kept.
            longestGapMs = std::max(longestGapMs, clock.elapsed() - lastFrameMs);
            lastFrameMs = clock.elapsed();
        }
    }
    // Read once, so that every rate shares one divisor: 300 frames in 5.0 s give 60 fps, and 2.5
    // CPU seconds in the same time give 0.5 cores.
    const double wall = static_cast<double>(clock.elapsed()) / 1000.0;
    const double cpu = processCpuSeconds() - cpuStart;
    const double mainCpu = mainThreadCpuSeconds() - mainStart;
    const int frames = effect->framesDrawn() - framesStart;

    // Removal: no frame and (nearly) no CPU afterwards.
    delete effect;
    // Taken after the delete, so the cost of tearing the effect down is left out. The wait lasts
    // about one second, so CPU seconds can be read as cores without dividing.
    const double cpuAfterRemoval = processCpuSeconds();
    QTest::qWait(1000);
    const double idleCores = processCpuSeconds() - cpuAfterRemoval;

    // computedPixels rounds up, so a partial block at the edge still counts: if the reduction were
    // 4, a width of 1281 would give 321.
    QJsonObject result{
        {QStringLiteral("area"), QStringLiteral("%1x%2").arg(area.width()).arg(area.height())},
        {QStringLiteral("computedPixels"), QStringLiteral("%1x%2")
                                               .arg((area.width() + Lightspeed::reduction - 1) / Lightspeed::reduction)
                                               .arg((area.height() + Lightspeed::reduction - 1) / Lightspeed::reduction)},
        {QStringLiteral("displayHz"), QGuiApplication::primaryScreen()->refreshRate()},
        {QStringLiteral("fps"), frames / wall},
        {QStringLiteral("cpuCores"), cpu / wall},
        {QStringLiteral("mainThreadCores"), mainCpu / wall},
        {QStringLiteral("longestFrameGapMs"), longestGapMs},
        {QStringLiteral("cpuCoresAfterRemoval"), idleCores},
    };
    printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}

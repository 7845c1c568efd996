// Puts the application's windows into named states and writes each as <state>.png.
//   marrowvane-screenshots [--output DIR] [--language de] [--list] [STATE...]
// Without state names every registered state is written.

#include "Marrowvane/model/WorkPools.h"
#include "Marrowvane/resources/Translations.h"
#include "platform/appkit/DarkAppearance.h"
#include "screenshots/ScreenRegistry.h"
#include "screenshots/ScreenSession.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

// Runs the event loop for `time`, also when called from inside a modal loop.
void pause(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > deadline.count())
            return false;
        pause(std::chrono::milliseconds(20));
    }
    return true;
}

// The screen's pixels under the window, so that menus and popups over it are taken
// along (a widget grab would miss them).
QImage captureWindowArea(QWidget& window) {
    QScreen* screen = window.screen();
    const QRect area = window.frameGeometry();
    QPixmap pixels = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    if (pixels.isNull())
        pixels = window.grab();
    return pixels.toImage();
}

void closePopups() {
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// Builds the state, shows it, runs its steps and captures it. A step that opens a
// modal menu does not return until the menu closes, so the capture runs from a
// timer inside that menu's loop, and closes the menu afterwards.
bool writeState(const ScreenState& state, const QString& scratchRoot, const QDir& output) {
    ScreenSession session(std::filesystem::path(scratchRoot.toStdString()) / state.name.toStdString());
    state.build(session);
    QWidget* window = session.window();
    if (!window) {
        std::fprintf(stderr, "screenshots: %s made no window\n", qPrintable(state.name));
        return false;
    }
    // The pointer rests outside the window, so no tile shows a hover it was not asked for.
    QCursor::setPos(window->screen()->geometry().bottomRight());
    window->resize(session.windowSize());
    window->move(0, 0);
    window->show();
    window->activateWindow();
    window->raise();
    if (auto* handle = window->windowHandle())
        waitFor([handle] { return handle->isExposed(); }, std::chrono::seconds(5));
    for (const auto& condition : session.conditions()) {
        if (!waitFor(condition, std::chrono::seconds(20)))
            std::fprintf(stderr, "screenshots: %s: gave up waiting\n", qPrintable(state.name));
    }

    bool written = false;
    bool captured = false;
    const QString file = output.filePath(state.name + QStringLiteral(".png"));
    auto capture = [&] {
        if (captured)
            return;
        captured = true;
        written = captureWindowArea(*window).save(file);
        closePopups();
    };
    const auto& steps = session.steps();
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        steps[i]();
        pause(std::chrono::milliseconds(80));
    }
    // Should the last step open a modal loop, this timer fires inside it.
    QTimer::singleShot(session.settleTime(), window, capture);
    if (!steps.empty())
        steps.back()();
    waitFor([&] { return captured; }, session.settleTime() + std::chrono::seconds(5));
    std::printf("%s %s\n", written ? "wrote" : "FAILED", qPrintable(file));
    return written;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marrowvane"));
    QApplication::setOrganizationName(QStringLiteral("Marrowvane"));

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("output"), QStringLiteral("Folder for the PNG files."), QStringLiteral("dir"),
                      QStringLiteral("build/screenshots")});
    parser.addOption({QStringLiteral("language"), QStringLiteral("Locale of the texts (en, de)."),
                      QStringLiteral("code"), QStringLiteral("en")});
    parser.addOption({QStringLiteral("list"), QStringLiteral("Lists the states and exits.")});
    parser.addPositionalArgument(QStringLiteral("state"), QStringLiteral("States to write (all when none)."));
    parser.addHelpOption();
    parser.process(application);

    if (parser.isSet(QStringLiteral("list"))) {
        for (const auto& state : ScreenRegistry::states())
            std::printf("%s\n", qPrintable(state.name));
        return 0;
    }
    // As the application does: every window and menu in the dark appearance.
    QApplication::setPalette(appkit::darkPalette());
    const QLocale locale(parser.value(QStringLiteral("language")));
    QLocale::setDefault(locale);
    Translations::install(application, locale);

    const QStringList wanted = parser.positionalArguments();
    QDir output(parser.value(QStringLiteral("output")));
    output.mkpath(QStringLiteral("."));
    QTemporaryDir scratch;
    int failures = 0;
    int matched = 0;
    for (const auto& state : ScreenRegistry::states()) {
        if (!wanted.isEmpty() && !wanted.contains(state.name))
            continue;
        ++matched;
        if (!writeState(state, scratch.path(), output))
            ++failures;
    }
    if (!wanted.isEmpty() && matched < wanted.size()) {
        std::fprintf(stderr, "screenshots: unknown state among %s (see --list)\n", qPrintable(wanted.join(' ')));
        ++failures;
    }
    WorkPools::waitForDone();
    return failures == 0 ? 0 : 1;
}

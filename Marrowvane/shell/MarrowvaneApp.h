#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class AppDelegate;
class QWidget;
namespace updater {
class StandardUpdaterController;
}

// The application: its delegate (which owns the one ViewModel), the update
// controller started at launch, and the windows "main", "about", "formats" and
// Settings. Each window exists at most once: asking for an open one raises it, and
// one that was closed comes back as a fresh view over the same model. Only the main
// window takes files from outside. The application quits when its last window
// closes.
class MarrowvaneApp : public QObject {
    Q_OBJECT

public:
    // The window ids of openWindow; Settings opens through openSettings().
    static inline const QString mainWindowId = QStringLiteral("main");
    static inline const QString aboutWindowId = QStringLiteral("about");
    static inline const QString formatsWindowId = QStringLiteral("formats");
    static inline const QString settingsWindowId = QStringLiteral("settings");

    // Makes the delegate first, then the update controller with its updater started.
    explicit MarrowvaneApp(QObject* parent = nullptr);
    ~MarrowvaneApp() override;

    AppDelegate& appDelegate() { return *appDelegate_; }
    updater::StandardUpdaterController& updaterController() { return *updaterController_; }

    // Opens the main window and tells the delegate that launching has finished.
    void launch();

    // Shows the window with this id, made anew when it is not open, raised when it is.
    QWidget* openWindow(const QString& id);
    QWidget* openSettings() { return openWindow(settingsWindowId); }
    // The open window with this id; none when it is closed.
    QWidget* window(const QString& id) const;

    // An open event from outside (command line, a later launch, a file manager): the
    // main window takes it, opened first when it was closed.
    void open(const QStringList& urls);
    // A launch without files: brings the main window forward.
    void activate();

    // Quit and SIGTERM: no run starts from here on, also not from a question open
    // now, and the event loop returns without closing the windows first (closing
    // destroys their views, whose background work may be stuck in a read). main then
    // ends the process; a run under way still finishes the files it has started.
    void quit();

private:
    QWidget* makeWindow(const QString& id);
    QWidget* makeMainWindow();

    AppDelegate* appDelegate_;
    updater::StandardUpdaterController* updaterController_;
    QHash<QString, QPointer<QWidget>> windows_;
};

#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class ServicesProvider;
class ViewModel;

// Owns the one ViewModel of the process and takes every file or URL the desktop
// opens with the application (command line, a later launch, file managers over
// org.freedesktop.Application) to it. All members run on the main thread.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    ViewModel& viewModel() { return *viewModel_; }

    // An open event: drops the URLs of the application's own scheme "marrowvane"
    // (exactly so written), keeps the others in order and imports them from the event
    // loop, even when none is left. Returns at once.
    void applicationOpenURLs(const QStringList& urls);

    // Once, when launching has finished: makes the Services provider.
    void applicationDidFinishLaunching();
    void registerServicesProvider();
    // The provider of "openFile"; none before launching has finished.
    ServicesProvider* servicesProvider() const { return servicesProvider_; }

    // The application quits when its last window closes.
    static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }

private:
    std::unique_ptr<ViewModel> viewModel_;
    ServicesProvider* servicesProvider_ = nullptr; // child object
};

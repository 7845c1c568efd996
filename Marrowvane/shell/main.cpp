#include "Marrowvane/shell/AppDelegate.h"
#include "Marrowvane/model/ViewModel.h"
#include "Marrowvane/resources/Bundle.h"
#include "Marrowvane/shell/CommandLine.h"
#include "Marrowvane/shell/MarrowvaneApp.h"
#include "Marrowvane/shell/ServicesProvider.h"
#include "Marrowvane/shell/ServicesProviderAdaptor.h"
#include "Marrowvane/resources/Translations.h"
#include "platform/appkit/DarkAppearance.h"
#include "platform/appkit/ApplicationBus.h"
#include "platform/appkit/TerminationSignals.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

// Ends the process once its event loop has returned (Quit, the last window closed,
// SIGTERM). What is owed to the user comes first, in this order: the bus name goes, so
// a launch from now on starts an instance of its own instead of handing its files to
// this one; the files being converted are written whole (a run ends as Quit makes it
// end); printed lines are flushed. The settings are on disk already: every write
// syncs. Then the process ends with _exit, without destroying the windows, the model
// and their pools: previews, thumbnails and imports write nothing, and joining a pool
// whose thread is stuck in a read (a FIFO, a stalled mount) would hold the exit for
// ever. The kernel closes the display and bus connections and frees the rest.
// A further SIGTERM while the conversions finish ends the process at once.
[[noreturn]] void endProcess(int status, appkit::ApplicationBus& bus, MarrowvaneApp& app,
                             std::unique_ptr<appkit::TerminationSignals> termination) {
    bus.release();
    termination.reset();
    app.appDelegate().viewModel().waitForRunningConversions();
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace

int main(int argc, char* argv[]) {
    if (const std::optional<int> status = CommandLine::answerInformationRequest(argc, argv)) return *status;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marrowvane"));
    QApplication::setOrganizationName(QStringLiteral("Marrowvane"));
    QApplication::setApplicationVersion(Bundle::shortVersionString());
    QGuiApplication::setDesktopFileName(QStringLiteral(MARROWVANE_APP_ID));
    QApplication::setQuitOnLastWindowClosed(AppDelegate::applicationShouldTerminateAfterLastWindowClosed());
    Translations::install(application);
    // Every window, dialog and panel in the dark appearance, whatever the desktop's.
    QApplication::setPalette(appkit::darkPalette());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/AppIcon.svg")));

    std::error_code noWorkingDirectory; // a deleted folder: relative names then mean nothing
    const CommandLine commandLine = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc),
                                                       std::filesystem::current_path(noWorkingDirectory));
    if (const std::optional<int> status = commandLine.answerOnTerminal()) return *status;

    // One instance per session: a later launch hands its request to the first one
    // and ends; requests from outside reach the application only once it runs.
    std::unique_ptr<MarrowvaneApp> app;
    appkit::ApplicationBus bus(QStringLiteral(MARROWVANE_APP_ID));
    appkit::ApplicationBus::Handlers handlers;
    handlers.open = [&app](const QStringList& urls) { app->open(urls); };
    handlers.activate = [&app] { app->activate(); };
    handlers.addAdaptors = [&app, &bus](QObject* host) {
        new ServicesProviderAdaptor(host, [&app, &bus](const QStringList& urls) {
            bus.post([&app, urls] {
                if (ServicesProvider* provider = app->appDelegate().servicesProvider()) provider->openFile(urls);
            });
        });
    };
    const auto request =
        commandLine.isServicesRequest ? appkit::ApplicationBus::Request::services : appkit::ApplicationBus::Request::open;
    switch (bus.claim(request, commandLine.urls, handlers)) {
    case appkit::ApplicationBus::Role::forwarded:
        return 0;
    case appkit::ApplicationBus::Role::unanswered:
        // A second window beside a live instance would write the same settings.
        std::fprintf(stderr, "Marrowvane is running but did not take the request within %lld seconds\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                                appkit::ApplicationBus::handOverTimeout)
                                                .count()));
        return 1;
    case appkit::ApplicationBus::Role::primary:
    case appkit::ApplicationBus::Role::standalone:
        break;
    }

    app = std::make_unique<MarrowvaneApp>();
    // A logout or `kill` quits as the Quit command does, so no run is cut off mid-file.
    auto termination = std::make_unique<appkit::TerminationSignals>([&app] { app->quit(); });
    app->launch();
    if (commandLine.isServicesRequest)
        app->appDelegate().servicesProvider()->openFile(commandLine.urls);
    else if (!commandLine.urls.isEmpty())
        app->open(commandLine.urls);
    const int status = QApplication::exec();
    endProcess(status, bus, *app, std::move(termination));
}

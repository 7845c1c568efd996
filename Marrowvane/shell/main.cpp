#include "Marrowvane/shell/AppDelegate.h"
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

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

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
    handlers.addAdaptors = [&app](QObject* host) {
        new ServicesProviderAdaptor(host, [&app](const QStringList& urls) {
            if (ServicesProvider* provider = app->appDelegate().servicesProvider()) provider->openFile(urls);
        });
    };
    const auto request =
        commandLine.isServicesRequest ? appkit::ApplicationBus::Request::services : appkit::ApplicationBus::Request::open;
    if (bus.claim(request, commandLine.urls, handlers) == appkit::ApplicationBus::Role::forwarded) return 0;

    app = std::make_unique<MarrowvaneApp>();
    // A logout or `kill` quits as the Quit command does, so no run is cut off mid-file.
    appkit::TerminationSignals termination([] { QCoreApplication::quit(); });
    app->launch();
    if (commandLine.isServicesRequest)
        app->appDelegate().servicesProvider()->openFile(commandLine.urls);
    else if (!commandLine.urls.isEmpty())
        app->open(commandLine.urls);
    const int status = QApplication::exec();
    app.reset(); // while the bus still answers for it
    return status;
}

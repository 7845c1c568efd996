/*
 * Sets up Qt and the application's identity, then translations, reads the command line, launches
 * the app and enters the event loop.
 */
#include "Marrowvane/AppDelegate.h"
#include "Marrowvane/Bundle.h"
#include "Marrowvane/CommandLine.h"
#include "Marrowvane/MarrowvaneApp.h"
#include "Marrowvane/ServicesProvider.h"
#include "Marrowvane/Translations.h"

#include <QApplication>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

int main(int argc, char* argv[]) {
    // Comes before the command line is parsed because Qt removes the options it recognises from
    // argc and argv.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marrowvane"));
    QApplication::setOrganizationName(QStringLiteral("Marrowvane"));
    QApplication::setApplicationVersion(Bundle::shortVersionString());
    QGuiApplication::setDesktopFileName(QStringLiteral(MARROWVANE_APP_ID));
    QApplication::setQuitOnLastWindowClosed(AppDelegate::applicationShouldTerminateAfterLastWindowClosed());
    Translations::install(application);

    std::error_code noWorkingDirectory; // a deleted folder: relative names then mean nothing
    // The error-code overload returns an empty path where the other one would throw. The program's
    // own name is skipped.
    const CommandLine commandLine = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc),
                                                       std::filesystem::current_path(noWorkingDirectory));

    MarrowvaneApp app;
    app.launch();
    // A services request goes to the provider even with no files; otherwise an empty list opens
    // nothing.
    if (commandLine.isServicesRequest)
        app.appDelegate().servicesProvider()->openFile(commandLine.urls);
    else if (!commandLine.urls.isEmpty())
        app.open(commandLine.urls);
    return QApplication::exec();
}

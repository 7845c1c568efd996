#include "Marrowvane/shell/AppDelegate.h"

#include "Marrowvane/shell/OpenedURLs.h"
#include "Marrowvane/shell/ServicesProvider.h"
#include "Marrowvane/model/ViewModel.h"

#include <QCoreApplication>
#include <QTimer>

AppDelegate::AppDelegate(QObject* parent) : QObject(parent), viewModel_(std::make_unique<ViewModel>()) {
    // Told at once, also inside a question's nested event loop that the quit ends.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, viewModel_.get(), &ViewModel::applicationWillTerminate);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationOpenURLs(const QStringList& urls) {
    // The walk starts from the event loop, so the caller (a D-Bus call) returns first.
    QTimer::singleShot(0, viewModel_.get(),
                       [model = viewModel_.get(), paths = pathsOfOpenedURLs(urls)] { model->importURLs(paths); });
}

void AppDelegate::applicationDidFinishLaunching() { registerServicesProvider(); }

void AppDelegate::registerServicesProvider() {
    if (!servicesProvider_) servicesProvider_ = new ServicesProvider(*viewModel_, this);
}

#include "platform/appkit/DesktopWorkspace.h"
#include "platform/foundation/FileURL.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

#include <set>

namespace appkit {
namespace {

QUrl fileURL(const std::filesystem::path& path) {
    // Built from the percent-encoded text, which keeps every byte of a name that is
    // not valid UTF-8; a QString of the path would not. Written without a folder's
    // trailing "/", so the disk is not asked.
    return QUrl::fromEncoded(QByteArray::fromStdString(foundation::absoluteURLString(path, false)), QUrl::StrictMode);
}

void openParentFolders(const std::vector<std::filesystem::path>& urls) {
    std::set<std::filesystem::path> folders;
    for (const auto& url : urls) {
        folders.insert(url.parent_path());
    }
    for (const auto& folder : folders) {
        QDesktopServices::openUrl(fileURL(folder));
    }
}

} // namespace

bool DesktopWorkspace::open(const std::filesystem::path& url) { return QDesktopServices::openUrl(fileURL(url)); }

void DesktopWorkspace::activateFileViewerSelecting(const std::vector<std::filesystem::path>& urls) {
    if (urls.empty()) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openParentFolders(urls);
        return;
    }
    QStringList uris;
    for (const auto& url : urls) {
        uris << fileURL(url).toString(QUrl::FullyEncoded);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << uris << QString();
    // Asynchronous, so a file manager that is slow to start never blocks the window;
    // when none answers, the folders open instead.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [urls](QDBusPendingCallWatcher* finished) {
                         if (finished->isError()) {
                             openParentFolders(urls);
                         }
                         finished->deleteLater();
                     });
}

} // namespace appkit

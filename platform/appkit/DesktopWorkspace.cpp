#include "platform/appkit/DesktopWorkspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <set>

namespace appkit {
namespace {

QUrl fileURL(const std::filesystem::path& path) {
    // decodeName keeps names that are not valid UTF-8 as the file system spells them.
    return QUrl::fromLocalFile(QFile::decodeName(path.native().c_str()));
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

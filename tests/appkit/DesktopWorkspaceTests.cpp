/*
 * Checks that opening and revealing files reaches the desktop as the right file URLs, without
 * starting a program. The fixture registers its receiver with QDesktopServices for the file
 * scheme, so URLs opened through Qt land in receiver.received, and the tests compare that list. A
 * direct open is seen at once, while a reveal needs waitForURLs.
 */
#include "platform/appkit/DesktopWorkspace.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <vector>

namespace {

// Takes the file URLs the desktop would have been asked to open.
class FileURLReceiver : public QObject {
    Q_OBJECT

public:
    std::vector<QUrl> received;

public slots:
    void openURL(const QUrl& url) { received.push_back(url); }
};

class DesktopWorkspaceTest : public ::testing::Test {
protected:
    DesktopWorkspaceTest() { QDesktopServices::setUrlHandler("file", &receiver, "openURL"); }
    // Unregistered here because receiver is destroyed right after this body.
    ~DesktopWorkspaceTest() override { QDesktopServices::unsetUrlHandler("file"); }

    bool waitForURLs(std::size_t count) {
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.start(10000);
        while (receiver.received.size() < count && deadline.isActive()) {
            // Sleeps until something happens; the running deadline timer guarantees a wake-up
            // after 10 seconds.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return receiver.received.size() >= count;
    }

    FileURLReceiver receiver;
    appkit::DesktopWorkspace workspace;
};

TEST_F(DesktopWorkspaceTest, OpensAFolderAsAFileURL) {
    EXPECT_TRUE(workspace.open("/tmp/photos dir"));
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(receiver.received[0], QUrl::fromLocalFile("/tmp/photos dir"));
}

TEST_F(DesktopWorkspaceTest, AFolderWhoseNameIsNotUTF8OpensByItsOwnBytes) {
    // The lone byte 0xE9 is not valid UTF-8 and must come out as %E9, not as a replacement
    // character.
    EXPECT_TRUE(workspace.open(std::string("/tmp/caf\xe9 photos")));
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(receiver.received[0].toEncoded(), QByteArray("file:///tmp/caf%E9%20photos"));
}

TEST_F(DesktopWorkspaceTest, WithoutAFileManagerOnTheBusRevealOpensEachParentFolderOnce) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface()->isServiceRegistered("org.freedesktop.FileManager1")) {
        GTEST_SKIP() << "a file manager would be asked";
    }
    workspace.activateFileViewerSelecting({"/tmp/a/one.png", "/tmp/a/two.png", "/tmp/b/three.png"});
    ASSERT_TRUE(waitForURLs(2));
    // Three files in two folders give two URLs, in the order the folders first appear.
    EXPECT_EQ(receiver.received, (std::vector<QUrl>{QUrl::fromLocalFile("/tmp/a"), QUrl::fromLocalFile("/tmp/b")}));
}

} // namespace

#include "DesktopWorkspaceTests.moc"

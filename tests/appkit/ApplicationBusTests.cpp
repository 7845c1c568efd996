#include "platform/appkit/ApplicationBus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace {

using appkit::ApplicationBus;
using namespace std::chrono_literals;

const QString applicationId = QStringLiteral("org.example.BusTest");

// A session bus of the test's own, so no desktop service is ever reached.
class PrivateBus {
public:
    PrivateBus() {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (daemon.waitForStarted(5000) && daemon.waitForReadyRead(5000))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const QString& name : names)
            QDBusConnection::disconnectFromBus(name);
        daemon.kill();
        daemon.waitForFinished();
    }
    // Each call is a new client of the bus, as a second process would be.
    QDBusConnection connect() {
        const QString name = QStringLiteral("test-client-%1").arg(names.size());
        names.append(name);
        return QDBusConnection::connectToBus(address, name);
    }

    QProcess daemon;
    QString address;
    QStringList names;
};

// Answers the services interface the way an application's own adaptor does.
class ServicesStub : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.BusTest.Services")
public:
    explicit ServicesStub(QObject* host, QStringList& received) : QDBusAbstractAdaptor(host), m_received(received) {}
public slots:
    void openFile(const QStringList& urls) { m_received = urls; }
private:
    QStringList& m_received;
};

// Owns the name but never answers: its thread is stuck.
class SilentApplication : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public slots:
    void Open(const QStringList&, const QVariantMap&) {}
};

class ApplicationBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus.address.isEmpty()) GTEST_FAIL() << "dbus-daemon did not start";
    }

    template <class Condition> static bool waitFor(Condition condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return condition();
    }

    PrivateBus bus;
};

TEST_F(ApplicationBusTest, ASecondLaunchHandsItsURLsToTheFirstAndActivatesItWithoutAny) {
    QStringList opened;
    int activations = 0;
    ApplicationBus first(applicationId, bus.connect());
    ASSERT_EQ(first.claim(ApplicationBus::Request::open, {}, {[&](const QStringList& uris) { opened = uris; },
                                                            [&] { ++activations; }, {}}),
              ApplicationBus::Role::primary);

    const QStringList uris{"file:///tmp/a%20b.jpg", "file:///tmp/c/"};
    ApplicationBus second(applicationId, bus.connect());
    EXPECT_EQ(second.claim(ApplicationBus::Request::open, uris, {}), ApplicationBus::Role::forwarded);
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, uris);

    ApplicationBus third(applicationId, bus.connect());
    EXPECT_EQ(third.claim(ApplicationBus::Request::open, {}, {}), ApplicationBus::Role::forwarded);
    EXPECT_TRUE(waitFor([&] { return activations == 1; }));
}

TEST_F(ApplicationBusTest, AServicesRequestReachesTheApplicationsOwnInterface) {
    QStringList received;
    ApplicationBus first(applicationId, bus.connect());
    ASSERT_EQ(first.claim(ApplicationBus::Request::open, {},
                          {{}, {}, [&](QObject* host) { new ServicesStub(host, received); }}),
              ApplicationBus::Role::primary);

    ApplicationBus second(applicationId, bus.connect());
    EXPECT_EQ(second.claim(ApplicationBus::Request::services, {"file:///tmp/x.png"}, {}),
              ApplicationBus::Role::forwarded);
    EXPECT_EQ(received, QStringList{"file:///tmp/x.png"});
}

TEST_F(ApplicationBusTest, MalformedAndUnknownCallsGetErrorsAndTheInstanceKeepsAnswering) {
    QStringList opened;
    QDBusConnection own = bus.connect();
    ApplicationBus first(applicationId, own);
    ASSERT_EQ(first.claim(ApplicationBus::Request::open, {}, {[&](const QStringList& uris) { opened = uris; }, {}, {}}),
              ApplicationBus::Role::primary);

    QDBusConnection caller = bus.connect();
    const QString path = ApplicationBus::objectPath(applicationId);
    QDBusMessage wrongArguments = QDBusMessage::createMethodCall(applicationId, path, "org.freedesktop.Application", "Open");
    wrongArguments << 42;
    EXPECT_EQ(caller.call(wrongArguments, QDBus::BlockWithGui, 3000).type(), QDBusMessage::ErrorMessage);

    QDBusMessage action = QDBusMessage::createMethodCall(applicationId, path, "org.freedesktop.Application", "ActivateAction");
    action << QString("quit") << QVariantList() << QVariantMap();
    const QDBusMessage actionReply = caller.call(action, QDBus::BlockWithGui, 3000);
    EXPECT_EQ(actionReply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(actionReply.errorName(), "org.freedesktop.DBus.Error.NotSupported");

    QDBusMessage open = QDBusMessage::createMethodCall(applicationId, path, "org.freedesktop.Application", "Open");
    open << QStringList{"file:///tmp/ok.jpg"} << QVariantMap();
    EXPECT_EQ(caller.call(open, QDBus::BlockWithGui, 3000).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(waitFor([&] { return opened == QStringList{"file:///tmp/ok.jpg"}; }));
}

TEST_F(ApplicationBusTest, WithoutABusALaunchRunsOnItsOwn) {
    ApplicationBus alone(applicationId, QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus"));
    EXPECT_EQ(alone.claim(ApplicationBus::Request::open, {"file:///tmp/a.jpg"}, {}), ApplicationBus::Role::standalone);
    QDBusConnection::disconnectFromBus("no-bus");
}

TEST_F(ApplicationBusTest, AHungFirstInstanceIsGivenUpAfterTheTimeOut) {
    QDBusConnection owner = bus.connect();
    QThread stuckThread;
    stuckThread.start();
    auto silent = std::make_unique<SilentApplication>();
    silent->moveToThread(&stuckThread);
    ASSERT_TRUE(owner.registerObject(ApplicationBus::objectPath(applicationId), silent.get(), QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(owner.interface()->registerService(applicationId).isValid());
    QSemaphore release;
    QMetaObject::invokeMethod(silent.get(), [&] { release.acquire(); });

    QElapsedTimer clock;
    clock.start();
    ApplicationBus second(applicationId, bus.connect());
    EXPECT_EQ(second.claim(ApplicationBus::Request::open, {"file:///tmp/a.jpg"}, {}, 500ms),
              ApplicationBus::Role::standalone);
    EXPECT_LT(clock.elapsed(), 3000);

    release.release();
    owner.unregisterObject(ApplicationBus::objectPath(applicationId));
    stuckThread.quit();
    stuckThread.wait();
    silent.reset();
}

TEST(ApplicationBusPathTest, TheObjectPathFollowsTheId) {
    EXPECT_EQ(ApplicationBus::objectPath("org.marrowvane.Marrowvane"), "/org/marrowvane/Marrowvane");
    EXPECT_EQ(ApplicationBus::objectPath("org.example.my-app"), "/org/example/my_app");
}

} // namespace

#include "ApplicationBusTests.moc"

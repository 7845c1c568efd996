/*
 * Checks how several launches of one application settle over D-Bus which of them runs and which
 * hands its request over. A test makes one ApplicationBus per simulated launch and compares the
 * Role that claim returns. The first claimant becomes primary and its handlers record what
 * arrives; later ones are forwarded, or unanswered when the owner hangs. The handlers for opened
 * files and activation run on the test's own thread, so tests turn the event loop through waitFor
 * before they look at the result.
 */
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

#include <atomic>
#include <memory>
#include <thread>

namespace {

using appkit::ApplicationBus;
using namespace std::chrono_literals;

const QString applicationId = QStringLiteral("org.example.BusTest");

// A session bus of the test's own, so no desktop service is ever reached.
class PrivateBus {
public:
    // The daemon prints its address as the first line of standard output. If it does not start or
    // print in time, address stays empty and SetUp fails the test.
    PrivateBus() {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (daemon.waitForStarted(5000) && daemon.waitForReadyRead(5000))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        // Qt keeps connections in a process-wide table by name. Left there, test-client-0 of this
        // bus would be handed to the next test instead of a connection to its new daemon.
        for (const QString& name : names)
            QDBusConnection::disconnectFromBus(name);
        daemon.kill();
        daemon.waitForFinished();
    }
    // Each call is a new client of the bus, as a second process would be.
    QDBusConnection connect() {
        // The count makes the name unique: test-client-0, then test-client-1. A repeated name
        // would return the existing connection.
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

// A fresh daemon serves each test. The bus member is destroyed after the test body's locals, so an
// ApplicationBus there is torn down while the daemon still runs.
class ApplicationBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus.address.isEmpty()) GTEST_FAIL() << "dbus-daemon did not start";
    }

    template <class Condition> static bool waitFor(Condition condition) {
        QElapsedTimer clock;
        clock.start();
        // Runs this thread's event loop, where queued handlers are carried out, for about 5
        // seconds at most.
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
    // The forwarded role means that the call was accepted, not that the handler has run, so the
    // list is awaited.
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, uris);

    ApplicationBus third(applicationId, bus.connect());
    // Without URLs the first instance is activated instead of being asked to open an empty list.
    EXPECT_EQ(third.claim(ApplicationBus::Request::open, {}, {}), ApplicationBus::Role::forwarded);
    EXPECT_TRUE(waitFor([&] { return activations == 1; }));
}

TEST_F(ApplicationBusTest, AServicesRequestReachesTheApplicationsOwnInterface) {
    QStringList received;
    ApplicationBus first(applicationId, bus.connect());
    // The third handler receives the object on which the application hangs its own adaptors; the
    // stub becomes its child, so nothing here deletes it.
    ASSERT_EQ(first.claim(ApplicationBus::Request::open, {},
                          {{}, {}, [&](QObject* host) { new ServicesStub(host, received); }}),
              ApplicationBus::Role::primary);

    ApplicationBus second(applicationId, bus.connect());
    EXPECT_EQ(second.claim(ApplicationBus::Request::services, {"file:///tmp/x.png"}, {}),
              ApplicationBus::Role::forwarded);
    // Needs no waitFor: the stub's slot has run by the time claim returns.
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
    // BlockWithGui keeps the event loop turning during the wait, since caller and first instance
    // share this thread.
    EXPECT_EQ(caller.call(wrongArguments, QDBus::BlockWithGui, 3000).type(), QDBusMessage::ErrorMessage);

    QDBusMessage action = QDBusMessage::createMethodCall(applicationId, path, "org.freedesktop.Application", "ActivateAction");
    // The arguments have the types that ActivateAction takes, so the error concerns the action and
    // not its signature.
    action << QString("quit") << QVariantList() << QVariantMap();
    const QDBusMessage actionReply = caller.call(action, QDBus::BlockWithGui, 3000);
    EXPECT_EQ(actionReply.type(), QDBusMessage::ErrorMessage);
    // The name tells a refusal from a time-out, which also comes back as an error message.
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

TEST_F(ApplicationBusTest, AHungFirstInstanceIsGivenUpAfterTheTimeOutWithoutRunningBesideIt) {
    QDBusConnection owner = bus.connect();
    QThread stuckThread;
    stuckThread.start();
    auto silent = std::make_unique<SilentApplication>();
    silent->moveToThread(&stuckThread);
    ASSERT_TRUE(owner.registerObject(ApplicationBus::objectPath(applicationId), silent.get(), QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(owner.interface()->registerService(applicationId).isValid());
    QSemaphore release;
    // The lambda is queued to stuckThread and blocks there until release, so an Open call that
    // arrives later waits behind it.
    QMetaObject::invokeMethod(silent.get(), [&] { release.acquire(); });

    QElapsedTimer clock;
    clock.start();
    ApplicationBus second(applicationId, bus.connect());
    // Not a second instance beside it: both would write one settings file.
    EXPECT_EQ(second.claim(ApplicationBus::Request::open, {"file:///tmp/a.jpg"}, {}, 500ms),
              ApplicationBus::Role::unanswered);
    EXPECT_LT(clock.elapsed(), 3000);

    // Order matters: the blocked lambda must return before the thread can quit and wait can end,
    // and silent may be deleted only once its thread has stopped.
    release.release();
    owner.unregisterObject(ApplicationBus::objectPath(applicationId));
    stuckThread.quit();
    stuckThread.wait();
    silent.reset();
}

TEST_F(ApplicationBusTest, AFirstInstanceWhoseMainThreadIsBusyStillTakesTheURLs) {
    QStringList opened;
    ApplicationBus first(applicationId, bus.connect());
    ASSERT_EQ(first.claim(ApplicationBus::Request::open, {}, {[&](const QStringList& uris) { opened = uris; }, {}, {}}),
              ApplicationBus::Role::primary);

    // The second launch runs beside this thread, which stays held (a long decode on
    // the first instance's main thread) until the hand-over has been answered.
    QDBusConnection secondConnection = bus.connect();
    std::atomic<ApplicationBus::Role> role = ApplicationBus::Role::standalone;
    QSemaphore answered;
    std::thread secondLaunch([&] {
        // The connection was made on the test's thread, because PrivateBus::connect changes its
        // list of names without a lock.
        ApplicationBus second(applicationId, secondConnection);
        role = second.claim(ApplicationBus::Request::open, {"file:///tmp/busy.jpg"}, {}, 20s);
        answered.release();
    });
    // Waits without an event loop, 25 seconds against the claim's 20, so that the claim can reach
    // its own time-out first.
    const bool answeredWhileHeld = answered.tryAcquire(1, 25000);
    // Joined before the assertion, which returns from the test on failure; destroying a joinable
    // std::thread ends the process.
    secondLaunch.join();
    ASSERT_TRUE(answeredWhileHeld);
    EXPECT_EQ(role.load(), ApplicationBus::Role::forwarded);
    EXPECT_TRUE(opened.isEmpty()) << "carried out on the main thread, once it is free";
    EXPECT_TRUE(waitFor([&] { return opened == QStringList{"file:///tmp/busy.jpg"}; }));
}

TEST_F(ApplicationBusTest, AfterReleaseALaunchBecomesTheFirstInstance) {
    QDBusConnection own = bus.connect();
    ApplicationBus first(applicationId, own);
    ASSERT_EQ(first.claim(ApplicationBus::Request::open, {}, {}), ApplicationBus::Role::primary);
    // The object stays alive, so it is release and not the destructor that gives up the name.
    first.release();
    EXPECT_FALSE(own.interface()->isServiceRegistered(applicationId).value());
    ApplicationBus next(applicationId, bus.connect());
    EXPECT_EQ(next.claim(ApplicationBus::Request::open, {"file:///tmp/a.jpg"}, {}), ApplicationBus::Role::primary);
}

TEST(ApplicationBusPathTest, TheObjectPathFollowsTheId) {
    EXPECT_EQ(ApplicationBus::objectPath("org.marrowvane.Marrowvane"), "/org/marrowvane/Marrowvane");
    // Dots become slashes and the hyphen an underscore, because the parts of a D-Bus path may hold
    // just letters, digits and underscores.
    EXPECT_EQ(ApplicationBus::objectPath("org.example.my-app"), "/org/example/my_app");
}

} // namespace

#include "ApplicationBusTests.moc"

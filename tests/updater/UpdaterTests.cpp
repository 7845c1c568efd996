/*
 * Checks the update path from feed text to dialog: version order, feed parsing, a single check
 * over HTTP, the timing of automatic checks and what the user sees. feed() and item() build the
 * documents that the parser tests read and the local server hands out. The network tests run a
 * real UpdateCheck or Updater against LocalFeedServer and turn the Qt event loop until its
 * finished signal arrives. The timing tests replace the clock and the presenter, and carry state
 * from one Updater to the next through the standard UserDefaults, which the fixture clears before
 * each test.
 */
#include "LocalFeedServer.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/updater/UpdateCheck.h"
#include "platform/updater/UpdateDialog.h"
#include "platform/updater/UpdateFeed.h"
#include "platform/updater/UpdatePresenter.h"
#include "platform/updater/Updater.h"
#include "platform/updater/Version.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using updater::UpdateCheckResult;
using Kind = UpdateCheckResult::Kind;

// Declares the update namespace that item() needs for its update:version element. The items go in
// unchanged, so a test can also pass padding to reach a certain size.
QByteArray feed(const QByteArray& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:update=\"https://marrowvane.example.org/xml/update\">\n"
           "<channel><title>Marrowvane</title>\n" +
           items + "</channel></rss>\n";
}

// The description sits in CDATA, so markup in it reaches the parser as text. Version and link are
// not escaped: a & or < in them would make the whole feed malformed.
QByteArray item(const QByteArray& version, const QByteArray& link = "https://marrowvane.example.org/download",
                const QByteArray& description = "Faster HEIC.") {
    return "<item><title>Marrowvane " + version + "</title><update:version>" + version + "</update:version><link>" +
           link + "</link><description><![CDATA[" + description + "]]></description></item>\n";
}

TEST(VersionTest, DottedPartsCompareAsNumbers) {
    struct Row {
        const char* a;
        const char* b;
        // The exact return value of compare(a, b), not just its sign: -1, 0 or 1.
        int expected;
    };
    // Parts compare as numbers from the left, so 1.10 beats 1.9 because 10 > 9, where a text
    // comparison would say the opposite. A missing part counts as 0, leading zeros do not matter,
    // and a letter suffix sorts before the plain version. The last row has a part far too large
    // for a 32-bit integer, which must still compare as the larger one.
    for (const Row& row : {Row{"1.10", "1.9", 1}, Row{"1.9", "1.10", -1}, Row{"1.2", "1.2.0", 0}, Row{"2", "1.99.99", 1},
                           Row{"1.0.1", "1.0", 1}, Row{"01.2", "1.2", 0}, Row{"1.2b1", "1.2", -1},
                           Row{"1.2b2", "1.2b1", 1}, Row{"10000000000000000000.1", "9.1", 1}}) {
        EXPECT_EQ(updater::Version::compare(QString::fromLatin1(row.a), QString::fromLatin1(row.b)), row.expected)
            << row.a << " vs " << row.b;
    }
    EXPECT_TRUE(updater::Version::isWellFormed(u"1.2.3"));
    // Each entry breaks the form in its own way: no text, a letter before the first number, an
    // empty part between dots, foreign characters after a number, and a letter as a whole part.
    for (const char* bad : {"", "v1.2", "1..2", "1.2;rm", "1.x"})
        EXPECT_FALSE(updater::Version::isWellFormed(QString::fromLatin1(bad))) << bad;
}

TEST(UpdateFeedTest, NewestReleaseIsTheHighestVersionAndUnsafeItemsAreSkipped) {
    // Five items go in and two come out. 9.0 and 8.0 have the highest numbers but lose their place
    // through their links, so they would win if the link rule stopped working. 1.10 stands after
    // 1.9, so taking the first item would not pass either.
    const auto read = updater::UpdateFeed::parse(
        feed(item("1.9") + item("1.10", "https://marrowvane.example.org/1.10",
                                "<p>Faster <b>HEIC</b>.</p><script>alert(1)</script><p>Smaller AVIF.</p>") +
             item("9.0", "javascript:alert(1)") + item("8.0", "http://marrowvane.example.org/plain") +
             item("not-a-version")));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    ASSERT_EQ(read.items.size(), 2u) << "items without an https page or a version are skipped";
    const auto newest = updater::UpdateFeed::newestItem(read.items);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->version, "1.10");
    EXPECT_EQ(newest->downloadPage, QUrl("https://marrowvane.example.org/1.10"));
    // The script element must go together with its content, while the text inside the paragraph
    // and bold tags stays.
    EXPECT_FALSE(newest->notes.contains("alert")) << newest->notes.toStdString();
    EXPECT_FALSE(newest->notes.contains("<"));
    EXPECT_TRUE(newest->notes.contains("Faster HEIC.") && newest->notes.contains("Smaller AVIF."));
}

TEST(UpdateFeedTest, HostileOrMalformedFeedsAreRefusedWithAReason) {
    // Entity b stands for ten times a, and a for ten letters, so expanding the title would give
    // 100 characters. The document is small on purpose: it must be refused for its entities, not
    // for its size.
    const QByteArray entities = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\">"
                                "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                                "<rss version=\"2.0\"><channel><item><title>&b;</title></item></channel></rss>";
    // Apart from the DOCTYPE this is a plain RSS 2.0 channel, so the external DTD is the only
    // unusual thing in it.
    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE rss SYSTEM \"file:///etc/passwd\">"
                                "<rss version=\"2.0\"><channel/></rss>";
    struct Row {
        const char* name;
        QByteArray document;
    };
    // 116 bytes come before the channel tag, so cutting at 120 ends the text inside that tag. The
    // huge document holds maxSize spaces and passes the limit only through the bytes that feed()
    // adds around them.
    for (const Row& row : {Row{"entities", entities}, Row{"external DTD", external},
                           Row{"truncated", feed(item("2.0")).left(120)}, Row{"not XML", "{\"version\": \"2.0\"}"},
                           Row{"Atom", "<feed xmlns=\"http://www.w3.org/2005/Atom\"/>"},
                           Row{"RSS 0.91", "<rss version=\"0.91\"><channel/></rss>"},
                           Row{"huge", feed(QByteArray(updater::UpdateFeed::maxSize, ' '))}}) {
        const auto read = updater::UpdateFeed::parse(row.document);
        EXPECT_FALSE(read.ok()) << row.name;
        // A refusal must not hand out items along with its error.
        EXPECT_TRUE(read.items.empty()) << row.name;
    }
}

TEST(UpdateCheckTest, OnlyHttpsOrThisMachinesLoopbackIsAsked) {
    EXPECT_TRUE(updater::UpdateCheck::isAcceptedFeedURL(QUrl("https://marrowvane.example.org/appcast.xml")));
    // Plain http passes for the loopback address, while the same scheme with a public host name is
    // refused in the next check.
    EXPECT_TRUE(updater::UpdateCheck::isAcceptedFeedURL(QUrl("http://127.0.0.1:8080/appcast.xml")));
    EXPECT_FALSE(updater::UpdateCheck::isAcceptedFeedURL(QUrl("http://marrowvane.example.org/appcast.xml")));
    EXPECT_FALSE(updater::UpdateCheck::isAcceptedFeedURL(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(updater::UpdateCheck::isAcceptedFeedURL(QUrl("ftp://marrowvane.example.org/a")));
}

// Runs one check to its end on the calling thread. The 20 second wait is longer than the default
// timeout of 10, so the check's own deadline ends it first. wait() counts only signals that arrive
// while it runs, so finished must be emitted after start() has returned, even for an address that
// is refused. Without a signal the test records a failure and gets a default result.
UpdateCheckResult runCheck(const QUrl& url, const QString& currentVersion,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    updater::UpdateCheck check(url, currentVersion);
    QSignalSpy finished(&check, &updater::UpdateCheck::finished);
    check.start(timeout);
    EXPECT_TRUE(finished.wait(20000));
    return finished.isEmpty() ? UpdateCheckResult{} : finished.first().first().value<UpdateCheckResult>();
}

TEST(UpdateCheckTest, ReportsUpToDateANewerVersionOrWhyItFailed) {
    LocalFeedServer server;
    // The highest entry is 1.10, so a program at 1.10 or 1.11 is up to date and one at 1.9 has an
    // update.
    server.body = feed(item("1.9") + item("1.10"));
    EXPECT_EQ(runCheck(server.url(), "1.10").kind, Kind::upToDate);
    EXPECT_EQ(runCheck(server.url(), "1.11").kind, Kind::upToDate) << "a newer build than the feed's";
    const UpdateCheckResult newer = runCheck(server.url(), "1.9");
    EXPECT_EQ(newer.kind, Kind::updateAvailable);
    EXPECT_EQ(newer.newest.displayVersion, "1.10");

    server.status = "404 Not Found";
    server.body = "gone";
    const UpdateCheckResult missing = runCheck(server.url(), "1.0");
    EXPECT_EQ(missing.kind, Kind::failed);
    EXPECT_FALSE(missing.errorMessage.isEmpty());

    // A successful status is not enough: this body arrives in full but is not RSS.
    server.status = "200 OK";
    server.body = "<html><body>not a feed</body></html>";
    EXPECT_EQ(runCheck(server.url(), "1.0").kind, Kind::failed);
    // Here the padding alone exceeds maxSize. The message is checked too, so a mere parse error
    // would not pass for the size limit.
    server.body = feed(QByteArray(updater::UpdateFeed::maxSize + 10, ' '));
    const UpdateCheckResult huge = runCheck(server.url(), "1.0");
    EXPECT_EQ(huge.kind, Kind::failed);
    EXPECT_TRUE(huge.errorMessage.contains("too large")) << huge.errorMessage.toStdString();

    // The body is a valid feed with a newer version, so only the 400 ms deadline can make this
    // check fail. The timeout has to cover the whole transfer; one that started again with each
    // received byte would not end it.
    server.body = feed(item("2.0"));
    server.isTrickling = true;
    const UpdateCheckResult trickling = runCheck(server.url(), "1.0", std::chrono::milliseconds(400));
    EXPECT_EQ(trickling.kind, Kind::failed) << "bytes that keep coming never outlast the deadline";
    EXPECT_TRUE(trickling.errorMessage.contains("in time")) << trickling.errorMessage.toStdString();

    // Trickling is switched off first, so that this case tests a server that sends nothing.
    server.isTrickling = false;
    server.isSilent = true;
    const UpdateCheckResult silent = runCheck(server.url(), "1.0", std::chrono::milliseconds(300));
    EXPECT_EQ(silent.kind, Kind::failed);
    EXPECT_TRUE(silent.errorMessage.contains("in time")) << silent.errorMessage.toStdString();

    EXPECT_EQ(runCheck(QUrl("http://marrowvane.example.org/appcast.xml"), "1.0").kind, Kind::failed)
        << "plain http beyond this machine is never asked";
}

// Records what the updater shows and answers the automatic-check question.
class RecordingPresenter : public updater::UpdatePresenter {
public:
    // The callback is ignored; only the number of calls is kept.
    void showChecking(std::function<void()>) override { ++checkingShown; }
    void showResult(const UpdateCheckResult& result) override { results.push_back(result); }
    // Answers inside the call, so the updater must cope with a reply that comes before
    // askForAutomaticChecks() returns.
    void askForAutomaticChecks(std::function<void(bool)> answer) override {
        ++questions;
        answer(agrees);
    }
    int checkingShown = 0;
    std::vector<UpdateCheckResult> results;
    int questions = 0;
    // The reply to the question, to be set before the launch that asks it.
    bool agrees = true;
};

// Each updater made here plays one launch of the program. Server, presenter and clock belong to
// the fixture, so their counts add up over several launches within one test.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The standard defaults last for the whole test program, so a launch count or check time
        // left by an earlier test would change this one. The feed address is among the removed
        // keys, so it has to be set after this loop.
        for (const char* key :
             {"updateFeedURL", "automaticallyChecksForUpdates", "lastUpdateCheckTime", "updateLaunchCount"})
            store().removeObjectForKey(key);
        server.body = feed(item("2.0"));
        store().setString("updateFeedURL", server.url().toString());
    }
    static defaults::UserDefaults& store() { return defaults::UserDefaults::standard(); }

    std::unique_ptr<updater::Updater> makeUpdater() {
        updater::Updater::Configuration configuration;
        configuration.currentVersion = "1.0";
        configuration.presenter = presenter;
        // Reads the fixture's clock at each call, so a test moves time by assigning to now, even
        // for an updater that already exists. The updater must not outlive the fixture.
        configuration.now = [this] { return now; };
        return std::make_unique<updater::Updater>(configuration);
    }

    LocalFeedServer server;
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    // A fixed UTC instant keeps the day arithmetic independent of the real clock and of time
    // zones.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
};

TEST_F(UpdaterTest, AsksOnceOnTheSecondLaunchAndThenChecksAtMostOnceADay) {
    // This updater is destroyed at the end of the statement; what the next launch sees of it is
    // what it stored in the defaults.
    makeUpdater()->startUpdater();
    // Nothing is expected to happen, so there is no signal to wait for. The short wait gives an
    // unwanted question or request time to show up.
    QTest::qWait(50);
    EXPECT_EQ(presenter->questions, 0) << "not on the first launch";
    EXPECT_EQ(server.requests, 0);

    auto second = makeUpdater();
    QSignalSpy checked(second.get(), &updater::Updater::checkFinished);
    // The second launch asks, gets its yes at once from the presenter and goes on to check without
    // another call.
    second->startUpdater();
    ASSERT_TRUE(checked.wait(10000));
    EXPECT_EQ(presenter->questions, 1);
    ASSERT_EQ(presenter->results.size(), 1u) << "an automatic check speaks up for a newer version";
    EXPECT_EQ(presenter->results[0].kind, Kind::updateAvailable);

    // 18:00 on the same day, six hours after the check, so none is due yet.
    now = now.addSecs(6 * 3600);
    makeUpdater()->startUpdater();
    QTest::qWait(50);
    EXPECT_EQ(server.requests, 1) << "not again within a day";
    EXPECT_EQ(presenter->questions, 1) << "asked only once";

    // 6 + 19 = 25 hours after the last check, so the next one is due. The feed now offers only the
    // running version, which leaves nothing to show.
    now = now.addSecs(19 * 3600);
    server.body = feed(item("1.0"));
    auto later = makeUpdater();
    QSignalSpy laterChecked(later.get(), &updater::Updater::checkFinished);
    later->startUpdater();
    ASSERT_TRUE(laterChecked.wait(10000));
    EXPECT_EQ(server.requests, 2);
    EXPECT_EQ(presenter->results.size(), 1u) << "an automatic check stays silent when up to date";
}

TEST_F(UpdaterTest, DecliningMeansNoAutomaticChecksButCheckNowAlwaysAnswers) {
    presenter->agrees = false;
    // The first launch below only counts; the second one asks and gets no for an answer.
    makeUpdater()->startUpdater();
    auto updater = makeUpdater();
    updater->startUpdater();
    QTest::qWait(50);
    EXPECT_EQ(server.requests, 0);

    server.body = feed(item("1.0"));
    QSignalSpy checked(updater.get(), &updater::Updater::checkFinished);
    // A check the user asks for goes out in spite of the refusal and also reports being up to
    // date, unlike an automatic one. No event loop runs before the next line, so showChecking()
    // has to be called before checkForUpdates() returns.
    updater->checkForUpdates();
    EXPECT_EQ(presenter->checkingShown, 1);
    ASSERT_TRUE(checked.wait(10000));
    ASSERT_EQ(presenter->results.size(), 1u);
    EXPECT_EQ(presenter->results[0].kind, Kind::upToDate);
}

TEST(UpdateDialogTest, ShowsEachResultAndOpensTheDownloadPageWithoutInstalling) {
    std::vector<QUrl> opened;
    // Takes the place of opening a browser, so the test can see which addresses the dialog asks
    // for.
    updater::UpdateDialog dialog([&](const QUrl& url) { opened.push_back(url); });
    UpdateCheckResult result;
    result.currentVersion = "1.0";
    result.kind = Kind::upToDate;
    result.newest.displayVersion = "1.0";
    dialog.showResult(result);
    EXPECT_EQ(dialog.headline(), "You’re up to date!");
    EXPECT_TRUE(dialog.message().contains("1.0"));

    result.kind = Kind::updateAvailable;
    result.newest.displayVersion = "1.10";
    result.newest.notes = "<b>not markup</b>";
    result.newest.downloadPage = QUrl("https://marrowvane.example.org/1.10");
    // Shown before the click, so that the button is visible when QTest sends it a mouse event.
    dialog.show();
    dialog.showResult(result);
    // The text 1.10 does not contain 1.0, so the second search does prove that the current version
    // is named.
    EXPECT_TRUE(dialog.message().contains("1.10") && dialog.message().contains("1.0"));
    EXPECT_EQ(dialog.notes(), "<b>not markup</b>") << "shown as plain text";
    auto* open = dialog.findChild<QPushButton*>("openDownloadPage");
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://marrowvane.example.org/1.10")});

    result.kind = Kind::failed;
    result.errorMessage = "The update server did not answer in time.";
    dialog.showResult(result);
    EXPECT_EQ(dialog.headline(), "The update check failed.");
    EXPECT_EQ(dialog.message(), result.errorMessage);
    // The button must no longer be a child of the dialog. One that was only hidden, or left
    // waiting for deleteLater() under the same parent, would still be found.
    EXPECT_EQ(dialog.findChild<QPushButton*>("openDownloadPage"), nullptr);
}

} // namespace

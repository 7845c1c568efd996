/*
 * Decides when to look for updates and who hears of the outcome. Launch, the hourly timer and the
 * user's agreement lead to checkAutomaticallyIfDue, the user's own request to checkForUpdates;
 * both use startCheck and end in checkEnded. At most one check exists at a time, held in check_,
 * and isCheckUserInitiated_ tells whether its result must be shown. The answer, launch count and
 * time of the last check live in the user defaults, so they carry over between sessions.
 */
#include "platform/updater/Updater.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/updater/DialogUpdatePresenter.h"
#include "platform/updater/UpdateCheck.h"

#include <QCoreApplication>

namespace updater {
namespace {

const QString feedURLKey = QStringLiteral("updateFeedURL");
const QString automaticChecksKey = QStringLiteral("automaticallyChecksForUpdates");
const QString lastCheckKey = QStringLiteral("lastUpdateCheckTime");
const QString launchCountKey = QStringLiteral("updateLaunchCount");
constexpr int scheduleIntervalMs = 60 * 60 * 1000; // a long session still checks daily

defaults::UserDefaults& store() { return defaults::UserDefaults::standard(); }

} // namespace

Updater::Updater(QObject* parent) : Updater(Configuration{}, parent) {}

// Fills each gap in the configuration, so the other methods can use the presenter without testing
// it. The timer is only prepared here; startUpdater sets it going.
Updater::Updater(Configuration configuration, QObject* parent)
    : QObject(parent), configuration_(std::move(configuration)) {
    if (configuration_.currentVersion.isEmpty())
        configuration_.currentVersion = QCoreApplication::applicationVersion();
    if (configuration_.defaultFeedURL.isEmpty())
        configuration_.defaultFeedURL = QUrl(QStringLiteral(MARROWVANE_UPDATE_FEED_URL));
    if (!configuration_.presenter) configuration_.presenter = std::make_shared<DialogUpdatePresenter>();
    schedule_.setInterval(scheduleIntervalMs);
    connect(&schedule_, &QTimer::timeout, this, &Updater::checkAutomaticallyIfDue);
}

Updater::~Updater() = default;

QDateTime Updater::now() const { return configuration_.now ? configuration_.now() : QDateTime::currentDateTimeUtc(); }

// A stored address wins unless it is blank. A malformed one gives an invalid URL and does not fall
// back to the default.
QUrl Updater::feedURL() const {
    const std::optional<QString> stored = store().stringForKey(feedURLKey);
    return stored && !stored->trimmed().isEmpty() ? QUrl(stored->trimmed(), QUrl::StrictMode)
                                                  : configuration_.defaultFeedURL;
}

void Updater::startUpdater() {
    const qint64 launches = store().integerForKey(launchCountKey, 0) + 1;
    store().setInteger(launchCountKey, launches);
    // Tests whether the key exists, not its value: a stored false is an answer as well, and the
    // user is not asked again.
    const bool hasAnswered = store().objectForKey(automaticChecksKey).isValid();
    // Using >= rather than == brings the question back on later launches as long as no answer was
    // stored.
    if (!hasAnswered && launches >= 2) {
        // Asked from the event loop, so the question comes up over the window just opened.
        QTimer::singleShot(0, this, [this] {
            // The answer may come after this object is gone. The choice is stored even then, and
            // before the check, which reads that setting.
            QPointer<Updater> self(this);
            configuration_.presenter->askForAutomaticChecks([self](bool agreed) {
                store().setBool(automaticChecksKey, agreed);
                if (self && agreed) self->checkAutomaticallyIfDue();
            });
        });
    }
    // Runs even without agreement; each tick reads the setting afresh, so a later change takes
    // effect within the session.
    schedule_.start();
    checkAutomaticallyIfDue();
}

void Updater::checkAutomaticallyIfDue() {
    if (!store().boolForKey(automaticChecksKey, false) || check_) return;
    const QVariant last = store().objectForKey(lastCheckKey);
    // A missing or unreadable time gives an invalid date, which counts as due.
    const QDateTime lastCheck = QDateTime::fromString(last.toString(), Qt::ISODate);
    // A clock set back makes the last check look future: check then too.
    if (lastCheck.isValid()) {
        // With a last check 23.5 hours ago, elapsed is 84600, below 86400, so nothing happens; the
        // tick an hour later sees 88200 and checks.
        const qint64 elapsed = lastCheck.secsTo(now());
        if (elapsed >= 0 && elapsed < automaticCheckInterval) return;
    }
    startCheck(false);
}

void Updater::checkForUpdates() {
    if (check_) {
        if (!isCheckUserInitiated_) {
            // An automatic check is under way: the user now waits for it.
            isCheckUserInitiated_ = true;
        }
    } else {
        startCheck(true);
    }
    // Cancel acts only on the check it was made for. If that one has ended and another has begun,
    // the pointers differ and the newer check goes on.
    QPointer<UpdateCheck> running = check_;
    configuration_.presenter->showChecking([this, running] {
        if (running && running == check_) {
            check_ = nullptr;
            running->deleteLater();
        }
    });
}

void Updater::startCheck(bool isUserInitiated) {
    isCheckUserInitiated_ = isUserInitiated;
    // Stored at the start, so failed, cancelled and user-requested checks also put off the next
    // automatic one by a day.
    store().setString(lastCheckKey, now().toString(Qt::ISODate));
    check_ = new UpdateCheck(feedURL(), configuration_.currentVersion, this);
    // The flag is read when the check finishes, not now, so an automatic check the user joined
    // midway still shows its result.
    connect(check_, &UpdateCheck::finished, this,
            [this](const UpdateCheckResult& result) { checkEnded(result, isCheckUserInitiated_); });
    check_->start();
}

void Updater::checkEnded(const UpdateCheckResult& result, bool isUserInitiated) {
    // The check is still emitting its signal here, so it must not be deleted directly. check_ is
    // cleared before anyone is told, so that a listener sees no check running and can start one.
    if (check_) check_->deleteLater();
    check_ = nullptr;
    // Automatic checks stay silent when they fail or find nothing new, yet the signal below is
    // sent for every result that arrives here.
    if (isUserInitiated || result.kind == UpdateCheckResult::Kind::updateAvailable)
        configuration_.presenter->showResult(result);
    emit checkFinished(result);
}

} // namespace updater

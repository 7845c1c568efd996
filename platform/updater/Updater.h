#pragma once

#include "platform/updater/UpdateCheck.h"
#include "platform/updater/UpdateCheckResult.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace updater {

class UpdatePresenter;

// Looks for a newer version of the running application in the update feed and
// shows what it found. Checks the user asks for always show their result.
// Automatic checks run at most once a day, and only after the user agreed when asked
// (once, on the second launch); they speak up only when there is a newer version.
// It never downloads or replaces installed files: packages do that on Linux.
//
// Settings (user defaults): "updateFeedURL" (the feed; the build's placeholder when
// absent), "automaticallyChecksForUpdates" (absent until the user answered),
// "lastUpdateCheckTime" and "updateLaunchCount".
class Updater : public QObject {
    Q_OBJECT

public:
    struct Configuration {
        QString currentVersion; // QCoreApplication::applicationVersion() when empty
        QUrl defaultFeedURL;    // the build's feed address when empty
        std::shared_ptr<UpdatePresenter> presenter; // the dialog when empty
        std::function<QDateTime()> now;             // the clock when empty
    };

    explicit Updater(QObject* parent = nullptr);
    explicit Updater(Configuration configuration, QObject* parent = nullptr);
    ~Updater() override;

    // Counts the launch, asks about automatic checks on the second one, and starts
    // the daily schedule when the user agreed.
    void startUpdater();
    // A check the user asked for; while one runs, its dialog is brought forward.
    void checkForUpdates();

    QUrl feedURL() const;
    bool isChecking() const { return check_ != nullptr; }

    static constexpr qint64 automaticCheckInterval = 24 * 60 * 60; // seconds

signals:
    void checkFinished(const updater::UpdateCheckResult& result);

private:
    void checkAutomaticallyIfDue();
    void startCheck(bool isUserInitiated);
    void checkEnded(const UpdateCheckResult& result, bool isUserInitiated);
    QDateTime now() const;

    Configuration configuration_;
    QPointer<UpdateCheck> check_;
    bool isCheckUserInitiated_ = false;
    QTimer schedule_;
};

} // namespace updater

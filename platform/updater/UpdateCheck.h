#pragma once

#include "platform/updater/UpdateCheckResult.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;

namespace updater {

// One asynchronous look at the update feed: fetches it (https only, except from
// this machine's loopback address, which tests use), refuses an answer over
// UpdateFeed::maxSize or one that takes longer than the time-out, reads the feed
// and compares its newest release with the running version. `finished` comes once,
// on the thread the check was made on.
class UpdateCheck : public QObject {
    Q_OBJECT

public:
    UpdateCheck(QUrl feedURL, QString currentVersion, QObject* parent = nullptr);
    ~UpdateCheck() override;

    void start(std::chrono::milliseconds timeout = std::chrono::seconds(15));
    bool isRunning() const { return reply_ != nullptr; }

    // Loopback hosts (127.0.0.0/8, ::1, "localhost") may be asked over plain http.
    static bool isAcceptedFeedURL(const QUrl& url);
    // The result for a feed document, without any network.
    static UpdateCheckResult resultOfFeed(const QByteArray& document, const QString& currentVersion);

signals:
    void finished(const updater::UpdateCheckResult& result);

private:
    void finish(UpdateCheckResult result);
    void readArrived();
    void replyFinished();
    UpdateCheckResult failure(const QString& message) const;

    QUrl feedURL_;
    QString currentVersion_;
    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;
    bool isTooLarge_ = false;
    bool hasFinished_ = false;
};

} // namespace updater

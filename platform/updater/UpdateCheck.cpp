/*
 * Downloads the update feed once, under size and time limits, and reports a single result through
 * the finished signal. Data gathers in body_ as it arrives; when the reply ends, the transfer's
 * own failures are sorted out first, and only a complete body is parsed and compared with the
 * running version. Outcomes of a started check, including a refused address, pass through finish.
 */
#include "platform/updater/UpdateCheck.h"

#include "platform/updater/UpdateFeed.h"
#include "platform/updater/Version.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace updater {
namespace {

// QHostAddress parses literal addresses and does no name lookup, so any name other than localhost
// yields a null address and false.
bool isLoopback(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

UpdateCheck::UpdateCheck(QUrl feedURL, QString currentVersion, QObject* parent)
    : QObject(parent), feedURL_(std::move(feedURL)), currentVersion_(std::move(currentVersion)),
      network_(new QNetworkAccessManager(this)) {
    // A redirect may not leave https for http.
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

UpdateCheck::~UpdateCheck() {
    // A check dropped unfinished reports nothing.
    if (reply_) {
        // Aborting emits finished at once; without disconnecting first, replyFinished would run on
        // an object being destroyed.
        reply_->disconnect(this);
        reply_->abort();
    }
}

bool UpdateCheck::isAcceptedFeedURL(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    // Plain http is accepted only for this machine, for example a feed served from localhost.
    return url.scheme() == QLatin1String("http") && isLoopback(url.host());
}

UpdateCheckResult UpdateCheck::failure(const QString& message) const {
    UpdateCheckResult result;
    result.kind = UpdateCheckResult::Kind::failed;
    result.currentVersion = currentVersion_;
    result.errorMessage = message;
    return result;
}

UpdateCheckResult UpdateCheck::resultOfFeed(const QByteArray& document, const QString& currentVersion) {
    UpdateCheckResult result;
    result.currentVersion = currentVersion;
    const UpdateFeed::Result feed = UpdateFeed::parse(document);
    // Both error returns leave kind at the default set by UpdateCheckResult, so changing that
    // default changes what they report.
    if (!feed.ok()) {
        result.errorMessage = feed.error;
        return result;
    }
    const std::optional<FeedItem> newest = UpdateFeed::newestItem(feed.items);
    if (!newest) {
        result.errorMessage = tr("The update information lists no release.");
        return result;
    }
    result.newest = *newest;
    // An equal version, or a feed older than the running version, counts as up to date.
    result.kind = Version::compare(newest->version, currentVersion) > 0 ? UpdateCheckResult::Kind::updateAvailable
                                                                        : UpdateCheckResult::Kind::upToDate;
    return result;
}

void UpdateCheck::start(std::chrono::milliseconds timeout) {
    if (!isAcceptedFeedURL(feedURL_)) {
        // Reported from the event loop, like every other result.
        QTimer::singleShot(0, this, [this] {
            finish(failure(tr("The update address “%1” is not a secure (https) address.")
                               .arg(feedURL_.toDisplayString())));
        });
        return;
    }
    QNetworkRequest request(feedURL_);
    request.setTransferTimeout(int(timeout.count()));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("%1/%2").arg(QCoreApplication::applicationName(), currentVersion_));
    // The deadline below captures its own pointer because replyFinished clears the member. With
    // the reply as its context, the timer lapses once the reply is deleted.
    reply_ = network_->get(request);
    // The transfer time-out only notices silence: a server that trickles bytes is
    // stopped by this deadline for the whole answer.
    QTimer::singleShot(timeout, reply_, [reply = reply_] { reply->abort(); });
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateCheck::readArrived);
    connect(reply_, &QNetworkReply::finished, this, &UpdateCheck::replyFinished);
}

void UpdateCheck::readArrived() {
    body_ += reply_->readAll();
    if (body_.size() > UpdateFeed::maxSize) {
        isTooLarge_ = true;
        // This runs replyFinished before returning, which clears reply_, so nothing after it may
        // use that pointer.
        reply_->abort();
    }
}

void UpdateCheck::replyFinished() {
    QNetworkReply* reply = reply_;
    // Cleared so the destructor leaves a finished reply alone. Deletion is deferred because the
    // reply is still emitting its signal.
    reply_ = nullptr;
    reply->deleteLater();
    // Tested before the error code, because the abort for size also shows up as a cancelled
    // operation and would be reported as a time-out.
    if (isTooLarge_) return finish(failure(tr("The update information is too large.")));
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        return finish(failure(tr("The update server did not answer in time.")));
    if (reply->error() != QNetworkReply::NoError)
        return finish(failure(tr("The update server could not be reached: %1").arg(reply->errorString())));
    // Picks up bytes not yet read, so the limit has to be checked again; a body of exactly maxSize
    // passes.
    body_ += reply->readAll();
    if (body_.size() > UpdateFeed::maxSize) return finish(failure(tr("The update information is too large.")));
    finish(resultOfFeed(body_, currentVersion_));
}

void UpdateCheck::finish(UpdateCheckResult result) {
    // The flag is never reset and body_ is never emptied, so each object serves one check.
    if (hasFinished_) return;
    hasFinished_ = true;
    emit finished(result);
}

} // namespace updater

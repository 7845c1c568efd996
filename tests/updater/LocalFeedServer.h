/*
 * Plays the HTTP server for a client under test, driven by Qt signals, so it needs a running event
 * loop. A test sets the public fields, gives url() to the client and afterwards looks at what was
 * counted and received. The fields are read when a request is answered, so a change applies to
 * later answers.
 */
#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A tiny HTTP server on 127.0.0.1 that answers every request with one canned
// response, or never answers (to run a client into its time-out).
class LocalFeedServer : public QObject {
public:
    LocalFeedServer() {
        // Port 0 lets the system pick a free port, which url() reads back.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++requests;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request += socket->readAll();
                    // Data can arrive in pieces; the blank line marks the end of the headers. A
                    // silent server still counts and records.
                    if (!request.contains("\r\n\r\n") || isSilent) return;
                    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/rss+xml\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
                    // The headers already promise the full length, so the client keeps waiting
                    // while the body trickles in.
                    if (isTrickling) {
                        trickle(socket);
                        return;
                    }
                    socket->write(body);
                    // Closes only after the pending bytes are written.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url(const QString& path = QStringLiteral("/appcast.xml")) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }

    QByteArray status = "200 OK";
    QByteArray body;
    bool isSilent = false;
    bool isTrickling = false; // one byte of the body every 50 ms
    int requests = 0;
    QByteArray request;

private:
    void trickle(QTcpSocket* socket) {
        // As a child of the socket, the timer dies with it.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [this, socket, sent = qsizetype(0)]() mutable {
            if (sent < body.size()) socket->write(body.mid(sent++, 1));
        });
        // A body of 100 bytes takes about 5 seconds.
        timer->start(50);
    }

    QTcpServer server_;
};

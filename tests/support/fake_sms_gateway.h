#pragma once
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

// The SMS gateways (and the update server) are played by a small HTTP server on 127.0.0.1
// in this process: it records each request and answers as told (or not at all).
class FakeGateway : public QObject {
public:
    int status = 200;
    QByteArray body = "Status=0 Message Submitted";
    bool silent = false;
    // Answers by request target (path and query as sent); a target not listed gets 404
    // once any route is set, else `status` and `body`.
    QHash<QByteArray, QByteArray> routes;
    QList<QByteArray> targets;   // the request target of each GET: path and query, as sent

    bool start()
    {
        if (!server.listen(QHostAddress::LocalHost, 0)) return false;
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        return true;
    }
    quint16 port() const { return server.serverPort(); }

private:
    void serve(QTcpSocket* s)
    {
        QByteArray& buf = pending[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n")) return;
        const QList<QByteArray> first = buf.left(buf.indexOf("\r\n")).split(' ');
        targets << (first.size() >= 2 ? first[1] : QByteArray());
        pending.remove(s);
        if (silent) return;
        int code = status;
        QByteArray answer = body;
        if (!routes.isEmpty()) {
            const auto route = routes.constFind(targets.last());
            code = route == routes.cend() ? 404 : 200;
            answer = route == routes.cend() ? QByteArray("Not Found") : route.value();
        }
        s->write("HTTP/1.1 " + QByteArray::number(code) + " X\r\nContent-Type: text/plain\r\nContent-Length: " +
                 QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
        s->disconnectFromHost();
    }
    QTcpServer server;
    QHash<QTcpSocket*, QByteArray> pending;
};

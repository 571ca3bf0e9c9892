#pragma once
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

// The SMS gateways are played by a small HTTP server on 127.0.0.1 in this process: it
// records each request and answers as told (or not at all).
class FakeGateway : public QObject {
public:
    int status = 200;
    QByteArray body = "Status=0 Message Submitted";
    bool silent = false;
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
        s->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/plain\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QTcpServer server;
    QHash<QTcpSocket*, QByteArray> pending;
};

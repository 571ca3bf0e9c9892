#pragma once
#include "support/loopback_listener.h"
#include <QByteArray>
#include <QString>
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A TCP port that speaks the start of PostgreSQL's protocol and turns every sign-in away,
// as a server does whose access rules do not let this account in. With an empty `code` it
// asks for a password (libpq, given none, gives up itself: "fe_sendauth: no password
// supplied"); otherwise it answers the sign-in with a FATAL error of that SQLSTATE and
// `message`, as the server words it. What a client sent past the encryption requests (its
// startup packet, the password it gave) is kept: received().
class RefusingServer {
public:
    RefusingServer(const QString& code, const QString& message) : code_(code.toLatin1()), message_(message.toUtf8())
    {
        listener_ = listen_on_loopback(port_);
        if (listener_ < 0) return;
        thread_ = std::thread([this] { run(); });
    }
    ~RefusingServer()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    RefusingServer(const RefusingServer&) = delete;
    RefusingServer& operator=(const RefusingServer&) = delete;

    int port() const { return port_; }
    QByteArray received() const
    {
        std::lock_guard lock(m_);
        return received_;
    }

private:
    static bool read_exactly(int fd, char* to, size_t n)
    {
        while (n > 0) {
            const ssize_t got = ::read(fd, to, n);
            if (got <= 0) return false;
            to += got;
            n -= size_t(got);
        }
        return true;
    }
    static quint32 be32(const char* p)
    {
        quint32 v;
        memcpy(&v, p, 4);
        return ntohl(v);
    }
    static QByteArray message(char type, const QByteArray& body)
    {
        QByteArray m(1, type);
        const quint32 len = htonl(quint32(body.size() + 4));
        m.append(reinterpret_cast<const char*>(&len), 4);
        return m + body;
    }
    void keep(const char* data, size_t n)
    {
        std::lock_guard lock(m_);
        received_.append(data, qsizetype(n));
    }
    void serve(int fd)
    {
        // SSL and GSSAPI encryption are declined ('N'); the startup packet follows.
        for (;;) {
            char head[8];
            if (!read_exactly(fd, head, 8)) return;
            const quint32 len = be32(head), what = be32(head + 4);
            if (len < 8 || len > 10000) return;
            QByteArray rest(int(len - 8), '\0');
            if (!read_exactly(fd, rest.data(), size_t(rest.size()))) return;
            if (what == 80877103 || what == 80877104) {
                if (::write(fd, "N", 1) != 1) return;
                continue;
            }
            keep(head, 8);
            keep(rest.constData(), size_t(rest.size()));
            break;
        }
        QByteArray answer;
        if (code_.isEmpty()) {
            const quint32 cleartext = htonl(3);
            answer = message('R', QByteArray(reinterpret_cast<const char*>(&cleartext), 4));
        } else {
            const QByteArray fields = QByteArray("SFATAL") + '\0' + "VFATAL" + '\0' + 'C' + code_ + '\0' + 'M' + message_ +
                                      '\0' + '\0';
            answer = message('E', fields);
        }
        if (::write(fd, answer.constData(), size_t(answer.size())) != answer.size()) return;
        // The client hangs up when it has read the answer.
        pollfd p{fd, POLLIN, 0};
        char sink[256];
        for (ssize_t got; ::poll(&p, 1, 2000) > 0 && (got = ::read(fd, sink, sizeof sink)) > 0;) keep(sink, size_t(got));
    }
    void run()
    {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            serve(fd);
            ::close(fd);
        }
    }

    QByteArray code_, message_;
    mutable std::mutex m_;
    QByteArray received_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

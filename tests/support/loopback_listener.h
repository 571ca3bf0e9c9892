#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A socket on a free TCP port of 127.0.0.1, listening for the suites' stand-ins of a
// server, or (`listen` false) only holding the port, which then refuses every connection
// while the socket is open; -1 when none can be had. `port` is set to the port taken.
// Its sockets are closed in the programs this process starts (a server started meanwhile
// would otherwise hold the port open after the stand-in has gone).
inline int listen_on_loopback(int& port, bool listen = true)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || (listen && ::listen(fd, 8) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

// A local stream socket and the address of `path`; -1 when the path does not fit.
inline int local_socket(const QString& path, sockaddr_un& a)
{
    a = sockaddr_un{};
    a.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof a.sun_path) return -1;
    std::copy(name.begin(), name.end(), a.sun_path);
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// A socket listening at the local socket `path` (made anew), for a stand-in of a server
// found at a socket of its own; -1 when none can be had.
inline int listen_on_local_socket(const QString& path)
{
    sockaddr_un a;
    const int fd = local_socket(path, a);
    if (fd < 0) return -1;
    ::unlink(a.sun_path);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A connection to a server's local socket at `path`; -1 when none can be made.
inline int connect_unix_socket(const QString& path)
{
    sockaddr_un a;
    const int fd = local_socket(path, a);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

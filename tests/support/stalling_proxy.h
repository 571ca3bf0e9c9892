#pragma once
#include "support/loopback_listener.h"
#include <QFile>
#include <QString>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A TCP port in front of a PostgreSQL server's local socket, for suites that need the
// server to stop answering without stopping it. stall() leaves what every open connection
// sends unread for a while (a server whose processes have stopped, then go on);
// drop_answers() passes requests on but keeps the server's answers back (a network lost
// after a request went out). Connections made afterwards pass freely, unless
// refuse_connections() has the proxy hang up on them at once (a server out of reach).
// Made with a socket of its own to listen at, it stands for a server found there (another
// socket folder and port) rather than on a TCP port.
class StallingProxy {
public:
    explicit StallingProxy(const QString& server_socket) : server_socket_(server_socket)
    {
        int port = 0;
        listener_ = listen_on_loopback(port);
        if (listener_ < 0 || ::pipe(wake_) != 0) return;
        port_ = port;
        thread_ = std::thread([this] { run(); });
    }
    StallingProxy(const QString& server_socket, const QString& listen_socket) : server_socket_(server_socket)
    {
        listener_ = listen_on_local_socket(listen_socket);
        if (listener_ < 0 || ::pipe(wake_) != 0) return;
        listening_ = true;
        thread_ = std::thread([this] { run(); });
    }
    ~StallingProxy()
    {
        if (thread_.joinable()) {
            {
                std::lock_guard lock(m_);
                stop_ = true;
            }
            wake();
            thread_.join();
        }
        for (const Pair& p : pairs_) {
            ::close(p.client);
            ::close(p.server);
        }
        if (listener_ >= 0) ::close(listener_);
        if (wake_[0] >= 0) {
            ::close(wake_[0]);
            ::close(wake_[1]);
        }
    }
    StallingProxy(const StallingProxy&) = delete;
    StallingProxy& operator=(const StallingProxy&) = delete;

    int port() const { return port_; }
    // Listening (on its port, or at its socket).
    bool listening() const { return port_ > 0 || listening_; }
    // The connections it took and passed on to the server.
    int accepted()
    {
        std::lock_guard lock(m_);
        return accepted_;
    }
    void stall(std::chrono::milliseconds how_long)
    {
        {
            std::lock_guard lock(m_);
            stalled_until_ = std::chrono::steady_clock::now() + how_long;
        }
        set_mode(Mode::Stalled);
    }
    void drop_answers() { set_mode(Mode::AnswersDropped); }
    // Connections made while a stall lasts are taken and left unanswered with the rest (a
    // server whose processes stopped before it could answer them).
    void stall_new_connections(bool on)
    {
        std::lock_guard lock(m_);
        stall_new_ = on;
    }
    // Only the connections made from now on are stalled, for `how_long`.
    void stall_new_connections_for(std::chrono::milliseconds how_long)
    {
        std::lock_guard lock(m_);
        stall_new_ = true;
        stalled_until_ = std::chrono::steady_clock::now() + how_long;
    }
    void refuse_connections(bool refuse)
    {
        std::lock_guard lock(m_);
        refuse_ = refuse;
    }

private:
    enum class Mode { Pass, Stalled, AnswersDropped };
    struct Pair {
        int client;
        int server;
        Mode mode;
    };

    void set_mode(Mode mode)
    {
        {
            std::lock_guard lock(m_);
            for (Pair& p : pairs_) p.mode = mode;
        }
        wake();
    }
    void wake()
    {
        const char c = 1;
        [[maybe_unused]] const auto n = ::write(wake_[1], &c, 1);
    }
    int connect_server() const { return connect_unix_socket(server_socket_); }
    // Moves what `from` has to `to` (or, with `to` -1, reads it away); false at its end.
    static bool pass(int from, int to)
    {
        char buf[16384];
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n <= 0) return false;
        for (ssize_t done = 0; to >= 0 && done < n;) {
            const ssize_t w = ::send(to, buf + done, size_t(n - done), MSG_NOSIGNAL);
            if (w <= 0) return false;
            done += w;
        }
        return true;
    }
    void run()
    {
        for (;;) {
            std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            int timeout_ms = -1;
            {
                std::lock_guard lock(m_);
                if (stop_) return;
                const auto now = std::chrono::steady_clock::now();
                for (Pair& p : pairs_) {
                    if (p.mode != Mode::Stalled) continue;
                    if (now >= stalled_until_) p.mode = Mode::Pass;
                    else timeout_ms = int(std::chrono::ceil<std::chrono::milliseconds>(stalled_until_ - now).count());
                }
                for (const Pair& p : pairs_) {
                    // A stalled connection is only watched for the program hanging up,
                    // which the server learns of, as a stopped server does once it goes on.
                    fds.push_back({p.client, short(p.mode == Mode::Stalled ? POLLRDHUP : POLLIN), 0});
                    if (p.mode != Mode::Stalled) fds.push_back({p.server, POLLIN, 0});
                }
            }
            if (::poll(fds.data(), nfds_t(fds.size()), timeout_ms) <= 0) continue;
            if (fds[0].revents) {
                char c[64];
                [[maybe_unused]] const auto n = ::read(wake_[0], c, sizeof c);
                continue;   // the modes may have changed: look again before moving anything
            }
            std::lock_guard lock(m_);
            if (fds[1].revents) {
                const int client = ::accept(listener_, nullptr, nullptr);
                const int server = client >= 0 && !refuse_ ? connect_server() : -1;
                const bool stalled = stall_new_ && std::chrono::steady_clock::now() < stalled_until_;
                if (server >= 0) {
                    pairs_.push_back({client, server, stalled ? Mode::Stalled : Mode::Pass});
                    ++accepted_;
                }
                else if (client >= 0) ::close(client);
            }
            for (size_t i = 2; i < fds.size(); ++i) {
                if (!fds[i].revents) continue;
                for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
                    const bool from_client = it->client == fds[i].fd;
                    if (!from_client && it->server != fds[i].fd) continue;
                    const int to = from_client ? it->server : (it->mode == Mode::AnswersDropped ? -1 : it->client);
                    const bool ended = it->mode == Mode::Stalled ? (fds[i].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0
                                                                 : !pass(fds[i].fd, to);
                    if (ended) {
                        ::close(it->client);
                        ::close(it->server);
                        pairs_.erase(it);
                    }
                    break;
                }
            }
        }
    }

    QString server_socket_;
    int listener_ = -1;
    int port_ = 0;
    bool listening_ = false;
    int accepted_ = 0;
    int wake_[2] = {-1, -1};
    std::mutex m_;
    bool stop_ = false;
    bool refuse_ = false;
    bool stall_new_ = false;
    std::chrono::steady_clock::time_point stalled_until_;
    std::vector<Pair> pairs_;
    std::thread thread_;
};

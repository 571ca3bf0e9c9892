#pragma once
#include "support/loopback_listener.h"
#include <QFile>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A TCP port in front of a PostgreSQL server's local socket that holds everything it
// passes for a while in each direction: a server across a slow link (a branch office, a
// VPN). A wait on the server then costs two delays, which shows how many a piece of work
// makes.
//
// With `piece_bytes`, what goes to the server arrives in pieces of that size, each
// `piece_gap` after the one before: a link that loses packets, or opens its window slowly
// after a pause, hands a long batch to the server a part at a time.
//
// With `tail_bytes`, the last that many bytes of each write towards the server arrive
// `tail_late` after the rest of it: the last segment of a write lost once and sent again,
// so the end of a batch (its COMMIT) reaches the server well after its beginning.
//
// With `vary`, each segment (1,448 bytes at most, in either direction) takes the delay
// give or take up to `jitter`, and the share `loss` of them (0.01: one in a hundred) is
// lost and sent again `resend` later. As over TCP, nothing overtakes what was sent before it: what follows a
// lost segment waits for it, and a late segment holds back those behind it.
class DelayingProxy {
public:
    DelayingProxy(const QString& server_socket, std::chrono::milliseconds each_way, size_t piece_bytes = 0,
                  std::chrono::milliseconds piece_gap = std::chrono::milliseconds(0), size_t tail_bytes = 0,
                  std::chrono::milliseconds tail_late = std::chrono::milliseconds(0))
        : server_socket_(server_socket), delay_(each_way), piece_bytes_(piece_bytes), piece_gap_(piece_gap),
          tail_bytes_(tail_bytes), tail_late_(tail_late)
    {
        int port = 0;
        listener_ = listen_on_loopback(port);
        if (listener_ < 0 || ::pipe(wake_) != 0) return;
        port_ = port;
        thread_ = std::thread([this] { run(); });
    }
    ~DelayingProxy()
    {
        if (thread_.joinable()) {
            {
                std::lock_guard lock(m_);
                stop_ = true;
            }
            const char c = 1;
            [[maybe_unused]] const auto n = ::write(wake_[1], &c, 1);
            thread_.join();
        }
        for (const Pair& p : pairs_) {
            ::close(p.ends[0]);
            ::close(p.ends[1]);
        }
        if (listener_ >= 0) ::close(listener_);
        if (wake_[0] >= 0) {
            ::close(wake_[0]);
            ::close(wake_[1]);
        }
    }
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    int port() const { return port_; }

    // Call before the first connection.
    void vary(std::chrono::milliseconds jitter, double loss, std::chrono::milliseconds resend, unsigned seed = 1)
    {
        std::lock_guard lock(m_);
        jitter_ = jitter;
        loss_ = loss;
        resend_ = resend;
        random_.seed(seed);
    }
    // Segments lost and sent again, and all the segments passed, so far.
    long long losses() const { return losses_.load(); }
    long long segments() const { return segments_.load(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Held {
        Clock::time_point due;
        std::vector<char> bytes;
    };
    struct Pair {
        int ends[2];                  // the program's end, the server's end
        std::deque<Held> towards[2];  // what waits to go to ends[0], to ends[1]
        bool closed = false;
        Clock::time_point last_piece{};   // when the last piece towards the server was sent
        Clock::time_point last_due[2]{};  // when the last bytes towards each end are due
    };
    static constexpr size_t segment_bytes = 1448;

    bool varies() const { return jitter_.count() > 0 || loss_ > 0; }
    // When bytes sent at `sent` (after the link's delay) reach end `to`: later if its
    // segment is lost, and never before what was sent ahead of it.
    Clock::time_point due(Pair& p, int to, Clock::time_point sent)
    {
        auto at = sent;
        if (jitter_.count() > 0)
            at += std::chrono::milliseconds(
                std::uniform_int_distribution<long long>(-jitter_.count(), jitter_.count())(random_));
        ++segments_;
        if (loss_ > 0 && std::uniform_real_distribution<double>(0, 1)(random_) < loss_) {
            at += resend_;
            ++losses_;
        }
        p.last_due[to] = std::max(p.last_due[to], at);
        return p.last_due[to];
    }
    // Bytes towards end `to`, sent at `sent`, in segments when the link varies.
    void hold(Pair& p, int to, Clock::time_point sent, const char* bytes, size_t n)
    {
        if (!varies()) {
            p.towards[to].push_back(Held{sent, std::vector<char>(bytes, bytes + n)});
            return;
        }
        for (size_t at = 0; at < n; at += segment_bytes) {
            const size_t len = std::min(segment_bytes, n - at);
            p.towards[to].push_back(Held{due(p, to, sent), std::vector<char>(bytes + at, bytes + at + len)});
        }
    }

    int connect_server() const { return connect_unix_socket(server_socket_); }
    void run()
    {
        for (;;) {
            {
                std::lock_guard lock(m_);
                if (stop_) return;
            }
            // What is due goes on; the rest waits for its time.
            const auto now = Clock::now();
            int timeout_ms = -1;
            for (Pair& p : pairs_) {
                for (int to = 0; to < 2; ++to) {
                    auto& q = p.towards[to];
                    while (!q.empty() && q.front().due <= now) {
                        const auto& b = q.front().bytes;
                        for (size_t done = 0; done < b.size();) {
                            const ssize_t w = ::send(p.ends[to], b.data() + done, b.size() - done, MSG_NOSIGNAL);
                            if (w <= 0) {
                                p.closed = true;
                                break;
                            }
                            done += size_t(w);
                        }
                        q.pop_front();
                    }
                    if (!q.empty()) {
                        const int ms = int(std::chrono::ceil<std::chrono::milliseconds>(q.front().due - now).count());
                        timeout_ms = timeout_ms < 0 ? ms : std::min(timeout_ms, ms);
                    }
                }
            }
            pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                        [](const Pair& p) {
                                            const bool gone = p.closed && p.towards[0].empty() && p.towards[1].empty();
                                            if (gone) {
                                                ::close(p.ends[0]);
                                                ::close(p.ends[1]);
                                            }
                                            return gone;
                                        }),
                         pairs_.end());
            std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            for (const Pair& p : pairs_)
                if (!p.closed)
                    for (int e = 0; e < 2; ++e) fds.push_back({p.ends[e], POLLIN, 0});
            if (::poll(fds.data(), nfds_t(fds.size()), timeout_ms) <= 0) continue;
            if (fds[0].revents) {
                char c[64];
                [[maybe_unused]] const auto n = ::read(wake_[0], c, sizeof c);
                continue;
            }
            if (fds[1].revents) {
                const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                const int server = client >= 0 ? connect_server() : -1;
                if (server >= 0) {
                    // Sent at once, as the server's own sockets and libpq's are: otherwise a
                    // reply that reached the proxy in two pieces waits at it for the program's
                    // delayed acknowledgement of the first (up to 40 ms), a stall no link adds.
                    const int one = 1;
                    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    Pair p;
                    p.ends[0] = client;
                    p.ends[1] = server;
                    pairs_.push_back(std::move(p));
                } else if (client >= 0) {
                    ::close(client);
                }
                continue;
            }
            const auto arrived = Clock::now();
            for (size_t i = 2; i < fds.size(); ++i) {
                if (!fds[i].revents) continue;
                for (Pair& p : pairs_) {
                    for (int e = 0; e < 2; ++e) {
                        if (p.ends[e] != fds[i].fd) continue;
                        char buf[65536];
                        const ssize_t n = ::read(p.ends[e], buf, sizeof buf);
                        if (n <= 0) {
                            p.closed = true;
                            continue;
                        }
                        if (e == 1 || (piece_bytes_ == 0 && tail_bytes_ == 0)) {
                            hold(p, 1 - e, arrived + delay_, buf, size_t(n));
                            continue;
                        }
                        // What goes on time, the tail held back after it (in the order sent).
                        const ssize_t tail = std::min<ssize_t>(ssize_t(tail_bytes_), n);
                        const ssize_t body = n - tail;
                        const ssize_t piece = piece_bytes_ > 0 ? ssize_t(piece_bytes_) : std::max<ssize_t>(body, 1);
                        for (ssize_t at = 0; at < body; at += piece) {
                            const ssize_t len = std::min<ssize_t>(piece, body - at);
                            p.last_piece = std::max(arrived + delay_, p.last_piece + piece_gap_);
                            hold(p, 1, p.last_piece, buf + at, size_t(len));
                        }
                        if (tail > 0) {
                            p.last_piece = std::max(arrived + delay_, p.last_piece) + tail_late_;
                            hold(p, 1, p.last_piece, buf + body, size_t(tail));
                        }
                    }
                }
            }
        }
    }

    QString server_socket_;
    std::chrono::milliseconds delay_;
    size_t piece_bytes_ = 0;
    std::chrono::milliseconds piece_gap_{0};
    size_t tail_bytes_ = 0;
    std::chrono::milliseconds tail_late_{0};
    std::chrono::milliseconds jitter_{0};
    double loss_ = 0;
    std::chrono::milliseconds resend_{0};
    std::mt19937 random_;
    std::atomic<long long> losses_{0}, segments_{0};
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::mutex m_;
    bool stop_ = false;
    std::vector<Pair> pairs_;
    std::thread thread_;
};

#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

// HTTP requests of the program (the SMS gateways, the update check and download): one
// GET at a time, run to its end before the call returns (the window takes no input
// meanwhile). No proxy, no cache. Nothing is logged, and failures are described without
// the address, which may carry an account's password.
namespace net {

struct HttpGet {
    QUrl url;
    int timeout_ms = 30000;   // the longest wait for the reply's next bytes
    qint64 max_bytes = -1;    // a longer body is refused (too_large); -1: no limit
    QByteArray user_agent;    // empty: Qt's own
    // Redirects: followed only when this approves the target; unset: as Qt follows them
    // (never from https to http).
    std::function<bool(const QUrl&)> may_follow;
    // Takes the body piece by piece as it arrives (the body is then not kept); returning
    // false stops the transfer (stopped).
    std::function<bool(const QByteArray&)> sink;
};

enum class HttpResult { ok, http_error, unreachable, timed_out, too_large, stopped, redirect_refused };

struct HttpReply {
    HttpResult result = HttpResult::unreachable;
    int status = 0;        // the HTTP status, 0 when none came
    QByteArray body;       // without a sink
    QString reason;        // for the operator: what went wrong, without the address
    bool ok() const { return result == HttpResult::ok; }
};

HttpReply http_get(const HttpGet& request);

// A host that is this machine itself: "localhost" or a loopback address.
bool is_loopback_host(const QString& host);

}

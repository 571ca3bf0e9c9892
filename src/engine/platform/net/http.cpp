/*
 * Runs one GET on a private event loop and turns Qt's signals into a single reply. The handlers
 * for redirects, headers and data and the idle timer can end the transfer early through one
 * lambda, which records the cause and aborts; the abort makes the reply finish, and that quits the
 * loop. After the loop the rest of the body is taken, and the status and the network error decide
 * the result only if no handler has given a cause.
 */
#include "engine/platform/net/http.h"
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace net {

namespace {

// Fixed texts are used instead of Qt's errorString, which can quote the requested address.
QString failure_reason(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
        return "The server refused the connection.";
    case QNetworkReply::HostNotFoundError:
        return "The server's name was not found.";
    case QNetworkReply::RemoteHostClosedError:
        return "The server closed the connection.";
    case QNetworkReply::SslHandshakeFailedError:
        return "The server's certificate was not accepted.";
    case QNetworkReply::TooManyRedirectsError:
        return "The server redirected the request too often.";
    default:
        return QString("The request failed (network error %1).").arg(int(e));
    }
}

}

bool is_loopback_host(const QString& host)
{
    if (host.compare("localhost", Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

HttpReply http_get(const HttpGet& get)
{
    HttpReply out;
    if (!get.url.isValid() || get.url.host().isEmpty()) {
        out.reason = "The address is not a valid web address.";
        return out;
    }
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(get.url);
    if (!get.user_agent.isEmpty()) request.setHeader(QNetworkRequest::UserAgentHeader, get.user_agent);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Under this policy a redirect waits until redirectAllowed is emitted, which the redirected
    // handler does only once may_follow has approved the target.
    if (get.may_follow) request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);

    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    qint64 received = 0;
    auto stop = [&](HttpResult why, const QString& reason) {
        // The first cause stands: the abort can bring further signals, and they must not overwrite
        // it.
        if (out.result == HttpResult::ok || out.reason.isEmpty()) {
            out.result = why;
            out.reason = reason;
        }
        reply->abort();
    };
    // The reply starts as unreachable, and the early return above relies on that. From here on, ok
    // means that nothing has stopped the transfer yet.
    out.result = HttpResult::ok;
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        stop(HttpResult::timed_out, QString("No reply came within %1 seconds.").arg(get.timeout_ms / 1000.0));
    });
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl& target) {
        if (get.may_follow && get.may_follow(reply->url().resolved(target))) emit reply->redirectAllowed();
        else stop(HttpResult::redirect_refused, "The server sent the request to an address that is not allowed.");
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        // Without a Content-Length this is 0 and passes, so the bytes are counted again as they
        // arrive.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (get.max_bytes >= 0 && announced > get.max_bytes)
            stop(HttpResult::too_large, QString("The file is larger than %1 bytes.").arg(get.max_bytes));
    });
    // The body of an error reply is not taken.
    auto take = [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // After a stop the bytes still buffered are dropped, so a sink that has returned false is
        // not called again.
        if (status >= 300 || out.result != HttpResult::ok) return;
        const QByteArray piece = reply->readAll();
        if (piece.isEmpty()) return;
        received += piece.size();
        // With a limit of 1000, pieces of 600 and 500 bytes stop here at 1100; a sink has had the
        // first piece by then, but not the second.
        if (get.max_bytes >= 0 && received > get.max_bytes) {
            stop(HttpResult::too_large, QString("The file is larger than %1 bytes.").arg(get.max_bytes));
            return;
        }
        if (get.sink) {
            if (!get.sink(piece)) stop(HttpResult::stopped, "The transfer was stopped.");
        } else {
            out.body += piece;
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        // Restarted at each arrival, so the timeout limits a silence and not the whole transfer,
        // which may take longer.
        idle.start(get.timeout_ms);
        take();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    idle.start(get.timeout_ms);
    // A reply that has already finished does not emit finished again, and the loop would have
    // nothing to quit it.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    idle.stop();
    // Bytes that came with the end may still be unread. An aborted reply carries an error, so
    // nothing more is taken from it.
    if (reply->error() == QNetworkReply::NoError) take();

    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (out.result == HttpResult::ok) {
        // Qt reports a status such as 404 as a network error too, so the status is tested first to
        // be named in the reason.
        if (out.status >= 400) {
            out.result = HttpResult::http_error;
            out.reason = QString("The server answered with HTTP status %1.").arg(out.status);
        } else if (reply->error() != QNetworkReply::NoError) {
            out.result = HttpResult::unreachable;
            out.reason = failure_reason(reply->error());
        }
    }
    // A partial body is not handed out; pieces a sink has already taken stay with it.
    if (!out.ok()) out.body.clear();
    delete reply;
    return out;
}

}

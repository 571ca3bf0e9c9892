#include "engine/common/mdl_sms.h"
#include "engine/platform/net/http.h"
#include "engine/platform/settings.h"
#include <QUrl>

namespace {

QString sms_setting(const char* key) { return settings::read("SMS", QString::fromLatin1(key)); }

// The request carries the gateway account's password in its address, as the gateways
// ask: it goes over https unless the setting names http:// itself. An address given as
// "//host" (or with more slashes after its scheme) names the same host. Another scheme names
// no gateway these requests can reach: the address is refused (empty), and nothing is sent.
QString gateway_base(const QString& address)
{
    QString a = address.trimmed();
    QString scheme = "https";
    if (const int sep = a.indexOf("://"); sep >= 0) {
        scheme = a.left(sep).toLower();
        if (scheme != "https" && scheme != "http") return QString();
        a = a.mid(sep + 3);
    }
    while (a.startsWith('/')) a.remove(0, 1);
    if (a.isEmpty()) return a;
    return scheme + "://" + a;
}

QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// Windows-1252 bytes 0x80..0x9F; 0 where the code page has no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int cp1252_code(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return ch;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == ch) return 0x80 + i;
    return '?';
}

}

QString sms_gateway1_request(const QString& message, const QString& mobile)
{
    return gateway_base(sms_setting("sms_gateway_address")) +
           "/api/MessageCompose?admin=" + encoded(sms_setting("sms_gateway_admin")) +
           "&user=" + encoded(sms_setting("sms_gateway_user")) + ":" + encoded(sms_setting("sms_gateway_password")) +
           "&senderID=" + encoded(sms_setting("sms_gateway_sender")) +
           "&receipientno=" + encoded(mobile) +
           "&msgtxt=" + encoded(message) + "%20&state=4";
}

QString sms_gateway2_request(const QString& user, const QString& password, const QString& mobile,
                             const QString& sender, const QString& message)
{
    QString base = gateway_base(sms_setting("sms2_gateway_host"));
    const QString port = sms_setting("sms2_gateway_port").trimmed();
    if (!port.isEmpty()) base += ":" + port;
    return base + "/sendsms/sendsms.php?username=" + ozURLEncode(user) + "&password=" + ozURLEncode(password) +
           "&mobile=" + ozURLEncode(mobile.trimmed()) + "&sender=" + ozURLEncode(sender) +
           "&type=TEXT&message=" + ozURLEncode(message);
}

QString ozURLEncode(const QString& text)
{
    QString out;
    out.reserve(text.size() * 3);
    for (QChar qc : text) {
        const char16_t ch = qc.unicode();
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) {
            out += qc;
        } else if (ch == ' ') {
            out += '+';
        } else {
            out += '%' + QString::number(cp1252_code(ch), 16).toUpper().rightJustified(2, '0');
        }
    }
    return out;
}

QString sms_http_get(const QString& url, int timeout_ms)
{
    const QUrl target = QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
    if (!target.isValid() || target.host().isEmpty()) return QString();
    net::HttpGet get;
    get.url = target;
    get.timeout_ms = timeout_ms;
    get.user_agent = "vb wininet";
    // The address holds the password: a failure is only ever reported as an empty reply.
    const net::HttpReply reply = net::http_get(get);
    return reply.ok() ? QString::fromUtf8(reply.body) : QString();
}

bool sms_reply_accepted(const QString& reply) { return reply.size() >= 8 && reply.at(7) == '0'; }

QString send_sms_to_gateway(const QString& message, const QString& mobile, int timeout_ms)
{
    return sms_http_get(sms_gateway1_request(message, mobile), timeout_ms);
}

// Where a database lives: the DATABASE/PATH setting read into a Target (its host list and
// options), a server named as the operator finds it, and the name resolution of a host
// (its addresses) on a thread of its own within the opening's deadline, the address found
// passed to libpq beside the name (see ConnectOptions in db_pg.cpp).
#include "engine/platform/db.h"
#include "engine/platform/db_session.h"
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <netdb.h>
#include <arpa/inet.h>
#include <sys/socket.h>

namespace db {

namespace {
QString path_error(const QString& what, const QString& path)
{
    return QString("The setting PATH of section DATABASE in cnI.ini %1: \"%2\"").arg(what, path);
}
}

std::optional<std::vector<PgServer>> pg_servers_from(const QString& hosts, const QString& path, QString* error)
{
    const auto refuse = [&](const QString& what) -> std::optional<std::vector<PgServer>> {
        if (error) *error = path_error(what, path);
        return std::nullopt;
    };
    if (hosts.startsWith('/')) return std::vector<PgServer>{{hosts, 0}};   // a socket folder
    static const QRegularExpression name_re("^[A-Za-z0-9._\\-]*$");
    static const QRegularExpression address6_re("^\\[([0-9A-Fa-f:.]+)\\]$");
    std::vector<PgServer> out;
    const QStringList parts = hosts.split(',');
    for (const QString& part : parts) {
        PgServer s;
        QString host = part;
        // The port follows the last colon after an address's closing bracket.
        const qsizetype bracket = host.lastIndexOf(']');
        const qsizetype colon = host.lastIndexOf(':');
        if (colon >= 0 && colon > bracket) {
            bool ok = false;
            const QString port = host.mid(colon + 1);
            s.port = port.toInt(&ok);
            if (!ok || s.port <= 0 || s.port > 65535 || port.startsWith('+')) return refuse("has an invalid port");
            host = host.left(colon);
        }
        if (host.startsWith('[')) {
            const auto m = address6_re.match(host);
            if (!m.hasMatch() || !m.captured(1).contains(':')) return refuse("has an invalid host");
            s.host = m.captured(1);
        } else {
            // An empty host is the local socket; among several, a server must be named.
            if (!name_re.match(host).hasMatch() || (host.isEmpty() && parts.size() > 1))
                return refuse("has an invalid host");
            s.host = host;
        }
        out.push_back(s);
    }
    return out;
}

QString server_address(const PgServer& s)
{
    if (s.host.startsWith('/')) return QString("the socket folder %1").arg(s.host);
    if (s.host.isEmpty()) return s.port > 0 ? QString("the local socket, port %1").arg(s.port) : QString("the local socket");
    const QString host = s.host.contains(':') ? "[" + s.host + "]" : s.host;
    return QString("%1:%2").arg(host).arg(s.port > 0 ? s.port : 5432);
}

std::vector<PgServer> servers_of(const Target& t)
{
    std::vector<PgServer> out{{t.pg_host, t.pg_port}};
    out.insert(out.end(), t.pg_more_servers.begin(), t.pg_more_servers.end());
    return out;
}

std::vector<std::pair<QByteArray, QByteArray>> pg_tls_options(const Target& t)
{
    std::vector<std::pair<QByteArray, QByteArray>> out;
    if (!t.pg_sslmode.isEmpty()) out.emplace_back("sslmode", t.pg_sslmode.toLatin1());
    if (!t.pg_sslrootcert.isEmpty()) out.emplace_back("sslrootcert", QFile::encodeName(t.pg_sslrootcert));
    if (!t.pg_channel_binding.isEmpty()) out.emplace_back("channel_binding", t.pg_channel_binding.toLatin1());
    return out;
}

QString pg_sslmode_taken(const Target& t)
{
    if (!t.pg_sslmode.isEmpty()) return t.pg_sslmode;
    const QString env = qEnvironmentVariable("PGSSLMODE");
    return env.isEmpty() ? QString("prefer") : env;
}

QString unverified_link_notice(const Target& t)
{
    if (t.backend != Backend::PostgreSQL) return QString();
    const QString mode = pg_sslmode_taken(t);
    if (mode == "verify-ca" || mode == "verify-full") return QString();
    // A server with no host goes to the local socket unless libpq's environment names a host.
    const QString env_host = qEnvironmentVariableIsEmpty("PGHOSTADDR") ? qEnvironmentVariable("PGHOST")
                                                                       : qEnvironmentVariable("PGHOSTADDR");
    QStringList over_network;
    for (const PgServer& s : servers_of(t)) {
        const QString host = s.host.isEmpty() ? env_host : s.host;
        if (!host.isEmpty() && !host.startsWith('/') && !host.startsWith('@'))
            over_network << (s.host.isEmpty() ? host : server_address(s));
    }
    if (over_network.isEmpty()) return QString();
    return QString("The setting PATH of section DATABASE in cnI.ini names the database server %1 without having its "
                   "certificate checked (sslmode=%2): the password and the books cross the network unprotected, "
                   "readable on the way and given to any machine that takes the server's address. "
                   "The certificate and the PATH that checks it (sslmode=verify-full) are in \"The server over TLS\" "
                   "in README.md.")
        .arg(over_network.join(", "), mode);
}

std::optional<Target> target_from_path(const QString& path, const QString& catalog,
                                       const QString& folder, QString* error)
{
    Target t;
    const QString p = path.trimmed();
    if (p.isEmpty() || p == ".") {
        t.backend = Backend::SQLite;
        t.sqlite_file = folder + "/" + catalog + ".sqlite";
        return t;
    }
    static const QString prefix = "postgresql://";
    if (p.startsWith(prefix, Qt::CaseInsensitive)) {
        QString rest = p.mid(prefix.size());
        QString options;
        if (const qsizetype q = rest.indexOf('?'); q >= 0) {
            options = rest.mid(q + 1);
            rest = rest.left(q);
        }
        if (rest.endsWith('/')) rest.chop(1);
        t.backend = Backend::PostgreSQL;
        t.pg_database = catalog.toLower();
        const auto servers = pg_servers_from(rest, p, error);
        if (!servers) return std::nullopt;
        t.pg_host = servers->front().host;
        t.pg_port = servers->front().port;
        t.pg_more_servers.assign(servers->begin() + 1, servers->end());
        // Of a server and its standbys the program takes the one that takes writes (a
        // standby takes neither a save nor this copy's scratch tables).
        if (servers->size() > 1) t.pg_session_attrs = "read-write";
        struct Option {
            QString key;
            QStringList values;  // empty: any text (a file)
            QString Target::*field;
        };
        static const std::vector<Option> known{
            {"target_session_attrs", {"read-write", "primary"}, &Target::pg_session_attrs},
            {"sslmode", {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"}, &Target::pg_sslmode},
            {"sslrootcert", {}, &Target::pg_sslrootcert},
            {"channel_binding", {"disable", "prefer", "require"}, &Target::pg_channel_binding},
        };
        QStringList given;
        for (const QString& option : options.split('&', Qt::SkipEmptyParts)) {
            const QString key = option.section('=', 0, 0);
            // Of a key given twice libpq would take the last: a later "sslmode=disable"
            // would quietly undo the "verify-full" the operator reads first.
            if (given.contains(key)) {
                if (error)
                    *error = QString("The setting PATH of section DATABASE in cnI.ini gives the option \"%1\" twice: \"%2\"")
                                 .arg(key, p);
                return std::nullopt;
            }
            given << key;
            const QString value = QUrl::fromPercentEncoding(option.section('=', 1).toUtf8());
            const auto it = std::find_if(known.begin(), known.end(), [&](const Option& o) { return o.key == key; });
            if (it == known.end() || !option.contains('=') || value.isEmpty() ||
                (!it->values.isEmpty() && !it->values.contains(value))) {
                if (error) {
                    QStringList taken;
                    for (const Option& o : known)
                        taken << o.key + "=" + (o.values.isEmpty() ? QString("<file>") : o.values.join('|'));
                    *error = QString("The setting PATH of section DATABASE in cnI.ini has an option it does not know, "
                                     "\"%1\" (it takes %2): \"%3\"")
                                 .arg(option, taken.join(", "), p);
                }
                return std::nullopt;
            }
            t.*(it->field) = value;
        }
        return t;
    }
    if (error)
        *error = QString("The setting PATH of section DATABASE in cnI.ini must be empty, \".\" or "
                         "\"postgresql://host[:port][,host[:port]...]\"; it is \"%1\".").arg(p);
    return std::nullopt;
}

}

namespace db::detail {

// The hosts a connection to `server` is made to: the server's, else libpq's own default
// (PGHOST and PGPORT, which may list several; none: the local socket). Empty when there
// is nothing for this side to look up: libpq then reads its defaults itself (and tells a
// list of ports it cannot match).
std::vector<HostPort> hosts_of(const PgServer& server)
{
    QString hosts = server.host;
    if (hosts.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("PGHOSTADDR")) return {};
        hosts = qEnvironmentVariable("PGHOST");
    }
    if (hosts.isEmpty()) return {};
    const QString ports = server.port > 0 ? QString::number(server.port) : qEnvironmentVariable("PGPORT");
    const QStringList h = hosts.split(','), p = ports.split(',');
    if (p.size() != 1 && p.size() != h.size()) return {};
    std::vector<HostPort> out;
    for (qsizetype i = 0; i < h.size(); ++i) out.push_back({h[i].trimmed(), p[p.size() == 1 ? 0 : i].trimmed()});
    return out;
}

bool is_address(const QString& host)
{
    const QByteArray h = host.toLatin1();
    unsigned char buf[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, h.constData(), buf) == 1 || ::inet_pton(AF_INET6, h.constData(), buf) == 1;
}

namespace {

// A host that is a name (not a socket folder, not an address) is looked up by this side.
bool is_name(const QString& host) { return !host.isEmpty() && !host.startsWith('/') && !host.startsWith('@') && !is_address(host); }

// The looking up of a host name's addresses. The system's resolver blocks, for as long as
// its name servers take (ten seconds and more for one out of reach), and cannot be stopped:
// it runs on a thread of its own, which the opening waits for no longer than its deadline,
// and which ends on its own. An opening that finds the name being looked up already (the
// program opening again and again while a name server is out of reach) waits for that
// lookup rather than starting another.
struct Lookup {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    int rc = 0;
    QStringList addresses;
};

struct Lookups {
    std::mutex m;
    std::map<QByteArray, std::shared_ptr<Lookup>> under_way;
    std::function<QStringList(const QString&)> hook;
};

// Never destroyed: a lookup's thread may outlive the program's end.
Lookups& lookups()
{
    static Lookups* all = new Lookups;
    return *all;
}

std::shared_ptr<Lookup> look_up(const QString& host)
{
    Lookups& all = lookups();
    const QByteArray name = host.toUtf8();
    std::lock_guard lock(all.m);
    if (const auto it = all.under_way.find(name); it != all.under_way.end()) return it->second;
    auto l = std::make_shared<Lookup>();
    all.under_way[name] = l;
    std::thread([name, l, hook = all.hook] {
        QStringList addresses = hook ? hook(QString::fromUtf8(name)) : QStringList();
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int rc = addresses.isEmpty() ? ::getaddrinfo(name.constData(), nullptr, &hints, &found) : 0;
        for (const addrinfo* a = rc == 0 ? found : nullptr; a; a = a->ai_next) {
            char text[NI_MAXHOST];
            if (::getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0 &&
                !addresses.contains(QString::fromLatin1(text)))
                addresses << QString::fromLatin1(text);
        }
        if (found) ::freeaddrinfo(found);
        {
            Lookups& all = lookups();
            std::lock_guard lock(all.m);
            if (const auto it = all.under_way.find(name); it != all.under_way.end() && it->second == l)
                all.under_way.erase(it);
        }
        std::lock_guard lock(l->m);
        l->rc = rc;
        l->addresses = addresses;
        l->done = true;
        l->cv.notify_all();
    }).detach();
    return l;
}

}

// The addresses of `hosts`, each looked up until `deadline`; empty when none is a name.
// A host whose name is not found is passed over, as libpq passes over a host it cannot
// reach; none found, or a lookup not done by the deadline, fails the opening.
std::vector<ConnectHost> connect_hosts(const std::vector<HostPort>& hosts, Clock::time_point deadline)
{
    if (std::none_of(hosts.begin(), hosts.end(), [](const HostPort& h) { return is_name(h.host); })) return {};
    std::vector<std::shared_ptr<Lookup>> lookups(hosts.size());
    for (size_t i = 0; i < hosts.size(); ++i)
        if (is_name(hosts[i].host)) lookups[i] = look_up(hosts[i].host);
    std::vector<ConnectHost> out;
    QStringList not_found;
    for (size_t i = 0; i < hosts.size(); ++i) {
        const HostPort& h = hosts[i];
        if (!lookups[i]) {
            out.push_back({h.host, is_address(h.host) ? h.host : QString(), h.port});
            continue;
        }
        Lookup& l = *lookups[i];
        std::unique_lock lock(l.m);
        if (!l.cv.wait_until(lock, deadline, [&l] { return l.done; }))
            throw DriverFailure{{QString(), QString("the address of \"%1\" was not found in time").arg(h.host), true, true},
                                QString()};
        if (l.rc != 0) {
            not_found << QString("could not translate host name \"%1\" to address: %2")
                             .arg(h.host, QString::fromLocal8Bit(::gai_strerror(l.rc)));
            continue;
        }
        for (const QString& a : l.addresses) out.push_back({h.host, a, h.port});
    }
    if (out.empty()) throw DriverFailure{{QString(), not_found.join('\n'), false, true}, QString()};
    return out;
}

}

namespace db {

void set_name_lookup_hook(std::function<QStringList(const QString& host)> hook)
{
    detail::Lookups& all = detail::lookups();
    std::lock_guard lock(all.m);
    all.hook = std::move(hook);
}

}

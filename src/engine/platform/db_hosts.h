#pragma once
// Where a database lives: the DATABASE/PATH setting read into a Target (the SQLite file, or
// the PostgreSQL servers of its host list with their options), and how a server is named
// to the operator. The name resolution (a host name's addresses) is in db_hosts.cpp too.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace db {

enum class Backend { SQLite, PostgreSQL };

// A PostgreSQL server as the setting names it: a host name, an address (IPv6 without its
// brackets), a socket folder, or empty for the local socket; port 0: the default port.
struct PgServer {
    QString host;
    int port = 0;
    bool operator==(const PgServer&) const = default;
};

// Where a database lives, as decided from the DATABASE/PATH setting.
struct Target {
    Backend backend = Backend::SQLite;
    QString sqlite_file;     // SQLite: full path of the file
    // PostgreSQL: the (first) server.
    QString pg_host;         // host name, address, socket folder, or empty for the local socket
    int pg_port = 0;         // 0: the default port
    // PostgreSQL: the servers tried after the first, in order (a server and its standbys).
    std::vector<PgServer> pg_more_servers;
    // PostgreSQL: which server of them is taken, in libpq's words (target_session_attrs:
    // "read-write" takes the one that takes writes); empty: the first that answers.
    QString pg_session_attrs;
    // PostgreSQL: the connection's TLS, in libpq's words; empty: libpq's default.
    QString pg_sslmode;          // disable, allow, prefer, require, verify-ca, verify-full
    QString pg_sslrootcert;      // file of the certificates the server's is checked against
    QString pg_channel_binding;  // disable, prefer, require
    QString pg_database;     // PostgreSQL: database name
    // PostgreSQL: a sign-in of the server's own (the backup tool's server login); empty: the
    // operator's own account, as the server's rules and the account's password file decide.
    QString pg_user, pg_password;
    // PostgreSQL: the longest wait for the server, in seconds (a statement's run on the
    // server, an unanswered network). The setting DATABASE/TIMEOUT.
    int timeout_seconds = kDefaultTimeoutSeconds;
    static constexpr int kDefaultTimeoutSeconds = 60;
    // The longest bound taken (a day): the server and the driver count it in milliseconds
    // in a 32-bit number.
    static constexpr int kMaxTimeoutSeconds = 86400;
};

// PATH "" or "." -> SQLite "<folder>/<Catalog>.sqlite"; "postgresql://host[:port]" ->
// database <catalog in lower case>. The servers may be several, "postgresql://h1[:p1],h2[:p2]"
// (an IPv6 address in brackets), and "?target_session_attrs=..." says which of them to take;
// several without it take the one that takes writes ("read-write"). The options taken
// after "?" (joined by "&"): target_session_attrs, sslmode, sslrootcert (percent-encoded as
// libpq reads it) and channel_binding. Anything else (another option or a value libpq does
// not take among them, or a key given twice): nullopt and `error` says why, naming the
// setting.
std::optional<Target> target_from_path(const QString& path, const QString& catalog,
                                       const QString& folder, QString* error);

// The servers of a PostgreSQL path's host part ("h1[:p1],h2[:p2]", "[::1]:5433", ":5433",
// "/socket/folder", or empty for the local socket), in order; nullopt and `error` (naming
// `path`) when one cannot be read.
std::optional<std::vector<PgServer>> pg_servers_from(const QString& hosts, const QString& path, QString* error);

// The TLS keys of a PostgreSQL target as libpq takes them, in the order set.
std::vector<std::pair<QByteArray, QByteArray>> pg_tls_options(const Target& t);

// The TLS mode a connection to the PostgreSQL target `t` is made with: the setting's,
// else libpq's own default (PGSSLMODE, else "prefer").
QString pg_sslmode_taken(const Target& t);
// What the start tells of a target whose servers are reached over the network without
// their certificate checked (an sslmode below verify-ca): the password and the books
// cross the network unprotected. Empty for the embedded database, a local socket, and a
// link that checks the server.
QString unverified_link_notice(const Target& t);

// Every server of a PostgreSQL target, the first (pg_host, pg_port) first.
std::vector<PgServer> servers_of(const Target& t);
// A server as the operator finds it in the setting: "192.168.1.10:5432" (the default port
// written out), "the local socket" (with its port when one is given), or the socket folder.
QString server_address(const PgServer& s);

// Test seam: called with each host name of a server, on the thread that looks up its
// addresses, just before it does (a suite makes the lookup slow, as a name server out of
// reach does); the addresses it answers stand for the system's (none: the system is
// asked). Empty (the default) in the program.
void set_name_lookup_hook(std::function<QStringList(const QString& host)> hook);

}

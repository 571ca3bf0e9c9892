// The session with a PostgreSQL server through libpq's asynchronous interface (PgSession):
// the connection made to each server of the list in turn, every wait a poll() on its
// socket until its deadline, statements pipelined (sent ahead in libpq's pipeline mode)
// within a transaction, the server's values read into the program's, its NOTIFY messages
// taken.
#include "engine/platform/db_session.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QScopeGuard>
#include <QTimeZone>
#include <libpq-fe.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <thread>
#include <utility>

namespace db::detail {

namespace {

// The types of the server's columns (pg_type's fixed oids) as the program reads them.
enum : Oid {
    kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
    kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083, kTimestamp = 1114,
    kTimestampTz = 1184, kNumeric = 1700,
};

QMetaType::Type type_of(Oid t)
{
    switch (t) {
    case kBool: return QMetaType::Bool;
    case kBytea: return QMetaType::QByteArray;
    case kInt8: return QMetaType::LongLong;
    case kInt2: case kInt4: return QMetaType::Int;
    case kOid: return QMetaType::UInt;
    case kFloat4: case kFloat8: return QMetaType::Double;
    case kDate: return QMetaType::QDate;
    case kTime: return QMetaType::QTime;
    case kTimestamp: case kTimestampTz: return QMetaType::QDateTime;
    // A numeric stays its exact text: sums of money columns are read exactly.
    default: return QMetaType::QString;
    }
}

int digits(const char* s, int n)
{
    int x = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        x = x * 10 + (s[i] - '0');
    }
    return x;
}

QDate date_of(const char* s, int len)
{
    if (len < 10 || s[4] != '-' || s[7] != '-') return {};
    const int y = digits(s, 4), m = digits(s + 5, 2), d = digits(s + 8, 2);
    return y > 0 && m > 0 && d > 0 ? QDate(y, m, d) : QDate();
}

QTime time_of(const char* s, int len)
{
    if (len < 8 || s[2] != ':' || s[5] != ':') return {};
    int ms = 0;
    if (len > 9 && s[8] == '.') {
        // Fractions of a second to milliseconds.
        int scale = 100;
        for (int i = 9; i < len && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10)
            if (scale > 0) ms += (s[i] - '0') * scale;
    }
    return QTime(digits(s, 2), digits(s + 3, 2), digits(s + 6, 2), ms);
}

QVariant value_of(const PGresult* r, int row, int col)
{
    const Oid t = PQftype(r, col);
    if (PQgetisnull(r, row, col)) return QVariant(QMetaType(type_of(t)));
    const char* s = PQgetvalue(r, row, col);
    const int len = PQgetlength(r, row, col);
    switch (t) {
    case kBool: return QVariant(s[0] == 't');
    case kInt8: return QVariant(qlonglong(std::strtoll(s, nullptr, 10)));
    case kInt2: case kInt4: return QVariant(int(std::strtol(s, nullptr, 10)));
    case kOid: return QVariant(uint(std::strtoul(s, nullptr, 10)));
    case kFloat4: case kFloat8: return QVariant(QByteArray::fromRawData(s, len).toDouble());
    case kDate: return QVariant(date_of(s, len));
    case kTime: return QVariant(time_of(s, len));
    case kTimestamp: case kTimestampTz: {
        const QDate d = date_of(s, len);
        const QTime tm = len > 11 ? time_of(s + 11, len - 11) : QTime(0, 0);
        if (t == kTimestamp) return QVariant(QDateTime(d, tm));
        // The offset the server wrote after the time, "+05:30" or "+05".
        int at = 19;
        while (at < len && s[at] != '+' && s[at] != '-') ++at;
        int offset = 0;
        if (at < len) {
            const int sign = s[at] == '-' ? -1 : 1;
            const int h = len - at > 2 ? digits(s + at + 1, 2) : 0;
            const int m = len - at > 5 ? digits(s + at + 4, 2) : 0;
            offset = sign * (h * 3600 + std::max(0, m) * 60);
        }
        return QVariant(QDateTime(d, tm, QTimeZone(offset)).toLocalTime());
    }
    case kBytea: {
        size_t n = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &n);
        QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        return QVariant(out);
    }
    default: return QVariant(QString::fromUtf8(s, len));
    }
}

std::shared_ptr<const std::vector<QString>> names_of(const PGresult* r)
{
    auto names = std::make_shared<std::vector<QString>>();
    const int n = PQnfields(r);
    names->reserve(size_t(n));
    for (int i = 0; i < n; ++i) names->push_back(QString::fromUtf8(PQfname(r, i)));
    return names;
}

Row row_of(const PGresult* r, int row, const std::shared_ptr<const std::vector<QString>>& names)
{
    const int n = PQnfields(r);
    std::vector<QVariant> values;
    values.reserve(size_t(n));
    for (int i = 0; i < n; ++i) values.push_back(value_of(r, row, i));
    return Row(names, std::move(values));
}

// The statement with its `?` marks numbered as the server takes them ($1, $2 …), or, as
// format() takes a text (`for_format`), as the values quoted there (%1$L, %2$L …, every
// other % doubled); a mark inside a quoted text or name is the text's.
QByteArray numbered(const QString& sql, bool for_format = false)
{
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 16);
    char quote = 0;
    int n = 0;
    for (const char ch : in) {
        if (for_format && ch == '%') {
            out += "%%";
            continue;
        }
        if (quote) {
            if (ch == quote) quote = 0;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == '?') {
            out += for_format ? "%" + QByteArray::number(++n) + "$L" : "$" + QByteArray::number(++n);
            continue;
        }
        out += ch;
    }
    return out;
}

// A date as the server reads it, yyyy-MM-dd: written digit by digit, for a report's scratch
// rows bind a date or three a row (QDate::toString goes through a formatted print).
QByteArray iso_date_text(const QDate& d)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (!d.isValid() || y < 1 || y > 9999) return d.toString(Qt::ISODate).toLatin1();
    char t[10] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10), '-',
                  char('0' + m / 10), char('0' + m % 10), '-', char('0' + day / 10), char('0' + day % 10)};
    return QByteArray(t, 10);
}

// The values of a statement as the server reads them: texts, whose type the server takes
// from where each stands (a text compared with a case-blind column is case-blind too), and
// bytes sent as they are.
struct ServerValues {
    std::vector<QByteArray> data;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    bool any_binary = false;
    explicit ServerValues(const Params& params)
    {
        data.reserve(params.size());
        std::vector<bool> null;
        for (const Param& p : params) {
            const QVariant v = pg_dialect().bind(p);
            int format = 0;
            null.push_back(v.isNull());
            if (v.isNull()) {
                data.emplace_back();
            } else {
                switch (v.typeId()) {
                case QMetaType::QString: data.push_back(v.toString().toUtf8()); break;
                case QMetaType::LongLong: case QMetaType::Int: case QMetaType::Long: case QMetaType::Short:
                    data.push_back(QByteArray::number(v.toLongLong())); break;
                case QMetaType::ULongLong: case QMetaType::UInt: case QMetaType::ULong: case QMetaType::UShort:
                    data.push_back(QByteArray::number(v.toULongLong())); break;
                case QMetaType::Bool: data.push_back(v.toBool() ? "1" : "0"); break;
                case QMetaType::Double: case QMetaType::Float: {
                    const double d = v.toDouble();
                    if (std::isnan(d)) data.push_back("NaN");
                    else if (std::isinf(d)) data.push_back(d > 0 ? "Infinity" : "-Infinity");
                    else data.push_back(QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1());
                    break;
                }
                case QMetaType::QDate: data.push_back(iso_date_text(v.toDate())); break;
                case QMetaType::QDateTime:
                    data.push_back(v.toDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz").toLatin1()); break;
                case QMetaType::QTime: data.push_back(v.toTime().toString("HH:mm:ss.zzz").toLatin1()); break;
                case QMetaType::QByteArray: data.push_back(v.toByteArray()); format = 1; any_binary = true; break;
                default: data.push_back(v.toString().toUtf8()); break;
                }
            }
            formats.push_back(format);
        }
        for (size_t i = 0; i < params.size(); ++i) {
            values.push_back(null[i] ? nullptr : data[i].constData());
            lengths.push_back(int(data[i].size()));
        }
    }
};

// Waits until `fd` can be read (or written) or `deadline` passes; false at the deadline.
bool wait_socket(int fd, bool read, bool write, Clock::time_point deadline, bool* readable = nullptr)
{
    if (fd < 0) return true;   // the next call tells what became of the connection
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, short((read ? POLLIN : 0) | (write ? POLLOUT : 0)), 0};
        const int n = ::poll(&p, 1, int(std::min<long long>(left, 3600 * 1000)));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) continue;   // the deadline is looked at again
        if (readable) *readable = (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        return true;
    }
}

// Cancel requests under way: each waits, with no bound of its own, for the server to take
// it; a server whose processes stopped takes none, and a few such are enough.
std::atomic<int> cancels_under_way{0};

QString trimmed_message(const char* s) { return QString::fromUtf8(s ? s : "").trimmed(); }

// libpq's options: TCP keepalives and a user timeout so a server machine switched off or a
// cable pulled ends a wait within the bound. The server is given the same for its side of
// the session: a copy whose machine went off in the middle of a save would otherwise leave
// its session open in its transaction, holding the number-taking lock, until the server's
// system gave up on it hours later. Both ends ignore them on a local socket. A session
// left idle inside a transaction (a copy whose program stopped in the middle of a save) is
// ended by the server after the bound, and with it its locks. A host name is given with the
// address this side looked up (see connect_hosts), so libpq looks up nothing.
//
// The bound is on the server's silence, which this side measures (see next_result): the
// server counts no time of its own against a statement (statement_timeout 0, whatever its
// own settings say), since a report whose rows stream is still running on the server
// while the program works through the rows it has, however long that takes.
struct ConnectOptions {
    std::vector<QByteArray> keys, values;
    ConnectOptions(const PgServer& server, const Target& t, const PgSession::Options& o,
                   const std::vector<ConnectHost>& hosts)
    {
        const int bound = std::max(1, o.timeout_seconds);
        const int idle = std::max(1, bound / 3), interval = std::max(1, bound / 9), count = 3;
        const qint64 ms = qint64(bound) * 1000;
        const auto add = [&](const char* k, const QByteArray& v) {
            keys.emplace_back(k);
            values.push_back(v);
        };
        if (hosts.empty()) {
            if (!server.host.isEmpty()) add("host", QFile::encodeName(server.host));
            if (server.port > 0) add("port", QByteArray::number(server.port));
        } else {
            QStringList names, addresses, ports;
            for (const ConnectHost& h : hosts) {
                names << h.host;
                addresses << h.address;
                ports << h.port;
            }
            add("host", QFile::encodeName(names.join(',')));
            add("hostaddr", addresses.join(',').toLatin1());
            if (std::any_of(ports.begin(), ports.end(), [](const QString& p) { return !p.isEmpty(); }))
                add("port", ports.join(',').toLatin1());
        }
        if (!t.pg_session_attrs.isEmpty()) add("target_session_attrs", t.pg_session_attrs.toLatin1());
        for (const auto& [key, value] : pg_tls_options(t)) {
            keys.push_back(key);
            values.push_back(value);
        }
        add("dbname", o.dbname.toUtf8());
        if (!o.user.isEmpty()) add("user", o.user.toUtf8());
        if (!o.password.isEmpty()) add("password", o.password.toUtf8());
        add("client_encoding", "UTF8");
        add("keepalives", "1");
        add("keepalives_idle", QByteArray::number(idle));
        add("keepalives_interval", QByteArray::number(interval));
        add("keepalives_count", QByteArray::number(count));
        add("tcp_user_timeout", QByteArray::number(ms));
        // No query is compiled to machine code (jit): the program's statements read an
        // account or a day through an index and end in well under a second, where the
        // compiling alone takes a quarter of a second or more.
        add("options", QString("-c tcp_keepalives_idle=%1 -c tcp_keepalives_interval=%2 -c tcp_keepalives_count=%3 "
                               "-c tcp_user_timeout=%4 -c idle_in_transaction_session_timeout=%4 "
                               "-c statement_timeout=0 -c lock_timeout=%5 -c client_min_messages=warning "
                               "-c DateStyle=ISO,MDY -c jit=off")
                           .arg(idle).arg(interval).arg(count).arg(ms).arg(lock_wait_ms(bound)).toLatin1());
    }
    std::vector<const char*> pointers(const std::vector<QByteArray>& from) const
    {
        std::vector<const char*> out;
        for (const QByteArray& b : from) out.push_back(b.constData());
        out.push_back(nullptr);
        return out;
    }
};

}

struct PgSession::Reading {
    QString sql;
    const RowSink* sink = nullptr;
    bool single_rows = false;
    bool started = false;        // its first result was asked for
    bool results_done = false;   // libpq said its results ended
    bool sync_pending = false;   // the batch's Sync follows it
    bool ended = false;          // all of it read, its Sync too
    bool dropping = false;       // its reader stopped: the rest is read away
    bool passed_over = false;    // the server passed over it for an earlier failure of its batch
    std::deque<Row> spilled;     // rows read ahead of the reader (a statement ran inside its callback)
    std::shared_ptr<const std::vector<QString>> names;
    std::optional<DriverFailure> failed;
    qint64 changed = 0;
    Clock::time_point deadline;
    std::shared_ptr<HeldBatch> held;   // a held batch's statements, whose failure it tells
    size_t held_failed = 0;             // the place of the one that failed, from 1
    bool commit_follows = false;        // the held batch's rows come first, then the COMMIT's answer
};

PgSession::PgSession(const Target& t, const Options& o, Clock::time_point deadline)
    : target_(t), bound_(std::max(1, o.timeout_seconds))
{
    const std::vector<PgServer> servers = servers_of(t);
    if (servers.size() == 1) {
        DriverError why;
        if (!connect_to(servers.front(), t, o, deadline, &why)) throw DriverFailure{why, QString()};
        return;
    }
    // A server that does not answer at all (its machine off) is given its share of the time
    // and no more, so the others are tried within the bound. What each said is told.
    QStringList said;
    bool all_timed_out = true;
    for (size_t i = 0; i < servers.size(); ++i) {
        const auto now = Clock::now();
        const Clock::time_point share =
            i + 1 == servers.size() ? deadline
                                    : now + std::chrono::duration_cast<Clock::duration>((deadline - now) / int(servers.size() - i));
        DriverError why;
        if (connect_to(servers[i], t, o, share, &why)) return;
        all_timed_out = all_timed_out && why.timed_out;
        const QString told = server_address(servers[i]) + ": " + (why.timed_out ? QString("no answer") : why.text);
        said << told;
        // A standby answers as one; a server that did not answer at all is told even when
        // the next one is taken.
        static const QRegularExpression standby("session is read-only|server is in hot standby mode");
        if (why.timed_out || !standby.match(why.text).hasMatch()) passed_over_ << told;
    }
    throw DriverFailure{DriverError{QString(), said.join("\n"), all_timed_out, true}, QString()};
}

bool PgSession::connect_to(const PgServer& server, const Target& t, const Options& o, Clock::time_point deadline,
                           DriverError* why)
{
    std::vector<ConnectHost> hosts;
    try {
        hosts = connect_hosts(hosts_of(server), deadline);
    } catch (const DriverFailure& f) {
        *why = f.error;
        return false;
    }
    const ConnectOptions opts(server, t, o, hosts);
    const std::vector<const char*> keys = opts.pointers(opts.keys), values = opts.pointers(opts.values);
    conn_ = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!conn_) {
        *why = DriverError{QString(), "out of memory", false, true};
        return false;
    }
    const auto fail = [&](bool timed_out) {
        *why = DriverError{QString(), timed_out ? QString("timeout expired") : trimmed_message(PQerrorMessage(conn_)),
                           timed_out, true};
        PQfinish(conn_);
        conn_ = nullptr;
        return false;
    };
    if (PQstatus(conn_) == CONNECTION_BAD) return fail(false);
    // The making of the connection, step by step, each waiting on the socket it is made on.
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        if (state == PGRES_POLLING_FAILED) return fail(false);
        if (!wait_socket(PQsocket(conn_), state == PGRES_POLLING_READING, state == PGRES_POLLING_WRITING, deadline))
            return fail(true);
        state = PQconnectPoll(conn_);
    }
    if (PQsetnonblocking(conn_, 1) != 0) return fail(false);
    server_ = server;
    // What the server says outside an answer: its word that it ends the session is kept,
    // and its warning that it committed without its synchronous standby's word; other
    // warnings are not the operator's.
    PQsetNoticeReceiver(
        conn_,
        [](void* self, const PGresult* r) {
            auto* session = static_cast<PgSession*>(self);
            const char* severity = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
            if (severity && (std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "PANIC") == 0))
                session->ended_by_server_ = true;
            // Known by the server's routine that waits for the standby, whatever the
            // language of its messages.
            const char* routine = PQresultErrorField(r, PG_DIAG_SOURCE_FUNCTION);
            const QString message = trimmed_message(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
            if ((routine && std::strcmp(routine, "SyncRepWaitForLSN") == 0) ||
                message.contains("synchronous replication")) {
                const QString detail = trimmed_message(PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL));
                session->unreplicated_ = detail.isEmpty() ? message : message + "\n" + detail;
            }
        },
        this);
    return true;
}

std::optional<QString> PgSession::take_unreplicated()
{
    std::optional<QString> out;
    out.swap(unreplicated_);
    return out;
}

void PgSession::note_transaction_state(const std::optional<DriverFailure>& why)
{
    if (failed_transaction_ || !conn_ || !pipeline_) return;
    if (PQtransactionStatus(conn_) != PQTRANS_INERROR) return;
    failed_transaction_ = why ? why->error : DriverError{QString(), QString(), false, false};
}

void PgSession::take_what_came(const QString& sql)
{
    const auto gone = [&] {
        DriverError e = connection_error();
        e.lost = true;
        close();
        throw DriverFailure{e, sql};
    };
    for (int looks = 0; looks < 4; ++looks) {
        pollfd p{PQsocket(conn_), POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) break;
        if (!PQconsumeInput(conn_)) gone();
    }
    // The answers that came are read (in order), which also reads any word of the server's.
    for (Ahead& a : ahead_) {
        if (a.reading && a.reading->ended) continue;
        if (PQisBusy(conn_)) break;
        while (!PQisBusy(conn_) && step_ahead(a)) {}
        if (a.reading->failed && a.reading->failed->error.lost) gone();
        if (!a.reading->ended) break;
    }
    PQisBusy(conn_);   // parses what came: a word of the server's outside an answer goes to the receiver
    if (ended_by_server_ || PQstatus(conn_) == CONNECTION_BAD) gone();
}

bool PgSession::step_ahead(Ahead& a)
{
    if (!a.reading) {
        a.reading = std::make_shared<Reading>();
        a.reading->sql = a.sql;
        a.reading->deadline = owed_ ? owed_->second : wait_deadline(target_);
        a.reading->held = a.held;
        // A sync point: its one result ends it.
        if (a.sync) a.reading->started = a.reading->results_done = a.reading->sync_pending = true;
    }
    // Held here: a connection given up while the answer is read lets go of what was sent.
    const std::shared_ptr<Reading> keep = a.reading;
    Reading& r = *keep;
    if (r.ended) return false;
    pump(r);
    if (a.rows)
        for (Row& row : r.spilled) a.rows(std::move(row));
    r.spilled.clear();
    if (r.ended && a.held) answer_held(*a.held, r);
    if (r.ended && a.into) {
        // A statement the server passed over changed nothing: it fails as its batch did.
        if (r.failed) a.into->failed = r.failed;
        else if (r.passed_over)
            a.into->failed = batch_failed_.value_or(
                DriverFailure{{QString(), "an earlier statement of the batch failed", false, false}, a.sql});
        else a.into->changed = r.changed;
        a.into->answered = true;
    }
    if (r.ended && a.ended) std::exchange(a.ended, nullptr)();
    return !r.ended;
}

void PgSession::answer_held(HeldBatch& batch, const Reading& r) const
{
    // Each statement of the batch is answered as the batch was: the one that failed with
    // its failure, those after it passed over (each counted what it changed, with its rows,
    // as the batch ran).
    for (size_t at = 1; at <= batch.size(); ++at) {
        Held& h = batch[at - 1];
        if (!h.into || h.into->answered) continue;
        if (r.failed && at >= r.held_failed) {
            h.into->failed = at > r.held_failed
                                 ? DriverFailure{{QString(), "an earlier statement of the batch failed", false, false}, h.sql}
                                 : *r.failed;
        } else if (r.passed_over) {
            h.into->failed = batch_failed_.value_or(
                DriverFailure{{QString(), "an earlier statement of the batch failed", false, false}, h.sql});
        }
        h.into->answered = true;
    }
}

QStringList PgSession::take_notifications(bool* lost)
{
    QStringList notified;
    if (!conn_) {
        *lost = true;
        return notified;
    }
    // A session whose LISTEN the server refused is told nothing: whatever it kept may be
    // stale. (One that has sent nothing yet has read nothing to keep.)
    if (listening_ && listening_->answered && listening_->failed) *lost = true;
    // Within the reading of a statement's rows the socket is that reading's.
    if (reading_) return notified;
    pollfd p{PQsocket(conn_), POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && !PQconsumeInput(conn_)) {
        *lost = true;
        return notified;
    }
    while (PGnotify* n = PQnotifies(conn_)) {
        notified << QString::fromUtf8(n->extra).toLower();
        PQfreemem(n);
    }
    if (ended_by_server_ || PQstatus(conn_) == CONNECTION_BAD) *lost = true;
    return notified;
}

QStringList PgSession::changes_told()
{
    bool lost = false;
    QStringList notified = take_notifications(&lost);
    if (lost) notified << "*";
    return notified;
}

std::optional<PgServer> PgSession::server_in_use() const
{
    if (!ok()) return std::nullopt;
    return server_;
}

PgSession::~PgSession() { close(); }

void PgSession::close()
{
    if (!conn_) return;
    // Without blocking, libpq tells the server the session ends and closes its socket.
    PQfinish(conn_);
    conn_ = nullptr;
    pipeline_ = false;
    own_pipeline_ = false;
    ahead_.clear();
    holding_ = false;
    held_.clear();
    begin_deferred_ = false;
    begin_into_.reset();
    batch_failed_.reset();
}

bool PgSession::ok() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

bool PgSession::transaction_open() const
{
    if (!ok()) return false;
    if (begin_deferred_) return true;
    const PGTransactionStatusType s = PQtransactionStatus(conn_);
    return s != PQTRANS_IDLE && s != PQTRANS_UNKNOWN;
}

qint64 PgSession::backend_pid() const { return conn_ ? PQbackendPID(conn_) : 0; }

DriverError PgSession::connection_error() const
{
    return DriverError{QString(), conn_ ? trimmed_message(PQerrorMessage(conn_)) : QString(), false,
                       !conn_ || PQstatus(conn_) == CONNECTION_BAD};
}

bool PgSession::ask_to_cancel(std::optional<Clock::time_point> wait_until)
{
    if (!conn_ || cancels_under_way.load() >= 4) return false;
    PGcancel* cancel = PQgetCancel(conn_);
    if (!cancel) return false;
    // PQcancel waits for the server to take the request, with no bound of its own: it is
    // sent apart, and waited for no longer than `wait_until`.
    struct Done {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    auto done = std::make_shared<Done>();
    ++cancels_under_way;
    std::thread([cancel, done] {
        char why[256];
        PQcancel(cancel, why, sizeof why);
        PQfreeCancel(cancel);
        --cancels_under_way;
        std::lock_guard lock(done->m);
        done->done = true;
        done->cv.notify_all();
    }).detach();
    if (!wait_until) return false;
    std::unique_lock lock(done->m);
    return done->cv.wait_until(lock, *wait_until, [&] { return done->done; });
}

void PgSession::give_up(QString sql, bool timed_out)
{
    DriverError e = connection_error();
    e.timed_out = timed_out;
    e.lost = !timed_out;
    if (timed_out) {
        // The server may still be running the statement: it is asked to stop (unless it was
        // already), and the connection closed; the next use of the database connects afresh.
        if (!cancelled_at_bound_) ask_to_cancel();
        e.text.clear();
    }
    close();
    throw DriverFailure{e, sql};
}

// A statement whose values the server works out in part (Param::on_server): those marks
// take the values' own text, whose own marks are bound where they stand, and the others
// stand as they are.
std::pair<QString, Params> inlined_text(const QString& sql, const Params& params)
{
    QString out;
    Params rest;
    char16_t quote = 0;
    size_t n = 0;
    for (const QChar ch : sql) {
        const char16_t c = ch.unicode();
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?' && n < params.size()) {
            const Param& p = params[n++];
            if (p.on_server()) {
                out += "(" + p.expression() + ")";
                for (const Param& b : p.bound()) rest.push_back(b);
                continue;
            }
            rest.push_back(p);
        }
        out += ch;
    }
    return {out, rest};
}

std::pair<QByteArray, Params> inlined(const QString& sql, const Params& params)
{
    auto [text, rest] = inlined_text(sql, params);
    return {numbered(text), std::move(rest)};
}

void PgSession::send_begin()
{
    if (!begin_deferred_) return;
    begin_deferred_ = false;
    const QString begin = "BEGIN";
    send(numbered(begin), {}, begin);
    ahead_.push_back(Ahead{begin, std::move(begin_into_), {}, nullptr});
    begin_into_.reset();
}

void PgSession::send(const QByteArray& numbered_text, const Params& given, const QString& sql)
{
    if (!conn_) throw DriverFailure{connection_error(), sql};
    send_begin();
    take_what_came(sql);
    const auto send_as = [&](const QByteArray& text, const Params& params) {
        const ServerValues v(params);
        // A statement without values outside a batch goes as plain text (it may hold several).
        const bool plain = params.empty() && !pipeline_;
        return plain ? PQsendQuery(conn_, sql.toUtf8().constData())
                     : PQsendQueryParams(conn_, text.constData(), int(params.size()), nullptr, v.values.data(),
                                         v.lengths.data(), v.formats.data(), 0);
    };
    int sent = 0;
    if (std::any_of(given.begin(), given.end(), [](const Param& p) { return p.on_server(); })) {
        const auto [text, params] = inlined(sql, given);
        sent = send_as(text, params);
    } else {
        sent = send_as(numbered_text, given);
    }
    if (!sent) {
        const DriverError e = connection_error();
        if (e.lost) close();
        throw DriverFailure{e, sql};
    }
}

void PgSession::flush(Clock::time_point deadline, const QString& sql)
{
    for (;;) {
        const int r = PQflush(conn_);
        if (r == 0) return;
        if (r < 0) give_up(sql, false);
        bool readable = false;
        if (!wait_socket(PQsocket(conn_), true, true, deadline, &readable)) give_up(sql, true);
        // The server may answer while the rest is still being sent: its answers are taken in
        // so that neither side waits on the other.
        if (readable && !PQconsumeInput(conn_)) give_up(sql, false);
    }
}

pg_result* PgSession::next_result(Reading& r)
{
    const QString& sql = r.sql;
    // A server silent for the bound is asked to cancel the statement, and given until the
    // deadline (the bound's grace) to say it did: a server that does goes on with the
    // session. One that cannot be reached to ask, or says nothing, is given up. A wait whose
    // deadline comes before the bound (a question of its own bound) is given up at it.
    Clock::time_point silent_until = Clock::now() + std::chrono::seconds(bound_);
    if (owed_) silent_until = std::min(silent_until, owed_->first);
    for (;;) {
        if (!PQisBusy(conn_)) return PQgetResult(conn_);
        const bool may_cancel = !r.dropping && !cancelled_at_bound_;
        const Clock::time_point until = may_cancel ? std::min(silent_until, r.deadline) : r.deadline;
        bool readable = false;
        if (!wait_socket(PQsocket(conn_), true, false, until, &readable)) {
            // An answer that came as the wait ran out is taken.
            if (PQconsumeInput(conn_) && !PQisBusy(conn_)) return PQgetResult(conn_);
            if (may_cancel && Clock::now() < r.deadline) {
                cancelled_at_bound_ = true;
                if (ask_to_cancel(r.deadline)) continue;
            }
            // A commit still waiting for the server's synchronous standby is asked to stop
            // waiting: the server then commits it alone and says so, which tells what became
            // of it (see take_unreplicated) better than any question afterwards. Only a wait
            // that ran to the bound is given this: a deadline of its own before the bound (the
            // question after a COMMIT's lost answer) is where the operator is told, and a
            // server out of reach would keep it waiting for the cancel past it.
            if (committing_ && cancelled_at_bound_ && ask_to_cancel(Clock::now() + std::chrono::seconds(1))) {
                const auto by = Clock::now() + std::chrono::seconds(1);
                while (PQconsumeInput(conn_) && PQisBusy(conn_) && wait_socket(PQsocket(conn_), true, false, by)) {}
                if (PQstatus(conn_) == CONNECTION_OK && !PQisBusy(conn_)) return PQgetResult(conn_);
            }
            give_up(sql, true);
        }
        if (!PQconsumeInput(conn_)) {
            // libpq keeps what the server said before it went (its reason, when it gave one).
            if (!PQisBusy(conn_)) return PQgetResult(conn_);
            give_up(sql, false);
        }
        // Something came: the server is not silent, and the wait for the rest starts afresh.
        if (may_cancel) {
            silent_until = Clock::now() + std::chrono::seconds(bound_);
            r.deadline = std::max(r.deadline, wait_deadline(target_));
        }
    }
}

void PgSession::finish_outer_reading()
{
    // A statement run inside another's row callback: the rest of that one is read first
    // (kept for its reader), so each has the connection to itself and its own deadline.
    if (!reading_) return;
    Reading& outer = *reading_;
    while (!outer.ended) pump(outer);
}

void PgSession::pump(Reading& r)
{
    if (!conn_ || PQstatus(conn_) == CONNECTION_BAD) {
        DriverError e = connection_error();
        e.lost = true;
        const QString sql = r.sql;
        close();
        throw DriverFailure{e, sql};
    }
    if (!r.started) {
        r.started = true;
        if (r.single_rows && !r.dropping) PQsetSingleRowMode(conn_);
    }
    // Once an answer came, the program is back for more: the wait starts now, whatever time
    // it took over what it had (the bound is on the server's silence, not on the program's
    // own work). The first wait is the caller's.
    if (answer_came_ && !r.dropping && !cancelled_at_bound_) r.deadline = std::max(r.deadline, wait_deadline(target_));
    PGresult* res = next_result(r);
    answer_came_ = true;
    if (!res) {
        r.results_done = true;
        if (!r.sync_pending) r.ended = true;
        return;
    }
    struct Clear {
        PGresult* p;
        ~Clear() { PQclear(p); }
    } clear{res};
    switch (PQresultStatus(res)) {
    case PGRES_SINGLE_TUPLE:
    case PGRES_TUPLES_OK: {
        if (PQresultStatus(res) == PGRES_TUPLES_OK) {
            r.changed = std::strtoll(PQcmdTuples(res), nullptr, 10);
            // The held batch ran: what follows is the COMMIT's answer, a failure the COMMIT's.
            if (r.commit_follows) {
                r.commit_follows = false;
                r.sql = "COMMIT";
                r.held.reset();
            }
        }
        if (r.dropping) break;
        const int n = PQntuples(res);
        if (n > 0 && !r.names) r.names = names_of(res);
        for (int i = 0; i < n; ++i) r.spilled.push_back(row_of(res, i, r.names));
        break;
    }
    case PGRES_COMMAND_OK:
        r.changed = std::strtoll(PQcmdTuples(res), nullptr, 10);
        // A COMMIT of a transaction the server has undone is answered "ROLLBACK".
        if (r.sql == "COMMIT" && std::strcmp(PQcmdStatus(res), "COMMIT") != 0 && !r.failed) {
            const QString why = failed_transaction_ ? failed_transaction_->text : QString();
            r.failed = DriverFailure{DriverError{failed_transaction_ ? failed_transaction_->code : QString(),
                                                 "The server answered the COMMIT with " +
                                                     QString::fromLatin1(PQcmdStatus(res)) +
                                                     (why.isEmpty() ? QString() : ": " + why),
                                                 false, false},
                                     r.sql};
        }
        break;
    case PGRES_PIPELINE_SYNC:
        r.results_done = true;
        r.sync_pending = false;
        r.ended = true;
        batch_failed_.reset();
        break;
    case PGRES_PIPELINE_ABORTED:
        r.passed_over = true;
        break;
    case PGRES_EMPTY_QUERY:
        break;
    default:
        if (!r.failed) {
            const QString code = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
            const char* severity = PQresultErrorField(res, PG_DIAG_SEVERITY_NONLOCALIZED);
            // The server ending the session answers the statement under way with its reason.
            const bool ended = (severity && std::strcmp(severity, "FATAL") == 0) || code.startsWith("08") ||
                               code == "57P01" || code == "57P02" || code == "57P03";
            if (ended) ended_by_server_ = true;
            // The server's word that it cancelled, when this side asked it to for the bound,
            // is the statement's timeout.
            const bool timed_out = cancelled_at_bound_ && code == "57014" && !r.dropping;
            r.failed = DriverFailure{DriverError{code, trimmed_message(PQresultErrorMessage(res)), timed_out,
                                                 ended || PQstatus(conn_) == CONNECTION_BAD},
                                     r.sql};
            if (r.held) r.held_failed = tell_held_failure(*r.held, res, *r.failed);
            if (pipeline_ && !batch_failed_) batch_failed_ = r.failed;
        }
        break;
    }
}

void PgSession::read_away(Reading& r)
{
    r.dropping = true;
    r.spilled.clear();
    if (r.ended) return;
    // Whatever the server already sent is read away; a server still sending is asked to
    // stop, and given a second to say it did (else the connection is closed).
    const Clock::time_point by = Clock::now() + std::chrono::seconds(1);
    // The server takes a cancel request for whatever its session runs when the request
    // arrives: unless it was taken while this statement still ran, the session is not used
    // again (the next statement connects afresh).
    if (!ask_to_cancel(by)) {
        close();
        r.ended = true;
        return;
    }
    r.deadline = by;
    while (!r.ended) pump(r);
}

qint64 PgSession::run(const QString& sql, const Params& params, const RowSink* sink, Clock::time_point deadline,
                     bool single_rows, bool commits)
{
    finish_outer_reading();
    // A text of several statements goes alone, outside the batch mode: what was sent on its
    // own is answered first.
    if (own_pipeline_ && params.empty() && sql.contains(';')) wait_for_sent(deadline);
    if (sql == "COMMIT" && params.empty())
        if (const std::optional<qint64> done = commit_with_held(deadline)) return *done;
    send_held();
    send_listen_first(sql);
    unreplicated_.reset();
    send(numbered(sql), params, sql);
    return wait(&sql, sink, deadline, single_rows && sink, commits || sql == "COMMIT");
}

void PgSession::settle(Clock::time_point deadline)
{
    if (conn_) send_begin();
    send_held();
    if (ahead_.empty()) return;
    finish_outer_reading();
    wait(nullptr, nullptr, deadline, false);
}

qint64 PgSession::wait(const QString* own, const RowSink* sink, Clock::time_point deadline, bool single_rows,
                      bool commits)
{
    const QString sql = own ? *own : ahead_.back().sql;
    // The server sends the answers of a batch that commits once it has committed.
    committing_ = commits;
    ++waiting_;
    const auto done = qScopeGuard([&] {
        committing_ = false;
        --waiting_;
        leave_own_pipeline();
    });
    answer_came_ = false;
    cancelled_at_bound_ = false;
    if (pipeline_ && PQpipelineSync(conn_) != 1) give_up(sql, false);
    flush(deadline, sql);
    ++round_trips_;

    std::optional<DriverFailure> failed;
    // The answers of the statements sent ahead come first, in the order they were sent.
    try {
        while (!ahead_.empty()) {
            Ahead& a = ahead_.front();
            if (a.reading) a.reading->deadline = std::max(a.reading->deadline, deadline);
            while (step_ahead(a)) {}
            if (a.reading->failed && !failed && !a.own_segment) failed = a.reading->failed;
            deadline = std::max(deadline, a.reading->deadline);
            ahead_.pop_front();
        }
    } catch (DriverFailure& f) {
        // A wait given up on an answer of a batch that holds COMMIT is COMMIT's.
        if (own && *own == "COMMIT") f.sql = *own;
        ahead_.clear();
        throw;
    }
    if (!own) {
        // The batch's Sync.
        if (pipeline_) {
            Reading sync;
            sync.sql = sql;
            sync.started = sync.results_done = sync.sync_pending = true;
            sync.deadline = deadline;
            while (!sync.ended) pump(sync);
        }
        note_transaction_state(failed);
        if (failed) throw *failed;
        return 0;
    }

    Reading r;
    r.sql = sql;
    r.sink = sink;
    r.single_rows = single_rows;
    r.sync_pending = pipeline_;
    r.deadline = deadline;
    Reading* outer = reading_;
    reading_ = &r;
    const auto restore = qScopeGuard([&] { reading_ = outer; });
    try {
        int delivered = 0;
        while (!r.ended || !r.spilled.empty()) {
            if (r.spilled.empty()) {
                pump(r);
                continue;
            }
            Row row = std::move(r.spilled.front());
            r.spilled.pop_front();
            if (r.dropping || !sink || failed || r.failed) continue;
            if (!(*sink)(std::move(row))) {
                read_away(r);
                break;
            }
            // The server is kept sending while the reader works: what has come is taken in.
            if (++delivered % 256 == 0 && conn_) PQconsumeInput(conn_);
        }
    } catch (const DriverFailure&) {
        throw;
    } catch (...) {
        // The reader failed: the rest of the statement is read away before its error goes on.
        try {
            read_away(r);
        } catch (const DriverFailure&) {
        }
        note_transaction_state(r.failed);
        throw;
    }
    note_transaction_state(failed ? failed : r.failed);
    if (failed) throw *failed;
    if (r.failed) {
        // A statement the reader stopped and the server then cancelled did what was asked;
        // within a transaction the cancel undid it, as kept above.
        const bool cancelled = r.dropping && r.failed->error.code == "57014";
        if (!cancelled) throw *r.failed;
    }
    return r.changed;
}

void PgSession::send_ahead(const QString& sql, const Params& params, std::shared_ptr<Pending> into,
                           std::function<void(Row&&)> rows)
{
    if (holding_ && conn_) {
        // A statement that binds bytes, or that the server's routine cannot run (one that
        // ends or marks the transaction), ends the holding: what is held goes first.
        static const QRegularExpression own_kind("^\\s*(?:BEGIN|COMMIT|ROLLBACK|END|SAVEPOINT|RELEASE|LISTEN|UNLISTEN)\\b",
                                                 QRegularExpression::CaseInsensitiveOption);
        const bool binds_bytes = std::any_of(params.begin(), params.end(), [](const Param& p) {
            return p.value().typeId() == QMetaType::QByteArray;
        });
        if (!binds_bytes && !own_kind.match(sql).hasMatch()) {
            held_.push_back(Held{sql, params, std::move(into), std::move(rows)});
            return;
        }
        send_held();
    }
    finish_outer_reading();
    send_listen_first(sql);
    if (sql == "BEGIN" && params.empty() && pipeline_ && !own_pipeline_ && ahead_.empty() && held_.empty() &&
        !begin_deferred_) {
        begin_deferred_ = true;
        begin_into_ = std::move(into);
        return;
    }
    send(numbered(sql), params, sql);
    ahead_.push_back(Ahead{sql, std::move(into), std::move(rows), nullptr});
}

void PgSession::send_listen_first(const QString& sql)
{
    if (listen_channel_.isEmpty() || !conn_) return;
    const QString listen = "LISTEN " + listen_channel_;
    listen_channel_.clear();
    listening_ = std::make_shared<Pending>();
    if (!pipeline_) {
        // A statement sent alone (several may be in its text) cannot share a batch: the
        // LISTEN is waited for first.
        try {
            run(listen, {}, nullptr, wait_deadline(target_));
            listening_->answered = true;
        } catch (const DriverFailure& f) {
            if (f.error.lost || f.error.timed_out) throw;
            listening_->failed = f;
            listening_->answered = true;
        }
        return;
    }
    // Its own sync point, ahead of the batch: the server commits it before it runs any
    // statement after it, so a change committed once this session has read anything is
    // always told (a LISTEN in the same transaction as a read would begin to listen only
    // at its COMMIT, after the read), and a LISTEN refused fails nothing of the batch.
    send(numbered(listen), {}, listen);
    ahead_.push_back(Ahead{listen, listening_, {}, nullptr, true});
    if (PQpipelineSync(conn_) != 1) give_up(sql, false);
    ahead_.push_back(Ahead{listen, nullptr, {}, nullptr, true, true});
}

bool PgSession::in_pipeline() const { return pipeline_; }

void PgSession::send_transaction(const std::vector<Sent>& statements, std::function<void()> ended)
{
    const QString first = statements.empty() ? QString() : statements.front().sql;
    if (!conn_) throw DriverFailure{connection_error(), first};
    send_held();
    finish_outer_reading();
    if (!pipeline_) {
        if (PQenterPipelineMode(conn_) != 1) throw DriverFailure{connection_error(), first};
        pipeline_ = true;
        own_pipeline_ = true;
    }
    send_listen_first(first);
    for (const Sent& st : statements) {
        send(numbered(st.sql), st.params, st.sql);
        ahead_.push_back(Ahead{st.sql, st.into, st.rows, nullptr, true});
    }
    if (PQpipelineSync(conn_) != 1) give_up(first, false);
    ahead_.push_back(Ahead{first, nullptr, {}, nullptr, true, true, std::move(ended)});
    // On its way now, not at the next wait: its answer may be in before the operator's next
    // step. (What the socket does not take at once goes with the next wait.)
    if (PQflush(conn_) < 0) give_up(first, false);
}

bool PgSession::take_answers()
{
    if (!conn_) return false;
    // Within a wait, or a transaction of the connection's under way (its answers are its
    // waits'), nothing is taken here.
    if (waiting_ > 0 || reading_ || (pipeline_ && !own_pipeline_)) return true;
    try {
        if (PQflush(conn_) < 0) give_up(QString(), false);
        take_what_came(QString());
    } catch (const DriverFailure&) {
        return false;
    }
    while (!ahead_.empty() && ahead_.front().reading && ahead_.front().reading->ended) ahead_.pop_front();
    leave_own_pipeline();
    return true;
}

void PgSession::wait_for_sent(Clock::time_point deadline, std::optional<Clock::time_point> silent_until)
{
    if (conn_) send_begin();
    if (conn_) send_held();
    if (ahead_.empty() || !conn_) return;
    finish_outer_reading();
    // What was sent on its own commits: a commit still waiting for the standby at the bound
    // is asked to stop waiting (see next_result).
    committing_ = true;
    answer_came_ = false;
    cancelled_at_bound_ = false;
    if (silent_until) owed_.emplace(*silent_until, deadline);
    ++waiting_;
    const auto done = qScopeGuard([&] {
        committing_ = false;
        owed_.reset();
        --waiting_;
        leave_own_pipeline();
    });
    flush(deadline, ahead_.back().sql);
    take_what_came(ahead_.back().sql);
    // A wait only when some answer has not come yet.
    if (std::any_of(ahead_.begin(), ahead_.end(), [](const Ahead& a) { return !a.reading || !a.reading->ended; }))
        ++round_trips_;
    try {
        while (!ahead_.empty()) {
            Ahead& a = ahead_.front();
            if (a.reading) a.reading->deadline = owed_ ? deadline : std::max(a.reading->deadline, deadline);
            while (step_ahead(a)) {}
            ahead_.pop_front();
        }
    } catch (const DriverFailure&) {
        ahead_.clear();
        throw;
    }
}

int PgSession::socket() const { return conn_ ? PQsocket(conn_) : -1; }

void PgSession::leave_own_pipeline()
{
    if (!own_pipeline_ || !conn_ || !ahead_.empty()) return;
    if (PQexitPipelineMode(conn_) == 1) {
        pipeline_ = false;
        own_pipeline_ = false;
    }
}

void PgSession::hold_until_wait()
{
    if (pipeline_ && !own_pipeline_ && conn_) holding_ = true;
}

namespace {
// A statement as the held batch's routine takes it: the text for format(), each value
// quoted in by the server where its mark stands (see numbered).
std::pair<QString, Params> format_template(const QString& sql, const Params& params)
{
    if (std::none_of(params.begin(), params.end(), [](const Param& p) { return p.on_server(); }))
        return {QString::fromUtf8(numbered(sql, true)), params};
    auto [text, rest] = inlined_text(sql, params);
    return {QString::fromUtf8(numbered(text, true)), std::move(rest)};
}

// A value of a row the routine returns, as the program reads the same column's: its text
// with the kind of JSON value the server made of it.
QVariant held_value(const QJsonValue& text, const QString& kind)
{
    if (text.isNull() || kind == "null") return QVariant();
    const QString t = text.toString();
    if (kind == "boolean") return QVariant(t == "true");
    if (kind == "number" && !t.contains('.') && !t.contains('e') && !t.contains('E')) {
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        if (ok) return QVariant(v);
    }
    return QVariant(t);
}
}

void PgSession::send_held()
{
    holding_ = false;
    if (held_.empty()) return;
    auto batch = std::make_shared<HeldBatch>(std::move(held_));
    held_.clear();
    auto [json, rows] = held_call(batch);
    const QString sql = QString("SELECT at, changed, cols, vals, kinds FROM %1(?)").arg(kLockedBatch);
    finish_outer_reading();
    send(numbered(sql), {Param(json)}, sql);
    Ahead a{sql, nullptr, std::move(rows), nullptr};
    a.held = batch;
    ahead_.push_back(std::move(a));
}

std::pair<QString, std::function<void(Row&&)>> PgSession::held_call(const std::shared_ptr<HeldBatch>& batch) const
{
    QJsonArray statements;
    for (const Held& h : *batch) {
        const auto [text, values] = format_template(h.sql, h.params);
        const ServerValues v(values);
        QJsonArray args;
        for (size_t i = 0; i < values.size(); ++i)
            args.append(v.values[i] ? QJsonValue(QString::fromUtf8(v.data[i])) : QJsonValue(QJsonValue::Null));
        statements.append(QJsonObject{{"q", text}, {"a", args}, {"r", bool(h.rows)}});
    }
    const std::weak_ptr<HeldBatch> weak = batch;
    // Each row is a row of one of the statements, or, after its rows, what it changed.
    const auto rows = [weak](Row&& r) {
        const auto held = weak.lock();
        if (!held) return;
        const qint64 at = r.value(0).toLongLong();
        if (at < 1 || at > qint64(held->size())) return;
        Held& h = (*held)[size_t(at - 1)];
        if (r.value(2).isNull()) {
            if (h.into) {
                h.into->changed = r.value(1).toLongLong();
                h.into->answered = true;
            }
            return;
        }
        const QJsonArray cols = QJsonDocument::fromJson(r.value(2).toString().toUtf8()).array();
        const QJsonArray vals = QJsonDocument::fromJson(r.value(3).toString().toUtf8()).array();
        const QJsonArray kinds = QJsonDocument::fromJson(r.value(4).toString().toUtf8()).array();
        std::vector<QString> names;
        std::vector<QVariant> values;
        for (qsizetype i = 0; i < cols.size(); ++i) {
            names.push_back(cols.at(i).toString());
            values.push_back(held_value(vals.at(i), kinds.at(i).toString()));
        }
        if (h.rows) h.rows(Row(std::move(names), std::move(values)));
    };
    return {QString::fromUtf8(QJsonDocument(statements).toJson(QJsonDocument::Compact)), rows};
}

std::optional<qint64> PgSession::commit_with_held(Clock::time_point deadline)
{
    // Only the usual last batch of a save: the lock held, its writes and the COMMIT, every
    // answer ahead of them read (libpq leaves its batch mode only then).
    if (!conn_ || !pipeline_ || held_.empty() || !ahead_.empty() || reading_ || !listen_channel_.isEmpty() ||
        PQpipelineStatus(conn_) != PQ_PIPELINE_ON || PQstatus(conn_) != CONNECTION_OK)
        return std::nullopt;
    const QString commit = "COMMIT";
    const QString call = QString("SELECT at, changed, cols, vals, kinds FROM %1(?)").arg(kLockedBatch);
    take_what_came(call);
    holding_ = false;
    auto batch = std::make_shared<HeldBatch>(std::move(held_));
    held_.clear();
    const auto [json, rows] = held_call(batch);
    const QByteArray utf8 = json.toUtf8();
    char* literal = PQescapeLiteral(conn_, utf8.constData(), size_t(utf8.size()));
    if (!literal) throw DriverFailure{connection_error(), call};
    // A transaction that sent nothing yet begins in the same message.
    const std::shared_ptr<Pending> begun = std::exchange(begin_into_, nullptr);
    const bool begins = std::exchange(begin_deferred_, false);
    const QByteArray text = QByteArray(begins ? "BEGIN; " : "") + "SELECT at, changed, cols, vals, kinds FROM " +
                            kLockedBatch + "(" + literal + "::json); COMMIT";
    PQfreemem(literal);
    // A text of two statements goes outside libpq's batch mode; the session is in it again
    // once the answer is read, as the transaction expects until its end.
    if (PQexitPipelineMode(conn_) != 1) throw DriverFailure{connection_error(), call};
    pipeline_ = false;
    const auto enter_again = [this] {
        if (pipeline_ || !conn_ || PQstatus(conn_) != CONNECTION_OK) return;
        if (PQenterPipelineMode(conn_) == 1) pipeline_ = true;
    };
    const auto again = qScopeGuard(enter_again);
    unreplicated_.reset();
    if (!PQsendQuery(conn_, text.constData())) {
        const DriverError e = connection_error();
        if (e.lost) close();
        throw DriverFailure{e, call};
    }

    // Waited for as the COMMIT is (see wait): the server answers once it has committed.
    committing_ = true;
    ++waiting_;
    const auto done = qScopeGuard([&] {
        committing_ = false;
        --waiting_;
    });
    answer_came_ = false;
    cancelled_at_bound_ = false;
    Reading r;
    r.sql = call;
    r.held = batch;
    r.commit_follows = true;
    r.deadline = std::max(deadline, wait_deadline(target_));
    try {
        flush(deadline, commit);
        ++round_trips_;
        while (!r.ended) {
            pump(r);
            for (Row& row : r.spilled) rows(std::move(row));
            r.spilled.clear();
        }
    } catch (DriverFailure& f) {
        // A wait given up on the batch's answer is the COMMIT's.
        f.sql = commit;
        throw;
    } catch (...) {
        // A reader of the rows failed: the rest of the answer is read away before its error
        // goes on.
        try {
            r.dropping = true;
            while (!r.ended) pump(r);
        } catch (const DriverFailure&) {
        }
        enter_again();
        note_transaction_state(r.failed);
        throw;
    }
    if (r.failed && r.commit_follows) {
        // The batch failed on the server, which then ran nothing after it: its statements
        // are answered as the batch's were. A server that ended the session with it (gone in
        // the middle of the batch) leaves the COMMIT unanswered.
        answer_held(*batch, r);
        if (!conn_ || PQstatus(conn_) == CONNECTION_BAD || r.failed->error.lost) {
            DriverError e = connection_error();
            e.lost = true;
            close();
            throw DriverFailure{e, commit};
        }
    }
    if (begun) begun->answered = true;
    enter_again();
    note_transaction_state(r.failed);
    if (r.failed) throw *r.failed;
    return r.changed;
}

size_t PgSession::tell_held_failure(const HeldBatch& batch, const pg_result* res, DriverFailure& f)
{
    // The routine names the statement that failed ("yb_locked_batch:<its place>") and passes
    // on the server's words; a failure it did not see (a cancel, the session ended) is the
    // first statement's, which holds the batch's lock.
    const char* where = PQresultErrorField(res, PG_DIAG_SCHEMA_NAME);
    const QString prefix = QString(kLockedBatch) + ":";
    qint64 at = 1;
    if (where && QString::fromUtf8(where).startsWith(prefix)) {
        at = QString::fromUtf8(where).mid(prefix.size()).toLongLong();
        QString text = "ERROR:  " + trimmed_message(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY));
        const QString detail = trimmed_message(PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL));
        const QString hint = trimmed_message(PQresultErrorField(res, PG_DIAG_MESSAGE_HINT));
        if (!detail.isEmpty()) text += "\nDETAIL:  " + detail;
        if (!hint.isEmpty()) text += "\nHINT:  " + hint;
        f.error.text = text;
    }
    if (at < 1 || at > qint64(batch.size())) at = 1;
    if (!batch.empty()) f.sql = batch[size_t(at - 1)].sql;
    return size_t(at);
}

QString locked_batch_function()
{
    // Each statement's text has its values quoted in by the server (format's %L, as a bound
    // value reads); its rows come back as JSON texts with their kinds, its count after them.
    // A failure names the statement's place in the batch.
    return QString(
               "CREATE OR REPLACE FUNCTION %1(batch json) RETURNS TABLE (at integer, changed bigint, cols json, vals "
               "json, kinds json) LANGUAGE plpgsql AS $body$\n"
               "DECLARE s json; q text; k integer := 0; n bigint; rec record;\n"
               "  st text; msg text; det text; hnt text; col text; con text; typ text; tab text;\n"
               "BEGIN\n"
               "  BEGIN\n"
               "    FOR s IN SELECT e.value FROM json_array_elements(batch) WITH ORDINALITY AS e (value, o) ORDER BY e.o LOOP\n"
               "      k := k + 1;\n"
               "      q := format(s->>'q', VARIADIC ARRAY(SELECT a.value FROM json_array_elements_text(s->'a') WITH "
               "ORDINALITY AS a (value, o) ORDER BY a.o));\n"
               "      n := 0;\n"
               "      IF (s->>'r')::boolean THEN\n"
               "        FOR rec IN EXECUTE q LOOP\n"
               "          n := n + 1;\n"
               "          at := k; changed := NULL;\n"
               "          SELECT json_agg(e.key ORDER BY e.o), json_agg(e.value #>> '{}' ORDER BY e.o), "
               "json_agg(json_typeof(e.value) ORDER BY e.o) INTO cols, vals, kinds FROM json_each(row_to_json(rec)) "
               "WITH ORDINALITY AS e (key, value, o);\n"
               "          RETURN NEXT;\n"
               "        END LOOP;\n"
               "      ELSE\n"
               "        EXECUTE q;\n"
               "        GET DIAGNOSTICS n = ROW_COUNT;\n"
               "      END IF;\n"
               "      at := k; changed := n; cols := NULL; vals := NULL; kinds := NULL;\n"
               "      RETURN NEXT;\n"
               "    END LOOP;\n"
               "  EXCEPTION WHEN OTHERS THEN\n"
               "    GET STACKED DIAGNOSTICS st = RETURNED_SQLSTATE, msg = MESSAGE_TEXT, det = PG_EXCEPTION_DETAIL, "
               "hnt = PG_EXCEPTION_HINT, col = COLUMN_NAME, con = CONSTRAINT_NAME, typ = PG_DATATYPE_NAME, tab = TABLE_NAME;\n"
               "    RAISE EXCEPTION USING ERRCODE = st, MESSAGE = msg, DETAIL = det, HINT = hnt, COLUMN = col, "
               "CONSTRAINT = con, DATATYPE = typ, TABLE = tab, SCHEMA = '%1:' || k;\n"
               "  END;\n"
               "END\n$body$")
        .arg(kLockedBatch);
}

void PgSession::begin_pipeline()
{
    failed_transaction_.reset();
    own_pipeline_ = false;
    if (pipeline_ || !conn_) return;
    // A transaction begun inside another statement's row callback: that one is read first.
    finish_outer_reading();
    if (PQenterPipelineMode(conn_) != 1) throw DriverFailure{connection_error(), "BEGIN"};
    pipeline_ = true;
}

void PgSession::end_pipeline()
{
    // A transaction ended without a wait after its holding began sends nothing it held.
    holding_ = false;
    held_.clear();
    begin_deferred_ = false;
    begin_into_.reset();
    if (!pipeline_ || !conn_) return;
    if (ahead_.empty()) PQexitPipelineMode(conn_);
    pipeline_ = PQpipelineStatus(conn_) != PQ_PIPELINE_OFF;
    own_pipeline_ = pipeline_;
}

namespace {

class PgDialect final : public Dialect {
public:
    QString year_of(const QString& expr) const override { return "CAST(EXTRACT(YEAR FROM " + expr + ") AS INTEGER)"; }
    QString month_of(const QString& expr) const override { return "CAST(EXTRACT(MONTH FROM " + expr + ") AS INTEGER)"; }
    // The text lowered once a row, where a sort by the citext column would lower both sides
    // of every comparison, several times slower.
    QString text_order(const QString& column) const override { return "lower(" + column + "::text)"; }
    std::pair<QString, Params> tables_named(const QString& table) const override
    {
        return {"SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid=c.relnamespace "
                "WHERE c.relname=lower(?) AND c.relkind IN ('r','p') AND pg_catalog.pg_table_is_visible(c.oid)",
                {table}};
    }
    FailureReading read_failure(const DriverError& e, const QString& sql, const FailureScene& scene) const override
    {
        using Cause = Error::Cause;
        FailureReading r;
        const QString& code = e.code;   // the SQLSTATE
        const auto lost = [&] {
            if (sql.isEmpty()) return false;   // the opening itself failed
            if (e.lost) return true;
            return code.startsWith("08") || code == "57P01" || code == "57P02" || code == "57P03" || !scene.opened ||
                   !scene.session_ok;
        };
        // Another copy's save came first: a read this save made before it took the number lock
        // moved once it held it (the guard's refusal), or the server ended a deadlock with it.
        r.guard_refused = code == "22P02" && is_number_guard(sql);
        r.moved = r.guard_refused || code == "40P01" || code == "40001";
        if (r.moved || code == "55P03") {
            // A lock another copy holds was not given within the bound.
            r.cause = Cause::Busy;
            r.what = "Another computer is saving a document";
        } else if (e.timed_out || code == "57014") {
            r.cause = Cause::TimedOut;
            r.what = not_answered_within(scene.target);
        } else if (code == "42501") {
            // The tables belong to the role yardbooks, whose members' sessions act as it.
            r.what = "The database server refused this account the books' tables: this account's role must be a "
                     "member of yardbooks and act as it (see \"Setting up the server\" in README.md)";
        } else if (lost()) {
            r.cause = Cause::ConnectionLost;
            r.what = connection_lost();
        } else if (code == "53100") {
            r.cause = Cause::DiskFull;
            r.what = "The disk holding the database is full";
        } else if (code == "25006") {
            r.cause = Cause::ReadOnly;
            r.what = QString("The database \"%1\" on the server cannot be written").arg(scene.target.pg_database);
        }
        return r;
    }
    QString connection_lost() const override { return "The connection to the database server was lost"; }
    const CommitStatus& commit_status() const override { return marked_commits(); }
    QString type_of(ColumnKind kind) const override
    {
        switch (kind) {
        case ColumnKind::money:
        case ColumnKind::bigint: return "BIGINT";
        case ColumnKind::integer: return "INTEGER";
        case ColumnKind::smallint:
        case ColumnKind::bit: return "SMALLINT";
        case ColumnKind::real: return "DOUBLE PRECISION";
        case ColumnKind::date: return "DATE";
        case ColumnKind::timestamp: return "TIMESTAMP";
        case ColumnKind::text: return "CITEXT";
        }
        return "TEXT";
    }
};

}

const Dialect& pg_dialect()
{
    static const PgDialect d;
    return d;
}

}

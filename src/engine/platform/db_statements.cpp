// The statement runner: every statement a connection sends goes through run() (waited for)
// or send_ahead() (pipelined: within a transaction on a server, sent without waiting for
// its answer, which is read with the next wait). Before
// it goes, the statement is classified (what it writes: nothing, this session's scratch
// tables, or a stored table, a WITH statement by its data-modifying parts), a database open
// for reading only refuses a write of a stored table, and the connection counts its own
// writes by table (see Catalog::writes_to) and its schema changes.
#include "engine/platform/db.h"
#include "engine/platform/db_session.h"
#include "engine/platform/db_text_lengths.h"
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <stdexcept>

namespace db {

namespace {
std::function<void(const QString&)>& statement_hook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}
}

namespace detail {
void before_statement(const QString& sql)
{
    if (const auto& hook = statement_hook()) hook(sql);
}

// A statement that writes no stored row although it is no read: this session's own
// TEMPORARY table made, or a copy of the database written elsewhere (the backup).
bool writes_nothing_stored(const QString& sql)
{
    static const QRegularExpression re("^\\s*(?:CREATE\\s+TEMP(?:ORARY)?\\s+TABLE|VACUUM\\s+INTO)\\b",
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}
}

using detail::before_statement;
using detail::writes_nothing_stored;
using detail::written_tables;
using detail::cannot_write;

Changed::operator qint64() const
{
    if (!pending_) return n_;
    if (!pending_->answered) c_->settle_ahead();
    // A statement that failed, or that the server passed over for an earlier failure of its
    // batch, changed nothing: reading what it changed fails as the batch did, however often
    // it is read, and whether or not that failure was told already.
    if (pending_->failed) throw c_->failure(pending_->failed->error, pending_->failed->sql);
    if (!pending_->answered) throw c_->lost_in_transaction(QString("BEGIN"));
    return pending_->changed;
}

void Connection::refuse_if_read_only(const QString& sql) const
{
    if (!read_only_ || writes_nothing_stored(sql) || writes_of(sql) != Writes::Stored) return;
    throw Error(Error::Cause::ReadOnly, cannot_write(target_.sqlite_file), outcome_of(sql, Error::Cause::ReadOnly),
                read_only_->detail(), sql);
}

void Connection::about_to_run(const QString& sql) const
{
    const_cast<Connection*>(this)->ensure_open(sql);
    if (listen_again_ && tx_.depth == 0) {
        session_->listen_with_first_batch(kChangesChannel);
        listen_again_ = false;
    }
    // What was answered of the transactions sent ahead is given before anything more goes
    // (one whose session has gone asked about first).
    if (!commits_ahead_.empty()) give_commit_answers(true);
    // Refused here, not left to the file system or SQLite: whatever they would answer,
    // nothing is written to a database opened for reading only.
    refuse_if_read_only(sql);
    before_statement(sql);
    note(sql);
    if (tx_.depth > 0 && tx_.stores && !marks_.asked) commit_status().mark_the_save(*this);
}

void Connection::note(const QString& sql) const
{
    static const QRegularExpression create_table_re("^\\s*CREATE\\s+TABLE\\b", QRegularExpression::CaseInsensitiveOption);
    if (sql.startsWith("DROP", Qt::CaseInsensitive) || create_table_re.match(sql).hasMatch() ||
        (sql.startsWith("ALTER", Qt::CaseInsensitive) &&
         (sql.contains(" DROP ", Qt::CaseInsensitive) || sql.contains(" RENAME ", Qt::CaseInsensitive))))
        ++schema_changes_;
    noted_writes_ = Writes::Nothing;
    if (scratch_.note_made(sql)) return;
    const Writes writes = writes_of(sql);
    noted_writes_ = writes;
    if (writes == Writes::Nothing) {
        if (scratch_.any_gone()) scratch_.refuse_gone_rows(sql, detail::dialect_of(backend()).connection_lost());
        return;
    }
    const QStringList tables = tables_written(sql);
    if (writes == Writes::Stored)
        for (const QString& table : tables) ++stored_writes_[table];
    if (writes == Writes::Scratch) scratch_.note_write(tables, sql);
    if (tx_.depth > 0 && !tx_.stores && writes == Writes::Stored) tx_.stores = true;
}

namespace {
// A statement's target table as written after its verb: a name, or a schema's name and the
// table's (main.head_master, public.head_master: the table is the name after the point),
// PostgreSQL's ONLY before it.
constexpr char kTargetTable[] = "(?:ONLY\\s+)?(?:[A-Za-z_][A-Za-z0-9_]*\\s*\\.\\s*)?([A-Za-z_][A-Za-z0-9_]*)";

// The table a statement writes (or makes, or drops); empty for any other statement.
QString written_table(const QString& sql)
{
    static const QRegularExpression target_re(
        QStringLiteral("^\\s*(?:INSERT(?:\\s+OR\\s+\\w+)?\\s+INTO|REPLACE\\s+INTO|UPDATE(?:\\s+OR\\s+\\w+)?|DELETE\\s+FROM|"
        "TRUNCATE(?:\\s+TABLE)?|CREATE\\s+TEMP(?:ORARY)?\\s+TABLE(?:\\s+IF\\s+NOT\\s+EXISTS)?|"
        "DROP\\s+TABLE(?:\\s+IF\\s+EXISTS)?)\\s+") + QLatin1String(kTargetTable),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = target_re.match(sql);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// A statement's text without its quoted literals and names: what its words are.
QString words_of(const QString& sql)
{
    static const QRegularExpression quoted("'(?:[^']|'')*'|\"(?:[^\"]|\"\")*\"");
    return QString(sql).replace(quoted, " ");
}

// The tables a WITH statement writes: those of its data-modifying parts (WITH ... AS
// (UPDATE ...), WITH ... INSERT INTO ...), wherever they stand; none for a read.
QStringList tables_written_with(const QString& sql)
{
    static const QRegularExpression write_re(
        QStringLiteral("(?:^|[\\s(,])(?:INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+") + QLatin1String(kTargetTable),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lock_re("\\bFOR\\s+(?:NO\\s+KEY\\s+)?UPDATE\\b|\\bDO\\s+UPDATE\\b",
                                            QRegularExpression::CaseInsensitiveOption);
    const QString words = words_of(sql).replace(lock_re, " ");
    QStringList out;
    for (auto it = write_re.globalMatch(words); it.hasNext();) {
        const QString table = it.next().captured(1).toLower();
        if (table != "set" && !out.contains(table)) out << table;
    }
    return out;
}

bool starts_with_with(const QString& sql)
{
    static const QRegularExpression re("^\\s*WITH\\b", QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

}

namespace detail {
// The tables a statement writes: its target, or a WITH statement's data-modifying parts';
// one empty name for a statement that writes without naming its table (ALTER: every table).
QStringList written_tables(const QString& sql)
{
    if (starts_with_with(sql)) return tables_written_with(sql);
    return {written_table(sql)};
}
}

quint64 Catalog::writes_to(const QString& table) const
{
    return c_.stored_writes_.value(table.toLower()) + c_.stored_writes_.value(QString());
}

quint64 Catalog::schema_changes() const { return c_.schema_changes_; }

Connection::Writes Connection::writes_read(const QString& sql) const
{
    static const QRegularExpression reads_re("^\\s*(?:SELECT|VALUES|PRAGMA|SHOW|EXPLAIN|SET|BEGIN|COMMIT|ROLLBACK|END|"
                                             "SAVEPOINT|RELEASE|LISTEN|UNLISTEN)\\b",
                                             QRegularExpression::CaseInsensitiveOption);
    if (reads_re.match(sql).hasMatch()) return Writes::Nothing;
    // A WITH statement writes what its data-modifying parts write (none: a read).
    const QStringList tables = written_tables(sql);
    if (tables.isEmpty()) return Writes::Nothing;
    for (const QString& t : tables)
        if (!scratch_.contains(t)) return Writes::Stored;
    return Writes::Scratch;
}

Sql::Sql(Declared declared, const QStringList& tables, QString text) : text_(std::move(text)), declared_(declared)
{
    tables_.reserve(tables.size());
    for (const QString& t : tables) tables_ << t.toLower();
}

Sql writes(const QStringList& tables, QString text) { return Sql(Sql::Declared::Stored, tables, std::move(text)); }

Sql scratch_writes(const QStringList& tables, QString text)
{
    return Sql(Sql::Declared::Scratch, tables, std::move(text));
}

Sql writes_table(const QString& table, QString text) { return Sql(Sql::Declared::Table, {table}, std::move(text)); }

// The declared statement under way, for the length of its run.
Connection::Declaring::Declaring(const Connection& c, const Sql& sql) : c_(c), before_(c.declared_)
{
    if (sql.declared() == Sql::Declared::No) return;
    check(sql);
    c.declared_ = &sql;
}

Connection::Declaring::~Declaring() { c_.declared_ = before_; }

Connection::Writes Connection::Declaring::writes_of(const Connection& c, const Sql& sql)
{
    if (sql.tables().isEmpty()) return Writes::Nothing;
    switch (sql.declared()) {
    case Sql::Declared::Scratch: return Writes::Scratch;
    case Sql::Declared::Table: return c.scratch_.contains(sql.tables().front()) ? Writes::Scratch : Writes::Stored;
    default: return Writes::Stored;
    }
}

// In the suites' build: the declaration against what its text reads as writing, once a text.
void Connection::Declaring::check(const Sql& sql) const
{
#ifdef YB_CHECK_DECLARED_WRITES
    static QMutex guard;
    static QSet<QString> checked;
    const QMutexLocker lock(&guard);
    // The declaration with its text: the same text declared otherwise elsewhere is checked too.
    const QString key = QString::number(int(sql.declared())) + sql.tables().join(',') + '\n' + sql.text();
    if (checked.contains(key)) return;
    const auto as_set = [](const QStringList& l) { return QSet<QString>(l.begin(), l.end()); };
    const Writes read = c_.writes_read(sql.text());
    const Writes declared = writes_of(c_, sql);
    const QStringList read_tables = read == Writes::Nothing ? QStringList() : written_tables(sql.text());
    if (read != declared || as_set(read_tables) != as_set(sql.tables())) {
        const auto told = [](Writes w, const QStringList& t) {
            return QString(w == Writes::Nothing ? "nothing" : w == Writes::Scratch ? "scratch tables" : "stored tables") +
                   (t.isEmpty() ? QString() : " (" + t.join(", ") + ")");
        };
        const QString what = "A statement declares that it writes " + told(declared, sql.tables()) +
                             " where its text writes " + told(read, read_tables) + ": " + sql.text();
        qCritical("%s", qPrintable(what));
        throw std::logic_error(what.toStdString());
    }
    checked.insert(key);
#endif
}

Connection::Writes Connection::writes_of(const QString& sql) const
{
    if (declared_ && &sql == &declared_->text())
        return Declaring::writes_of(*this, *declared_);
    return writes_read(sql);
}

QStringList Connection::tables_written(const QString& sql) const
{
    if (declared_ && &sql == &declared_->text()) return declared_->tables();
    return written_tables(sql);
}

qint64 Connection::run(const QString& sql, const Params& params, const std::function<bool(Row&&)>* each) const
{
    check_text_lengths(sql, params, backend());
    marks_.unreplicated = false;
    lock_before(sql, params);
    about_to_run(sql);
    deadline_ = within_silence(wait_deadline(target_));
    // The answers of transactions sent ahead came first in the wait.
    const auto give = qScopeGuard([this] {
        if (!commits_ahead_.empty()) give_commit_answers(false);
    });
    try {
        if (!session_) throw DriverFailure{DriverError{QString(), QString(), false, true}, sql};
        // Rows are handed over as they come (a year's rows are never held twice: the server's
        // answer and the rows read from it).
        const bool commits = sql == "COMMIT" || (tx_.depth == 0 && noted_writes_ == Writes::Stored);
        // A read before the number lock goes with its rows' digests (see db_number_lock.cpp).
        if (const auto g = each ? guard_of(sql, params) : nullptr) {
            bool going = true;
            const std::function<void(Row&&)> take = digest_taker(g, [&](Row&& r) { going = (*each)(std::move(r)); });
            const std::function<bool(Row&&)> sink = [&](Row&& r) {
                take(std::move(r));
                return going;
            };
            const qint64 changed = session_->run(digest_form(sql), params, &sink, deadline_, true, commits);
            g->answer->answered = true;
            silent_until_.reset();
            return changed;
        }
        const qint64 changed = session_->run(sql, params, each, deadline_, true, commits);
        // The server answers: a wait from now on has its whole bound.
        silent_until_.reset();
        refuse_unreplicated(sql);
        return changed;
    } catch (const DriverFailure& f) {
        throw unanswered(sql, f, failure(f.error, f.sql.isEmpty() ? sql : f.sql));
    }
}

Changed Connection::send_ahead(const QString& sql, const Params& params)
{
    check_text_lengths(sql, params, backend());
    lock_before(sql, params);
    about_to_run(sql);
    auto pending = std::make_shared<detail::Pending>();
    try {
        session_->send_ahead(sql, params, pending);
    } catch (const DriverFailure& f) {
        throw failure(f.error, f.sql.isEmpty() ? sql : f.sql);
    }
    return Changed(this, pending);
}

void Connection::read_ahead(const QString& sql, const Params& params, std::function<void(Row&&)> each) const
{
    if (tx_.depth == 0) {
        const std::function<bool(Row&&)> take = [&each](Row&& r) {
            each(std::move(r));
            return true;
        };
        run(sql, params, &take);
        return;
    }
    check_text_lengths(sql, params, backend());
    lock_before(sql, params);
    about_to_run(sql);
    try {
        // A read before the number lock goes with its rows' digests (see db_number_lock.cpp).
        if (const auto g = guard_of(sql, params)) {
            g->each = std::move(each);
            session_->send_ahead(digest_form(sql), params, g->answer,
                                 digest_taker(g, [g](Row&& r) { g->each(std::move(r)); }));
        } else {
            session_->send_ahead(sql, params, nullptr, std::move(each));
        }
    } catch (const DriverFailure& f) {
        throw failure(f.error, f.sql.isEmpty() ? sql : f.sql);
    }
}

void Connection::settle_ahead() const
{
    if (!session_ || !session_->has_sent_ahead()) return;
    deadline_ = within_silence(wait_deadline(target_));
    const auto give = qScopeGuard([this] {
        if (!commits_ahead_.empty()) give_commit_answers(false);
    });
    try {
        session_->settle(deadline_);
        silent_until_.reset();
    } catch (const DriverFailure& f) {
        throw failure(f.error, f.sql);
    }
}

std::vector<Rows> Connection::query_together(const std::vector<std::pair<QString, Params>>& reads) const
{
    std::vector<Rows> out(reads.size());
    if (reads.size() < 2) {
        for (size_t i = 0; i < reads.size(); ++i) out[i] = query(reads[i].first, reads[i].second);
        return out;
    }
    std::vector<std::shared_ptr<detail::GuardedRead>> guards;
    for (const auto& [sql, params] : reads) {
        check_text_lengths(sql, params, backend());
        lock_before(sql, params);
        about_to_run(sql);
        guards.push_back(guard_of(sql, params));
    }
    // Outside a transaction the reads go as a batch of their own (the file reads them at once).
    const bool own_batch = !session_->in_pipeline();
    try {
        if (own_batch) session_->begin_pipeline();
        const auto end = qScopeGuard([&] {
            if (own_batch && session_) session_->end_pipeline();
        });
        for (size_t i = 0; i < reads.size(); ++i) {
            std::function<void(Row&&)> keep = [&out, i](Row&& r) { out[i].push_back(std::move(r)); };
            // A read before the number lock goes with its rows' digests (see db_number_lock.cpp).
            if (const auto& g = guards[i])
                session_->send_ahead(digest_form(reads[i].first), reads[i].second, g->answer,
                                     digest_taker(g, std::move(keep)));
            else
                session_->send_ahead(reads[i].first, reads[i].second, nullptr, std::move(keep));
        }
        deadline_ = within_silence(wait_deadline(target_));
        session_->settle(deadline_);
        silent_until_.reset();
    } catch (const DriverFailure& f) {
        if (!commits_ahead_.empty()) give_commit_answers(false);
        throw failure(f.error, f.sql.isEmpty() ? reads.front().first : f.sql);
    }
    if (!commits_ahead_.empty()) give_commit_answers(false);
    return out;
}

void set_statement_hook(std::function<void(const QString& sql)> hook) { statement_hook() = std::move(hook); }

}

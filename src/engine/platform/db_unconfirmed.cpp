// The unconfirmed-COMMIT protocol. A save on a server stores with its rows a commit marker
// of its own (kSaveMarks), written with the transaction's first stored statement together
// with the removal of marks no longer needed. When the answer to its COMMIT is lost (the
// connection gone, no answer within the bound) or comes without the word that the
// synchronous standby holds it, the commit-status check looks the save up by its marker
// over a fresh connection, within a few seconds past its own bound, and, where it cannot
// be told, the save is told unconfirmed (Error::unconfirmed) rather than not saved: its
// screen asks again at its next Save (save_stored), over the connection opened again after
// the loss. A write that commits alone, outside a transaction, whose answer is lost is told
// unconfirmed too. This is a server's commit-status side (detail::MarkedCommits, see
// detail::CommitStatus); the file's marks nothing (db_sqlite.cpp).
#include "engine/platform/db.h"
#include "engine/platform/db_session.h"
#include "engine/platform/sql_marks.h"
#include <QDateTime>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <algorithm>
#include <thread>

namespace db {

using detail::roll_back_quietly;
using detail::before_statement;
using detail::session_options;
using detail::writes_nothing_stored;

namespace {
// A save's mark: the second it was made (from the epoch) above 31 random bits, so that the
// marks older than a day are known by their value. Never 0 (no mark) nor negative.
constexpr int kMarkRandomBits = 31;
constexpr qint64 kMarksKeptSeconds = 86400;
}

namespace detail {
qint64 new_save_mark()
{
    const qint64 random = qint64(QRandomGenerator::system()->generate() & 0x7fffffffu) | 1;
    return (QDateTime::currentSecsSinceEpoch() << kMarkRandomBits) | random;
}
}

namespace {
// The marks made before this are no save's that anyone still asks about.
qint64 oldest_kept_mark() { return (QDateTime::currentSecsSinceEpoch() - kMarksKeptSeconds) << kMarkRandomBits; }

// How long before the bound and five seconds past a COMMIT the commit-status check after
// its lost answer ends: what follows it (the connection closed, the box) takes well under
// it.
constexpr std::chrono::milliseconds kQuestionEndsBefore{500};

// The most settled marks a save removes; any left over go with the day's bound.
constexpr size_t kSettledRemovedAtOnce = 16;

// The save's mark, with the removal of `settled` of the connection's marks known stored and
// of every mark older than a day (a connection that ended, a save told unconfirmed and left).
QString save_mark_sql(size_t settled)
{
    return QString("WITH gone AS (DELETE FROM %1 WHERE mark IN (%2) OR (mark > 0 AND mark < ?)) INSERT INTO %1 (mark) "
                   "VALUES (?)")
        .arg(kSaveMarks, settled ? marks(settled) : QString("0"));
}
}

namespace detail {
std::pair<QString, Params> lone_save_mark(qint64 mark) { return {save_mark_sql(0), {oldest_kept_mark(), mark}}; }
}

namespace detail {
const CommitStatus& marked_commits()
{
    static const MarkedCommits marked;
    return marked;
}
}

const detail::CommitStatus& Connection::commit_status() const { return detail::dialect_of(backend()).commit_status(); }

void detail::MarkedCommits::mark_the_save(const Connection& c) const
{
    // With the transaction's first stored statement, so that it goes with a wait the
    // transaction makes anyway: its mark, or (once for the connection) the question whether
    // the database keeps marks, whose answer comes at the latest with the wait before COMMIT.
    c.marks_.asked = true;
    if (*c.marks_.kept == true) {
        c.send_mark();
        return;
    }
    static const QString ask = QString("SELECT to_regclass('%1') IS NOT NULL AS kept, EXISTS (SELECT 1 FROM "
                                       "pg_catalog.pg_attribute WHERE attrelid = to_regclass('%1') AND attname = "
                                       "'taken' AND NOT attisdropped) AS takes, to_regprocedure('%2(json)') IS NOT "
                                       "NULL AS batches")
                                   .arg(kSaveMarks, detail::kLockedBatch);
    before_statement(ask);
    const std::shared_ptr<std::optional<bool>> kept = c.marks_.kept, takes = c.marks_.takes_numbers,
                                               batches = c.marks_.batches;
    try {
        c.session_->send_ahead(ask, {}, nullptr, [kept, takes, batches](Row&& r) {
            *kept = r.value(0).toBool();
            *takes = r.value(1).toBool();
            *batches = r.value(2).toBool();
        });
    } catch (const DriverFailure& f) {
        throw c.failure(f.error, ask);
    }
}

void Connection::send_mark() const
{
    marks_.removing = std::min(marks_.settled.size(), kSettledRemovedAtOnce);
    const QString sql = save_mark_sql(marks_.removing);
    Params params(marks_.settled.begin(), marks_.settled.begin() + qsizetype(marks_.removing));
    params.push_back(oldest_kept_mark());
    params.push_back(marks_.mark);
    before_statement(sql);
    try {
        session_->send_ahead(sql, params, nullptr);
    } catch (const DriverFailure& f) {
        throw failure(f.error, sql);
    }
    marks_.sent = true;
}

void Connection::settled(qint64 mark, bool removed_others)
{
    if (removed_others) marks_.settled.erase(marks_.settled.begin(), marks_.settled.begin() + qsizetype(marks_.removing));
    marks_.removing = 0;
    if (std::find(marks_.settled.begin(), marks_.settled.end(), mark) == marks_.settled.end())
        marks_.settled.push_back(mark);
}

qint64 detail::MarkedCommits::settle_before_commit(Connection& c) const
{
    // The COMMIT goes with everything sent ahead, in one wait, whenever the save's mark can
    // go with it. Only while whether the database keeps marks is still asked does a COMMIT
    // that stores wait for the answers first, so that its mark goes with it (a bill's line
    // or a session's own tables, committed in one wait, describe no document to ask about).
    const bool mark_unknown =
        c.tx_.stores && !c.marks_.kept->has_value() && (!c.tx_.one_wait || !c.tx_.document.key.isEmpty());
    if (!mark_unknown) {
        if (c.tx_.stores && !c.marks_.sent && *c.marks_.kept == true) c.send_mark();
        return c.marks_.sent ? c.marks_.mark : 0;
    }
    if (!c.marks_.asked) mark_the_save(c);
    c.settle_ahead();
    if (!c.marks_.sent && *c.marks_.kept == true) {
        // The answer to the question came only now: the mark goes with the COMMIT.
        if (!c.is_open()) throw c.lost_in_transaction("COMMIT");
        c.send_mark();
    }
    return c.marks_.sent ? c.marks_.mark : 0;
}

bool detail::MarkedCommits::commits_alone(const Connection& c, const QString& sql) const
{
    return c.tx_.depth == 0 && c.session_ && c.writes_of(sql) == Connection::Writes::Stored &&
           !writes_nothing_stored(sql);
}

void Connection::refuse_unreplicated(const QString& sql) const
{
    const std::optional<QString> warned = session_->take_unreplicated();
    if (!warned) return;
    // Committed on the server alone: a standby promoted now would not hold it.
    const bool document = sql == "COMMIT" ? tx_.stores : writes_of(sql) == Writes::Stored;
    if (document) {
        marks_.unreplicated = true;
        throw Error(Error::Cause::Failed, "The database server did not confirm that this document was saved",
                    "look for it before saving it again", *warned, sql);
    }
}

Error Connection::unanswered(const QString& sql, const DriverFailure& f, const Error& e) const
{
    // A write that commits alone, whose answer never came: the server may have stored
    // it all the same.
    if (commit_status().commits_alone(*this, sql) && (f.error.lost || f.error.timed_out) &&
        (f.sql.isEmpty() || f.sql == sql))
        return Error(e.cause(), "The database server did not confirm that this document was saved",
                     "look for it before saving it again", e.detail(), sql)
            .unconfirmed(0, SavedDocument());
    return e;
}

namespace {
// Whether the save that stored `mark` is stored, asked over `s` (outside a transaction)
// until `deadline`: the question tries to store the same mark in a transaction of its own.
// The key refuses it when the save's mark is stored; while the save is still under way the
// question waits for it to end (no longer than the deadline: then it cannot tell). A mark
// that goes in was never stored on this server (the save failed, or was lost with a server
// that went before its standby had it): the question is rolled back. A mark found stored
// is written again (unchanged) and committed: a server keeping a synchronous standby
// answers that COMMIT only once the standby holds everything committed before it, the
// save's too.
std::optional<bool> ask_stored(detail::Session& s, qint64 mark, Clock::time_point deadline,
                               std::optional<qint64>* taken)
{
    const auto left_ms = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    };
    // The wait for the save under way ends a little before the question's deadline, so that
    // it is told as such.
    const qint64 lock_ms = left_ms() - std::min<qint64>(left_ms() / 4, 500);
    if (lock_ms <= 0) return std::nullopt;
    try {
        s.run("BEGIN", {}, nullptr, deadline);
        s.run("SELECT set_config('lock_timeout', ?, true)", {QString::number(lock_ms)}, nullptr, deadline);
        qint64 inserted = -1;
        const detail::RowSink take = [&inserted](Row&& r) {
            inserted = r.i64("inserted");
            return true;
        };
        s.run(QString("WITH put AS (INSERT INTO %1 (mark) VALUES (?) ON CONFLICT DO NOTHING RETURNING mark) "
                      "SELECT count(*) AS inserted FROM put")
                  .arg(kSaveMarks),
              {mark}, &take, deadline);
        // A COMMIT that wrote nothing is not one the server waits for its standby with. (A
        // save whose number the server took kept it with its mark.)
        const detail::RowSink number = [taken](Row&& r) {
            if (!r.is_null("taken") && r.i64("taken") > 0) *taken = r.i64("taken");
            return true;
        };
        const qint64 kept = inserted == 0 ? s.run(QString("UPDATE %1 SET mark = mark WHERE mark = ?").arg(kSaveMarks) +
                                                      (taken ? " RETURNING taken" : ""),
                                                  {mark}, taken ? &number : nullptr, deadline)
                                          : 0;
        if (kept != 1) {
            s.run("ROLLBACK", {}, nullptr, deadline);
            return inserted == 1 ? std::optional<bool>(false) : std::nullopt;
        }
        s.run("COMMIT", {}, nullptr, deadline);
        if (s.take_unreplicated()) return std::nullopt;
        return true;
    } catch (const DriverFailure&) {
        if (s.ok()) {
            try {
                s.run("ROLLBACK", {}, nullptr, deadline);
            } catch (const DriverFailure&) {
            }
        }
        return std::nullopt;
    }
}
}

std::optional<bool> detail::MarkedCommits::committed_after_all(const Connection& c, qint64 mark,
                                                               Clock::time_point deadline,
                                                               std::optional<qint64>* taken) const
{
    // Over a fresh connection: a server that is restarting takes a moment to take
    // connections again, so it is asked again until the deadline.
    while (Clock::now() < deadline) {
        const auto tried = Clock::now();
        try {
            detail::PgSession check(c.target_, session_options(c.target_, c.target_.pg_database), deadline);
            if (const std::optional<bool> stored = ask_stored(check, mark, deadline, taken)) return stored;
        } catch (const DriverFailure&) {
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (Clock::now() - tried < std::chrono::milliseconds(250))
            std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<qint64>(left, 1, 250)));
    }
    return std::nullopt;
}

std::optional<bool> SaveMarks::save_stored(qint64 mark, std::optional<qint64>* taken)
{
    if (c_.tx_.depth > 0) return std::nullopt;
    return c_.commit_status().save_stored(c_, mark, taken);
}

bool SaveMarks::save_held(qint64 mark) const { return mark != 0 && c_.commit_status().save_held(c_, mark); }

std::optional<bool> detail::MarkedCommits::save_stored(Connection& c, qint64 mark, std::optional<qint64>* taken) const
{
    const Clock::time_point deadline = c.within_silence(wait_deadline(c.target_));
    std::optional<bool> stored;
    // A session found gone by the question (its server went since the save) is opened
    // again, on the server that takes writes now, and asked once more.
    for (int tries = 0; tries < 2 && !stored && Clock::now() < deadline; ++tries) {
        c.ensure_open("SELECT");
        if (!c.session_) return std::nullopt;
        // Only marks known to keep numbers are asked for one (a save's number is the server's
        // only where they do).
        stored = ask_stored(*c.session_, mark, deadline,
                            taken && c.marks_.takes_numbers->value_or(false) ? taken : nullptr);
        if (c.session_->ok()) break;
    }
    if (stored == true) c.settled(mark, false);
    return stored;
}

bool detail::MarkedCommits::save_held(const Connection& c, qint64 mark) const
{
    // The mark is stored in the save's own transaction: the server holds the one as it holds
    // the other.
    return c.first(QString("SELECT mark FROM %1 WHERE mark = ?").arg(kSaveMarks), {mark}).has_value();
}

void Connection::commit_marked()
{
    // The save's mark is stored with it, should the answer to COMMIT never come: the
    // server may have committed it all the same, and a document reported unsaved that was
    // saved would be entered twice. The COMMIT goes in one batch with what was sent ahead
    // of it: a statement of the batch that the server refused undid the transaction (the
    // server passes over the rest of the batch, the COMMIT too), so the save is known not
    // to have been saved; a batch whose answer never came is the COMMIT's, asked about by
    // the mark.
    qint64 mark = 0;
    const auto unconfirmed = [&](const Error& e, qint64 number) {
        return Error(e.cause(), "The database server did not confirm that this document was saved",
                     "look for it before saving it again", e.detail(), e.statement())
            .unconfirmed(number, tx_.document);
    };
    std::optional<LostCommit> lost;
    try {
        mark = commit_status().settle_before_commit(*this);
        try {
            exec("COMMIT");
        } catch (const LostCommit& l) {
            lost = l;
            if (l.carried_out) exec("COMMIT");
        }
    } catch (const Error& e) {
        const bool unreplicated = marks_.unreplicated;
        // SQLite keeps a transaction open whose COMMIT failed on a full disk or a busy lock. A
        // server's COMMIT that was answered, whatever it answered, ended the transaction there:
        // nothing more is sent, which a server gone since would leave unanswered for a whole
        // bound before the operator is told.
        if (!session_ || session_->transaction_open()) roll_back_quietly(*this);
        if (e.statement() != "COMMIT") throw e.with_outcome(kNotSaved);   // COMMIT never went
        // Committed on the server without its standby's word: the standby promoted now would
        // not hold it. Asked about later, by its mark.
        if (unreplicated) throw unconfirmed(e, mark);
        const bool no_answer = e.cause() == Error::Cause::ConnectionLost || e.cause() == Error::Cause::TimedOut;
        if (no_answer && mark) {
            // Asked for no longer than the bound, and ended within the few seconds after
            // the save's own bound: the operator is told within the bound and five seconds
            // of the COMMIT, the question's end and the connection closed included.
            const int bound = bound_seconds(target_);
            const auto deadline = std::min(Clock::now() + std::chrono::seconds(bound),
                                           deadline_ + std::chrono::seconds(5 - grace_seconds(bound)) -
                                               kQuestionEndsBefore);
            std::optional<qint64> taken;
            const std::optional<bool> committed =
                commit_status().committed_after_all(*this, mark, deadline, numbers_.taken ? &taken : nullptr);
            if (committed == true) {
                if (numbers_.taken && taken) numbers_.taken->state->taken = taken;
                settled(mark, true);
                return;
            }
            if (!committed) throw unconfirmed(e, mark);
        }
        throw;
    }
    if (lost) {
        if (!lost->carried_out) roll_back_quietly(*this);
        throw unconfirmed(Error(Error::Cause::TimedOut, QString(), QString(), QString(), "COMMIT"), lost->mark);
    }
    if (mark) settled(mark, true);
}

}

// The number lock sent with a save's first write (see db::Transaction). A save on a server
// reads what it needs in its first round trip and sends its rows with COMMIT in its last;
// the lock it asked for (Transaction::lock) goes at the head of that last batch, so every
// other copy's save of the firm waits only while the server works that batch, not for the
// link's round trips. What the save read in between (its next number's largest stored
// number, the revision it checks, the accounts it found or found missing, ...) is read again
// by the server once it holds the lock, in the same batch, and compared with what the save
// was answered: each read the save's code sent goes to the server with a digest of each of
// its rows (md5 of the row's text) and comes back without it, and the guard sent after the
// lock fails when the digests of the rows read now differ. A failure there undoes the
// transaction (the server passes over the rest of the batch, COMMIT with it) and is told as
// Error::moved(): nothing was stored, and run_save runs the save again from its start.
#include "engine/platform/db.h"
#include "engine/platform/db_session.h"
#include "engine/platform/db_text_lengths.h"
#include <QCryptographicHash>
#include <QRegularExpression>
#include <algorithm>

namespace db {

namespace {
// The guard: the rows' digests in order (a read's rows compare as a set: an order the
// server is free to choose is no change), and the statement fails with a refusal of its own
// (a text that is no number) when they differ from what the save was answered. The
// refusal's text depends on the rows read, so the server cannot work it out before it runs.
const QString kGuardHead = "SELECT CAST('numbers moved: ' || yb_f.f AS INTEGER) FROM (SELECT "
                           "md5(COALESCE(string_agg(md5(yb_g::text), ',' ORDER BY md5(yb_g::text) COLLATE \"C\"), "
                           "'')) AS f FROM (";
const QString kGuardTail = ") yb_g) yb_f WHERE yb_f.f <> ?";

// The digests as the guard puts them together.
QString fingerprint(std::vector<QString> digests)
{
    std::sort(digests.begin(), digests.end());
    QStringList joined;
    for (const QString& d : digests) joined << d;
    return QString::fromLatin1(QCryptographicHash::hash(joined.join(',').toUtf8(), QCryptographicHash::Md5).toHex());
}

// A read whose rows the save goes on from and that the server can read again as it was
// read: a SELECT (or a WITH that writes nothing) that takes no key from a sequence, sets
// nothing and takes no lock of its own.
bool may_be_read_again(const QString& sql)
{
    static const QRegularExpression read("^\\s*(?:SELECT|WITH)\\b", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression takes(
        "\\b(?:nextval|setval|currval|lastval|set_config|pg_advisory\\w*|pg_try_advisory\\w*)\\s*\\(|"
        "\\bFOR\\s+(?:UPDATE|SHARE|NO\\s+KEY\\s+UPDATE|KEY\\s+SHARE)\\b",
        QRegularExpression::CaseInsensitiveOption);
    return read.match(sql).hasMatch() && !takes.match(sql).hasMatch();
}
}

// The transaction's setting that holds the number the server took.
constexpr char kTakenSetting[] = "yb.number_taken";

namespace detail {
bool is_number_guard(const QString& sql) { return sql.startsWith(kGuardHead); }
}

QString Connection::digest_form(const QString& sql)
{
    return "SELECT yb_g.*, md5(yb_g::text) AS yb_row_digest FROM (" + sql + ") yb_g";
}

std::shared_ptr<detail::GuardedRead> Connection::guard_of(const QString& sql, const Params& params) const
{
    if (!lock_deferred() || writes_of(sql) != Writes::Nothing || !may_be_read_again(sql)) return nullptr;
    auto g = std::make_shared<detail::GuardedRead>();
    g->sql = sql;
    g->params = params;
    g->answer = std::make_shared<detail::Pending>();
    numbers_.guarded.push_back(g);
    return g;
}

std::function<void(Row&&)> Connection::digest_taker(std::shared_ptr<detail::GuardedRead> g,
                                                    std::function<void(Row&&)> each) const
{
    // The rows' column names without the digest, shared by the rows as a result's are.
    auto names = std::make_shared<std::shared_ptr<const std::vector<QString>>>();
    return [g = std::move(g), each = std::move(each), names](Row&& r) {
        if (g->superseded || r.size() == 0) return;
        const int last = r.size() - 1;
        g->digests.push_back(r.at(last).toString());
        if (!*names) *names = std::make_shared<const std::vector<QString>>(r.names().begin(), r.names().end() - 1);
        std::vector<QVariant> values;
        values.reserve(size_t(last));
        for (int i = 0; i < last; ++i) values.push_back(r.at(i));
        if (each) each(Row(*names, std::move(values)));
    };
}

void Connection::lock_before(const QString& sql, const Params& params) const
{
    if (!lock_deferred()) return;
    // A write, or a statement that binds the number the server takes under the lock.
    if ((writes_of(sql) == Writes::Stored && !detail::writes_nothing_stored(sql)) ||
        std::any_of(params.begin(), params.end(), [](const Param& p) { return p.on_server(); })) {
        // The lock and everything after it up to the save's next wait (its COMMIT) go as one
        // statement the server reads whole before it takes the lock: its hold is the
        // server's own work, however the batch's bytes cross the link.
        if (marks_.batches->value_or(false)) session_->hold_until_wait();
        send_number_lock();
    }
}

void Connection::send_number_lock() const
{
    const qint64 firm = numbers_.firm;
    const std::vector<std::shared_ptr<detail::GuardedRead>> guarded = std::move(numbers_.guarded);
    numbers_.guarded.clear();
    numbers_.wanted = false;
    tx_.numbers_locked = true;
    const auto send = [this](const QString& sql, const Params& params, std::function<void(Row&&)> each = {}) {
        about_to_run(sql);
        try {
            session_->send_ahead(sql, params, nullptr, std::move(each));
        } catch (const DriverFailure& f) {
            throw failure(f.error, f.sql.isEmpty() ? sql : f.sql);
        }
    };
    if (firm > 0) {
        send("SELECT pg_advisory_xact_lock_shared(?)", {kNumberTakingLock});
        send("SELECT pg_advisory_xact_lock(?, ?)", {kFirmNumbersClass, firm});
    } else {
        send("SELECT pg_advisory_xact_lock(?)", {kNumberTakingLock});
    }
    for (const std::shared_ptr<detail::GuardedRead>& g : guarded) {
        if (g->answer->answered) {
            // A read that failed failed the transaction: nothing is left to compare.
            if (g->answer->failed) continue;
            Params params = g->params;
            params.push_back(fingerprint(g->digests));
            send(kGuardHead + g->sql + kGuardTail, params);
        } else {
            // Its answer would come only with this batch, from before the lock: it is read
            // again after the lock, and its rows are those.
            g->superseded = true;
            if (g->each) send(g->sql, g->params, g->each);
        }
    }
    // The number the server takes, kept with the save's mark for a COMMIT whose answer is
    // lost.
    if (numbers_.taken) {
        const auto state = numbers_.taken->state;
        send("SELECT set_config('" + QString(kTakenSetting) + "', CAST((" + numbers_.taken->sql + ") AS TEXT), true) AS n",
             numbers_.taken->params, [state](Row&& r) { state->taken = r.value(0).toLongLong(); });
        if (!marks_.sent) send_mark();
        send(QString("UPDATE %1 SET taken = %2 WHERE mark = ?").arg(kSaveMarks, taken_number_expression()),
             {marks_.mark});
    }
}

QString Connection::taken_number_expression()
{
    return QString("CAST(current_setting('%1') AS BIGINT)").arg(kTakenSetting);
}

ProposedNumber Connection::propose_number(const QString& next_sql, const Params& params)
{
    ProposedNumber out;
    out.s_ = std::make_shared<ProposedNumber::State>();
    out.s_->c = this;
    const auto state = out.s_;
    const auto take = [state](Row&& r) {
        state->proposed = r.value(0).toLongLong();
        state->answered = true;
    };
    // The server takes it again under the lock once its save mark can keep it (a lost
    // COMMIT's answer is then asked of the mark); else the read is read again and compared.
    const bool by_server = lock_deferred() && !numbers_.taken && marks_.kept->value_or(false) &&
                           marks_.takes_numbers->value_or(false);
    if (!by_server) {
        read_ahead(next_sql, params, take);
        return out;
    }
    state->on_server = true;
    numbers_.taken = detail::DeferredLock::Taken{next_sql, params, state};
    check_text_lengths(next_sql, params, backend());
    about_to_run(next_sql);
    try {
        session_->send_ahead(next_sql, params, nullptr, take);
    } catch (const DriverFailure& f) {
        throw failure(f.error, f.sql.isEmpty() ? next_sql : f.sql);
    }
    return out;
}

qint64 ProposedNumber::proposed() const
{
    if (!s_) throw Error("No number was read.");
    if (!s_->answered) s_->c->settle();
    if (!s_->answered) throw Error("The database returned no next number.");
    return s_->proposed;
}

Param ProposedNumber::value() const
{
    if (!on_server()) return Param(proposed());
    return Param::on_server(Connection::taken_number_expression(), proposed());
}

Param ProposedNumber::text(const QString& before) const
{
    const QString proposed_text = before + QString::number(proposed());
    if (!on_server()) return Param(proposed_text);
    return Param::on_server(QString("CAST(? AS TEXT) || current_setting('") + kTakenSetting + "')", proposed_text,
                            {Param(before)});
}

qint64 ProposedNumber::taken() const { return s_ && s_->taken ? *s_->taken : proposed(); }

}

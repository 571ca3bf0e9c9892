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

void Connection::lock_before(const QString& sql) const
{
    if (lock_deferred() && writes_of(sql) == Writes::Stored && !detail::writes_nothing_stored(sql)) send_number_lock();
}

void Connection::send_number_lock() const
{
    const qint64 firm = numbers_.firm;
    const std::vector<std::shared_ptr<detail::GuardedRead>> guarded = std::move(numbers_.guarded);
    numbers_ = detail::DeferredLock();
    tx_.numbers_locked = true;
    const auto send = [this](const QString& sql, const Params& params, std::function<void(Row&&)> each = {}) {
        about_to_run(sql);
        try {
            pg_->send_ahead(sql, params, nullptr, std::move(each));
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
}

}

/*
 * Detects that a document changed since it was opened by comparing revision numbers. The stored
 * revision is read at once by stored or queued by stored_ahead; for_save turns it into the
 * revision to write, or check_save_again throws a refusal. stamp then writes that number, and
 * belongs in the same transaction, after the rows are in place.
 */
#include "engine/common/mdl_document_revision.h"
#include "engine/common/mdl_bill_common.h"
#include "engine/platform/operator_seam.h"

namespace revision {

namespace {
QString stored_sql(const DocumentRows& rows)
{
    // An aggregate returns one row even when nothing matches, so the count is what tells a missing
    // document from one at revision 0.
    return QString("SELECT COUNT(*) AS n, MAX(COALESCE(%1, 0)) AS r FROM %2 WHERE ")
               .arg(kColumn, db::checked_identifier(rows.table)) +
           rows.where;
}
}

std::optional<qint64> stored(const db::Connection& c, const DocumentRows& rows)
{
    const auto r = c.first(stored_sql(rows), rows.params);
    if (!r || r->i64("n") == 0) return std::nullopt;
    return r->i64("r");
}

StoredAhead stored_ahead(db::Transaction& tx, const db::Connection& c, const DocumentRows& rows)
{
    // The lock is asked for before the read is queued, so the revision compared is one no other
    // writer can still move.
    tx.lock(rows.table);
    StoredAhead a;
    a.c_ = &c;
    a.answer_ = std::make_shared<StoredAhead::Answer>();
    // The callback shares ownership of the answer, so it can still be filled after the StoredAhead
    // is copied or dropped. No matching rows leaves the revision empty but marks it answered.
    c.ahead().read_ahead(stored_sql(rows), rows.params, [answer = a.answer_](db::Row&& r) {
        answer->answered = true;
        if (r.i64("n") > 0) answer->revision = r.i64("r");
    });
    return a;
}

std::optional<qint64> StoredAhead::get() const
{
    // A default-made StoredAhead reads like a document without rows.
    if (!answer_) return std::nullopt;
    if (!answer_->answered) c_->settle();
    return answer_->revision;
}

QString changed_text(const QString& document)
{
    return document + " Was Changed On Another Computer After It Was Opened: Open It Again.";
}

QString deleted_text(const QString& document)
{
    return document + " Was Deleted On Another Computer After It Was Opened.";
}

qint64 check_save_again(db::Transaction& tx, db::Connection& c, const DocumentRows& rows, qint64 opened,
                        const QString& document)
{
    return check_save_again(stored_ahead(tx, c, rows), opened, document);
}

qint64 check_save_again(const StoredAhead& ahead, qint64 opened, const QString& document)
{
    const std::optional<qint64> now = ahead.get();
    if (!now) throw bill::Refusal(deleted_text(document), "Sorry", ui::vbInformation);
    // Any difference refuses, not just a higher number: opened at 3 and stored at 3 returns 4,
    // stored at 4 throws.
    if (*now != opened) throw bill::Refusal(changed_text(document), "Sorry", ui::vbInformation);
    return opened + 1;
}

qint64 for_save(db::Transaction& tx, db::Connection& c, const DocumentRows& rows, std::optional<qint64> opened,
                const QString& document)
{
    // This path takes its lock inside stored_ahead; the other one has to take it here before
    // reading.
    if (opened) return check_save_again(tx, c, rows, *opened, document);
    // Saved over without being opened here: a copy that opened it before cannot save over
    // this save.
    tx.lock(rows.table);
    if (const std::optional<qint64> now = stored(c, rows)) return *now + 1;
    return 0;
}

qint64 for_save(const StoredAhead& now, std::optional<qint64> opened, const QString& document)
{
    // No lock is taken here, since stored_ahead asked for it when the read was queued.
    if (opened) return check_save_again(now, *opened, document);
    if (const std::optional<qint64> stored_now = now.get()) return *stored_now + 1;
    return 0;
}

void stamp(db::Connection& c, const DocumentRows& rows, qint64 revision)
{
    // The revision goes first because the SET placeholder stands before those of the condition.
    db::Params p{revision};
    p.insert(p.end(), rows.params.begin(), rows.params.end());
    c.exec(db::writes_table(rows.table, QString("UPDATE %1 SET %2 = ? WHERE ").arg(db::checked_identifier(rows.table), kColumn) +
                                             rows.where),
           p);
}

}

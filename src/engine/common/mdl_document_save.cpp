/*
 * Drives a document's save through fixed steps in one transaction, with its reads queued together.
 * Ahead hands out holders that are empty until their wait is answered: declare_reads queues them,
 * settle_with_heads has them answered, and the later steps use them. An exception from any step
 * before the commit leaves run_steps without reaching it.
 */
#include "engine/common/mdl_document_save.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/sql_marks.h"

namespace document_save {

std::shared_ptr<db::Rows> Ahead::rows(const QString& sql, const db::Params& params)
{
    return rows_read_ahead(c_, sql, params);
}

std::map<qint64, QString> ItemNames::by_id() const
{
    std::map<qint64, QString> names;
    for (const db::Row& r : *rows_) names[r.i64("it_id")] = r.text("it_nm");
    return names;
}

ItemNames Ahead::item_names(const std::vector<qint64>& ids)
{
    // No ids would make an empty IN list, so nothing is sent and the names stay empty.
    if (ids.empty()) return ItemNames();
    return ItemNames(rows("SELECT it_id, it_nm FROM item_master WHERE it_id IN (" + db::marks(ids.size()) + ")",
                          db::Params(ids.begin(), ids.end())));
}

AccountsRead Ahead::accounts(qint64 fid, const QStringList& names, const std::vector<qint64>& ids,
                             const ItemAccounts& named_after)
{
    read_heads_ahead(c_, fid, names, ids, named_after);
    return AccountsRead(c_, fid);
}

bool AccountsRead::found(qint64 hd_id) const { return c_ && heads_not_read_ahead(*c_, fid_, {hd_id}).empty(); }

TakenVoucherId Ahead::voucher_id(const QDate& posting_date)
{
    TakenVoucherId out;
    // Without a server transaction the holder keeps no answer, and value() then gives 0.
    if (c_.is_sqlite() || c_.transaction().transaction_depth() == 0) return out;
    out.c_ = &c_;
    out.date_ = posting_date;
    out.transaction_ = c_.transaction().transaction_serial();
    out.answer_ = std::make_shared<TakenVoucherId::Answer>();
    // A sequence does not go back on rollback, so a failed save leaves a gap in the ids.
    c_.ahead().read_ahead("SELECT nextval(pg_get_serial_sequence('qntr_master', 'id')) AS id", {},
                          [answer = out.answer_](db::Row&& r) {
                              answer->id = r.i64("id");
                              answer->answered = true;
                          });
    return out;
}

qint64 TakenVoucherId::value() const
{
    if (!answer_) return 0;
    if (!answer_->answered) c_->settle();
    if (!answer_->answered) throw db::Error("The database returned no voucher id.");
    // The flag sits in the shared answer, so repeated calls, even on copies, insert the row once.
    if (!answer_->stored) {
        // Keeps an id taken in one transaction from being inserted by a later one on the same
        // connection.
        if (c_->transaction().transaction_serial() != transaction_)
            throw db::Error("The voucher id was taken by a save that has ended.");
        c_->exec("INSERT INTO qntr_master (id, tr_dt) VALUES (?, ?)", {answer_->id, date_});
        answer_->stored = true;
    }
    return answer_->id;
}

revision::StoredAhead Ahead::revision(const revision::DocumentRows& rows)
{
    return revision::stored_ahead(tx_, c_, rows);
}

db::ProposedNumber Ahead::proposed_number(const QString& next_sql, const db::Params& params)
{
    return c_.propose_number(next_sql, params);
}

NumberAhead Ahead::next_number(qint64 fid, const QString& table, const QString& column)
{
    return next_number_ahead(c_, fid, table, column);
}

std::shared_ptr<db::Rows> Ahead::keys_of_new_rows(const QString& table, const QString& key_column, qint64 count)
{
    // Callers must allow for a null pointer here, not an empty set of rows.
    if (c_.is_sqlite()) return nullptr;
    return rows("SELECT k FROM (SELECT nextval(pg_get_serial_sequence('" + db::checked_identifier(table) + "', '" +
                    db::checked_identifier(key_column) + "')) AS k FROM generate_series(1, ?)) n ORDER BY k",
                {count});
}

void run_steps(db::Connection& c, qint64 fid, Document& doc)
{
    // Runs before the transaction opens, so a refused entry takes no lock.
    doc.check_entry();
    // On a server the save makes two waits: everything the save reads, then the number lock
    // (which every other copy's save of the firm waits on) with the rows and COMMIT.
    db::Transaction tx(c);
    tx.stores();
    // Firm 0 stands for the lock shared by every firm.
    tx.lock(doc.lock_key(), doc.locks_every_firm() ? 0 : fid);
    Ahead ahead(c, tx);
    doc.declare_reads(ahead);
    // Must come before check_read, which works on the answers of the queued reads.
    settle_with_heads(c, fid);
    doc.check_read();
    if (const auto document = doc.take_number()) tx.describe(*document);
    // Comes before remove_earlier, so a posting that is refused has not yet touched the earlier
    // version.
    doc.check_posting();
    doc.remove_earlier();
    doc.write_rows(ahead);
    doc.post();
    tx.commit();
    // Has to follow the commit, since reads queued in write_rows may be answered just then.
    doc.committed();
}

void add_address_and_notes(Columns& header, const std::array<QString, 4>& address, std::span<const QString> notes)
{
    for (int k = 0; k < 4; ++k) header.push_back({QString("add%1").arg(k + 1), address[size_t(k)].trimmed()});
    // The number of notes sets the columns: two notes write n1 and n2, and none adds no column.
    for (size_t k = 0; k < notes.size(); ++k) header.push_back({QString("n%1").arg(k + 1), notes[k].trimmed()});
}

}

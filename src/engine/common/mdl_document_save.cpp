#include "engine/common/mdl_document_save.h"
#include "engine/common/mdl_ginning_tds.h"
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
    if (ids.empty()) return ItemNames();
    return ItemNames(rows("SELECT it_id, it_nm FROM item_master WHERE it_id IN (" + db::marks(ids.size()) + ")",
                          db::Params(ids.begin(), ids.end())));
}

void Ahead::accounts(qint64 fid, const QStringList& names, const std::vector<qint64>& ids,
                     const ItemAccounts& named_after)
{
    read_heads_ahead(c_, fid, names, ids, named_after);
}

VoucherIdAhead Ahead::voucher_id(const QDate& posting_date) { return new_voucher_id_ahead(c_, posting_date); }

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
    if (c_.is_sqlite()) return nullptr;
    return rows("SELECT k FROM (SELECT nextval(pg_get_serial_sequence('" + db::checked_identifier(table) + "', '" +
                    db::checked_identifier(key_column) + "')) AS k FROM generate_series(1, ?)) n ORDER BY k",
                {count});
}

void run_steps(db::Connection& c, qint64 fid, Document& doc)
{
    doc.check_entry();
    // On a server the save makes two waits: everything the save reads, then the number lock
    // (which every other copy's save of the firm waits on) with the rows and COMMIT.
    db::Transaction tx(c);
    tx.stores();
    tx.lock(doc.lock_key(), fid);
    Ahead ahead(c, tx);
    doc.declare_reads(ahead);
    settle_with_heads(c, fid);
    doc.check_read();
    if (const auto document = doc.take_number()) tx.describe(*document);
    doc.check_posting();
    doc.remove_earlier();
    doc.write_rows(ahead);
    doc.post();
    tx.commit();
    doc.committed();
}

void add_address_and_notes(Columns& header, const std::array<QString, 4>& address, const std::array<QString, 6>& notes)
{
    for (int k = 0; k < 4; ++k) header.push_back({QString("add%1").arg(k + 1), address[size_t(k)].trimmed()});
    for (int k = 0; k < 6; ++k) header.push_back({QString("n%1").arg(k + 1), notes[size_t(k)].trimmed()});
}

RentTdsQuestions Ahead::rent_tds_questions(const Books& b, const QString& party, const QDate& date)
{
    return RentTdsQuestions(b.on(c_), party, date);
}

}

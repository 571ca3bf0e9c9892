#include "engine/masters/mdl_unused_accounts.h"
#include "engine/common/heads/heads.h"
#include "engine/common/books.h"
#include "engine/masters/mdl_account_merge.h"
#include "engine/platform/db.h"
#include "engine/platform/sql_marks.h"

namespace {

// The tables that grow by thousands of rows a day (the journal, the lots, the bags, the
// sale lines): each of their account columns leads an index of its own (schema_base), so
// whether a row names an account is one look in it. The journal's account column is read
// from the kept journal totals, which hold every row with a firm, an account and a date;
// the few rows without a firm or a date have an index of their own.
bool asked_of_its_index(const QString& table)
{
    static const QStringList large{"cash_book", "daily_entry_master", "ind_wt_master", "invoice_details_master"};
    return large.contains(table, Qt::CaseInsensitive);
}

// The condition that keeps an account h no row names: the journal's totals first (most
// accounts have rows there, and the rest of the condition is then not worked), then a
// look in each large table's account indexes, then the other tables' account ids, read
// once each.
QString named_by_no_row()
{
    // Each look one seek for the account in hand, as a value rather than an EXISTS, which a
    // server may turn into a join that reads the whole index once the table looks small.
    const auto none = [](const QString& table, const QString& condition) {
        return "(SELECT 1 FROM " + table + " r WHERE " + condition + " LIMIT 1) IS NULL";
    };
    QStringList looks{"h.hd_id NOT IN (SELECT t.hd_id FROM cash_book_account_totals t WHERE t.row_count > 0)",
                      none("cash_book", "r.hd_id = h.hd_id AND (r.fid IS NULL OR r.tr_dt IS NULL)")};
    QStringList rest;
    for (const AccountColumns& t : account_columns()) {
        for (const QString& col : t.columns) {
            if (!asked_of_its_index(t.table))
                rest << "SELECT " + col + " FROM " + t.table + " WHERE " + col + " IS NOT NULL";
            else if (!(QString(t.table) == "cash_book" && col == "hd_id"))
                looks << none(t.table, "r." + col + " = h.hd_id");
        }
    }
    if (!rest.isEmpty()) looks << "h.hd_id NOT IN (" + rest.join(" UNION ALL ") + ")";
    return looks.join(" AND ");
}

QString unused_accounts_sql(const QString& more)
{
    return "SELECT h.hd_id, h.hd_nm, h.pls FROM head_master h WHERE h.fid = ?" + more + " AND " + named_by_no_row();
}

}

const QStringList& default_account_names()
{
    static const QStringList names{
        "VAT Account",          "Packing Account",        "Purchase Commission Account",
        "C.S.T Account",        "Lorry Frieght Account",  "Postage Account",
        "Round Off Account",    "Other Expences-Sales",   "Commission Account(Buying)",
        "Cartage Account",      "Other Expenses in Purchase", "Commission Account",
        "Association Fee Account", "Cess Account",        "Hamali Account",
        "Weighing Fee Account", "Consignment Expenses A/C", "Insurance Account",
        "Purchase Cess Account"};
    return names;
}

std::vector<UnusedAccount> unused_accounts(const Books& b)
{
    // The default accounts (the firm's first of each name) are found in the same statement.
    db::Params params{b.fid, b.fid};
    for (const QString& name : default_account_names()) params.push_back(name);
    std::vector<UnusedAccount> out;
    for (const db::Row& r : b.db.query(
             unused_accounts_sql(" AND h.hd_id >= 23 AND h.hd_id NOT IN (SELECT MIN(d.hd_id) FROM head_master d WHERE "
                                 "d.fid = ? AND d.hd_nm IN (" +
                                 db::marks(default_account_names().size()) + ") GROUP BY d.hd_nm)") +
                 " ORDER BY h.hd_nm, h.hd_id",
             params))
        out.push_back({r.i64("hd_id"), r.text("hd_nm"), r.text("pls")});
    return out;
}

int delete_unused_accounts(const Books& b, const std::vector<qint64>& hd_ids)
{
    if (hd_ids.empty()) return 0;
    db::Connection& c = b.db;
    db::Params params{b.fid};
    for (qint64 id : hd_ids) params.push_back(id);
    // Looked at again under the firm's lock: a posting made since the list was built keeps its
    // account. The look is read first and again by the server under the lock, sent with the
    // removals and COMMIT (db::run_save).
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("head_master", b.fid);
        std::vector<qint64> still_unused;
        for (const db::Row& r : c.query(unused_accounts_sql(" AND h.hd_id IN (" + db::marks(hd_ids.size()) + ")"), params))
            still_unused.push_back(r.i64("hd_id"));
        for (qint64 id : still_unused) heads::remove_unused(c, b.fid, id);
        tx.commit();
        return int(still_unused.size());
    });
}

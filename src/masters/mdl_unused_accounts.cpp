/*
 * Finds head_master accounts of the current fid that no row names, and deletes chosen ones. Both
 * queries share one test: the id must be missing from the columns that account_columns() lists, so
 * a column left out there protects nothing. unused_accounts builds the list;
 * delete_unused_accounts takes ids, repeats that test inside a transaction and deletes what still
 * passes.
 */
#include "masters/mdl_unused_accounts.h"
#include "common/app_state.h"
#include "common/mdl_account_lookups.h"
#include "common/mdl_connection.h"
#include "masters/mdl_account_merge.h"

namespace {

// Every account id that some row names.
QString named_ids_sql()
{
    // NULLs are left out because NOT IN against a list holding one NULL is never true, and both
    // callers would then find no accounts at all.
    QStringList parts;
    for (const AccountColumns& t : account_columns())
        for (const QString& col : t.columns)
            parts << "SELECT " + col + " FROM " + t.table + " WHERE " + col + " IS NOT NULL";
    return parts.join(" UNION ALL ");
}

QString placeholders(size_t n)
{
    QStringList q;
    for (size_t i = 0; i < n; ++i) q << "?";
    return q.join(", ");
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

std::vector<UnusedAccount> unused_accounts()
{
    // The marks are filled by position: fid first, then one id per default name, 19 in all, so
    // this order must follow the SQL.
    db::Params params{g().current_fid};
    for (const QString& name : default_account_names()) params.push_back(head_id_by_name_escaped(name));
    std::vector<UnusedAccount> out;
    for (const db::Row& r : main_db().query("SELECT hd_id, hd_nm, pls FROM head_master WHERE fid = ? AND hd_id >= 23 "
                                            "AND hd_id NOT IN (" + placeholders(default_account_names().size()) +
                                                ") AND hd_id NOT IN (" + named_ids_sql() + ") ORDER BY hd_nm, hd_id",
                                            params))
        out.push_back({r.i64("hd_id"), r.text("hd_nm"), r.text("pls")});
    return out;
}

int delete_unused_accounts(const std::vector<qint64>& hd_ids)
{
    if (hd_ids.empty()) return 0;
    db::Connection& c = main_db();
    db::Transaction tx(c, {"head_master"});
    db::Params params{g().current_fid};
    for (qint64 id : hd_ids) params.push_back(id);
    // Looked at again under the lock: a posting made since the list was built keeps its account.
    std::vector<qint64> still_unused;
    // Ids of another fid drop out too, and an id passed twice comes back once.
    for (const db::Row& r : c.query("SELECT hd_id FROM head_master WHERE fid = ? AND hd_id IN (" +
                                        placeholders(hd_ids.size()) + ") AND hd_id NOT IN (" + named_ids_sql() + ")",
                                    params))
        still_unused.push_back(r.i64("hd_id"));
    for (qint64 id : still_unused)
        c.exec("DELETE FROM head_master WHERE fid = ? AND hd_id = ?", {g().current_fid, id});
    // Without this the destructor of tx rolls the deletes back.
    tx.commit();
    return int(still_unused.size());
}

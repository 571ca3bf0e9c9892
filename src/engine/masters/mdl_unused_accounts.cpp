#include "engine/masters/mdl_unused_accounts.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_connection.h"
#include "engine/masters/mdl_account_merge.h"
#include "engine/platform/sql_marks.h"

namespace {

// Each account id that some row names, once. Joined to the accounts and kept where it
// finds none, it reads every table once and keeps only the distinct ids: PostgreSQL then
// hashes a few thousand ids instead of a NOT IN over millions of rows.
QString used_ids_sql()
{
    QStringList parts;
    for (const AccountColumns& t : account_columns())
        for (const QString& col : t.columns)
            parts << "SELECT " + col + (parts.isEmpty() ? " AS id" : "") + " FROM " + t.table + " WHERE " + col +
                         " IS NOT NULL";
    return "SELECT DISTINCT id FROM (" + parts.join(" UNION ALL ") + ") named";
}

QString unused_accounts_sql(const QString& more)
{
    return "SELECT h.hd_id, h.hd_nm, h.pls FROM head_master h LEFT JOIN (" + used_ids_sql() +
           ") used ON used.id = h.hd_id WHERE h.fid = ? AND used.id IS NULL" + more;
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
    // The default accounts (the firm's first of each name) are found in the same statement.
    db::Params params{g().current_fid, g().current_fid};
    for (const QString& name : default_account_names()) params.push_back(name);
    std::vector<UnusedAccount> out;
    for (const db::Row& r : main_db().query(
             unused_accounts_sql(" AND h.hd_id >= 23 AND h.hd_id NOT IN (SELECT MIN(d.hd_id) FROM head_master d WHERE "
                                 "d.fid = ? AND d.hd_nm IN (" +
                                 db::marks(default_account_names().size()) + ") GROUP BY d.hd_nm) ORDER BY h.hd_nm, h.hd_id"),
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
    for (const db::Row& r : c.query(unused_accounts_sql(" AND h.hd_id IN (" + db::marks(hd_ids.size()) + ")"), params))
        still_unused.push_back(r.i64("hd_id"));
    for (qint64 id : still_unused)
        c.exec("DELETE FROM head_master WHERE fid = ? AND hd_id = ?", {g().current_fid, id});
    tx.commit();
    return int(still_unused.size());
}

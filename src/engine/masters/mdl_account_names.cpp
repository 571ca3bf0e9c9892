#include "engine/masters/mdl_account_names.h"
#include "engine/common/heads/heads.h"
#include "engine/books/stock/mdl_purchase_average_rate.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/platform/db.h"

namespace {

std::vector<AccountChoice> choices(const Books& b, const QString& sql, const db::Params& params, const QString& name_column)
{
    std::vector<AccountChoice> out;
    for (const db::Row& r : b.db.query(sql, params))
        out.push_back({r.i64("hd_id"), r.text(name_column), r.is_null("pls") ? QString(kNoPlace) : r.text("pls")});
    return out;
}

}

std::vector<AccountChoice> user_accounts_like(const Books& b, const QString& prefix)
{
    return choices(b, "SELECT hd_id, hd_nm, pls FROM head_master WHERE prct = ? AND tp > 2 AND hd_id > 18 "
                   "AND hd_nm LIKE ? ESCAPE '\\' ORDER BY hd_nm, pls, hd_id",
                   {Money(0), db::like_prefix(prefix)}, "hd_nm");
}

std::vector<AccountChoice> kannada_accounts_like(const Books& b, const QString& prefix)
{
    return choices(b, "SELECT hd_id, hd_knm, k_pls AS pls FROM head_master WHERE fid = ? "
                   "AND hd_knm LIKE ? ESCAPE '\\' ORDER BY hd_knm, hd_id",
                   {b.fid, db::like_prefix(prefix)}, "hd_knm");
}

bool rename_account(const Books& b, qint64 hd_id, const QString& name, const QString& place, bool keep_place)
{
    if (keep_place)
        return heads::rename_by(b.db, b.fid, hd_id, name.trimmed(), b.user_id) > 0;
    return b.db.exec(heads::sql("UPDATE head_master SET hd_nm = ?, pls = ?, edit_id = ? WHERE hd_id = ? AND fid = ?"),
                     {name.trimmed(), place.trimmed(), b.user_id, hd_id, b.fid}) > 0;
}

std::optional<AccountNameDetails> load_account_name_details(const Books& b, qint64 hd_id)
{
    const auto r = b.db.first("SELECT h.hd_id, h.hd_nm, h.pls, h.depr_perc, h.is_expense_account, g.gnm "
                                   "FROM head_master h LEFT JOIN group_master g ON g.gid = h.gr_id "
                                   "WHERE h.hd_id = ? AND h.fid = ?",
                                   {hd_id, b.fid});
    if (!r) return std::nullopt;
    AccountNameDetails d;
    d.hd_id = r->i64("hd_id");
    d.name = r->text("hd_nm");
    d.place = r->text("pls");
    d.group_name = r->text("gnm");
    if (!r->is_null("depr_perc")) d.depreciation = r->money("depr_perc");
    d.expense_account = r->flag("is_expense_account");
    return d;
}

QString group_for_depreciation(const QString& group_name, Money depreciation)
{
    return depreciation > Money(0) ? QString("Fixed Assets") : group_name;
}

bool save_account_name(const Books& b, qint64 hd_id, const QString& name, const QString& place, qint64 gr_id,
                       Money depreciation, bool expense_account)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    if (c.exec(heads::sql("UPDATE head_master SET hd_nm = ?, depr_perc = ?, pls = ?, gr_id = ?, edit_id = ? "
                          "WHERE hd_id = ? AND fid = ?"),
               {name.trimmed(), depreciation, place.trimmed(), gr_id, b.user_id, hd_id, b.fid}) == 0)
        return false;
    if (expense_account) mark_expense_account(b, hd_id);
    else unmark_expense_account(b, hd_id);
    tx.commit();
    return true;
}

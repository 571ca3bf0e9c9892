#include "engine/masters/mdl_tin_list.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_dealer_types.h"

namespace {

std::vector<TinRow> tin_rows(const QString& condition, const db::Params& more)
{
    db::Params params{g().current_fid};
    params.insert(params.end(), more.begin(), more.end());
    std::vector<TinRow> out;
    for (const db::Row& r : main_db().query("SELECT hd_id, hd_nm, tin FROM head_master WHERE fid = ? AND " +
                                                condition + " ORDER BY hd_nm, hd_id",
                                            params))
        out.push_back({r.i64("hd_id"), r.text("hd_nm"), r.text("tin"), !r.is_null("tin")});
    return out;
}

}

std::vector<TinRow> accounts_with_tin() { return tin_rows("tin IS NOT NULL", {}); }

std::vector<TinRow> accounts_named_containing(const QString& text)
{
    return tin_rows("hd_nm LIKE ? ESCAPE '\\'", {db::like_contains(text.trimmed())});
}

std::vector<TinRow> accounts_with_tin_beginning(const QString& text)
{
    return tin_rows("tin LIKE ? ESCAPE '\\'", {db::like_prefix(text.trimmed())});
}

bool tin_needs_attention(const QString& tin) { return tin.size() != 11; }

bool store_tin(qint64 hd_id, const QString& tin)
{
    return main_db().exec("UPDATE head_master SET tin = ? WHERE hd_id = ? AND fid = ?",
                          {tax_id_param(tin), hd_id, g().current_fid}) > 0;
}

std::vector<SharedTin> shared_tins()
{
    std::vector<SharedTin> out;
    for (const db::Row& r : main_db().query("SELECT tin, count(*) AS n FROM head_master WHERE fid = ? AND "
                                            "tin IS NOT NULL AND tin <> '' GROUP BY tin HAVING count(*) > 1 "
                                            "ORDER BY tin",
                                            {g().current_fid}))
        out.push_back({r.text("tin"), r.i64("n")});
    return out;
}

std::vector<TinHolder> accounts_of_tin(const QString& tin)
{
    std::vector<TinHolder> out;
    for (const db::Row& r : main_db().query("SELECT hd_id, hd_nm FROM head_master WHERE fid = ? AND tin = ? "
                                            "ORDER BY hd_nm, hd_id",
                                            {g().current_fid, tin.trimmed()}))
        out.push_back({r.i64("hd_id"), r.text("hd_nm")});
    return out;
}

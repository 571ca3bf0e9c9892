/*
 * Reads and updates the `tin` column of `head_master` for one firm at a time. The three account
 * searches differ only in the condition they hand to one shared query, which adds the firm filter
 * and the name order. Shared TINs are looked up in two steps: first the TINs with their counts,
 * then the accounts behind one chosen TIN. Each statement binds `b.fid`, so a call touches the
 * rows of that firm only.
 */
#include "engine/masters/mdl_tin_list.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_dealer_types.h"
#include "engine/platform/db.h"

namespace {

// `condition` is joined into the SQL as it stands, so it must be the code's own text; what the
// operator typed goes through `more`.
std::vector<TinRow> tin_rows(const Books& b, const QString& condition, const db::Params& more)
{
    // The firm's id goes first because its mark stands before those of `condition`, and marks are
    // bound in order.
    db::Params params{b.fid};
    params.insert(params.end(), more.begin(), more.end());
    std::vector<TinRow> out;
    for (const db::Row& r : b.db.query("SELECT hd_id, hd_nm, tin FROM head_master WHERE fid = ? AND " +
                                                condition + " ORDER BY hd_nm, hd_id",
                                            params))
        out.push_back({r.i64("hd_id"), r.text("hd_nm"), r.text("tin"), !r.is_null("tin")});
    return out;
}

}

std::vector<TinRow> accounts_with_tin(const Books& b) { return tin_rows(b, "tin IS NOT NULL", {}); }

std::vector<TinRow> accounts_named_containing(const Books& b, const QString& text)
{
    // Blank text becomes the pattern "%%", which lists every named account of the firm.
    return tin_rows(b, "hd_nm LIKE ? ESCAPE '\\'", {db::like_contains(text.trimmed())});
}

std::vector<TinRow> accounts_with_tin_beginning(const Books& b, const QString& text)
{
    // A NULL TIN never satisfies LIKE, so accounts without one stay out even when the text is
    // blank.
    return tin_rows(b, "tin LIKE ? ESCAPE '\\'", {db::like_prefix(text.trimmed())});
}

bool tin_needs_attention(const QString& tin) { return tin.size() != 11; }

bool store_tin(const Books& b, qint64 hd_id, const QString& tin)
{
    // Comparing the count with 0 reads it, so within a server transaction this call waits for the
    // answer.
    return b.db.exec(heads::sql("UPDATE head_master SET tin = ? WHERE hd_id = ? AND fid = ?"),
                     {tax_id_param(tin), hd_id, b.fid}) > 0;
}

std::vector<SharedTin> shared_tins(const Books& b)
{
    std::vector<SharedTin> out;
    for (const db::Row& r : b.db.query("SELECT tin, count(*) AS n FROM head_master WHERE fid = ? AND "
                                            "tin IS NOT NULL AND tin <> '' GROUP BY tin HAVING count(*) > 1 "
                                            "ORDER BY tin",
                                            {b.fid}))
        out.push_back({r.text("tin"), r.i64("n")});
    return out;
}

std::vector<TinHolder> accounts_of_tin(const Books& b, const QString& tin)
{
    std::vector<TinHolder> out;
    for (const db::Row& r : b.db.query("SELECT hd_id, hd_nm FROM head_master WHERE fid = ? AND tin = ? "
                                            "ORDER BY hd_nm, hd_id",
                                            {b.fid, tin.trimmed()}))
        out.push_back({r.i64("hd_id"), r.text("hd_nm")});
    return out;
}

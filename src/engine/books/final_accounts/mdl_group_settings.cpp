/*
 * Moves group placements between the shared group table and editable grid texts, and checks those
 * texts. settle and the tests work on text alone; save_placement turns it into numbers without
 * checking, so placement_valid has to be asked first.
 */
#include "engine/books/final_accounts/mdl_group_settings.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/platform/db.h"

namespace group_settings {

namespace {
QString cell(const db::Row& r, const char* column)
{
    // Keeps a stored NULL apart from a stored 0: the first shows as an empty cell, the second as
    // "0".
    const QVariant v = r.value(column);
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

qint64 number(const QString& text) { return read_leading_whole_number(text); }
bool flag_set(const QString& text) { return number(text) == 1; }
bool is_flag(const QString& text) { const qint64 n = number(text); return n == 0 || n == 1; }
}

std::vector<GroupRow> groups_in_use(const Books& b)
{
    const db::Rows rows = heads::groups_in_use(b.db, b.fid);
    std::vector<GroupRow> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows)
        out.push_back({r.i64("gid"), r.text("gnm"),
                       {cell(r, "pandl"), cell(r, "balshtcr"), cell(r, "crpos"), cell(r, "balshtdr"), cell(r, "drpos")}});
    return out;
}

Placement settle(Placement p)
{
    // The order decides when both kinds are set: with pandl and balshtcr at 1, balshtcr is emptied
    // here, so the next test no longer fires and pandl stays.
    if (flag_set(p.pandl)) p.balshtcr = p.balshtdr = p.crpos = p.drpos = QString();
    if (flag_set(p.balshtcr) || flag_set(p.balshtdr)) p.pandl = QString();
    return p;
}

bool editor_text_acceptable(const QString& text, bool position)
{
    // 12 is refused as a flag but accepted as a position; an empty position passes because the
    // loop finds no character to refuse.
    if (!position) return is_flag(text);
    for (const QChar ch : text)
        if (!ch.isDigit()) return false;
    return true;
}

bool placement_valid(const Placement& p)
{
    return is_flag(p.pandl) && is_flag(p.balshtcr) && is_flag(p.balshtdr);
}

void save_placement(const Books& b, qint64 gid, const Placement& p)
{
    b.db.exec(db::writes({"group_master"}, "UPDATE group_master SET pandl = ?, balshtcr = ?, crpos = ?, drpos = ?, balshtdr = ? WHERE gid = ?"),
                   {number(p.pandl), number(p.balshtcr), number(p.crpos), number(p.drpos), number(p.balshtdr), gid});
}

void restore_defaults(const Books& b)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    const auto& groups = standard_account_groups();
    for (const GroupPlacement& s : groups)
        if (!s.gnm.isEmpty()) update_group_placement(b, s.gnm, s.pandl, s.balshtcr, s.crpos, s.balshtdr, s.drpos);
    // Standard ids are list positions plus one, so an unnamed entry at index 4 deletes gid 5.
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].gnm.isEmpty()) c.exec(db::writes({"group_master"}, "DELETE FROM group_master WHERE gid = ?"), {qint64(i + 1)});
    tx.commit();
}

}

/*
 * Looks accounts up in head_master, each answer coming from one statement. Every lookup but the
 * one by old id is limited to the books' firm, and names and TINs are trimmed before comparing
 * while the place is matched as given. The name list is read through ReadsTogether, so it can run
 * alone or join a step's batch.
 */
#include "engine/common/mdl_head_lookups.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_messages.h"
#include "engine/platform/db.h"

QStringList head_names(const Books& b)
{
    QStringList names;
    run_alone(b.db, [&](ReadsTogether& reads) { read_head_names_with(reads, b.fid, names); });
    return names;
}

void read_head_names_with(ReadsTogether& reads, qint64 fid, QStringList& names)
{
    const auto [sql, params] = heads::names_read(fid);
    // Rows are appended to the caller's list, which must outlive the run of the reads.
    reads.add(sql, params, [&names](db::Rows&& rows) {
        for (const db::Row& r : rows) names << r.text("hd_nm");
    });
}


bool head_exists_with_place(const Books& b, const QString& name, const QString& place)
{
    return b.db.scalar("SELECT 1 FROM head_master WHERE fid = ? AND hd_nm = ? AND pls = ? LIMIT 1",
                       {b.fid, name.trimmed(), place}).isValid();
}

qint64 head_id_by_trimmed_name_and_place(const Books& b, const QString& name, const QString& place)
{
    const QVariant v = b.db.scalar(
        "SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ? AND pls = ? ORDER BY hd_id LIMIT 1",
        {b.fid, name.trimmed(), place});
    return v.isValid() ? v.toLongLong() : 0;
}

std::optional<QString> tin_used_by_other_head(const Books& b, const QString& tin, qint64 hd_id)
{
    // Excluding hd_id keeps an account from clashing with its own TIN.
    auto row = b.db.first(
        "SELECT hd_nm FROM head_master WHERE fid = ? AND tin = ? AND hd_id <> ? ORDER BY hd_id LIMIT 1",
        {b.fid, tin.trimmed(), hd_id});
    if (!row) return std::nullopt;
    return row->text("hd_nm");
}


qint64 head_id_by_old_id(const Books& b, qint64 old_hd_id)
{
    try {
        const QVariant v =
            b.db.scalar("SELECT hd_id FROM head_master WHERE old_hid = ? ORDER BY hd_id LIMIT 1", {old_hd_id});
        if (v.isValid()) return v.toLongLong();
    } catch (const db::Error& e) {
        // Control falls through to the 0 below, so only the message tells a failure from no match.
        show_error(e);
    }
    return 0;
}

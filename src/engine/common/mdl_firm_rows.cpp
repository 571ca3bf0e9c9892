/*
 * Looks up single firm_master rows on the caller's connection, either a firm's TIN and filing type
 * by id or its id by one of its names.
 */
#include "engine/common/mdl_firm_rows.h"
#include "engine/platform/db.h"

FirmTinAndType firm_tin_and_type(db::Connection& c, qint64 fid)
{
    FirmTinAndType firm;
    const auto row = c.first("SELECT tin, f_tp FROM firm_master WHERE fid = ?", {fid});
    if (row) {
        // A NULL column is skipped so that the struct's defaults, "M" for the filing type,
        // survive.
        if (!row->is_null("tin")) firm.tin = row->text("tin");
        if (!row->is_null("f_tp")) firm.filing_type = row->text("f_tp");
    }
    return firm;
}

namespace {
// The column name goes into the SQL as it is, so pass only fixed names; the value is bound.
std::optional<qint64> firm_id_where(db::Connection& c, const char* column, const QString& value)
{
    const QVariant v =
        c.scalar(QString("SELECT fid FROM firm_master WHERE %1 = ? ORDER BY fid LIMIT 1").arg(column), {value});
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}
}

std::optional<qint64> firm_id_of_name(db::Connection& c, const QString& firm_name)
{
    return firm_id_where(c, "fnm", firm_name);
}

std::optional<qint64> firm_id_of_local_name(db::Connection& c, const QString& local_name)
{
    return firm_id_where(c, "kfnm", local_name);
}

/*
 * Answers the account forms' lookups on head_master and builds the font for Kannada text. The list
 * functions differ only in their column and firm filter, and share one helper that runs the query
 * and flattens the result. Nothing here writes to the database.
 */
#include "engine/masters/mdl_losam.h"
#include "engine/platform/db.h"

namespace {

// Keeps the first column of each row, so the SQL passed in must select the wanted value first.
QStringList column_values(const Books& b, const QString& sql, const db::Params& params)
{
    QStringList out;
    for (const db::Row& r : b.db.query(sql, params)) out << r.value(0).toString();
    return out;
}

}

bool kannada_name_exists(const Books& b, const QString& name, const QString& place)
{
    return b.db
        .scalar("SELECT 1 FROM head_master WHERE fid = ? AND hd_knm = ? AND k_pls = ? LIMIT 1",
                {b.fid, name.trimmed(), place})
        .isValid();
}

QStringList kannada_places_like(const Books& b, const QString& prefix)
{
    // A NULL place fails the LIKE; a blank one would match an empty prefix, so it needs its own
    // test.
    return column_values(b, "SELECT DISTINCT k_pls FROM head_master WHERE fid = ? AND k_pls LIKE ? ESCAPE '\\' "
                        "AND k_pls <> '' ORDER BY k_pls",
                        {b.fid, db::like_prefix(prefix)});
}

QStringList places_like(const Books& b, const QString& prefix)
{
    return column_values(b, "SELECT DISTINCT pls FROM head_master WHERE fid = ? AND pls LIKE ? ESCAPE '\\' "
                        "AND pls <> '' ORDER BY pls",
                        {b.fid, db::like_prefix(prefix)});
}

QStringList addresses_like(const Books& b, const QString& prefix)
{
    return column_values(b, "SELECT DISTINCT add1 FROM head_master WHERE add1 LIKE ? ESCAPE '\\' "
                        "AND add1 <> '' ORDER BY add1",
                        {db::like_prefix(prefix)});
}

QFont kannada_font(const QFont& base, const QString& font_name, int points)
{
    QFont f = base;
    QStringList families;
    // Qt tries the families in order, so a blank setting must not become the first one.
    if (!font_name.trimmed().isEmpty()) families << font_name.trimmed();
    families << "Noto Sans Kannada" << "Noto Serif Kannada";
    f.setFamilies(families);
    f.setPointSize(points);
    return f;
}

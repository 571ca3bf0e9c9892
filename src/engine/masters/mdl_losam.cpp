#include "engine/masters/mdl_losam.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"

namespace {

QStringList column_values(const QString& sql, const db::Params& params)
{
    QStringList out;
    for (const db::Row& r : main_db().query(sql, params)) out << r.value(0).toString();
    return out;
}

}

bool kannada_name_exists(const QString& name, const QString& place)
{
    return main_db()
        .scalar("SELECT 1 FROM head_master WHERE fid = ? AND hd_knm = ? AND k_pls = ? LIMIT 1",
                {g().current_fid, name.trimmed(), place})
        .isValid();
}

QStringList kannada_places_like(const QString& prefix)
{
    return column_values("SELECT DISTINCT k_pls FROM head_master WHERE fid = ? AND k_pls LIKE ? ESCAPE '\\' "
                        "AND k_pls <> '' ORDER BY k_pls",
                        {g().current_fid, db::like_prefix(prefix)});
}

QStringList places_like(const QString& prefix)
{
    return column_values("SELECT DISTINCT pls FROM head_master WHERE fid = ? AND pls LIKE ? ESCAPE '\\' "
                        "AND pls <> '' ORDER BY pls",
                        {g().current_fid, db::like_prefix(prefix)});
}

QStringList addresses_like(const QString& prefix)
{
    return column_values("SELECT DISTINCT add1 FROM head_master WHERE add1 LIKE ? ESCAPE '\\' "
                        "AND add1 <> '' ORDER BY add1",
                        {db::like_prefix(prefix)});
}

QFont kannada_font(const QFont& base, int points)
{
    QFont f = base;
    QStringList families;
    if (!g().font_name.trimmed().isEmpty()) families << g().font_name.trimmed();
    families << "Noto Sans Kannada" << "Noto Serif Kannada";
    f.setFamilies(families);
    f.setPointSize(points);
    return f;
}

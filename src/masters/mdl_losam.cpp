/*
 * Offers values already stored in head_master as typing suggestions and supplies the fonts they
 * are shown in. A fill function passes the typed prefix to its lookup, which reads sorted,
 * distinct values through column_values, and fill then puts them in the list widget. The current
 * firm and the configured Kannada font come from the shared state behind g().
 */
#include "masters/mdl_losam.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/mdl_style.h"
#include <QListWidget>

namespace {

QStringList column_values(const QString& sql, const db::Params& params)
{
    QStringList out;
    for (const db::Row& r : main_db().query(sql, params)) out << r.value(0).toString();
    return out;
}

// The list stays hidden when nothing matches, so no empty box is left on the form.
void fill(QListWidget* list, const QStringList& values, const QFont& font)
{
    list->clear();
    list->hide();
    list->setFont(font);
    list->addItems(values);
    if (list->count() > 0) list->show();
}

QFont verdana_10(const QListWidget* list)
{
    QFont f = list->font();
    f.setFamily("Verdana");
    f.setPointSize(10);
    return f;
}

}

bool kannada_name_exists(const QString& name, const QString& place)
{
    // Only the name is trimmed here; the place is compared exactly as the caller passes it.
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

// Unlike the place lookups, this one has no fid condition, so address lines come from the accounts
// of every firm.
QStringList addresses_like(const QString& prefix)
{
    return column_values("SELECT DISTINCT add1 FROM head_master WHERE add1 LIKE ? ESCAPE '\\' "
                        "AND add1 <> '' ORDER BY add1",
                        {db::like_prefix(prefix)});
}

void fill_kannada_place_list(const QString& prefix, QListWidget* list)
{
    fill(list, kannada_places_like(prefix), kannada_font(list->font()));
}

void fill_place_list(const QString& prefix, QListWidget* list)
{
    fill(list, places_like(prefix), verdana_10(list));
}

void fill_address_list(const QString& prefix, QListWidget* list)
{
    fill(list, addresses_like(prefix), verdana_10(list));
}

QFont kannada_font(const QFont& base, int points)
{
    QFont f = base;
    QStringList families;
    // A configured font leads and the Noto families follow as fallbacks; with a blank font_name,
    // Noto Sans Kannada comes first.
    if (!g().font_name.trimmed().isEmpty()) families << g().font_name.trimmed();
    families << "Noto Sans Kannada" << "Noto Serif Kannada";
    f.setFamilies(families);
    f.setPointSize(points);
    return f;
}

void set_kannada_font(QWidget* w, int points) { w->setFont(kannada_font(w->font(), points)); }

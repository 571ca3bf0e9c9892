/*
 * Refills a suggestion list from a database query and shows it only if something matched; the
 * three fillers differ in query and font alone and share one routine.
 */
#include "screens/masters/losam_boxes.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include <QListWidget>

namespace {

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
    // Starts from the list's own font, so only family and size change.
    QFont f = list->font();
    f.setFamily("Verdana");
    f.setPointSize(10);
    return f;
}

}

void fill_kannada_place_list(const QString& prefix, QListWidget* list)
{
    // The query runs before fill is entered, so if it throws, the list stays as it was.
    fill(list, kannada_places_like(session_books(), prefix), kannada_font(list->font(), app_state().font_name));
}

void fill_place_list(const QString& prefix, QListWidget* list)
{
    fill(list, places_like(session_books(), prefix), verdana_10(list));
}

void fill_address_list(const QString& prefix, QListWidget* list)
{
    fill(list, addresses_like(session_books(), prefix), verdana_10(list));
}

void set_kannada_font(QWidget* w, int points) { w->setFont(kannada_font(w->font(), app_state().font_name, points)); }

#include "screens/common/item_lookup_boxes.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_master_lists.h"
#include "engine/common/mdl_messages.h"
#include "engine/platform/operator_seam.h"
#include <QComboBox>
#include <QListWidget>

void show_trapped_lookup_error(const db::Error& e)
{
    if (!show_if_database_failure(e)) ui::msg_box("Error 0 (" + e.text() + ") at line 0", ui::vbOKOnly);
}

namespace {

// Empties the box and lists the items; a failure of the query is shown here.
void fill_lot_items(QComboBox* box, const QDate& date, LotItems which, bool trapped)
{
    try {
        box->clear();
        box->addItems(lot_item_names(session_books(), date, which));
    } catch (const db::Error& e) {
        if (!trapped) throw;
        show_trapped_lookup_error(e);
    }
}

}

void check_item_list_with(ReadsTogether& reads, QWidget* box)
{
    // The screen's moment first: the check made after it counts for the screen.
    lists_since(box);
    open_connection();
    master_lists::check_with(reads, main_db(), master_lists::Which::items);
}

void fill_item_list(QComboBox* box) { fill_list_box(box, item_names_by_name(session_books(), lists_since(box)), "Verdana", 10); }

void fill_item_list_by_id(QListWidget* box)
{
    const QStringList names = item_names_by_id(session_books(), lists_since(box));
    AppState& s = app_state();
    for (const QString& name : names)
        if (name.size() > s.longest_item_name_length) s.longest_item_name_length = int(name.size());
    fill_list_box(box, names, "Verdana", 10);
}

void fill_hsn_items_like(QListWidget* box, const QString& prefix)
{
    box->hide();
    fill_list_box(box, hsn_item_names_like(session_books(), prefix, lists_since(box)), "Verdana", 10);
    if (box->count() > 0) box->show();
}

void fill_item_group_list(QComboBox* box)
{
    box->clear();
    box->addItems(item_group_names(session_books()));
}

void fill_lot_items_of_date(QComboBox* box, const QDate& date) { fill_lot_items(box, date, LotItems::all, true); }

void fill_lot_items_not_billed(QComboBox* box, const QDate& date)
{
    fill_lot_items(box, date, LotItems::not_billed, false);
}

void fill_lot_items_with_agent_bill(QComboBox* box, const QDate& date)
{
    fill_lot_items(box, date, LotItems::with_agent_bill, true);
}

void fill_lot_items_without_purchase_bill(QComboBox* box, const QDate& date)
{
    fill_lot_items(box, date, LotItems::without_purchase_bill, true);
}

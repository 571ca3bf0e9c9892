#include "screens/common/lot_lookup_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/session.h"
#include "engine/platform/operator_seam.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

void clear_box(QWidget* box)
{
    if (auto* c = qobject_cast<QComboBox*>(box)) c->clear();
    else if (auto* l = qobject_cast<QListWidget*>(box)) l->clear();
}

}

bool fill_lot_parties_without_purchase_bill(const QDate& date, qint64 fid, QWidget* box, qint64 item_id)
{
    clear_box(box);
    const QStringList names = lot_agent_names(session_books().of_firm(fid), date, item_id, false);
    auto* combo = qobject_cast<QComboBox*>(box);
    if (names.isEmpty() || !combo) return false;
    combo->addItems(names);
    return true;
}

bool fill_lot_parties_with_purchase_bill(const QDate& date, qint64 fid, QWidget* box, qint64 item_id)
{
    clear_box(box);
    return fill_lot_parties_read(box, lot_agent_names(session_books().of_firm(fid), date, item_id, true));
}

bool fill_lot_parties_read(QWidget* box, const QStringList& names)
{
    clear_box(box);
    if (names.isEmpty()) return false;
    if (auto* c = qobject_cast<QComboBox*>(box)) c->addItems(names);
    else if (auto* l = qobject_cast<QListWidget*>(box)) l->addItems(names);
    else return false;
    return true;
}

bool fill_weighed_parties_not_billed(const QDate& date, qint64 fid, QWidget* box, qint64 item_id)
{
    const QStringList names = weighed_party_names_not_billed(session_books().of_firm(fid), date, item_id);
    auto* combo = qobject_cast<QComboBox*>(box);
    if (names.isEmpty() || !combo) return false;
    combo->clear();
    combo->addItems(names);
    return true;
}

bool lot_number_is_repeated(qint64 lot_number, qint64 agent_id, const QDate& date, QLineEdit* box, QWidget* form,
                            qint64 except_lot_code)
{
    if (!lot_number_taken(session_books(), lot_number, agent_id, date, except_lot_code)) return false;
    darken_form(form);
    ui::msg_box("Sorry, Lot Numbers Can not be repeated", ui::vbExclamation, "Sorry");
    if (box) box->setFocus();
    restore_form_color(form);
    return true;
}

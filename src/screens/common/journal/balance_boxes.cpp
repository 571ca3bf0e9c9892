#include "screens/common/journal/balance_boxes.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_lot_lookups.h"
#include "screens/common/form_style.h"
#include "engine/platform/operator_seam.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {
template <typename Box> void fill_names(Box* box, const QStringList& names)
{
    if (!names.isEmpty()) fill_list_box(box, names, "verdana", 9);
}
}

void show_last_voucher(QLabel* label)
{
    if (auto text = last_voucher_summary(session_books(), app_state().voucher_multi_mode)) label->setText(*text);
}

void fill_head_names(QComboBox* box, qint64 fid) { fill_names(box, head_names(session_books().of_firm(fid))); }

void fill_head_names(QListWidget* box, qint64 fid) { fill_names(box, head_names(session_books().of_firm(fid))); }

void fill_head_names(QComboBox* box, const QStringList& names) { fill_names(box, names); }

bool check_lot_code_of_party(qint64 lot_code, qint64 hd_id, QLineEdit* lot_code_box)
{
    if (lot_code_belongs_to_party(session_books(), lot_code, hd_id)) return true;
    ui::msg_box("Sorry,Check For Correct Lot Code", ui::vbExclamation, "");
    lot_code_box->setSelection(0, lot_code_box->text().length());
    lot_code_box->setFocus();
    return false;
}

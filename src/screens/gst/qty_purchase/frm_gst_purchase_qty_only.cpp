#include "screens/gst/qty_purchase/frm_gst_purchase_qty_only.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {
const char* kQtyTitle = "Purchase";
const char* kQtyCreditNote = "Credit Note";
}

frm_gst_purchase_qty_only::frm_gst_purchase_qty_only()
{
    // A line is a quantity and a rate: the bag boxes stay behind, hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{lp, txt_bagwt, lq, txt_bags}) w->hide();

    // The remark lines take the place of the delivery address while ticked.
    connect(chk_n, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        if (on) {
            fram_address->hide();
            fram_n->show();
            txt_n[0]->setFocus();
        } else {
            fram_n->hide();
        }
    });

    // The fourth charge is a charge of its own, with its account list like the others.
    txt_amt_k[3]->setReadOnly(false);
    charge4_ahead_ = new TypeAheadBox(txt_prt[3], lst_acnms[3], TypeAheadKind::heads, this);
    charge4_ahead_->set_list_font_size(9);
    connect(charge4_ahead_, &TypeAheadBox::accepted, this, [this] { txt_amt_k[3]->setFocus(); });
    connect(txt_amt_k[3], &QLineEdit::textChanged, this, [this] {
        if (!filling_ && read_leading_number(txt_grand->text()) > Money()) Calculate_Round_off();
    });
}

gst_purchase::Family frm_gst_purchase_qty_only::purchase_family() const { return gst_purchase_qty_only_family(); }

QString frm_gst_purchase_qty_only::screen_title() const { return credit_notes_ ? kQtyCreditNote : kQtyTitle; }

gst_bill_template::ScreenParts frm_gst_purchase_qty_only::screen_parts() const
{
    return {.deemed = false, .help = true};
}

void frm_gst_purchase_qty_only::screen_caption_hook()
{
    // Until an item is chosen the quantity and the rate are unit-less.
    lt->setText("Quantity");
    lr->setText("Rate");
    filling_ = true;
    chk_n->setChecked(false);
    filling_ = false;
    chk_n->show();
}

QString frm_gst_purchase_qty_only::legend_text() const
{
    return "F2   = Create Party\r\n\r\nF6   = Create Item\r\n\r\nF8   = Create Other Account\r\n\r\n";
}

void frm_gst_purchase_qty_only::go_home()
{
    if (!app_state().show_menu_on_close) return;
    // A firm that bills by quantity works from the dashboard.
    if (session().qty_billing) show_dashboard();
    else open_main_menu();
}

void frm_gst_purchase_qty_only::party_highlighted()
{
    frm_GST_Purchase::party_highlighted();
    // The dealer type names the bill here; it is not kept from this screen.
    cmb_dlr_type->hide();
}

void frm_gst_purchase_qty_only::party_accepted() { gst_bill_template::party_accepted(); }

void frm_gst_purchase_qty_only::choose_item()
{
    filling_ = true;
    gst_bill_template::choose_item();
    filling_ = false;
    txt_wt->setFocus();
}

QWidget* frm_gst_purchase_qty_only::missing_before_line() const
{
    if (txt_party_nm->text().trimmed().isEmpty()) return txt_party_nm;
    if (!date_in_box().isValid()) return txt_date;
    if (!number_given()) return txt_inv_no;
    if (txt_item->text().trimmed().isEmpty()) return txt_item;
    return nullptr;
}

bool frm_gst_purchase_qty_only::form_event_filter(QObject* watched, QEvent* e)
{
    if (filling_ || e->type() != QEvent::FocusIn || (watched != txt_wt && watched != txt_rate && watched != txt_descr))
        return frm_GST_Purchase::form_event_filter(watched, e);
    auto* box = static_cast<QLineEdit*>(watched);
    if (QWidget* missing = missing_before_line()) {
        missing->setFocus();
    } else if (box == txt_wt) {
        if (read_leading_number(txt_bagwt->text()) > Money() && read_leading_number(txt_bags->text()) > Money())
            txt_rate->setFocus();
        else
            select_all_text(box);
    } else if (box == txt_rate && !typed_item()) {
        // "Invalid Item" was said and the focus is back in the item box.
    } else if (read_leading_number(txt_wt->text()).is_zero()) {
        txt_wt->setFocus();
    } else {
        // An unregistered supplier's bill is a bill of supply: no rates on its lines.
        if (box == txt_rate && supplier_kind() == gst_purchase::Kind::bill_of_supply) {
            for (QLineEdit* r : {txt_sgst, txt_cgst, txt_igst}) r->clear();
            lbl_type->setText(gst_purchase::caption_of(gst_purchase::Kind::bill_of_supply));
        }
        select_all_text(box);
    }
    return Form::form_event_filter(watched, e);
}

void frm_gst_purchase_qty_only::open_creation_form(const char* form_name)
{
    // The creation form leaves the focus here when it closes.
    open_form_over_caller(form_name);
}

bool frm_gst_purchase_qty_only::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    // No deletes of a date or of a typed invoice, no cash row, no other panels here.
    if (key == Qt::Key_D && e->modifiers() == Qt::AltModifier) return true;
    switch (key) {
    case Qt::Key_Escape:
        // The lorry panel closes first; a bill with lines is saved or cleared before the
        // screen closes.
        if (!fram_lorry->isHidden()) fram_lorry->hide();
        else if (msgflx_kot->rows() <= 1) unload();
        return true;
    case Qt::Key_F12:
    case Qt::Key_F5:
        credit_notes_ = key == Qt::Key_F12;
        cmd_clear_Click();
        return true;
    case Qt::Key_F1:
        show_key_legend(this, legend_text(), false);
        return true;
    case Qt::Key_F2: open_creation_form("frmNewArrival"); return true;
    case Qt::Key_F6: open_creation_form("frm_gst_item"); return true;
    case Qt::Key_F8: open_creation_form("frm_new_acc_mer"); return true;
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F7:
    case Qt::Key_F9:
    case Qt::Key_F10:
    case Qt::Key_F11:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) break;
        // The invoice number follows the date.
        if (QApplication::focusWidget() == txt_date) {
            check_masked_date(txt_date);
            if (date_in_box().isValid()) txt_inv_no->setFocus();
            return true;
        }
        // The e-way bill number, where Clear leaves the focus, leads to the supplier.
        if (QApplication::focusWidget() == txt_eway) {
            txt_party_nm->setFocus();
            return true;
        }
        break;
    default:
        break;
    }
    return frm_GST_Purchase::form_key_down(e);
}

void show_gst_purchase_qty_only() { show_purchase_screen<frm_gst_purchase_qty_only>(); }
void show_gst_purchase_qty_only(const LedgerRequest& r) { show_purchase_screen<frm_gst_purchase_qty_only>(r); }

/*
 * Adapts the goods purchase screen to bills entered by amount and a typed GST rate instead of by
 * weight and rate. The constructor hides the goods boxes and adds boxes for GST rate, TDS percent
 * and narration. Enter takes a line from the item to the amount, then to the TDS percent, where
 * the line is stored; the focus filter turns the user back when the supplier, date, number, item
 * or rate is still missing. The typed rate feeds both the tax boxes and the stored line's tax.
 * While filling_ is set, focus changes made by the code itself skip those checks.
 */
#include "screens/gst/other_purchase/frm_gst_other_purchase.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/common/grid_routines.h"
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const char* kOtherTitle = "Other GST Bills";

// The widgets of a grid layout's column, captions and boxes alike.
QList<QWidget*> column_widgets(QGridLayout* g, int col)
{
    QList<QWidget*> out;
    // Empty cells give a null item and nested layouts give an item without a widget; both are
    // passed over.
    for (int row = 0; row < g->rowCount(); ++row)
        if (QLayoutItem* item = g->itemAtPosition(row, col); item && item->widget()) out << item->widget();
    return out;
}

}

// The base's layout is addressed by position: item 1 is the header grid, item 2 the line row and
// item 4 the body. A change of order in the base has to be followed here.
frm_gst_other_purchase::frm_gst_other_purchase()
{
    // The header asks for no e-way bill or order: a Clear that sends the focus there
    // lands on the supplier.
    auto* header = qobject_cast<QGridLayout*>(layout()->itemAt(1)->layout());
    for (int col : {0, 1})
        for (QWidget* w : column_widgets(header, col)) w->hide();
    txt_eway->setFocusProxy(txt_party_nm);
    txt_ord_by->setFocusProxy(txt_party_nm);

    // The line row: item or service, GST rate, amount and the bill's TDS percent; the
    // goods boxes stay behind it, hidden, carrying a line's values.
    auto* entry = qobject_cast<QGridLayout*>(layout()->itemAt(2)->layout());
    // This runs before the new boxes are added, because columns 2 and 7 are used again below and a
    // later pass would hide the new boxes too.
    for (int col : {2, 3, 4, 5, 7})
        for (QWidget* w : column_widgets(entry, col)) w->hide();
    txt_gst_rate = new QLineEdit(this);
    make_number_box(txt_gst_rate, NumberKind::Rate, "GST Rate", false, 2);
    entry->addWidget(new QLabel("GST Rate", this), 0, 2);
    entry->addWidget(txt_gst_rate, 1, 2);
    // The amount is keyed here rather than worked out, so the box has to be writable and able to
    // take the focus.
    txt_amt->setReadOnly(false);
    txt_amt->setFocusPolicy(Qt::StrongFocus);
    make_number_box(txt_amt, NumberKind::Amount, "Amount");
    txt_tds = new QLineEdit(this);
    make_number_box(txt_tds, NumberKind::Rate, "TDS %", false, 2);
    entry->addWidget(new QLabel("TDS %", this), 0, 7);
    entry->addWidget(txt_tds, 1, 7);
    // The percent box is as wide as the rate box; the room the description had stays free.
    entry->setColumnStretch(7, 0);
    entry->setColumnStretch(8, 2);
    txt_tds->setMaximumWidth(txt_amt->sizeHint().width());
    setTabOrder(txt_item, txt_gst_rate);
    setTabOrder(txt_gst_rate, txt_amt);
    setTabOrder(txt_amt, txt_tds);

    txt_narration = new QLineEdit(this);
    txt_narration->setPlaceholderText("Narration");
    txt_narration->hide();
    if (auto* body = qobject_cast<QBoxLayout*>(layout()->itemAt(4)->layout()))
        if (auto* left = qobject_cast<QBoxLayout*>(body->itemAt(0)->layout())) left->addWidget(txt_narration);

    for (QLineEdit* e : {txt_gst_rate, txt_amt, txt_tds}) e->installEventFilter(this);
    // Choosing another supplier puts the narration away.
    connect(txt_party_nm, &QLineEdit::textEdited, txt_narration, &QWidget::hide);
}

gst_purchase::Family frm_gst_other_purchase::purchase_family() const { return gst_other_purchase_family(); }

QString frm_gst_other_purchase::screen_title() const { return kOtherTitle; }

gst_bill_template::ScreenParts frm_gst_other_purchase::screen_parts() const
{
    // The freight and the lorry are never keyed here.
    return {.deemed = false, .delivery_state = false, .lorry = false};
}

void frm_gst_other_purchase::screen_caption_hook()
{
    lbl_select_item->setText("Service/Item   Description");
    lbl_delivery->setText("Delivery At");
    txt_narration->hide();
    Grid* gr = msgflx_kot;
    // A width of 0 puts a column out of sight: 2 to 5 and 7 are closed this way, leaving their
    // indexes unchanged for code that fills the grid.
    const int widths[11] = {650, 6000, 0, 0, 0, 0, 3000, 0, 1000, 1000, 1000};
    for (int c = 0; c < 11; ++c) gr->set_col_width(c, widths[c]);
    fit_grid_width_100(gr);
    gr->set_text_matrix(0, 1, "Item/Service");
}

QString frm_gst_other_purchase::legend_text() const
{
    return "F2   = Edit Accounts\r\n\r\nF3   = Brokarage\r\n\r\nF4   = Delivery Address\r\n\r\nF5   = Debit Note\r\n\r\n"
           "F6   = Net Rate\r\n\r\nF8   = Forced Delete";
}

gst_purchase::Bill frm_gst_other_purchase::purchase_bill() const
{
    // The base gathers the bill first; only the two header values that have boxes of their own on
    // this screen are then written over it.
    gst_purchase::Bill b = frm_GST_Purchase::purchase_bill();
    b.header.narration = txt_narration->text();
    b.header.tds_percent = read_leading_number(txt_tds->text());
    return b;
}

void frm_gst_other_purchase::stored_shown(const gst_purchase::StoredBill& s)
{
    const gst_purchase::Header& h = s.bill.header;
    // A zero percent is shown as an empty box, and the narration box appears only when the stored
    // text has more than blanks.
    txt_tds->setText(h.tds_percent.is_zero() ? QString() : plain_number_text(h.tds_percent));
    txt_narration->setText(h.narration);
    txt_narration->setVisible(!h.narration.trimmed().isEmpty());
}

// The item is ignored: the tax comes from the typed rate, the supplier's kind and the amount. A
// bill dated before the GST start gets an empty LineTax, whatever rate is typed.
gst_bill::LineTax frm_gst_other_purchase::item_tax(const gst_bill::Item&, Money amount) const
{
    if (!gst_purchase::is_gst_era(session_books().gst_start_date, date_in_box())) return gst_bill::LineTax();
    return gst_purchase::typed_rate_tax(supplier_kind(), read_leading_number(txt_gst_rate->text()), amount);
}

// Shows the typed rate in the tax boxes by supplier kind. With 18 typed, a local supplier gets 9
// in SGST and the same text in CGST, while an interstate one gets 18 in IGST. Other kinds leave
// the boxes as they are.
void frm_gst_other_purchase::split_rate()
{
    const Money rate = read_leading_number(txt_gst_rate->text());
    switch (supplier_kind()) {
    case gst_purchase::Kind::local:
        txt_sgst->setText(plain_number_text(gst_purchase::half_rate(rate)));
        txt_cgst->setText(txt_sgst->text());
        break;
    case gst_purchase::Kind::interstate: txt_igst->setText(plain_number_text(rate)); break;
    default: break;
    }
}

// More than a test: when something is missing it also moves the focus to the item box, and
// form_event_filter relies on that.
bool frm_gst_other_purchase::line_started()
{
    if (!txt_party_nm->text().trimmed().isEmpty() && date_in_box().isValid() && number_given() &&
        !txt_item->text().trimmed().isEmpty())
        return true;
    txt_item->setFocus();
    return false;
}

void frm_gst_other_purchase::choose_item()
{
    filling_ = true;
    gst_bill_template::choose_item();
    filling_ = false;
    // An item without an IGST rate leaves the rate box as it was.
    if (current_item_.igst) txt_gst_rate->setText(format_00_00(*current_item_.igst));
    if (gst_purchase::makes_bill_of_supply(current_item_))
        lbl_type->setText(gst_purchase::caption_of(gst_purchase::Kind::bill_of_supply));
    split_rate();
    // By now filling_ is off, so the focus filter sees this move and passes the focus on to the
    // rate box if that is empty.
    txt_amt->setFocus();
}

std::optional<gst_bill::Line> frm_gst_other_purchase::line_to_store()
{
    // The boxes are checked before the item is looked up, so a line with a bad number or no rate
    // never reaches the database. An empty rate is refused, but a typed 0 goes through.
    if (!check_number_box(txt_gst_rate) || !check_number_box(txt_amt) || !check_number_box(txt_tds))
        return std::nullopt;
    if (txt_gst_rate->text().trimmed().isEmpty()) {
        txt_gst_rate->setFocus();
        return std::nullopt;
    }
    gst_bill::Item it;
    if (!attempt([&] {
            it = gst_purchase::item_or_new_service(main_db(), txt_item->text(),
                                                   read_leading_number(txt_gst_rate->text()));
        })) {
        txt_item->setFocus();
        return std::nullopt;
    }
    gst_bill::Line l;
    l.sr_no = read_leading_whole_number(txt_edit_sr_no->text());
    l.it_id = it.it_id;
    l.item_name = it.name;
    l.amt = read_leading_number(txt_amt->text());
    // Weight 1 with the amount as rate keeps weight times rate equal to the amount: 1500 is stored
    // as 1 at 1500.
    l.wt = 1;
    l.rate = l.amt;
    l.tax = item_tax(it, l.amt);
    return l;
}

void frm_gst_other_purchase::amount_entered()
{
    // A line's weight is 1 and its rate its amount; the goods boxes follow without
    // working out an amount of their own.
    filling_ = true;
    txt_wt->setText("1");
    txt_rate->setText(plain_number_text(read_leading_number(txt_amt->text())));
    filling_ = false;
    txt_tds->setFocus();
}

bool frm_gst_other_purchase::form_event_filter(QObject* watched, QEvent* e)
{
    if (!filling_ && e->type() == QEvent::FocusIn &&
        (watched == txt_gst_rate || watched == txt_amt || watched == txt_tds)) {
        auto* box = static_cast<QLineEdit*>(watched);
        // No amount before its rate; "0" is a rate.
        const bool rate_missing = box == txt_amt && txt_gst_rate->text().trimmed().isEmpty();
        // line_started() may have moved the focus to the item box. The hasFocus() test below
        // notices this, so text is split and selected only if the user really stays in the box.
        if (line_started() && rate_missing) {
            txt_gst_rate->setFocus();
        } else if (box->hasFocus()) {
            if (box == txt_amt) split_rate();
            select_all_text(box);
        }
    } else if (!filling_ && e->type() == QEvent::FocusOut && watched == txt_gst_rate) {
        // Leaving the rate box refreshes the tax boxes even when the user goes somewhere other
        // than the amount.
        split_rate();
    }
    return frm_GST_Purchase::form_event_filter(watched, e);
}

bool frm_gst_other_purchase::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_N && e->modifiers() == Qt::AltModifier) {
        txt_narration->show();
        txt_narration->clear();
        txt_narration->setFocus();
        return true;
    }
    // Only Ctrl and Alt are ruled out, so the keypad's Enter, which carries a modifier of its own,
    // works like Return.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget* w = QApplication::focusWidget();
        if (w == txt_item) {
            running_update();
            // The focus filter diverts this to the rate box while no rate is typed.
            txt_amt->setFocus();
            return true;
        }
        if (w == txt_gst_rate) {
            txt_amt->setFocus();
            return true;
        }
        if (w == txt_amt) {
            amount_entered();
            return true;
        }
        if (w == txt_tds) {
            // The TDS percent is the last stop of the line row, so Enter here stores the line,
            // though the percent itself belongs to the bill's header.
            store_line();
            return true;
        }
        if (w == txt_narration) {
            cmd_save->isVisible() ? cmd_save->setFocus() : txt_item->setFocus();
            return true;
        }
        if (w == txt_net_amt) {
            // The rate before tax is a goods rate: the line goes on at its amount.
            net_rate_enter();
            txt_amt->setFocus();
            return true;
        }
    }
    return frm_GST_Purchase::form_key_down(e);
}

void show_gst_other_purchase() { show_purchase_screen<frm_gst_other_purchase>(); }
void show_gst_other_purchase(const LedgerRequest& r) { show_purchase_screen<frm_gst_other_purchase>(r); }

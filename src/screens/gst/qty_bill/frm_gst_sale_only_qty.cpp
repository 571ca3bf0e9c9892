/*
 * Adapts the shared GST bill template to billing by quantity, on a purchase or a sales side read
 * from app_state().qty_form_mode when a document is loaded. purchase_, vochtype_ and
 * proforma_mode_ together decide the document through doc(), so a change of mode sets its field
 * before a new number is proposed. Several overrides let the template do its work first and then
 * alter the result, which makes their order matter. On the sales side a tax-inclusive rate is
 * reduced when the focus leaves the rate box, and reduced_rate_ holds the resulting text so that
 * it is not reduced again.
 */
#include "screens/gst/qty_bill/frm_gst_sale_only_qty.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace gst_bill;

namespace {
// Grid columns beyond the shown ones: the row's key, the description, the discount percent.
enum QtyCol { qc_key = 15, qc_des = 16, qc_disc_perc = 17, qc_count = 18 };

// A db::Error gives its own text; the message of any other exception is read as UTF-8.
QString qty_error_text(const std::exception& e)
{
    if (const auto* de = dynamic_cast<const db::Error*>(&e)) return de->text();
    return QString::fromStdString(e.what());
}

}

void show_quantity_bill()
{
    auto* f = forms::get<frm_gst_sale_only_qty>();
    // The side is settled before the form is shown, so a form still loaded from the other side is
    // cleared first.
    f->follow_side();
    f->show_modeless();
}

frm_gst_sale_only_qty::frm_gst_sale_only_qty()
{
    lblv = new QLabel(this);
    // The label belongs to the form in any case, but gets a place in the heading only if the
    // form's first layout item is a box layout.
    if (auto* heading = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout())) heading->insertWidget(1, lblv);
    lfr = new QLabel("R Off", fram_totals);
    if (auto* g = qobject_cast<QGridLayout*>(fram_totals->layout())) g->addWidget(lfr, 5, 0);
    // The clicked signal comes from the user and not from setChecked, so code that changes the
    // tick moves neither panels nor focus. Unticking hides the remarks without bringing the
    // address panel back.
    connect(chk_n, &QCheckBox::clicked, this, [this](bool on) {
        if (on) {
            fram_address->hide();
            fram_n->show();
            txt_n[0]->setFocus();
        } else {
            fram_n->hide();
        }
    });
    connect(cmd_pro_list, &QPushButton::clicked, this, [this] { cmd_pro_list_Click(); });
}

Family frm_gst_sale_only_qty::family() const { return gst_quantity_bill_family(); }

Doc frm_gst_sale_only_qty::doc() const { return voucher_doc(family(), proforma_mode_, vochtype_, purchase_); }

gst_bill_template::ScreenParts frm_gst_sale_only_qty::screen_parts() const
{
    return {.deemed = false,
            .help = true,
            .recall_notice = true,
            .line_discount = true,
            .lorry = false,
            .joins_recalled = true,
            .print = !purchase_};
}

// The set-up: the side the tiles chose, its voucher kind, and on the sales side the kind's
// next number (the purchase side keys the supplier's).
void frm_gst_sale_only_qty::load_document()
{
    // The side and kind are set before the template's load runs, because doc() is built from them.
    // Each load also returns the kind to "Purchase" or "Sales", which ends a debit note.
    purchase_ = app_state().qty_form_mode;
    vochtype_ = purchase_ ? "Purchase" : "Sales";
    lbl_frame->setText(vochtype_);
    lblv->setText(purchase_ ? "F12:Credit Note" : "F12:Debit Note");
    // A supplier's number is a text; proformas are numbered on both sides.
    const bool supplier = purchase_ && !proforma_mode_;
    if (supplier) clear_number_box(txt_inv_no);
    else make_number_box(txt_inv_no, NumberKind::Count, "Inv No");
    gst_bill_template::load_document();
    // This follows the template's load so that no proposed number is left in the box where the
    // supplier's own number is to be typed.
    if (supplier) {
        proposed_number_ = 0;
        txt_inv_no->clear();
    }
    // An empty marker matches no typed rate, so the first rate of the new document counts as not
    // yet reduced.
    reduced_rate_.clear();
}

void frm_gst_sale_only_qty::screen_caption_hook()
{
    lbl_type->setText("-");
    txt_ord_by->clear();
    if (QLabel* l = field_caption(txt_ord_by)) l->setText("Vehicle No");
    lt->setText("Quantity");
    lr->setText("Rate(Inclusive Tax)");
    l1->setText("Total GST");
    for (QWidget* w : {static_cast<QWidget*>(txt_bagwt), static_cast<QWidget*>(txt_bags),
                       static_cast<QWidget*>(txt_ttl_bags)})
        show_field(w, false);
    if (QLabel* l = field_caption(txt_ttl_wt)) l->setText("Total Qty");
    chk_n->show();
    fram_n->hide();
    txt_prt[3]->hide();
    show_totals_area(false);
    // load_document does not reset proforma_mode_ here, so the buttons follow the flag when the
    // screen is set up again.
    cmd_pro->setVisible(proforma_mode_);
    cmd_pro_list->setVisible(proforma_mode_);
}

void frm_gst_sale_only_qty::follow_side()
{
    // A form not yet loaded reads the side in load_document, and one already on the right side
    // keeps the bill being keyed.
    if (is_loaded() && app_state().qty_form_mode != purchase_) cmd_clear_Click();
}

void frm_gst_sale_only_qty::go_home() { show_dashboard(); }

QString frm_gst_sale_only_qty::legend_text() const
{
    return QStringList{"F2   = Create Party", "F4   = Delivery Address", "F6   = Create Item",
                       "F8   = Create Other Account"}
        .join("\r\n\r\n");
}

QString frm_gst_sale_only_qty::kind_caption(Kind k) const { return caption_of(k, purchase_); }

void frm_gst_sale_only_qty::set_grid_headings()
{
    gst_bill_template::set_grid_headings();
    Grid* gr = msgflx_kot;
    gr->set_cols(qc_count);
    const int widths[11] = {650, 2500, 0, 0, 900, 1000, 1000, 1500, 1000, 1000, 0};
    // Only columns 0 to 10 have a width in the table. Columns 11 to 17 get zero: they stay out of
    // sight but still hold text, such as the description in 16 and the discount percent in 17.
    for (int c = 0; c < qc_count; ++c) gr->set_col_width(c, c < 11 ? widths[c] : 0);
    set_grid_headers_11(gr, "S.No", "Item", "Wt/Bag", "No Of Bags", "Quantity", "Rate", "Discount", "Net Amount",
                        "SGST", "CGST", "IGST");
    fit_grid_width_100(gr);
}

// The family's cells, with the discount and the net where the amount and description
// stand, and the description and discount percent in hidden columns.
void frm_gst_sale_only_qty::write_grid_row(int r, const Line& l)
{
    gst_bill_template::write_grid_row(r, l);
    Grid* gr = msgflx_kot;
    // Columns 6 and 7 are written after the template's row, or its values would stand under the
    // Discount and Net Amount headings.
    gr->set_text_matrix(r, 6, format_00_00(l.disc_amt));
    gr->set_text_matrix(r, 7, format_00_00(l.amt));
    gr->set_text_matrix(r, qc_des, l.des);
    gr->set_text_matrix(r, qc_disc_perc, format_00_00(l.disc_perc));
}

// A line taken back keeps its stored rate: it is already before tax.
void frm_gst_sale_only_qty::edit_grid_line(int row)
{
    take_line_back(row);
    // Marking the text as already reduced makes rate_left return early until the user changes it.
    reduced_rate_ = txt_rate->text();
}

// Reduces a tax-inclusive rate to the rate before tax and puts it back in the box. With taxes of
// 18 percent, a typed 118 becomes 100; leaving the box again with that text unchanged matches
// reduced_rate_ and does nothing.
void frm_gst_sale_only_qty::rate_left()
{
    if (purchase_ || !session().tax_inclusive_rates) return;
    if (txt_rate->text() == reduced_rate_) return;
    const Money rate = read_leading_number(txt_rate->text());
    // Without a rate and a quantity above zero the text stays as typed and unmarked, so the next
    // time the box is left it is tried again.
    if (!(rate > Money()) || !(read_leading_number(txt_wt->text()) > Money())) return;
    std::optional<Item> it;
    try {
        it = item_by_name(main_db(), txt_item->text());
    } catch (const std::exception& e) {
        if (!show_if_database_failure(e)) ui::msg_box(qty_error_text(e), ui::vbOKOnly);
        return;
    }
    if (!it) return;
    txt_rate->setText(plain_number_text(rate_before_tax(rate, full_rate(item_tax(*it, Money())))));
    // The marker is read back from the box, so that the later comparison is between texts exactly
    // as the box holds them.
    reduced_rate_ = txt_rate->text();
    // A line being edited takes the rate before tax too.
    running_update();
}

bool frm_gst_sale_only_qty::form_event_filter(QObject* watched, QEvent* e)
{
    // Focus also leaves the box when another window opens, so this can run several times for one
    // rate; the marker absorbs the repeats. While filling_ is set the code is writing the boxes,
    // and nothing is reduced. The template still gets the event.
    if (watched == txt_rate && e->type() == QEvent::FocusOut && !filling_) rate_left();
    return gst_bill_template::form_event_filter(watched, e);
}

// A supplier's number that recalls no bill starts a new one: on to its lines.
void frm_gst_sale_only_qty::txt_inv_no_KeyPress_enter()
{
    gst_bill_template::txt_inv_no_KeyPress_enter();
    // Tested after the template's handler, since only then is it known whether the number recalled
    // a bill.
    if (supplier_bill() && !zer_bill && owned_supplier_ == 0 && !txt_inv_no->text().trimmed().isEmpty())
        txt_item->setFocus();
}

// The vehicle number is the bill's lorry number too.
Bill frm_gst_sale_only_qty::screen_bill() const
{
    Bill b = gst_bill_template::screen_bill();
    b.header.lorry.lorry_no = txt_ord_by->text();
    return b;
}

void frm_gst_sale_only_qty::cmd_save_Click()
{
    // Only a proforma is asked about here; other kinds go straight to the template's save.
    if (proforma_mode_ && ui::msg_box("Are You Sure to Save Bill?", ui::vbYesNo, "Notice") != ui::vbYes) return;
    gst_bill_template::cmd_save_Click();
}

void frm_gst_sale_only_qty::start_debit_note()
{
    // The clear has to come first: loading a fresh document sets the kind back to "Sales", which
    // would undo the lines below.
    cmd_clear_Click();
    vochtype_ = "Debit Note";
    lbl_frame->setText(vochtype_);
    lblv->setText("F5 :Sales");
    propose_new_number();
    txt_eway->setFocus();
}

// Proforma mode: the two proforma buttons, and the number box on the next proforma
// number; the lines keyed so far stay for the proforma.
void frm_gst_sale_only_qty::enter_proforma_mode()
{
    proforma_mode_ = true;
    cmd_pro->show();
    cmd_pro_list->show();
    // On the purchase side the box took free text until now, so it becomes a number box before a
    // number is proposed.
    make_number_box(txt_inv_no, NumberKind::Count, "Inv No");
    propose_new_number();
}

void frm_gst_sale_only_qty::leave_proforma_mode()
{
    // The flag drops before the clear, so that the fresh document is set up as an ordinary bill.
    proforma_mode_ = false;
    cmd_pro->hide();
    cmd_pro_list->hide();
    cmd_clear_Click();
}

// Stages the list in the database and then prints the report. A failed staging returns before the
// report, and the selection also takes in proformas whose bill_form is null.
void frm_gst_sale_only_qty::cmd_pro_list_Click()
{
    try {
        stage_proforma_list(main_db(), Context::of(session_books()));
    } catch (const std::exception& e) {
        ui::msg_box(qty_error_text(e), ui::vbCritical, "Error");
        return;
    }
    // This screen's proformas of the year.
    print_report(session_books(), "pro_report", false, false, 1, CrystalReport1,
                 "isnull({profarma_master.bill_form}) or {profarma_master.bill_form}='" + family().bill_form + "'");
}

void frm_gst_sale_only_qty::open_over_bill(const QString& form_name)
{
    open_form_over_caller(form_name);
}

bool frm_gst_sale_only_qty::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // Each press of Escape takes one step: out of proforma mode, else the address panel
        // closes, else the form unloads if the grid has only its heading row. With lines in the
        // grid the key is claimed and the bill stays.
        if (proforma_mode_) {
            leave_proforma_mode();
        } else if (!fram_address->isHidden()) {
            fram_address->hide();
        } else if (msgflx_kot->rows() == 1) {
            unload();
        }
        return true;
    case Qt::Key_F2:
        open_over_bill("frmNewArrival");
        return true;
    case Qt::Key_F5:
        // The fresh document comes up as the side's own kind, so F5 also leads from a debit note
        // back to sales.
        cmd_clear_Click();
        return true;
    case Qt::Key_F6:
        open_over_bill("frm_gst_item");
        return true;
    case Qt::Key_F8:
        open_over_bill("frm_new_acc_mer");
        return true;
    case Qt::Key_F10:
        enter_proforma_mode();
        return true;
    case Qt::Key_F12:
        // The purchase side keeps no note of its own: F12 starts a new bill there.
        if (purchase_) cmd_clear_Click();
        else start_debit_note();
        return true;
    case Qt::Key_F3:
    case Qt::Key_F9:
        // Claimed with no action, which keeps these two keys from the template's handler.
        return true;
    default:
        break;
    }
    return gst_bill_template::form_key_down(e);
}

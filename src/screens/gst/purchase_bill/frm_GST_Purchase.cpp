// The GST purchase bill screen: its own controls, the supplier, the lines kept as this
// copy's pending purchase lines, the recall by the supplier's invoice number, the
// previous bills and the foot.
#include "screens/gst/purchase_bill/frm_GST_Purchase.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/type_ahead_box.h"
#include "engine/masters/mdl_rates.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

using gst_bill::Line;

namespace {

const char* kTitle = "Builty Purchase";
const char* kCreditNote = "Credit Note";

// A db::Error is asked for its own text(); the pointer cast yields null for anything else, which
// falls back to what(), read as UTF-8.
QString failure_text(const std::exception& e)
{
    if (const auto* de = dynamic_cast<const db::Error*>(&e)) return de->text();
    return QString::fromStdString(e.what());
}

}

frm_GST_Purchase::frm_GST_Purchase() { build_purchase_controls(); }

// Runs once, from the constructor, over the layout the template has already built. It finds its
// places by position: the first layout item is the heading row, the last is the button row, and
// the totals sit in a grid. Moving those rows in the template moves these controls too.
void frm_GST_Purchase::build_purchase_controls()
{
    // The supplier's invoice number is a text ("102/17"), not a number.
    clear_number_box(txt_inv_no);
    clear_number_box(txt_inv_no_for_del);
    lbl_frame->setText(kTitle);

    cmb_dlr_type = new QComboBox(this);
    cmb_dlr_type->hide();
    // Shown with the supplier, in room kept for it as wide as its entries.
    cmb_dlr_type->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    keep_room(cmb_dlr_type);
    if (auto* heading = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout())) heading->addWidget(cmb_dlr_type);
    txt_del_type = new QLineEdit(this);
    txt_del_type->hide();
    txt_lot_code = new QLineEdit(this);
    txt_lot_code->hide();
    auto* totals = qobject_cast<QGridLayout*>(fram_totals->layout());
    // The three boxes go into column 3 of the totals grid, in rows 2, 3 and 4 (2 + k). Of the
    // three, a[0] alone has a handler and is read into the bill, as apply_gst.
    for (size_t k = 0; k < a.size(); ++k) {
        a[k] = new QCheckBox("Apply GST", fram_totals);
        a[k]->setChecked(true);
        a[k]->hide();
        // Shown with the lines, in the place kept for them before.
        keep_room(a[k]);
        if (totals) totals->addWidget(a[k], 2 + int(k), 3);
    }
    // No deemed export on a purchase.
    chk_deemed->hide();
    // Enter moves from the order box to the supplier, the date, the invoice number and
    // the line. Tab visits the supplier's state, state code and GSTN right after the
    // supplier, where they are corrected; the e-way bill comes after the line.
    const QList<QWidget*> order = {txt_ord_by, txt_party_nm, txt_state, txt_code, txt_gstn,
                                   txt_date,   txt_inv_no,   txt_item,  txt_bagwt, txt_bags,
                                   txt_wt,     txt_rate,     txt_descr, txt_eway};
    // Each call places one box right after the one before it, so the pairs must be set in list
    // order for the chain to hold from txt_ord_by to txt_eway.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    cmd_delete = new QPushButton("Delete", this);
    cmd_delete->hide();
    // Index 4 counts from zero, so Delete becomes the fifth item of the button row. A button added
    // to or taken from that row in the template shifts it.
    if (auto* buttons = qobject_cast<QBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout()))
        buttons->insertWidget(4, cmd_delete);

    // The previous bills stand over the line grid while they are shown.
    fram_prev_bills = new QFrame(this);
    fram_prev_bills->setFrameShape(QFrame::StyledPanel);
    fram_prev_bills->setAutoFillBackground(true);
    auto* pb = new QVBoxLayout(fram_prev_bills);
    pb->addWidget(new QLabel("Previous GST Bills of This Party", fram_prev_bills));
    msgflx_prev_bills = new Grid(fram_prev_bills);
    pb->addWidget(msgflx_prev_bills);
    fram_prev_bills->hide();

    // activated fires on the user's choice only, so setting the index in party_highlighted does
    // not write to the supplier. The list index is itself the stored code: 0 for "Registered
    // Dealer", 1 for "Un-Registered Dealer". The order of the entries in load_document must
    // therefore stay as it is. The hidden code box follows only once the write has succeeded.
    connect(cmb_dlr_type, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (!attempt([&] {
            gst_purchase::fix_master(main_db(), gst_purchase::Context::of(session_books(), has_right(Right::pur_ed), has_right(Right::party_ed)), gst_purchase::MasterFix::dealer_type,
                                     read_leading_whole_number(txt_hd_id->text()), QString::number(index));
        }))
            return;
        txt_del_type->setText(QString::number(index));
        ui::msg_box("Updated", ui::vbInformation, "Success");
        txt_item->setFocus();
    });
    connect(msgflx_prev_bills, &Grid::double_clicked, this, [this](int row, int) { prev_bill_chosen(row); });
    connect(msgflx_prev_bills, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return;
        e->accept();
        prev_bill_chosen(msgflx_prev_bills->row());
    });
    // textEdited is raised by typing and not by setText, so a recall that fills this box does not
    // pass through here.
    connect(txt_inv_no, &QLineEdit::textEdited, this, [this] { fram_prev_bills->hide(); });
    connect(cmd_delete, &QPushButton::clicked, this, [this] { cmd_delete_Click(); });
    // "Apply GST" takes the first charge into the taxable amount or out of it at once.
    connect(a[0], &QCheckBox::toggled, this, [this] {
        // show_stored sets filling_ before it restores the tick of a stored bill, when the lines
        // are not yet in the grid; a foot worked out at that moment would mix two bills. With the
        // totals hidden there is no foot to refresh.
        if (!filling_ && fram_totals->isVisible()) Calculate_Round_off();
    });
}

QString frm_GST_Purchase::screen_title() const { return kTitle; }

gst_bill_template::ScreenParts frm_GST_Purchase::screen_parts() const
{
    // No deemed export on a purchase.
    return {.deemed = false};
}

// Tells the template which table and columns hold these bills. The bill form is taken from
// purchase_family(), so a derived screen that overrides that one method changes the form here as
// well.
gst_bill::Family frm_GST_Purchase::family() const
{
    gst_bill::Family f;
    f.table = "daily_entry_master";
    f.number_column = "invoice_number";
    f.party_column = "hd_id";
    f.bill_form = purchase_family().bill_form;
    // Lorries come from the purchase lines of every firm.
    f.lorry_table = "daily_entry_master";
    f.lorry_key = "lot_code";
    f.lorries_of_every_firm = true;
    return f;
}

// The caption of the frame is the only record of the mode. show_stored writes "Credit Note" there
// for a stored credit note and load_document puts the screen's title back. Any other code that
// rewrites the caption also changes what purchase_bill() reports as credit_note.
bool frm_GST_Purchase::credit_note_mode() const { return lbl_frame->text() == kCreditNote; }

gst_purchase::Kind frm_GST_Purchase::supplier_kind() const { return supplier_kind_; }

bool frm_GST_Purchase::attempt(const std::function<void()>& step, bool critical)
{
    // filling_ is cleared on both failure paths because a step can throw halfway through
    // show_stored, after the flag was raised; left up, it would keep the "Apply GST" handler
    // silent. Calls may nest: an inner attempt shows its own message and returns false, so the
    // outer one sees no exception and the user gets one message.
    try {
        step();
        return true;
    } catch (const gst_bill::Refusal& r) {
        filling_ = false;
        ui::msg_box(r.text(), r.icon(), r.title());
    } catch (const std::exception& e) {
        filling_ = false;
        // A critical failure is shown at once under "Error". Otherwise show_if_database_failure
        // has the first say, and the plain box appears only when it returns false.
        if (critical) ui::msg_box(failure_text(e), ui::vbCritical, "Error");
        else if (!show_if_database_failure(e)) ui::msg_box(failure_text(e), ui::vbOKOnly);
    }
    return false;
}

// ---- Load ---------------------------------------------------------------------------------

void frm_GST_Purchase::load_document()
{
    lbl_frame->setText(screen_title());
    owned_number_ = 0;
    proposed_number_ = 0;
    txt_inv_no->clear();
    cmb_dlr_type->clear();
    cmb_dlr_type->addItems({"Registered Dealer", "Un-Registered Dealer"});
    cmb_dlr_type->hide();
    for (QCheckBox* c : a) {
        c->setChecked(true);
        c->hide();
    }
    fram_prev_bills->hide();
    cmd_delete->hide();
    show_totals_area(false);
    fram_lorry->hide();
    supplier_kind_ = gst_purchase::Kind::none;
    vat_rate_ = Money();
    show_screen_parts(screen_parts());
    screen_caption_hook();
    // The new bill starts without lines left pending from before. This has to come ahead of the
    // recall below, which fills the grid from a stored bill.
    gst_purchase::discard_pending_lines(main_db(), gst_purchase::Context::of(session_books()), purchase_family());

    // A bill the account statement handed over is recalled once, by its number.
    const LedgerRequest line = std::exchange(request, LedgerRequest{});
    // A request without a party counts as no request, even if it carries a bill number. The member
    // was emptied by the exchange above, so the next load of this screen starts blank instead of
    // recalling the same bill again.
    const qint64 number = line.party.isEmpty() ? 0 : line.purchase_bill_no;
    if (number > 0) recall_number(number);
}

void frm_GST_Purchase::go_home()
{
    if (app_state().show_menu_on_close) open_main_menu();
}

// ---- Supplier ---------------------------------------------------------------------------

void frm_GST_Purchase::party_highlighted()
{
    attempt([&] {
        const qint64 hd_id = party_ahead_->id();
        txt_hd_id->setText(QString::number(hd_id));
        lst_show_address->clear();
        cmb_dlr_type->hide();
        const auto r = gst_purchase::supplier_of(session_books(), hd_id);
        if (!r) return;
        if (r->country) txt_country->setText(*r->country);
        if (r->dlr_type) {
            const int type = int(*r->dlr_type);
            txt_del_type->setText(QString::number(type));
            // The list has entries for codes 0 and 1 only. Any other code is kept in the hidden
            // box and leaves the selection as it was.
            if (type == 0 || type == 1) cmb_dlr_type->setCurrentIndex(type);
            cmb_dlr_type->show();
        }
        // The delivery address is the supplier's own, nothing kept from another supplier.
        for (QLineEdit* e : txt_add) e->clear();
        // The index is the position of the address box, and a missing part is skipped without
        // closing the gap. With add1 and place present and add2 missing, the boxes 0 and 2 are
        // filled and box 1 stays empty, while the list shows two entries.
        const std::optional<QString>* columns[3] = {&r->add1, &r->add2, &r->place};
        for (int k = 0; k < 3; ++k) {
            if (!*columns[k]) continue;
            lst_show_address->addItem(**columns[k]);
            txt_add[size_t(k)]->setText(**columns[k]);
        }
        if (r->place) txt_to->setText(*r->place);
        fram_show_address->show();
        // Must be settled before the caption is written below. The kinds member of
        // purchase_family() lets a derived screen sort suppliers by its own rule.
        supplier_kind_ = gst_purchase::supplier_kind(r, purchase_family().kinds);
        if (r->state) {
            txt_state->setText(*r->state);
            txt_add[3]->setText(*r->state);
            lbl_type->show();
        } else {
            txt_state->clear();
        }
        lbl_type->setText(gst_purchase::caption_of(supplier_kind_));
        txt_gstn->setText(r->gstn);
    });
}

void frm_GST_Purchase::party_accepted()
{
    gst_bill_template::party_accepted();
    // The template's step moves the focus, and the focus on the date box is taken as the sign that
    // a supplier was accepted. If that step is changed to end on another box, the previous bills
    // no longer appear.
    if (QApplication::focusWidget() == txt_date) show_prev_bills();
}

void frm_GST_Purchase::gstn_enter()
{
    // An empty box does nothing, so a stored GSTN cannot be blanked from here. Without a supplier
    // id there is no record to correct, and party_first() takes over.
    const QString gstn = txt_gstn->text().trimmed();
    if (gstn.isEmpty()) return;
    if (read_leading_whole_number(txt_hd_id->text()) <= 0) {
        party_first();
        return;
    }
    if (!attempt([&] {
        // Calls that change stored records pass the user's rights for purchases and parties in the
        // Context; reads and pending lines pass the books alone.
        gst_purchase::fix_master(main_db(), gst_purchase::Context::of(session_books(), has_right(Right::pur_ed), has_right(Right::party_ed)), gst_purchase::MasterFix::gstn,
                                 read_leading_whole_number(txt_hd_id->text()), gstn);
    }))
        return;
    ui::msg_box("GSTN Updated", ui::vbInformation, "Success");
    txt_item->setFocus();
}

// ---- Lines ------------------------------------------------------------------------------

gst_bill::LineTax frm_GST_Purchase::item_tax(const gst_bill::Item& it, Money amount) const
{
    // Before the GST start date a line carries no tax of its own; the bill's VAT rate goes to the
    // foot instead. From that date on the tax follows the supplier's own kind, not the caption in
    // lbl_type, so an exempt item that turns the caption into a bill of supply does not change the
    // tax of the next line.
    if (!gst_purchase::is_gst_era(session_books().gst_start_date, date_in_box())) return gst_bill::LineTax();
    return gst_purchase::line_tax(supplier_kind(), it, amount);
}

bool frm_GST_Purchase::number_given() const { return !txt_inv_no->text().trimmed().isEmpty(); }

qint64 frm_GST_Purchase::write_pending_line(const Line& l)
{
    // A bill of the VAT era is taxed at the day's VAT rate of its items. A typed amount is
    // untaxed then.
    if (!gst_purchase::is_gst_era(session_books().gst_start_date, date_in_box()) && purchase_family().line == gst_purchase::LineRule::unit) {
        // The bill holds a single VAT rate, replaced by each line written: after an item at 4 and
        // then one at 5, vat_rate_ is 5. Families with another line rule leave it untouched.
        vat_rate_ = load_rates_of_date(session_books(), l.it_id, date_in_box()).rate_vat;
    }
    const qint64 lot = gst_bill_template::write_pending_line(l);
    // An exempt item makes the bill a bill of supply; later items keep their own rates.
    if (const auto it = gst_bill::listed_item_by_id(main_db(), l.it_id); it && gst_purchase::makes_bill_of_supply(*it))
        lbl_type->setText(gst_purchase::caption_of(gst_purchase::Kind::bill_of_supply));
    return lot;
}

std::shared_ptr<bill::PendingLineWrite> frm_GST_Purchase::send_line(qint64 hid, const QDate& date, const Line& l,
                                                                    std::function<void()> answered)
{
    return gst_purchase::send_pending_line(main_db(), gst_purchase::Context::of(session_books()), hid, date, l,
                                           purchase_family(), std::move(answered));
}

Line frm_GST_Purchase::line_as_stored(const Line& l, qint64 key) const
{
    return gst_purchase::stored_pending_line(l, key, purchase_family());
}

QString frm_GST_Purchase::pending_table() const { return "daily_entry_master"; }

void frm_GST_Purchase::write_line(const Line& l)
{
    gst_purchase::update_line(main_db(), gst_purchase::Context::of(session_books(), has_right(Right::pur_ed), has_right(Right::party_ed)), l, purchase_family());
    // Raised only after the update has returned, so a refused change does not ask for a reload.
    // txt_inv_no_KeyPress_enter takes the flag down again.
    reload_owned_ = true;
}

void frm_GST_Purchase::erase_line(qint64 sr_no)
{
    gst_purchase::remove_line(main_db(), gst_purchase::Context::of(session_books(), has_right(Right::pur_ed), has_right(Right::party_ed)), sr_no);
    reload_owned_ = true;
}

void frm_GST_Purchase::Get_current_bill_details()
{
    attempt([&] {
        const std::vector<Line> pending =
            gst_purchase::pending_lines(main_db(), gst_purchase::Context::of(session_books()), purchase_family());
        // With nothing pending the grid and totals stay as they are; they are not cleared.
        if (pending.empty()) return;
        show_written_lines(pending);
    });
}

void frm_GST_Purchase::show_written_lines(const std::vector<Line>& pending)
{
    fill_grid(pending);
    sum_grid_into_totals();
    show_totals_area(true);
    for (QCheckBox* c : a) c->show();
    Calculate_Round_off();
    // The mark is taken last, so that it stands for the pending lines now on the screen.
    pending_seen_ = pending_mark();
}

// ---- Recall -------------------------------------------------------------------------------

void frm_GST_Purchase::txt_inv_no_KeyPress_enter()
{
    txt_ttl_tax->clear();
    // The flag is read and dropped in one step, so it serves one Enter only. Say bill 12 is held
    // and one of its lines was changed: this Enter reloads 12 by its number, whatever the invoice
    // box says. The next Enter again searches by supplier and invoice number.
    const bool reload = std::exchange(reload_owned_, false);
    attempt([&] {
        if (zer_bill) {
            // An unsaved bill shows its pending lines again.
            Get_current_bill_details();
            txt_item->setFocus();
            return;
        }
        const qint64 number =
            reload && owned_number_ > 0
                ? owned_number_
                : gst_purchase::find_bill(main_db(), gst_purchase::Context::of(session_books()),
                                          read_leading_whole_number(txt_hd_id->text()), txt_inv_no->text(),
                                          purchase_family());
        // No stored bill has this number for the supplier, so the screen lets go of any bill it
        // held; current_purchase_bill_no() then gives 0.
        if (number <= 0) {
            owned_number_ = 0;
            txt_item->setFocus();
            return;
        }
        recall_number(number);
    });
}

void frm_GST_Purchase::recall_number(qint64 number)
{
    // attempt() also returns true when the step ends early because the bill does not exist. This
    // flag tells the two apart, so the editing hint appears only over a bill that is really shown.
    bool found = false;
    if (!attempt([&] {
            const auto stored =
                gst_purchase::load_bill(main_db(), gst_purchase::Context::of(session_books()), number, purchase_family());
            if (!stored) {
                owned_number_ = 0;
                return;
            }
            show_stored(*stored);
            document_shown("Bill No " + txt_inv_no->text().trimmed(), QString());
            found = true;
        }) ||
        !found)
        return;
    ui::msg_box("To Delete Double Click on S No    To Edit Double Click on any Other Column", ui::vbInformation,
                "Notice");
}

// Puts a stored bill on the screen in three stages: the header with filling_ raised, then the grid
// and the number and revision held, then the totals and the foot. The foot comes last because
// purchase_bill() reads it all back from the screen.
void frm_GST_Purchase::show_stored(const gst_purchase::StoredBill& s)
{
    const gst_purchase::Header& h = s.bill.header;
    zer_bill = false;
    filling_ = true;
    clear_header_for_recall();
    if (h.credit_note) lbl_frame->setText(kCreditNote);
    txt_ord_by->setText(h.ord_by);
    txt_eway->setText(h.eway);
    for (int k = 0; k < 4; ++k) txt_add[size_t(k)]->setText(h.address[size_t(k)]);
    for (int k = 0; k < 6; ++k) txt_n[size_t(k)]->setText(h.notes[size_t(k)]);
    show_lorry(h.lorry);
    txt_frieght->setText(format_00_00(s.bill.freight));
    // The fourth charge of a rupee total is the round-off, worked out again below.
    const int charged = purchase_family().foot == gst_purchase::FootRule::quantity ? 4 : 3;
    for (int k = 0; k < charged; ++k) {
        // A charge with neither head nor amount leaves its boxes empty instead of showing a zero.
        // A head with a zero amount is still shown, and so is an amount without a head.
        if (h.heads[size_t(k)].isEmpty() && s.bill.charges[size_t(k)].is_zero()) continue;
        txt_prt[size_t(k)]->setText(h.heads[size_t(k)]);
        txt_amt_k[size_t(k)]->setText(format_00_00(s.bill.charges[size_t(k)]));
    }
    a[0]->setChecked(s.bill.apply_gst);
    vat_rate_ = s.bill.vat_rate;
    txt_hd_id->setText(QString::number(h.hd_id));
    // Taken from the supplier's record as it stands now, since item_tax() uses it for lines added
    // to the recalled bill.
    supplier_kind_ = gst_purchase::supplier_kind(gst_purchase::supplier_of(session_books(), h.hd_id),
                                                 purchase_family().kinds);
    // The kind stored with the bill wins over the supplier's present one, so a bill kept as a bill
    // of supply still reads so. The supplier's kind is shown only when the bill has none.
    lbl_type->setText(gst_purchase::caption_of(h.kind != gst_purchase::Kind::none ? h.kind : supplier_kind_));
    show_party(h.hd_id, h.date, s.bill.lines);
    txt_inv_no->setText(h.inv_no);
    filling_ = false;
    for (QListWidget* l : {lst_nms, lst_lorry, lst_acnms[0], lst_acnms[1], lst_acnms[2], lst_acnms[3]}) l->hide();
    fram_prev_bills->hide();

    fill_grid(s.bill.lines);
    grid_table_ = family().table;
    // From here the bill is held by its number and revision; the invoice text no longer identifies
    // it.
    owned_number_ = s.number;
    owned_revision_ = s.revision;
    sum_grid_into_totals();
    show_totals_area(true);
    for (QCheckBox* c : a) c->show();
    // Comes before the foot so that whatever a derived screen puts into its own boxes here is
    // already there when its purchase_bill() is read.
    stored_shown(s);
    Calculate_Round_off();
}

// ---- Previous bills -------------------------------------------------------------------------

void frm_GST_Purchase::show_prev_bills()
{
    std::vector<gst_purchase::PreviousBill> bills;
    if (!attempt([&] {
        bills = gst_purchase::previous_bills(main_db(), gst_purchase::Context::of(session_books()),
                                             read_leading_whole_number(txt_hd_id->text()), purchase_family());
    }))
        return;
    // A supplier without earlier bills gets no panel, and the line grid stays uncovered.
    if (bills.empty()) return;
    Grid* gr = msgflx_prev_bills;
    gr->set_cols(5);
    gr->set_rows(int(bills.size()) + 1);
    gr->set_fixed_rows(1);
    // Column 0 has no width but holds the bill number, which prev_bill_chosen reads back. Column 3
    // shows the same number to the user and can be reformatted without harm to the choice.
    const int widths[5] = {0, 1500, 2000, 1500, 1500};
    for (int c = 0; c < 5; ++c) gr->set_col_width(c, widths[c]);
    const QStringList headings{"", "Date", "Inv No", "Bill No", "Amount"};
    for (int c = 0; c < 5; ++c) gr->set_text_matrix(0, c, headings[c]);
    for (int i = 0; i < int(bills.size()); ++i) {
        const gst_purchase::PreviousBill& b = bills[size_t(i)];
        gr->set_text_matrix(i + 1, 0, QString::number(b.number));
        gr->set_text_matrix(i + 1, 1, b.date.toString("dd-MM-yyyy"));
        gr->set_text_matrix(i + 1, 2, b.inv_no);
        gr->set_text_matrix(i + 1, 3, QString::number(b.number));
        gr->set_text_matrix(i + 1, 4, format_00_00(b.grand));
    }
    // Taken from the line grid at each showing, so the panel covers it exactly even after the
    // window has changed size.
    fram_prev_bills->setGeometry(msgflx_kot->geometry());
    fram_prev_bills->show();
    fram_prev_bills->raise();
}

void frm_GST_Purchase::prev_bill_chosen(int row)
{
    Grid* gr = msgflx_prev_bills;
    // Row 0 holds the headings, so the first bill is row 1. Both the double click and the Enter
    // key pass through this check.
    if (row < 1 || row >= gr->rows()) return;
    const qint64 number = gr->text_matrix(row, 0).toLongLong();
    fram_prev_bills->hide();
    // Lines typed for a new bill stay on screen; the listed bill opens otherwise.
    if (zer_bill) {
        Get_current_bill_details();
        return;
    }
    recall_number(number);
}

// ---- The foot -------------------------------------------------------------------------------

gst_purchase::Bill frm_GST_Purchase::purchase_bill() const
{
    // The template reads its own boxes first, and the purchase parts are added to that. Derived
    // screens override this method to add theirs, and Calculate_Round_off picks them up through
    // the same virtual call.
    const gst_bill::Bill screen = screen_bill();
    gst_purchase::Bill b;
    gst_purchase::Header& h = b.header;
    h.hd_id = screen.header.hid;
    h.date = screen.header.date;
    h.inv_no = txt_inv_no->text();
    // The kind is read back from the caption, so the text in lbl_type is data: a bill of supply
    // set by write_pending_line reaches the bill this way, and the caption must be one that
    // kind_of_caption knows.
    h.kind = gst_purchase::kind_of_caption(lbl_type->text());
    h.state = txt_state->text();
    h.credit_note = credit_note_mode();
    h.ord_by = screen.header.ord_by;
    h.eway = screen.header.eway;
    h.address = screen.header.address;
    h.notes = screen.header.notes;
    h.heads = screen.header.heads;
    h.lorry = screen.header.lorry;
    b.lines = lines_;
    // In own mode the freight is a result: bill_foot supplies it and show_foot writes it into the
    // box. It is therefore not read back as input, and b.freight keeps its default.
    if (h.lorry.mode != gst_bill::FreightMode::own) b.freight = screen.header.freight;
    for (int k = 0; k < 3; ++k) b.charges[size_t(k)] = screen.header.charges[size_t(k)];
    // Read straight from its box, unlike the first three, because the fourth line is a charge
    // under the quantity rule and the round-off otherwise.
    b.charges[3] = read_leading_number(txt_amt_k[3]->text());
    b.apply_gst = a[0]->isChecked();
    b.vat_rate = vat_rate_;
    return b;
}

void frm_GST_Purchase::Calculate_Round_off()
{
    // show_foot writes into boxes whose change may ask for the foot again; such a nested call
    // returns at once instead of recursing.
    if (in_totals_) return;
    in_totals_ = true;
    show_foot(gst_purchase::bill_foot(purchase_bill().foot_input(session_books().gst_start_date, purchase_family())));
    in_totals_ = false;
}

void frm_GST_Purchase::show_foot(const gst_purchase::Foot& f)
{
    filling_ = true;
    // Only the own mode has its freight worked out. In the other modes the box holds what was
    // typed or recalled and is left alone.
    if (freight_mode() == gst_bill::FreightMode::own) txt_frieght->setText(format_00_00(f.freight));
    txt_sub_total->setText(format_00_00(f.taxable));
    txt_ttl_sgst->setText(format_00_00(f.sgst));
    txt_ttl_cgst->setText(format_00_00(f.cgst));
    txt_ttl_igst->setText(format_00_00(f.igst));
    txt_ttl_tax->setText(format_00_00(f.tax));
    txt_grand->setText(format_00_00(f.grand));
    // The round-off line of a rupee total is written afresh each time, empty when no
    // paise are needed; by the quantity rule it is a charge of its own.
    if (purchase_family().foot != gst_purchase::FootRule::quantity) {
        // Clearing first removes the round-off of the previous calculation; without it, a bill
        // that now comes to whole rupees would keep the old head and amount.
        txt_prt[3]->clear();
        txt_amt_k[3]->clear();
        if (!f.round_off().is_zero()) {
            txt_prt[3]->setText(gst_bill::kRoundOffHead);
            // The head is set here and not picked by the user, so its list of accounts is kept
            // closed.
            lst_acnms[3]->hide();
            txt_amt_k[3]->setText(format_00_00(f.round_off()));
        }
    }
    filling_ = false;
}

// ---- Opening the screen -----------------------------------------------------------------------

void show_gst_purchase_bill() { show_purchase_screen<frm_GST_Purchase>(); }
// The request is handed to the screen before it is shown, so that load_document finds it there.
void show_gst_purchase_bill(const LedgerRequest& r) { show_purchase_screen<frm_GST_Purchase>(r); }

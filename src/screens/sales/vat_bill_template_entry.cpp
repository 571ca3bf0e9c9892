// The VAT-era bill screen's entry: party and delivery address, the bill date and tax
// rate, the line grid with its item lists and cell editor, the tax list, charges, the
// lorry panel, the description box and the net-rate frame.
#include "screens/sales/vat_bill_template.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/guard.h"
#include "engine/books/stock/mdl_stock_ledger.h"
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "engine/common/mdl_master_lists.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "screens/common/type_ahead_box.h"
#include "engine/masters/mdl_rates.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/sales/sales_screen_commands.h"
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <functional>

using namespace vat_bill;

namespace {

QString vat_failure_text(const std::exception& e) { return sales_screen::failure_text(e); }

// A failing handler: its description, critical icon, title "Error"; the handler is left.
void vat_report_failure(const std::exception& e) { ui::msg_box(vat_failure_text(e), ui::vbCritical, "Error"); }

const QColor kVatCurrentCell(100, 150, 124);

// "0.00": two decimals, at least one digit before the point.
QString vat_0_00(Money m) { return m.round(2, Money::Rounding::HalfAwayFromZero).to_string(2); }

}

// The old box is deleted before the new one is made, so its connections go with it and two boxes
// never answer the same typing. The deletion is immediate: calling this from one of that box's own
// signals would destroy the sender while it is still emitting. wire() calls it first, and a later
// call swaps the kind of party offered.
void vat_bill_template::set_party_source(TypeAheadKind kind)
{
    delete party_ahead_;
    party_ahead_ = new TypeAheadBox(txt_party_nm, lst_nms, kind, this);
    party_ahead_->set_search_blank_text(true);
    connect(party_ahead_, &TypeAheadBox::highlighted, this, [this](int) { party_highlighted(); });
    connect(party_ahead_, &TypeAheadBox::accepted, this, [this] { party_accepted(); });
}

// Meant to run once for each form, since a second run would add a second set of connections and
// every handler would then act twice. Handlers that test filling_ stay quiet while code, not the
// user, writes the boxes.
void vat_bill_template::wire()
{
    set_party_source(TypeAheadKind::debtor_creditor_parties_2);
    // Charge row k is a pair: the head's type-ahead box and the amount box with the same index.
    // Accepting a head moves to its own amount, and a changed amount runs grand_only rather than
    // the whole caclculate_total.
    for (int k = 0; k < kCharges; ++k) {
        TypeAheadBox* a = new TypeAheadBox(txt_prt[size_t(k)], lst_acnms[size_t(k)], TypeAheadKind::heads, this);
        a->set_search_blank_text(true);
        a->set_keep_empty_list(true);
        connect(a, &TypeAheadBox::accepted, this, [this, k] { txt_amt_k[size_t(k)]->setFocus(); });
        head_ahead_[size_t(k)] = a;
        connect(txt_amt_k[size_t(k)], &QLineEdit::textChanged, this, [this] {
            if (!filling_) grand_only();
        });
    }
    connect(txt_ins, &QLineEdit::textChanged, this, [this] {
        if (!filling_) grand_only();
    });
    lorry_ahead_ = new TypeAheadBox(txt_l_no, lst_lorry, DistinctSource::invoice_lorry_number, this);
    connect(lorry_ahead_, &TypeAheadBox::accepted, this, [this] { lorry_accepted(); });
    des_ahead_ = new TypeAheadBox(txt_sel, lst_sel, DistinctSource::invoice_description, this);

    // The bill's lorry number and the lorry panel's are one number in two boxes.
    connect(txt_lr_no, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The signals of the other box are blocked during the copy, so the two handlers cannot
        // call each other in turn; nothing else connected to that box hears of the copied text
        // either.
        if (filling_ || txt_l_no->text() == t) return;
        const QSignalBlocker quiet(txt_l_no);
        txt_l_no->setText(t);
    });
    connect(txt_l_no, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The copy back is not symmetrical: clearing the bill's box clears the panel's, but a
        // blank in the panel's box is not copied, so the bill keeps its lorry number.
        if (filling_ || t.trimmed().isEmpty() || txt_lr_no->text() == t) return;
        const QSignalBlocker quiet(txt_lr_no);
        txt_lr_no->setText(t);
    });
    for (QLineEdit* e : {txt_per_bag, txt_lrfx, txt_lradv})
        connect(e, &QLineEdit::textChanged, this, [this] { lorry_changed(); });
    connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
    // textEdited fires for typing and not for setText, so a rate written by code does not pass
    // through here. Code that sets the rate itself has to call forget_kept_tax on its own, as
    // tax_list_enter does.
    connect(txt_tax_per, &QLineEdit::textEdited, this, [this] { forget_kept_tax(); });
    // Another bill number makes Command2 and cmd_Sms unavailable at once, whoever changed it. The
    // delivery address is cleared only when filling_ is off, so a number written while a bill is
    // being filled does not wipe an address.
    connect(txt_inv_no, &QLineEdit::textChanged, this, [this] {
        Command2->setEnabled(false);
        cmd_Sms->setEnabled(false);
        fram_sms->hide();
        if (!filling_)
            for (QLineEdit* e : txt_add) e->clear();
    });

    // The line grid: its keys, the cell editor, the item list on the Item column.
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        // The key is accepted only when grid_key has dealt with it. One that it leaves alone, such
        // as Escape, stays unaccepted and can go on to other handlers.
        if (grid_key(e)) e->accept();
    });
    connect(MSFlexGrid1, &Grid::edit_committed, this, [this](int r, int c, const QString&) { cell_committed(r, c); });
    // A figure's cell takes a number only: a text that is not one (a paste) is refused
    // with the column's heading and the editor stays open on it.
    MSFlexGrid1->set_edit_check([this](int, int c, QString&) {
        shape_cell_editor(c);
        return check_number_box(Text1);
    });
    connect(MSFlexGrid1, &Grid::cell_entered, this, [this](int r, int c) {
        shape_cell_editor(c);
        if (r >= MSFlexGrid1->fixed_rows()) MSFlexGrid1->set_range_back_color(r, c, r, c, kVatCurrentCell);
        // The list opens by itself only when the user moves onto the Item column. Code that moves
        // there with filling_ on, as txt_tax_per_enter does, has to call show_item_list
        // afterwards.
        if (c == c_item && !filling_ && !MSFlexGrid1->editor_open()) show_item_list();
    });
    connect(MSFlexGrid1, &Grid::cell_left, this, [this](int r, int c) {
        // The bounds are tested because the cell being left may be gone already, for example after
        // the rows were cut down. Row 0 holds the headings and keeps its own colour.
        if (r >= MSFlexGrid1->fixed_rows() && r < MSFlexGrid1->rows() && c < MSFlexGrid1->cols())
            MSFlexGrid1->set_range_back_color(r, c, r, c, Qt::white);
    });
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Each typed character goes into the grid at once, so code reading the cell while the
        // editor is open sees the text typed so far and not the one before the edit.
        if (MSFlexGrid1->editor_open()) MSFlexGrid1->set_text_matrix(MSFlexGrid1->editor_row(), MSFlexGrid1->editor_col(), t);
    });
    // activated comes from the user's choice and not from setCurrentIndex, so the reset to -1 in
    // line_may_open does not start this handler again.
    connect(cmb_item, QOverload<int>::of(&QComboBox::activated), this, [this] { item_combo_chosen(); });

    // The earlier delivery addresses.
    connect(MSFlexGrid2, &Grid::cell_entered, this, [this](int, int) { MSFlexGrid2->set_cell_back_color(QColor(192, 255, 192)); });
    connect(MSFlexGrid2, &Grid::cell_left, this, [this](int, int) { MSFlexGrid2->set_cell_back_color(QColor()); });
    connect(MSFlexGrid2, &Grid::double_clicked, this, [this](int, int) { take_delivery_address(); });
    connect(MSFlexGrid2, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        if (forms::is_enter_key(e)) {
            e->accept();
            take_delivery_address();
        }
    });
    connect(Command3, &QPushButton::clicked, this, [this] { fram_address->hide(); });
    connect(Command4, &QPushButton::clicked, this, [this] {
        for (QLineEdit* e : txt_add) e->clear();
    });
    connect(Command6, &QPushButton::clicked, this, [this] { Frame_net_amt->hide(); });
    connect(cmd_lorry_close, &QPushButton::clicked, this, [this] { cmd_lorry_close_Click(); });
    connect(cmd_grnd_ttl, &QPushButton::clicked, this, [this] { cmd_grnd_ttl_Click(); });
    connect(cmd_total, &QPushButton::clicked, this, [this] { cmd_total_Click(); });
    connect(cmd_sal_ret, &QPushButton::clicked, this, [this] { cmd_sal_ret_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(cmd_Sms, &QPushButton::clicked, this, [this] { cmd_Sms_Click(); });
    connect(cmd_Send_Sms, &QPushButton::clicked, this, [this] { cmd_Send_Sms_Click(); });
    connect(cmd_cancel_bill, &QPushButton::clicked, this, [this] { cmd_cancel_bill_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (may_clear()) Command1_Click();
    });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(cmd_sls_smry, &QPushButton::clicked, this, [this] { cmd_sls_smry_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(cmd_delete_bill, &QPushButton::clicked, this, [this] { cmd_delete_bill_Click(); });

    // These are the boxes form_event_filter compares against. A box given a new branch there has
    // to be watched here as well, or its events may not reach that branch.
    for (QWidget* w : std::initializer_list<QWidget*>{txt_date, txt_tax_per, txt_inv_no, txt_lr_fr, txt_lr_no, txt_lradv,
                                                      txt_own, txt_dr, txt_sel, txt_party_nm})
        w->installEventFilter(this);
    enter_sends_tab_for_fields(this);
}

// With filling_ on, no box here reacts to focus or mouse, which lets code move the focus and hide
// lists without setting off panels and notices. Only the right click on the bill number is
// swallowed; other events go on to Form after the reaction.
bool vat_bill_template::form_event_filter(QObject* watched, QEvent* e)
{
    if (filling_) return Form::form_event_filter(watched, e);
    auto* w = qobject_cast<QWidget*>(watched);
    if (e->type() == QEvent::FocusIn) {
        // The boxes that act on the focus do so once the focus has settled on them: a box the
        // focus only passes over (a closing cell editor hands it on) does nothing.
        const auto when_settled = [this, w](std::function<void()> act) {
            // The queued call runs after the present event is finished, and hasFocus is asked at
            // that later moment. With this as the context object, a call still waiting is dropped
            // if the form is destroyed first.
            QMetaObject::invokeMethod(
                this, forms::guarded([w, act = std::move(act)] { if (w->hasFocus()) act(); }), Qt::QueuedConnection);
        };
        if (w == txt_date) txt_date->setSelection(0, 2);
        else if (w == txt_tax_per) when_settled([this] { tax_per_focused(); });
        else if (w == txt_inv_no) {
            lbl_bill_time->hide();
            txt_bil_time->hide();
        } else if (w == txt_lr_fr) {
            when_settled([this] {
                switch_panel(fram_lorry);
                txt_transport->setFocus();
            });
        } else if (w == txt_lr_no) {
            when_settled([this] { txt_lr_no_GotFocus(); });
        } else if (w == txt_own || w == txt_dr || w == txt_sel) {
            select_all_text(w);
        } else if (w == txt_party_nm) {
            lst_it_nms->hide();
        }
    } else if (e->type() == QEvent::FocusOut && w == txt_lradv) {
        const auto* fe = static_cast<QFocusEvent*>(e);
        // A popup opening or a switch to another window also takes the focus, but the user has not
        // left the advance box then, so neither reason counts. On a real departure with Option1
        // unchecked the mode becomes freight less, and Option1_Click works the bill out on it.
        if (fe->reason() != Qt::PopupFocusReason && fe->reason() != Qt::ActiveWindowFocusReason && !Option1->isChecked()) {
            set_freight_mode(FreightMode::less);
            Option1_Click();
        }
    } else if (e->type() == QEvent::MouseButtonPress && w == txt_inv_no &&
               static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        txt_inv_no->setFocus();
        recall(false);
        return true;
    }
    return Form::form_event_filter(watched, e);
}

// The handlers that change a figure, an item or a rate call this, and those that also recalculate
// do so ahead of caclculate_total. An edit of the description or the serial number leaves the kept
// tax alone.
void vat_bill_template::forget_kept_tax() { kept_tax_.reset(); }

// True means Enter has been answered here; false leaves it to the caller. A box that should hold
// the focus on Enter must therefore return true although it does nothing, as the last group does.
bool vat_bill_template::handle_enter(QWidget* w)
{
    if (w == txt_date) { date_enter(); return true; }
    if (w == txt_tax_per) { txt_tax_per_enter(); return true; }
    if (w == cmb_item) { item_combo_chosen(); return true; }
    if (w == lst_it_nms) { item_list_enter(); return true; }
    if (w == lst_taxes) { tax_list_enter(); return true; }
    if (w == txt_sel) { description_enter(); return true; }
    if (w == txt_vat11) { txt_qnty->setFocus(); return true; }
    if (w == txt_qnty) { txt_net_amt->setFocus(); return true; }
    if (w == txt_net_amt) { net_rate_enter(); return true; }
    if (w == List1) { account_kind_enter(); return true; }
    if (w == txt_org_date) { complete_date(txt_org_date); return true; }
    if (w == txt_l_no) { txt_own->setFocus(); return true; }
    if (w == txt_own) { txt_dr->setFocus(); return true; }
    if (w == txt_dr) { txt_dlno->setFocus(); return true; }
    if (w == txt_per_bag) { txt_lradv->setFocus(); return true; }
    // These keep the focus on Enter.
    if (w == txt_lr_bal || w == txt_ins || w == txt_rmrks) return true;
    return false;
}

// ---- Party and delivery address ------------------------------------------------------------------

void vat_bill_template::party_highlighted()
{
    // filling_ covers the writes because the user is still moving through the list. The id put
    // into txt_hd_id is the link to later steps: party_accepted and show_delivery_panel read the
    // party from that box, not from the type-ahead.
    filling_ = true;
    txt_to->setText(party_ahead_->place());
    txtpls->setText(party_ahead_->place());
    txt_hd_id->setText(QString::number(party_ahead_->id()));
    filling_ = false;
    lst_show_address->clear();
    try {
        if (const auto r = master_lists::listed_account(main_db(), session().current_fid, party_ahead_->id())) {
            // Null columns are skipped, so an address with no second line shows two rows and no
            // gap between them.
            for (const char* col : {"add1", "add2", "pls"})
                if (!r->is_null(col)) lst_show_address->addItem(r->text(col));
            fram_show_address->show();
        }
    } catch (const std::exception& e) {
        vat_report_failure(e);
    }
}

// Reads the account again by the id that the highlight left in txt_hd_id. An id with no listed
// account gives the notice and returns to the party box; a failed read is reported and the focus
// is not moved. Only a found account leads on to the date.
void vat_bill_template::party_accepted()
{
    fram_show_address->hide();
    const qint64 hid = read_leading_whole_number(txt_hd_id->text());
    try {
        const auto r = master_lists::listed_account(main_db(), session().current_fid, hid);
        if (!r) {
            ui::msg_box("Sorry,This Account is not Created In Party Account Section.Edit The Name and Address",
                        ui::vbInformation, "Notice");
            txt_party_nm->setFocus();
            return;
        }
        txt_to->setText(r->text("pls"));
    } catch (const std::exception& e) {
        vat_report_failure(e);
        return;
    }
    txt_date->setFocus();
}

void vat_bill_template::show_delivery_panel()
{
    if (!txt_party_nm->text().isEmpty()) {
        const qint64 hid = read_leading_whole_number(txt_hd_id->text());
        try {
            const auto rows = delivery_addresses(main_db(), family(), hid);
            // Cutting the grid to its heading row first drops the previous party's rows, so none
            // of their text survives the growth. Three addresses make 4 rows; none leaves 1, which
            // the test on rows() below takes as the sign to go to the first address box instead of
            // the grid.
            MSFlexGrid2->set_rows(1);
            MSFlexGrid2->set_rows(int(rows.size()) + 1);
            for (int i = 0; i < int(rows.size()); ++i)
                for (int k = 0; k < 4; ++k) MSFlexGrid2->set_text_matrix(i + 1, k, rows[size_t(i)][size_t(k)]);
        } catch (const std::exception& e) {
            vat_report_failure(e);
            return;
        }
    }
    switch_panel(fram_address);
    if (MSFlexGrid2->rows() < 2) {
        txt_add[0]->setFocus();
    } else {
        MSFlexGrid2->set_row(1);
        MSFlexGrid2->set_col(0);
        MSFlexGrid2->setFocus();
    }
}

void vat_bill_template::take_delivery_address()
{
    const int r = MSFlexGrid2->row();
    // Row 0 is the heading, so with no address listed a double click or Enter changes nothing.
    if (r < 1 || r >= MSFlexGrid2->rows()) return;
    for (int k = 0; k < 4; ++k) txt_add[size_t(k)]->setText(MSFlexGrid2->text_matrix(r, k));
    txt_add[0]->setFocus();
}

void vat_bill_template::account_kind_enter()
{
    // The first row opens frmNewArrival; any other state, including no row selected, where
    // currentRow is -1, opens frm_new_acc_mer.
    open_form_over_caller(List1->currentRow() == 0 ? "frmNewArrival" : "frm_new_acc_mer");
    Frame6->hide();
}

// ---- Date and tax rate -----------------------------------------------------------------------------

void vat_bill_template::date_enter()
{
    check_masked_date(txt_date);
    if (!check_valid_date(txt_date)) return;
    // The comparison is strict, so for a family limited to VAT days a bill dated on the day in
    // txt_gst_date itself still passes and the day after is refused.
    if (family().vat_days_only && date_in_box() > read_typed_date(txt_gst_date->text())) {
        ui::msg_box(kRaiseInGst, ui::vbCritical, "Sorry");
        txt_date->setFocus();
        return;
    }
    txt_tax_per->setFocus();
}

// A half-typed date passes silently: the date box's own Enter answers it.
void vat_bill_template::tax_per_focused()
{
    const QDate date = date_in_box();
    if (family().vat_days_only && date.isValid() && date > read_typed_date(txt_gst_date->text())) {
        ui::msg_box(kRaiseInGst, ui::vbCritical, "Sorry");
        txt_date->setFocus();
    }
}

// What a line needs before it opens: the party and a date of the working year (an
// invalid date refused by its check, or silently).
bool vat_bill_template::line_may_open(bool date_silently, const QString& outside_year_text)
{
    txt_cl_wt->clear();
    if (txt_party_nm->text().isEmpty()) {
        ui::msg_box("Please Select Party Name", ui::vbInformation, "Notice");
        txt_party_nm->setFocus();
        return false;
    }
    if (!check_required_field(txt_date, "Date")) return false;
    if (date_silently ? !date_in_box().isValid() : !check_valid_date(txt_date)) return false;
    bool in_year = false;
    try {
        in_year = date_in_year(date_in_box());
    } catch (const std::exception& e) {
        vat_report_failure(e);
        return false;
    }
    if (!in_year) {
        ui::msg_box(outside_year_text, ui::vbInformation, "Notice");
        cmb_item->setCurrentIndex(-1);
        txt_date->setFocus();
    }
    return in_year;
}

void vat_bill_template::txt_tax_per_enter()
{
    if (!line_may_open(false, "Sorry,Date Does not belongs to Transaction Period")) return;
    Grid* gr = MSFlexGrid1;
    filling_ = true;
    const int last = gr->rows() - 1;
    if (last < 1) {
        gr->set_rows(2);
        gr->set_text_matrix(1, c_sno, "1");
        // Only the first line takes over the item already chosen in the combo; later lines start
        // with a blank item.
        gr->set_text_matrix(1, c_item, cmb_item->currentText());
    } else if (read_leading_number(gr->text_matrix(last, cols().finished)) > Money()) {
        gr->set_rows(last + 2);
        gr->set_text_matrix(last + 1, c_sno, QString::number(last + 1));
    }
    gr->set_row(gr->rows() - 1);
    gr->set_col(c_item);
    filling_ = false;
    // Called after filling_ is off, because the move to the Item column above was made with it on
    // and so did not open the list.
    show_item_list();
}

// ---- Items ----------------------------------------------------------------------------------------------

void vat_bill_template::show_item_list()
{
    Grid* gr = MSFlexGrid1;
    // The cell's rectangle is in grid coordinates while the list is placed in the form's, so the
    // corner is taken through screen coordinates. The list is at least 200 wide, however narrow
    // the column.
    const QRect cell = gr->cell_rect(gr->row(), gr->col());
    const QPoint at = mapFromGlobal(gr->mapToGlobal(cell.bottomLeft()));
    lst_it_nms->setGeometry(at.x(), at.y(), std::max(200, cell.width()), 150);
    lst_it_nms->show();
    lst_it_nms->raise();
    // A row is selected at once so that Enter works straight away; item_list_enter does nothing
    // without a current row.
    if (lst_it_nms->count() > 0) lst_it_nms->setCurrentRow(0);
    lst_it_nms->setFocus();
}

void vat_bill_template::show_closing_stock(qint64 it_id, const QDate& date, double less)
{
    // Every request takes a new number, and an answer counts only if its number is still the
    // latest. If item A is asked as 5 and item B as 6, A's late answer finds 6 and is dropped, so
    // it cannot overwrite B's stock.
    const quint64 asked = ++stock_asked_;
    txt_cl_wt->clear();
    // The form may be closed before the answer comes. The guarded pointer turns null then, and the
    // callback returns without touching the form.
    const QPointer<vat_bill_template> self(this);
    closing_stock_upto_later(session_books(), it_id, date, [self, asked, less](std::optional<Weight> stock, std::optional<db::Error> error) {
        // The answer may come inside another step's wait: it only takes note here.
        if (!self || asked != self->stock_asked_) return;
        if (stock) {
            // The amount in less comes off the books' figure: a stock of 120 with 20 to take off
            // gives 100. item_list_enter passes the weight in txtwt, item_combo_chosen passes 0.
            self->txt_cl_wt->setText(format_00_0(stock->to_double() - less));
            return;
        }
        // The message box is put off to the event loop, since it would otherwise open inside
        // whatever step is waiting. The error is copied into the lambda because the callback's own
        // argument is gone by then.
        if (error) QTimer::singleShot(0, self, forms::guarded([self, e = *error] {
                                          if (self) vat_report_failure(e);
                                      }));
    });
}

// Everything that can fail, the item lookup and the day's rates, comes before the grid is written.
// On a failure the cell keeps its old item and the list stays open for another choice.
void vat_bill_template::item_list_enter()
{
    QListWidgetItem* chosen = lst_it_nms->currentItem();
    if (!chosen) return;
    const QString name = chosen->text();
    Grid* gr = MSFlexGrid1;
    const int row = gr->row();
    try {
        const auto [it_id, uom] = item_of_name(name);
        (void)uom;
        const QDate date = date_in_box();
        const double less = read_leading_number(txtwt->text()).to_double();
        if (date.isValid()) show_closing_stock(it_id, date, less);
        else txt_cl_wt->setText(format_00_0(0 - less));
        // Kind 7 replaces the rate in the box with the item's VAT rate for the bill date; other
        // kinds keep the rate already entered.
        if (kind_ == 7 && date.isValid()) {
            const RatesOfDate rates = load_rates_of_date(session_books(), it_id, date);
            filling_ = true;
            txt_tax_per->setText(format_00_00(rates.rate_vat));
            filling_ = false;
        }
    } catch (const std::exception& e) {
        // An exception may arrive between switching filling_ on and off, so it is switched off
        // here too. Left on, it would silence the handlers and the event filter that test it.
        filling_ = false;
        vat_report_failure(e);
        return;
    }
    // Hiding a list that has the focus makes Qt pass the focus on, and form_event_filter would
    // react to where it lands. filling_ stays on until the column is set, and the grid takes the
    // focus last.
    filling_ = true;
    if (row >= 1 && row < gr->rows()) gr->set_text_matrix(row, c_item, name);
    lst_it_nms->hide();
    forget_kept_tax();
    if (row >= 1) gr->set_col(c_bodh);
    filling_ = false;
    gr->setFocus();
}

void vat_bill_template::item_combo_chosen()
{
    const QString name = cmb_item->currentText();
    if (!line_may_open(true, "Sorry,Date Does not belongs to Trasaction Period")) return;
    const QDate date = date_in_box();
    try {
        const qint64 it_id = item_of_name(name).first;
        show_closing_stock(it_id, date, 0);
        // A cash sale takes the item's VAT rate of the day; other bills keep theirs.
        if (kind_ == 7) {
            const RatesOfDate rates = load_rates_of_date(session_books(), it_id, date);
            filling_ = true;
            txt_tax_per->setText(format_00_00(rates.rate_vat));
            filling_ = false;
        }
    } catch (const std::exception& e) {
        filling_ = false;
        vat_report_failure(e);
        return;
    }
    Grid* gr = MSFlexGrid1;
    const int last = gr->rows() - 1;
    // An unfinished last line stops a further one from being opened. Choosing an item and then
    // pressing Enter on the combo runs this twice, yet adds one line, because the new line's
    // finished column is still blank the second time.
    if (last >= 1 && read_leading_number(gr->text_matrix(last, cols().finished)) <= Money()) return;
    filling_ = true;
    gr->set_rows(last + 2);
    gr->set_text_matrix(last + 1, c_sno, QString::number(last + 1));
    gr->set_text_matrix(last + 1, c_item, name);
    gr->set_row(last + 1);
    gr->set_col(c_bodh);
    forget_kept_tax();
    filling_ = false;
    gr->setFocus();
}

// ---- The line grid ---------------------------------------------------------------------------------------

bool vat_bill_template::number_column(int col) const { return col != c_sno && col != c_item && col != cols().des; }

// The cell editor is a number box over a figure's column (named by its heading when it
// refuses a text), a plain text box over the others; an arrow reopens it on the next cell.
void vat_bill_template::shape_cell_editor(int col)
{
    // Closed, it holds nothing: a text kept from a cell of another column is no figure.
    if (!MSFlexGrid1->editor_open()) Text1->clear();
    if (number_column(col))
        make_number_box(Text1, NumberKind::Weight, MSFlexGrid1->text_matrix(0, col), true);
    else
        clear_number_box(Text1);
}

void vat_bill_template::open_cell_editor(const QString& text)
{
    Grid* gr = MSFlexGrid1;
    // The editor is shaped first, because shaping empties Text1 while it is closed and sets it up
    // for the column. The text then goes to both the cell and the editor, so they start out equal.
    shape_cell_editor(gr->col());
    gr->set_text_matrix(gr->row(), gr->col(), text);
    gr->open_editor(text);
}

// Handles keys on a cell whose editor is closed; true means the key is used up. Enter moves on or
// gives a notice, Backspace and typed characters open the editor, and Escape is left to others. On
// the heading row it takes nothing.
bool vat_bill_template::grid_key(QKeyEvent* e)
{
    Grid* gr = MSFlexGrid1;
    const int r = gr->row(), c = gr->col();
    if (r < 1 || r >= gr->rows()) return false;
    const QString cell = gr->text_matrix(r, c);
    switch (e->key()) {
    case Qt::Key_Backspace:
        // Editing starts from the cell's text less its last character, so 1250 opens as 125. On an
        // empty cell the key is used up with no effect.
        if (!cell.isEmpty()) open_cell_editor(cell.left(cell.size() - 1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (c == c_bodh) {
            gr->set_col(c_bags);
        } else if ((c == c_weight || c == cols().rate) && read_leading_number(cell).is_zero()) {
            ui::msg_box(zero_text(c, false), ui::vbInformation, "Notice");
        } else if (c == cols().des) {
            txt_tax_per_enter();
        }
        return true;
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    QString ch = typed_cell_text(e);
    if (ch.isEmpty()) return false;
    // A figure's cell takes the key as its editor would take it in place of the cell's
    // text (after it, in the column typed after): a letter is dropped, a key that cannot
    // go there refused with the notice.
    const bool after = c == cols().typed_after;
    if (number_column(c)) {
        // In the typed_after column a key extends the cell, elsewhere it replaces it: with 12 in
        // the cell, 5 gives 125 in the first case and 5 in the second. The position passed must
        // agree with that, so that the number rules judge the key where it will stand.
        ch = take_number_key(gr, after ? cell : QString(), after ? int(cell.size()) : 0, ch, NumberKind::Weight, true, -1,
                             gr->text_matrix(0, c));
        // A key dropped or refused is still used up, and the cell and its editor stay as they
        // were.
        if (ch.isEmpty()) return true;
    }
    open_cell_editor(after ? cell + ch : ch);
    return true;
}

// A committed cell (by Enter or by an arrow) takes its column's rule, and the bill is
// worked out again.
void vat_bill_template::cell_committed(int row, int col)
{
    Grid* gr = MSFlexGrid1;
    if (row < 1 || row >= gr->rows()) return;
    if (col == c_weight) {
        gr->set_text_matrix(row, c_weight, format_00_0(read_leading_number(gr->text_matrix(row, c_weight)).to_double()));
        // A weight entered directly takes the place of the c_bodh figure, so that cell is blanked.
        // editor_enter relies on this when it picks the column after the bags.
        gr->set_text_matrix(row, c_bodh, QString());
    }
    if (col != cols().des && col != c_sno) forget_kept_tax();
    caclculate_total();
}

// Enter in the cell editor: the cell is committed, then the line goes on by its column.
void vat_bill_template::editor_enter()
{
    Grid* gr = MSFlexGrid1;
    // The row and column are taken before the commit closes the editor. A refused commit leaves it
    // open, so nothing moves. The cell is read only afterwards, because cell_committed may have
    // reformatted it.
    const int r = gr->editor_row(), c = gr->editor_col();
    if (!gr->commit_editor()) return;
    const QString cell = gr->text_matrix(r, c);
    gr->set_row(r);
    if (c == c_bags) {
        // A c_bodh figure above zero means the weight need not be typed, so the cursor goes
        // straight to the rate. With 50 there it skips to the rate; with a blank it stops at the
        // weight.
        gr->set_col(read_leading_number(gr->text_matrix(r, c_bodh)) > Money() ? cols().rate : c_weight);
        gr->setFocus();
    } else if (c == c_weight && read_leading_number(cell).is_zero()) {
        gr->set_col(c);
        ui::msg_box(zero_text(c, true), ui::vbInformation, "Notice");
    } else if (c == cols().rate && kind_info(kind_).tax_list) {
        gr->set_col(c);
        const QRect rect = gr->cell_rect(r, c);
        const QPoint at = mapFromGlobal(gr->mapToGlobal(rect.bottomLeft()));
        lst_taxes->setGeometry(at.x(), at.y(), 140, 120);
        lst_taxes->show();
        lst_taxes->raise();
        lst_taxes->setCurrentRow(0);
        lst_taxes->setFocus();
    } else if (c == cols().rate && read_leading_number(cell).is_zero()) {
        gr->set_col(c);
        ui::msg_box(zero_text(c, true), ui::vbInformation, "Notice");
    } else if (c == cols().rate) {
        gr->set_col(cols().des);
        gr->setFocus();
    } else if (c == cols().des) {
        gr->set_col(c);
        txt_tax_per_enter();
    } else {
        gr->set_col(c);
        step_to_next_cell(gr);
        gr->setFocus();
    }
}

void vat_bill_template::tax_list_enter()
{
    // The rates go by the position in lst_taxes, so the two must keep the same order: the second
    // row gives 5.5. The last two rows both give 0. A row outside these six leaves the rate
    // unchanged.
    static const char* rates[] = {"2", "5.5", "5", "14.5", "0", "0"};
    const int pos = lst_taxes->currentRow();
    Grid* gr = MSFlexGrid1;
    const int row = gr->row();
    if (pos >= 0 && pos < 6) {
        filling_ = true;
        txt_tax_per->setText(rates[pos]);
        // A negative own_rate means the layout has no rate column for each line, and then only the
        // bill's tax box is set.
        if (row >= 1 && row < gr->rows() && cols().own_rate >= 0) gr->set_text_matrix(row, cols().own_rate, rates[pos]);
        filling_ = false;
    }
    forget_kept_tax();
    caclculate_total();
    lst_taxes->hide();
    if (txt_sel->isVisible()) {
        txt_sel->setFocus();
    } else {
        if (row >= 1) gr->set_col(cols().des);
        gr->setFocus();
    }
}

// ---- Description box and net rate ---------------------------------------------------------------------

void vat_bill_template::description_enter()
{
    const qint64 line = read_leading_whole_number(txt_sr_No->text());
    // A number naming no line writes nothing.
    if (line >= 1 && line < MSFlexGrid1->rows()) MSFlexGrid1->set_text_matrix(int(line), cols().des, txt_sel->text());
    lst_sel->hide();
    txt_tax_per_enter();
    txt_sr_No->setText(QString::number(line + 1));
}

void vat_bill_template::show_net_rate_panel()
{
    switch_panel(Frame_net_amt);
    set_back_color(Frame_net_amt, QColor(255, 168, 155));
    txt_net_amt->clear();
    txt_vat11->setText(plain_number_text(read_leading_number(txt_tax_per->text())));
    Grid* gr = MSFlexGrid1;
    const Money weight = gr->row() >= 1 && gr->row() < gr->rows() ? read_leading_number(gr->text_matrix(gr->row(), c_weight))
                                                                  : Money();
    if (!weight.is_zero()) {
        // The quantity is the weight in hundreds, to four decimals: 2550 becomes 25.5.
        // net_rate_enter multiplies by 100 to get back to the weight. With no weight there is
        // nothing to derive, so the focus asks for the quantity first.
        txt_qnty->setText(plain_number_text(weight.divided_by(100, 4, Money::Rounding::HalfAwayFromZero)));
        txt_net_amt->setFocus();
    } else {
        txt_qnty->clear();
        txt_qnty->setFocus();
    }
    lbl_rate->setText("0.00");
}

void vat_bill_template::net_rate_enter()
{
    const Money quantity = read_leading_number(txt_qnty->text());
    const bill::NetRate r = bill::net_rate(read_leading_number(txt_net_amt->text()),
                                           read_leading_number(txt_vat11->text()).to_double(), quantity.to_double());
    lbl_rate->setText(vat_0_00(r.rate));
    lbl_diff->setText(vat_0_00(r.difference));
    Grid* gr = MSFlexGrid1;
    if (gr->rows() >= 2) {
        gr->set_text_matrix(1, c_weight, plain_number_text(quantity.times_int(100)));
        gr->set_text_matrix(1, cols().rate, plain_number_text(r.rate));
        // The cells are written by code and do not pass through cell_committed, so its follow-up
        // steps are made here by hand: the weight's own consequences, the kept tax, then the
        // totals.
        line_weight_written(1);
        forget_kept_tax();
        caclculate_total();
        Frame_net_amt->hide();
        gr->set_col(cols().des);
        gr->setFocus();
    }
    // The difference becomes the first charge's amount. It is written after the totals and with
    // filling_ not set here, so the box's textChanged handler can run grand_only and bring the
    // grand total up to date.
    txt_amt_k[0]->setText(lbl_diff->text());
}

// ---- Lorry ----------------------------------------------------------------------------------------------

void vat_bill_template::lorry_accepted()
{
    try {
        // A lorry with no people on record leaves the owner and driver boxes as they are. A failed
        // lookup is reported, and the list still closes and the focus still moves on.
        if (const auto people = lorry_people(main_db(), family(), txt_l_no->text())) {
            txt_own->setText(people->first);
            txt_dr->setText(people->second);
        }
    } catch (const std::exception& e) {
        vat_report_failure(e);
    }
    lst_lorry->hide();
    txt_own->setFocus();
}

// The panel's figures are rewritten at each change, but the bill is worked out again only once a
// freight mode applies, because with none these amounts do not yet enter the bill.
void vat_bill_template::lorry_changed()
{
    if (filling_) return;
    write_lorry_figures();
    if (freight_mode() != FreightMode::none) caclculate_total();
}

void vat_bill_template::Option1_Click()
{
    // A real choice ends any preview before the totals are worked out. form_event_filter uses this
    // handler as well, after setting the mode itself.
    preview_mode_.reset();
    caclculate_total();
}

void vat_bill_template::Option2_Click()
{
    preview_mode_.reset();
    caclculate_total();
}

// Closing the panel with no option chosen shows the figures of freight less once,
// without choosing it: a save with a freight then asks for the option.
void vat_bill_template::cmd_lorry_close_Click()
{
    if (freight_mode() == FreightMode::none) {
        preview_mode_ = FreightMode::less;
        caclculate_total();
        // The preview lasts for the one calculation. Its figures stay on the screen until the next
        // caclculate_total, which again sees no option chosen.
        preview_mode_.reset();
    }
    fram_lorry->hide();
}

void vat_bill_template::compose_narration()
{
    const Grid* gr = MSFlexGrid1;
    std::vector<std::pair<QString, Money>> lines;
    // Starts at 1 to pass over the headings and takes the lines in grid order, an unfinished last
    // one included. The narration already in the box is handed over along with the lines, and
    // filling_ marks the result as written by code.
    for (int r = 1; r < gr->rows(); ++r)
        lines.push_back({gr->text_matrix(r, c_item), read_leading_number(gr->text_matrix(r, c_bags))});
    filling_ = true;
    txthdprt->setText(narration(lines, narration_from(), txt_to->text(), txthdprt->text()));
    filling_ = false;
}

// Reached through the settled-focus call, so passing over the box does not open the panel. The
// focus ends in the transport box; a lorry number typed in the panel comes back to the bill's box
// through the copying set up in wire().
void vat_bill_template::txt_lr_no_GotFocus()
{
    compose_narration();
    caclculate_total();
    switch_panel(fram_lorry);
    txt_transport->setFocus();
}

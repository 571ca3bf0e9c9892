// The checking form's wiring and its commands: the lot grid's corrections, the buying
// marks, and the cancellations, deletions and moves of checked bills.
#include "screens/purchase/checking/frm_lot_details.h"
#include "engine/platform/money.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_head_lookups.h"
#include "screens/common/journal/balance_boxes.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_report.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
#include "engine/purchase/day_bill/mdl_show_bill_expenses.h"
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include "screens/common/bag_weights_grid.h"

namespace {

// Runs `f` when the widget takes the focus.
class FocusHook : public QObject {
public:
    // The widget is also the parent, so Qt deletes the hook together with the widget it watches.
    FocusHook(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    // Returning false lets the focus event go on to the widget itself. `f_` therefore runs before
    // the widget has handled the focus, and the widget's own behaviour is kept.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) f_();
        return false;
    }

private:
    std::function<void()> f_;
};

// The callbacks passed here capture the form, and the hook dies with its widget, so no separate
// clean-up is needed.
void on_focus(QWidget* w, std::function<void()> f) { w->installEventFilter(new FocusHook(w, std::move(f))); }

const char* const kCancelBillFirst = "Cancle Bill First And Then Delete Lot";
const char* const kLotNotInList = "This Lot Code Not In The List, Check The Lot Code.    ";

}  // namespace

// Meant to run once per form: a second run would connect the same signals again, and each click or
// edit would then be handled twice.
void frm_lot_details::wire()
{
    // `get_cheked` decides which list `reload_keeping_expenses` loads from, so it has to follow
    // the two radio buttons at each click.
    connect(Option3, &QRadioButton::clicked, this, [this] {
        get_cheked = false;
        if (txt_op_date->isVisible()) txt_op_date->setFocus();
    });
    connect(Option4, &QRadioButton::clicked, this, [this] {
        if (!session().right_pur_ed) {
            ui::msg_box("This Facility Is Not Enabled For You.", ui::vbInformation, "Sorry");
            // `clicked` is not emitted by `setChecked`, so the Option3 handler does not run here
            // and `get_cheked` has to be put back by hand on the next line.
            Option3->setChecked(true);
            get_cheked = false;
            return;
        }
        get_cheked = true;
        if (txt_op_date->isVisible()) txt_op_date->setFocus();
    });
    connect(cmb_item, &QComboBox::activated, this, [this] { report_errors([this] { cmb_item_Click(); }); });
    connect(cmb_commission_agents_name, &QComboBox::activated, this, [this] { cmb_commission_agents_name_Click(); });
    connect(cmb_commission_agents_name, &QComboBox::editTextChanged, this, [this] { lbl_ph->clear(); });
    on_focus(cmb_commission_agents_name, [this] {
        txt_tin->clear();
        txt_pan->clear();
        fram_purchase_discount->hide();
    });
    connect(cmb_dec, &QComboBox::activated, this, [this] { cmb_dec_Click(); });
    connect(cmb_agents_bill_numbers, &QComboBox::activated, this, [this] { cmb_agents_bill_numbers_Click(); });
    connect(cmb_select_comoodity, &QComboBox::activated, this, [this] { cmb_select_comoodity_Click(); });
    on_focus(txt_agnts_bill_number, [this] {
        cmd_urd_print->hide();
        if (purchase_type != lot_urd) return;
        // Refilled each time the box takes the focus while the purchase type is `lot_urd`, so the
        // number offered is the one free at that moment. Other purchase types keep what was typed,
        // and the print button stays hidden for them.
        report_errors([this] { txt_agnts_bill_number->setText(QString::number(next_urd_bill_no(main_db(), session().current_fid))); });
        cmd_urd_print->show();
    });
    on_focus(txt_op_date, [this] { select_all_text(txt_op_date); });
    on_focus(txt_date, [this] { select_all_text(txt_date); });
    // `textEdited` comes from the user's typing and not from `setText`, so writing the upper-case
    // text back does not call this handler again. `setText` on changed text resets the cursor,
    // hence the move to the end.
    connect(txt_pan, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            txt_pan->setText(t.toUpper());
            txt_pan->end(false);
        }
    });
    // The four expense lines are parallel arrays: index `i` is the same line in `names()`,
    // `name_lists()`, `amounts()` and `expense_names_`. A new line has to be added to all of them
    // and to this bound.
    for (size_t i = 0; i < 4; ++i) {
        QLineEdit* amount = amounts()[i];
        connect(amount, &QLineEdit::textChanged, this, [this] { amounts_changed(); });
        // The amount is tidied when the box is left, not at each key, so the text does not change
        // under the typist. When `expense_amount_text` gives nothing, the typed text stays as it
        // is.
        connect(amount, &QLineEdit::editingFinished, this, [this, amount] {
            if (const auto t = expense_amount_text(amount->text())) write(amount, *t);
        });
        expense_names_[i] = new TypeAheadBox(names()[i], name_lists()[i], TypeAheadKind::heads, this);
        expense_names_[i]->set_search_blank_text(true);
        connect(expense_names_[i], &TypeAheadBox::accepted, this, [this, i] { amounts()[i]->setFocus(); });
        // A name left for anything but its list (Enter to the amount, a click elsewhere)
        // closes the list, which would stand over the next line.
        connect(names()[i], &QLineEdit::editingFinished, this, [this, i] {
            QListWidget* list = name_lists()[i];
            // When the focus went to the list itself the user is picking a name there, so it has
            // to stay open.
            if (QApplication::focusWidget() != list) list->hide();
        });
    }
    // `textChanged` also fires when code sets the text, not just on typing, so a handler reached
    // from here can run in the middle of a load unless signals are blocked.
    connect(txt_round_off, &QLineEdit::textChanged, this, [this] { round_off_typed(); });
    connect(txt_purchase_disc, &QLineEdit::textChanged, this, [this] { taxable_expense_changed(); });
    party_names_ = new TypeAheadBox(cmb_p_name, lst_nms, TypeAheadKind::heads, this);
    party_names_->set_keep_empty_list(true);
    connect(party_names_, &TypeAheadBox::accepted, this, [this] { Command8->setFocus(); });
    transfer_names_ = new TypeAheadBox(txt_nm, lst_transfer_nm, TypeAheadKind::heads, this);
    connect(transfer_names_, &TypeAheadBox::accepted, this, [this] { txt_nm->setFocus(); });

    // The lambda drops the `checked` argument of `clicked`, so plain member functions without
    // parameters can be used as handlers.
    const auto button = [this](QPushButton* b, void (frm_lot_details::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    button(cmd_ok, &frm_lot_details::cmd_ok_Click);
    button(cmd_save_all, &frm_lot_details::cmd_Save_all_Click);
    button(cmd_refresh, &frm_lot_details::cmd_refresh_Click);
    button(cmd_cancel, &frm_lot_details::cmd_cancel_Click);
    button(cmd_cancell_all, &frm_lot_details::cmd_cancell_all_Click);
    button(cmd_delete, &frm_lot_details::cmd_delete_Click);
    button(cmd_forced_delete, &frm_lot_details::cmd_forced_delete_Click);
    button(Command4, &frm_lot_details::Command4_Click);
    button(cmd_chng_dt, &frm_lot_details::cmd_chng_dt_Click);
    button(cmd_transer, &frm_lot_details::cmd_transer_Click);
    button(cmd_item_edit, &frm_lot_details::cmd_item_edit_Click);
    button(Command5, &frm_lot_details::Command5_Click);
    button(Command6, &frm_lot_details::Command6_Click);
    button(Command8, &frm_lot_details::Command8_Click);
    button(Command13, &frm_lot_details::Command13_Click);
    button(Command12, &frm_lot_details::Command12_Click);
    button(Command10, &frm_lot_details::Command10_Click);
    button(cmd_urd_print, &frm_lot_details::cmd_urd_print_Click);
    // These two buttons close a panel and do nothing else, so they go straight to `hide` without a
    // handler of the form.
    connect(Command7, &QPushButton::clicked, Frame9, &QWidget::hide);
    connect(Command11, &QPushButton::clicked, Frame11, &QWidget::hide);

    connect(MSFlexGrid1, &Grid::double_clicked, this, [this] { MSFlexGrid1_DblClick(); });
    // Enter does the same as a double click on the current cell. Accepting the event keeps the key
    // from travelling on to the parent widget.
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        if (forms::is_enter_key(e)) {
            e->accept();
            MSFlexGrid1_DblClick();
        }
    });
    msg_wts->set_editable(true);
    // Column 1 holds the weight and is open to typing; the serial number in column 2 and the lot
    // code in column 3 identify the bag when it is stored, so they must not be edited.
    msg_wts->set_edit_check([](int, int col, QString&) { return col == 1; });
    connect(msg_wts, &Grid::clicked, this, [this] { msg_wts_Click(); });
    connect(msg_wts, &Grid::edit_committed, this, [this](int row, int col, const QString& text) {
        if (col == 1) store_weight(row, text);
    });
    msgflx_list->set_editable(true);
    msgflx_list->set_edit_check([](int, int col, QString&) { return col == 6; });
    connect(msgflx_list, &Grid::double_clicked, this, [this] { msgflx_list_DblClick(); });
    // Enter depends on the column: in column 6, the one open to editing, it takes the bill number,
    // and elsewhere it acts as a double click. Other printable keys outside column 6 are marked as
    // handled and start nothing.
    connect(msgflx_list, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        if (forms::is_enter_key(e)) {
            e->accept();
            if (msgflx_list->col() == 6) list_bill_no_Enter();
            else msgflx_list_DblClick();
        } else if (msgflx_list->col() != 6 && !e->text().isEmpty() && e->text()[0].isPrint()) {
            e->accept();
        }
    });
    connect(msgflx_list, &Grid::edit_committed, this, [this](int, int col, const QString&) {
        if (col == 6) list_bill_no_Enter();
    });
}

// Compares the numbers read from both texts and not the texts themselves, so a typed 0123 finds
// lot 123. Row 0 is the heading, so the search starts at row 1.
bool frm_lot_details::lot_in_bill(const QString& typed) const
{
    const Money code = read_leading_number(typed);
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        if (read_leading_number(MSFlexGrid1->text_matrix(r, 0)) == code) return true;
    return false;
}

// Runs the same handler the user's own choice would run: the bill-number list when `get_cheked` is
// set, the `cmb_dec` list otherwise. The grid is filled anew, so callers read the codes they need
// from it beforehand. The menu flag is off just for the length of the reload.
void frm_lot_details::reload_keeping_expenses()
{
    app_state().show_menu_on_close = false;
    if (get_cheked) cmb_agents_bill_numbers_Click();
    else cmb_dec_Click();
    app_state().show_menu_on_close = true;
}

// Back to the lot grid on the row last worked on, the row highlighted.
void frm_lot_details::after_grid_edit()
{
    // Relies on `pr`, the row last worked on. It may be -1 after a refused rate, 0 after the first
    // lot was dropped, or past the end after a reload; in these cases the grid gets the focus and
    // no row is selected.
    Grid* gr = MSFlexGrid1;
    gr->setFocus();
    // Short grids are not scrolled. With 30 rows, `pr` 15 leaves 15 rows and becomes the top row
    // itself, while `pr` 25 leaves 5, so row 20 goes on top and the last ten rows show.
    if (gr->rows() > 12 && pr > 10) gr->set_top_row(gr->rows() - pr > 10 ? pr : gr->rows() - 10);
    if (pr >= 1 && pr < gr->rows()) {
        gr->set_row(pr);
        gr->set_col(8);
    }
}

// --- The lot grid ---------------------------------------------------------------------------

void frm_lot_details::MSFlexGrid1_DblClick()
{
    // The column picks the action: 0 drops the lot, 1 to 4 open the bag weights, 7 changes the
    // rate. Other columns just bring the row back into view. `common_end` tells whether the focus
    // returns to the lot grid at the end.
    const int row = MSFlexGrid1->row();
    const int col = MSFlexGrid1->col();
    if (row < 1 || row >= MSFlexGrid1->rows()) return;
    if (!bill_date().isValid()) {
        show_error("Enter Valid Date");
        return;
    }
    // Set before any action starts, because `drop_lot` counts down from it and `store_weight`
    // later takes the lot code from this row.
    pr = row;
    bool common_end = true;
    // More than two rows means the heading and at least two lots, so the last lot of a bill cannot
    // be dropped this way.
    if (col == 0 && MSFlexGrid1->rows() > 2) {
        drop_lot(row);
        common_end = !Option4->isChecked();
    } else if (col >= 1 && col <= 4) {
        open_weights(row, col);
    } else if (col == 7) {
        const int before = pr;
        change_rate(row);
        // `change_rate` reports through `pr`: it is -1 after each refusal or failure and the row
        // again after success. An unchanged `pr` therefore means the rate was stored, and the
        // reloaded grid must still hold a lot to return to.
        common_end = pr == before && MSFlexGrid1->rows() > 1;
    }
    if (common_end) after_grid_edit();
}

// Takes the lot out of the grid and the loaded `bill_`, then rewrites the totals from it. Nothing
// is stored here; `lots_removed_flag` records that the grid no longer shows all the loaded lots.
void frm_lot_details::drop_lot(int row)
{
    if (Option4->isChecked()) {
        ui::msg_box(kCancelBillFirst);
        return;
    }
    lots_removed_flag = true;
    // Read before the row is removed, since afterwards the same index belongs to the next lot.
    const qint64 code = read_leading_whole_number(MSFlexGrid1->text_matrix(row, 0));
    MSFlexGrid1->remove_item(row);
    // The row above becomes the current one: dropping row 3 leaves `pr` at 2. Dropping row 1
    // leaves 0, the heading, which `after_grid_edit` does not select.
    pr = pr - 1;
    bill_ = without_rows(bill_, {code});
    write(txt_ttlbd, plain_number_text(bill_.bodhs));
    write(txt_ttlpl, plain_number_text(bill_.plastics));
    write(txt_total_bags, plain_number_text(bill_.totals.bags));
    write(Text5, format_00_0(bill_.totals.weight()));
    write(txt_ttla, plain_number_text(bill_.lots));
    write(txt_total, format_dot_00(bill_.totals.amount));
    // A round-off typed by the user belonged to the old total, so under rupee rounding it is
    // forgotten once the total has changed.
    if (bill_.rules.rupee_rounding) typed_round_off_.reset();
    sub_total_refreshed_ = true;
    show_figures();
    cmd_ok->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame7, Frame2, Frame4}) w->show();
}

void frm_lot_details::open_weights(int row, int col)
{
    // The kind stays in the form after this call: `store_weight` needs it to choose the weight to
    // change, and `msg_wts_Click` to decide whether a bag may be removed.
    weights_kind_ = col == 1 ? BagKind::andgi : col == 2 ? BagKind::bodh : col == 3 ? BagKind::gunny : BagKind::plastic;
    weights_open_ = true;
    // With no bags of this kind there is nothing to list, so the panel is not opened.
    if (read_leading_number(MSFlexGrid1->text_matrix(row, col)) <= Money()) return;
    report_errors([&] {
        fill_bag_weights_grid(found_item_id, read_leading_whole_number(MSFlexGrid1->text_matrix(row, 0)), bill_date(),
                              session().current_fid, fram_wt_dtls, msg_wts, weights_kind_);
        // One row is just the heading, so the panel appears when at least one bag was found.
        if (msg_wts->rows() > 1) fram_wt_dtls->show();
    });
}

// Asks, checks, stores and reloads in that order. Each early way out sets `pr` to -1, which the
// double-click handler reads as "not changed", so a new way out must do the same.
void frm_lot_details::change_rate(int row)
{
    if (ui::msg_box("Do You Want To Change Rate?     ", ui::vbYesNo | ui::vbQuestion, "Noticce") != ui::vbYes) {
        pr = -1;
        return;
    }
    pr = row;
    const QString answer = ui::input_box("Enter New Rate", " ", MSFlexGrid1->text_matrix(row, 7), 2500, 300);
    // Two checks with different messages: text that is no number is shown back to the user, while
    // a number can still be refused by `typed_lot_rate`.
    if (!text_is_number(answer.trimmed())) {
        show_error("\"" + answer + "\" is not a rate.");
        pr = -1;
        return;
    }
    const std::optional<Money> rate = typed_lot_rate(answer);
    if (!rate) {
        ui::msg_box("Enter Valid Rate.   ");
        pr = -1;
        return;
    }
    const qint64 code = read_leading_whole_number(MSFlexGrid1->text_matrix(row, 0));
    if (!report_errors([&] { change_bill_lot_rate(main_db(), scope(), code, *rate); })) {
        pr = -1;
        return;
    }
    show_saved_message_ok2();
    reload_keeping_expenses();
    // The reload runs other handlers of the form, so the row is set again here; the caller
    // compares `pr` with its earlier value.
    pr = row;
}

void frm_lot_details::msg_wts_Click()
{
    const int row = msg_wts->row();
    const int col = msg_wts->col();
    if (row < 1 || row >= msg_wts->rows()) return;
    if (col == 1) {
        const QString answer = ui::input_box("Enter Weight", " ", msg_wts->text_matrix(row, 1), 2500, 500);
        store_weight(row, answer);
        return;
    }
    // A click on column 0 removes a bag, and just for gunny bags while Option3 is chosen. Two rows
    // are the heading and one bag, so the last bag of a lot is never offered for removal.
    if (col != 0 || msg_wts->rows() <= 2 || !Option3->isChecked() || weights_kind_ != BagKind::gunny) return;
    // The question is put three times, and one answer other than Yes ends the removal with nothing
    // changed.
    for (int i = 0; i < 3; ++i)
        if (ui::msg_box("Do You Want To Remove This Bag??", ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
    const qint64 sr_no = read_leading_whole_number(msg_wts->text_matrix(row, 2));
    const qint64 code = read_leading_whole_number(msg_wts->text_matrix(row, 3));
    // The last argument is the number of bags listed before the removal, without the heading: 6
    // rows make 5 bags.
    if (!report_errors([&] { remove_bill_bag(main_db(), scope(), sr_no, code, msg_wts->rows() - 1); })) return;
    reload_keeping_expenses();
}

// A weight typed for the bag of a weight-grid row: stored in its kind's column when it
// reads above 0, and the bill loaded again from the stored weights.
void frm_lot_details::store_weight(int row, const QString& text)
{
    const QString weight = bag_weight_text(text);
    if (weight.isEmpty() || row < 1 || row >= msg_wts->rows()) return;
    // The grid shows the tidied weight at once; the stored value follows below, and the reload
    // then fills the lot grid from what was stored.
    msg_wts->set_text_matrix(row, 1, weight);
    const qint64 sr_no = read_leading_whole_number(msg_wts->text_matrix(row, 2));
    // The lot is the one on row `pr` of the lot grid. When `pr` is no lot row, for example -1
    // after a refused rate, the code comes from column 3 of the weight row instead.
    const qint64 code = pr >= 1 && pr < MSFlexGrid1->rows() ? read_leading_whole_number(MSFlexGrid1->text_matrix(pr, 0))
                                                            : read_leading_whole_number(msg_wts->text_matrix(row, 3));
    if (!report_errors([&] {
            change_bill_bag_weight(main_db(), scope(), found_head_id, sr_no, code, weight.toDouble(), weights_kind_,
                                   false);
        }))
        return;
    // Kept over the reload so that `after_grid_edit` returns to the lot whose bag was changed.
    const int back = pr;
    reload_keeping_expenses();
    pr = back;
    after_grid_edit();
}

// --- Cancelling and deleting --------------------------------------------------------------

void frm_lot_details::cmd_cancel_Click()
{
    const qint64 number = read_leading_whole_number(txt_bill_number->text());
    if (ui::msg_box("Are You sure to Cancel This Bill?", ui::vbYesNo, "Notice") != ui::vbYes) return;
    if (number <= 0) return;
    // The id also goes into `found_head_id`, which later commands such as `store_weight` read
    // without looking the name up again.
    const qint64 agent = found_head_id = head_id_by_name(session_books(), cmb_commission_agents_name->currentText());
    if (!report_errors([&] { cancel_checked_bill(main_db(), session().current_fid, number, agent, session().current_user_id); }))
        return;
    show_saved_message();
    txt_bill_number->clear();
    // Runs the agent's own handler again, so the form is filled from the state after the
    // cancellation.
    cmb_commission_agents_name_Click();
}

void frm_lot_details::cmd_cancell_all_Click()
{
    // Checked before anything else, so a user of another type sees neither the date messages nor
    // the question. The date is read after both checks have passed.
    if (session().user_type != 1) {
        ui::msg_box("This Facility Is Not Enabled For You.", ui::vbInformation, "Sorry");
        return;
    }
    if (!check_required_field(txt_op_date, "Date")) return;
    if (!check_valid_date_tint_form(txt_op_date, this)) return;
    if (ui::msg_box("Are You Sure to Delete All Purchase Amounts of this Date?", ui::vbYesNo | ui::vbQuestion,
                    "Confirm") != ui::vbYes)
        return;
    const QDate day = date_in_box(txt_op_date);
    // Works on the whole date for the current `fid`, whatever bill is loaded in the form.
    if (!report_errors([&] { cancel_checked_bills_of_date(main_db(), session().current_fid, day, session().current_user_id); }))
        return;
    ui::msg_box(" Details Deleted", ui::vbInformation, " ");
    txt_op_date->setFocus();
}

void frm_lot_details::cmd_delete_Click()
{
    const qint64 number = read_leading_whole_number(txt_bill_number->text());
    if (ui::msg_box("Are You sure to Delete This Bill?", ui::vbYesNo, "Notice") != ui::vbYes) return;
    if (number <= 0) return;
    const qint64 agent = found_head_id = head_id_by_name(session_books(), cmb_commission_agents_name->currentText());
    const BillScope s{date_in_box(txt_op_date), session().current_fid, session().current_user_id};
    // The lot codes come from the grid as it stands, so this has to run before the number is
    // cleared and the form is reloaded.
    if (!report_errors([&] { delete_checked_bill(main_db(), s, number, agent, grid_lot_codes()); })) return;
    show_saved_message();
    txt_bill_number->clear();
    // `cmb_dec` must still hold its entries when its handler runs, so the box is cleared after the
    // call and not before.
    cmb_dec_Click();
    cmb_dec->clear();
    txt_agnts_bill_number->clear();
}

void frm_lot_details::cmd_forced_delete_Click()
{
    if (!session().right_pur_ed) {
        ui::msg_box("This Facility Is Not Enabled For You.", ui::vbInformation, "Sorry");
        return;
    }
    // As with removing a bag, three answers of Yes in a row are needed.
    for (int i = 0; i < 3; ++i)
        if (ui::msg_box("Are You sure to Delete This Bill?", ui::vbYesNo, "Notice") != ui::vbYes) return;
    const QDate day = read_typed_date(Text3->text());
    // This panel has its own boxes for agent, date and number (`Combo2`, `Text3`, `Text4`), so the
    // bill deleted need not be the one loaded in the form.
    if (!day.isValid()) {
        show_error("Enter Valid Date");
        return;
    }
    const qint64 agent = found_head_id = head_id_by_name(session_books(), Combo2->currentText());
    bool found = false;
    // `report_errors` returning false means the deletion failed, whereas `found` staying false
    // means it ran and met no such bill. In the second case the panel stays open so the entries
    // can be corrected.
    if (!report_errors([&] {
            found = forced_delete_bill(main_db(), session().current_fid, agent, day, read_leading_whole_number(Text4->text()),
                                       session().current_user_id);
        }))
        return;
    if (!found) {
        ui::msg_box("There Is No Bills.");
        return;
    }
    ui::msg_box("Bill Deleted Successfully.");
    Frame_delete->hide();
}

void frm_lot_details::Command4_Click()
{
    if (!session().right_pur_ed) {
        ui::msg_box("This Facility Is Not Enabled For You.", ui::vbInformation, "Sorry");
        return;
    }
    if (!check_required_field(txt_op_date, "Date")) return;
    if (!check_valid_date_tint_form(txt_op_date, this)) return;
    const QDate day = date_in_box(txt_op_date);
    QString question;
    // The question is built from the purchases of that day, so a failed lookup ends the command
    // before the user is asked anything.
    if (!report_errors([&] { question = day_purchases_question(session_books(), day); })) return;
    if (ui::msg_box(question, ui::vbYesNo | ui::vbQuestion, "Confirm") != ui::vbYes) return;
    if (!report_errors([&] { delete_day_purchases(session_books(), day); })) return;
    ui::msg_box(" Details Deleted", ui::vbInformation, " ");
    txt_op_date->setFocus();
}

// --- Moving ------------------------------------------------------------------------------

void frm_lot_details::cmd_chng_dt_Click()
{
    // Frame5, Frame9 and Frame11 are opened one at a time, so each command hides the other two
    // first. The date itself is changed in `MaskEdBox1_Enter`.
    Frame9->hide();
    Frame11->hide();
    Frame5->show();
    MaskEdBox1->setFocus();
}

void frm_lot_details::MaskEdBox1_Enter()
{
    if (ui::msg_box("Are You sure to Change Date?", ui::vbYesNo, "Notice") != ui::vbYes) return;
    check_masked_date(MaskEdBox1);
    const QDate new_date = date_in_box(MaskEdBox1);
    if (!new_date.isValid()) return;
    const qint64 agent = found_head_id = head_id_by_name(session_books(), cmb_commission_agents_name->currentText());
    const qint64 number = read_leading_whole_number(txt_bill_number->text());
    // The lots are read from the grid here, before `set_clear_all` empties the form below.
    if (!report_errors([&] { redate_checked_bill(session_books(), scope(), grid_lot_codes(), new_date, number, agent); }))
        return;
    show_saved_message();
    txt_op_date_Enter();
    set_clear_all();
    Frame5->hide();
    Frame6->show();
    fram_bill_list->hide();
    cmb_commission_agents_name->setFocus();
}

void frm_lot_details::cmd_transer_Click()
{
    Frame3->show();
    txt_nm->clear();
    txt_nm->setFocus();
}

// Gathers the loaded bill into a `BillMove` and hands it over with the typed name. The account is
// resolved by `transfer_checked_bill`, which returns its id in `r.target`.
void frm_lot_details::txt_nm_Enter()
{
    if (ui::msg_box("Are You sure to Transfer This Bill?", ui::vbYesNo, "Notice") != ui::vbYes) return;
    BillMove m;
    m.scope = {date_in_box(txt_op_date), session().current_fid, session().current_user_id};
    m.agent = found_head_id = head_id_by_name(session_books(), cmb_commission_agents_name->currentText());
    m.lot_codes = grid_lot_codes();
    m.target_name = txt_nm->text();
    m.p_bl_no = read_leading_whole_number(txt_bill_number->text());
    BillMoveResult r;
    if (!report_errors([&] { r = transfer_checked_bill(session_books(), m); })) return;
    // An account name that was not accepted comes back as a result and not as an error, so it has
    // its own message and the panel stays open for another name.
    if (r.kind != BillMoveResult::moved) {
        ui::msg_box("Sorry Invalid Account Name", ui::vbCritical, "Wrong Entry");
        txt_nm->setFocus();
        return;
    }
    show_saved_message();
    // The form now has to stand for the new account: its name, its id and its TIN and PAN.
    // Otherwise the next command would look up the bill under the old agent.
    set_agent(txt_nm->text());
    found_head_id = r.target;
    const AgentDetails d = agent_details(main_db(), r.target);
    txt_tin->setText(d.tin);
    txt_pan->setText(d.pan);
    Frame3->hide();
}

void frm_lot_details::cmd_item_edit_Click()
{
    // Nothing to do without lots or when the chosen item is the present one.
    if (MSFlexGrid1->rows() <= 1 || cmb_item_edit->currentText() == cmb_item->currentText()) return;
    const qint64 item = found_item_id = item_id_by_name(session_books(), cmb_item_edit->currentText());
    if (item == 0) {
        ui::msg_box("Select Proper Item From List.");
        cmb_item_edit->setFocus();
        return;
    }
    // Stays empty when the lots are on no checked bill, and they then move straight away. A billed
    // set needs its bill cancelled first, with two questions before that happens.
    std::optional<qint64> billed;
    if (!report_errors([&] { billed = checked_bill_of_lots(main_db(), session().current_fid, grid_lot_codes()); })) return;
    if (billed) {
        if (ui::msg_box("Bill Is Allready Created, If You Continue The Bill Is Cancelled. Do You Want To Continue??",
                        ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
            return;
        if (txt_bill_number->text().isEmpty()) txt_bill_number->setText(QString::number(*billed));
        // Copied before the cancellation, so the move below works on the same lots that were on
        // the bill.
        const std::vector<qint64> before = grid_lot_codes();
        if (ui::msg_box("Are You sure to Cancel This Bill?", ui::vbYesNo, "Notice") != ui::vbYes) return;
        const qint64 agent = found_head_id = head_id_by_name(session_books(), cmb_commission_agents_name->currentText());
        if (!report_errors([&] { cancel_checked_bill(main_db(), session().current_fid, *billed, agent, session().current_user_id); }))
            return;
        // The bill's lots move whatever the reload after the cancellation shows.
        if (!report_errors([&] { move_bill_to_item(main_db(), scope(), before, item); })) return;
    } else if (!report_errors([&] { move_bill_to_item(main_db(), scope(), grid_lot_codes(), item); })) {
        return;
    }
    ui::msg_box("Details Saved Successfully");
    txt_date_Enter();
    Frame_item_edit->hide();
}

// --- Lots --------------------------------------------------------------------------------

void frm_lot_details::Command5_Click()
{
    if (Option4->isChecked()) {
        ui::msg_box(kCancelBillFirst);
        return;
    }
    // The lot panel opens alone, so all the other small panels, the bag weights included, are
    // closed first.
    for (QWidget* w : std::initializer_list<QWidget*>{fram_wt_dtls, Frame5, Frame9, Frame11, Frame3}) w->hide();
    Frame12->show();
    txt_cancel_lot->setFocus();
}

void frm_lot_details::txt_cancel_lot_Enter()
{
    if (!check_required_field(txt_cancel_lot, "Lot Code to be Cancelled")) return;
    // The code must be on the loaded bill before the database is asked about it, which keeps a
    // mistyped code from reaching a lot of another bill.
    if (!lot_in_bill(txt_cancel_lot->text())) {
        ui::msg_box(kLotNotInList, ui::vbCritical);
        return;
    }
    const qint64 code = read_leading_whole_number(txt_cancel_lot->text());
    std::optional<QString> agent;
    if (!report_errors([&] { agent = lot_agent_name(main_db(), code); })) return;
    if (!agent) {
        ui::msg_box("Invalid Lot Code", ui::vbExclamation, "Sorry");
        return;
    }
    const int answer = ui::msg_box("Want to Delete details of this Lot Code?", ui::vbYesNo | ui::vbQuestion, "Notice");
    // The panel closes whatever the answer was; the typed code is cleared later, after a
    // successful deletion.
    Frame12->hide();
    if (answer != ui::vbYes) return;
    LotChange done = LotChange::done;
    if (!report_errors([&] { done = delete_lot_by_code(session_books(), code); })) return;
    // The lot can turn out to be on a bill even though it passed the checks so far. It is then
    // reported as `billed`, and the user is sent to cancel the bill first.
    if (done == LotChange::billed) {
        ui::msg_box(kCancelBillFirst);
        return;
    }
    ui::msg_box("Lot Code Details Deleted", ui::vbInformation, "Success");
    txt_cancel_lot->clear();
    reload_keeping_expenses();
    // Comes after the reload, so the figures are worked out from the grid without the deleted lot.
    cmd_ok_Click();
}

void frm_lot_details::Command6_Click()
{
    Frame5->hide();
    Frame11->hide();
    Frame9->show();
    txt_mark->setFocus();
}

void frm_lot_details::Command8_Click()
{
    if (!lot_in_bill(txt_mark->text())) {
        ui::msg_box(kLotNotInList, ui::vbCritical);
        return;
    }
    // An id of 0 means the name is not a known account. The id also replaces `found_head_id`, the
    // field `Command10_Click` passes to its own check.
    const qint64 party = found_head_id = head_id_by_name(session_books(), cmb_p_name->text());
    if (party == 0) {
        ui::msg_box(posting::kSelectProperAccount);
        cmb_p_name->setFocus();
        return;
    }
    if (!report_errors([&] {
            // The braces make a list of one lot; `Command13_Click` uses the same function with all
            // the lots in the grid.
            mark_lots_for_buying(main_db(), {read_leading_whole_number(txt_mark->text())}, party, session().current_user_id);
        }))
        return;
    reload_keeping_expenses();
    Frame9->hide();
}

void frm_lot_details::Command13_Click()
{
    if (ui::msg_box("Do You Want To Transfer All Lots Of This Customer?   ", ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
        return;
    if (!check_required_field(cmb_p_name, "Part Name")) return;
    const qint64 party = found_head_id = head_id_by_name(session_books(), cmb_p_name->text());
    if (party == 0) {
        ui::msg_box(posting::kSelectProperAccount);
        cmb_p_name->setFocus();
        return;
    }
    // Marks each lot now in the grid, so what the grid shows decides how far the command reaches.
    if (!report_errors([&] { mark_lots_for_buying(main_db(), grid_lot_codes(), party, session().current_user_id); })) return;
    Command13->hide();
    // The agent's handler is run instead of `reload_keeping_expenses`, as the whole list of this
    // agent was marked and not a single lot.
    cmb_commission_agents_name_Click();
}

void frm_lot_details::Command12_Click()
{
    Text1->clear();
    Frame5->hide();
    Frame9->hide();
    Frame11->show();
    Text1->setFocus();
}

void frm_lot_details::Command10_Click()
{
    if (!lot_in_bill(Text1->text())) {
        ui::msg_box(kLotNotInList, ui::vbCritical);
        return;
    }
    const qint64 code = read_leading_whole_number(Text1->text());
    // The lot was found in the grid, but it must also belong to the party in `found_head_id`
    // before its mark is taken off.
    if (!check_lot_code_of_party(code, found_head_id, Text1)) return;
    if (!report_errors([&] { unmark_lots_for_buying(main_db(), {code}, session().current_user_id); })) return;
    reload_keeping_expenses();
    Frame11->hide();
}

void frm_lot_details::cmd_urd_print_Click()
{
    QString number = txt_agnts_bill_number->text().trimmed();
    // An apostrophe would end the quoted text in the report formula, so it is doubled: A'12
    // becomes A''12.
    number.replace("'", "''");
    // Bill number, date and `fid` are all needed to pick the entries, since a number by itself may
    // occur on another day or under another `fid`.
    const QString formula = "{daily_entry_master.agents_bill_number}='" + number + "'" +
                            "  and {daily_entry_master.tranct_date}=#" + bill_date().toString("dd-MM-yyyy") + "#" +
                            " and {daily_entry_master.fid}=" + QString::number(session().current_fid);
    print_report(session_books(), "urd_bill", false, false, 1, CrystalReport1, formula);
}

// --- The agent's TIN and PAN ----------------------------------------------------------------

void frm_lot_details::txt_tin_Enter()
{
    const QString tin = txt_tin->text();
    report_errors([&] {
        // A blank TIN cannot clash with another head, so the search for a duplicate is skipped. It
        // still reaches the length question below, because its length is not 11.
        if (!tin.trimmed().isEmpty()) {
            const qint64 agent = found_head_id = head_id_by_name(session_books(), cmb_commission_agents_name->currentText());
            if (const auto holder = tin_used_by_other_head(session_books(), tin, agent)) {
                ui::msg_box("Sorry Duplicate TIN. It is Being used for " + *holder,
                            ui::vbExclamation, "Notice");
                txt_tin->setFocus();
                // Leaves just the lambda, but nothing follows the `report_errors` call, so the
                // handler ends here with the TIN not stored.
                return;
            }
        }
        // The length is taken from the text as typed, spaces included: 11 digits and a trailing
        // space count as 12 and bring up the question. Yes stores the TIN at any length.
        if (tin.length() != 11 &&
            ui::msg_box("TIN Does not contain 11 Digits,Want to Continue?", ui::vbYesNo, "Orvex") != ui::vbYes) {
            txt_tin->setFocus();
            return;
        }
        const qint64 agent = found_head_id = head_id_by_name(session_books(), cmb_commission_agents_name->currentText());
        if (store_agent_tin(main_db(), agent, tin, session().current_user_id))
            ui::msg_box("TIN Updated", ui::vbInformation, "Notice");
    });
}

void frm_lot_details::txt_pan_Enter()
{
    report_errors([&] {
        const qint64 agent = found_head_id = head_id_by_name(session_books(), cmb_commission_agents_name->currentText());
        // Unlike the TIN, the PAN is stored without a duplicate or length question. Typed letters
        // are already upper case through the handler set in `wire`, and the message appears when
        // the store call returns true.
        if (store_agent_pan(main_db(), agent, txt_pan->text(), session().current_user_id))
            ui::msg_box("PAN Updated", ui::vbInformation, "Notice");
    });
}

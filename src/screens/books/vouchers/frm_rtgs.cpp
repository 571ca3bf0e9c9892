/*
 * Enters a voucher of one credit line followed by debit lines that together must equal it.
 * Account, amount and particulars are keyed in the boxes, and Enter in the particulars makes
 * add_line put them in the grid. Calclulate_total then either shows Save, when both sides agree,
 * or sends the operator to the next debit line. The base form supplies the grid, the credit boxes
 * and the common key handling; this class adds the debit boxes and the balancing. Loading also
 * creates the firm's cash account if it has none.
 */
#include "screens/books/vouchers/frm_rtgs.h"
#include "screens/books/payments/frm_issue_cheque.h"
#include "screens/books/books_forms.h"
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

frm_rtgs::frm_rtgs()
{
    cmb_dr = new QLineEdit(Frame1);
    lst_dbt_nms = new QListWidget(this);
    txt_debit_id = new QLineEdit(Frame1);
    txt_debit_id->hide();
    txt_amt = new QLineEdit(Frame1);
    make_number_box(txt_amt, NumberKind::Amount, "Debit", true);
    cmd_issue = new QPushButton("Issue Single Check", this);
    debit_chooser_ = new TypeAheadBox(cmb_dr, lst_dbt_nms, TypeAheadKind::head_labels, this);
    connect(debit_chooser_, &TypeAheadBox::highlighted, this,
            [this] { txt_debit_id->setText(QString::number(debit_chooser_->id())); });
    // An account id must not outlive the name it was chosen for. Any change of the name drops it,
    // and add_line refuses a debit without an id until an account is highlighted again.
    connect(cmb_dr, &QLineEdit::textChanged, this, [this] {
        txt_debit_id->clear();
        txt_cls_balance->hide();
    });
    connect(credit_chooser_, &TypeAheadBox::accepted, this, [this] { account_chosen(credit_chooser_, txt_credit_id, Text2); });
    connect(debit_chooser_, &TypeAheadBox::accepted, this, [this] { account_chosen(debit_chooser_, txt_debit_id, txt_amt); });
    connect(cmd_issue, &QPushButton::clicked, this, [] { forms::get<frm_issue_single_cheque>()->show_modeless(); });
    on_focus_in(this, [this](QWidget* now, QWidget* old) {
        if (now == Text2) {
            lst_nms->hide();
            // The date is checked when the operator reaches the credit amount, before any line is
            // added.
            check_masked_date(txt_date);
        } else if (now == Text1) {
            lst_dbt_nms->hide();
            // Coming to the bill number starts a new debit line, so the last bill's balance,
            // account and amount go. Clearing cmb_dr also drops its id.
            for (QLineEdit* b : {Text3, cmb_dr, txt_amt}) b->clear();
            set_local_typing(false);
        } else if (now == cmb_dr && old != lst_dbt_nms) {
            // Coming back from the box's own list is not a new entry into it, so it is left out.
            // Local typing is on for names and particulars, and off for the bill number and the
            // amount.
            set_local_typing(true);
        } else if (now == txt_amt) {
            txt_amt_GotFocus();
        } else if (now == txt_prt && old != lst_prt) {
            txt_prt->selectAll();
            set_local_typing(true);
        }
    });
    forms::set_own_enter(txt_amt);
    setTabOrder(txt_date, cmb_cr);
    setTabOrder(cmb_cr, Text2);
    setTabOrder(Text2, Text1);
    setTabOrder(Text1, cmb_dr);
    setTabOrder(cmb_dr, txt_amt);
    setTabOrder(txt_amt, txt_prt);
}

void frm_rtgs::lay_out_entry_line()
{
    // The layout is filled once; a repeated call would add the captions a second time.
    if (entry_->count() > 0) return;
    const std::pair<const char*, QWidget*> line[] = {{"Credit A/C", cmb_cr}, {"Credit", Text2},
                                                     {"Losam Bill No", Text1}, {"Debit A/C", cmb_dr},
                                                     {"Debit", txt_amt},      {"Particulars", txt_prt}};
    int c = 0;
    for (const auto& [caption, box] : line) {
        auto* l = new QLabel(caption, Frame1);
        l->setBuddy(box);
        entry_->addWidget(l, 0, c);
        // The caption goes in row 0 and its box in row 1 of the same column; c moves on only after
        // both are placed.
        entry_->addWidget(box, 1, c++);
    }
    entry_->addWidget(new QLabel("Bill Balance", Frame1), 2, 2);
    entry_->addWidget(Text3, 3, 2);
    entry_->addWidget(Label6, 2, 3);
    entry_->addWidget(txt_cls_balance, 3, 3);
    entry_->addWidget(cmd_issue, 3, 0);
    entry_->addWidget(cmd_clear_all, 3, 5);
    entry_->setColumnStretch(0, 2);
    entry_->setColumnStretch(3, 2);
    entry_->setColumnStretch(5, 2);
}

void frm_rtgs::add_opening_reads(ReadsTogether& reads)
{
    // Missing is assumed until the read reports an id above zero, so a read that brings no answer
    // also leads form_load to make the account.
    cash_account_missing_ = true;
    cash_account_read_with(session_books(), reads, [this](qint64 id) { cash_account_missing_ = id <= 0; });
}

void frm_rtgs::form_load()
{
    // The base load must come first, as the flag is tested right after it. A failure to make the
    // account is shown, and the form stays open.
    cash_voucher_form::form_load();
    // Cash is one of the accounts a line credits: a new firm has it from the first load.
    if (!cash_account_missing_) return;
    try {
        make_cash_account(session_books());
    } catch (const db::Error& e) {
        show_error(e);
    }
}

QWidget* frm_rtgs::after_date() { return cmb_cr; }

void frm_rtgs::clear_entry_boxes()
{
    cash_voucher_form::clear_entry_boxes();
    // The base does not know the debit boxes, so they are cleared here.
    for (QLineEdit* b : {txt_amt, txt_debit_id, cmb_dr}) b->clear();
}

// A positive bill number is looked up to find the debit account; when that works, the operator
// goes straight to the amount. With no number, or a bill that is not found, the account is chosen
// by hand.
void frm_rtgs::Text1_Enter()
{
    Text3->clear();
    if (read_leading_whole_number(Text1->text()) <= 0) {
        cmb_dr->setFocus();
        return;
    }
    if (look_up_bill(cmb_dr, txt_debit_id) > 0) txt_amt->setFocus();
    else cmb_dr->setFocus();
}

void frm_rtgs::txt_amt_GotFocus()
{
    const qint64 id = read_leading_whole_number(txt_debit_id->text());
    if (id > 0) show_closing_balance_of(id);
    set_local_typing(false);
    // Proposes what is still missing: with 1000 credited and 600 debited it offers 400.00. When
    // the debits exceed the credit the figure is negative, and add_line does not accept it.
    txt_amt->setText(format_00_00(read_leading_number(txt_ttl_Cr->text()) - read_leading_number(txt_ttl_db->text())));
    txt_amt->selectAll();
}

// Adds the credit line when a credit account and amount are present, else a debit line. The credit
// is tested first, so its boxes must be empty before a debit can be added.
void frm_rtgs::add_line()
{
    if (!check_required_field(txt_prt, "Particulars")) return;
    const qint64 credit_id = read_leading_whole_number(txt_credit_id->text());
    const Money credit = read_leading_number(Text2->text());
    // Both are needed: an account with no amount, or an amount with no account, falls through to
    // the debit part.
    if (credit_id > 0 && credit > Money()) {
        // The credit line is line 1. Debit lines keyed before it stay, after it; a voucher
        // that has its credit line already starts afresh only when the operator says so:
        // No is the default, so an Enter typed ahead drops no line.
        std::vector<CashVoucherLine> kept = grid_lines();
        if (!kept.empty() && !kept.front().credit.is_zero()) {
            if (ui::msg_box(kStartVoucherAfresh, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, "Notice") !=
                ui::vbYes)
                return;
            kept.clear();
        }
        msg_input->set_rows(1);
        append_line(cmb_cr->text(), credit, Money(), credit_id, QString(), txt_prt->text());
        for (const CashVoucherLine& l : kept)
            append_line(l.label, l.credit, l.debit, l.hd_id, QString::number(l.bill_no), l.particulars);
        Frame2->show();
        // The empty amount makes the next Enter in the particulars take the debit part.
        for (QLineEdit* b : {Text2, cmb_cr, Text1}) b->clear();
        // The totals put the focus on Save when the kept lines balance, else on the bill
        // number of the next debit line.
        Calclulate_total();
        return;
    }
    const qint64 debit_id = read_leading_whole_number(txt_debit_id->text());
    const Money debit = read_leading_number(txt_amt->text());
    // Without a chosen account and an amount above zero nothing is added, and the boxes stay as
    // they are.
    if (debit_id <= 0 || debit <= Money()) return;
    // Tested before the line is added; a refused amount stays in its box to be corrected.
    if (!bill_payment_fits(debit)) return;
    const qint64 bill = read_leading_whole_number(Text1->text());
    // A line that pays no bill carries the number 0.
    append_line(cmb_dr->text(), Money(), debit, debit_id, QString::number(bill > 0 ? bill : 0), txt_prt->text());
    // Clearing the name also drops the account id, so a second Enter cannot add the same line
    // again.
    txt_amt->clear();
    cmb_dr->clear();
    Calclulate_total();
    Frame2->show();
}

// Also moves the focus, so callers run it after their boxes are cleared. With 500 credited and 300
// debited, Save is hidden and the bill number waits for the next line; at 500 against 500, Save
// appears and takes the focus.
void frm_rtgs::Calclulate_total()
{
    const CashVoucherTotals t = cash_voucher_totals(grid_lines());
    txt_ttl_Cr->setText(format_00_00(t.credit));
    txt_ttl_db->setText(format_00_00(t.debit));
    if (t.credit == t.debit) {
        cmd_save->show();
        cmd_save->setFocus();
        return;
    }
    cmd_save->hide();
    Text1->clear();
    cmb_dr->clear();
    Text1->setFocus();
}

// The lines go to the engine in one call, as a single voucher under one date.
void frm_rtgs::save_lines(const QDate& date, const std::vector<CashVoucherLine>& lines)
{
    save_multiple_entry_voucher(session_books(), date, lines);
}

// Enter leads a credit line from amount to particulars, and a debit line from bill number through
// amount to particulars, where it adds the line. Keys not answered here go on to the base form.
bool frm_rtgs::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QWidget* focused = focusWidget();
        if (focused == Text2) {
            txt_prt->setFocus();
            return true;
        }
        if (focused == Text1) {
            Text1_Enter();
            return true;
        }
        if (focused == txt_amt) {
            // Enter counts as handled even when the amount is refused, so the focus stays in the
            // box.
            if (check_number_box(txt_amt) && read_leading_number(txt_amt->text()) > Money()) txt_prt->setFocus();
            return true;
        }
        if (focused == txt_prt) {
            add_line();
            return true;
        }
        // Enter in the account boxes does nothing: an account is taken from its list.
        if (focused == cmb_cr || focused == cmb_dr) return true;
    }
    return cash_voucher_form::form_key_down(e);
}

// Closing leads to the dashboard for a session with quantity billing on, otherwise to the main
// menu.
void frm_rtgs::go_back()
{
    if (session().qty_billing) show_dashboard();
    else open_main_menu();
}

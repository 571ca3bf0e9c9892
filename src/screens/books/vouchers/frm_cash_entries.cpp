/*
 * Adds a credit or debit choice for each line to the entry screen of cash_voucher_form. Enter
 * leads from the side through bill number, account, amount and particulars, where add_line appends
 * the line and Calclulate_total returns to the side list. A bill that is found turns the line into
 * a debit and skips the account box. When the lines are saved, save_lines adjusts a copy of them
 * and stores that.
 */
#include "screens/books/vouchers/frm_cash_entries.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/type_ahead_box.h"
#include "screens/books/books_forms.h"
#include "screens/platform/forms/grid.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

frm_cash_entries::frm_cash_entries()
{
    // Frame1 comes from the base class, whose constructor has already run at this point.
    List1 = new QListWidget(Frame1);
    List1->setMaximumHeight(48);
    connect(credit_chooser_, &TypeAheadBox::accepted, this, [this] {
        // After the account, a credit goes on to the amount, while a debit goes to the bill number
        // it may pay.
        account_chosen(credit_chooser_, txt_credit_id, side_is_credit() ? static_cast<QWidget*>(Text2) : Text1);
    });
    on_focus_in(this, [this](QWidget* now, QWidget* old) {
        if (now == List1) {
            // Reaching the side list starts a new line, so what was typed for the last one is
            // cleared.
            for (QLineEdit* b : {cmb_cr, Text1, Text2, txt_prt}) b->clear();
        } else if (now == Text1) {
            lst_nms->hide();
            Text3->clear();
            txt_prt->clear();
            set_local_typing(false);
        } else if (now == Text2) {
            lst_nms->hide();
            check_masked_date(txt_date);
        } else if (now == txt_prt && old != lst_prt) {
            set_local_typing(true);
        }
    });
    setTabOrder(txt_date, List1);
    setTabOrder(List1, Text1);
    setTabOrder(Text1, cmb_cr);
    setTabOrder(cmb_cr, Text2);
    setTabOrder(Text2, txt_prt);
    cmb_cr->setPlaceholderText(QString());
}

void frm_cash_entries::form_load()
{
    cash_voucher_form::form_load();
    // Emptied first so that loading again does not list the two sides twice.
    List1->clear();
    List1->addItems({"Credit", "Debit"});
    List1->setCurrentRow(0);
}

void frm_cash_entries::lay_out_entry_line()
{
    // The layout is filled once; a second pass would add the captions again.
    if (entry_->count() > 0) return;
    const std::pair<const char*, QWidget*> line[] = {{"Side", List1},
                                                     {"Losam Bill No", Text1},
                                                     {"Select Account", cmb_cr},
                                                     {"Amount", Text2},
                                                     {"Particulars", txt_prt}};
    int c = 0;
    for (const auto& [caption, box] : line) {
        auto* l = new QLabel(caption, Frame1);
        l->setBuddy(box);
        // Caption and box share a column, and the count moves on in the second call: "Side" stands
        // at row 2, column 0, with its list at row 3, column 0.
        entry_->addWidget(l, 2, c);
        entry_->addWidget(box, 3, c++);
    }
    entry_->addWidget(new QLabel("Bill Balance", Frame1), 0, 1);
    entry_->addWidget(Text3, 1, 1);
    entry_->addWidget(Label6, 0, 2);
    entry_->addWidget(txt_cls_balance, 1, 2);
    entry_->addWidget(cmd_clear_all, 1, 4);
    entry_->setColumnStretch(2, 2);
    entry_->setColumnStretch(4, 2);
}

QWidget* frm_cash_entries::after_date() { return List1; }

// Anything but the second row counts as credit, including no selection, where currentRow gives -1.
bool frm_cash_entries::side_is_credit() const { return List1->currentRow() != 1; }

void frm_cash_entries::Text1_Enter()
{
    Text3->clear();
    // An empty box or a number of zero or less means no bill, so the account is chosen by hand.
    if (read_leading_whole_number(Text1->text()) <= 0) {
        cmb_cr->setFocus();
        return;
    }
    // setCurrentRow does not move the focus, so the clearing tied to entering List1 does not wipe
    // the bill just found.
    if (look_up_bill(cmb_cr, txt_credit_id) > 0) List1->setCurrentRow(1);
    Text2->setFocus();
}

void frm_cash_entries::add_line()
{
    if (!check_required_field(txt_prt, "Particulars")) return;
    const qint64 id = read_leading_whole_number(txt_credit_id->text());
    const Money amount = read_leading_number(Text2->text());
    // Without an account or a positive amount nothing is appended, and the boxes keep their
    // contents.
    if (id <= 0 || amount <= Money()) return;
    const bool credit = side_is_credit();
    // The check against the bill applies to debits, as these are the lines that pay one.
    if (!credit && !bill_payment_fits(amount)) return;
    // One side gets the amount and the other zero: a credit of 500 is stored as 500 and 0.
    // save_lines later tells the sides apart by the zero debit.
    append_line(cmb_cr->text(), credit ? amount : Money(), credit ? Money() : amount, id, Text1->text().trimmed(),
                txt_prt->text());
    Frame2->show();
    for (QLineEdit* b : {Text2, cmb_cr, Text1}) b->clear();
    Calclulate_total();
}

void frm_cash_entries::Calclulate_total()
{
    const CashVoucherTotals t = cash_voucher_totals(grid_lines());
    txt_ttl_Cr->setText(format_00_00(t.credit));
    txt_ttl_db->setText(format_00_00(t.debit));
    cmd_save->show();
    List1->setCurrentRow(0);
    // Moving the focus here also clears the particulars, which add_line leaves filled.
    List1->setFocus();
}

void frm_cash_entries::save_lines(const QDate& date, const std::vector<CashVoucherLine>& lines)
{
    // The lines arrive as const, so the bill numbers are changed in a copy and the caller's lines
    // stay as they were.
    std::vector<CashVoucherLine> rows = lines;
    // A bill number typed on a credit line reaches no row.
    for (CashVoucherLine& l : rows)
        if (l.debit.is_zero()) l.bill_no = 0;
    save_cash_entries(session_books(), date, rows);
}

bool frm_cash_entries::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QWidget* focused = focusWidget();
        if (focused == List1) {
            Text1->setFocus();
            return true;
        }
        if (focused == Text1) {
            Text1_Enter();
            return true;
        }
        if (focused == Text2) {
            txt_prt->setFocus();
            return true;
        }
        if (focused == txt_prt) {
            add_line();
            return true;
        }
        // Enter is used up here; the chooser's accepted handler is what moves on from the account
        // box.
        if (focused == cmb_cr) return true;
    }
    return cash_voucher_form::form_key_down(e);
}

void frm_cash_entries::go_back() { open_main_menu(); }

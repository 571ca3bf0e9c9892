/*
 * Runs the part of a cash voucher screen that its derived forms share. The constructor builds and
 * wires the boxes, and form_load reads the opening figures and then lets the derived form lay out
 * its entry line. Derived forms use the helpers to look up a bill, check an amount and append a
 * line; the grid itself is the only store of the lines, which grid_lines reads back for both the
 * bill balance and the save. After a save or a clear, voucher_empty has to follow the emptying,
 * since it marks the state against which later typing is judged.
 */
#include "screens/books/vouchers/cash_voucher_form.h"
#include "screens/common/local_typing.h"
#include "screens/books/vouchers/frm_cash_book_edit.h"
#include "screens/books/books_forms.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_head_ledger.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/journal/mdl_posting.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/screen_state.h"
#include "screens/platform/forms/ui_seam.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>


cash_voucher_form::cash_voucher_form()
{
    Label8 = heading_label(QString(), this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_date->setFont(QFont("Courier New", 11));
    Frame3 = new QGroupBox(this);
    Label11 = new QLabel("Cash Balance :", Frame3);
    txt_balance = shown_box(Frame3);
    auto* f3 = new QHBoxLayout(Frame3);
    f3->addWidget(Label11);
    f3->addWidget(txt_balance);

    Frame1 = new QGroupBox("Multiple Entries", this);
    cmd_clear_all = new QPushButton("&Clear All", Frame1);
    Text3 = shown_box(Frame1);
    Label6 = new QLabel("Closing Balance", Frame1);
    txt_cls_balance = shown_box(Frame1);
    cmb_cr = new QLineEdit(Frame1);
    // Both choice lists are children of the form, not of Frame1, so the frame's edges do not clip
    // them.
    lst_nms = new QListWidget(this);
    txt_credit_id = new QLineEdit(Frame1);
    txt_credit_id->hide();
    Text2 = new QLineEdit(Frame1);
    make_number_box(Text2, NumberKind::Amount, "Amount");
    Text1 = new QLineEdit(Frame1);
    make_number_box(Text1, NumberKind::Count, "Losam Bill No");
    txt_prt = new QLineEdit(Frame1);
    lst_prt = new QListWidget(this);
    // Left empty here: lay_out_entry_line is pure virtual and cannot be reached from this
    // constructor, so form_load calls it once the derived form exists.
    entry_ = new QGridLayout(Frame1);

    Frame2 = new QGroupBox(this);
    msg_input = new Grid(Frame2);
    txt_ttl_Cr = shown_box(Frame2);
    txt_ttl_db = shown_box(Frame2);
    cmd_save = new QPushButton("&Save", Frame2);
    auto* f2 = new QGridLayout(Frame2);
    f2->addWidget(msg_input, 0, 0, 1, 4);
    f2->addWidget(new QLabel("Total", Frame2), 1, 0, Qt::AlignRight);
    f2->addWidget(txt_ttl_Cr, 1, 1);
    f2->addWidget(txt_ttl_db, 1, 2);
    f2->addWidget(cmd_save, 1, 3);
    f2->setColumnStretch(0, 1);

    auto* top = new QHBoxLayout;
    auto* date_caption = new QLabel("&Date", this);
    date_caption->setBuddy(txt_date);
    top->addWidget(date_caption);
    top->addWidget(txt_date);
    top->addStretch(1);
    top->addWidget(Frame3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label8);
    layout->addLayout(top);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2, 1);
    layout->addStretch(0);

    // What a Clear would drop is the voucher's lines and boxes: the figures the screen works
    // out itself are no part of it, nor is the date, which stays for the next voucher.
    for (QWidget* w : {static_cast<QWidget*>(txt_date), static_cast<QWidget*>(Frame3), static_cast<QWidget*>(Text3),
                       static_cast<QWidget*>(txt_cls_balance), static_cast<QWidget*>(txt_ttl_Cr),
                       static_cast<QWidget*>(txt_ttl_db)})
        forms::leave_out_of_state(w);
    credit_chooser_ = new TypeAheadBox(cmb_cr, lst_nms, TypeAheadKind::head_labels, this);
    particulars_ = new TypeAheadBox(txt_prt, lst_prt, TypeAheadKind::particulars, this);
    connect(credit_chooser_, &TypeAheadBox::highlighted, this,
            [this] { txt_credit_id->setText(QString::number(credit_chooser_->id())); });
    // A changed account text no longer names the chosen account.
    connect(cmb_cr, &QLineEdit::textChanged, this, [this] {
        // Code that sets both the text and the id must set the text first, because a change of
        // text empties the id.
        txt_credit_id->clear();
        txt_cls_balance->hide();
    });
    // A balance belongs to the bill number it was looked up for, so editing the number drops it,
    // and bill_payment_fits then refuses until the bill is looked up again.
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text3->clear(); });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    connect(cmd_clear_all, &QPushButton::clicked, this, [this] { cmd_clear_all_Click(); });
    on_focus_in(this, [this](QWidget* now, QWidget* old) {
        // Selects the two day digits of dd-MM-yyyy, so typing replaces the day first.
        if (now == txt_date) txt_date->setSelection(0, 2);
        if (old == txt_date && now != txt_date) show_cash_balance();
    });
    for (QWidget* w : {static_cast<QWidget*>(txt_date), static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2),
                       static_cast<QWidget*>(txt_prt)})
        forms::set_own_enter(w);
}

void cash_voucher_form::set_local_typing(bool on) { local_typing::set(on); }

void cash_voucher_form::set_headings()
{
    msg_input->set_fixed_cols(0);
    msg_input->set_cols(7);
    // Columns 4 and 5 hold the account id and the bill number. They have no width, but grid_lines
    // reads them back for posting.
    for (int c = 0; c < 7; ++c) msg_input->set_col_width(c, c == 4 || c == 5 ? 0 : 2500);
    set_grid_headers_4(msg_input, "S.No", "Account Name", "Credit Amount", "Debit Amount");
    msg_input->set_text_matrix(0, 6, "Particulars");
}

// Opens the voucher even when the database reads fail: the error is shown, the cash balance stays
// unset and the rest of the screen is still prepared. The virtual hooks add_opening_reads and
// lay_out_entry_line are called from here, the first before the reads are run.
void cash_voucher_form::form_load()
{
    set_local_typing(true);
    setWindowState(windowState() | Qt::WindowMaximized);
    lst_nms->hide();
    lst_prt->hide();
    Label6->hide();
    txt_cls_balance->hide();
    set_key_preview(true);
    Frame2->hide();
    // The caption's year and firm, the cash balance on the day proposed (today's day and
    // month inside the working year, as a new bill proposes) and the form's own reads go
    // together.
    const QDate day = proposed_day(session().year_from, session().year_to);
    // Filled by the callback when the reads run; still empty after a failure, in which case no
    // balance is written to the box.
    std::optional<Money> balance;
    ReadsTogether reads;
    read_year_period_and_firm_with(reads);
    total_cash_balance_upto_with(reads, session().current_fid, day, [&balance](Money m) { balance = m; });
    add_opening_reads(reads);
    try {
        open_connection();
        reads.run(main_db());
    } catch (const db::Error& e) {
        show_error(e);
    }
    style_form_as_read(this);
    // Set only after the reads have run, as the firm and year are among them.
    Label8->setText(session().firm_name);
    txt_date->setText(day.toString("dd-MM-yyyy"));
    msg_input->set_rows(1);
    set_headings();
    lay_out_entry_line();
    if (balance) {
        txt_balance->setText(format_amount(*balance, 2, false, false, false));
        Frame3->show();
    }
    // The amount the debit line proposes as it comes is not typed.
    typed_.count_typing_only(this);
    // Comes last, so the proposed date and whatever the derived form laid out count as the empty
    // voucher and not as typing.
    voucher_empty();
}

// Runs when the focus leaves the date box and again after a save, when the posted lines may have
// changed the cash. An invalid date or a failed read leaves the earlier figure standing.
void cash_voucher_form::show_cash_balance()
{
    check_masked_date(txt_date);
    const QDate date = date_in_box(txt_date);
    if (!date.isValid()) return;
    try {
        txt_balance->setText(format_amount(total_cash_balance_upto(session_books(), date), 2, false, false, false));
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    Frame3->show();
}

void cash_voucher_form::show_closing_balance_of(qint64 hd_id)
{
    try {
        // The balance is taken up to the voucher's date, not today's; label and box appear only
        // once the figure has been read.
        txt_cls_balance->setText(format_00_00(head_balance_upto(session_books(), date_in_box(txt_date), hd_id)));
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    Label6->show();
    txt_cls_balance->show();
}

// The id box is a parameter so that a form with a second account chooser can use the same steps.
// The id is written after the chooser has filled the text, as a later change of text would clear
// it.
void cash_voucher_form::account_chosen(TypeAheadBox* chooser, QLineEdit* id_box, QWidget* next)
{
    id_box->setText(QString::number(chooser->id()));
    chooser->list()->hide();
    show_closing_balance_of(chooser->id());
    next->setFocus();
}

// Returns 0 for no number, a number of zero or less, or an unknown bill. If only the balance read
// fails, the account is still filled in and its id returned, but Text3 stays empty and
// bill_payment_fits will refuse a payment on that bill.
qint64 cash_voucher_form::look_up_bill(QLineEdit* account_box, QLineEdit* id_box)
{
    Text3->clear();
    const qint64 bill = read_leading_whole_number(Text1->text(), Money::Rounding::HalfAwayFromZero);
    if (bill <= 0) return 0;
    const VoucherHead v = load_voucher_head(session_books(), bill);
    if (v.voucher_head_id < 1) {
        ui::msg_box("No Such Losam Bill", ui::vbInformation);
        Text1->clear();
        return 0;
    }
    // Text before id: when the box is cmb_cr, setting its text empties txt_credit_id, so the other
    // order would lose the id.
    account_box->setText(v.found_head_name + "-" + v.account_place);
    id_box->setText(QString::number(v.voucher_head_id));
    try {
        // The lines already in the grid are passed along because they are not posted yet and the
        // stored balance cannot know of them.
        Text3->setText(format_00_00(bill_balance_left(losam_bill_balance(session_books(), v.voucher_head_id, bill), grid_lines(), bill)));
    } catch (const db::Error& e) {
        show_error(e);
    }
    return v.voucher_head_id;
}

// Without a bill number any amount fits. With one, the amount may equal the balance but not exceed
// it: with 1500.00 left, 1500.00 passes and 1500.01 is refused. An empty Text3 means the balance
// is unknown and refuses as well.
bool cash_voucher_form::bill_payment_fits(Money amount) const
{
    if (read_leading_whole_number(Text1->text()) <= 0) return true;
    if (!Text3->text().isEmpty() && read_leading_number(Text3->text()) >= amount) return true;
    ui::msg_box(kPayingMoreThanBill, ui::vbCritical, "Sorry");
    return false;
}

// Adds the row and nothing else: the totals and the showing of Frame2 are left to the caller.
void cash_voucher_form::append_line(const QString& label, Money credit, Money debit, qint64 hd_id, const QString& bill,
                                    const QString& particulars)
{
    // The old row count is the index of the new row. With the heading alone it is 1, so the first
    // line goes to row 1 and is numbered 1.
    const int r = msg_input->rows();
    msg_input->set_rows(r + 1);
    msg_input->set_text_matrix(r, 0, QString::number(r));
    msg_input->set_text_matrix(r, 1, label);
    // A zero amount leaves its cell blank, so a one-sided line shows a figure only on its own
    // side.
    if (!credit.is_zero()) msg_input->set_text_matrix(r, 2, format_00_00(credit));
    if (!debit.is_zero()) msg_input->set_text_matrix(r, 3, format_00_00(debit));
    msg_input->set_text_matrix(r, 4, QString::number(hd_id));
    msg_input->set_text_matrix(r, 5, bill);
    msg_input->set_text_matrix(r, 6, particulars.trimmed());
    format_grid_range(msg_input, r, 0, r, 3, [this] {
        msg_input->set_cell_font_name("verdana");
        msg_input->set_cell_font_size(9);
    });
    // The account's name and the particulars show whole.
    widen_col_to_texts(msg_input, 1);
    widen_col_to_texts(msg_input, 6);
}

// Amounts and ids are parsed back from the cell texts, so a change to the columns or to how
// append_line writes them must be made here too. Row 0 is the heading and is skipped; a grid
// without lines gives an empty vector.
std::vector<CashVoucherLine> cash_voucher_form::grid_lines() const
{
    std::vector<CashVoucherLine> lines;
    for (int r = 1; r < msg_input->rows(); ++r)
        lines.push_back({msg_input->text_matrix(r, 1), read_leading_number(msg_input->text_matrix(r, 2)),
                         read_leading_number(msg_input->text_matrix(r, 3)),
                         read_leading_whole_number(msg_input->text_matrix(r, 4)),
                         read_leading_whole_number(msg_input->text_matrix(r, 5)), msg_input->text_matrix(r, 6)});
    return lines;
}

// Posts through the derived form's save_lines. The voucher is cleared only after that returns
// without an error, so a failed save leaves the lines in the grid for another try.
void cash_voucher_form::cmd_save_Click()
{
    check_masked_date(txt_date);
    const QDate date = date_in_box(txt_date);
    if (!date.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbCritical, "Error");
        txt_date->setFocus();
        return;
    }
    try {
        save_lines(date, grid_lines());
    } catch (const db::Error& e) {
        // A PostingError is told as a plain message without a title; other database errors get the
        // critical icon and the title "Error".
        ui::msg_box(e.text(), dynamic_cast<const posting::PostingError*>(&e) ? ui::vbOKOnly : ui::vbCritical,
                    dynamic_cast<const posting::PostingError*>(&e) ? QString() : QString("Error"));
        return;
    }
    ui::msg_box("Detailes Saved Successfully.");
    clear_voucher();
    // The date box is not cleared, so this shows the cash balance of the date just posted to.
    show_cash_balance();
    Frame2->hide();
    voucher_empty();
}

// Leaves the date and the cash balance alone. Emptying cmb_cr also hides the closing balance
// through its textChanged handler. Virtual, so a form with further entry boxes can clear them as
// well.
void cash_voucher_form::clear_entry_boxes()
{
    for (QLineEdit* b : {txt_ttl_Cr, txt_ttl_db, Text1, Text3, txt_credit_id, Text2, txt_prt, cmb_cr}) b->clear();
}

// Does not mark the voucher as empty: callers follow it with voucher_empty, or the cleared state
// would be compared with the older one.
void cash_voucher_form::clear_voucher()
{
    msg_input->set_rows(1);
    set_headings();
    Frame2->hide();
    clear_entry_boxes();
    cmb_cr->setFocus();
}

void cash_voucher_form::cmd_clear_all_Click()
{
    if (!typed_.may_clear(this)) return;
    clear_voucher();
    voucher_empty();
}

void cash_voucher_form::form_unload(bool& cancel)
{
    if (!typed_.may_close(this)) {
        // Cancelling keeps the form open with its contents, and go_back is not reached.
        cancel = true;
        return;
    }
    go_back();
}

// Passes the date through the shared application state, so it is stored before the editor is
// opened; an invalid date opens nothing.
void cash_voucher_form::open_cash_book_editor_here()
{
    const QDate date = date_in_box(txt_date);
    if (!date.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbExclamation, "Sorry");
        return;
    }
    AppState& s = app_state();
    s.cash_book_edit_date = date;
    open_over_caller(open_cash_book_editor);
    s.show_menu_on_close = true;
}

// True means the key is used up here; false leaves it to be handled elsewhere.
bool cash_voucher_form::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        // Goes through unload, so Esc meets the same question about typed contents as the close
        // box.
        unload();
        return true;
    }
    if (key == Qt::Key_F1) {
        txt_date->setFocus();
        txt_date->selectAll();
        return true;
    }
    if (key == Qt::Key_F8) {
        open_cash_book_editor_here();
        return true;
    }
    // F2 is used up without doing anything on this form.
    if (key == Qt::Key_F2) return true;
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    QWidget* focused = focusWidget();
    if (focused == txt_date) {
        check_masked_date(txt_date);
        // Moving the focus off the date box also triggers the focus handler, which refreshes the
        // cash balance for the new date.
        after_date()->setFocus();
        return true;
    }
    // Enter presses the button that has the focus, such as Save or Clear All; in the remaining
    // boxes it is not handled here.
    if (auto* b = qobject_cast<QPushButton*>(focused)) {
        b->click();
        return true;
    }
    return false;
}

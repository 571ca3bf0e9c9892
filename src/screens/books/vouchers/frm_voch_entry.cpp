/*
 * Keys a journal voucher line by line and posts it once it is level. A line is built across the
 * side list and the name, amount and particulars boxes; Enter moves the focus along them, and
 * Enter in the particulars box appends the line to MSFlexGrid1. The grid is the only store of the
 * lines: the totals, the proposed amount, the level test and the save read it afresh through
 * grid_lines. found_head_id joins the steps, set by the name step and used for the ledger and the
 * proposed particulars. reset_voucher empties the voucher at load, at Clear All and after a save,
 * and typed_ must take its new baseline after it.
 */
#include "screens/books/vouchers/frm_voch_entry.h"
#include "screens/books/vouchers/frm_edit_jrnl.h"
#include "screens/books/books_forms.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "screens/common/journal/balance_boxes.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_head_ledger.h"
#include "screens/common/head_ledger_grid.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kLegend = "F2   = Create Accounts\r\n\r\nF6   = Cash Transaction\r\n\r\nF8   = Edit Cash Transaction";

// Builds a box that only code writes to. Qt::NoFocus keeps it out of the Tab chain and stops a
// click from putting the cursor there, so keying never halts on a total.
QLineEdit* voucher_total_box(QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAlignment(Qt::AlignRight);
    return b;
}

}

// Builds, lays out and wires the widgets. The side list, the grid's headings and the last voucher
// are filled later by reset_voucher, which form_load calls.
frm_voch_entry::frm_voch_entry()
{
    Label5 = heading_label("Journal Entry", this);
    MaskEdBox1 = new QLineEdit(this);
    make_masked_date_box(MaskEdBox1);
    MaskEdBox1->setFont(QFont("Courier New", 11));
    Label25 = new QLabel("Last Entry", this);
    labllast = new QLabel(this);
    labllast->setTextFormat(Qt::PlainText);
    // A voucher of many lines takes more lines here, never more width than the window has.
    labllast->setWordWrap(true);

    List1 = new QListWidget(this);
    List1->setMaximumHeight(48);
    List1->setMaximumWidth(60);
    txt_nm = new QLineEdit(this);
    lst_nms = new QListWidget(this);
    lbl_closing_bal = new QLabel(this);
    Text1 = new QLineEdit(this);
    make_number_box(Text1, NumberKind::Amount, "Amount", true);
    txt_chequ = new QLineEdit(this);
    lst_prt = new QListWidget(this);

    MSFlexGrid1 = new Grid(this);
    MSFlexGrid1->set_editable(true);
    txt_Edit = MSFlexGrid1->editor();
    // An amount cell takes a number of 0 or more, or nothing.
    MSFlexGrid1->set_edit_check([](int, int col, QString& text) {
        // Columns 1 and 3 are the credit and debit amounts; account and particulars cells pass
        // unchecked. A blank passes because a keyed line fills only one of its two amount cells.
        // Typing abc in column 3 brings the Debit Amount message and is refused.
        if ((col != 1 && col != 3) || text.trimmed().isEmpty() ||
            text_is_number_of_kind(text, NumberKind::Amount, false))
            return true;
        ui::msg_box(QString("Only Numbers are Allowed in ") + (col == 1 ? "Credit Amount" : "Debit Amount") + " Column",
                    ui::vbOKOnly | ui::vbExclamation, "Error");
        return false;
    });
    txtb = voucher_total_box(this);
    txtwt = voucher_total_box(this);
    cmd_save = new QPushButton("&Save", this);
    Command1 = new QPushButton("&Clear All", this);
    Check1 = new QCheckBox("Show Details", this);

    Frame4 = new QGroupBox(this);
    Label1 = new QLabel(Frame4);
    MSFlexGrid2 = new Grid(Frame4);
    auto* totals_row = new QWidget(Frame4);
    txt_ttl_Credit = voucher_total_box(totals_row);
    txt_ttl_debit = voucher_total_box(totals_row);
    Label14 = new QLabel("Closing Balance", totals_row);
    txt_cls_balance = voucher_total_box(totals_row);
    totals_row->setMinimumHeight(60);
    auto* f4 = new QVBoxLayout(Frame4);
    f4->addWidget(Label1);
    f4->addWidget(MSFlexGrid2, 1);
    f4->addWidget(totals_row);
    Frame4->hide();

    Frame6 = new QGroupBox(this);
    List2 = new QListWidget(Frame6);
    auto* f6 = new QVBoxLayout(Frame6);
    f6->addWidget(List2);
    Frame6->setMaximumHeight(90);
    Frame6->hide();

    auto* top = new QGridLayout;
    add_caption_row(top, 0, 0, "Date", MaskEdBox1);
    top->addWidget(Label25, 0, 2);
    top->addWidget(labllast, 0, 3, 1, 3);
    top->setColumnStretch(3, 1);
    auto* entry = new QGridLayout;
    entry->addWidget(new QLabel("By/To", this), 0, 0);
    entry->addWidget(List1, 1, 0);
    auto* name_caption = new QLabel("&Name", this);
    name_caption->setBuddy(txt_nm);
    entry->addWidget(name_caption, 0, 1);
    entry->addWidget(txt_nm, 1, 1);
    entry->addWidget(lbl_closing_bal, 2, 1);
    auto* amount_caption = new QLabel("&Amount", this);
    amount_caption->setBuddy(Text1);
    entry->addWidget(amount_caption, 0, 2);
    entry->addWidget(Text1, 1, 2);
    auto* prt_caption = new QLabel("&Particulars", this);
    prt_caption->setBuddy(txt_chequ);
    entry->addWidget(prt_caption, 0, 3);
    entry->addWidget(txt_chequ, 1, 3);
    entry->setColumnStretch(1, 3);
    entry->setColumnStretch(3, 3);
    auto* totals = new QHBoxLayout;
    totals->addWidget(Check1);
    totals->addStretch(1);
    totals->addWidget(txtb);
    totals->addWidget(txtwt);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmd_save);
    buttons->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label5);
    layout->addLayout(top);
    layout->addLayout(entry);
    layout->addWidget(Frame6);
    layout->addWidget(MSFlexGrid1, 2);
    layout->addLayout(totals);
    layout->addLayout(buttons);
    layout->addWidget(Frame4, 2);

    setTabOrder(MaskEdBox1, List1);
    setTabOrder(List1, txt_nm);
    setTabOrder(txt_nm, Text1);
    setTabOrder(Text1, txt_chequ);
    setTabOrder(txt_chequ, MSFlexGrid1);
    setTabOrder(MSFlexGrid1, cmd_save);
    setTabOrder(cmd_save, Command1);

    names_ = new TypeAheadBox(txt_nm, lst_nms,
                              [this](const QString& prefix, QListWidget* names, QListWidget*, QListWidget*) {
                                  // The old matches go before the query runs, so a failed read
                                  // leaves an empty, hidden list and not names for an earlier
                                  // prefix.
                                  names->clear();
                                  names->hide();
                                  try {
                                      names->addItems(head_names_like(main_db(), session().current_fid, prefix, lists_since(names)));
                                  } catch (const db::Error& e) {
                                      show_error(e);
                                  }
                              },
                              this);
    particulars_ = new TypeAheadBox(txt_chequ, lst_prt, TypeAheadKind::particulars, this);
    connect(names_, &TypeAheadBox::accepted, this, [this] { lst_nms_Accepted(); });
    // Puts the caret after the chosen text without selecting it, so further typing adds to the
    // particulars and does not replace them.
    connect(particulars_, &TypeAheadBox::accepted, this, [this] { txt_chequ->end(false); });
    // Save appears when add_line finds the voucher level; a change to the name, typed or set by
    // code, means another line is being started and takes it away again.
    connect(txt_nm, &QLineEdit::textChanged, this, [this] { cmd_save->hide(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Frame4->hide(); });
    // clicked comes from the user's own click and not from setChecked, so code can change the tick
    // without opening or closing the ledger.
    connect(Check1, &QCheckBox::clicked, this, [this] {
        if (!Check1->isChecked()) Frame4->hide();
        else show_details();
    });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) { grid_key(e); });
    connect(MSFlexGrid1, &Grid::edit_committed, this, [this] { caclulate_all(); });
    on_focus_in(this, [this](QWidget* now, QWidget* old) {
        // Focus coming back from the list is left out: on a By line txt_nm_GotFocus would
        // overwrite the name just chosen with last_by_account. The particulars box likewise keeps
        // its caret when its own list hands the focus back.
        if (now == txt_nm && old != lst_nms) txt_nm_GotFocus();
        else if (now == Text1) Text1_GotFocus();
        else if (now == txt_chequ && old != lst_prt) txt_chequ->selectAll();
    });
    // Each of these has its own Enter branch in form_key_down. A widget added here needs a branch
    // there too.
    for (QWidget* w : {static_cast<QWidget*>(MaskEdBox1), static_cast<QWidget*>(txt_nm), static_cast<QWidget*>(Text1),
                       static_cast<QWidget*>(txt_chequ), static_cast<QWidget*>(List2)})
        forms::set_own_enter(w);
    enter_sends_tab(List1);
}

void frm_voch_entry::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);
    reset_voucher();
    // What a Clear would drop is the voucher's lines and boxes: the date stays for the next
    // voucher, and the totals and an account's ledger are the screen's own figures; the
    // account and amount it proposes as the focus comes are not typed.
    for (QWidget* w : {static_cast<QWidget*>(MaskEdBox1), static_cast<QWidget*>(txtb), static_cast<QWidget*>(txtwt),
                       static_cast<QWidget*>(Frame4)})
        forms::leave_out_of_state(w);
    // The baseline is taken after reset_voucher, so what the load itself puts in the boxes does
    // not count as typing.
    typed_.count_typing_only(this);
    typed_.taken_up(this, "This Voucher");
}

// The steps of the load that also run at Clear All and after each save.
void frm_voch_entry::reset_voucher()
{
    // Held here and written back after the form is styled, so the date outlives the reset.
    const QString date = MaskEdBox1->text();
    // The caption's year and firm, the cash account and the last voucher go together; the
    // cash account is made after, on a new firm's first opening.
    app_state().voucher_multi_mode = 0;
    // Starts as missing, and read starts as false, so that a cash account is made only when the
    // read succeeded and reported none. After a failed read cash_account_missing is still true,
    // but read stops a second account from being created.
    bool cash_account_missing = true;
    std::optional<QString> last_voucher;
    bool read = false;
    // The callbacks write to locals of this method by reference, so reads must be run before it
    // returns.
    ReadsTogether reads;
    read_year_period_and_firm_with(reads);
    cash_account_read_with(session_books(), reads, [this, &cash_account_missing](qint64 id) {
        cash_account_missing = id <= 0;
        if (id > 0) found_head_id = id;
    });
    last_voucher_summary_with(reads, session().current_fid, app_state().voucher_multi_mode, [&last_voucher](const std::optional<QString>& s) { last_voucher = s; });
    try {
        open_connection();
        reads.run(main_db());
        read = true;
    } catch (const db::Error& e) {
        show_error(e);
    }
    style_form_as_read(this);
    MaskEdBox1->setText(date);
    List1->clear();
    // The order matters: side_is_by takes row 0 as By.
    List1->addItems({"By", "To"});
    List1->setCurrentRow(0);
    MSFlexGrid1->set_fixed_cols(0);
    // One row leaves only the headings and so drops the voucher's lines. The column order set here
    // (account 0, credit 1, particulars 2, debit 3) is shared by the edit check, add_line and
    // grid_lines.
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->set_cols(4);
    const int widths[4] = {3000, 2500, 3000, 3000};
    for (int c = 0; c < 4; ++c) MSFlexGrid1->set_col_width(c, widths[c]);
    set_grid_headers_4(MSFlexGrid1, "Account Name", "Credit Amount", "Particulars", "Debit Amount");
    if (read && cash_account_missing) {
        try {
            found_head_id = make_cash_account(session_books());
        } catch (const db::Error& e) {
            show_error(e);
        }
    }
    // Without a fresh summary, as after a failed read, the label keeps the text it had.
    if (last_voucher) labllast->setText(*last_voucher);
    Label5->setText("Journal Entry");
    List2->clear();
    // create_account goes by these positions: row 0 is the party account, any other choice the
    // other account.
    List2->addItems({"Party Account", "Other Account"});
    set_back_color(Frame6, QColor(255, 128, 128));
    lst_nms->hide();
    lst_prt->hide();
}

// By is the credit side. With no row selected currentRow is -1, which counts as To, the debit
// side.
bool frm_voch_entry::side_is_by() const { return List1->currentRow() == 0; }

// Proposes the last By account, selected so that typing replaces it. On a To line the name stays
// as it is. The list is hidden after the text is set, so a proposal does not leave it open.
void frm_voch_entry::txt_nm_GotFocus()
{
    if (!side_is_by()) return;
    txt_nm->setText(last_by_account);
    lst_nms->hide();
    txt_nm->selectAll();
}

// Takes a name that was typed and not picked from the list. An id of 0 is not refused here;
// add_line looks the name up again and refuses it then. last_by_account changes only on a pick
// from the list.
void frm_voch_entry::txt_nm_Enter()
{
    if (txt_nm->text().isEmpty()) return;
    try {
        found_head_id = head_id_by_name_escaped(session_books(), txt_nm->text());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    Text1->setFocus();
}

void frm_voch_entry::lst_nms_Accepted()
{
    if (side_is_by()) last_by_account = txt_nm->text();
    // The focus moves before the ledger is shown: Text1_GotFocus rewrites the amount, and a change
    // of amount hides Frame4. Were show_details to run first, its ledger could vanish at once.
    Text1->setFocus();
    if (!check_valid_date_tint_form(MaskEdBox1, this)) return;
    if (!check_required_field(txt_nm, "Account Name")) return;
    try {
        found_head_id = head_id_by_name_escaped(session_books(), txt_nm->text());
        show_closing_balance(found_head_id, date_in_box(MaskEdBox1), lbl_closing_bal);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (Check1->isChecked()) show_details();
    Text1->setFocus();
}

// Shows the ledger of found_head_id, so the account must have been looked up before this runs. It
// does nothing while the box is unticked or the name is empty.
void frm_voch_entry::show_details()
{
    if (!Check1->isChecked() || txt_nm->text().isEmpty()) return;
    Session& s = session();
    try {
        // s refers to the session itself, so the year bounds passed below are those standing after
        // this load.
        load_year_period(s.current_yr_id);
        fill_head_ledger_grid(txt_ttl_Credit, txt_ttl_debit, s.current_fid, s.year_from, s.year_to, found_head_id,
                              txt_cls_balance, MSFlexGrid2);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // Fewer than two rows means headings only: an account without entries gets no panel.
    if (MSFlexGrid2->rows() < 2) {
        Frame4->hide();
        return;
    }
    Frame4->show();
    Label1->setText("Details Of " + txt_nm->text().trimmed());
}

// Drops the earlier amount each time the focus arrives, also when coming back from the
// particulars, then proposes one from the lines already in the grid. With nothing to propose the
// box stays empty.
void frm_voch_entry::Text1_GotFocus()
{
    Text1->clear();
    caclulate_all();
    const VoucherTotals t = journal_voucher_totals(grid_lines());
    if (const auto amount = proposed_voucher_amount(t)) Text1->setText(format_00_00(*amount));
    Text1->selectAll();
}

// On a By line the account's last credit particulars are proposed, or an empty box if it has none.
// On a To line the box is left alone, so the text of the line before carries over.
void frm_voch_entry::Text1_Enter()
{
    if (Text1->text().isEmpty()) {
        ui::msg_box(posting::kEnterAmount);
        return;
    }
    if (!check_number_box(Text1)) return;
    if (side_is_by()) {
        try {
            txt_chequ->setText(last_particulars_of_account(session_books(), found_head_id, "credit").value_or(QString()));
        } catch (const db::Error& e) {
            show_error(e);
            return;
        }
        lst_prt->hide();
    }
    txt_chequ->setFocus();
}

// Adds the keyed line to the grid only after the particulars, account, date and amount have all
// passed; a refusal leaves the grid untouched. The name is looked up again because its text may
// have changed since found_head_id was set.
void frm_voch_entry::add_line()
{
    if (txt_chequ->text().isEmpty()) {
        ui::msg_box("Enter Perticular.");
        return;
    }
    try {
        if ((found_head_id = head_id_by_name_escaped(session_books(), txt_nm->text())) == 0) {
            ui::msg_box(posting::kSelectProperAccount);
            txt_nm->setFocus();
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    const QDate date = date_in_box(MaskEdBox1);
    if (!date.isValid() || !date_in_year(date)) {
        ui::msg_box("Sorry,Date Does not belongs to Trasaction Period", ui::vbInformation, "Notice");
        MaskEdBox1->setFocus();
        return;
    }
    if (!check_number_box(Text1)) return;
    const Money amount = read_leading_number(Text1->text());
    // Only amounts below zero are stopped here; zero passes this test.
    if (amount < Money()) {
        ui::msg_box("Amount Cannot Be Negative.");
        Text1->setFocus();
        Text1->selectAll();
        return;
    }
    // The count before growing is the new row's index: with only the headings it is 1, so the
    // first line goes in row 1.
    const int r = MSFlexGrid1->rows();
    MSFlexGrid1->set_rows(r + 1);
    MSFlexGrid1->set_text_matrix(r, 0, txt_nm->text());
    MSFlexGrid1->set_text_matrix(r, side_is_by() ? 1 : 3, format_00_00(amount));
    MSFlexGrid1->set_text_matrix(r, 2, txt_chequ->text());
    // The line's account and particulars show whole.
    for (int col : {0, 2}) widen_col_to_texts(MSFlexGrid1, col);
    caclulate_all();
    // By 500 and To 300 stand at 500 against 300, so another To line is asked for; To 200 more
    // levels them and brings up Save. The side is set to To before the name takes the focus, or
    // txt_nm_GotFocus would propose the last By account.
    if (!journal_voucher_totals(grid_lines()).level()) {
        List1->setCurrentRow(1);
        txt_nm->setFocus();
        txt_nm->clear();
    } else {
        // With the focus on Save, the next Enter reaches the button branch of form_key_down and
        // posts the voucher.
        cmd_save->show();
        cmd_save->setFocus();
    }
    lst_prt->hide();
}

std::vector<JournalVoucherLine> frm_voch_entry::grid_lines() const
{
    std::vector<JournalVoucherLine> lines;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        lines.push_back({MSFlexGrid1->text_matrix(r, 0), MSFlexGrid1->text_matrix(r, 1), MSFlexGrid1->text_matrix(r, 2),
                         MSFlexGrid1->text_matrix(r, 3)});
    return lines;
}

void frm_voch_entry::caclulate_all()
{
    const VoucherTotals t = journal_voucher_totals(grid_lines());
    txtb->setText(format_00_00(t.credit));
    txtwt->setText(format_00_00(t.debit));
}

void frm_voch_entry::cmd_save_Click()
{
    // A cell still being edited is written first, so the save sees its new text; if the grid
    // refuses the text, nothing is posted.
    if (MSFlexGrid1->editor_open() && !MSFlexGrid1->commit_editor()) return;
    const QDate date = date_in_box(MaskEdBox1);
    if (!date.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbOKOnly, "Notice");
        MaskEdBox1->setFocus();
        return;
    }
    const Session& s = session();
    try {
        save_journal_voucher(session_books(), date, grid_lines(), s.firm_is_tds && app_state().voucher_special_mode);
    } catch (const posting::PostingError& e) {
        ui::msg_box(e.text());
        if (e.line() >= 0) {
            MSFlexGrid1->set_row(e.line() + 1);
            MSFlexGrid1->setFocus();
        }
        return;
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message();
    reset_voucher();
    caclulate_all();
    txt_nm->setFocus();
    List1->setCurrentRow(0);
    // Taken again on the emptied voucher, so the one just posted is not asked about at the next
    // Clear All or close.
    typed_.taken_up(this, "This Voucher");
}

// The question comes before anything is touched, so declining keeps the voucher whole.
void frm_voch_entry::Command1_Click()
{
    if (!typed_.may_clear(this)) return;
    reset_voucher();
    txt_nm->setFocus();
    List1->setCurrentRow(0);
    lst_prt->hide();
    typed_.taken_up(this, "This Voucher");
}

// With only the headings in the grid the key is left alone. Backspace opens the editor on the
// cell's text less its last character, 1250 becoming 125; on an empty cell it is swallowed.
void frm_voch_entry::grid_key(QKeyEvent* e)
{
    Grid* g = MSFlexGrid1;
    if (g->rows() < 2) return;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        move_to_next_cell();
        e->accept();
    } else if (e->key() == Qt::Key_Backspace) {
        const QString text = g->text();
        if (!text.isEmpty()) g->open_editor(text.left(text.size() - 1));
        e->accept();
    }
}

void frm_voch_entry::move_to_next_cell() { step_to_next_cell(MSFlexGrid1); }

// When no opener is registered under the name nothing opens, but the choice panel still closes.
void frm_voch_entry::create_account()
{
    const QString name = List2->currentRow() == 0 ? "frmNewArrival" : "frm_new_acc_mer";
    if (const FormOpener open = form_opener(name)) {
        // The account form returns here instead of to the main menu.
        open_over_caller(open);
    }
    Frame6->hide();
}

void frm_voch_entry::open_journal_editor()
{
    if (!check_right(Right::cash_ed)) return;
    if (!date_in_box(MaskEdBox1).isValid()) return;
    // The editor gets its date through the shared state, so this must be set before it opens.
    app_state().date_mask_text = MaskEdBox1->text();
    open_journal_editor_modal();
}

// Tries the open cell editor first, then the function keys and Esc, and last Enter by the focused
// widget. True means the key was dealt with; false lets it go on, as for Enter in the side list or
// the grid.
bool frm_voch_entry::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    QWidget* focused = focusWidget();
    if (MSFlexGrid1->editor_open() && focused == txt_Edit) {
        // Esc closes only the cell editor; Enter writes the cell and goes back to the side.
        if (enter) {
            if (MSFlexGrid1->commit_editor()) List1->setFocus();
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Escape) {
        // Esc peels off one layer a press: with both panels open, the first closes account
        // creation, the second the ledger and the third the form.
        if (Frame6->isVisible()) Frame6->hide();
        else if (Frame4->isVisible()) Frame4->hide();
        else unload();
        return true;
    }
    // Must stand before the plain F1 test, which ignores modifiers and would show the legend for
    // Ctrl+F1 as well.
    if (key == Qt::Key_F1 && (e->modifiers() & Qt::ControlModifier)) {
        MaskEdBox1->setFocus();
        MaskEdBox1->selectAll();
        return true;
    }
    if (key == Qt::Key_F1) {
        show_key_legend(this, kLegend);
        return true;
    }
    if (key == Qt::Key_F2) {
        if (check_right(Right::party)) {
            Frame6->show();
            List2->setCurrentRow(0);
            List2->setFocus();
        }
        return true;
    }
    if (key == Qt::Key_F8) {
        open_journal_editor();
        return true;
    }
    if (!enter) return false;
    if (focused == MaskEdBox1) {
        // The focus moves on whatever the check finds; add_line and the save test the date again.
        check_masked_date(MaskEdBox1);
        txt_nm->setFocus();
        return true;
    }
    if (focused == txt_nm) {
        txt_nm_Enter();
        return true;
    }
    if (focused == Text1) {
        Text1_Enter();
        return true;
    }
    if (focused == txt_chequ) {
        add_line();
        return true;
    }
    if (focused == List2) {
        create_account();
        return true;
    }
    if (auto* b = qobject_cast<QPushButton*>(focused)) {
        b->click();
        return true;
    }
    return false;
}

// With show_menu_on_close false the form is only hidden, with its voucher intact, so nothing is
// asked; the flag is set back to true for the next close. Otherwise typing not yet saved may stop
// the close, and the main menu opens only once it goes ahead.
void frm_voch_entry::form_unload(bool& cancel)
{
    AppState& s = app_state();
    if (!s.show_menu_on_close) {
        s.show_menu_on_close = true;
        cancel = true;
        hide();
        return;
    }
    if (!typed_.may_close(this)) {
        cancel = true;
        return;
    }
    open_main_menu();
}

/*
 * Enters, recalls, saves, deletes and prints a ginning bill whose lines live in the grid until
 * they are saved. The entry boxes feed txt_rate_Enter, which writes one grid row, and grid_lines
 * turns the rows back into GinningLine values for the total and the save. Focus changes drive the
 * order of entry through form_event_filter, so a setFocus call here can also clear boxes or raise
 * the S.No. recalled_no_ ties a save to the bill that was recalled, and opening_state resets it
 * for the next one.
 */
#include "screens/purchase/tds/frm_gin_bill.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/masters/mdl_account_reads.h"
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QFocusEvent>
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
const char* const kGinningBillUsed = "This Bill Number Is Already Used.";
}

frm_gin_bill::frm_gin_bill()
{
    setWindowTitle("Ginning Bill");
    txt_inv_no = new QLineEdit(this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_party_nm = new QLineEdit(this);
    lst_item = new QListWidget(this);
    txt_id = new QLineEdit(this);
    txt_id->hide();
    fram_show_address = new QGroupBox("Party Address", this);
    lst_show_address = new QListWidget(fram_show_address);
    (new QVBoxLayout(fram_show_address))->addWidget(lst_show_address);
    txt_sr_no = new QLineEdit(this);
    txt_inward = new QLineEdit(this);
    txt_qty = new QLineEdit(this);
    txt_rate = new QLineEdit(this);
    txt_amt = new QLineEdit(this);
    txt_amt->setReadOnly(true);
    txt_amt->setStyleSheet("color: red;");
    make_number_box(txt_sr_no, NumberKind::Count, "S.No");
    make_number_box(txt_inward, NumberKind::Weight, "Inward Qty");
    make_number_box(txt_qty, NumberKind::Weight, "Billing Qty");
    make_number_box(txt_rate, NumberKind::Rate, "Rate", false, 2);
    make_number_box(txt_inv_no, NumberKind::Count, "Bill No");
    msgflx = new Grid(this);
    msgflx->set_fixed_cols(0);
    txt_total = new QLineEdit(this);
    txt_total->setAlignment(Qt::AlignRight);
    txt_total->setReadOnly(true);
    cmd_save = new QPushButton("&Save", this);
    cmd_print = new QPushButton("&Print", this);
    cmd_cancel = new QPushButton("&Cancel", this);
    // Enter in these two boxes is answered by form_key_down, where it recalls a bill or adds a
    // line.
    for (QLineEdit* b : {txt_inv_no, txt_rate}) forms::set_own_enter(b);

    auto* head = new QGridLayout;
    add_caption_row(head, 0, 0, "Bill No", txt_inv_no);
    add_caption_row(head, 0, 2, "Date", txt_date);
    add_caption_row(head, 1, 0, "Select Party", txt_party_nm, 3);
    auto* line = new QGridLayout;
    add_caption_row(line, 0, 0, "S.No", txt_sr_no);
    add_caption_row(line, 0, 2, "Inward Qty", txt_inward);
    add_caption_row(line, 0, 4, "Billing Qty", txt_qty);
    add_caption_row(line, 0, 6, "Rate", txt_rate);
    add_caption_row(line, 0, 8, "Amount", txt_amt);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmd_save);
    bottom->addWidget(cmd_print);
    bottom->addWidget(cmd_cancel);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel("Total", this));
    bottom->addWidget(txt_total);
    auto* left = new QVBoxLayout;
    left->addWidget(heading_label("Ginning Bill", this));
    left->addLayout(head);
    left->addLayout(line);
    // Before the first line the grid is hidden: the spacer keeps the boxes at the top.
    left->addWidget(msgflx, 100);
    left->addStretch(1);
    left->addLayout(bottom);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(fram_show_address);

    for (QWidget* w : {static_cast<QWidget*>(txt_party_nm), static_cast<QWidget*>(txt_sr_no),
                       static_cast<QWidget*>(txt_inward), static_cast<QWidget*>(txt_qty), static_cast<QWidget*>(txt_rate),
                       static_cast<QWidget*>(txt_amt), static_cast<QWidget*>(lst_item), static_cast<QWidget*>(txt_date),
                       static_cast<QWidget*>(txt_inv_no), static_cast<QWidget*>(cmd_save)})
        w->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(txt_party_nm, txt_sr_no);
    setTabOrder(txt_sr_no, txt_inward);
    setTabOrder(txt_inward, txt_qty);
    setTabOrder(txt_qty, txt_rate);
    setTabOrder(txt_rate, txt_amt);
    setTabOrder(txt_amt, lst_item);
    setTabOrder(lst_item, txt_date);
    setTabOrder(txt_date, txt_inv_no);
    setTabOrder(txt_inv_no, cmd_save);
    setTabOrder(cmd_save, cmd_print);
    setTabOrder(cmd_print, cmd_cancel);
    set_key_preview(true);

    parties_ = new TypeAheadBox(txt_party_nm, lst_item, TypeAheadKind::heads_with_ids, this);
    // txt_id already changes while a name is highlighted; accepting the name only closes the
    // address box.
    connect(parties_, &TypeAheadBox::highlighted, this, [this](int) { party_highlighted(); });
    connect(parties_, &TypeAheadBox::accepted, this, [this] { fram_show_address->hide(); });
    // A changed party name withdraws Print and Cancel until a recall or Calculate_Total brings
    // them back. Setting the text from code fires this too, so txt_inv_no_Enter has to show the
    // buttons after it fills in the name.
    connect(txt_party_nm, &QLineEdit::textChanged, this, [this] {
        cmd_print->hide();
        cmd_cancel->hide();
    });
    // The amount is worked out when the rate changes, from the quantity as it stands then. Code
    // that empties the line must clear txt_amt after txt_rate, or this handler writes an amount
    // back into it.
    connect(txt_rate, &QLineEdit::textChanged, this, [this] {
        txt_amt->setText(format_00_00(ginning_amount(txt_qty->text(), txt_rate->text())));
    });
    connect(msgflx, &Grid::double_clicked, this, [this](int r, int) { msgflx_DblClick(r); });
    connect(msgflx, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        // Delete takes the current row through the same question and range check as a double
        // click.
        if (e->key() == Qt::Key_Delete) {
            e->accept();
            msgflx_DblClick(msgflx->row());
        }
    });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(cmd_cancel, &QPushButton::clicked, this, [this] { cmd_cancel_Click(); });
    // The boxes' focus changes reach eventFilter through the key preview, which filters every
    // event of the program: a filter on the boxes as well would run each handler twice.
}

void frm_gin_bill::form_load()
{
    opening_state();
    txt_party_nm->setFocus();
}

void frm_gin_bill::form_unload(bool&) { open_main_menu(); }

void frm_gin_bill::opening_state()
{
    style_form(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    // Today, or on a day outside the open year the same day and month inside it.
    show_proposed_day(txt_date);
    // One row is the header alone. Bill lines start at row 1, so rows() is one more than the
    // number of lines.
    msgflx->set_rows(1);
    msgflx->set_cols(6);
    set_grid_headers_6(msgflx, "S.No", "In Qty", "Billing Qty", "Rate", "Amount", "Shortage");
    msgflx->set_col_width(3, 1500);
    msgflx->set_col_width(4, 2500);
    msgflx->set_col_width(5, 1500);
    fit_grid_width_100(msgflx);
    // Zero means that no bill is recalled, so the next save counts as a new bill whatever number
    // the box holds.
    recalled_no_ = 0;
    report_errors([this] {
        open_connection();
        txt_inv_no->setText(QString::number(next_ginning_number(main_db(), session().current_fid)));
    });
    for (QWidget* w : std::initializer_list<QWidget*>{msgflx, txt_total, cmd_save, cmd_print, cmd_cancel, lst_item,
                                                      fram_show_address})
        w->hide();
}

// Returning true marks the key as handled. Enter in a box other than the rate and the bill number
// falls through with false.
bool frm_gin_bill::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        unload();
        return true;
    case Qt::Key_F6:
        make_cash_bill();
        return true;
    default:
        break;
    }
    if (forms::is_enter_key(e)) {
        if (focusWidget() == txt_rate) {
            txt_rate_Enter();
            return true;
        }
        if (focusWidget() == txt_inv_no) {
            txt_inv_no_Enter();
            return true;
        }
    }
    return false;
}

// Applies the entry rules as a box gains the focus, then passes the event on to Form in every
// case. The result of guard_entry is not needed here, because it has already moved the focus
// itself.
bool frm_gin_bill::form_event_filter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (watched == txt_party_nm) lst_item->hide();
        else if (watched == txt_sr_no) sr_no_focused();
        else if (watched == txt_qty || watched == txt_rate) guard_entry(static_cast<QLineEdit*>(watched));
    }
    return Form::form_event_filter(watched, e);
}

void frm_gin_bill::party_highlighted()
{
    // Without a valid id the box is emptied, so the id of a party highlighted earlier does not
    // stay behind for the save.
    txt_id->setText(parties_->id() > 0 ? QString::number(parties_->id()) : QString());
    lst_show_address->clear();
    report_errors([this] {
        open_connection();
        if (const auto address = account_address(session_books(), parties_->id()))
            lst_show_address->addItems(address->lines());
    });
    fram_show_address->show();
}

// Stands in for picking a party, with the cash account created if it is not there yet. The id is
// written after the name, because a highlight raised by the name change would overwrite txt_id
// through party_highlighted.
void frm_gin_bill::make_cash_bill()
{
    txt_party_nm->setText(kGinningCashAccount);
    report_errors([this] {
        open_connection();
        txt_id->setText(QString::number(
            find_or_create_head(main_db(), session().current_fid, kGinningCashAccount, 3, kGinningCashGroup)));
    });
    lst_item->hide();
    // This focus change runs sr_no_focused, which empties the line and moves the S.No on.
    txt_sr_no->setFocus();
}

// Starts a new line. The S.No goes up by one whenever the box gains the focus, so 3 becomes 4.
// Without a party the focus moves away before that, and the number stays as it was.
void frm_gin_bill::sr_no_focused()
{
    txt_qty->clear();
    txt_rate->clear();
    txt_amt->clear();
    if (txt_party_nm->text().isEmpty()) {
        txt_party_nm->setFocus();
        return;
    }
    txt_sr_no->setText(QString::number(read_leading_whole_number(txt_sr_no->text()) + 1));
    select_all_text(txt_sr_no);
}

// The line's boxes are entered in order: a party first, then an S.No, then a quantity.
bool frm_gin_bill::guard_entry(QLineEdit* box)
{
    if (txt_party_nm->text().isEmpty()) {
        txt_party_nm->setFocus();
        return false;
    }
    // An S.No of 0 sends the user back to its box, where sr_no_focused makes it 1.
    if (read_leading_whole_number(txt_sr_no->text()) == 0) {
        txt_sr_no->setFocus();
        return false;
    }
    // The quantity is asked for only on the way into the rate; the quantity box itself has to stay
    // reachable while it is empty.
    if (box == txt_rate && read_leading_number(txt_qty->text()).is_zero()) {
        txt_qty->setFocus();
        return false;
    }
    return true;
}

void frm_gin_bill::txt_rate_Enter()
{
    if (!check_number_boxes(this)) return;
    if (ui::msg_box("Are You Sure to Add These Details?", ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes) return;
    const int r = int(read_leading_whole_number(txt_sr_no->text()));
    // Row 0 holds the headers, so a number below 1 must not reach the grid.
    if (r < 1) {
        txt_sr_no->setFocus();
        return;
    }
    // The S.No is the grid row. With three lines rows() is 4, so S.No 4 grows the grid to 5 rows,
    // while S.No 2 overwrites the second line.
    if (r >= msgflx->rows()) msgflx->set_rows(r + 1);
    const GinningLine l = ginning_line(txt_inward->text(), txt_qty->text(), txt_rate->text(), txt_amt->text());
    // These texts are the only store of the line: grid_lines parses them again for the total and
    // the save. A format that drops digits would therefore change what is saved.
    msgflx->set_text_matrix(r, 0, QString::number(r));
    msgflx->set_text_matrix(r, 1, format_00_0(l.in_qty));
    msgflx->set_text_matrix(r, 2, format_00_0(l.qty));
    msgflx->set_text_matrix(r, 3, format_00_00(l.rate));
    msgflx->set_text_matrix(r, 4, txt_amt->text());
    msgflx->set_text_matrix(r, 5, format_00_0(ginning_shortage(l)));
    msgflx->set_row(r);
    msgflx->show();
    txt_sr_no->setText(QString::number(r + 1));
    txt_qty->clear();
    txt_rate->clear();
    txt_amt->clear();
    cmd_save->show();
    // The total is summed from the grid, so the row must be complete by now.
    Calculate_Total();
    txt_qty->setFocus();
}

void frm_gin_bill::msgflx_DblClick(int row)
{
    // The header row and rows outside the grid are refused; the Delete key can arrive here with
    // either.
    if (row < 1 || row >= msgflx->rows()) return;
    if (ui::msg_box("Are You Sure To Remove Details Of Row No" + msgflx->text_matrix(row, 0) + " ??",
                    ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes)
        return;
    // rows() includes the header, so fewer than 3 means that the only line is going: one line
    // gives 2 rows. The screen then returns to its state before the first line. Calculate_Total is
    // skipped because it would show the total box again.
    if (msgflx->rows() < 3) {
        msgflx->set_rows(1);
        txt_total->clear();
        msgflx->hide();
        txt_total->hide();
        cmd_save->hide();
        return;
    }
    msgflx->remove_item(row);
    Calculate_Total();
}

// Lines come in row order from columns 1 to 4. The S.No in column 0 and the shortage in column 5
// are not read back; the shortage is derived from the line.
std::vector<GinningLine> frm_gin_bill::grid_lines() const
{
    std::vector<GinningLine> lines;
    for (int r = 1; r < msgflx->rows(); ++r)
        lines.push_back(ginning_line(msgflx->text_matrix(r, 1), msgflx->text_matrix(r, 2), msgflx->text_matrix(r, 3),
                                     msgflx->text_matrix(r, 4)));
    return lines;
}

// cmd_save_Click takes the bill's total from this box, so a change that leaves lines in the grid
// has to end with this call.
void frm_gin_bill::Calculate_Total()
{
    txt_total->setText(format_00_00(ginning_total(grid_lines())));
    txt_total->show();
    cmd_print->show();
}

void frm_gin_bill::cmd_save_Click()
{
    if (ui::msg_box("Are You Sure to Save These Details?", ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes) return;
    GinningBillSave bill;
    bill.fid = session().current_fid;
    bill.inv_no = read_leading_whole_number(txt_inv_no->text());
    bill.number_text = txt_inv_no->text();
    bill.date = date_in_box(txt_date);
    bill.year_from = session().year_from;
    bill.year_to = session().year_to;
    bill.party_name = txt_party_nm->text();
    bill.party_id = read_leading_whole_number(txt_id->text());
    bill.lines = grid_lines();
    bill.total = read_leading_number(txt_total->text());
    // The save counts as a recalled bill only while the number is still the one recalled. After
    // recalling 12, saving under 12 sets this to true, and changing the box to 15 sets it to
    // false.
    bill.recalled = recalled_no_ > 0 && recalled_no_ == bill.inv_no;
    GinningSaveResult result;
    // A failed save is reported and leaves the entry on the screen, so it can be tried again.
    if (!report_errors([&] {
            open_connection();
            result = save_ginning_bill(session_books(), bill);
        }))
        return;
    switch (result.kind) {
    case GinningSaveResult::invalid_date:
        ui::msg_box("Enter Valid Date", ui::vbExclamation, "Notice");
        txt_date->setFocus();
        return;
    case GinningSaveResult::invalid_account:
        ui::msg_box("Sorry Invalid Account Name", ui::vbCritical, "Wrong Entry");
        txt_party_nm->setFocus();
        return;
    case GinningSaveResult::number_used:
        ui::msg_box(kGinningBillUsed, ui::vbInformation, "Sorry");
        // The box takes the number offered by the result, but nothing is saved yet: the user has
        // to press Save again.
        txt_inv_no->setText(QString::number(result.next_number));
        return;
    case GinningSaveResult::saved:
        break;
    }
    show_saved_message();
    opening_state();
    txt_party_nm->setFocus();
}

void frm_gin_bill::txt_inv_no_Enter()
{
    const qint64 number = read_leading_whole_number(txt_inv_no->text());
    std::vector<GinningRecallLine> lines;
    if (!report_errors([&] {
            open_connection();
            lines = GET_GINNING_BILL_DETAILS(main_db(), number, session().current_fid);
        }))
        return;
    // A number without lines changes nothing on the screen, so Enter on a new number keeps the
    // lines already entered.
    if (lines.empty()) return;
    // One row more than the lines, for the header: three lines need 4 rows. Lines entered before
    // the recall are replaced.
    msgflx->set_rows(int(lines.size()) + 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int r = int(i) + 1;
        const GinningLine& l = lines[i].line;
        msgflx->set_text_matrix(r, 0, QString::number(r));
        msgflx->set_text_matrix(r, 1, format_00_0(l.in_qty));
        msgflx->set_text_matrix(r, 2, format_00_0(l.qty));
        msgflx->set_text_matrix(r, 3, format_00_00(l.rate));
        msgflx->set_text_matrix(r, 4, format_00_00(l.amount));
        msgflx->set_text_matrix(r, 5, format_00_0(ginning_shortage(l)));
    }
    // Date and party come with each recalled line and are taken from the last one. back() needs a
    // non-empty list, which the test above ensures.
    const GinningRecallLine& last = lines.back();
    txt_date->setText(last.tr_dt.toString("dd-MM-yyyy"));
    txt_party_nm->setText(last.hd_nm);
    txt_id->setText(QString::number(last.hd_id));
    lst_item->hide();
    recalled_no_ = number;
    // Shown only after the party name is set, since that change hides Cancel and Print.
    // Calculate_Total then brings Print back.
    for (QWidget* w : std::initializer_list<QWidget*>{msgflx, cmd_save, txt_total, cmd_cancel}) w->show();
    Calculate_Total();
}

void frm_gin_bill::cmd_cancel_Click()
{
    if (ui::msg_box("Are You Sure to Delete this Bill?", ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes) return;
    // A failed delete stops here with the bill still on the screen; only a completed one is
    // announced and clears the form.
    if (!report_errors([this] {
            open_connection();
            delete_ginning_bill(main_db(), session().current_fid, read_leading_whole_number(txt_inv_no->text()));
        }))
        return;
    ui::msg_box("Bill Deleted!!", ui::vbInformation, "Deleted");
    opening_state();
    txt_party_nm->setFocus();
}

// The report gets only a filter, not the contents of the grid. Firm 2 and bill 15 give
// "{ginning_master.fid}=2 and {ginning_master.inv_no}=15".
void frm_gin_bill::cmd_print_Click()
{
    print_report(session_books(), "Ginning_Bill", false, false, 1, CrystalReport1,
                 "{ginning_master.fid}=" + QString::number(session().current_fid) +
                     " and {ginning_master.inv_no}=" + QString::number(read_leading_whole_number(txt_inv_no->text())));
}

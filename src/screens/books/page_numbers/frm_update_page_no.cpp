/*
 * Shows the firm's accounts in a grid with their page numbers, and writes one chosen page number
 * to all the accounts ticked there. F2 reveals two more buttons, which refill the same grid with
 * the others' balances and delete the imported vouchers behind them. The two lists share their
 * columns, so others_ records which one is on show and the delete checks it first. Each account's
 * id travels in a column of its own, and both the save and the delete collect their accounts by
 * reading the grid back. A save ends by loading the form afresh, a delete by rebuilding the
 * others' list.
 */
#include "screens/books/page_numbers/frm_update_page_no.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/books/final_accounts/mdl_trial_balance.h"
#include "engine/books/page_numbers/mdl_page_numbers.h"
#include "engine/app/session.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/common/mdl_format.h"
#include "screens/platform/forms/form_openers.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_groups.h"
#include "screens/common/group_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The tick is plain cell text that Wingdings draws as an empty or a ticked box. The cell is the
// only record of the state, so toggling and saving both compare against these two strings.
const QString kPageBox = QStringLiteral("q");
const QString kPageTicked = QString::fromUtf8("þ");

// pc_page does double duty: it holds the page number in the page list and the credit in the
// others' list.
enum PageColumn { pc_sno = 0, pc_name = 1, pc_page = 2, pc_debit = 3, pc_id = 4, pc_mark = 5 };

}

frm_update_page_no::frm_update_page_no()
{
    setWindowTitle("Update Page No");
    Label1 = heading_label("Update Page No", this);
    msgflx = new Grid(this);
    auto* box = new QGroupBox(this);
    cmb_grp = typing_combo(box);
    cmb_grp->setMinimumContentsLength(16);
    cmd_update = new QPushButton("&Update", box);
    auto* bl = new QVBoxLayout(box);
    bl->addWidget(new QLabel("Page No", box));
    bl->addWidget(cmb_grp);
    bl->addWidget(cmd_update);
    cmd_labour = new QPushButton("Get Others", this);
    cmd_delete = new QPushButton("Delete", this);
    auto* right = new QVBoxLayout;
    right->addWidget(box);
    right->addWidget(cmd_labour);
    right->addWidget(cmd_delete);
    right->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(msgflx, 3);
    middle->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(middle, 1);

    forms::set_own_enter(cmb_grp->lineEdit());
    connect(cmb_grp->lineEdit(), &QLineEdit::returnPressed, this, [this] { cmd_update_Click(); });
    connect(cmd_update, &QPushButton::clicked, this, [this] { cmd_update_Click(); });
    connect(cmd_labour, &QPushButton::clicked, this, [this] { cmd_labour_Click(); });
    connect(cmd_delete, &QPushButton::clicked, this, [this] { cmd_delete_Click(); });
    connect(msgflx, &Grid::clicked, this, [this](int r, int c) {
        if (c == pc_mark) toggle_row_mark(r);
    });
    // Space on a tick box ticks it from the keyboard.
    connect(msgflx, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        // Other keys, and Space in another column, return before accept() and keep their usual
        // effect.
        if (e->key() != Qt::Key_Space || msgflx->col() != pc_mark) return;
        e->accept();
        toggle_row_mark(msgflx->row());
    });
}

// Also run after each save, so it must put the form back to its first state: the F2 buttons
// hidden, the page box empty and the page list showing.
void frm_update_page_no::form_load()
{
    style_form(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    cmd_labour->hide();
    cmd_delete->hide();
    report_errors([&] {
        fill_group_list(cmb_grp);
        // Comes before show_page_list, so the column is in place when the page numbers are asked
        // for.
        ensure_column(main_db(), "head_master", "page_no", "bigint");
    });
    cmb_grp->setCurrentIndex(-1);
    cmb_grp->clearEditText();
    set_key_preview(true);
    show_page_list();
    cmb_grp->setFocus();
}

void frm_update_page_no::form_unload(bool&) { open_main_menu(); }

void frm_update_page_no::reset_grid()
{
    msgflx->clear();
    msgflx->set_rows(1);
    msgflx->set_cols(7);
    msgflx->set_fixed_cols(0);
    set_grid_headers_4(msgflx, "S.No", "Account Name", "Page No", "Debit");
    // -1 leaves a column's width as it is. The id column gets width 0, yet its text can still be
    // read back by the save and the delete.
    const int widths[7] = {650, 4500, 2000, 0, 0, -1, 0};
    for (int c = 0; c < 7; ++c)
        if (widths[c] >= 0) msgflx->set_col_width(c, widths[c]);
}

void frm_update_page_no::show_page_list()
{
    // Set before the read, so that the delete is refused even when the read fails or finds no
    // accounts.
    others_ = false;
    reset_grid();
    std::vector<page_numbers::PageRow> rows;
    if (!report_errors([&] { rows = page_numbers::page_number_list(session_books()); })) return;
    if (rows.empty()) return;
    // Both early returns lie above this line, so redrawing can't be left switched off by them.
    msgflx->set_redraw(false);
    msgflx->set_rows(int(rows.size()) + 1);
    for (int i = 0; i < int(rows.size()); ++i) {
        const int r = i + 1;
        msgflx->set_text_matrix(r, pc_sno, QString::number(r));
        msgflx->set_text_matrix(r, pc_name, rows[size_t(i)].name);
        // An account without a page number keeps a blank cell, not a 0.
        if (rows[size_t(i)].page_no) msgflx->set_text_matrix(r, pc_page, QString::number(*rows[size_t(i)].page_no));
        msgflx->set_text_matrix(r, pc_id, QString::number(rows[size_t(i)].hd_id));
        // The font and alignment calls take no position and work on the current cell, so row and
        // column are set first.
        msgflx->set_row(r);
        msgflx->set_col(pc_mark);
        msgflx->set_cell_font_name("Wingdings");
        msgflx->set_cell_font_size(14);
        msgflx->set_cell_alignment(Qt::AlignCenter);
        msgflx->set_text_matrix(r, pc_mark, kPageBox);
    }
    add_total_row_2(msgflx, pc_page, pc_debit);
    const int total = msgflx->rows() - 1;
    msgflx->set_top_row(total);
    const Money cash = read_leading_number(msgflx->text_matrix(total, pc_page)) -
                       read_leading_number(msgflx->text_matrix(total, pc_debit));
    // total is the index of the last row, so one more row needs a count of total + 2: with the
    // total at index 4, the grid grows to 6 rows and the cash line goes to index 5.
    msgflx->set_rows(total + 2);
    msgflx->set_text_matrix(total + 1, pc_name, "Cash In Hand");
    msgflx->set_text_matrix(total + 1, pc_debit, format_00_00(cash));
    msgflx->set_redraw(true);
}

void frm_update_page_no::cmd_labour_Click()
{
    others_ = true;
    reset_grid();
    std::vector<trial_balance::Line> lines;
    // The others' whole balances: every row, whatever its date.
    if (!report_errors([&] { lines = trial_balance::lines(session_books(), trial_balance::View::others, QDate(9999, 12, 31)); })) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int r = 0;
    for (const trial_balance::Line& l : lines) {
        // Only account lines get a row. r counts the rows kept, so an account, another kind of
        // line and an account are numbered 1 and 2.
        if (l.kind != trial_balance::Line::Kind::account) continue;
        // The grid must grow before the row is written: the first account makes r 1 and the row
        // count 2, header included.
        msgflx->set_rows(++r + 1);
        msgflx->set_text_matrix(r, pc_sno, QString::number(r));
        msgflx->set_text_matrix(r, pc_name, l.name);
        msgflx->set_text_matrix(r, pc_page, trial_balance::cell_text(l.credit));
        msgflx->set_text_matrix(r, pc_debit, trial_balance::cell_text(l.debit));
        msgflx->set_text_matrix(r, pc_id, QString::number(l.hd_id));
    }
    QApplication::restoreOverrideCursor();
    if (r > 0) add_total_row_2(msgflx, pc_page, pc_debit);
}

void frm_update_page_no::toggle_row_mark(int row)
{
    // Row 0 is the header and takes no tick.
    if (row < 1 || row >= msgflx->rows()) return;
    msgflx->set_text_matrix(row, pc_mark, msgflx->text_matrix(row, pc_mark) == kPageBox ? kPageTicked : kPageBox);
}

void frm_update_page_no::cmd_update_Click()
{
    const qint64 page = read_leading_whole_number(cmb_grp->currentText());
    std::vector<qint64> ids;
    for (int r = 1; r < msgflx->rows(); ++r)
        if (msgflx->text_matrix(r, pc_mark) == kPageTicked) {
            const qint64 id = read_leading_whole_number(msgflx->text_matrix(r, pc_id));
            // Ticked rows without a positive id, such as the total and cash rows, are left out of
            // the save.
            if (id > 0) ids.push_back(id);
        }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = report_errors([&] { page_numbers::save_page_numbers(session_books(), ids, page); });
    // Qt stacks override cursors, so this one is taken off before the failure return as well.
    QApplication::restoreOverrideCursor();
    if (!ok) return;
    show_saved_message();
    form_load();
}

void frm_update_page_no::cmd_delete_Click()
{
    // Only the others' list carries amounts; the page-number list's numbers are no amounts.
    if (!others_) {
        ui::msg_box("Get Others First.", ui::vbOKOnly | ui::vbInformation, "Sorry");
        return;
    }
    if (!check_right(Right::cash_ed)) return;
    if (ui::msg_box("Are You Sure to Delete Imported Entries?", ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes)
        return;
    // The list to delete is built from the rows on screen, taking id, name and credit. Rows
    // without a positive id, such as the total, are passed over.
    std::vector<trial_balance::Line> listed;
    for (int r = 1; r < msgflx->rows(); ++r) {
        trial_balance::Line l;
        l.hd_id = read_leading_whole_number(msgflx->text_matrix(r, pc_id));
        if (l.hd_id <= 0) continue;
        l.name = msgflx->text_matrix(r, pc_name);
        // A blank credit cell leaves the line's credit at its default.
        if (!msgflx->text_matrix(r, pc_page).isEmpty()) l.credit = read_leading_number(msgflx->text_matrix(r, pc_page));
        listed.push_back(std::move(l));
    }
    qint64 deleted = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = report_errors([&] { deleted = trial_balance::delete_imported_vouchers(session_books(), listed); });
    QApplication::restoreOverrideCursor();
    if (!ok) return;
    ui::msg_box(QString::number(deleted) + " Entries Deleted.", ui::vbOKOnly | ui::vbInformation, "Success");
    // Reads the balances again, so the grid shows what is left after the delete.
    cmd_labour_Click();
}

// True tells the caller that the key was dealt with here. The buttons F2 shows stay until
// form_load hides them again.
bool frm_update_page_no::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        unload();
        return true;
    case Qt::Key_F2:
        cmd_labour->show();
        cmd_delete->show();
        return true;
    default:
        return false;
    }
}

void frm_update_page_no::mousePressEvent(QMouseEvent* e)
{
    // The right click is taken over only when an opener is registered under that name; otherwise
    // it goes on to the base form.
    if (e->button() == Qt::RightButton && form_opener("frm_khate")) {
        forms::open_in_place_of(this, [] { open_form("frm_khate"); });
        return;
    }
    Form::mousePressEvent(e);
}

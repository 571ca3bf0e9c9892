/*
 * Builds the controls, key handling and drill-down that the purchase list windows inherit.
 * form_key_down serves F2 and F4 and sends keys typed in an open cell editor to editor_key, while
 * keys pressed on the grid itself arrive in grid_key, which opens that editor. The grid, its
 * editor and the labels are shared state, and focusing the date box or moving the mouse resets
 * parts of it. A double click collects the bill's details from the cells of the current row and
 * opens the bill in place of this window.
 */
#include "screens/purchase/lists/purchase_list_window.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/common/date_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_next_numbers.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "engine/purchase/lists/mdl_purchase_lists.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QColor kListRowWhite(255, 255, 255);
const QColor kListNextRowGrey(241, 241, 241);
// Enter in the editor moves to this column of the next row.
constexpr int kListEnterColumn = 9;

}

purchase_list_window::purchase_list_window(const QString& title)
{
    setWindowTitle(title);
    Label2 = heading_label(title, this);
    Label18 = new QLabel("Date", this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_date->setFont(QFont("Courier New", 12));
    msgflx_list = new Grid(this);
    // The grid stays hidden until a window has rows to show, and date_box_focused hides it again.
    msgflx_list->hide();
    Text1 = msgflx_list->editor();
    lbl = new QLabel("Bill No", this);
    txt_pre = new QLineEdit(this);
    txt_pre->hide();
    Label3 = new QLabel(this);
    lbl_smry = new QLabel(this);
    cmd_undo = new QPushButton("Undo Posting", this);
    cmd_undo->hide();
    set_key_preview(true);
    // Without tracking, Qt reports mouse moves only while a button is held, and mouseMoveEvent
    // would miss a plain move.
    setMouseTracking(true);
    txt_date->installEventFilter(this);
    msgflx_list->table()->installEventFilter(this);

    connect(msgflx_list, &Grid::key_pressed, this, [this](QKeyEvent* e) { grid_key(e); });
    connect(msgflx_list, &Grid::double_clicked, this, [this](int, int) { msgflx_list_DblClick(); });
    // The cell takes every change of the editor's text as it is typed.
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (msgflx_list->editor_open())
            msgflx_list->set_text_matrix(msgflx_list->editor_row(), msgflx_list->editor_col(), text);
    });
    connect(cmd_undo, &QPushButton::clicked, this, [this] { cmd_undo_Click(); });
}

void purchase_list_window::style_with_date_and_weights()
{
    // The reads are only collected here and carried out by reads.run. Until then last and lots
    // hold no results, and both must stay alive up to that call.
    ReadsTogether reads;
    read_year_period_and_firm_with(reads);
    QDate last;
    read_last_date_in_table_with(reads, session().current_fid, "Daily_Entry_Master", "Tranct_Date", last);
    db::Rows lots;
    read_posted_weights_with(reads, session().current_fid, lots);
    const bool read = report_errors([&] {
        open_connection();
        reads.run(main_db());
    });
    // The form is styled even when the read failed, but then the date box and the weights are left
    // alone.
    style_form_as_read(this);
    if (!read) return;
    txt_date->setText(last.toString("dd-MM-yyyy"));
    // The write comes last and under its own guard, so if it fails the date is already in its box.
    report_errors([&] { write_unposted_weights(main_db(), lots); });
}

void purchase_list_window::open_cancel_window()
{
    // If no form is registered under this name the opener is empty and nothing happens.
    if (const FormOpener open = form_opener("frm_cancel_purchase")) report_errors(open);
}

void purchase_list_window::cmd_undo_Click() { open_cancel_window(); }

bool purchase_list_window::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F4) {
        open_cancel_window();
        return true;
    }
    if (e->key() == Qt::Key_F2) {
        // "Undo Posting" appears only over a visible list with at least one row below the heading.
        // The key is used up either way.
        if (msgflx_list->isVisible() && msgflx_list->rows() > 1) cmd_undo->show();
        return true;
    }
    if (focusWidget() == Text1 && msgflx_list->editor_open()) return editor_key(e);
    // Enter in the date box and Esc do nothing here; the close box closes the window.
    if (focusWidget() == txt_date && (forms::is_enter_key(e) || e->key() == Qt::Key_Escape)) return true;
    return e->key() == Qt::Key_Escape;
}

// Esc empties the editor and its cell and leaves it open; Enter puts the text in the cell
// and walks down the rows. The arrows are the grid's: they carry the editor along.
bool purchase_list_window::editor_key(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        Text1->clear();
        // textEdited reports the user's typing and not text set by code, so the cell is emptied
        // here as well.
        msgflx_list->set_text_matrix(msgflx_list->editor_row(), msgflx_list->editor_col(), QString());
        return true;
    }
    if (!forms::is_enter_key(e)) return false;
    // The row is noted while the editor is still open, as the steps after the commit depend on it.
    const int r = msgflx_list->editor_row();
    // If the grid does not accept the text, the key is used up but neither the row nor the focus
    // moves.
    if (!msgflx_list->commit_editor()) return true;
    color_grid_row(msgflx_list, r, kListRowWhite);
    if (r + 1 < msgflx_list->rows()) {
        msgflx_list->set_row(r + 1);
        // A grid with fewer columns gets its last one instead: with 5 columns the move goes to
        // column 4, not 9.
        msgflx_list->set_col(std::min(kListEnterColumn, msgflx_list->cols() - 1));
        color_grid_row(msgflx_list, r + 1, kListNextRowGrey);
        msgflx_list->show_cell(msgflx_list->row(), msgflx_list->col());
    }
    msgflx_list->table()->setFocus();
    return true;
}

void purchase_list_window::grid_key(QKeyEvent* e)
{
    const int r = msgflx_list->row();
    // Heading rows and a missing current row take no keys, so the heading texts cannot be typed
    // over.
    if (r < msgflx_list->fixed_rows() || r >= msgflx_list->rows()) return;
    if (forms::is_enter_key(e)) {
        const int c = msgflx_list->col();
        // Enter calls the step twice from column 4, five times from column 7 and once from
        // elsewhere. Where a step goes one column on, those two end in columns 6 and 12.
        const int steps = c == 4 ? 2 : c == 7 ? 5 : 1;
        for (int i = 0; i < steps; ++i) step_to_next_cell(msgflx_list);
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Backspace) {
        const QString t = msgflx_list->text();
        // Backspace drops the last character and opens the editor on the rest, so "125" becomes
        // "12". On an empty cell no editor opens.
        if (!t.isEmpty()) {
            msgflx_list->set_text(t.left(t.size() - 1));
            msgflx_list->open_editor(t.left(t.size() - 1));
        }
        e->accept();
        return;
    }
    const QString typed = typed_cell_text(e);
    if (typed.isEmpty()) return;
    // The typed text replaces what the cell held, and the editor opens with the same text so that
    // typing can go on.
    msgflx_list->set_text(typed);
    msgflx_list->open_editor(typed);
    e->accept();
}

bool purchase_list_window::form_event_filter(QObject* watched, QEvent* e)
{
    if (watched == txt_date && e->type() == QEvent::FocusIn) date_box_focused();
    // The table also loses the focus when its cell editor takes it, and in that case the message
    // line is kept.
    if (watched == msgflx_list->table() && e->type() == QEvent::FocusOut && !msgflx_list->editor_open())
        Label3->clear();
    return Form::form_event_filter(watched, e);
}

void purchase_list_window::date_box_focused()
{
    lbl->hide();
    txt_pre->clear();
    txt_pre->hide();
    Label3->clear();
    lbl_smry->clear();
    // The grid is hidden but not emptied; its rows stay in place until a window fills it again.
    msgflx_list->hide();
    select_day_of_date_box(txt_date);
}

void purchase_list_window::mouseMoveEvent(QMouseEvent* e)
{
    if (msgflx_list->editor_open()) msgflx_list->cancel_editor();
    Label3->clear();
    lbl->hide();
    txt_pre->clear();
    txt_pre->hide();
    Form::mouseMoveEvent(e);
}

void purchase_list_window::msgflx_list_DblClick()
{
    using namespace purchase_lists;
    const int r = msgflx_list->row();
    // The cells read below exist only in the breakup layout, so a grid with fewer columns is
    // turned away before any of them is read.
    if (r < msgflx_list->fixed_rows() || r >= msgflx_list->rows() || msgflx_list->cols() < kBreakupColumns) return;
    const auto cell = [&](int c) { return msgflx_list->text_matrix(r, c).trimmed(); };
    // The totals row names no bill.
    const qint64 party = read_leading_whole_number(cell(13));
    if (party <= 0) return;
    const RequestOpener<AgentBillRequest> open = request_opener<AgentBillRequest>("frm_show_bill");
    if (!open) return;
    AgentBillRequest req;
    req.head_id = party;
    req.item_id = read_leading_whole_number(cell(14));
    // The cell has to hold the date as dd-MM-yyyy; other text gives an invalid date in the
    // request.
    req.date = QDate::fromString(cell(1), "dd-MM-yyyy");
    req.lot_type = int(read_leading_whole_number(cell(kBreakupLotTypeColumn)));
    req.bill_number = read_leading_whole_number(cell(kBreakupAgentsBillColumn));
    req.place = cell(kBreakupPlaceColumn);
    req.head_name = cell(2) + "-" + req.place;
    // The request is complete by now, so closing the editor and hiding the grid cannot change what
    // is asked for.
    if (msgflx_list->editor_open()) msgflx_list->cancel_editor();
    msgflx_list->hide();
    report_errors([&] { forms::open_in_place_of(this, [&] { open(req); }); });
}

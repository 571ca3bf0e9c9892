/*
 * Shows the firm's stock for the whole financial year in a grid and prints it as the "stock"
 * report. The work happens in form_load: it prepares the table and column, computes the book,
 * stores it and then fills the grid from the same result. cmd_print_Click computes nothing and
 * only starts the report. Keys, date pickers and the daily sheet click areas come from the shared
 * daily_sheet_launchers helpers.
 */
#include "screens/reports/sales_registers/frm_stock_book.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "screens/common/type_ahead_box.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/wait_cursor.h"
#include "screens/reports/sales_registers/daily_sheet_panel.h"
#include "engine/reports/sales_registers/mdl_sales_registers.h"
#include "engine/common/mdl_messages.h"
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* stock_header_label(const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(30);
    // A label does not paint its own background by default; this lets a colour set later show.
    l->setAutoFillBackground(true);
    return l;
}

}

frm_stock_book::frm_stock_book()
{
    lbl_frame = new QLabel("Stock Book", this);
    lbl_frame->setAlignment(Qt::AlignCenter);
    // 2925 twips at 15 to the pixel give 195.
    lbl_frame->setMinimumWidth(2925 / 15);
    lbl_grey = new QLabel(this);
    // The captions, not the member names, tell what these labels say: lbl_clear, for one, reads
    // "Purchase Entry [F3]".
    lbl_save = stock_header_label("Dily Sheet [F4]", this);
    Label1 = stock_header_label("Opening Stock", this);
    lbl_clear = stock_header_label("Purchase Entry [F3]", this);
    lbl_users = stock_header_label("Cash/Bank Entries [F5]", this);
    lbl_reports = stock_header_label("Reports [F7]", this);
    Label3 = new QLabel("Closing Stock Report", this);
    Label3->setFont(QFont("Arial", 14, QFont::Bold));

    txt_from_date = daily_sheet_launchers::period_picker(this);
    txt_to_date = daily_sheet_launchers::period_picker(this);
    auto* l1 = new QLabel("From", this);
    l1->setBuddy(txt_from_date);
    auto* l2 = new QLabel("To", this);
    l2->setBuddy(txt_to_date);
    auto* li = new QLabel("Select Item", this);
    txt_select_item = new QLineEdit(this);
    txt_select_item->setMinimumWidth(250);
    li->setBuddy(txt_select_item);
    lst_it_nms = new QListWidget(this);
    lst_it_nms->hide();
    items_ = new TypeAheadBox(txt_select_item, lst_it_nms, TypeAheadKind::hsn_items, this);
    items_->set_enter_moves_into_list(true);

    msgflx_kot = new Grid(this);
    cmd_print = new QPushButton("&Print", this);
    img_amt_summary = daily_sheet_launchers::click_area(this, 2175, 1335);
    img_summary = daily_sheet_launchers::click_area(img_amt_summary, 1695, 975);
    // Keeps the inner area 32 pixels in from the left edge of the outer one, the same offset as on
    // the "Prints" panel.
    img_summary->move(32, 0);

    auto* header = new QHBoxLayout;
    header->addWidget(lbl_frame);
    for (QLabel* l : {lbl_save, Label1, lbl_clear, lbl_users, lbl_reports}) header->addWidget(l);
    header->addWidget(lbl_grey, 1);
    auto* fields = new QHBoxLayout;
    fields->addWidget(Label3);
    fields->addSpacing(20);
    fields->addWidget(l1);
    fields->addWidget(txt_from_date);
    fields->addWidget(l2);
    fields->addWidget(txt_to_date);
    fields->addSpacing(20);
    fields->addWidget(li);
    fields->addWidget(txt_select_item);
    fields->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(msgflx_kot, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(cmd_print);
    side->addStretch(1);
    side->addWidget(img_amt_summary);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(fields);
    layout->addLayout(body, 1);

    forms::set_own_enter(txt_select_item);
    connect(items_, &TypeAheadBox::accepted, this, [this] {
        // Selecting the whole name lets the next typed character replace it, so another item can
        // be searched without clearing the box.
        txt_select_item->selectAll();
        lst_it_nms->hide();
    });
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    daily_sheet_launchers::connect_click_areas(img_amt_summary, img_summary, CrystalReport1, txt_from_date, txt_to_date);
}

void frm_stock_book::form_load()
{
    daily_sheet_launchers::style_screen(this, lbl_frame, lbl_grey);
    // Follows style_screen, so these colours have the last word on the three labels named here.
    for (QLabel* l : {lbl_save, Label1, lbl_clear}) {
        set_back_color(l, QColor(0, 175, 240));
        set_fore_color(l, Qt::white);
    }
    // Both pickers get today first, since setting them after FirstLast would overwrite its dates.
    txt_from_date->setDate(QDate::currentDate());
    txt_to_date->setDate(QDate::currentDate());
    FirstLast();

    Grid* gr = msgflx_kot;
    gr->set_cols(sales_registers::kStockColumns);
    gr->set_rows(1);
    gr->set_fixed_rows(1);
    gr->set_fixed_cols(0);
    const QStringList heads = sales_registers::stock_grid_headings();
    // Twelve widths in heading order. Column 8 starts at width 0, and column 10 is the one handed
    // to add_total_row_shaded below.
    const int widths[sales_registers::kStockColumns] = {650, 3500, 1000, 1000, 1000, 1000, 1000, 2500, 0, 1300, 2500, 300};
    for (int c = 0; c < sales_registers::kStockColumns; ++c) {
        gr->set_text_matrix(0, c, heads[c]);
        gr->set_col_width(c, widths[c]);
    }
    // Headings and figures show whole.
    widen_cols_to_texts(gr);

    // The grid is built once per load and covers year_from to year_to of the session. The two date
    // pickers and the item box take no part in it.
    try {
        // Lives inside the try block, so it is destroyed before the catch block shows its message.
        forms::WaitCursor wait;
        db::Connection& c = main_db();
        // The table and the column are ensured before the book is computed and written, so a
        // database that lacks them can still open this screen.
        ensure_tmp_stock_book_table(main_db(), "tmp_stock_book");
        ensure_column(main_db(), "item_master", "ob_qty", "float");
        const Session& s = session();
        const sales_registers::StockBook book = sales_registers::compute_stock_book(c, s.current_fid, s.year_from, s.year_to);
        // Stored before the check for an empty book, so the write also takes place when there are
        // no items.
        sales_registers::write_stock_book(c, s.current_fid, book);
        // With no items the grid keeps just its heading, and no total row is added.
        if (book.items.empty()) return;
        gr->set_redraw(false);
        // One row more than there are items, for the heading: item 0 goes to row 1 and is passed
        // the number 1.
        gr->set_rows(1 + int(book.items.size()));
        for (size_t i = 0; i < book.items.size(); ++i) {
            const QStringList cells = sales_registers::stock_row_texts(int(i) + 1, book.items[i]);
            for (int col = 0; col < sales_registers::kStockColumns; ++col) gr->set_text_matrix(int(i) + 1, col, cells[col]);
        }
        gr->set_redraw(true);
        // Added after the item rows are in place, so the total stands below them.
        add_total_row_shaded(gr, 10);
        // Widened a second time because the first pass saw only the headings, and the figures and
        // total may be longer.
        widen_cols_to_texts(gr);
    } catch (const db::Error& e) {
        // The error may have struck while redrawing was off. Without this line the grid would stay
        // frozen behind the message.
        msgflx_kot->set_redraw(true);
        show_error(e);
    }
}

void frm_stock_book::FirstLast() { daily_sheet_launchers::first_last(txt_from_date, txt_to_date); }

void frm_stock_book::form_unload(bool&)
{
    show_dashboard();
}

// The shared keys are tried first; item_box_enter is asked only when form_key returns false.
bool frm_stock_book::form_key_down(QKeyEvent* e)
{
    return daily_sheet_launchers::form_key(e, this, CrystalReport1, txt_from_date, txt_to_date) ||
           daily_sheet_launchers::item_box_enter(e, txt_select_item, lst_it_nms);
}

// Passes an empty formula and neither the dates nor the item, so changing those fields does not
// alter this call.
void frm_stock_book::cmd_print_Click()
{
    print_report(session_books(), "stock", false, false, 1, CrystalReport1, QString());
}

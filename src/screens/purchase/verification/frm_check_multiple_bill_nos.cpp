/*
 * Fills a grid with the agent bill numbers that occur more than once in the current firm, one row
 * per repeated number, and lets Esc close the screen. The whole read happens in form_load, which
 * also counts the filled rows in rows_. The caller asks has_rows after loading to decide between
 * showing the screen and unloading it.
 */
#include "screens/purchase/verification/frm_check_multiple_bill_nos.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

frm_check_multiple_bill_nos::frm_check_multiple_bill_nos()
{
    setWindowTitle("Repeated Agent Bill Numbers");
    MSFlexGrid1 = new Grid(this);
    MSFlexGrid1->set_cols(4);
    MSFlexGrid1->set_fixed_cols(0);
    MSFlexGrid1->set_selection_mode(Grid::SelectionMode::by_row);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_label("Repeated Agent Bill Numbers", this));
    layout->addWidget(MSFlexGrid1, 1);
}

void frm_check_multiple_bill_nos::form_load()
{
    style_form(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);
    MSFlexGrid1->set_col_width(0, 650);
    MSFlexGrid1->set_col_width(1, 4000);
    MSFlexGrid1->set_col_width(2, 1500);
    MSFlexGrid1->set_col_width(3, 1000);
    MSFlexGrid1->set_rows(1);
    try {
        open_connection();
        const qint64 fid = session().current_fid;
        const auto repeated = repeated_agent_bill_numbers(main_db(), fid);
        // One row more than the results, as row 0 is kept for the headings: result i goes to row i
        // + 1.
        MSFlexGrid1->set_rows(int(repeated.size()) + 1);
        const Books books = session_books().of_firm(fid);
        HeadDetails head;   // a bill's account the firm lacks shows the one before
        for (size_t i = 0; i < repeated.size(); ++i) {
            const int r = int(i) + 1;
            head = load_head_details(books, repeated[i].hd_id, std::move(head));
            MSFlexGrid1->set_text_matrix(r, 0, QString::number(r));
            MSFlexGrid1->set_text_matrix(r, 1, head.found_head_name);
            MSFlexGrid1->set_text_matrix(r, 2, QString::number(repeated[i].billno));
            MSFlexGrid1->set_text_matrix(r, 3, QString::number(repeated[i].count));
            // Counted row by row, so a database error part way through still leaves the rows
            // filled so far to be shown.
            rows_ = r;
        }
    } catch (const db::Error& e) {
        show_error(e);
    }
    // Reached with zero both when nothing is repeated and when the read failed before the first
    // row.
    if (rows_ == 0) hide();
}

bool frm_check_multiple_bill_nos::form_key_down(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}

/*
 * Lists the bills posted on request.date with the agent's credit, the other rows' debit and the
 * difference, and cancels the posting of a bill that is double-clicked. The request must be set
 * before the form loads, because form_load goes straight to load_bills. The grid and bills_ run
 * side by side, with grid row r showing bills_[r - 1], and the double click relies on that match.
 * After a cancellation the day is read again, which rebuilds both together.
 */
#include "screens/purchase/verification/frm_list_diff_purchase_bills.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frm_list_diff_purchase_bills::frm_list_diff_purchase_bills()
{
    setWindowTitle("Bills With Differing Figures");
    Label1 = new QLabel(this);
    msgflx_list = new Grid(this);
    msgflx_list->set_fixed_cols(0);
    msgflx_list->set_selection_mode(Grid::SelectionMode::by_row);
    txt_vat = new QLineEdit(this);
    txt_vat->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(msgflx_list, 1);
    connect(msgflx_list, &Grid::double_clicked, this, [this](int, int) { msgflx_list_DblClick(); });
}

void frm_list_diff_purchase_bills::form_load()
{
    style_form(this);
    set_key_preview(true);
    load_bills();
}

void frm_list_diff_purchase_bills::load_bills()
{
    const Session& s = session();
    Label1->setText(request.date.toString("dd-MM-yyyy"));
    // Grid and bills_ are emptied together before the read, so if the read fails no old row is
    // left that a double click could cancel.
    msgflx_list->set_rows(1);
    bills_.clear();
    try {
        open_connection();
        bills_ = show_diff_Bills(main_db(), request.date, s.current_fid);
        if (bills_.empty()) return;
        msgflx_list->set_cols(8);
        const int widths[] = {650, 4000, 2000, 2000, 2000, 0, 0, 0};
        // Columns 5 to 7 get no width: they carry the bill's p_bl_no, q_id and hd_id beside the
        // visible figures.
        for (int c = 0; c < 8; ++c) msgflx_list->set_col_width(c, widths[c]);
        fit_grid_width_600(msgflx_list);
        msgflx_list->set_rows(int(bills_.size()) + 1);
        const Books books = session_books();
        HeadDetails head;   // a bill's account the firm lacks shows the one before
        for (size_t i = 0; i < bills_.size(); ++i) {
            const DiffBill& b = bills_[i];
            const int r = int(i) + 1;
            msgflx_list->set_text_matrix(r, 0, QString::number(r));
            if (b.agent_credit) msgflx_list->set_text_matrix(r, 2, format_00_00(*b.agent_credit));
            if (b.other_debit) msgflx_list->set_text_matrix(r, 3, format_00_00(*b.other_debit));
            // Taken from the cell texts, so it agrees with the figures as the row shows them:
            // cells reading 1050.25 and 1050.00 give 0.25, and the row is coloured.
            const Money difference = (read_leading_number(msgflx_list->text_matrix(r, 2)) -
                                      read_leading_number(msgflx_list->text_matrix(r, 3)))
                                         .round(2, Money::Rounding::HalfEven);
            msgflx_list->set_text_matrix(r, 4, format_00_00(difference));
            if (!difference.is_zero()) color_grid_row(msgflx_list, r, QColor(255, 197, 197));
            // A bill without an account id gets no name here, and head stays as it was for the
            // rows after it.
            if (b.hd_id > 0) {
                head = load_head_details(books, b.hd_id, std::move(head));
                msgflx_list->set_text_matrix(r, 1, head.found_head_name);
                msgflx_list->set_text_matrix(r, 7, QString::number(b.hd_id));
            }
            msgflx_list->set_text_matrix(r, 5, QString::number(b.p_bl_no));
            msgflx_list->set_text_matrix(r, 6, QString::number(b.q_id));
        }
    } catch (const db::Error& e) {
        show_error(e);
    }
}

void frm_list_diff_purchase_bills::msgflx_list_DblClick()
{
    const int r = msgflx_list->row();
    // Checked against bills_, which is indexed below; row 0 is the heading.
    if (r < 1 || r > int(bills_.size())) return;
    txt_vat->clear();
    if (ui::msg_box("Are you Sure to Cancel Posting Of Amount " + msgflx_list->text_matrix(r, 1) + "  ?",
                    ui::vbYesNo) != ui::vbYes)
        return;
    const Session& s = session();
    DiffCancel result = DiffCancel::no_vat_row;
    try {
        open_connection();
        result = cancel_diff_bill(main_db(), s.current_fid, request.date, bills_[size_t(r - 1)], s.current_user_id);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // Nothing was cancelled in this case, so the list is left as it stands.
    if (result == DiffCancel::no_vat_row) {
        ui::msg_box("Sorry", ui::vbCritical, "Sorry");
        return;
    }
    // Cancelling changes what the day holds; reading it again keeps the rows and bills_ matched
    // for the next double click.
    load_bills();
}

bool frm_list_diff_purchase_bills::form_key_down(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}

void frm_list_diff_purchase_bills::form_unload(bool&)
{
    // Back to the day summary; while that is not part of the program, to the menu.
    if (!open_form("frm_all_nonda_smry")) open_main_menu();
}

/*
 * Shows the cheque payments of one date, read once Enter is pressed in the date box. form_load
 * leaves the grid with its header row, form_key_down turns Enter into txt_date_Enter, and that
 * method reads the cheques and lays the grid out afresh each time. Nothing is written back to the
 * books.
 */
#include "screens/books/payments/frm_cheque_edit.h"
#include "engine/app/session.h"
#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frm_cheque_edit::frm_cheque_edit()
{
    Label1 = heading_label("Edit Cheque Nos", this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_date->setMaximumWidth(110);
    MSFlexGrid1 = new Grid(this);
    auto* row = new QHBoxLayout;
    auto* l = new QLabel("Date", this);
    l->setBuddy(txt_date);
    row->addWidget(l);
    row->addWidget(txt_date);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(row);
    layout->addWidget(MSFlexGrid1, 1);
    forms::set_own_enter(txt_date);
    resize(800, 500);
}

void frm_cheque_edit::form_load()
{
    style_form(this);
    MSFlexGrid1->set_rows(1);
    set_key_preview(true);
}

// Enter counts only while the date box has the focus; false leaves every other key to its usual
// handling.
bool frm_cheque_edit::form_key_down(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && QApplication::focusWidget() == txt_date) {
        txt_date_Enter();
        return true;
    }
    return false;
}

// The grid is not touched until the cheques have been read, so an invalid date or a failed read
// leaves the previous list on screen.
void frm_cheque_edit::txt_date_Enter()
{
    const QDate date = date_in_box(txt_date);
    if (!date.isValid()) return;
    Grid* gr = MSFlexGrid1;
    std::vector<payments::DayCheque> cheques;
    try {
        cheques = payments::cheques_of_date(session_books(), date);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    gr->hide();
    // Five columns, though four have headings: the last has width 0 and carries sr_no, the number
    // of the journal row, out of sight.
    gr->set_cols(5);
    gr->set_rows(1 + int(cheques.size()));
    set_grid_headers_4(gr, "S.No", "Party Name", "Amount", "Cheque No");
    const int widths[5] = {950, 2500, 1500, 1500, 0};
    for (int c = 0; c < 5; ++c) gr->set_col_width(c, widths[c]);
    fit_grid_width_600(gr);
    for (int i = 0; i < int(cheques.size()); ++i) {
        const int r = i + 1;
        gr->set_text_matrix(r, 0, QString::number(r));
        gr->set_text_matrix(r, 1, cheques[i].name);
        gr->set_text_matrix(r, 2, format_00_00(cheques[i].debit));
        gr->set_text_matrix(r, 3, cheques[i].cheque_no);
        gr->set_text_matrix(r, 4, QString::number(cheques[i].sr_no));
    }
    gr->show();
}

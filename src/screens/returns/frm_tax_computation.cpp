/*
 * Shows the tax balances as on one date in a three-column grid of label, payable and available.
 * form_load() prepares an empty grid and date box; Enter in that box goes through form_key_down()
 * to txt_date_Enter(), which checks the date, reads the rows and appends them with a total. The
 * grid is the sole store of the result, so the Excel export copies whatever was last computed.
 */
#include "screens/returns/frm_tax_computation.h"
#include "engine/returns/mdl_tax_computation.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_excel_export.h"
#include "screens/common/excel_export_grid.h"
#include "screens/common/field_check_boxes.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "engine/platform/excel/workbook.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/common/mdl_messages.h"
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Colours both the frame lines and the band behind the title.
const QColor kLines(151, 187, 185);
const QColor kGreyBand(161, 161, 161);
// Width of each of the three columns, set at loading and again before every computation, so both
// places must use the same value.
constexpr int kColumnWidth = 3500;

QFrame* line(QFrame::Shape shape, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(shape);
    // A plain frame is drawn in the widget's foreground colour, which is how form_load() tints
    // these lines; a raised or sunken one would take its shades from other palette colours.
    f->setFrameShadow(QFrame::Plain);
    f->setLineWidth(2);
    return f;
}

}

frm_tax_computation::frm_tax_computation()
{
    lbl_frame = new QLabel("Tax Computation", this);
    lbl_frame->setAlignment(Qt::AlignCenter);
    lbl_firm_name = new QLabel(this);
    lbl_firm_name->setAlignment(Qt::AlignCenter);
    lt = new QLabel(" As On", this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    lt->setBuddy(txt_date);
    MSFlexGrid1 = new Grid(this);
    Command2 = new QPushButton("To Excel", this);
    lbl_grey = new QLabel(this);
    lbl_grey->setFixedHeight(12);
    top_line = line(QFrame::HLine, this);
    bottom_line = line(QFrame::HLine, this);
    ln = line(QFrame::HLine, this);
    right_line = line(QFrame::VLine, this);

    auto* date_row = new QHBoxLayout;
    date_row->addWidget(lt);
    date_row->addWidget(txt_date);
    date_row->addStretch(1);
    date_row->addWidget(Command2);

    auto* body = new QVBoxLayout;
    body->addLayout(date_row);
    body->addWidget(ln);
    body->addWidget(MSFlexGrid1, 1);

    auto* middle = new QHBoxLayout;
    middle->addLayout(body, 1);
    middle->addWidget(right_line);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_frame);
    layout->addWidget(lbl_firm_name);
    layout->addWidget(top_line);
    layout->addLayout(middle, 1);
    layout->addWidget(bottom_line);
    layout->addWidget(lbl_grey);

    setTabOrder(txt_date, MSFlexGrid1);
    setTabOrder(MSFlexGrid1, Command2);

    // Enter in the date box computes (also on a half-typed date, which it refuses);
    // nothing else on the form takes a key.
    forms::set_own_enter(txt_date);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void frm_tax_computation::form_load()
{
    // The common style goes first so that the colours and the title font set below have the last
    // word.
    style_gst_form(this);
    Session& s = session();
    app_state().show_menu_on_close = true;
    app_state().returns_screen_flag = false;
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);

    for (QFrame* f : {top_line, bottom_line, ln, right_line}) set_fore_color(f, kLines);
    lbl_frame->setAutoFillBackground(true);
    set_back_color(lbl_frame, kLines);
    set_fore_color(lbl_frame, Qt::white);
    QFont hf = lbl_frame->font();
    hf.setBold(true);
    hf.setPointSize(20);
    lbl_frame->setFont(hf);
    lbl_firm_name->setAutoFillBackground(false);
    lbl_firm_name->setText(s.firm_name);
    set_fore_color(lbl_firm_name, QColor(255, 0, 0));
    lt->setAutoFillBackground(false);
    lbl_grey->setAutoFillBackground(true);
    set_back_color(lbl_grey, kGreyBand);

    Grid* gr = MSFlexGrid1;
    gr->set_cols(3);
    gr->set_fixed_rows(1);
    gr->set_fixed_cols(0);
    // Row 0 is the fixed row and stays, so an empty grid has one row and the first result goes
    // into row 1.
    gr->set_rows(1);
    for (int c = 0; c < 3; ++c) gr->set_col_width(c, kColumnWidth);
    fit_grid_width_100(gr);
    txt_date->clear();
}

void frm_tax_computation::form_unload(bool&)
{
    open_main_menu();
}

bool frm_tax_computation::form_key_down(QKeyEvent* e)
{
    // Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter; both
    // compute.
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && focusWidget() == txt_date) {
        txt_date_Enter();
        return true;
    }
    return false;
}

// A refused date leaves the previous result on screen, since the grid is cleared after the check.
// Its text is selected so that typing replaces it.
void frm_tax_computation::txt_date_Enter()
{
    if (!check_valid_date(txt_date)) {
        select_all_text(txt_date);
        return;
    }
    const QDate as_on = date_in_box(txt_date);
    Grid* gr = MSFlexGrid1;
    // Drops the rows of the previous computation; without this a second Enter would append its
    // rows below the old total.
    gr->set_rows(1);
    for (int c = 0; c < 3; ++c) gr->set_col_width(c, kColumnWidth);
    fit_grid_width_100(gr);
    // Reading and filling share one try block, so a database error at any point empties the grid
    // again and no partial list without a total is left to be exported.
    try {
        for (const TaxComputationRow& row : compute_tax_computation(session_books(), as_on)) {
            // The row count before growing is the index of the new row: with just row 0 present, r
            // is 1 and the grid grows to 2 rows.
            const int r = gr->rows();
            gr->set_rows(r + 1);
            gr->set_text_matrix(r, 0, row.label);
            gr->set_text_matrix(r, 1, row.payable);
            gr->set_text_matrix(r, 2, row.available);
        }
        // Must follow the loop, as the total of columns 1 and 2 belongs below the last row. It is
        // also called when the computation returned no rows.
        add_total_row_2(gr, 1, 2);
    } catch (const db::Error& e) {
        gr->set_rows(1);
        show_error(e);
    }
}

// Before a date has been computed this passes the fixed row alone, with a row count of 1. A
// workbook error is shown as a message and the grid stays as it was.
void frm_tax_computation::Command2_Click()
{
    try {
        export_grid_to_excel(MSFlexGrid1, MSFlexGrid1->rows(), MSFlexGrid1->cols(), "Tax Computation", 1, QString());
    } catch (const excel::Error& e) {
        ui::msg_box(QString::fromStdString(e.what()), ui::vbCritical, "Error");
    }
}

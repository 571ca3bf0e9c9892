/*
 * Takes a weight and a day from two boxes and saves them through account_reports::save_shortage.
 * The load proposes the last day of the current year, and the save handler checks the date first,
 * then the weight, and writes to the books when both pass.
 */
#include "screens/reports/account_reports/frm_shrtg.h"
#include "engine/app/session.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/reports/account_reports/mdl_account_reports.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frm_shrtg::frm_shrtg()
{
    setWindowTitle("Shortage Weight");
    txt_wt = new QLineEdit(this);
    make_number_box(txt_wt, NumberKind::Weight, "Shoratge Weight");
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    Command1 = new QPushButton("&Save", this);
    txt_wt->setMaximumWidth(160);
    txt_date->setMaximumWidth(160);
    auto* boxes = new QGridLayout;
    add_caption_row(boxes, 0, 0, "Shoratge Weight", txt_wt);
    add_caption_row(boxes, 1, 0, "Date", txt_date);
    boxes->addWidget(Command1, 2, 1);
    boxes->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addStretch(1);
    setTabOrder(txt_wt, txt_date);
    setTabOrder(txt_date, Command1);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frm_shrtg::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    // The session's year is loaded first because the next line takes the proposed date from
    // year_to.
    report_errors([] { load_year_period(session().current_yr_id); });
    txt_date->setText(session().year_to.toString("dd-MM-yyyy"));
    style_form(this);
    txt_wt->setFocus();
}

void frm_shrtg::Command1_Click()
{
    // An empty or incomplete date also ends here as an invalid QDate, so one test covers blank and
    // wrong input.
    const QDate day = date_in_box(txt_date);
    if (!day.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbOKOnly);
        txt_date->setFocus();
        return;
    }
    if (!check_number_box(txt_wt)) return;
    const double kg = read_leading_number(txt_wt->text()).to_double();
    // A failed save returns at once, leaving the typed weight and date in the boxes for another
    // try.
    if (!report_errors([&] { account_reports::save_shortage(session_books(), day, kg); })) return;
    style_form(this);
    txt_wt->setFocus();
}

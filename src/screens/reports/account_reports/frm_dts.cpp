/*
 * Reads the transaction days of the current financial year when the window loads and lists them in
 * a grid, one row per day under row 0. The grid is the sole store of those days: the print handler
 * parses them back out of column 1, passes them to fill_transaction_dates and starts the
 * "tranct_date" report if that succeeded. The load must therefore have run before a print has
 * anything to work on.
 */
#include "screens/reports/account_reports/frm_dts.h"
#include "engine/app/session.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "engine/reports/account_reports/mdl_account_reports.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frm_dts::frm_dts()
{
    setWindowTitle("Transaction Dates");
    Label1 = heading_label("Transaction Dates", this);
    MSFlexGrid1 = new Grid(this);
    Command1 = new QPushButton("&Print", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addWidget(Command1);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frm_dts::form_load()
{
    set_key_preview(true);
    Grid* gr = MSFlexGrid1;
    gr->set_cols(2);
    gr->set_rows(1);
    report_errors([gr] {
        // Comes before the query because the session's year bounds are the range asked for.
        load_year_period(session().current_yr_id);
        const std::vector<QDate> dates = account_reports::transaction_dates(session_books(), session().year_from, session().year_to);
        gr->set_redraw(false);
        // One row more than there are days: 3 dates give 4 rows, and dates[0] goes to row 1 with
        // serial number 1.
        gr->set_rows(1 + int(dates.size()));
        for (int i = 0; i < int(dates.size()); ++i) {
            gr->set_text_matrix(i + 1, 0, QString::number(i + 1));
            gr->set_text_matrix(i + 1, 1, dates[i].toString("dd-MM-yyyy"));
        }
        gr->set_redraw(true);
    });
    gr->set_col_width(1, 2000);
    Command1->setFocus();
}

void frm_dts::form_unload(bool&) { open_main_menu(); }

bool frm_dts::form_key_down(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}

void frm_dts::Command1_Click()
{
    // The pattern here must stay the one form_load writes with; with a different one fromString
    // would yield invalid dates.
    std::vector<QDate> dates;
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        dates.push_back(QDate::fromString(MSFlexGrid1->text_matrix(r, 1), "dd-MM-yyyy"));
    if (report_errors([&] { account_reports::fill_transaction_dates(session_books(), dates); }))
        print_report(session_books(), "tranct_date", false, false, 1, CrystalReport1, QString());
}

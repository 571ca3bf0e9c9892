/*
 * Lists the purchase breakup of a date period in a grid and lets the user print or export it.
 * Enter in the to-date box checks both dates, runs the breakup on the main connection and hands
 * the result to show_run, which lays out headings, bills and totals. The constructor arranges
 * controls that the base class has already made, and screen_ decides the title, the kind of
 * breakup, the report names and whether the export button is seen. Changing the from-date
 * overwrites the to-date, so the from-date has to be entered first.
 */
#include "screens/purchase/lists/purchase_breakup_window.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_excel_export.h"
#include "screens/common/excel_export_grid.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

const QColor kBreakupTotalGrey(241, 241, 241);
const QColor kBreakupTotalRed(255, 0, 0);

}

purchase_breakup_window::purchase_breakup_window(const BreakupScreen& screen)
    : purchase_list_window(screen.title), screen_(screen)
{
    // The base class captions this label "Date"; here it marks the start of a period.
    Label18->setText("From");
    Label4 = new QLabel("From", this);
    txt_to_date = new QLineEdit(this);
    make_masked_date_box(txt_to_date);
    txt_to_date->setFont(QFont("Courier New", 12));
    cmd_datewise = new QPushButton("&Datewise", this);
    cmd_partywise = new QPushButton("&Partywise", this);
    cmd_excel = new QPushButton("&To Excel", this);
    cmd_excel->setVisible(screen.exports);
    ProgressBar1 = new QProgressBar(this);

    auto* dates = new QHBoxLayout;
    dates->addWidget(Label18);
    dates->addWidget(txt_date);
    dates->addSpacing(20);
    dates->addWidget(Label4);
    dates->addWidget(txt_to_date);
    dates->addSpacing(20);
    dates->addWidget(cmd_datewise);
    dates->addWidget(cmd_partywise);
    dates->addWidget(cmd_excel);
    dates->addWidget(cmd_undo);
    dates->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(dates);
    layout->addWidget(ProgressBar1);
    layout->addWidget(msgflx_list, 1);
    layout->addWidget(Label3);
    layout->addWidget(lbl_smry);
    layout->addStretch(0);
    setTabOrder(txt_date, txt_to_date);

    // The period is one day until the to-date is changed.
    connect(txt_date, &QLineEdit::textChanged, txt_to_date, [this](const QString& text) { txt_to_date->setText(text); });
    connect(cmd_datewise, &QPushButton::clicked, this, [this] { cmd_datewise_Click(); });
    connect(cmd_partywise, &QPushButton::clicked, this, [this] { cmd_partywise_Click(); });
    connect(cmd_excel, &QPushButton::clicked, this, [this] { cmd_excel_Click(); });
}

void purchase_breakup_window::form_load()
{
    // Filling txt_date in here also fills txt_to_date through the textChanged link, so the window
    // opens on a one-day period at the date that was read.
    style_with_date_and_weights();
    setWindowState(windowState() | Qt::WindowMaximized);
    txt_date->setFocus();
}

// The close is not refused: the cancel flag is left alone and the main menu comes back.
void purchase_breakup_window::form_unload(bool&) { open_main_menu(); }

bool purchase_breakup_window::form_key_down(QKeyEvent* e)
{
    // Enter in txt_date has to be taken before the base class sees it, because the base handler
    // uses up that key without doing anything.
    if (forms::is_enter_key(e) && focusWidget() == txt_date) {
        txt_date_Enter();
        return true;
    }
    if (forms::is_enter_key(e) && focusWidget() == txt_to_date) {
        txt_to_date_Enter();
        return true;
    }
    return purchase_list_window::form_key_down(e);
}

void purchase_breakup_window::txt_date_Enter()
{
    if (masked_date_is_blank(txt_date)) {
        ui::msg_box("Enter Date.......", ui::vbOKOnly);
        return;
    }
    check_masked_date(txt_date);
    txt_to_date->setFocus();
}

void purchase_breakup_window::txt_to_date_Enter()
{
    using namespace purchase_lists;
    // With either date blank the scratch rows are cleared first, and the request for a date
    // appears only if that worked. A failed clear ends the method without it.
    if (masked_date_is_blank(txt_date) || masked_date_is_blank(txt_to_date)) {
        if (!report_errors([] {
                open_connection();
                clear_breakup_scratch(main_db());
            }))
            return;
        ui::msg_box("Enter Date.......", ui::vbOKOnly);
        return;
    }
    check_masked_date(txt_to_date);
    const QDate from = date_in_box(txt_date);
    const QDate to = date_in_box(txt_to_date);
    if (!from.isValid() || !to.isValid()) {
        if (!from.isValid()) ui::msg_box("Enter Valid Date", ui::vbOKOnly);
        return;
    }
    // An open editor belongs to a row that is about to go, so it is closed before the grid is cut
    // to its heading row.
    if (msgflx_list->editor_open()) msgflx_list->cancel_editor();
    msgflx_list->set_rows(1);
    const QString title = screen_.kind == BreakupKind::commission
                              ? commission_title(masked_date_text(txt_date), masked_date_text(txt_to_date))
                              : QString();
    // The run is filled inside the guarded call and drawn only if that call succeeded. After a
    // failure the grid stays at its heading row.
    BreakupRun run;
    ProgressBar1->show();
    const bool ok = report_errors([&] {
        open_connection();
        run = run_breakup(main_db(), from, session().current_fid, to, screen_.kind, title);
    });
    ProgressBar1->hide();
    if (ok) report_errors([&] { show_run(run); });
}

// The run's rows under the headings, the totals row in grey with "Total" in red bold.
void purchase_breakup_window::show_run(const purchase_lists::BreakupRun& run)
{
    using namespace purchase_lists;
    // A period without bills ends here, with the grid already cut to its heading row by the
    // caller.
    if (run.rows.empty()) return;
    Grid* grid = msgflx_list;
    grid->set_cols(kBreakupColumns);
    grid->set_fixed_cols(0);
    // One heading row, one row a bill and one totals row: 3 bills give 5 rows, with the totals in
    // row 4.
    grid->set_rows(int(run.rows.size()) + 2);
    const QStringList headings = breakup_headings(screen_.kind);
    const std::vector<int> widths = breakup_widths(screen_.kind);
    // Widths, totals and the cells of a bill are indexed up to kBreakupColumns, so each of these
    // lists must hold at least that many entries.
    for (int c = 0; c < kBreakupColumns; ++c) grid->set_col_width(c, widths[size_t(c)]);
    const int total_row = int(run.rows.size()) + 1;
    grid->bulk_fill([&](Grid::Bulk& b) {
        for (int c = 0; c < headings.size(); ++c) b.text(0, c, headings[c]);
        for (int c = 0; c < kBreakupColumns; ++c) b.text(total_row, c, run.totals[c]);
    });
    // The bills' rows are written as the grid comes to them.
    auto rows = std::make_shared<const std::vector<QStringList>>(run.rows);
    // The grid may ask for rows after this method has returned and the caller's run is gone, so
    // the source holds its own shared copy. Grid row 1 is the first bill, hence r - 1.
    grid->set_row_source(1, int(rows->size()), [rows](int first, int last, Grid::Bulk& b) {
        for (int r = first; r <= last; ++r)
            for (int c = 0; c < kBreakupColumns; ++c) b.text(r, c, (*rows)[size_t(r - 1)][c]);
    });
    color_grid_row(grid, total_row, kBreakupTotalGrey);
    grid->set_range_fore_color(total_row, 3, total_row, 3, kBreakupTotalRed);
    // Bold runs on to column 12, so the figures of the totals row are bold too, while red stays
    // with column 3.
    grid->set_range_font_bold(total_row, 3, total_row, 12, true);
    grid->set_row(1);
    grid->set_col(0);
    fit_grid_width(grid, 380);
    // A party's long name takes more lines rather than widen the list past the screen.
    wrap_col_texts(grid, 2);
    grid->show();
}

void purchase_breakup_window::cmd_datewise_Click()
{
    // Neither date is passed on, so dates typed since the last run do not change what this call
    // asks for.
    report_errors([this] { print_report(session_books(), screen_.datewise_report, false, false, 1, CrystalReport1, QString()); });
}

void purchase_breakup_window::cmd_partywise_Click()
{
    report_errors([this] { print_report(session_books(), screen_.partywise_report, false, false, 1, CrystalReport1, QString()); });
}

void purchase_breakup_window::cmd_excel_Click()
{
    // A failed export ends in a message box, because Qt does not support exceptions leaving a slot
    // through its event loop.
    try {
        export_grid_to_excel(msgflx_list, msgflx_list->rows(), 13, "Purchase Report-Detailed", 1, QString());
    } catch (const std::exception&) {
        ui::msg_box("Excel Drivers Missing,Click On Print Register for Report Preview", ui::vbInformation);
    }
}

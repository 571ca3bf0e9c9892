/*
 * Lists the lots that still have bags left in a date range, adds up bags and amounts, and prints
 * the listing in four layouts. Loading the form lists the session's whole year, and Enter in the
 * second date box lists the typed range through the same method. lots_ carries the last listing
 * over to print(), which writes it to the database before the report starts. The grid and lots_
 * are emptied together, so a print follows what was last listed.
 */
#include "screens/purchase/lot_tools/frm_balance.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/wait_cursor.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frm_balance::frm_balance()
{
    setWindowTitle("Balance Bags");
    Frame1 = new QGroupBox(this);
    txt_fr_dt = new QLineEdit(Frame1);
    txt_to_Dt = new QLineEdit(Frame1);
    for (QLineEdit* b : {txt_fr_dt, txt_to_Dt}) {
        make_masked_date_box(b);
        b->setMaximumWidth(110);
        // Enter in these two boxes is answered by form_key_down, which moves on to the second date
        // or starts the listing.
        forms::set_own_enter(b);
    }
    MSFlexGrid1 = new Grid(Frame1);
    MSFlexGrid1->set_selection_mode(Grid::SelectionMode::by_row);
    cmd_print = new QPushButton("&Print Details Ag Wise", Frame1);
    cmdp = new QPushButton("P&rint Summary Ag Wise", Frame1);
    cmd_dt_print = new QPushButton("Pr&int Details Datewise", Frame1);
    Command1 = new QPushButton("Pri&nt Summary Datewise", Frame1);
    Text1 = new QLineEdit(Frame1);
    Text2 = new QLineEdit(Frame1);
    for (QLineEdit* b : {Text1, Text2}) {
        // The two totals are written by list() and are not for typing.
        b->setReadOnly(true);
        b->setAlignment(Qt::AlignRight);
        b->setMaximumWidth(140);
    }
    auto* dates = new QHBoxLayout;
    dates->addWidget(txt_fr_dt);
    dates->addWidget(new QLabel("To", Frame1));
    dates->addWidget(txt_to_Dt);
    dates->addStretch(1);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {cmd_print, cmdp, cmd_dt_print, Command1}) bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(Text1);
    bottom->addWidget(Text2);
    auto* f1 = new QVBoxLayout(Frame1);
    f1->addLayout(dates);
    f1->addWidget(MSFlexGrid1, 1);
    f1->addLayout(bottom);

    Frame_plz_wt = new QGroupBox(this);
    Label_plz_wt = new QLabel("Please Wait ...................", Frame_plz_wt);
    ProgressBar1 = new QProgressBar(Frame_plz_wt);
    auto* wait = new QVBoxLayout(Frame_plz_wt);
    wait->addWidget(Label_plz_wt);
    wait->addWidget(ProgressBar1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addWidget(Frame_plz_wt, 0, Qt::AlignHCenter);
    const QList<QWidget*> order{txt_fr_dt, txt_to_Dt, cmd_print, cmdp, cmd_dt_print, Command1};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    set_key_preview(true);
    resize(1100, 650);

    // The four buttons differ only in the report they name; the rows written beforehand are the
    // same lots_ for each.
    connect(cmd_print, &QPushButton::clicked, this, [this] { print("bags_for_pdtl2"); });
    connect(cmdp, &QPushButton::clicked, this, [this] { print("bags_for_pdtl"); });
    connect(cmd_dt_print, &QPushButton::clicked, this, [this] { print("bgs_for_pdtl_dtws"); });
    connect(Command1, &QPushButton::clicked, this, [this] { print("bgs_for_pdtl_dtws2"); });
}

void frm_balance::form_load()
{
    style_form(this);
    Frame_plz_wt->hide();
    // list() sets only the row count and the cells. Columns, headings and cleared totals come from
    // here, so this has to run first.
    reset_grid();
    forms::WaitCursor busy;
    list(session().year_from, session().year_to);
    txt_fr_dt->setFocus();
}

void frm_balance::reset_grid()
{
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->set_cols(9);
    MSFlexGrid1->set_fixed_cols(1);
    // Headings and widths go by column index, in the order in which list() fills the cells. Column
    // 5 has no heading and a width of 0, and it carries the hd_id of the lot.
    const char* headings[] = {"Party Name", "Lot Code", "Purchase Date", "Balance Bags", "Quality", "", "Quantity",
                              "Rate", "Amount"};
    const int widths[] = {4200, 1200, 1500, 1000, 1000, 0, 1000, 1000, 1500};
    for (int c = 0; c < 9; ++c) {
        MSFlexGrid1->set_text_matrix(0, c, headings[c]);
        MSFlexGrid1->set_col_width(c, widths[c]);
    }
    widen_cols_to_texts(MSFlexGrid1);
    Text1->clear();
    Text2->clear();
    // The lots go together with the rows, otherwise print() would still write a listing that is no
    // longer on the screen.
    lots_.clear();
}

void frm_balance::list(const QDate& from, const QDate& to)
{
    std::vector<BalanceLot> lots;
    // A failed read returns before lots_ is set. Both callers have just reset the grid, so it
    // stays at its headings and there are no old lots left to print.
    if (!report_errors([&] {
            open_connection();
            lots = balance_bags(main_db(), session().current_fid, from, to);
        }))
        return;
    lots_ = lots;
    qint64 bags = 0;
    Money amount;
    MSFlexGrid1->set_rows(int(lots.size()) + 1);
    MSFlexGrid1->bulk_fill([&](Grid::Bulk& b) {
        for (size_t i = 0; i < lots.size(); ++i) {
            const BalanceLot& l = lots[i];
            const int r = int(i) + 1;
            b.text(r, 0, l.agent);
            b.text(r, 1, QString::number(l.lot_code));
            b.text(r, 2, l.date.toString("dd-MM-yyyy"));
            b.text(r, 3, QString::number(l.bags_left));
            b.text(r, 4, l.quality);
            b.text(r, 5, QString::number(l.hd_id));
            b.text(r, 6, format_00_0(l.weight_left));
            b.text(r, 7, format_00_00(l.rate));
            b.text(r, 8, format_00_00(l.amount));
            bags += l.bags_left;
            // The total adds the amounts as they are shown, read back from their formatted text,
            // so that it agrees with the column. Two amounts of 10.004 appear as 10.00 each and
            // add up to 20.00, where the unrounded sum would show 20.01.
            amount = amount + read_leading_number(format_00_00(l.amount));
        }
    });
    widen_cols_to_texts(MSFlexGrid1);
    // Without lots both totals stay blank, as reset_grid left them, rather than showing a zero.
    if (!lots.empty()) {
        Text1->setText(QString::number(bags));
        Text2->setText(format_00_00(amount));
    }
}

bool frm_balance::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (forms::is_enter_key(e)) {
        if (focusWidget() == txt_fr_dt) {
            txt_fr_dt_Enter();
            return true;
        }
        if (focusWidget() == txt_to_Dt) {
            txt_to_Dt_Enter();
            return true;
        }
    }
    return false;
}

void frm_balance::txt_fr_dt_Enter()
{
    check_masked_date(txt_fr_dt);
    // The first date lists nothing by itself; the listing waits for Enter in the second box.
    txt_to_Dt->setFocus();
}

void frm_balance::txt_to_Dt_Enter()
{
    check_masked_date(txt_to_Dt);
    // The old listing goes before the dates are checked, so an invalid date leaves an empty grid
    // and not the rows of another period.
    reset_grid();
    const QDate from = date_in_box(txt_fr_dt), to = date_in_box(txt_to_Dt);
    if (!from.isValid() || !to.isValid()) return;
    Frame_plz_wt->show();
    // A range of 0 to 0 is Qt's busy indicator; the number of lots is not known before the read.
    ProgressBar1->setRange(0, 0);
    list(from, to);
    Frame_plz_wt->hide();
}

void frm_balance::print(const QString& report)
{
    Frame_plz_wt->show();
    ProgressBar1->setRange(0, int(lots_.size()));
    // The report reads what is stored, so the current lots have to be written first. If that fails
    // no report is started, as it could show the rows of an earlier print.
    const bool written = report_errors([this] {
        open_connection();
        write_balance_print(main_db(), session().current_fid, lots_);
    });
    ProgressBar1->setValue(int(lots_.size()));
    Frame_plz_wt->hide();
    if (written) print_report(session_books(), report, false, false, 1, CrystalReport1, QString());
}

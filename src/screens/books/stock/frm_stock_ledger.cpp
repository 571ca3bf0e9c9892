/*
 * Shows the stock ledger of one item over a period and prints what is shown. The period starts as
 * the whole financial year and can be typed or set from a month; choosing an item is what starts
 * the computation. The engine returns finished cells with text, colours and widths, and the form
 * only lays them into the grid. The period and item of the ledger on screen are remembered apart
 * from the boxes, and printing uses those together with the grid's own rows. Clearing the grid
 * clears them too, so both must change together.
 */
#include "screens/books/stock/frm_stock_ledger.h"
#include "screens/common/grid_routines.h"
#include "engine/books/stock/mdl_stock_ledger_print.h"
#include "engine/app/session.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/platform/forms/wait_cursor.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/common/mdl_messages.h"
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace stock_ledger;

namespace {

const QColor kBlue(0, 0, 255);
const QColor kDarkRed(200, 0, 0);

using forms::WaitCursor;  // the hourglass while the ledger is computed

// The fixed width is measured on eleven characters, one more than a dd-MM-yyyy date, plus 16
// pixels. The monospaced font makes this hold whatever digits are typed.
QLineEdit* period_box(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    make_masked_date_box(box);
    QFont f("Courier New");
    f.setStyleHint(QFont::Monospace);
    box->setFont(f);
    box->setFixedWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("00-00-00000")) + 16);
    return box;
}

}

frm_stock_ledger::frm_stock_ledger()
{
    Label1 = heading_label("Stock Ledger", this);

    Frame1 = new QFrame(this);
    Label5 = new QLabel("Select Month", Frame1);
    cmb_mnth = typing_combo(Frame1);
    cmb_mnth->setMinimumContentsLength(10);
    Label5->setBuddy(cmb_mnth);
    txt_fr_dt = period_box(Frame1);
    txt_to_Dt = period_box(Frame1);
    cmb_item = typing_combo(Frame1);
    cmb_item->setMinimumContentsLength(24);
    cmd_print = new QPushButton("&Print", Frame1);
    ProgressBar1 = new QProgressBar(Frame1);
    ProgressBar1->hide();
    // The two year boxes are never shown; they carry the first and last calendar year of the
    // financial year from form_load to cmb_mnth_Click.
    txt_min_yr = new QLineEdit(Frame1);
    txt_min_yr->hide();
    txt_max_yr = new QLineEdit(Frame1);
    txt_max_yr->hide();

    auto* top = new QHBoxLayout(Frame1);
    auto caption = [&](const QString& text, QWidget* box) {
        auto* l = new QLabel(text, Frame1);
        l->setBuddy(box);
        top->addWidget(l);
        top->addWidget(box);
    };
    top->addWidget(Label5);
    top->addWidget(cmb_mnth);
    caption("From", txt_fr_dt);
    caption("To", txt_to_Dt);
    caption("&Item", cmb_item);
    top->addWidget(cmd_print);
    top->addWidget(ProgressBar1, 1);
    top->addStretch(1);

    Frame2 = new QFrame(this);
    MSFlexGrid1 = new Grid(Frame2);
    auto* grid_layout = new QVBoxLayout(Frame2);
    grid_layout->setContentsMargins(0, 0, 0, 0);
    grid_layout->addWidget(MSFlexGrid1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2, 1);

    const QList<QWidget*> order = {cmb_mnth, txt_fr_dt, txt_to_Dt, cmb_item, MSFlexGrid1, cmd_print};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    enter_sends_tab(txt_fr_dt);
    enter_sends_tab(txt_to_Dt);
    // Enter on a list chooses what it shows (form_key_down).
    forms::set_own_enter(cmb_mnth);
    forms::set_own_enter(cmb_item);
    // The activated signal comes only from a choice by the user, so setting an index in code
    // computes nothing by itself.
    connect(cmb_mnth, &QComboBox::activated, this, [this](int) { cmb_mnth_Click(); });
    connect(cmb_item, &QComboBox::activated, this, [this](int) { cmb_item_Click(); });
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(MSFlexGrid1, &Grid::double_clicked, this, [this](int, int) { MSFlexGrid1_DblClick(); });
}

void frm_stock_ledger::form_load()
{
    style_form(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);
    try {
        fill_item_list(cmb_item);
        cmb_item->setCurrentIndex(-1);
        // Must come before the session's dates are read below, as it loads the period of the
        // current year into the session.
        load_year_period(session().current_yr_id);
    } catch (const db::Error& e) {
        show_error(e);
    }
    const Session& s = session();
    txt_fr_dt->setText(s.year_from.toString("dd-MM-yyyy"));
    txt_to_Dt->setText(s.year_to.toString("dd-MM-yyyy"));
    txt_min_yr->setText(QString::number(s.year_from.year()));
    txt_max_yr->setText(QString::number(s.year_to.year()));

    cmb_mnth->clear();
    // The order is that of the financial year and the index is handed to month_period as it is:
    // April is 0, December 8 and January 9.
    cmb_mnth->addItems({"April", "May", "June", "July", "August", "September", "October", "November", "December",
                        "January", "February", "March"});
    cmb_mnth->setCurrentIndex(-1);

    Grid* gr = MSFlexGrid1;
    gr->set_cols(kColumns);
    gr->set_fixed_rows(1);
    gr->set_fixed_cols(1);
    const QStringList heads = headings();
    // The headings are written once; reset_grid keeps row 0 and needs their texts in place to fit
    // the column widths.
    for (int c = 0; c < kColumns; ++c) gr->set_text_matrix(0, c, heads[c]);
    reset_grid();

    setWindowTitle(windowTitle() + "        F2 :Declare Shortage");
}

void frm_stock_ledger::form_unload(bool&)
{
    open_main_menu();
}

bool frm_stock_ledger::form_key_down(QKeyEvent* e)
{
    // Enter on a list chooses the entry its box shows (the open drop-down chooses by
    // itself); an entry not on the list chooses nothing.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget* focus = QApplication::focusWidget();
        for (QComboBox* box : {cmb_mnth, cmb_item}) {
            // In an editable combo box the focus may be on the box or on its inner line edit, so
            // both are tested.
            if (focus != box && focus != box->lineEdit()) continue;
            // The match takes the whole text and ignores case, so "june" finds June but "jun"
            // finds nothing.
            const int index = box->findText(box->currentText(), Qt::MatchFixedString);
            // The key still counts as handled, so Enter on an unknown entry goes no further.
            if (index < 0) return true;
            // Setting the index does not send activated, so the handler is called by hand in the
            // next step.
            box->setCurrentIndex(index);
            if (box == cmb_mnth) cmb_mnth_Click();
            else cmb_item_Click();
            return true;
        }
        return false;
    }
    if (e->key() == Qt::Key_F2) {
        // The declaration opens over the ledger, which stays as it is.
        open_form("frm_declare_shortage");
        return true;
    }
    return false;
}

// Empties the grid down to its headings and forgets which ledger it held. It runs at loading and
// before each computation, so a computation that fails leaves an empty grid and not the previous
// item's figures.
void frm_stock_ledger::reset_grid()
{
    Grid* gr = MSFlexGrid1;
    gr->set_rows(1);
    const auto widths = starting_widths();
    for (int c = 0; c < kColumns; ++c) gr->set_col_width(c, widths[c]);
    // Every heading and figure of the ledger shows whole; the grid scrolls sideways.
    widen_cols_to_texts(gr);
    shown_from_ = shown_to_ = QDate();
    shown_item_id_ = 0;
}

void frm_stock_ledger::cmb_mnth_Click()
{
    // With no month chosen the index is -1; without a period in return the dates stay as they are.
    const auto period = month_period(cmb_mnth->currentIndex(), 4, txt_min_yr->text(), txt_max_yr->text());
    if (!period) return;
    txt_fr_dt->setText(period->from);
    txt_to_Dt->setText(period->to);
    // The new period is only filled in. The grid goes on showing the earlier ledger, with its own
    // remembered dates, until an item is chosen.
    cmb_item->setFocus();
}

void frm_stock_ledger::show_progress(int value, int maximum)
{
    // Setting the bar's value paints it at once: it is set a few times a second at most.
    if (progress_painted_.isValid() && progress_painted_.elapsed() < 100) return;
    ProgressBar1->setVisible(true);
    ProgressBar1->setMaximum(maximum);
    ProgressBar1->setValue(value);
    // The computation calls this from inside its own run, before control returns to the event
    // loop, so an ordinary queued repaint would not show until the end.
    ProgressBar1->repaint();
    // Restarts the clock for the 100 ms gap, which allows about ten paints a second. Steps in
    // between are dropped, the last one possibly among them, which does no harm as the bar is
    // hidden afterwards.
    progress_painted_.start();
}

void frm_stock_ledger::cmb_item_Click()
{
    // A period box that holds no date computes nothing and writes nothing.
    for (QLineEdit* box : {txt_fr_dt, txt_to_Dt}) {
        if (!check_valid_date(box)) {
            box->setFocus();
            select_all_text(box);
            return;
        }
    }
    const QDate from = date_in_box(txt_fr_dt);
    const QDate to = date_in_box(txt_to_Dt);
    const QString item = cmb_item->currentText();

    reset_grid();
    // Makes the clock invalid, so the first step of this computation is painted at once, however
    // recently the last one ended.
    progress_painted_.invalidate();
    Ledger ledger;
    try {
        // Lives only inside the try block, so the hourglass is gone before an error or any other
        // message is shown.
        WaitCursor wait;
        ledger = compute_stock_ledger(session_books(), item, from, to, [this](int v, int m) { show_progress(v, m); });
    } catch (const db::Error& e) {
        ProgressBar1->hide();
        show_error(e);
        return;
    }
    ProgressBar1->hide();
    // The grid was already emptied above and stays so, with no item remembered.
    if (ledger.outcome == Ledger::Outcome::no_account) {
        ui::msg_box(no_account_text(item), ui::vbOKOnly);
        return;
    }
    show_ledger(ledger);
}

void frm_stock_ledger::show_ledger(const Ledger& ledger)
{
    Grid* gr = MSFlexGrid1;
    // Painting is held back while the cells are filled one by one and switched on again once the
    // widths are final.
    gr->set_redraw(false);
    gr->set_rows(1 + int(ledger.rows.size()));
    for (int i = 0; i < int(ledger.rows.size()); ++i) {
        // Row 0 holds the headings, so ledger row 0 goes to grid row 1.
        const int r = i + 1;
        for (int c = 0; c < kColumns; ++c) {
            const Cell& cell = ledger.rows[size_t(i)][size_t(c)];
            gr->set_text_matrix(r, c, cell.text);
            if (cell.colour == Colour::blue) gr->set_range_fore_color(r, c, r, c, kBlue);
            else if (cell.colour == Colour::dark_red) gr->set_range_fore_color(r, c, r, c, kDarkRed);
        }
    }
    // The ledger's own widths come first and are then widened where a text needs more room; in the
    // other order the widening would be lost.
    for (int c = 0; c < kColumns; ++c) gr->set_col_width(c, ledger.widths[size_t(c)]);
    widen_cols_to_texts(gr);
    gr->set_redraw(true);
    stripe_grid(gr);
    // Any other outcome is displayed too but leaves the period and item empty, as reset_grid set
    // them.
    if (ledger.outcome == Ledger::Outcome::rows) {
        shown_from_ = ledger.from;
        shown_to_ = ledger.to;
        shown_item_id_ = ledger.item_id;
    }
}

void frm_stock_ledger::cmd_print_Click()
{
    // The day rows: every row under the headings but the total row, which prints as the
    // report's total line.
    std::vector<QStringList> days;
    QStringList total;
    Grid* gr = MSFlexGrid1;
    const auto row_of = [gr](int r) {
        QStringList cells;
        for (int c = 0; c < kColumns; ++c) cells << gr->text_matrix(r, c);
        return cells;
    };
    // With five grid rows, row 0 is the headings, rows 1 to 3 are days and row 4 is the total.
    // With two rows or fewer the loop does not run and the total stays empty.
    for (int r = 1; r <= gr->rows() - 2; ++r) days.push_back(row_of(r));
    if (gr->rows() > 2) total = row_of(gr->rows() - 1);
    try {
        // The remembered period and item are passed, not the boxes, which may have been changed
        // since the ledger was computed.
        print_stock_ledger(session_books(), days, total, shown_from_, shown_to_, shown_item_id_, CrystalReport1);
    } catch (const db::Error& e) {
        show_error(e);
    }
}

void frm_stock_ledger::MSFlexGrid1_DblClick()
{
    ui::msg_box(QString::number(MSFlexGrid1->col()), ui::vbOKOnly);
}

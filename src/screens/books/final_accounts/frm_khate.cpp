/*
 * Lists account balances in one shared grid for a group, the whole firm, the year's opening or
 * small balances under a typed limit, then prints or writes off what is listed. Each listing
 * handler clears the last run's totals, asks the engine for a selection, and passes it to
 * reset_grid and fill_rows. fill_rows also sets the state that later steps lean on: the hidden
 * totals boxes, nongrp, totals_row_ and listing_. Printing and discount posting take their figures
 * back out of the grid's text, so they work on the listing shown and must run after it is filled.
 */
#include "screens/books/final_accounts/frm_khate.h"
#include "screens/common/grid_routines.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "screens/common/group_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <algorithm>
#include <memory>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace khate = tb_details;

namespace {

// Marks the name of an account whose no_group flag is set; the same flag sets nongrp, which makes
// Command1_Click ask before printing.
const QColor kNoGroupRed(255, 0, 0);
const QColor kTotalsRed(200, 0, 0);

// The label belongs to `parent` through Qt's object tree, so callers may drop the returned
// pointer.
QLabel* buddy_label(const char* text, QWidget* box, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(box);
    return l;
}

}

// Builds the controls and wires them up. Frame1 and Frame4 start hidden: fill_rows shows the
// first, reset_grid the second.
frm_khate::frm_khate()
{
    Label4 = heading_label("Trial Balance Details", this);

    Frame2 = new QGroupBox("Date", this);
    text5 = new QLineEdit(Frame2);
    text6 = new QLineEdit(Frame2);
    make_masked_date_box(text5);
    make_masked_date_box(text6);
    text5->setMaximumWidth(110);
    text6->setMaximumWidth(110);
    auto* dates = new QHBoxLayout(Frame2);
    dates->addWidget(buddy_label("From", text5, Frame2));
    dates->addWidget(text5);
    dates->addWidget(buddy_label("To", text6, Frame2));
    dates->addWidget(text6);

    Frame5 = new QGroupBox(this);
    cmb_grp = typing_combo(Frame5);
    cmb_grp->setMinimumContentsLength(24);
    auto* groups = new QHBoxLayout(Frame5);
    groups->addWidget(buddy_label("Group", cmb_grp, Frame5));
    groups->addWidget(cmb_grp);

    cmb_ob = new QPushButton("Print Opening Balance", this);
    Text8 = new QLineEdit(this);
    Text8->setMaximumWidth(100);

    auto* top = new QHBoxLayout;
    top->addWidget(Frame2);
    top->addWidget(Frame5);
    top->addWidget(cmb_ob);
    top->addWidget(buddy_label("+ or -", Text8, this));
    top->addWidget(Text8);
    top->addStretch(1);

    Frame4 = new QWidget(this);
    Frame4->setFixedHeight(6);
    Frame4->setAutoFillBackground(true);
    set_back_color(Frame4, QColor(0, 0, 128));
    Frame4->hide();

    Frame1 = new QGroupBox(this);
    MSFlexGrid1 = new Grid(Frame1);
    ProgressBar1 = new QProgressBar(Frame1);
    // The foot keeps its layout when a listing hides the bar.
    QSizePolicy bar = ProgressBar1->sizePolicy();
    bar.setRetainSizeWhenHidden(true);
    ProgressBar1->setSizePolicy(bar);
    Text4 = new QLineEdit(Frame1);
    Text1 = new QLineEdit(Frame1);
    Text2 = new QLineEdit(Frame1);
    // These boxes are never on screen. They carry the opening, credit and debit totals as text
    // from fill_rows to the cash_in_hand calls.
    for (QLineEdit* hidden : {Text4, Text1, Text2}) hidden->hide();
    Text3 = new QLineEdit(Frame1);
    Text3->setMaximumWidth(140);
    Command1 = new QPushButton("&Print", Frame1);
    Command2 = new QPushButton("Save Discount", Frame1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(ProgressBar1, 1);
    foot->addWidget(buddy_label("Cash In Hand", Text3, Frame1));
    foot->addWidget(Text3);
    foot->addWidget(Command1);
    foot->addWidget(Command2);
    auto* panel = new QVBoxLayout(Frame1);
    panel->addWidget(MSFlexGrid1, 1);
    panel->addLayout(foot);
    Frame1->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label4);
    layout->addLayout(top);
    layout->addWidget(Frame4);
    layout->addWidget(Frame1, 1);
    layout->addStretch(0);

    // Enter in either of these boxes starts a listing, which form_key_down does.
    forms::set_own_enter(text6);
    forms::set_own_enter(Text8);
    // `activated` fires for a user's choice only, so form_load and start_listing can reset the
    // combo from code without setting off a group listing and its print.
    connect(cmb_grp, &QComboBox::activated, this, [this](int) { cmb_grp_Click(); });
    connect(cmb_ob, &QPushButton::clicked, this, [this] { cmb_ob_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // Any change of the limit drops the list built from it.
    connect(Text8, &QLineEdit::textChanged, this, [this] {
        // One row keeps the heading and drops the accounts. listing_ is left alone here, so after
        // a discount list it is the row count that stops Command2_Click from posting.
        MSFlexGrid1->set_rows(1);
        totals_row_ = false;
    });
}

// Reads the group names and special groups in one batch, then sets the dates from the session. The
// date boxes come last because load_year_period has to settle the session's year first.
void frm_khate::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    style_form(this);
    set_key_preview(true);
    Label4->setText("Trial Balance Details");
    report_errors([&] {
        // The group list and the groups the regrouping names, in one wait.
        ReadsTogether reads;
        QStringList groups;
        read_group_list_names_with(reads, groups);
        khate::SpecialGroups special;
        khate::read_special_groups_with(reads, special);
        // The connection must be open before main_db() is handed to the batch. `groups` and
        // `special` are used only after run(), which carries out the reads queued above.
        open_connection();
        reads.run(main_db());
        fill_group_list(cmb_grp, groups);
        cmb_grp->setCurrentIndex(-1);
        // Kept for the life of the form: both write_sheet calls need it to regroup their lines.
        special_groups = special;
        load_year_period(session().current_yr_id);
    });
    text5->setText(session().year_from.toString("dd-MM-yyyy"));
    text6->setText(session().year_to.toString("dd-MM-yyyy"));
}

// Leaves the cancel argument untouched, so closing is not held back here; the menu comes back only
// when the application state asks for it.
void frm_khate::form_unload(bool&)
{
    if (app_state().show_menu_on_close) open_main_menu();
}

// Writes both dates even when one is invalid, so callers must test the result before using them.
// One bad date is enough for the message and a false return.
bool frm_khate::read_dates(QDate& from, QDate& to)
{
    from = date_in_box(text5);
    to = date_in_box(text6);
    if (from.isValid() && to.isValid()) return true;
    show_error(msg_invalid_date());
    return false;
}

// Drops the results of the previous listing. The group listing passes false because it still has
// to read the chosen name from cmb_grp afterwards.
void frm_khate::start_listing(bool clear_group)
{
    if (clear_group) {
        cmb_grp->setCurrentIndex(-1);
        cmb_grp->setEditText(QString());
    }
    Text1->clear();
    Text2->clear();
    Text4->clear();
    // Reset here as well as in fill_rows, since a selection without accounts returns before
    // fill_rows runs and would leave the old warning flag standing.
    nongrp = false;
}

// Callers reach this only once the selection holds accounts, so an empty result leaves the grid as
// it was. It leaves a lone heading row, which fill_rows then extends.
void frm_khate::reset_grid()
{
    Frame4->show();
    Grid* gr = MSFlexGrid1;
    gr->clear();
    gr->set_rows(1);
    gr->set_cols(khate::column_count);
    gr->set_fixed_cols(0);
    const QStringList heads = {"S.No", "Name", "OB-Cr", "OB-Dr", "Credit", "Debit", "CB-Cr", "CB-Dr"};
    for (int c = 0; c < khate::column_count; ++c) {
        gr->set_text_matrix(0, c, heads[c]);
        // Starting widths only; fill_rows widens the name column to suit the listed names.
        gr->set_col_width(c, c == khate::c_sno ? 600 : c == khate::c_name ? 2500 : 1500);
    }
    totals_row_ = false;
}

// Row 0 is the heading, accounts take rows 1 to n and a totals row follows. Three accounts with
// totals make 1 + 3 + 1 = 5 rows: accounts in 1 to 3, totals in 4. The flags and hidden totals are
// set here together, so they describe the same listing as the grid.
void frm_khate::fill_rows(const std::vector<khate::Account>& listed, khate::Listing kind, bool with_totals,
                          bool striped)
{
    Grid* gr = MSFlexGrid1;
    const int n = int(listed.size());
    ProgressBar1->show();
    // A QProgressBar with a range of 0 to 0 shows a moving busy bar, so the upper end is held at 1
    // or more when nothing is listed.
    ProgressBar1->setRange(0, std::max(1, n));
    ProgressBar1->setValue(n);
    gr->set_redraw(false);
    gr->set_rows(1 + n + (with_totals ? 1 : 0));
    nongrp = std::any_of(listed.begin(), listed.end(), [](const khate::Account& a) { return a.no_group; });
    // A year's accounts are written as their rows come into view (or are read).
    if (n > 0) {
        // The row source can be called after this method has returned and the caller's selection
        // is gone. The shared copy, captured by value, keeps the accounts alive for as long as the
        // source exists.
        auto rows = std::make_shared<const std::vector<khate::Account>>(listed);
        gr->set_row_source(1, n, [rows, kind, striped](int first, int last, Grid::Bulk& b) {
            for (int r = first; r <= last; ++r) {
                // Grid rows count from 1 below the heading and the vector from 0, so row 1 shows
                // element 0.
                const khate::Account& a = (*rows)[size_t(r - 1)];
                const QStringList cells = khate::account_cells(a, r, kind);
                for (int c = 0; c < khate::column_count; ++c)
                    if (!cells[c].isEmpty()) b.text(r, c, cells[c]);
                if (a.no_group) b.fore_color(r, khate::c_name, kNoGroupRed);
                if (striped)
                    for (int c = 0; c < khate::column_count; ++c) b.back_color(r, c, stripe_color(r));
            }
        });
    }
    // The longest account names show whole.
    QStringList names;
    names.reserve(n);
    for (const khate::Account& a : listed) names << a.name;
    // Measured from the list rather than the grid, whose rows may not have been written yet.
    widen_col_to_texts(gr, khate::c_name, 1, n, names);
    totals_row_ = with_totals;
    if (with_totals && n > 0) {
        // The totals row is the last one, outside the row source's range of 1 to n, so its text
        // and colours are set directly.
        const int t = gr->rows() - 1;
        const auto [cr, dr] = khate::totals_row(listed);
        gr->set_range_fore_color(t, khate::c_cb_cr, t, khate::c_cb_dr, kTotalsRed);
        gr->set_range_font_bold(t, khate::c_cb_dr, t, khate::c_cb_dr, true);
        gr->set_text_matrix(t, khate::c_cb_cr, cr);
        gr->set_text_matrix(t, khate::c_cb_dr, dr);
    }
    if (striped && gr->rows() > 1) {
        const int t = gr->rows() - 1;
        // The row source stripes account rows only; the totals row gets its shade here.
        if (with_totals) gr->set_range_back_color(t, 0, t, khate::column_count - 1, stripe_color(t));
        // The current cell left on the last cell, as striping the grid leaves it.
        gr->set_row(t);
        gr->set_col(khate::column_count - 1);
    }
    gr->set_redraw(true);
    // The handlers read these boxes right after this method returns to work out the cash in hand,
    // so they must be filled before then.
    const khate::Totals t = khate::totals(listed, kind);
    Text4->setText(t.opening);
    Text1->setText(t.credit);
    Text2->setText(t.debit);
    Frame1->show();
    listing_ = kind;
}

// Gives the grid's account rows as text, each with column_count cells and blanks for any column
// the grid lacks. The heading and totals row are left out: 5 rows with totals give rows 1 to 3,
// without totals rows 1 to 4. A grid with only its heading gives an empty list.
std::vector<QStringList> frm_khate::account_rows() const
{
    std::vector<QStringList> out;
    const int last = MSFlexGrid1->rows() - (totals_row_ ? 2 : 1);
    for (int r = 1; r <= last; ++r) {
        QStringList cells;
        for (int c = 0; c < khate::column_count; ++c)
            cells << (c < MSFlexGrid1->cols() ? MSFlexGrid1->text_matrix(r, c) : QString());
        out.push_back(cells);
    }
    return out;
}

// Keeps the name with the opening and closing figures; the serial number and the period's credit
// and debit do not go on the sheet.
std::vector<khate::SheetRow> frm_khate::sheet_rows() const
{
    std::vector<khate::SheetRow> out;
    for (const QStringList& r : account_rows())
        out.push_back({r[khate::c_name], r[khate::c_ob_cr], r[khate::c_ob_dr], r[khate::c_cb_cr], r[khate::c_cb_dr]});
    return out;
}

// Lists the chosen group and prints it in the same step. The order matters: sheet_rows reads the
// filled grid, write_sheet stores those lines, and only then is the report run.
void frm_khate::cmb_grp_Click()
{
    start_listing(false);
    QDate from, to;
    if (!read_dates(from, to)) return;
    report_errors([&] {
        const khate::Selection s = khate::group_accounts(session_books(), group_id_by_name(session_books(), cmb_grp->currentText()), from, to);
        if (!s.any) return;
        reset_grid();
        fill_rows(s.listed, khate::Listing::group, false, false);
        khate::write_sheet(session_books(), sheet_rows(), to, khate::SheetKind::group, special_groups);
        Frame4->hide();
        print_report(session_books(), "balance_sheet_grp", false, false, 1, CrystalReport1, QString(), khate::sheet_heading(to));
    });
}

// Lists the whole firm for the typed period. The group choice is cleared first, since it would not
// describe this listing.
void frm_khate::text6_Enter()
{
    start_listing(true);
    QDate from, to;
    if (!read_dates(from, to)) return;
    report_errors([&] {
        const khate::Selection s = khate::all_accounts(session_books(), from, to);
        if (!s.any) {
            Frame4->hide();
            return;
        }
        reset_grid();
        fill_rows(s.listed, khate::Listing::all_accounts, true, true);
        Text3->setText(khate::cash_in_hand({Text4->text(), Text1->text(), Text2->text()}));
        Frame4->hide();
    });
}

// Sets both date boxes to the first day of the year, so no date check is needed. A later "&Print"
// reads the same boxes and so heads its sheet with that day.
void frm_khate::cmb_ob_Click()
{
    const QString first = session().year_from.toString("dd-MM-yyyy");
    text5->setText(first);
    text6->setText(first);
    start_listing(true);
    report_errors([&] {
        const khate::Selection s = khate::opening_accounts(session_books(), session().year_from);
        if (!s.any) return;
        reset_grid();
        fill_rows(s.listed, khate::Listing::opening, true, true);
        ProgressBar1->hide();
        Text3->setText(khate::cash_in_hand({Text4->text(), Text1->text(), Text2->text()}));
        cmb_ob->setFocus();
    });
}

// Lists the accounts that the limit in Text8 selects, the only kind of listing that Command2_Click
// will post.
void frm_khate::Text8_Enter()
{
    start_listing(true);
    QDate from, to;
    if (!read_dates(from, to)) return;
    report_errors([&] {
        const khate::Selection s =
            khate::discount_accounts(session_books(), from, to, read_leading_number(Text8->text()), khate::discount_account_id(session_books()));
        if (!s.any) return;
        reset_grid();
        fill_rows(s.listed, khate::Listing::discount, true, false);
        ProgressBar1->hide();
        // Without this the box would go on showing the cash figure of an earlier listing.
        Text3->clear();
    });
}

// Prints the balance-sheet lines of whatever the grid holds, dated by the To box as it reads now.
// If writing the lines fails, the report is not opened on older ones.
void frm_khate::Command1_Click()
{
    QDate from, to;
    if (!read_dates(from, to)) return;
    if (nongrp && ui::msg_box("Accounting Group not Mentioned for Some Accounts.These Accounts will not be "
                              "displayed.Want to Continue?",
                              ui::vbYesNo | ui::vbQuestion, "Notice") == ui::vbNo)
        return;
    if (!report_errors([&] { khate::write_sheet(session_books(), sheet_rows(), to, khate::SheetKind::balance_sheet, special_groups); }))
        return;
    print_report(session_books(), "balance_sheet", false, false, 1, CrystalReport1, QString(), khate::sheet_heading(to));
}

// Posts the listed closing balances as discounts dated the last day of the year. The discount
// account is made sure of first, then come the question, the date check and the check on the
// listing; posting starts only when all of them pass.
void frm_khate::Command2_Click()
{
    if (!report_errors([] { khate::ensure_discount_account(session_books()); })) return;
    if (ui::msg_box("Are You Sure to Put Discount for All these Entries", ui::vbYesNo | ui::vbQuestion, "Notice") ==
        ui::vbNo)
        return;
    const QDate date = session().year_to;
    if (!date_in_year(date)) {
        ui::msg_box("Sorry ,Date not in the Transaction Period", ui::vbExclamation, "Check date");
        return;
    }
    // Only a discount list is written off; any other listing holds balances of another kind.
    if (listing_ != khate::Listing::discount || MSFlexGrid1->rows() < 3) {
        // Three rows are the least that hold an account: heading, one account, totals.
        ui::msg_box("There is no Accounts.", ui::vbOKOnly);
        return;
    }
    std::vector<khate::DiscountRow> rows;
    // account_rows leaves the totals row out, so the sum is not posted as one more account. The
    // closing credit and debit are turned back from cell text into numbers.
    for (const QStringList& r : account_rows())
        rows.push_back(
            {r[khate::c_name], read_leading_number(r[khate::c_cb_cr]), read_leading_number(r[khate::c_cb_dr])});
    if (!report_errors([&] { khate::post_discounts(session_books(), rows, date); })) return;
    ui::msg_box("Discount Saved......", ui::vbOKOnly);
    // Emptying the list and setting listing_ to none keeps a second press from posting the same
    // balances again.
    MSFlexGrid1->clear();
    MSFlexGrid1->set_rows(1);
    totals_row_ = false;
    listing_ = khate::Listing::none;
}

// Returns true for keys dealt with here. Enter is tested first, as its meaning depends on which
// box has the focus.
bool frm_khate::form_key_down(QKeyEvent* e)
{
    const bool enter = forms::is_enter_key(e);
    QWidget* focus = QApplication::focusWidget();
    if (enter && focus == text6) {
        // The typed date is checked before text6_Enter reads it back out of the box.
        check_masked_date(text6);
        text6_Enter();
        return true;
    }
    if (enter && focus == Text8) {
        Text8_Enter();
        return true;
    }
    switch (e->key()) {
    case Qt::Key_Escape: unload(); return true;
    case Qt::Key_F1:
        show_key_legend(this, "F2   = Grouping Of Accounts\n\nF6   = Group Setting\n\nF8   = Balance Sheet");
        return true;
    case Qt::Key_F2:
        // The listing goes out of sight while accounts are regrouped; the next fill_rows shows it
        // again.
        Frame1->hide();
        open_form_over_caller("frm_Cls_Account");
        return true;
    case Qt::Key_F6: open_form("frm_grp"); return true;
    case Qt::Key_F8: open_form("frm_balance_Sheet"); return true;
    default: return false;
    }
}

void frm_khate::mousePressEvent(QMouseEvent* e)
{
    // Only the form's own surface switches; a right click on a control does nothing.
    if (e->button() == Qt::RightButton && !childAt(e->position().toPoint()) && form_opener("frm_new_trial_balance")) {
        // Reached only when an opener for the other form is registered; otherwise the press goes
        // on to the base class.
        forms::open_in_place_of(this, [] { open_form("frm_new_trial_balance"); });
        return;
    }
    Form::mousePressEvent(e);
}

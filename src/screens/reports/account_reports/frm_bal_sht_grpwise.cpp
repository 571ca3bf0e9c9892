/*
 * Lists the balances of one account group over a period in a grid with credit and debit totals,
 * and prints the same rows as a sheet. Loading the form fills the group list and sets the period
 * to the year's dates. Choosing a group, or Enter in the To box, runs the listing, which keeps its
 * rows and closing date in the form and goes straight on to print. The Print button prints those
 * kept rows again without reading the balances anew.
 */
#include "screens/reports/account_reports/frm_bal_sht_grpwise.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/books/final_accounts/mdl_trial_balance_details.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "screens/common/group_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frm_bal_sht_grpwise::frm_bal_sht_grpwise()
{
    setWindowTitle("Groupwise Trial Balance");
    Label1 = heading_label("Groupwise Trial Balance", this);
    Label4 = new QLabel(this);
    // A list to choose from: each choice (by mouse or keys) runs a listing.
    cmb_grp = new QComboBox(this);
    cmb_grp->setMinimumContentsLength(24);
    Frame2 = new QGroupBox("Date", this);
    Text5 = new QLineEdit(Frame2);
    text6 = new QLineEdit(Frame2);
    for (QLineEdit* box : {Text5, text6}) {
        make_masked_date_box(box);
        box->setFont(QFont("Courier New", 12));
        // Enter in these two boxes is answered by form_key_down: From moves on to To, and To runs
        // the listing.
        forms::set_own_enter(box);
    }
    auto* dates = new QGridLayout(Frame2);
    add_caption_row(dates, 0, 0, "From", Text5);
    add_caption_row(dates, 0, 2, "To", text6);
    Frame5 = new QFrame(this);
    ProgressBar1 = new QProgressBar(Frame5);
    (new QHBoxLayout(Frame5))->addWidget(ProgressBar1);
    Frame5->hide();
    Frame1 = new QFrame(this);
    MSFlexGrid1 = new Grid(Frame1);
    Text1 = figure_box(Frame1, 170);
    Text2 = figure_box(Frame1, 170);
    Command1 = new QPushButton("&Print", Frame1);
    auto* results = new QVBoxLayout(Frame1);
    results->addWidget(MSFlexGrid1, 1);
    auto* totals = new QHBoxLayout;
    totals->addWidget(Command1);
    totals->addStretch(1);
    totals->addWidget(Text1);
    totals->addWidget(Text2);
    results->addLayout(totals);
    Frame1->hide();

    auto* group_row = new QHBoxLayout;
    auto* group_label = new QLabel("Group :", this);
    group_label->setBuddy(cmb_grp);
    group_row->addWidget(group_label);
    group_row->addWidget(cmb_grp);
    group_row->addWidget(Frame2);
    group_row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label4);
    layout->addLayout(group_row);
    layout->addWidget(Frame5);
    layout->addWidget(Frame1, 1);
    layout->addStretch(0);  // holds the boxes at the top while no listing is shown
    setTabOrder(cmb_grp, Text5);
    setTabOrder(Text5, text6);

    // Qt emits activated when the operator picks an entry, even the one already shown, and not
    // when code sets the index. Picking the same group again therefore runs the listing afresh.
    connect(cmb_grp, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (!loading_) run_listing();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frm_bal_sht_grpwise::form_load()
{
    loading_ = true;
    // The year, the firm and the groups in one wait.
    ReadsTogether reads;
    read_year_period_and_firm_with(reads);
    QStringList groups;
    // The list is handed over here and used after reads.run, so it has to live outside the lambda
    // below.
    read_group_list_names_with(reads, groups);
    const bool read = report_errors([&] {
        open_connection();
        reads.run(main_db());
    });
    style_form_as_read(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);
    // When the read fails the caption and group list stay empty, but the form still opens and the
    // dates below take whatever the session holds.
    if (read) {
        Label4->setText(session().firm_name_caption);
        fill_group_list(cmb_grp, groups);
        // No group is preselected, so the box stays blank until the operator chooses.
        cmb_grp->setCurrentIndex(-1);
    }
    Text5->setText(session().year_from.toString("dd-MM-yyyy"));
    text6->setText(session().year_to.toString("dd-MM-yyyy"));
    loading_ = false;
    cmb_grp->setFocus();
}

void frm_bal_sht_grpwise::form_unload(bool&) { open_main_menu(); }

bool frm_bal_sht_grpwise::form_key_down(QKeyEvent* e)
{
    QWidget* focus = QApplication::focusWidget();
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (!forms::is_enter_key(e)) return false;
    if (focus == Text5) {
        report_errors([this] { check_masked_date(Text5); });
        text6->setFocus();
        return true;
    }
    if (focus == text6) {
        run_listing();
        return true;
    }
    return false;
}

void frm_bal_sht_grpwise::run_listing()
{
    // The To date is checked, then completed, as the operator knows it.
    if (!check_required_field(Text5, "Initial Date") || !check_required_field(text6, "Final Date")) return;
    if (!check_valid_date_tint_form(Text5, this) || !check_valid_date_tint_form(text6, this)) return;
    if (!report_errors([this] { check_masked_date(text6); })) return;
    Text1->setText("0");
    Text2->setText("0");
    Grid* gr = MSFlexGrid1;
    // Row 0 holds the headings; cutting back to one row drops the previous accounts before any of
    // the returns below.
    gr->set_rows(1);
    const QDate from = date_in_box(Text5), to = date_in_box(text6);
    if (!to.isValid()) return;
    account_reports::GroupListing l;
    if (!report_errors([&] { const Books b = session_books(); l = account_reports::group_balances(b, group_id_by_name(b, cmb_grp->currentText()), from, to); }))
        return;
    // A group without balances stops here: nothing is printed and the totals stay at 0.
    if (l.rows.empty()) return;
    Frame5->show();
    gr->set_cols(c_count);
    static const char* const headings[] = {"Account Name", "Credit", "Debit", ""};
    // Headings and widths are both indexed up to c_count, so a new column needs an entry in each.
    // The last column has width 0 because it carries the account id, not something to read.
    static const int widths[] = {3000, 2500, 2500, 0};
    for (int c = 0; c < c_count; ++c) {
        gr->set_text_matrix(0, c, headings[c]);
        gr->set_col_width(c, widths[c]);
    }
    ProgressBar1->setMaximum(int(l.rows.size()));
    gr->set_redraw(false);
    // One row more than there are accounts, for the headings: 3 accounts give 4 rows, and
    // l.rows[2] lands in grid row 3.
    gr->set_rows(1 + int(l.rows.size()));
    for (int i = 0; i < int(l.rows.size()); ++i) {
        const account_reports::GroupBalance& b = l.rows[i];
        gr->set_text_matrix(i + 1, c_name, b.name);
        gr->set_text_matrix(i + 1, c_credit, b.credit_cell());
        gr->set_text_matrix(i + 1, c_debit, b.debit_cell());
        gr->set_text_matrix(i + 1, c_hd_id, QString::number(b.hd_id));
    }
    gr->set_redraw(true);
    Text1->setText(plain_number_text(l.credit_total));
    Text2->setText(plain_number_text(l.debit_total));
    ProgressBar1->setValue(0);
    Frame1->show();
    // The rows are moved out, so this must come after the grid and totals have been filled from
    // them.
    listed_ = std::move(l.rows);
    // Kept with the rows so that a later print carries the date they were listed for, even if the
    // To box has been edited since.
    listed_to_ = to;
    print_listing();
}

void frm_bal_sht_grpwise::print_listing()
{
    const bool written = report_errors([this] { account_reports::write_group_sheet(session_books(), listed_, listed_to_); });
    // Hidden whether or not the write succeeded; the report itself runs only after a successful
    // write.
    Frame5->hide();
    if (written)
        print_report(session_books(), "balance_sheet_grp", false, false, 1, CrystalReport1, QString(), tb_details::sheet_heading(listed_to_));
}

void frm_bal_sht_grpwise::Command1_Click()
{
    // Before the first successful listing there are no kept rows, and the button does nothing.
    if (!listed_.empty()) print_listing();
}

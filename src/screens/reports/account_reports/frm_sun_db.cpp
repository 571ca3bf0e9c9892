/*
 * Lists what parties owe as on a date and feeds two printed reports from the listed rows. Both
 * listing paths, the ticked places and the single run over every place, validate the date with
 * read_as_on, rebuild the headings with reset_grid and then fill rows through append_place, which
 * also carries the running total. The grid is the shared state afterwards: the print handlers read
 * account ids and amounts back from its cells, so the hidden id column has to be filled. A
 * separate panel moves account groups between two lists; changing them empties the listing.
 */
#include "screens/reports/account_reports/frm_sun_db.h"
#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/app/session.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/reports/account_reports/mdl_account_reports.h"
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs a listing or print under the hourglass, the pointer restored whatever happens.
bool receivables_busy(const std::function<void()>& step)
{
    // Qt keeps override cursors on a stack, so this call needs exactly one matching restore. The
    // step's outcome is handed back so that callers can stop a listing or hold back a report.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = report_errors(step);
    QApplication::restoreOverrideCursor();
    return ok;
}

}

frm_sun_db::frm_sun_db()
{
    setWindowTitle("Receivables");
    Label1 = heading_label("Receivables", this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_date->setMaximumWidth(120);
    Text2 = new QLineEdit(this);
    make_number_box(Text2, NumberKind::Amount, "Above", true);
    Text2->setMaximumWidth(120);
    Combo1 = new DropDownButtonCombo(this);
    Combo1->setMinimumContentsLength(14);
    lst_pls = new QListWidget(this);
    // Stays hidden until Combo1's drop-down toggles it; the combo itself holds no items and merely
    // stands in for the button.
    lst_pls->hide();
    cmd_show = new QPushButton("&Show", this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->hide();

    Frame1 = new QGroupBox("Balance Details", this);
    MSFlexGrid1 = new Grid(Frame1);
    cmd_bill_wise = new QPushButton("&Billwise", Frame1);
    cmd_print = new QPushButton("&Print", Frame1);
    txt_total = figure_box(Frame1, 160);
    auto* frame_layout = new QVBoxLayout(Frame1);
    frame_layout->addWidget(MSFlexGrid1, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(cmd_bill_wise);
    foot->addWidget(cmd_print);
    foot->addStretch(1);
    foot->addWidget(new QLabel("Total :", Frame1));
    foot->addWidget(txt_total);
    frame_layout->addLayout(foot);

    fram_grp = new QFrame(this);
    lst_all = new QListWidget(fram_grp);
    lst_selected = new QListWidget(fram_grp);
    lst_all->setSelectionMode(QAbstractItemView::MultiSelection);
    lst_selected->setSelectionMode(QAbstractItemView::MultiSelection);
    cmd_add = new QPushButton("&Add >>", fram_grp);
    cmd_remove = new QPushButton("<< &Remove", fram_grp);
    Command1 = new QPushButton("&Hide", fram_grp);
    auto* groups = new QHBoxLayout(fram_grp);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("List Of Unselected Groups", fram_grp));
    left->addWidget(lst_all);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(cmd_add);
    middle->addWidget(cmd_remove);
    middle->addWidget(Command1);
    middle->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("List Of Selected Groups", fram_grp));
    right->addWidget(lst_selected);
    groups->addLayout(left, 1);
    groups->addLayout(middle);
    groups->addLayout(right, 1);
    fram_grp->hide();

    auto* criteria = new QGridLayout;
    add_caption_row(criteria, 0, 0, "As On", txt_date);
    add_caption_row(criteria, 0, 2, "Above", Text2);
    add_caption_row(criteria, 0, 4, "Select Place", Combo1);
    criteria->addWidget(cmd_show, 0, 6);
    criteria->setColumnStretch(7, 1);
    auto* places = new QHBoxLayout;
    places->addSpacing(300);
    places->addWidget(lst_pls);
    places->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(criteria);
    layout->addLayout(places);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Frame1, 1);
    layout->addWidget(fram_grp, 1);
    layout->addStretch(0);  // holds the boxes at the top while no list is shown
    setTabOrder(txt_date, Text2);
    setTabOrder(Text2, Combo1);
    setTabOrder(Combo1, cmd_show);

    // Enter in these two boxes is handled by form_key_down: in the date box it completes the date
    // and moves on, in "Above" it starts the listing.
    forms::set_own_enter(txt_date);
    forms::set_own_enter(Text2);
    // Opening the drop-down a second time closes the list again. Focus moves to the list just when
    // it appears, so places can be ticked from the keyboard.
    Combo1->on_drop = [this] {
        lst_pls->setVisible(!lst_pls->isVisible());
        if (lst_pls->isVisible()) lst_pls->setFocus();
    };
    connect(cmd_show, &QPushButton::clicked, this, [this] { cmd_show_Click(); });
    connect(cmd_add, &QPushButton::clicked, this, [this] { cmd_add_Click(); });
    connect(cmd_remove, &QPushButton::clicked, this, [this] { cmd_remove_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmd_bill_wise, &QPushButton::clicked, this, [this] { cmd_bill_wise_Click(); });
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
}

void frm_sun_db::form_load()
{
    style_form(this);
    set_key_preview(true);
    setWindowState(windowState() | Qt::WindowMaximized);
    Frame1->hide();
    reset_grid();
    refill_lists();
    txt_date->setFocus();
}

void frm_sun_db::form_unload(bool&) { open_main_menu(); }

// Cuts the grid down to its heading row and restores headings and widths. It must run before a new
// listing, because append_place adds below existing rows and sets the "Till Today" column to zero
// width.
void frm_sun_db::reset_grid()
{
    Grid* gr = MSFlexGrid1;
    gr->set_rows(1);
    gr->set_cols(c_count);
    // Both arrays are indexed by Col, so they need c_count entries in the order of the enum. Width
    // 0 hides a column while its text stays readable, which is how c_hd_id carries the account id.
    static const char* const headings[] = {"S.No", "Till Today", "Name", "Amount", "TDS Amt", "Less TDS", ""};
    static const int widths[] = {750, 2000, 4500, 1800, 0, 0, 0};
    for (int c = 0; c < c_count; ++c) {
        gr->set_text_matrix(0, c, headings[c]);
        gr->set_col_width(c, widths[c]);
    }
}

// Rebuilds both group lists and the list of places from the books. New place items start unticked,
// so ticks made earlier are lost whenever this runs, including after a change of groups.
void frm_sun_db::refill_lists()
{
    report_errors([this] {
        const account_reports::GroupLists groups = account_reports::receivable_group_lists(session_books());
        lst_all->clear();
        lst_all->addItems(groups.unselected);
        lst_selected->clear();
        lst_selected->addItems(groups.selected);
        const QStringList places = payments::receivable_places(session_books());
        // With no places returned, the list of places is left as it stands; the group lists above
        // are already refreshed by then.
        if (places.isEmpty()) return;
        lst_pls->clear();
        for (const QString& p : places) {
            auto* item = new QListWidgetItem(p, lst_pls);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
}

bool frm_sun_db::read_as_on(QDate& as_on)
{
    // Noted before the completion runs, because that may itself blank the box. The value tells a
    // box the user left empty, which still needs a message, from a typed date that was refused.
    const bool was_blank = masked_date_is_blank(txt_date);
    if (!was_blank) check_masked_date(txt_date);
    // Old results disappear before the date is judged, so a refused date does not leave a listing
    // on view that belongs to another date.
    Frame1->hide();
    if (masked_date_is_blank(txt_date)) {
        // A typed date refused by the completion has had its message already.
        if (was_blank) ui::msg_box("Enter Date", ui::vbOKOnly, "Notice");
        txt_date->setFocus();
        return false;
    }
    as_on = date_in_box(txt_date);
    if (!as_on.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbOKOnly, "Notice");
        txt_date->setFocus();
        return false;
    }
    return true;
}

bool frm_sun_db::append_place(const QString& place, const QDate& as_on, Money& total)
{
    return receivables_busy([&] {
        // The minimum is read from "Above" on each call, so a run over several places reads it
        // once per place.
        const auto parties = payments::receivables_list(session_books(), place, as_on, read_leading_number(Text2->text()));
        Grid* gr = MSFlexGrid1;
        // The maximum is kept at 1 or more, since a QProgressBar with both ends at 0 shows a busy
        // indicator instead of a finished bar.
        ProgressBar1->setMaximum(std::max<int>(1, int(parties.size())));
        ProgressBar1->setValue(0);
        ProgressBar1->setVisible(!parties.empty());
        gr->set_redraw(false);
        // Continues below what is there: with the heading and 3 parties listed, rows() is 4, so
        // the next party goes to row 4 and gets serial number 4. Numbering thus runs on across
        // places.
        int r = gr->rows();
        gr->set_rows(r + int(parties.size()));
        for (const payments::PartyBalance& p : parties) {
            gr->set_text_matrix(r, c_sno, QString::number(r));
            gr->set_text_matrix(r, c_name, p.name);
            gr->set_text_matrix(r, c_amount, format_00_00(p.balance));
            gr->set_text_matrix(r, c_hd_id, QString::number(p.hd_id));
            // The total belongs to the caller and is passed from place to place, so it must start
            // at zero for each new listing.
            total += p.balance;
            ++r;
        }
        if (!parties.empty()) gr->set_col_width(c_till_today, 0);
        gr->set_redraw(true);
        ProgressBar1->setValue(int(parties.size()));
        // Written after each place, so if a later place fails the box still shows the sum of the
        // places already listed.
        txt_total->setText(format_00_00(total.round(2)));
    });
}

void frm_sun_db::cmd_show_Click()
{
    // Cleared before anything is checked: with no place ticked, or with a refused date, the grid
    // keeps just its heading row.
    MSFlexGrid1->set_rows(1);
    QStringList ticked;
    for (int i = 0; i < lst_pls->count(); ++i)
        if (lst_pls->item(i)->checkState() == Qt::Checked) ticked << lst_pls->item(i)->text();
    if (ticked.isEmpty()) return;
    QDate as_on;
    if (!read_as_on(as_on)) return;
    reset_grid();
    Money total;
    // The first place that fails ends the run. Rows of the places before it stay in the grid, and
    // the frame is shown with them.
    for (const QString& place : ticked)
        if (!append_place(place, as_on, total)) break;
    Frame1->show();
    cmd_print->setFocus();
    ProgressBar1->hide();
}

void frm_sun_db::list_all_places()
{
    MSFlexGrid1->set_rows(1);
    QDate as_on;
    if (!read_as_on(as_on)) return;
    reset_grid();
    Money total;
    // Shown before the query, so a listing that fails leaves a zero total instead of the previous
    // one.
    txt_total->setText(format_00_00(total));
    // An empty place name asks for every place in a single call, so the ticks in the list of
    // places play no part here.
    append_place(QString(), as_on, total);
    Frame1->show();
    cmd_print->setFocus();
    ProgressBar1->hide();
}

// Collects the selected names and marks them in the books in one call, with `on` true for adding
// and false for removing. On failure the lists and the listing stay as they were. On success the
// lists are read again from the books rather than items being moved, and the listing is emptied
// because it was made under the former groups.
void frm_sun_db::mark_chosen(QListWidget* list, bool on)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) names << list->item(i)->text();
    if (!report_errors([&] { account_reports::mark_groups(session_books(), names, on); })) return;
    refill_lists();
    Text2->clear();
    txt_total->clear();
    MSFlexGrid1->set_rows(1);
}

void frm_sun_db::cmd_add_Click() { mark_chosen(lst_all, true); }

void frm_sun_db::cmd_remove_Click() { mark_chosen(lst_selected, false); }

// Closes the group panel and returns to the date box. Escape comes through here too while the
// panel is open. F2 has hidden the results, and the grid is emptied, so a new listing has to be
// run.
void frm_sun_db::Command1_Click()
{
    fram_grp->hide();
    MSFlexGrid1->set_rows(1);
    txt_date->setFocus();
}

void frm_sun_db::cmd_bill_wise_Click()
{
    const QDate as_on = date_in_box(txt_date);
    std::vector<qint64> ids;
    // Row 0 holds the headings, so ids are gathered from row 1 on; an empty listing passes an
    // empty vector.
    for (int r = 1; r < MSFlexGrid1->rows(); ++r) ids.push_back(MSFlexGrid1->text_matrix(r, c_hd_id).toLongLong());
    const bool filled = receivables_busy([&] {
        // Thrown inside the step so that a bad date takes the same path as an engine error:
        // report_errors deals with it, the step counts as failed and the report is not started.
        if (!as_on.isValid()) throw std::runtime_error("Enter Valid Date");
        account_reports::fill_receivable_bills(session_books(), ids, as_on);
    });
    if (filled) print_report(session_books(), "pur_date_wise", false, false, 1, CrystalReport1, QString());
}

void frm_sun_db::cmd_print_Click()
{
    const QDate as_on = date_in_box(txt_date);
    std::vector<account_reports::ListedReceivable> rows;
    // Each amount is parsed back from its formatted cell, so the report is filled with the figures
    // as displayed, paired with the id of the same row.
    for (int r = 1; r < MSFlexGrid1->rows(); ++r)
        rows.push_back({MSFlexGrid1->text_matrix(r, c_hd_id).toLongLong(),
                        read_leading_number(MSFlexGrid1->text_matrix(r, c_amount))});
    const bool filled = receivables_busy([&] {
        if (!as_on.isValid()) throw std::runtime_error("Enter Valid Date");
        account_reports::fill_receivables_print(session_books(), rows, as_on);
    });
    if (filled) print_report(session_books(), "debtors_list", false, false, 1, CrystalReport1, QString());
}

bool frm_sun_db::form_key_down(QKeyEvent* e)
{
    const bool enter = forms::is_enter_key(e);
    QWidget* focus = QApplication::focusWidget();
    switch (e->key()) {
    case Qt::Key_F1:
        show_key_legend(this, "F2   = Add Group");
        return true;
    case Qt::Key_F2:
        fram_grp->show();
        Frame1->hide();
        lst_all->setFocus();
        return true;
    case Qt::Key_Escape:
        // Escape works in two stages: it first closes an open group panel, and leaves the window
        // when the panel is not visible.
        if (fram_grp->isVisible()) Command1_Click();
        else unload();
        return true;
    default:
        break;
    }
    if (enter && focus == txt_date) {
        // A blank date is let through to the next box here; read_as_on refuses it when the listing
        // is started.
        if (!masked_date_is_blank(txt_date)) report_errors([this] { check_masked_date(txt_date); });
        Text2->setFocus();
        return true;
    }
    if (enter && focus == Text2) {
        list_all_places();
        return true;
    }
    return false;
}

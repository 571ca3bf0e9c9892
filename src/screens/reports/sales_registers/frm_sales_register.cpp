/*
 * Runs the sales register and the sales return register from one form, with book_ choosing
 * captions, buttons and report calls. The month box only fills the From and To boxes; period()
 * then checks those two for each report button before anything is written or printed.
 * cmd_reg_Click stores the period, fills the grid through show_register_rows and prints, while the
 * other report buttons only print. The grid's contents are shared state: the export and the F8
 * search work on whatever the last register run put there.
 */
#include "screens/reports/sales_registers/frm_sales_register.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_excel_export.h"
#include "screens/common/excel_export_grid.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form_openers.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/reports/sales_registers/mdl_sales_registers.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QColor kRegisterFindBack(0xC0, 0xC0, 0xFF);  // &HFFC0C0 (blue, green, red)
}

// The setting is also kept in book_, because the click handlers and show_register_rows choose by
// it long after construction.
sales_register_form::sales_register_form(Book book) : book_(book)
{
    const bool returns = book == Book::returns;
    Label5 = heading_label(returns ? "Sales Return Register" : "Sales Register", this);

    Frame2 = new QGroupBox("Date Range", this);
    cmb_mnth = new QComboBox(Frame2);
    cmb_mnth->setMinimumContentsLength(10);
    Text1 = new QLineEdit(Frame2);
    make_masked_date_box(Text1);
    txt_date = new QLineEdit(Frame2);
    make_masked_date_box(txt_date);
    cmd_reg = new QPushButton("&Print Register", Frame2);
    cmd_datewiese = new QPushButton(returns ? "&Datewise" : "&Partywise", Frame2);
    cmd_month = new QPushButton("Monthwise", Frame2);
    // The button is created and connected for both books and merely hidden for sales, so cmd_month
    // is a valid pointer either way.
    cmd_month->setVisible(returns);
    // Left out of the layouts below, which would move it back into view. It is not hidden instead,
    // because a hidden button answers neither its shortcut nor the Tab key.
    cmd_excel = new QPushButton("&To Excel", Frame2);
    // The two hidden boxes carry the first and last year of the period as text, from form_load to
    // cmb_mnth_Click.
    txt_min_yr = new QLineEdit(Frame2);
    txt_min_yr->hide();
    txt_max_yr = new QLineEdit(Frame2);
    txt_max_yr->hide();
    cmb_ord_by = new QComboBox(Frame2);
    cmb_ord_by->hide();

    auto* frame = new QGridLayout(Frame2);
    add_caption_row(frame, 0, 0, "Month", cmb_mnth);
    add_caption_row(frame, 1, 0, "From", Text1);
    add_caption_row(frame, 2, 0, "To", txt_date);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmd_reg);
    buttons->addWidget(cmd_datewiese);
    buttons->addWidget(cmd_month);
    // The buttons form one column spanning the three caption rows, so they stand beside Month,
    // From and To.
    frame->addLayout(buttons, 0, 2, 3, 1);
    // The export stands beyond the frame's right edge: reached by Alt+T and the focus
    // order, not seen.
    cmd_excel->setGeometry(-2000, -2000, 10, 10);
    if (returns) {
        for (QPushButton* b : {cmd_reg, cmd_datewiese, cmd_month}) b->setFont(QFont("Verdana", 8, QFont::Bold));
        setFont(QFont("Arial", 12));
    }

    Frame3 = new QGroupBox(this);
    auto* find_label = new QLabel("Find", Frame3);
    Text3 = new QLineEdit(Frame3);
    Option1 = new QRadioButton("&Account Name", Frame3);
    Option2 = new QRadioButton("&TIN", Frame3);
    Option3 = new QRadioButton("&Invoice Number", Frame3);
    // Radio buttons with the same parent exclude each other, so one of the three is always
    // checked. Text3_Enter relies on this: it tests the second and third and takes the first for
    // granted.
    Option1->setChecked(true);
    auto* find = new QHBoxLayout(Frame3);
    find->addWidget(find_label);
    find->addWidget(Text3, 1);
    for (QRadioButton* o : {Option1, Option2, Option3}) find->addWidget(o);
    Frame3->hide();

    MSFlexGrid1 = new Grid(this);
    MSFlexGrid1->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label5);
    auto* row = new QHBoxLayout;
    row->addWidget(Frame2);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(Frame3);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addStretch();

    // The common part of the focus order. Sales goes on to the export and then Partywise; returns
    // goes through Datewise and Monthwise first and reaches the export last.
    QList<QWidget*> order = {cmb_mnth, Text1, txt_date, cmd_reg};
    if (returns) order << cmd_datewiese << cmd_month << cmd_excel;
    else order << cmd_excel << cmd_datewiese;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    enter_sends_tab(Text1);
    // These three boxes answer Enter themselves: form_key_down handles the month and To boxes, and
    // the find box uses returnPressed.
    forms::set_own_enter(cmb_mnth);
    forms::set_own_enter(txt_date);
    forms::set_own_enter(Text3);
    // activated fires for a user's choice only. The clear and setCurrentIndex calls in form_load
    // therefore do not fill the date boxes.
    connect(cmb_mnth, &QComboBox::activated, this, [this](int) { cmb_mnth_Click(); });
    connect(cmd_reg, &QPushButton::clicked, this, [this] { cmd_reg_Click(); });
    connect(cmd_excel, &QPushButton::clicked, this, [this] { cmd_excel_Click(); });
    connect(cmd_datewiese, &QPushButton::clicked, this, [this] { cmd_datewiese_Click(); });
    connect(cmd_month, &QPushButton::clicked, this, [this] { cmd_month_Click(); });
    connect(Text3, &QLineEdit::returnPressed, this, [this] { Text3_Enter(); });
    // setCurrentIndex does not emit activated, which is why Text3_Enter makes this same focus move
    // itself after setting the order.
    connect(cmb_ord_by, &QComboBox::activated, this, [this](int) {
        if (masked_date_text(txt_date) != blank_masked_date) txt_date->setFocus();
    });
}

void sales_register_form::form_load()
{
    style_form(this);
    set_key_preview(true);
    // Must come before the year boxes are filled, since they read year_from and year_to from the
    // session. After a failure the error is shown and loading goes on with the years the session
    // holds.
    try {
        load_year_period(session().current_yr_id);
    } catch (const db::Error& e) {
        show_error(e);
    }
    txt_min_yr->setText(QString::number(session().year_from.year()));
    txt_max_yr->setText(QString::number(session().year_to.year()));
    cmb_ord_by->clear();
    cmb_ord_by->addItems({"Date", "Name", "Bill No"});
    cmb_ord_by->setCurrentIndex(0);
    cmb_mnth->clear();
    cmb_mnth->addItems({"April", "May", "June", "July", "August", "September", "October", "November", "December",
                        "January", "February", "March"});
    // No month is preselected, so the date boxes stay as they are until the user picks one.
    cmb_mnth->setCurrentIndex(-1);
    for (QWidget* w : std::initializer_list<QWidget*>{Option1, Option2, Option3, Frame3}) set_back_color(w, kRegisterFindBack);
    Grid* gr = MSFlexGrid1;
    gr->set_cols(sales_registers::kRegisterColumns);
    gr->set_fixed_cols(0);
    gr->set_rows(1);
    gr->set_fixed_rows(1);
    const QStringList heads = sales_registers::register_grid_headings();
    // One width per column, in heading order. If kRegisterColumns grew without a new entry here,
    // the added column would silently start at width 0.
    const int widths[sales_registers::kRegisterColumns] = {700, 1300, 1500, 3500, 1800, 1300, 1500, 1300, 1500};
    for (int c = 0; c < sales_registers::kRegisterColumns; ++c) {
        gr->set_text_matrix(0, c, heads[c]);
        gr->set_col_width(c, widths[c]);
    }
    gr->hide();
    cmb_mnth->setFocus();
}

void sales_register_form::form_unload(bool&)
{
    open_main_menu();
}

// Returns true for a key it has dealt with. Enter is claimed only in the month and To boxes;
// anywhere else the answer is false.
bool sales_register_form::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        forms::open_in_place_of(this, open_main_menu);
        return true;
    case Qt::Key_F1:
        show_key_legend(this, "F4   = Update TIN\r\n\r\nF8   = Find Name / TIN / Inv No");
        return true;
    case Qt::Key_F4:
        open_form("frm_update_tin");
        return true;
    case Qt::Key_F8:
        Frame3->show();
        // The last search text is dropped, but the chosen radio button stays as it was.
        Text3->clear();
        Text3->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Lets a month chosen with the arrow keys be applied with Enter, even when it is already
        // the current entry.
        if (cmb_mnth->hasFocus()) {
            cmb_mnth_Click();
            return true;
        }
        // Enter in the To box does nothing.
        return txt_date->hasFocus();
    default:
        return false;
    }
}

void sales_register_form::cmb_mnth_Click()
{
    // The index counts from April as 0, so January is 9. The years come from the hidden boxes
    // because the month alone does not say which calendar year it falls in.
    const auto p = month_period(cmb_mnth->currentIndex(), 4, txt_min_yr->text(), txt_max_yr->text());
    // Without a period both boxes keep their present text.
    if (!p) return;
    Text1->setText(p->from);
    txt_date->setText(p->to);
}

std::optional<std::pair<QDate, QDate>> sales_register_form::period()
{
    // A box holding no date runs no report and writes nothing.
    for (QLineEdit* box : {Text1, txt_date}) {
        // The boxes are tried in order, From before To, and the first bad one gets the message and
        // the focus. With both empty, the user is therefore asked for From first.
        if (!date_in_box(box).isValid()) {
            check_valid_date(box);
            box->setFocus();
            return std::nullopt;
        }
    }
    return std::make_pair(date_in_box(Text1), date_in_box(txt_date));
}

void sales_register_form::show_register_rows(const std::vector<QStringList>& rows)
{
    Grid* gr = MSFlexGrid1;
    gr->set_redraw(false);
    // Row 0 is the heading, so 40 records need 41 rows and record 0 lands in row 1. An empty
    // result shrinks the grid to its heading and removes the rows of an earlier run. Every record
    // must hold at least kRegisterColumns texts, because the inner loop indexes without checking.
    gr->set_rows(1 + int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < sales_registers::kRegisterColumns; ++c) gr->set_text_matrix(r + 1, c, rows[size_t(r)][c]);
    gr->set_redraw(true);
    // The return register keeps its rows for "&To Excel" and shows only its reports.
    if (book_ == Book::returns) return;
    // The grid opens under the frame at its full width, and the window grows to hold it.
    widen_cols_to_texts(gr);
    // Comes after the columns are widened, so it works with their final widths.
    fit_grid_width_200(gr);
    gr->setMinimumHeight(320);
    gr->show();
    // A maximized window keeps its size and place.
    if (isMaximized()) return;
    adjustSize();
    // Grown, the window stays on the screen.
    if (const QScreen* sc = screen()) {
        const QRect avail = sc->availableGeometry();
        const QRect frame = frameGeometry();
        // A window that already fits is left where the user put it. Otherwise it is centred, and
        // max keeps its top left corner on the screen: with 1280 pixels available from 0 and a
        // frame of 1400, 639 - 700 = -61 becomes 0.
        if (!avail.contains(frame))
            move(std::max(avail.left(), avail.center().x() - frame.width() / 2),
                 std::max(avail.top(), avail.center().y() - frame.height() / 2));
    }
}

void sales_register_form::cmd_reg_Click()
{
    const auto p = period();
    if (!p) return;
    const auto [from, to] = *p;
    const Session& s = session();
    // Declared outside the try block because print_report uses it after the database work is done.
    sales_registers::ReportRun run;
    try {
        db::Connection& c = main_db();
        sales_registers::write_period(c, s.current_fid, from, to);
        if (book_ == Book::sales) {
            // For sales only, and before the register and its rows are built, so both come after
            // the values have been written.
            sales_registers::write_line_taxable_values(c, s.current_fid, from, to);
            run = sales_registers::sales_register(from, to, s.current_fid, s.gst_start_date);
            // Gets the same dates, firm and GST start date as the printed register, so grid and
            // report cover the same selection.
            show_register_rows(sales_registers::sales_register_rows(c, from, to, s.current_fid, s.gst_start_date));
        } else {
            run = sales_registers::return_register(from, to, s.current_fid, s.gst_start_date);
            show_register_rows(sales_registers::return_register_rows(c, from, to, s.current_fid, s.gst_start_date));
        }
    } catch (const db::Error& e) {
        if (!show_if_database_failure(e)) ui::msg_box(e.text(), ui::vbOKOnly);
        // Printing is skipped after a database error, when run may still be empty.
        return;
    }
    print_report(session_books(), run.report, false, false, 1, CrystalReport1, run.formula);
}

void sales_register_form::cmd_excel_Click()
{
    try {
        // The row count includes the heading row, so the column titles are part of what is
        // exported. The label is built from the two date boxes, in the form "from To to".
        export_grid_to_excel(MSFlexGrid1, MSFlexGrid1->rows(), MSFlexGrid1->cols(),
                             masked_date_text(Text1) + " To " + masked_date_text(txt_date), 1, QString());
    } catch (...) {
        // Any exception, whatever its type, ends in this one message, and the form stays usable.
        ui::msg_box("Excel Drivers Missing,Click On Print Register for Report Preview", ui::vbInformation);
    }
}

// Prints party-wise for sales and day-wise for returns. It neither stores the period nor touches
// the grid.
void sales_register_form::cmd_datewiese_Click()
{
    const auto p = period();
    if (!p) return;
    const qint64 fid = session().current_fid;
    const sales_registers::ReportRun run = book_ == Book::sales ? sales_registers::sales_partywise(p->first, p->second, fid)
                                               : sales_registers::return_datewise(p->first, p->second, fid);
    print_report(session_books(), run.report, false, false, 1, CrystalReport1, run.formula);
}

void sales_register_form::cmd_month_Click()
{
    const auto p = period();
    if (!p) return;
    const sales_registers::ReportRun run = sales_registers::return_monthwise(p->first, p->second, session().current_fid);
    print_report(session_books(), run.report, false, false, 1, CrystalReport1, run.formula);
}

void sales_register_form::Text3_Enter()
{
    // The hidden order box follows the search: Name for account name and TIN, Bill No for invoice
    // number.
    cmb_ord_by->setCurrentIndex(1);
    // Grid columns counted from 0, so they must move with the headings: 3 for the account name, 4
    // for the TIN and 5 for the invoice number.
    int column = 3;
    if (Option2->isChecked()) column = 4;
    else if (Option3->isChecked()) {
        column = 5;
        cmb_ord_by->setCurrentIndex(2);
    }
    // This focus is provisional. A match hands it on to the grid below, so the To box keeps it
    // only when nothing is found.
    if (masked_date_text(txt_date) != blank_masked_date) txt_date->setFocus();
    Grid* gr = MSFlexGrid1;
    const QString wanted = Text3->text();
    // Only the rows the window shows are looked through.
    const int rows = gr->isVisible() ? gr->rows() : 0;
    for (int r = 1; r < rows; ++r) {
        // Compares the start of the cell without regard to case, and the first match from the top
        // wins. An empty search text matches the first data row.
        if (!gr->text_matrix(r, column).startsWith(wanted, Qt::CaseInsensitive)) continue;
        gr->set_row(r);
        gr->set_col(0);
        gr->set_row_sel(r);
        gr->set_col_sel(sales_registers::kRegisterColumns - 1);
        // In a grid of more than 35 rows, five rows are left above the match: a hit in row 40 puts
        // row 35 at the top. Shorter grids and hits in the first five rows start at row 1.
        gr->set_top_row(gr->rows() > 35 && r > 5 ? r - 5 : 1);
        Frame3->hide();
        gr->setFocus();
        return;
    }
    ui::msg_box("No Accounts With This Name.", ui::vbInformation, "Notice");
    Frame3->hide();
}

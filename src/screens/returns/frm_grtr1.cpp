/*
 * Runs the GSTR-1 screen from choosing a month to writing the portal file. Choosing a month fills
 * the two date boxes; choosing a section calls build(), which checks the dates, reads the
 * section's rows into grid_, notes section and dates in built_ and paints the grid through
 * show_grid(). "Create File" writes from grid_, not from the grid on screen, and rebuilds first
 * unless built_ matches the chosen month and section. So grid_ counts as current just while built_
 * is set, and code that makes the rows stale has to reset built_. form_load() must run before a
 * month is chosen, as it fills the hidden year boxes that month_period() reads.
 */
#include "screens/returns/frm_grtr1.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/returns/mdl_return_files.h"
#include "engine/app/mdl_start_up.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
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
#include "engine/common/mdl_road_links.h"
#include "engine/common/mdl_schema_upgrade.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// kTotalRed marks cells of the total row, kNavy the value column, and the brighter kNegativeRed
// the taxable values below zero that also switch "Create File" off.
const QColor kTotalRed(200, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kNegativeRed(255, 0, 0);


// The list entry the combo box's text names exactly (letter case counts), or -1.
int list_entry(const QComboBox* box)
{
    // The text is looked up rather than currentIndex(), because typing in the box can leave the
    // index on an earlier choice. "B2B" gives 0 and "b2b" gives -1.
    return box->findText(box->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

const char* const kHelpText =
    "B2B: the bills of sale to registered dealers. Check every invoice of the invoice file against this "
    "list: a sale to a registered dealer that is missing here means the party is to be marked "
    "\"Registered Dealer\" in its details (Edit GSTIN) and saved.\n\n"
    "B2CL: the bills of sale to unregistered dealers of more than 250000.\n"
    "B2CS: the bills of sale to unregistered dealers of 250000 or less.\n"
    "Of these two only the summary is uploaded to the GST portal, by typing the figures shown on the "
    "screen there.";

}

frm_grtr1::frm_grtr1()
{
    setWindowTitle("GSTR-1");
    lbl_frame = new QLabel("GSTR-1", this);
    lbl_frame->setAlignment(Qt::AlignCenter);
    lbl_frame->setMinimumSize(195, 69);
    lbl_grey = new QLabel(this);
    lbl_grey->setMinimumHeight(41);
    lbl_firm_name = new QLabel(lbl_grey);
    lbl_firm_name->setAlignment(Qt::AlignCenter);

    auto* controls = new QFrame(this);
    auto* cl = new QGridLayout(controls);
    lm = new QLabel("&Month", controls);
    cmb_mnth = typing_combo(controls);
    lm->setBuddy(cmb_mnth);
    rr = new QLabel("Select &Type", controls);
    cmb_type = typing_combo(controls);
    rr->setBuddy(cmb_type);
    lf = new QLabel("&From", controls);
    Text1 = new QLineEdit(controls);
    make_masked_date_box(Text1);
    lf->setBuddy(Text1);
    lt = new QLabel("T&o", controls);
    txt_date = new QLineEdit(controls);
    make_masked_date_box(txt_date);
    lt->setBuddy(txt_date);
    cl->addWidget(lm, 0, 0);
    cl->addWidget(cmb_mnth, 0, 1);
    cl->addWidget(rr, 1, 0);
    cl->addWidget(cmb_type, 1, 1);
    cl->addWidget(lf, 2, 0);
    cl->addWidget(Text1, 2, 1);
    cl->addWidget(lt, 3, 0);
    cl->addWidget(txt_date, 3, 1);
    cmb_mnth->setMinimumContentsLength(10);
    cmb_type->setMinimumContentsLength(10);
    cmd_xml = new QPushButton("Create File", controls);
    cmd_edit = new QPushButton("Edit GSTIN", controls);
    cmt_to_excel = new QPushButton("To Excel", controls);
    // An auto-default button is pressed by Enter while it has the focus; form_key_down() leaves
    // Enter alone outside the two lists.
    for (QPushButton* b : {cmd_xml, cmd_edit, cmt_to_excel}) b->setAutoDefault(true);
    cl->addWidget(cmd_xml, 4, 0, 1, 2);
    cl->addWidget(cmt_to_excel, 5, 0, 1, 2);
    cl->addWidget(cmd_edit, 6, 0, 1, 2);
    cl->setRowStretch(7, 1);

    txt_min_yr = new QLineEdit(controls);
    txt_max_yr = new QLineEdit(controls);
    txt_gstdate = new QLineEdit(controls);
    txt_country = new QLineEdit(controls);
    // These boxes are in no layout and must be hidden by hand, or they would be drawn over the
    // corner of the controls frame. The two year boxes are working storage: form_load() fills them
    // and month_period() gets their text.
    for (QLineEdit* hidden : {txt_min_yr, txt_max_yr, txt_gstdate, txt_country}) hidden->hide();

    Frame1 = new QFrame(this);
    auto* hl = new QVBoxLayout(Frame1);
    Picture1 = new QLabel(kHelpText, Frame1);
    Picture1->setWordWrap(true);
    Picture1->setMaximumWidth(520);
    Command2 = new QPushButton("Close", Frame1);
    Command2->setAutoDefault(true);
    hl->addWidget(Picture1);
    hl->addWidget(Command2, 0, Qt::AlignRight);

    MSFlexGrid1 = new Grid(this);
    MSFlexGrid1->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(lbl_frame);
    auto* bar = new QVBoxLayout;
    bar->addWidget(lbl_grey);
    top->addLayout(bar, 1);
    auto* grey_layout = new QHBoxLayout(lbl_grey);
    grey_layout->addWidget(lbl_firm_name);
    auto* body = new QHBoxLayout;
    body->addWidget(controls);
    body->addWidget(Frame1, 0, Qt::AlignLeft | Qt::AlignTop);
    body->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body);
    // The section's grid takes the window's whole width under the boxes: the widest section
    // shows its last column.
    layout->addWidget(MSFlexGrid1, 1);

    const QList<QWidget*> order = {Command2, cmb_mnth, cmb_type, Text1, txt_date, cmd_xml, cmt_to_excel, cmd_edit,
                                   MSFlexGrid1};
    // Each call places one widget after its predecessor, so the pairs have to be linked from first
    // to last; nine widgets make eight links.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    enter_sends_tab(Text1);
    enter_sends_tab(txt_date);

    // activated fires when the operator picks an entry, not on setCurrentIndex(). That lets the
    // code set either list without starting a month change or a build; where it wants the effect,
    // it calls the click method itself.
    connect(cmb_mnth, &QComboBox::activated, this, [this](int) { cmb_mnth_Click(); });
    connect(cmb_type, &QComboBox::activated, this, [this](int) { cmb_type_Click(); });
    connect(cmd_xml, &QPushButton::clicked, this, [this] { cmd_xml_Click(); });
    connect(cmd_edit, &QPushButton::clicked, this, [this] { cmd_edit_Click(); });
    connect(cmt_to_excel, &QPushButton::clicked, this, [this] { cmt_to_excel_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(MSFlexGrid1, &Grid::double_clicked, this, [this](int, int) { MSFlexGrid1_DblClick(); });
    cmb_mnth->installEventFilter(this);
}

// Sets up the session, the lists and the colours, then shows the help panel with the grid hidden.
// The results of report_errors() are not looked at here, so loading goes on after a step that
// failed.
void frm_grtr1::form_load()
{
    Session& s = session();
    report_errors([this] { style_gst_form(this); });
    report_errors([] {
        open_connection();
        run_schema_upgrade(session_books(), UpgradeCaller::gstr1);
    });
    app_state().show_menu_on_close = true;
    cmb_type->clear();
    cmb_type->addItems({"B2B", "B2CL", "B2CS", "HSN"});
    // Filling an empty combo box selects its first entry. Without this the box would read "B2B"
    // although no section had been built; the month list is cleared the same way below.
    cmb_type->setCurrentIndex(-1);
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);
    app_state().outside_menu_mode = true;
    app_state().returns_screen_flag = true;

    cmb_mnth->clear();
    cmb_mnth->addItems(gstr1_months());
    cmb_mnth->setCurrentIndex(-1);

    style_gst_title(lbl_frame, lbl_grey, lbl_firm_name, Qt::white);
    for (QLabel* l : {lm, lf, lt, rr}) l->setAutoFillBackground(false);
    for (QLineEdit* box : {Text1, txt_date})
        fit_box_to_text(box, "00-00-00000");
    Frame1->setAutoFillBackground(true);
    set_back_color(Frame1, QColor(217, 217, 217));
    txt_country->setText("India");

    session().ind_wt_flag = read_ind_wt_flag();
    app_state().cash_old_flag = read_cash_old_flag();
    set_mode_flag();
    set_up_session_user();
    report_errors([&s] { load_year_period(s.current_yr_id); });
    lbl_firm_name->setText(s.firm_name);
    // s refers to the live session, so it shows the period that load_year_period() has just
    // stored; reading it earlier would give the former year. A year from 01-04-2018 to 31-03-2019
    // puts 2018 and 2019 in the boxes, and an invalid date leaves its box empty.
    txt_min_yr->setText(s.year_from.isValid() ? QString::number(s.year_from.year()) : QString());
    txt_max_yr->setText(s.year_to.isValid() ? QString::number(s.year_to.year()) : QString());
    app_state().show_menu_on_close = true;
    txt_gstdate->setText("30-06-2017");
    // The pattern must match the text set just above, here 30 June 2017; a text in another layout
    // would give an invalid date.
    s.gst_start_date = QDate::fromString(txt_gstdate->text(), "dd-MM-yyyy");
    set_mode_flag();
    report_errors([] { finish_schema_upgrade(session_books()); });

    Frame1->show();
    MSFlexGrid1->hide();
    // grid_ is left as it is, but with built_ empty "Create File" has to build again before it
    // writes.
    built_.reset();
    form_activate();
    Command2->setFocus();
}

void frm_grtr1::form_activate()
{
    // The account editor comes with its own part of the program; until it is there the
    // button does nothing and says so by being disabled.
    cmd_edit->setEnabled(bool(form_opener("frm_edit_per_dtls")));
}

void frm_grtr1::Command2_Click()
{
    Frame1->hide();
    cmb_mnth->setFocus();
}

// Hides the grid because its rows may belong to another period, then writes the month's first and
// last day into the boxes. built_ and grid_ are kept: cmd_xml_Click() compares built_ with the
// month before using the rows. When month_period() gives nothing, the date boxes keep their text.
void frm_grtr1::cmb_mnth_Click()
{
    MSFlexGrid1->hide();
    const auto period = month_period(cmb_mnth->currentIndex(), 7, txt_min_yr->text(), txt_max_yr->text());
    if (!period) return;
    Text1->setText(period->from);
    txt_date->setText(period->to);
}

void frm_grtr1::cmb_type_Click()
{
    // A text that names no section leaves the grid and built_ untouched.
    if (const auto section = gstr1_section_named(cmb_type->currentText())) build(*section);
}

void frm_grtr1::Get_B2B() { build(Gstr1Section::B2B); }
void frm_grtr1::Get_B2cl() { build(Gstr1Section::B2CL); }
void frm_grtr1::Get_B2cs() { build(Gstr1Section::B2CS); }
void frm_grtr1::Get_HSN() { build(Gstr1Section::HSN); }

// A true result doesn't mean there are rows. A failed query also returns true, with built_ emptied
// by clear_grid(), and so does an empty section, with built_ set and no rows. Callers that need
// data must check built_ and grid_ as well.
bool frm_grtr1::build(Gstr1Section section)
{
    // show_grid() switches the button off for a negative taxable value and nothing else switches
    // it on again, so each build starts by enabling it.
    cmd_xml->setEnabled(true);
    if (!check_required_field(Text1, "Initial date")) return false;
    if (!check_required_field(txt_date, "Final Date")) return false;
    if (!check_valid_date(Text1)) {
        Text1->setFocus();
        return false;
    }
    if (!check_valid_date(txt_date)) {
        txt_date->setFocus();
        return false;
    }
    const QDate from = date_in_box(Text1);
    const QDate to = date_in_box(txt_date);
    // The query fills a local, so grid_ and built_ change together and just after a successful
    // read.
    Gstr1Grid result;
    const bool ok = report_errors([&] {
        open_connection();
        result = gstr1_section(main_db(), section, session().current_fid, from, to);
    });
    if (!ok) {
        clear_grid();
        return true;
    }
    grid_ = result;
    built_ = Built{section, from, to};
    show_grid(grid_);
    if (grid_.rows.empty()) {
        ui::msg_box(grid_.empty_message, ui::vbInformation, "Sorry");
        // show_grid() doesn't alter the grid's visibility when there are no rows, so a grid still
        // showing from an earlier section stays in view unless this section asks for it to be
        // hidden.
        if (grid_.hide_when_empty) MSFlexGrid1->hide();
    }
    return true;
}

// Row 0 is left to the headings, the data starts at row 1 and the total comes last: three data
// rows make five grid rows with the total in row 4. Redrawing is off from here to the end, so an
// early return added in between would leave the grid frozen.
void frm_grtr1::show_grid(const Gstr1Grid& gd)
{
    Grid* gr = MSFlexGrid1;
    const int cols = int(gd.headings.size());
    gr->set_redraw(false);
    set_grid_columns(gr, gd.headings, gd.widths, gd.width_margin);
    // At most the width of its columns; on a narrow screen it scrolls instead of widening the window.
    gr->setMinimumWidth(120);
    if (!gd.rows.empty()) {
        const int data = int(gd.rows.size());
        gr->set_rows(data + 2);
        for (int i = 0; i < data; ++i)
            for (int c = 0; c < cols; ++c) gr->set_text_matrix(i + 1, c, gd.rows[size_t(i)].value(c));
        // A negative value_column means that the section has no such column to colour.
        if (gd.value_column >= 0) gr->set_range_fore_color(1, gd.value_column, data, gd.value_column, kNavy);
        // negative_rows counts data rows from 0, hence the shift by one: entry 2 colours grid row
        // 3.
        for (int i : gd.negative_rows) gr->set_range_fore_color(i + 1, gd.taxable_column, i + 1, gd.taxable_column, kNegativeRed);
        const int total = data + 1;
        for (int c = 0; c < cols; ++c) gr->set_text_matrix(total, c, gd.total.value(c));
        std::vector<int> marked = gd.total_columns;
        // For B2B these positions replace total_columns, so a change in the order of the B2B
        // columns has to be repeated here.
        if (gd.section == Gstr1Section::B2B) marked = {3, 8, 9, 10};
        for (int c : marked) {
            gr->set_range_font_bold(total, c, total, c, true);
            gr->set_range_fore_color(total, c, total, c, kTotalRed);
        }
        gr->set_top_row(1);
        MSFlexGrid1->show();
    }
    if (gd.has_negative()) cmd_xml->setEnabled(false);
    // Headings and figures show whole; the grid takes the columns' new width (it scrolls
    // where the screen is narrower).
    widen_cols_to_texts(gr);
    // The sum is taken after the columns were widened, as widening changes col_width(). Columns of
    // 1000 and 1500 with a margin of 300 give 2800 twips.
    int width = 0;
    for (int c = 0; c < cols; ++c) width += gr->col_width(c);
    gr->set_width_twips(width + gd.width_margin);
    gr->setMinimumWidth(120);
    gr->set_redraw(true);
}

// Empties the widget, built_ and grid_ together after a failed query, so that no rows of the
// previous section can go into a file.
void frm_grtr1::clear_grid()
{
    MSFlexGrid1->clear();
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->hide();
    built_.reset();
    grid_ = Gstr1Grid{};
}

void frm_grtr1::cmd_edit_Click()
{
    // Looked up again at the click; with no opener the method leaves before it has touched the
    // grid or the type.
    const FormOpener open = form_opener("frm_edit_per_dtls");
    if (!open) return;
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->hide();
    // Changing a party's GSTIN details can move its bills to another section, so the rows read
    // before are dropped and the type has to be chosen again.
    built_.reset();
    cmb_type->setCurrentIndex(-1);
    cmb_type->setEditText(QString());
    report_errors(open);
}

// Shows the length of the first cell in the current row without its outer blanks: " AB12 " gives
// 4.
void frm_grtr1::MSFlexGrid1_DblClick()
{
    const QString text = MSFlexGrid1->text_matrix(MSFlexGrid1->row(), 0).trimmed();
    ui::msg_box(QString::number(text.size()), ui::vbOKOnly);
}

void frm_grtr1::cmt_to_excel_Click()
{
    report_errors([this] {
        // Takes the rows from the grid widget, total row included, whereas the portal file is made
        // from grid_.rows without the total.
        export_grid_to_excel(MSFlexGrid1, MSFlexGrid1->rows(), MSFlexGrid1->cols(), "GSTR-1", 1, QString());
    });
}

void frm_grtr1::cmd_xml_Click()
{
    const int month = list_entry(cmb_mnth);
    if (month < 0) {
        ui::msg_box("Select A Month From The List (July To March)", ui::vbInformation, "Sorry");
        cmb_mnth->setFocus();
        return;
    }
    const auto section = gstr1_section_named(cmb_type->currentText());
    if (!section) {
        ui::msg_box("Select A Type From The List (B2B, B2CL, B2CS or HSN)", ui::vbInformation, "Sorry");
        cmb_type->setFocus();
        return;
    }
    // The month list was filled from gstr1_months() in the same order, so the list position also
    // finds the name used in the file path.
    const QString month_name = gstr1_months()[month];
    const auto period = month_period(month, 7, txt_min_yr->text(), txt_max_yr->text());
    if (!period) return;
    // The period is worked out from the month, not read from the date boxes. If the operator
    // shortened July to 15-07 before building, built_->to differs from 31-07 and the whole month
    // is built again.
    const QDate from = read_typed_date(period->from);
    const QDate to = read_typed_date(period->to);
    // The file carries the month in its name: it holds that month's rows of that section,
    // so a grid built for anything else is built again first.
    if (!built_ || built_->section != *section || built_->from != from || built_->to != to) {
        cmb_mnth->setCurrentIndex(month);
        Text1->setText(period->from);
        txt_date->setText(period->to);
        // false means a date was refused; an empty built_ means the query failed. There is nothing
        // to write in either case.
        if (!build(*section) || !built_) return;
        if (grid_.rows.empty()) return;   // the build has said so
        if (grid_.has_negative()) {
            ui::msg_box("A Taxable Value Is Below Zero: Correct The Bill And Choose The Type Again.",
                        ui::vbExclamation, "Sorry");
            return;
        }
    }
    // Reached with no rows when the section had already been built for this month and was found
    // empty.
    if (grid_.rows.empty()) {
        ui::msg_box(kNoRecordsForMonth, ui::vbInformation, "Sorry");
        return;
    }
    // build() enables the button before it checks the dates, so after a refused date the button
    // can be on while grid_ still holds negative rows.
    if (grid_.has_negative()) return;

    const QString program = platform::program_folder();
    const QString path = gstr1_file_path(program, session().firm_name, *section, month_name);
    QString error;
    // On failure the reason comes back in error and the success message is skipped.
    if (!write_return_bytes(path, gstr1_file_bytes(*section, grid_.headings, grid_.rows), &error)) {
        ui::msg_box(error, ui::vbCritical, "Error");
        return;
    }
    const QString name = gstr1_section_name(*section);
    ui::msg_box("File Created Successfully at " +
                    QDir::toNativeSeparators(gstr1_returns_folder(program, session().firm_name) + "/" + name + "/" + name),
                ui::vbOKOnly);
}

void frm_grtr1::form_unload(bool&)
{
    if (session().qty_billing) show_dashboard();
    else open_main_menu();
}

// Returning true means the key has been dealt with here; false leaves it to the usual handling.
bool frm_grtr1::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        unload();
        return true;
    case Qt::Key_F4:
        // Ctrl+F4 and Alt+F4 are passed on so that they keep their window meaning; other F4
        // presses open the firm's details in place of this form.
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        forms::open_in_place_of(this, show_firm_details_editor);
        return true;
    default:
        break;
    }
    if (!forms::is_enter_key(e)) return false;
    // Enter in a list takes the entry its text names, as picking it would, and moves on;
    // a text that names no entry chooses nothing.
    QWidget* w = focusWidget();
    // The focus can be on the combo box or on a child such as its text field, so both are
    // accepted.
    if (w == cmb_mnth || (w && w->parentWidget() == cmb_mnth)) {
        const int i = list_entry(cmb_mnth);
        if (i >= 0) {
            // cmb_mnth_Click() reads the index, not the text, so a typed month has to become the
            // current entry first.
            cmb_mnth->setCurrentIndex(i);
            cmb_mnth_Click();
            cmb_type->setFocus();
        }
        return true;
    }
    if (w == cmb_type || (w && w->parentWidget() == cmb_type)) {
        const int i = list_entry(cmb_type);
        if (i >= 0) {
            cmb_type->setCurrentIndex(i);
            // The focus isn't moved afterwards, so a date box that build() focused because of an
            // invalid date keeps it.
            cmb_type_Click();
        }
        return true;
    }
    return false;
}

bool frm_grtr1::form_event_filter(QObject* watched, QEvent* e)
{
    // Reaching the month list by Tab or mouse puts the help away just as its "Close" button does.
    // The event still goes on to the base class, so the list gets its focus normally.
    if (watched == cmb_mnth && e->type() == QEvent::FocusIn) Frame1->hide();
    return Form::form_event_filter(watched, e);
}

/*
 * Shows the purchase register of a period in a grid, with a VAT comparison and a list of bills
 * entered twice, and sends it to reports or Excel. Choosing a month, pressing Enter in the to-date
 * or returning to the window leads to txt_to_Dt_Enter, which rebuilds the whole view.
 * cmb_names_Click replaces the grid's content with one party's rows, through the same reset_grid
 * and show_rows. The date boxes, the hidden combo boxes and row_tins_ are the state these methods
 * share. row_tins_ must stay in step with the grid's rows, because the Find by TIN looks rows up
 * by index.
 */
#include "screens/purchase/lists/frm_purchase_register.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/guard.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_notice.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_excel_export.h"
#include "screens/common/excel_export_grid.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace purchase_register;

namespace {

const QColor kRegisterTotalRed(200, 0, 0);
const char* const kNoTransactions = "No tranactons During the Period You entered";

// The default QColor is invalid and means the usual background. For a given colour
// autoFillBackground is needed as well, since a child widget does not otherwise paint its
// palette's Window colour.
QFrame* register_frame(QWidget* parent, const QColor& back = QColor())
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    if (back.isValid()) {
        f->setAutoFillBackground(true);
        QPalette p = f->palette();
        p.setColor(QPalette::Window, back);
        f->setPalette(p);
    }
    return f;
}

}

frm_purchase_register::frm_purchase_register()
{
    setWindowTitle("Purchase Register");
    Label3 = heading_label("Purchase Register", this);
    Label3->setFont(QFont("Times New Roman", 16, QFont::Bold));
    cmb_mnth = new QComboBox(this);
    txt_fr_dt = new QLineEdit(this);
    txt_to_Dt = new QLineEdit(this);
    for (QLineEdit* box : {txt_fr_dt, txt_to_Dt}) {
        make_masked_date_box(box);
        box->setFont(QFont("Courier New", 11));
        // The whole date shows however narrow the window.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(blank_masked_date) + 16);
        box->installEventFilter(this);
    }
    txt_min_yr = new QLineEdit(this);
    txt_max_yr = new QLineEdit(this);
    cmb_ord_by = new QComboBox(this);
    cmb_names = new QComboBox(this);
    // Hidden, but still in use: the two years feed month_period, cmb_ord_by gives the party
    // register's order and cmb_names its account.
    for (QWidget* w : std::initializer_list<QWidget*>{txt_min_yr, txt_max_yr, cmb_ord_by, cmb_names}) w->hide();
    cmd_edit = new QPushButton("Edit TIN", this);
    cmd_reg = new QPushButton("&Print Register", this);
    cmd_partywise = new QPushButton("Partywise", this);
    cmd_datewiese = new QPushButton("&Datewise", this);
    cmd_excel = new QPushButton("&To Excel", this);
    txt_taxrate = new QLineEdit(this);
    txt_taxrate->setMaximumWidth(80);

    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel("Select Month", this));
    strip->addWidget(cmb_mnth);
    strip->addWidget(txt_fr_dt);
    strip->addWidget(new QLabel(" To", this));
    strip->addWidget(txt_to_Dt);
    strip->addSpacing(16);
    strip->addWidget(cmd_edit);
    strip->addWidget(cmd_reg);
    strip->addWidget(cmd_partywise);
    strip->addWidget(cmd_datewiese);
    strip->addWidget(cmd_excel);
    strip->addWidget(new QLabel("Tax Rate", this));
    strip->addWidget(txt_taxrate);
    strip->addStretch(1);

    Frame1 = register_frame(this);
    msg = new Grid(Frame1);
    Label4 = new QLabel(Frame1);
    QPalette blue = Label4->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 192));
    Label4->setPalette(blue);
    auto* f1 = new QVBoxLayout(Frame1);
    f1->addWidget(Label4);
    f1->addWidget(msg, 1);
    // The four frames start hidden, and each is shown by the action that has something to put in
    // it.
    Frame1->hide();

    // The VAT check: the VAT Account's debits against the register's VAT.
    fram_diff = register_frame(this);
    txt_ac = new QLineEdit(fram_diff);
    txt_reg = new QLineEdit(fram_diff);
    txt_diff = new QLineEdit(fram_diff);
    auto* fd = new QHBoxLayout(fram_diff);
    for (const auto& [caption, box] : {std::pair{"Account", txt_ac}, {"Register", txt_reg}, {"Difference", txt_diff}}) {
        box->setReadOnly(true);
        fd->addWidget(new QLabel(caption, fram_diff));
        fd->addWidget(box);
    }
    fd->addStretch(1);
    fram_diff->hide();

    fram_double = register_frame(this, QColor(125, 200, 168));
    msgflx_double = new Grid(fram_double);
    auto* fdbl = new QVBoxLayout(fram_double);
    fdbl->addWidget(msgflx_double);
    fram_double->hide();

    Frame3 = register_frame(this, QColor(192, 192, 255));
    Text3 = new QLineEdit(Frame3);
    Option1 = new QRadioButton("&Account Name", Frame3);
    Option2 = new QRadioButton("&TIN", Frame3);
    Option3 = new QRadioButton("&Invoice Number", Frame3);
    Option1->setChecked(true);
    auto* f3 = new QHBoxLayout(Frame3);
    f3->addWidget(new QLabel("Find", Frame3));
    f3->addWidget(Text3, 1);
    f3->addWidget(Option1);
    f3->addWidget(Option2);
    f3->addWidget(Option3);
    Frame3->hide();

    auto* lower = new QHBoxLayout;
    lower->addWidget(Frame1, 3);
    lower->addWidget(fram_double, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label3);
    layout->addLayout(strip);
    layout->addWidget(Frame3);
    layout->addLayout(lower, 1);
    layout->addWidget(fram_diff);
    set_key_preview(true);
    Text3->installEventFilter(this);
    txt_taxrate->installEventFilter(this);

    // activated is emitted for the user's choice only, so setCurrentIndex in code does not run
    // these handlers; methods that set a combo box call the follow-up themselves.
    connect(cmb_mnth, &QComboBox::activated, this, [this](int) { cmb_mnth_Click(); });
    connect(cmb_ord_by, &QComboBox::activated, this, [this](int) {
        if (!masked_date_is_blank(txt_to_Dt)) txt_to_Dt_Enter();
    });
    connect(cmb_names, &QComboBox::activated, this, [this](int) { cmb_names_Click(); });
    // A typed from-date is the whole period until the to-date is typed.
    connect(txt_fr_dt, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The VAT figures belong to the period they were worked out for, so a changed from-date
        // clears them.
        txt_reg->clear();
        txt_ac->clear();
        txt_to_Dt->setText(text);
    });
    connect(msgflx_double, &Grid::double_clicked, this, [this](int, int) { msgflx_double_DblClick(); });
    connect(cmd_edit, &QPushButton::clicked, this, [this] { cmd_edit_Click(); });
    connect(cmd_reg, &QPushButton::clicked, this, [this] { cmd_reg_Click(); });
    connect(cmd_partywise, &QPushButton::clicked, this, [this] { cmd_partywise_Click(); });
    connect(cmd_datewiese, &QPushButton::clicked, this, [this] { cmd_datewiese_Click(); });
    connect(cmd_excel, &QPushButton::clicked, this, [this] { cmd_excel_Click(); });
}

void frm_purchase_register::form_load()
{
    Session& s = session();
    app_state().register_notice_kind = "pur";
    forms::get<frm_notice>()->show_modal();
    // The interstate rows' expenses set to 0 with the upgrade's repairs: one look for all.
    report_errors([&s] {
        ColumnProbe probe(main_db());
        upgrade_database(probe, ReadsTogether(), {{interstate_expenses_repair(s.current_fid)}});
    });
    style_form(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    // The year's bounds are loaded into the session before the two lines below read them; the
    // hidden year boxes then serve every month choice.
    report_errors([&] { load_year_period(s.current_yr_id); });
    txt_min_yr->setText(s.year_from.toString("yyyy"));
    txt_max_yr->setText(s.year_to.toString("yyyy"));
    cmb_ord_by->addItems({"Date", "Name", "Bill No", "TIN"});
    cmb_ord_by->setCurrentIndex(0);
    cmb_mnth->addItems({"April", "May", "June", "July", "August", "September", "October", "November", "December",
                        "January", "February", "March"});
    // Adding items to an empty combo box selects the first one. Clearing the choice keeps
    // currentText empty, and form_activate relies on that to tell that no month has been chosen
    // yet.
    cmb_mnth->setCurrentIndex(-1);
    txt_fr_dt->setText(blank_masked_date);
    cmb_mnth->setFocus();
}

void frm_purchase_register::form_activate()
{
    // Coming back to the window rebuilds the register, so changes made elsewhere, such as a TIN
    // updated after F4, are picked up. Before a month is chosen nothing is run, which also avoids
    // a message about blank dates at opening.
    if (!cmb_mnth->currentText().isEmpty()) txt_to_Dt_Enter();
}

void frm_purchase_register::form_unload(bool&) { open_main_menu(); }

bool frm_purchase_register::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // Escape works in two steps: the first closes the list of double bills if it is showing,
        // the next closes the window.
        if (fram_double->isVisible()) {
            fram_double->hide();
            txt_fr_dt->setFocus();
        } else {
            // The zero timer puts the unload off until control is back in the event loop, so the
            // window is not taken down inside its own key handler.
            QTimer::singleShot(0, this, forms::guarded([this] { unload(); }));
        }
        return true;
    case Qt::Key_F1:
        show_key_legend(this, "F4   = Update TIN\r\n\r\nF8   = Find Name / TIN / Inv no");
        return true;
    case Qt::Key_F4:
        Frame1->hide();
        // form_opener can give an empty result, and then the key does nothing further; an error
        // while opening is reported rather than thrown out of the key handler.
        if (const FormOpener open = form_opener("frm_update_tin")) report_errors(open);
        return true;
    case Qt::Key_F8:
        Frame3->show();
        Text3->clear();
        Text3->setFocus();
        return true;
    case Qt::Key_F12:
        if (const FormOpener open = form_opener("frm_merge_items")) report_errors(open);
        return true;
    default:
        break;
    }
    // The focused box decides what Enter does. In any other widget the key falls through to the
    // false below and is left unhandled here.
    if (forms::is_enter_key(e)) {
        if (focusWidget() == txt_fr_dt) {
            txt_to_Dt->setFocus();
            return true;
        }
        if (focusWidget() == txt_to_Dt) {
            txt_to_Dt_Enter();
            return true;
        }
        if (focusWidget() == Text3) {
            Text3_Enter();
            return true;
        }
        if (focusWidget() == txt_taxrate) {
            txt_taxrate_Enter();
            return true;
        }
    }
    return false;
}

bool frm_purchase_register::form_event_filter(QObject* watched, QEvent* e)
{
    if ((watched == txt_fr_dt || watched == txt_to_Dt) && e->type() == QEvent::FocusIn) {
        select_day_of_date_box(static_cast<QLineEdit*>(watched));
    }
    return Form::form_event_filter(watched, e);
}

// Both dates are written even when the result is false, so they may be used only after true. One
// message covers either box.
bool frm_purchase_register::read_period(QDate& from, QDate& to)
{
    from = date_in_box(txt_fr_dt);
    to = date_in_box(txt_to_Dt);
    if (from.isValid() && to.isValid()) return true;
    ui::msg_box("Enter Valid Date", ui::vbCritical, "Error");
    return false;
}

// Leaves only the heading row and hides the frame, so a caller that stops early, on a bad date or
// a failed query, shows no old rows. row_tins_ is emptied with them because its indexes are grid
// rows.
void frm_purchase_register::reset_grid()
{
    msg->clear();
    msg->set_rows(1);
    msg->set_cols(kRegisterColumns);
    msg->set_fixed_cols(0);
    const QStringList headings = register_headings();
    const std::vector<int> widths = register_widths();
    for (int c = 0; c < kRegisterColumns; ++c) {
        msg->set_text_matrix(0, c, headings.value(c));
        msg->set_col_width(c, widths[size_t(c)]);
    }
    fit_grid_width_600(msg);
    Frame1->hide();
    row_tins_.clear();
}

// The rows under the headings and the total row of columns 4 to 13 in dark red bold.
void frm_purchase_register::show_rows(const std::vector<QStringList>& rows)
{
    const QStringList totals = register_totals(rows);
    // Row 0 is the headings and the totals come last: three bills fill rows 1 to 3, the totals
    // take row 4 and the grid gets 5 rows. Each row passed in must have kRegisterColumns cells, as
    // they are indexed without a check.
    const int total_row = int(rows.size()) + 1;
    msg->set_rows(total_row + 1);
    msg->bulk_fill([&](Grid::Bulk& b) {
        for (size_t i = 0; i < rows.size(); ++i)
            for (int c = 0; c < kRegisterColumns; ++c) b.text(int(i) + 1, c, rows[i][c]);
        for (int c = 0; c < kRegisterColumns; ++c) b.text(total_row, c, totals[c]);
    });
    msg->set_range_fore_color(total_row, 4, total_row, 13, kRegisterTotalRed);
    msg->set_range_font_bold(total_row, 4, total_row, 13, true);
    // Headings and figures show whole; a party's name takes more lines rather than widen
    // the register past the screen.
    for (int c = 0; c < kRegisterColumns; ++c)
        if (c != 2) widen_col_to_texts(msg, c);
    // The widths are settled before the wrapping, because the number of lines a name needs depends
    // on the final width of column 2.
    fit_grid_width(msg, 380);
    wrap_col_texts(msg, 2);
    Frame1->show();
}

void frm_purchase_register::txt_to_Dt_Enter()
{
    // The old view and its VAT figures go first, so that a bad date or a failed query leaves
    // nothing from an earlier period on show.
    reset_grid();
    txt_reg->clear();
    txt_ac->clear();
    QDate from, to;
    if (!read_period(from, to)) return;
    const qint64 fid = session().current_fid;
    std::vector<RegisterRow> found;
    if (!report_errors([&] {
            open_connection();
            found = register_rows(main_db(), fid, from, to);
        }))
        return;
    std::vector<QStringList> rows;
    rows.reserve(found.size());
    // The empty entry stands for the heading row, so the TIN of found[0] lands at index 1, the
    // grid row of the first bill.
    row_tins_ = {QString()};
    for (size_t i = 0; i < found.size(); ++i) {
        rows.push_back(register_cells(found[i], int(i) + 1));
        row_tins_ << found[i].tin;
    }
    // Stays empty when the period has no bills; the VAT check still runs with it, so the account's
    // side is shown even then.
    QStringList totals;
    if (rows.empty()) {
        ui::msg_box(kNoTransactions, ui::vbExclamation, "Notice");
    } else {
        show_rows(rows);
        totals = register_totals(rows);
        report_errors([] { load_firm_tin_and_type(); });
        Label4->setText(register_heading(session().firm_tin, from, to));
    }
    report_errors([&] {
        const VatCheck check = vat_check(main_db(), fid, from, to, totals);
        // The account figure is optional. Without one the box stays blank, as cleared above, while
        // the other two are still filled.
        if (check.account) txt_ac->setText(format_00_00(*check.account));
        txt_reg->setText(format_00_00(check.register_vat));
        txt_diff->setText(format_00_00(check.difference));
        fram_diff->show();
    });
    // The names of the period's parties, for the party register.
    cmb_names->clear();
    // Each name is kept once, in the order of its first bill: rows for A, B, A give the list A, B.
    QStringList names;
    for (const RegisterRow& r : found)
        if (!names.contains(r.hd_nm)) names << r.hd_nm;
    cmb_names->addItems(names);
    // Runs last and on its own query, so the list of double bills matches the period just shown.
    cmd_double_Click();
}

void frm_purchase_register::cmb_mnth_Click()
{
    // The combo box starts at April as index 0, hence the 4 passed as the first month; the year
    // boxes supply the calendar years. Without a period the dates are left alone.
    const auto period = month_period(cmb_mnth->currentIndex(), 4, txt_min_yr->text(), txt_max_yr->text());
    if (!period) return;
    // The from-date has to be set first: its change handler copies it into the to-date, and the
    // line below then puts in the real end. In the reverse order the period would shrink to its
    // first day.
    txt_fr_dt->setText(period->from);
    txt_to_Dt->setText(period->to);
    txt_to_Dt_Enter();
}

void frm_purchase_register::cmb_names_Click()
{
    // The VAT comparison covers all parties of the period, so it is taken away from a single
    // party's register.
    fram_diff->hide();
    // The account is looked up before anything else because txt_to_Dt_Enter, which may run below,
    // clears and refills cmb_names and would lose the chosen name.
    const qint64 account = head_id_by_name_escaped(session_books(), cmb_names->currentText());
    if (cmb_ord_by->currentText().isEmpty()) {
        cmb_ord_by->setCurrentIndex(0);
        if (!masked_date_is_blank(txt_to_Dt)) txt_to_Dt_Enter();
    }
    reset_grid();
    QDate from, to;
    if (!read_period(from, to)) return;
    // The index is cast straight to PartyOrder, so the items added in form_load must keep the
    // order of that enum. With nothing selected the index is -1, and max turns it into 0.
    const auto order = PartyOrder(std::max(0, cmb_ord_by->currentIndex()));
    std::vector<PartyRow> found;
    if (!report_errors([&] {
            open_connection();
            found = party_register_rows(main_db(), session().current_fid, account, from, to, order);
        }))
        return;
    // reset_grid has already hidden the frame, so after this message no register is on show.
    if (found.empty()) {
        ui::msg_box(kNoTransactions, ui::vbExclamation, "Notice");
        return;
    }
    std::vector<QStringList> rows;
    row_tins_ = {QString()};
    for (size_t i = 0; i < found.size(); ++i) {
        rows.push_back(party_register_cells(found[i], int(i) + 1));
        row_tins_ << found[i].tin;
    }
    show_rows(rows);
    report_errors([] { load_firm_tin_and_type(); });
    Label4->setText(register_heading(session().firm_tin, from, to));
}

void frm_purchase_register::cmd_double_Click()
{
    fram_double->hide();
    const QDate from = date_in_box(txt_fr_dt);
    const QDate to = date_in_box(txt_to_Dt);
    // Bad dates end this without a message, unlike read_period; the frame hidden above then simply
    // stays hidden.
    if (!from.isValid() || !to.isValid()) return;
    std::vector<DuplicateBill> found;
    if (!report_errors([&] { found = duplicate_bills(main_db(), session().current_fid, from, to); })) return;
    msgflx_double->clear();
    msgflx_double->set_cols(5);
    msgflx_double->set_fixed_cols(0);
    const int widths[] = {650, 3500, 1200, 1200, 1200};
    for (int c = 0; c < 5; ++c) msgflx_double->set_col_width(c, widths[c]);
    // The frame is shown only at the end, when there are double bills to list.
    if (found.empty()) return;
    msgflx_double->set_rows(int(found.size()) + 1);
    for (size_t i = 0; i < found.size(); ++i) {
        const int r = int(i) + 1;
        const DuplicateBill& d = found[i];
        msgflx_double->set_text_matrix(r, 0, QString::number(r));
        msgflx_double->set_text_matrix(r, 1, d.hd_nm);
        // The bill number is optional, and a missing one gives a blank cell rather than 0.
        msgflx_double->set_text_matrix(r, 2, d.billno ? QString::number(*d.billno) : QString());
        msgflx_double->set_text_matrix(r, 3, QString::number(d.rows));
        msgflx_double->set_text_matrix(r, 4, d.date.toString("dd-MM-yyyy"));
    }
    fram_double->show();
}

void frm_purchase_register::msgflx_double_DblClick()
{
    const int r = msgflx_double->row();
    // Row 0 is the headings, and a row past the end is refused too, so the name is read only from
    // a listed bill.
    if (r < 1 || r >= msgflx_double->rows()) return;
    const QString name = msgflx_double->text_matrix(r, 1);
    const int at = cmb_names->findText(name);
    // The name is added when the combo box lacks it, so that the selection below finds it.
    // cmb_names_Click then takes its account from the selected text, and has to be called by hand
    // because setCurrentIndex does not emit activated.
    if (at < 0) cmb_names->addItem(name);
    cmb_names->setCurrentIndex(cmb_names->findText(name));
    fram_double->hide();
    cmb_names_Click();
}

void frm_purchase_register::Text3_Enter()
{
    // The order follows what is sought; the view is built again before the search.
    const int order = Option2->isChecked() ? 3 : Option3->isChecked() ? 2 : 1;
    cmb_ord_by->setCurrentIndex(order);
    if (!masked_date_is_blank(txt_to_Dt)) txt_to_Dt_Enter();
    QStringList texts;
    // The texts start with the heading row so that an index in the list is also a grid row.
    // row_tins_ has no entry for the total row, and value() gives an empty string there instead of
    // reading past the end.
    for (int r = 0; r < msg->rows(); ++r)
        texts << (Option2->isChecked() ? row_tins_.value(r) : msg->text_matrix(r, Option3->isChecked() ? 3 : 2));
    const int match = find_row(texts, Text3->text());
    Frame3->hide();
    // Row 0 is the headings and can never be a wanted hit, so 0 serves as the sign for nothing
    // found.
    if (match == 0) {
        ui::msg_box("No Accounts With This Name.", ui::vbInformation, "Notice");
        return;
    }
    // Selects the found row from column 0 to column 8, then scrolls to it. The focus goes to the
    // inner table so that the keyboard carries on from there.
    msg->set_row(match);
    msg->set_col(0);
    msg->set_row_sel(match);
    msg->set_col_sel(8);
    msg->set_top_row(find_top_row(match, msg->rows()));
    msg->table()->setFocus();
}

void frm_purchase_register::cmd_edit_Click()
{
    if (const FormOpener open = form_opener("frm_edit_per_dtls")) report_errors(open);
}

// The four prints differ only in kind: register_print turns it into a report name and a formula,
// and is handed the tax rate text each time. The dates come from the boxes, so no register needs
// to be on show.
void frm_purchase_register::print(RegisterPrint kind)
{
    QDate from, to;
    if (!read_period(from, to)) return;
    const Session& s = session();
    const purchase_register::Print p = register_print(kind, from, to, s.current_fid, s.gst_start_date, txt_taxrate->text());
    // The period is written to the database before the report is started; if that fails, nothing
    // is printed.
    if (!report_errors([&] {
            open_connection();
            write_print_period(main_db(), s.current_fid, from, to);
        }))
        return;
    print_report(session_books(), p.report, false, false, 1, CrystalReport1, p.formula,
                 {{"from_date", from.toString("dd-MM-yyyy")}, {"to_date", to.toString("dd-MM-yyyy")}});
}

void frm_purchase_register::cmd_reg_Click() { print(RegisterPrint::register_print); }
void frm_purchase_register::cmd_partywise_Click() { print(RegisterPrint::partywise); }
void frm_purchase_register::cmd_datewiese_Click() { print(RegisterPrint::datewise); }
void frm_purchase_register::txt_taxrate_Enter() { print(RegisterPrint::tax_rate); }

void frm_purchase_register::cmd_excel_Click()
{
    try {
        // Exports the grid as it stands, whether it holds the full register or one party's. The
        // column count passed is two less than the grid has, and the period's text goes along with
        // it.
        export_grid_to_excel(msg, msg->rows(), msg->cols() - 2,
                             masked_date_text(txt_fr_dt) + " To " + masked_date_text(txt_to_Dt), 1, QString());
    } catch (const std::exception&) {
        ui::msg_box("Excel Drivers Missing,Click On Print Register for Report Preview", ui::vbInformation);
    }
}

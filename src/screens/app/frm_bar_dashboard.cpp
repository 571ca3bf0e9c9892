/*
 * Shows the outlet firm's home screen and carries the session from loading the firm to leaving it.
 * Loading upgrades the books, fills the session and switches on quantity billing, on which the
 * choice of tile forms depends. A tile click goes through open_tile, which puts the working form
 * in the dashboard's place. The import keeps its lines in import_: reading fills them, the item
 * lookup completes them, and the grid and the save both work from them. Any unload ends in the
 * backup window.
 */
#include "screens/app/frm_bar_dashboard.h"
#include "engine/admin/mdl_firm_details.h"
#include "screens/admin/frm_sql_backup.h"
#include "engine/app/mdl_start_up.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "engine/common/mdl_schema_upgrade.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Tiles: 3855 x 975 twips, white bold Arial on sky blue.
QPushButton* tile(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(true);
    // Sizes are kept in twips and divided by 15 for pixels: 3855 / 15 = 257 wide and 975 / 15 = 65
    // high.
    b->setMinimumSize(3855 / 15, 975 / 15);
    b->setStyleSheet("QPushButton { background-color: rgb(0,175,240); color: white; border: none; "
                     "font-family: Arial; font-weight: bold; font-size: 14pt; }"
                     "QPushButton:focus { border: 3px solid rgb(0,0,128); }"
                     "QPushButton:disabled { background-color: rgb(190,225,240); color: rgb(240,240,240); }");
    return b;
}

// The order is shared by the grid columns, the widths in fill_grid and the fields of a line in the
// file. c_date to c_rate are copied from the file by index, c_item_id and c_item_name come from
// the item lookup, and c_count must stay last because it gives the number of columns.
enum ImportCol { c_date, c_inv, c_code, c_qty, c_rate, c_item_id, c_item_name, c_count };


}

// Worked out at each call, so the answer follows session().qty_billing as it stands then. In a
// quantity run both tiles name the same form, and only app_state().qty_form_mode, set by the click
// handlers, tells a sale from a purchase.
QString sales_tile_form() { return session().qty_billing ? "frm_gst_sale_only_qty" : "frm_gst_sale_bill"; }
QString purchase_tile_form() { return session().qty_billing ? "frm_gst_sale_only_qty" : "frm_GST_Purchase"; }

frm_bar_dashboard::frm_bar_dashboard()
{
    setWindowTitle("Dashboard");
    lbl_frame = new QLabel("Dashboard", this);
    lbl_frame->setAlignment(Qt::AlignCenter);
    lbl_frame->setMinimumSize(2925 / 15, 1035 / 15);
    lbl_grey = new QLabel(this);
    lbl_grey->setMinimumHeight(615 / 15);
    lbl_firm_name = new QLabel(this);
    lbl_firm_name->setAlignment(Qt::AlignCenter);

    lbl_billing = tile("Brands/Items", this);
    Label1 = tile("Sales", this);
    lbl_clear = tile("&Purchase Entry", this);
    lbl_save = tile("Cash/ Bank Entries", this);
    lbl_users = tile("Reports", this);
    Label2 = tile("GSTR-1", this);
    txt_gstdate = new QLineEdit(this);
    txt_country = new QLineEdit(this);
    txt_gstdate->hide();
    txt_country->hide();

    cmd_import = new QPushButton("&Imort", this);
    Command1 = new QPushButton("Command1", this);
    cmd_save = new QPushButton("&Save", this);
    msgflx = new Grid(this);
    // Hidden until F3 is pressed; the grid stays hidden longer, until the first import has filled
    // it.
    for (QPushButton* b : {cmd_import, Command1, cmd_save}) {
        b->setAutoDefault(true);
        b->hide();
    }
    msgflx->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(lbl_frame);
    auto* bar = new QVBoxLayout;
    bar->addWidget(lbl_grey);
    bar->addWidget(lbl_firm_name);
    top->addLayout(bar, 1);

    auto* tiles = new QVBoxLayout;
    // The gap between two tiles is their pitch less their height: (1200 - 975) / 15 = 15 pixels.
    tiles->setSpacing((1200 - 975) / 15);
    for (QPushButton* t : {lbl_billing, Label1, lbl_clear, lbl_save, lbl_users, Label2}) tiles->addWidget(t);
    tiles->addStretch();
    auto* import_buttons = new QHBoxLayout;
    import_buttons->addWidget(cmd_import);
    import_buttons->addWidget(Command1);
    import_buttons->addWidget(cmd_save);
    import_buttons->addStretch();
    auto* import_area = new QVBoxLayout;
    import_area->addLayout(import_buttons);
    import_area->addWidget(msgflx, 1);
    auto* body = new QHBoxLayout;
    body->addStretch(1);
    body->addLayout(tiles);
    body->addSpacing(40);
    body->addLayout(import_area, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(60);
    layout->addLayout(body, 1);

    connect(lbl_billing, &QPushButton::clicked, this, [this] { lbl_billing_Click(); });
    connect(Label1, &QPushButton::clicked, this, [this] { Label1_Click(); });
    connect(lbl_clear, &QPushButton::clicked, this, [this] { lbl_clear_Click(); });
    connect(lbl_save, &QPushButton::clicked, this, [this] { lbl_save_Click(); });
    connect(lbl_users, &QPushButton::clicked, this, [this] { lbl_users_Click(); });
    connect(Label2, &QPushButton::clicked, this, [this] { Label2_Click(); });
    connect(cmd_import, &QPushButton::clicked, this, [this] { cmd_import_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
}

void frm_bar_dashboard::form_load()
{
    Session& s = session();
    report_errors([this] { style_gst_form(this); });
    app_state().show_menu_on_close = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);
    app_state().outside_menu_mode = false;
    app_state().returns_screen_flag = false;
    // Each database step of the load has its own report_errors, so a step that fails is told and
    // the later ones still run.
    report_errors([] {
        open_connection();
        run_schema_upgrade(session_books(), UpgradeCaller::dashboard);
    });

    style_gst_title(lbl_frame, lbl_grey, lbl_firm_name, QColor(255, 0, 0));
    QFont nf("Arial", 14);
    nf.setBold(true);
    lbl_firm_name->setFont(nf);

    // The rates of the firm being worked on, not of whichever firm comes first.
    s.tax_inclusive_rates = false;
    // The flag was set to false just before, so a read that fails leaves false and not the value
    // of a firm opened earlier.
    report_errors([&s] { s.tax_inclusive_rates = firm_rates_include_tax(session_books()); });
    txt_country->setText("India");

    session().ind_wt_flag = read_ind_wt_flag();
    app_state().cash_old_flag = read_cash_old_flag();
    set_mode_flag();
    set_up_session_user();
    report_errors([&s] { load_year_period(s.current_yr_id); });
    lbl_firm_name->setText(s.firm_name);
    app_state().show_menu_on_close = true;
    txt_gstdate->setText("30-06-2017");
    // The text and the pattern must agree, day first: "30-06-2017" gives 30 June 2017, while a
    // text that doesn't fit would give an invalid date.
    s.gst_start_date = QDate::fromString(txt_gstdate->text(), "dd-MM-yyyy");
    set_mode_flag();
    report_errors([] { finish_schema_upgrade(session_books()); });
    // Must come before enable_tiles(), which asks for the sales and purchase form names, and these
    // depend on this flag.
    s.qty_billing = true;
    enable_tiles();
    lbl_billing->setFocus();
}

// The tiles follow the forms the program has each time the dashboard comes up.
void frm_bar_dashboard::form_activate() { enable_tiles(); }

void frm_bar_dashboard::showEvent(QShowEvent* e)
{
    enable_tiles();
    Form::showEvent(e);
}

void frm_bar_dashboard::enable_tiles()
{
    // The names must match those the click handlers open, or a tile would be enabled for one form
    // and try to open another. A form without an opener leaves its tile disabled.
    const std::pair<QPushButton*, QString> tiles[] = {
        {lbl_billing, "frm_gst_item"},       {Label1, sales_tile_form()},        {lbl_clear, purchase_tile_form()},
        {lbl_save, "frm_rtgs"},               {lbl_users, "frm_daily_statement"}, {Label2, "frm_grtr1"}};
    for (const auto& [t, form] : tiles) t->setEnabled(bool(form_opener(form)));
}

void frm_bar_dashboard::open_tile(const QString& form_name)
{
    const FormOpener open = form_opener(form_name);
    // The click handlers are public and can run without the tile being enabled, so the opener is
    // tested here too.
    if (!open) return;
    report_errors([&] { forms::open_in_place_of(this, open); });
    // The dashboard never stays hidden with nothing in its place.
    if (!isVisible() && !forms::other_form_visible(this)) show_modeless();
}

void frm_bar_dashboard::Label1_Click()
{
    // Set before the form opens, since a quantity run uses one form for sales (false) and
    // purchases (true).
    app_state().qty_form_mode = false;
    open_tile(sales_tile_form());
}

void frm_bar_dashboard::lbl_clear_Click()
{
    app_state().qty_form_mode = true;
    open_tile(purchase_tile_form());
}

void frm_bar_dashboard::lbl_billing_Click() { open_tile("frm_gst_item"); }
void frm_bar_dashboard::lbl_save_Click() { open_tile("frm_rtgs"); }
void frm_bar_dashboard::lbl_users_Click() { open_tile("frm_daily_statement"); }
void frm_bar_dashboard::Label2_Click() { open_tile("frm_grtr1"); }

void frm_bar_dashboard::cmd_import_Click()
{
    // The whole of import_ is replaced, so no line of an earlier import remains. After a refusal
    // the lookup and the grid still run, on whatever the new result holds.
    import_ = read_outlet_sales(outlet_sales_path(session().import_folder));
    if (!import_.refusal.isEmpty()) ui::msg_box(import_.refusal, ui::vbExclamation, "Sorry");
    // The lookup is a step of its own, so Command1 can repeat it on the lines already read without
    // reading the file again.
    Command1_Click();
    msgflx->show();
}

void frm_bar_dashboard::Command1_Click()
{
    report_errors([this] {
        open_connection();
        look_up_outlet_items(import_.lines, session().current_fid);
    });
    // Runs even when the lookup failed, so the operator still sees what the file contained.
    fill_grid();
}

void frm_bar_dashboard::fill_grid()
{
    Grid* gr = msgflx;
    // Drawing stays off until the last line of this method; a return added in between would leave
    // the grid frozen.
    gr->set_redraw(false);
    gr->clear();
    gr->set_rows(1);
    gr->set_cols(c_count);
    gr->set_fixed_rows(1);
    gr->set_fixed_cols(0);
    // The zero is the width of c_item_id: the id is kept in the grid without being visible.
    const int widths[c_count] = {1500, 900, 900, 1000, 1500, 0, 3500};
    for (int c = 0; c < c_count; ++c) {
        gr->set_col_width(c, widths[c]);
        gr->set_text_matrix(0, c, import_.heading.value(c));
    }
    fit_grid_width_600(gr);
    gr->setMinimumWidth(120);   // scrolls on a narrow screen
    // One row more than there are lines, for the heading in row 0: 3 lines make 4 rows, and the
    // data starts at row 1.
    gr->set_rows(int(import_.lines.size()) + 1);
    int r = 1;
    for (const OutletSaleLine& s : import_.lines) {
        for (int c = c_date; c <= c_rate; ++c) gr->set_text_matrix(r, c, s.fields.value(c));
        if (s.found) {
            // Replaces the raw rate text copied by the loop above. A line without an item keeps
            // the text as the file has it, and its two item columns stay blank.
            gr->set_text_matrix(r, c_rate, format_00_00(read_leading_number(s.fields.value(c_rate))));
            gr->set_text_matrix(r, c_item_id, QString::number(s.item_id));
            gr->set_text_matrix(r, c_item_name, s.item_name);
        }
        ++r;
    }
    gr->set_redraw(true);
}

void frm_bar_dashboard::cmd_save_Click()
{
    if (import_.lines.empty()) {
        ui::msg_box("There Are No Sales To Save: Import The File First.", ui::vbInformation, "Notice");
        return;
    }
    const std::vector<int> missing = lines_without_item(import_.lines);
    if (!missing.empty()) {
        QStringList numbers;
        for (int n : missing) numbers << QString::number(n);
        ui::msg_box("No Item Of This Outlet Has The Item Code Of Line " + numbers.join(", ") +
                        " of 1.csv. Nothing Was Saved.",
                    ui::vbExclamation, "Sorry");
        return;
    }
    OutletSaveResult result;
    // The result is filled inside the guarded step, so the success message is reached only when
    // that step reports no error.
    if (!report_errors([&] {
            open_connection();
            result = save_outlet_sales(import_.lines, session().current_fid);
        }))
        return;
    ui::msg_box(QString("%1 Lines Saved. %2 Invoices Skipped: They Were Saved Before.")
                    .arg(result.lines_saved)
                    .arg(result.invoices_skipped),
                ui::vbInformation, "Success");
}

void frm_bar_dashboard::form_unload(bool&)
{
    // Leaving the firm for the backup window closes every other window, whatever opened
    // it, as the main menu does.
    if (!leaving_firm()) {
        // The object has to live until the other windows are closed, hence the block. When a
        // leaving is already under way, that closing is skipped and only the backup window is
        // opened.
        const LeavingFirm leaving;
        forms::close_other_windows(this);
    }
    // Opened after the others are closed, so that it isn't closed along with them.
    forms::get<frm_sql_backup>()->show_modeless();
}

bool frm_bar_dashboard::form_key_down(QKeyEvent* e)
{
    // Combinations with Ctrl or Alt are passed on; otherwise Alt+F4 would open the firm details
    // editor instead of closing the window.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    switch (e->key()) {
    case Qt::Key_Escape:
        unload();
        return true;
    case Qt::Key_F4:
        forms::open_in_place_of(this, show_firm_details_editor);
        return true;
    case Qt::Key_F3:
        for (QPushButton* b : {cmd_import, Command1, cmd_save}) b->show();
        cmd_import->setFocus();
        return true;
    default:
        return false;
    }
}

/*
 * Lists the TDS rows of a date range, commission and ginning, and prints them. Picking a month
 * fills both dates and runs the same listing as Enter in the "To" box. The listing fills rows_,
 * which feeds the grid and both print buttons, so printing works on what was listed last. Running
 * the TDS again is left to frm_commission_master, which shows this form again when it unloads.
 */
#include "screens/purchase/tds/frm_new_tds.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/purchase/tds/frm_commission_master.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor kCommissionRow(241, 241, 241);
const QColor kGinningRow(253, 234, 218);
}

frm_new_tds::frm_new_tds()
{
    setWindowTitle("TDS Details");
    Label1 = heading_label("TDS Details", this);
    cmd_tds = new QPushButton("& Re Run TDS", this);
    Frame2 = new QGroupBox("Date Range", this);
    cmb_mnth = new QComboBox(Frame2);
    txt_fr_dt = new QLineEdit(Frame2);
    txt_to_Dt = new QLineEdit(Frame2);
    // Enter in the date boxes is answered by form_key_down, which checks the first date or runs
    // the listing.
    for (QLineEdit* b : {txt_fr_dt, txt_to_Dt}) {
        make_masked_date_box(b);
        b->setMaximumWidth(110);
        forms::set_own_enter(b);
    }
    auto* f2 = new QGridLayout(Frame2);
    add_caption_row(f2, 0, 0, "Month", cmb_mnth);
    add_caption_row(f2, 0, 2, "From", txt_fr_dt);
    add_caption_row(f2, 0, 4, "To", txt_to_Dt);
    f2->setColumnStretch(6, 1);  // the month and the dates side by side, not across the window

    Frame1 = new QGroupBox(this);
    msgflx = new Grid(Frame1);
    msgflx->set_fixed_cols(0);
    cmd_save = new QPushButton("&Details", Frame1);
    cmd_print_list = new QPushButton("Print List", Frame1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmd_save);
    buttons->addWidget(cmd_print_list);
    auto* f1 = new QVBoxLayout(Frame1);
    f1->addWidget(msgflx, 1);
    f1->addLayout(buttons);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1, 1);
    top->addWidget(cmd_tds);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Frame2);
    layout->addWidget(Frame1, 1);
    layout->addStretch(0);  // holds the boxes at the top while no list is shown
    setTabOrder(cmb_mnth, txt_fr_dt);
    setTabOrder(txt_fr_dt, txt_to_Dt);
    set_key_preview(true);

    // The activated signal comes from the user's choice only, so setting the index in form_load
    // starts no listing. Picking the same month again does run it again.
    connect(cmb_mnth, &QComboBox::activated, this, [this](int) { cmb_mnth_Click(); });
    connect(cmd_print_list, &QPushButton::clicked, this, [this] { cmd_print_list_Click(); });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    connect(cmd_tds, &QPushButton::clicked, this, [this] { cmd_tds_Click(); });
}

void frm_new_tds::form_load()
{
    style_form(this);
    const Session& s = session();
    // The period is loaded before the two years are taken from the session. A year from April 2024
    // to March 2025 gives "2024" and "2025", which month_period later receives.
    load_year_period(s.current_yr_id);
    start_year_ = QString::number(session().year_from.year());
    end_year_ = QString::number(session().year_to.year());
    setWindowState(windowState() | Qt::WindowMaximized);
    cmb_mnth->clear();
    // The order is part of the logic: the index goes to month_period as it is, so April must stay
    // at 0 and March at 11.
    cmb_mnth->addItems({"April", "May", "June", "July", "August", "September", "October", "November", "December",
                        "January", "February", "March"});
    cmb_mnth->setCurrentIndex(-1);
    reset_grid();
    Frame1->hide();
}

void frm_new_tds::form_unload(bool&) { open_main_menu(); }

bool frm_new_tds::form_key_down(QKeyEvent* e)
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

void frm_new_tds::reset_grid()
{
    msgflx->set_rows(1);
    msgflx->set_cols(8);
    set_grid_headers_4(msgflx, "S.No", "Party Name", "Commission Amount", "TDS");
    // Columns 4 to 7 have width 0 and stay out of sight. The listing keeps the row's kind in
    // column 4 and its hd_id in column 5.
    const int widths[] = {-1, 4500, 2500, 2500, 0, 0, 0, 0};
    for (int c = 0; c < 8; ++c) msgflx->set_col_width(c, widths[c]);
    fit_grid_width_600(msgflx);
}

void frm_new_tds::cmb_mnth_Click()
{
    // When no period comes back the dates stay as they are, and the listing below runs on them.
    if (const auto period = month_period(cmb_mnth->currentIndex(), 4, start_year_, end_year_)) {
        txt_fr_dt->setText(period->from);
        txt_to_Dt->setText(period->to);
    }
    txt_to_Dt_Enter();
}

void frm_new_tds::txt_fr_dt_Enter() { check_masked_date(txt_fr_dt); }

void frm_new_tds::txt_to_Dt_Enter()
{
    check_masked_date(txt_to_Dt);
    // Both dates must be valid before anything is cleared. The first bad one, "From" before "To",
    // gets the focus, and the earlier list stays on the screen.
    for (QLineEdit* box : {txt_fr_dt, txt_to_Dt})
        if (!date_in_box(box).isValid()) {
            ui::msg_box("Enter Valid Date", ui::vbExclamation, "Notice");
            box->setFocus();
            return;
        }
    reset_grid();
    // Emptied before the query, so a failed read leaves the grid with its header alone and no old
    // rows to print.
    rows_.clear();
    report_errors([this] {
        open_connection();
        const Session& s = session();
        rows_ = list_tds_details(main_db(), s.current_fid, date_in_box(txt_fr_dt), date_in_box(txt_to_Dt), s.year_from);
    });
    msgflx->set_rows(int(rows_.size()) + 1);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const TdsDetailRow& r = rows_[i];
        // Row 0 is the header, so rows_[0] goes to grid row 1, which is also its S.No.
        const int row = int(i) + 1;
        msgflx->set_text_matrix(row, 0, QString::number(row));
        msgflx->set_text_matrix(row, 1, r.name);
        msgflx->set_text_matrix(row, 2, format_00_00(r.amount));
        msgflx->set_text_matrix(row, 3, format_00_00(r.tds));
        msgflx->set_text_matrix(row, 4, QString::number(int(r.kind)));
        msgflx->set_text_matrix(row, 5, QString::number(r.hd_id));
        // A kind other than commission takes the ginning colour.
        color_grid_row(msgflx, row, r.kind == TdsKind::commission ? kCommissionRow : kGinningRow);
    }
    if (!rows_.empty()) Frame1->show();
}

// Both print buttons come through here, differing in the report's name and in with_kind. The dates
// are checked again because the boxes can be edited after the listing. The rows must be written
// before the report runs, and a failed write stops before it.
void frm_new_tds::print(const QString& report, bool with_kind)
{
    const QDate from = date_in_box(txt_fr_dt), to = date_in_box(txt_to_Dt);
    for (QLineEdit* box : {txt_fr_dt, txt_to_Dt})
        if (!date_in_box(box).isValid()) {
            ui::msg_box("Enter Valid Date", ui::vbExclamation, "Notice");
            box->setFocus();
            return;
        }
    if (!report_errors([&] {
            open_connection();
            write_tds_print_rows(main_db(), session().current_fid, from, to, rows_, with_kind);
        }))
        return;
    print_report(session_books(), report, false, false, 1, CrystalReport1, QString());
}

void frm_new_tds::cmd_print_list_Click() { print("tds_report_list", true); }

// Saves nothing despite its name: it is the "Details" button and prints the register.
void frm_new_tds::cmd_save_Click() { print("tds_register", false); }

void frm_new_tds::cmd_tds_Click()
{
    forms::open_in_place_of(this, [] { forms::get<frm_commission_master>()->show_modeless(); });
}

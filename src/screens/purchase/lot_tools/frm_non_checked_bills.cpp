#include "screens/purchase/lot_tools/frm_non_checked_bills.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/frm_msgbox.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "engine/purchase/lot_tools/mdl_lot_tools.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frm_non_checked_bills::frm_non_checked_bills()
{
    setWindowTitle("Bills To Checked");
    Label1 = heading_label("Bills To Checked", this);
    QFont heading = Label1->font();
    heading.setFamily("Verdana");
    Label1->setFont(heading);
    Frame2 = new QGroupBox(this);
    txt_fr_dt = new QLineEdit(Frame2);
    txt_to_Dt = new QLineEdit(Frame2);
    for (QLineEdit* b : {txt_fr_dt, txt_to_Dt}) {
        make_masked_date_box(b);
        b->setFont(QFont("Courier New", 12));
        b->setMaximumWidth(140);
        forms::set_own_enter(b);
    }
    auto* f2 = new QHBoxLayout(Frame2);
    f2->addWidget(txt_fr_dt);
    f2->addWidget(new QLabel("To", Frame2));
    f2->addWidget(txt_to_Dt);
    f2->addStretch(1);

    Frame1 = new QGroupBox(this);
    MSFlexGrid1 = new Grid(Frame1);
    MSFlexGrid1->set_fixed_cols(0);
    MSFlexGrid1->set_selection_mode(Grid::SelectionMode::by_row);
    txt = new QLineEdit(Frame1);
    txtxt = new QLineEdit(Frame1);
    txtxtxx = new QLineEdit(Frame1);
    QFont bold("Verdana", 9);
    bold.setBold(true);
    for (QLineEdit* b : {txt, txtxt, txtxtxx}) {
        b->setFont(bold);
        b->setReadOnly(true);
    }
    auto* totals = new QWidget(Frame1);
    totals->setMinimumHeight(24);
    for (QLineEdit* b : {txt, txtxt, txtxtxx}) b->setParent(totals);
    auto* f1 = new QVBoxLayout(Frame1);
    f1->addWidget(MSFlexGrid1, 1);
    f1->addWidget(totals);
    MSFlexGrid2 = new Grid(this);
    MSFlexGrid2->set_selection_mode(Grid::SelectionMode::by_row);

    auto* body = new QHBoxLayout;
    body->addWidget(Frame1, 3);
    body->addWidget(MSFlexGrid2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Frame2);
    layout->addLayout(body, 1);
    setTabOrder(txt_to_Dt, txt_fr_dt);
    set_key_preview(true);

    connect(txt_fr_dt, &QLineEdit::textChanged, this, [this] {
        Frame1->hide();
        MSFlexGrid1->set_rows(1);
    });
    connect(MSFlexGrid1, &Grid::clicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        if (forms::is_enter_key(e)) {
            e->accept();
            MSFlexGrid1_Click();
        }
    });
}

void frm_non_checked_bills::form_load()
{
    style_form(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    MSFlexGrid2->hide();
    load_year_period(session().current_yr_id);
    txt_fr_dt->setText(session().year_from.toString("dd-MM-yyyy"));
    txt_to_Dt->setText(session().year_to.toString("dd-MM-yyyy"));
    Frame1->hide();
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->set_cols(6);
    const int widths[] = {650, 1500, 1800, 1800, 2000, 0};
    for (int c = 0; c < 6; ++c) MSFlexGrid1->set_col_width(c, widths[c]);
    set_grid_headers_6(MSFlexGrid1, "S.No", "Date", "No of Purchases", "Bills Checked", "Bills to Be Checked",
                       "Total Bags");
    place_textbox_over_grid_cell(MSFlexGrid1, 2, txt, 75);
    place_textbox_over_grid_cell(MSFlexGrid1, 3, txtxt, 75);
    place_textbox_over_grid_cell(MSFlexGrid1, 4, txtxtxx, 75);
    MSFlexGrid2->set_rows(1);
    MSFlexGrid2->set_cols(3);
    MSFlexGrid2->set_fixed_cols(0);
    const int agent_widths[] = {600, 2500, 900};
    for (int c = 0; c < 3; ++c) MSFlexGrid2->set_col_width(c, agent_widths[c]);
    set_grid_headers_3(MSFlexGrid2, "Sl No", "Name", "Bags");
    txt_to_Dt_Enter();
    txt_to_Dt->setFocus();
}

void frm_non_checked_bills::form_unload(bool&) { open_main_menu(); }

bool frm_non_checked_bills::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (forms::is_enter_key(e)) {
        if (focusWidget() == txt_to_Dt) {
            txt_to_Dt_Enter();
            return true;
        }
        if (focusWidget() == txt_fr_dt) {
            txt_fr_dt_Enter();
            return true;
        }
    }
    return false;
}

void frm_non_checked_bills::txt_fr_dt_Enter()
{
    if (!masked_date_is_blank(txt_fr_dt)) check_masked_date(txt_fr_dt);
}

void frm_non_checked_bills::txt_to_Dt_Enter()
{
    if (!masked_date_is_blank(txt_to_Dt)) check_masked_date(txt_to_Dt);
    for (QLineEdit* box : {txt_fr_dt, txt_to_Dt})
        if (!date_in_box(box).isValid()) {
            show_msgbox_dialog("Sorry,Invalid Date");
            box->setFocus();
            return;
        }
    for (QLineEdit* b : {txt, txtxt, txtxtxx}) b->setText("0");
    MSFlexGrid1->set_rows(1);
    std::vector<CheckingDay> days;
    if (!report_errors([&] {
            open_connection();
            days = bills_to_check(main_db(), session().current_fid, date_in_box(txt_fr_dt), date_in_box(txt_to_Dt));
        }))
        return;
    qint64 purchases = 0, checked = 0, to_check = 0;
    MSFlexGrid1->set_rows(int(days.size()) + 1);
    // A year's days written at once: no cell is signalled on its own.
    MSFlexGrid1->bulk_fill([&](Grid::Bulk& b) {
        for (size_t i = 0; i < days.size(); ++i) {
            const CheckingDay& d = days[i];
            const int r = int(i) + 1;
            b.text(r, 0, QString::number(r));
            b.text(r, 1, d.date.toString("dd-MM-yyyy"));
            b.text(r, 2, QString::number(d.purchases));
            b.text(r, 3, QString::number(d.checked));
            b.text(r, 4, QString::number(d.to_check));
            b.text(r, 5, plain_number_text(d.bags));
            purchases += d.purchases;
            checked += d.checked;
            to_check += d.to_check;
        }
    });
    txt->setText(QString::number(purchases));
    txtxt->setText(QString::number(checked));
    txtxtxx->setText(QString::number(to_check));
    if (!days.empty()) Frame1->show();
}

void frm_non_checked_bills::MSFlexGrid1_Click()
{
    MSFlexGrid2->set_rows(1);
    const int row = MSFlexGrid1->row();
    const QDate date = row >= 1 && row < MSFlexGrid1->rows() ? read_typed_date(MSFlexGrid1->text_matrix(row, 1)) : QDate();
    if (!date.isValid()) {
        MSFlexGrid2->hide();
        return;
    }
    std::vector<WaitingAgent> agents;
    if (!report_errors([&] {
            open_connection();
            agents = agents_to_check(main_db(), session().current_fid, date);
        }))
        return;
    if (agents.empty()) {
        MSFlexGrid2->hide();
        return;
    }
    MSFlexGrid2->set_rows(int(agents.size()) + 1);
    for (size_t i = 0; i < agents.size(); ++i) {
        const int r = int(i) + 1;
        MSFlexGrid2->set_text_matrix(r, 0, QString::number(r));
        MSFlexGrid2->set_text_matrix(r, 1, agents[i].name);
        MSFlexGrid2->set_text_matrix(r, 2, plain_number_text(agents[i].bags));
    }
    MSFlexGrid2->show();
}

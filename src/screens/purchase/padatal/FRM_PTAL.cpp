#include "screens/purchase/padatal/FRM_PTAL.h"
#include "engine/platform/guard.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/purchase/padatal/frm_update_disp.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace padatal;

namespace {
const QColor kRed(192, 0, 0);

QFrame* popup_frame(QWidget* parent, const QString& caption, QVBoxLayout*& body)
{
    auto* f = new QFrame(parent);
    body = new QVBoxLayout(f);
    body->setContentsMargins(6, 6, 6, 6);
    if (!caption.isEmpty()) body->addWidget(new QLabel(caption, f));
    f->hide();
    return f;
}

QLineEdit* small_box(QWidget* parent, int width = 70)
{
    auto* b = new QLineEdit(parent);
    b->setMaximumWidth(width);
    return b;
}
}

FRM_PTAL::FRM_PTAL() : padatal_sheet_form(PadatalKind::by_lot)
{
    // Lot selection, in the order Enter walks it.
    Frame5 = new QFrame(this);
    cmb_type = new QComboBox(Frame5);
    txt_lt_form = small_box(Frame5);
    txt_lt_to = small_box(Frame5);
    make_number_box(txt_lt_form, NumberKind::Count, "Multiple Lot Codes");
    make_number_box(txt_lt_to, NumberKind::Count, "Multiple Lot Codes");
    txt_ltcd_to = small_box(Frame5);
    make_number_box(txt_ltcd_to, NumberKind::Count, "Lot Code");
    txt_ltct_from = new QLineEdit(Frame5);
    txt_ltct_from->hide();
    txt_dt = new QLineEdit(Frame5);
    make_masked_date_box(txt_dt);
    txt_dt->setMaximumWidth(100);
    txt_qty_nm = small_box(Frame5, 110);
    txt_rt_fr = small_box(Frame5);
    txt_rt_to = small_box(Frame5);
    make_number_box(txt_rt_fr, NumberKind::Rate, "Rate Range");
    make_number_box(txt_rt_to, NumberKind::Rate, "Rate Range");

    build_shared_controls();
    Frame1 = new QFrame(this);
    txt_date->setParent(Frame1);
    for (size_t i = 0; i < 4; ++i) {
        txt_dt_notes[i] = new QLineEdit(Frame1);
        txt_dt_notes[i]->setObjectName(QString("txt_dt%1").arg(i + 1));
        limit_to_column(txt_dt_notes[i], "pdtl_master", "dt1");
    }
    Check4->setParent(Frame1);
    txt_pdtl_nm->setParent(Frame1);

    txt_rf_bgs = new QLineEdit(this);
    make_number_box(txt_rf_bgs, NumberKind::Count, "Bags");
    txt_rf_rt = new QLineEdit(this);
    make_number_box(txt_rf_rt, NumberKind::Rate, "Rate/Bag");
    txt_col = new QLineEdit(this);
    make_number_box(txt_col, NumberKind::Amount, "Collie Chrg");
    txt_postage = new QLineEdit(this);
    make_number_box(txt_postage, NumberKind::Amount, "Postage");
    txt_phn = new QLineEdit(this);
    make_number_box(txt_phn, NumberKind::Amount, "Phone Chrg");
    for (QLineEdit* b : {txt_rf_bgs, txt_rf_rt, txt_col, txt_postage, txt_phn}) b->setAlignment(Qt::AlignRight);
    // A saved padatal's figures come back to these boxes by name.
    txt_rf_bgs->setObjectName("txt_rf_bgs");
    txt_rf_rt->setObjectName("txt_rf_rt");
    txt_col->setObjectName("txt_col");
    txt_postage->setObjectName("txt_postage");
    txt_phn->setObjectName("txt_phn");
    cmd_Clear_All = new QPushButton("&Clear All", this);
    cmd_Deleteshrtg = new QPushButton("D&elete", this);

    QVBoxLayout* body = nullptr;
    fram_edit_rate = popup_frame(this, "Edit Rate", body);
    txt_pls_minus = new QLineEdit(fram_edit_rate);
    make_number_box(txt_pls_minus, NumberKind::Rate, "Edit Rate", true);
    body->addWidget(txt_pls_minus);

    fram_qlty = popup_frame(this, "Edit Quality", body);
    txt_qlt_ltcd = new QLineEdit(fram_qlty);
    make_number_box(txt_qlt_ltcd, NumberKind::Count, "Lot Code");
    txt_qlt_nm = new QLineEdit(fram_qlty);
    limit_to_column(txt_qlt_nm, "daily_entry_master", "qnm");
    {
        auto* g = new QGridLayout;
        add_row(g, 0, "Lot Code", txt_qlt_ltcd);
        add_row(g, 1, "Quality", txt_qlt_nm);
        body->addLayout(g);
    }

    fram_date = popup_frame(this, "Edit Pur Date", body);
    txt_edt_dt = new QLineEdit(fram_date);
    body->addWidget(txt_edt_dt);

    fram_pdtl_dtls = popup_frame(this, "Padatal Details for a Lot Code", body);
    txt_pdtl_dtls = new QLineEdit(fram_pdtl_dtls);
    make_number_box(txt_pdtl_dtls, NumberKind::Count, "Lot Code");
    lblnmm = new QLabel(fram_pdtl_dtls);
    lbldtlss = new QLabel(fram_pdtl_dtls);
    lst_pdtls = new Grid(fram_pdtl_dtls);
    lst_pdtls->setMinimumHeight(140);
    {
        auto* g = new QGridLayout;
        add_row(g, 0, "Lot Code ", txt_pdtl_dtls);
        body->addLayout(g);
        body->addWidget(lblnmm);
        body->addWidget(lbldtlss);
        body->addWidget(lst_pdtls);
    }

    fram_actual = popup_frame(this, "Available Bags ,Weight", body);
    txt_take_bags = new QLineEdit(fram_actual);
    make_number_box(txt_take_bags, NumberKind::Count, "Bags");
    txt_take_wt = new QLineEdit(fram_actual);
    make_number_box(txt_take_wt, NumberKind::Weight, "Weight");
    msgflx_actual = new Grid(fram_actual);
    msgflx_actual->setMaximumHeight(60);
    lblnm = new QLabel(fram_actual);
    lbldtls = new QLabel(fram_actual);
    lbldis = new QLabel(fram_actual);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(txt_take_bags);
        h->addWidget(txt_take_wt);
        body->addLayout(h);
        body->addWidget(msgflx_actual);
        body->addWidget(lblnm);
        body->addWidget(lbldtls);
        body->addWidget(lbldis);
    }
    Text1 = new QLineEdit(this);
    Text1->hide();

    build_layout();

    connect(cmb_type, &QComboBox::currentIndexChanged, this, [this] { if (!resetting()) cmb_type_Click(); });
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    connect(txt_ltcd_to, &QLineEdit::textChanged, txt_ltct_from, &QLineEdit::setText);
    on_enter(txt_ltcd_to, [this] { txt_ltcd_to_Enter(); });
    on_enter(txt_take_wt, [this] { txt_take_wt_Enter(); });
    on_enter(txt_lt_to, [this] { txt_lt_to_Enter(); });
    on_enter(txt_dt, [this] { txt_dt_Enter(); });
    on_enter(txt_qty_nm, [this] { txt_qty_nm_Enter(); });
    on_enter(txt_rt_to, [this] { txt_rt_to_Enter(); });
    on_enter(txt_rt_fr, [] {});
    on_enter(txt_qlt_ltcd, [] {});
    on_enter(txt_qlt_nm, [this] { txt_qlt_nm_Enter(); });
    on_enter(txt_pls_minus, [this] { txt_pls_minus_Enter(); });
    on_enter(txt_pdtl_dtls, [this] { txt_pdtl_dtls_Enter(); });
    on_enter(txt_edt_dt, [this] { txt_edt_dt_Enter(); });
    on_enter(txt_rf_rt, [this] { txt_rf_rt_Enter(); });
    on_enter_then_next(txt_date, [this] { check_masked_date(txt_date); });
    for (QLineEdit* box : {txt_col, txt_phn, txt_postage}) on_enter_then_next(box, [this] { calculate_all(); });
    connect(txt_brkg, &QLineEdit::textChanged, this, [this] { if (!resetting()) calculate_all(); });
    connect(MSFlexGrid1, &Grid::double_clicked, this, [this](int r, int c) { grid_double_click(r, c); });
    MSFlexGrid1->table()->viewport()->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(txt_take_bags), static_cast<QWidget*>(txt_take_wt)})
        w->installEventFilter(this);
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(cmd_shrtg_Save, &QPushButton::clicked, this, [this] { cmd_shrtg_Save_Click(); });
    connect(cmd_Delete, &QPushButton::clicked, this, [this] { cmd_delete_Click(); });
    connect(cmd_Deleteshrtg, &QPushButton::clicked, this, [this] { cmd_Deleteshrtg_Click(); });
    connect(cmd_Clear_All, &QPushButton::clicked, this, [this] { cmd_clear_all_Click(); });
    set_key_preview(true);
}

void FRM_PTAL::build_layout()
{
    auto* sel = new QHBoxLayout(Frame5);
    sel->setContentsMargins(4, 2, 4, 2);
    const std::pair<const char*, QWidget*> picks[] = {{"Type", cmb_type}, {"Multiple Lot Codes", txt_lt_form},
                                                      {nullptr, txt_lt_to}, {"Lot Code ", txt_ltcd_to},
                                                      {"Date", txt_dt}, {"Quality", txt_qty_nm},
                                                      {"Rate Range", txt_rt_fr}, {nullptr, txt_rt_to}};
    for (const auto& [caption, box] : picks) {
        if (caption) {
            auto* l = new QLabel(caption, Frame5);
            l->setBuddy(box);
            sel->addWidget(l);
        }
        sel->addWidget(box);
    }
    sel->addStretch(1);
    sel->addWidget(cmd_Clear_All);

    auto* head = new QHBoxLayout(Frame1);
    head->setContentsMargins(4, 2, 4, 2);
    head->addWidget(new QLabel("Date", Frame1));
    head->addWidget(txt_date);
    const char* notes[] = {"Note 1", "Note2", "Note3", "Note4"};
    for (size_t i = 0; i < 4; ++i) {
        head->addWidget(new QLabel(notes[i], Frame1));
        head->addWidget(txt_dt_notes[i], 1);
    }
    head->addWidget(Check4);
    head->addWidget(txt_pdtl_nm);

    SheetLayout l;
    l.top = {Frame5, Frame1};
    l.totals_offset = 600 + 1100;
    l.bags_width = 800;
    l.weight_width = 1100;
    l.charges = {{"Avg.Rate", txt_avg},
                 {" Bags", txt_rf_bgs, new QLabel("Rate/Bag"), txt_rf_rt},
                 {"G Bags Amt", txt_gbags},
                 {"Cartage", txt_crtg, txt_crt_per_bag},
                 {"Pala Majuri", txt_pala, txt_pala_per_bag},
                 {"Makadam", txt_mkdm, txt_mkdm_per_bag},
                 {"Lr.Frt", txt_Frt},
                 {"Brokarage", txt_brkg},
                 {"Collie Chrg", txt_col},
                 {"Postage", txt_postage},
                 {"Phone Chrg", txt_phn},
                 {"Others", txt_others}};
    l.totals = {{"Ttl Amt", txt_first_ttl},     {"Packing", txt_pk},          {"Hamali", txt_hml},
                {"Weighing Fee", txt_wtf},      {"Association Fee", txt_Asf}, {"Bazar Cmn", txt_dal},
                {"Cess", txt_cess},             {"Bill Expenses", txt_sub_ttl}, {"Extra Expenses", txt_ttl_exp},
                {"Total Value", txt_first_grand}};
    l.red_captions = {"Ttl Amt", "Total Value"};
    l.refill_button = cmd_Deleteshrtg;
    l.side = {lst_pdtl_nms, fram_actual, fram_edit_rate, fram_qlty, fram_date, fram_pdtl_dtls, fram_Expns, Frame4};
    txt_rf_rt->setMaximumWidth(70);
    lay_out_sheet(l);
}

// --- Load, keys and close --------------------------------------------------------------------

void FRM_PTAL::set_up_lot_grid()
{
    set_up_columns(MSFlexGrid1, {600, 1100, 800, 1100, 1300, 2100, 1500, 800, 0, 3000},
                   {"S.No", "Lot Code", "Bags", "Weight", "Rate", "Amount", "P Date", "Lot No", "", "Purch From"});
}

void FRM_PTAL::load_steps()
{
    reset_sheet();
    show_proposed_day(txt_date);
    {
        const QSignalBlocker block(cmb_type);
        cmb_type->clear();
        cmb_type->addItems({"As It Is", "Refilled"});
    }
    lst_pdtl_nms->hide();
    set_up_lot_grid();
    fill_bases();
    cmb_type->setCurrentIndex(0);
    cmb_type_Click();
    set_back_color(fram_qlty, QColor(125, 200, 168));
    set_back_color(Frame7, QColor(255, 128, 128));
    for (QLabel* l : findChildren<QLabel*>("red_caption")) set_fore_color(l, kRed);
    list_open_padatals();
    load_default_rates();
}

void FRM_PTAL::form_unload(bool& cancel)
{
    if (!may_close()) {
        cancel = true;
        return;
    }
    report_errors([] { clear_table(session_books(), "tmp_for_padatal"); });
    open_main_menu();
}

void FRM_PTAL::sheet_line_columns(int& bags, int& weight, int& amount) const
{
    bags = lc_bags;
    weight = lc_weight;
    amount = lc_amount;
}

void FRM_PTAL::fill_sheet_input(SheetInput& in) const
{
    in.makadam_on_line_bags = cmb_type->currentText() != "Refilled";
    in.rf_bgs = txt_rf_bgs->text();
    in.rf_rt = txt_rf_rt->text();
    in.col = txt_col->text();
    in.phn = txt_phn->text();
    in.postage = txt_postage->text();
}

void FRM_PTAL::fill_sheet_boxes(SheetBoxes& b) const
{
    b.rf_bgs = txt_rf_bgs->text();
    b.rf_rt = txt_rf_rt->text();
    b.col = txt_col->text();
    b.postage = txt_postage->text();
    b.phn = txt_phn->text();
    for (size_t i = 0; i < 4; ++i) b.notes[i] = txt_dt_notes[i]->text();
}

int FRM_PTAL::default_rates_type() const { return std::max(cmb_type->currentIndex(), 0); }

QString FRM_PTAL::legend() const
{
    return "F2   = Edit Rate\n\nF3   = Edit Quality\n\nF4   = Edit Purchase Date\n\n"
           "F5   = Padtal Details For Lot Code\n\nF6   = Disply Balance Bags\n\nF7   = Extra Expences\n\n"
           "F8   = Update Padtal As Despached\n\nF9   = Fix Rates";
}

void FRM_PTAL::show_popup(QFrame* frame, QWidget* focus)
{
    for (QFrame* f : {fram_edit_rate, fram_qlty, fram_date, fram_pdtl_dtls, fram_Expns})
        if (f != frame) f->hide();
    if (!frame) return;
    frame->show();
    if (focus) focus->setFocus();
}

bool FRM_PTAL::sheet_key(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_F2:
        show_popup(fram_edit_rate, nullptr);
        txt_pls_minus->clear();
        txt_pls_minus->setFocus();
        return true;
    case Qt::Key_F3:
        show_popup(fram_qlty, nullptr);
        txt_qlt_ltcd->clear();
        txt_qlt_nm->clear();
        txt_qlt_ltcd->setFocus();
        return true;
    case Qt::Key_F4:
        show_popup(fram_date, nullptr);
        txt_edt_dt->clear();
        txt_edt_dt->setFocus();
        return true;
    case Qt::Key_F5:
        show_popup(fram_pdtl_dtls, nullptr);
        lbldtlss->clear();
        lblnmm->clear();
        txt_pdtl_dtls->clear();
        txt_pdtl_dtls->setFocus();
        return true;
    case Qt::Key_F6: {
        const FormOpener balance = form_opener("frm_balance");
        if (balance && ui::msg_box("Want to Display Balance Bags?", ui::vbYesNo | ui::vbQuestion, "Notice") == ui::vbYes)
            balance();
        return true;
    }
    case Qt::Key_F7:
        show_popup(nullptr, nullptr);
        return false;   // the sheet opens the expense lines
    case Qt::Key_F8:
        lst_pdtl_nms->hide();
        if (!has_right(Right::pdtl_ed) && Check4->isChecked()) {
            const QSignalBlocker block(Check4);
            Check4->setChecked(false);
            txt_pdtl_nm->hide();
        }
        forms::get<frm_update_disp>()->show_modeless();
        return true;
    case Qt::Key_Left:
        if (focusWidget() != txt_take_wt) return false;
        txt_take_bags->setFocus();
        return true;
    default:
        return false;
    }
}

bool FRM_PTAL::close_innermost()
{
    auto to_lot_code = [this] { txt_ltcd_to->setFocus(); };
    if (fram_Expns->isVisible()) {
        fram_Expns->hide();
        to_lot_code();
    } else if (Frame4->isVisible()) {
        Frame4->hide();
        Frame1->show();
    } else if (lst_pdtl_nms->isVisible()) {
        lst_pdtl_nms->hide();
    } else if (QFrame* f = fram_date->isVisible()        ? fram_date
                           : fram_edit_rate->isVisible() ? fram_edit_rate
                           : fram_pdtl_dtls->isVisible() ? fram_pdtl_dtls
                                                         : nullptr) {
        f->hide();
        to_lot_code();
    } else if (fram_actual->isVisible()) {
        fram_actual->hide();
        txt_take_bags->clear();
        txt_take_wt->clear();
        to_lot_code();
    } else if (fram_qlty->isVisible()) {
        fram_qlty->hide();
        to_lot_code();
    } else {
        return false;
    }
    return true;
}

bool FRM_PTAL::form_event_filter(QObject* watched, QEvent* e)
{
    if (watched == MSFlexGrid1->table()->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            const int row = MSFlexGrid1->table()->rowAt(m->position().toPoint().y());
            grid_right_click(row < 0 ? MSFlexGrid1->row() : row);
            return true;
        }
    }
    if (e->type() == QEvent::FocusIn && (watched == txt_take_bags || watched == txt_take_wt)) {
        auto* box = static_cast<QLineEdit*>(watched);
        QTimer::singleShot(0, box, forms::guarded([box] { box->selectAll(); }));
    }
    return padatal_sheet_form::form_event_filter(watched, e);
}

// --- Type, refill and Add to Existing ----------------------------------------------------

void FRM_PTAL::cmb_type_Click()
{
    load_default_rates();
    calculate_all();
    if (txt_lt_form->isVisible()) txt_lt_form->setFocus();
}

void FRM_PTAL::Check3_Click()
{
    if (Check3->isChecked()) {
        cmb_type->setCurrentIndex(1);
        Frame4->show();
        txt_rf_bags->clear();
        txt_rfkg->clear();
        reset_refill_grid(true);
        cmd_print->hide();
        txt_shrtg->clear();
        txt_rf_ttl_bgs->clear();
        txt_rf_ttl_wt->clear();
        txt_rf_bags->setFocus();
        Frame1->hide();
        load_default_rates();
    } else {
        cmb_type->setCurrentIndex(0);
        txt_rf_bags->clear();
        txt_rfkg->clear();
        reset_refill_grid(false);
        txt_rf_ttl_bgs->clear();
        txt_rf_ttl_wt->clear();
        Frame4->hide();
        Frame1->show();
        cmd_print->show();
    }
}

void FRM_PTAL::on_check4_changed()
{
    if (Check4->isChecked()) {
        if (cmb_type->currentText().isEmpty()) cmb_type->setCurrentIndex(0);
        txt_pdtl_nm->show();
        lst_pdtl_nms->show();
        list_open_padatals();
    } else {
        txt_pdtl_nm->hide();
        lst_pdtl_nms->hide();
    }
}

void FRM_PTAL::after_refill_group(const RefillGroup& g)
{
    txt_shrtg->setText(g.shrtg);
    txt_rf_bgs->setText(g.rf_ttl_bgs);
    calculate_all();
    txt_rf_bags->clear();
    txt_rfkg->clear();
    txt_rf_bags->setFocus();
}

void FRM_PTAL::txt_rf_rt_Enter()
{
    report_errors([&] {
        txt_gbags->setText(format_00_00(figure(txt_rf_rt->text()).times(figure(txt_rf_bgs->text()).to_double(), 2, Money::Rounding::HalfAwayFromZero)));
        calculate_all();
        if (auto rate = padatal_rate(txt_grnd->text(), txt_rf_ttl_wt->text())) txt_pdtl_rt->setText(*rate);
        txt_shrtg->setText(shortage_per_quintal(txt_tl_wt->text(), txt_rf_ttl_wt->text()));
    });
    txt_brkg->setFocus();
}

void FRM_PTAL::before_loading(const LoadedPadatal& p)
{
    const bool refilled = !p.refill.empty();
    if (cmb_type->currentIndex() != (refilled ? 1 : 0)) cmb_type->setCurrentIndex(refilled ? 1 : 0);
    if (Check3->isChecked() != refilled) {
        Check3->setChecked(refilled);
        Check3_Click();
    }
}

void FRM_PTAL::after_loading(const LoadedPadatal& p)
{
    if (!p.refill.empty()) show_loaded_refill(p);
}

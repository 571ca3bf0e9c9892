#include "screens/common/form_keys.h"
#include "screens/purchase/lot_tools/frm_qtwise.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_excel_export.h"
#include "screens/common/excel_export_grid.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "engine/platform/excel/workbook.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/report/report_formula.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const kQtwiseInvalidLot = "Enter Valid Lot Code.         ";
}

frm_qtwise::frm_qtwise()
{
    setWindowTitle("Akada Printing");
    Label6 = heading_label("Akada Printing", this);
    Frame2 = new QGroupBox(this);
    cmb_item = typing_combo(Frame2);
    txt_date = new QLineEdit(Frame2);
    txt_to_Dt = new QLineEdit(Frame2);
    for (QLineEdit* b : {txt_date, txt_to_Dt}) {
        make_masked_date_box(b);
        b->setMaximumWidth(110);
        forms::set_own_enter(b);
    }
    cmb_q_nms = new QComboBox(Frame2);
    cmb_q_nms->setEditable(true);
    cmb_q_nms->setInsertPolicy(QComboBox::NoInsert);
    txt_nm = new QLineEdit(Frame2);
    lst_nms = new QListWidget(this);
    cmb_ln_wise = typing_combo(Frame2);
    MSFlexGrid1 = new Grid(Frame2);
    MSFlexGrid1->set_fixed_cols(0);
    MSFlexGrid1->set_selection_mode(Grid::SelectionMode::by_row);
    txt_avg = new QLineEdit(Frame2);
    txt_ttl_bags = new QLineEdit(Frame2);
    txt_tl_wt = new QLineEdit(Frame2);
    txt_first_ttl = new QLineEdit(Frame2);
    for (QLineEdit* b : {txt_avg, txt_ttl_bags, txt_tl_wt, txt_first_ttl}) b->setReadOnly(true);
    Command2 = new QPushButton("Print &Summary ", Frame2);
    cmd_print = new QPushButton("&Print", Frame2);
    cmd_to_Excel = new QPushButton("&To Excel", Frame2);

    auto* top = new QGridLayout;
    const auto caption_over = [&](int col, const QString& caption, QWidget* w) {
        top->addWidget(new QLabel(caption, Frame2), 0, col);
        top->addWidget(w, 1, col);
    };
    caption_over(0, "Item", cmb_item);
    auto* dates = new QHBoxLayout;
    dates->addWidget(txt_date);
    dates->addWidget(new QLabel("To", Frame2));
    dates->addWidget(txt_to_Dt);
    top->addWidget(new QLabel("Date", Frame2), 0, 1);
    top->addLayout(dates, 1, 1);
    caption_over(2, " Quality", cmb_q_nms);
    caption_over(3, " Name", txt_nm);
    caption_over(4, "Line Wise", cmb_ln_wise);
    auto* bottom = new QHBoxLayout;
    auto* avg = new QVBoxLayout;
    avg->addWidget(txt_avg);
    avg->addWidget(new QLabel("Avg.Rate", Frame2));
    bottom->addLayout(avg);
    bottom->addWidget(txt_ttl_bags);
    bottom->addWidget(txt_tl_wt);
    bottom->addWidget(txt_first_ttl);
    bottom->addStretch(1);
    bottom->addWidget(Command2);
    bottom->addWidget(cmd_print);
    bottom->addWidget(cmd_to_Excel);
    auto* f2 = new QVBoxLayout(Frame2);
    f2->addLayout(top);
    f2->addWidget(MSFlexGrid1, 1);
    f2->addLayout(bottom);

    fram_edit_qty = new QGroupBox(this);
    txt_lot_code = new QLineEdit(fram_edit_qty);
    txt_cur_qty = new QLineEdit(fram_edit_qty);
    txt_cur_qty->setReadOnly(true);
    txt_new_qty = new QLineEdit(fram_edit_qty);
    for (QLineEdit* b : {txt_lot_code, txt_new_qty}) forms::set_own_enter(b);
    auto* fe = new QGridLayout(fram_edit_qty);
    fe->addWidget(heading_label("Edit Quality", fram_edit_qty), 0, 0, 1, 2);
    add_caption_row(fe, 1, 0, "Lot Code", txt_lot_code);
    add_caption_row(fe, 2, 0, "Quality", txt_cur_qty);
    add_caption_row(fe, 3, 0, "Save As", txt_new_qty);
    fram_edit_qty->setMaximumWidth(500);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(Frame2, 1);
    layout->addWidget(fram_edit_qty, 0, Qt::AlignHCenter);
    const QList<QWidget*> order{cmb_item, txt_date, txt_to_Dt, cmb_q_nms, txt_nm, cmd_print, txt_avg, txt_tl_wt,
                                txt_ttl_bags, txt_first_ttl, MSFlexGrid1, txt_lot_code, txt_cur_qty, txt_new_qty,
                                Command2, lst_nms, cmb_ln_wise, cmd_to_Excel};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    set_key_preview(true);

    names_ = new TypeAheadBox(txt_nm, lst_nms,
                              [](const QString& prefix, QListWidget* names, QListWidget*, QListWidget*) {
                                  names->clear();
                                  report_errors([&] {
                                      open_connection();
                                      names->addItems(creditor_debtor_names_like(main_db(), session().current_fid, prefix));
                                  });
                              },
                              this);
    connect(names_, &TypeAheadBox::accepted, this, [this] { lst_nms_Enter(); });
    connect(txt_nm, &QLineEdit::textChanged, this, [this] { cut_grid(false); });
    move_on_when_chosen(cmb_item, txt_date);
    connect(cmb_q_nms, &QComboBox::activated, this, [this](int) { cmb_q_nms_Click(); });
    connect(cmb_ln_wise, &QComboBox::activated, this, [this](int) { cmb_ln_wise_Click(); });
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(cmd_to_Excel, &QPushButton::clicked, this, [this] { cmd_to_Excel_Click(); });
    // The boxes' focus changes reach eventFilter through the key preview.
}

void frm_qtwise::form_load()
{
    style_form(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    report_errors([this] {
        open_connection();
        fill_item_list(cmb_item);
        cmb_item->setCurrentIndex(-1);
        MSFlexGrid1->set_rows(1);
        MSFlexGrid1->set_cols(11);
        const int widths[] = {1500, 1100, 800, 800, 1500, 1500, 1800, 3500, -1, 0, 0};
        for (int c = 0; c < 11; ++c) MSFlexGrid1->set_col_width(c, widths[c]);
        set_grid_headers_8(MSFlexGrid1, "Date", "Lot Code", "Lot No", "Bags", "Weight", "Rate", "Amount", "Agent");
        set_back_color(fram_edit_qty, QColor(125, 200, 168));
        db::Connection& c = main_db();
        quality_list_fixes(c, session().current_fid);
        cmb_ln_wise->clear();
        for (const qint64 line : account_lines(c, session().current_fid)) cmb_ln_wise->addItem(QString::number(line));
        cmb_ln_wise->setCurrentIndex(-1);
    });
    fram_edit_qty->hide();
    lst_nms->hide();
    cmb_item->setFocus();
}

void frm_qtwise::form_unload(bool&) { open_main_menu(); }

bool frm_qtwise::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F1:
        show_key_legend(this, "F2   = Edit Quantity");
        return true;
    case Qt::Key_F2:
        Frame2->hide();
        fram_edit_qty->show();
        txt_lot_code->clear();
        txt_cur_qty->clear();
        txt_new_qty->clear();
        txt_lot_code->setFocus();
        return true;
    case Qt::Key_Escape:
        if (fram_edit_qty->isVisible()) {
            fram_edit_qty->hide();
            Frame2->show();
            MSFlexGrid1->set_rows(1);
            txt_date->setFocus();
        } else {
            unload();
        }
        return true;
    default:
        break;
    }
    if (!forms::is_enter_key(e)) return false;
    QWidget* at = focusWidget();
    if (at == txt_date) txt_date_Enter();
    else if (at == txt_to_Dt) txt_to_Dt_Enter();
    else if (at == cmb_q_nms || (at && at->parentWidget() == cmb_q_nms)) cmb_q_nms_Click();
    else if (at == txt_lot_code) txt_lot_code_Enter();
    else if (at == txt_new_qty) txt_new_qty_Enter();
    else return false;
    return true;
}

bool frm_qtwise::form_event_filter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (watched == cmb_q_nms && cmb_q_nms->count() == 0 &&
            static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
            txt_date_Enter();
        else if (watched == txt_nm)
            select_all_text(txt_nm);
    }
    return Form::form_event_filter(watched, e);
}

void frm_qtwise::txt_date_Enter()
{
    check_masked_date(txt_date);
    txt_to_Dt->setText(txt_date->text());
    txt_to_Dt->setFocus();
}

bool frm_qtwise::period(QDate& from, QDate& to)
{
    from = date_in_box(txt_date);
    to = date_in_box(txt_to_Dt);
    return from.isValid() && to.isValid();
}

void frm_qtwise::cut_grid(bool keep_totals)
{
    MSFlexGrid1->set_rows(1);
    lots_.clear();
    if (!keep_totals)
        for (QLineEdit* b : {txt_ttl_bags, txt_tl_wt, txt_first_ttl}) b->clear();
}

void frm_qtwise::txt_to_Dt_Enter()
{
    cut_grid(false);
    check_masked_date(txt_to_Dt);
    QDate from, to;
    if (!period(from, to)) {
        ui::msg_box("Enter Valid Date.");
        return;
    }
    QStringList qualities;
    if (!report_errors([&] {
            open_connection();
            item_id_ = item_id_by_name(session_books(), cmb_item->currentText());
            qualities = qualities_of_period(main_db(), session().current_fid, item_id_, from, to);
        }))
        return;
    cmb_q_nms->clear();
    if (qualities.isEmpty()) {
        ui::msg_box("There Is No Transaction On This Date Period.       ");
        return;
    }
    cmb_q_nms->addItems(qualities);
    cmb_q_nms->setCurrentIndex(-1);
    cmb_q_nms->setFocus();
}

void frm_qtwise::show_lots(const std::vector<QualityLot>& lots, bool fill_even_when_empty)
{
    if (lots.empty() && !fill_even_when_empty) return;
    lots_ = lots;
    MSFlexGrid1->set_rows(int(lots.size()) + 1);
    MSFlexGrid1->bulk_fill([&](Grid::Bulk& b) {
        for (size_t i = 0; i < lots.size(); ++i) {
            const QualityLot& l = lots[i];
            const int r = int(i) + 1;
            b.text(r, 0, l.date.toString("dd-MM-yyyy"));
            b.text(r, 1, QString::number(l.lot_code));
            b.text(r, 2, l.lot_number);
            b.text(r, 3, l.bags);
            b.text(r, 4, format_00_0(l.weight));
            b.text(r, 5, format_00_00(l.rate));
            b.text(r, 6, format_00_00(l.amount));
            b.text(r, 7, l.agent);
            b.text(r, 8, l.bag_weights);
            b.text(r, 9, QString::number(l.hd_id));
            b.text(r, 10, l.quality);
        }
    });
    const QualityTotals t = quality_totals(lots);
    if (lots.empty()) {
        for (QLineEdit* b : {txt_ttl_bags, txt_tl_wt, txt_first_ttl}) b->clear();
    } else {
        txt_ttl_bags->setText(plain_number_text(t.bags));
        txt_tl_wt->setText(plain_number_text(t.weight));
        txt_first_ttl->setText(plain_number_text(t.amount));
    }
    txt_avg->setText(t.average ? format_00_00(*t.average) : QString());
}

void frm_qtwise::list(QualityListKind kind, qint64 line_or_agent)
{
    QDate from, to;
    period(from, to);
    QualityListRequest q;
    q.fid = session().current_fid;
    q.it_id = item_id_;
    q.from = from;
    q.to = to;
    q.quality = cmb_q_nms->currentText().trimmed();
    q.kind = kind;
    if (kind == QualityListKind::by_line) q.line = line_or_agent;
    if (kind == QualityListKind::by_agent) q.agent = line_or_agent;
    std::vector<QualityLot> lots;
    if (!report_errors([&] {
            open_connection();
            lots = quality_lots(main_db(), q);
        }))
        return;
    show_lots(lots, kind != QualityListKind::by_quality);
}

void frm_qtwise::cmb_q_nms_Click()
{
    QDate from, to;
    if (!period(from, to)) {
        ui::msg_box("Enter Valid Date.");
        return;
    }
    list(QualityListKind::by_quality, 0);
}

void frm_qtwise::cmb_ln_wise_Click()
{
    cut_grid(true);
    QDate from, to;
    if (!period(from, to)) return;
    list(QualityListKind::by_line, cmb_ln_wise->currentText().toLongLong());
}

void frm_qtwise::lst_nms_Enter()
{
    lst_nms->hide();
    QDate from, to;
    if (!period(from, to)) {
        ui::msg_box("Date Can Not Be Empty:");
        return;
    }
    qint64 agent = 0;
    if (!report_errors([&] {
            open_connection();
            agent = head_id_by_name_escaped(session_books(), txt_nm->text());
        }))
        return;
    list(QualityListKind::by_agent, agent);
}

void frm_qtwise::cmd_print_Click()
{
    QDate from, to;
    if (!period(from, to)) {
        ui::msg_box("Enter Valid Date.");
        return;
    }
    if (!report_errors([&] {
            open_connection();
            write_quality_print(main_db(), session().current_fid, from, to, item_id_, lots_);
        }))
        return;
    const bool chosen = !cmb_q_nms->currentText().isEmpty() || !cmb_ln_wise->currentText().isEmpty();
    print_report(session_books(), chosen ? "pur_qlt_wise" : "pur_qlt_wise_all", false, false, 1, CrystalReport1, QString());
}

void frm_qtwise::Command2_Click()
{
    QDate from, to;
    if (!period(from, to)) {
        ui::msg_box("Enter Valid Date.");
        return;
    }
    if (!report_errors([&] { split_lot_weights_of_days(session_books(), from, to); })) return;
    print_report(session_books(), "pur_qlt_wise_smry", false, false, 1, CrystalReport1,
                 "{daily_entry_master.tranct_date}>= " + report::date_literal(from) +
                     " and {daily_entry_master.tranct_date}<= " + report::date_literal(to) +
                     " and {daily_entry_master.fid}=" + QString::number(session().current_fid) +
                     " and {daily_entry_master.type}=1");
}

void frm_qtwise::cmd_to_Excel_Click()
{
    try {
        export_grid_to_excel(MSFlexGrid1, MSFlexGrid1->rows(), 8, QString(), 1, QString(), ExportTable::whole_grid);
    } catch (const excel::Error& e) {
        show_error(QString::fromStdString(e.what()));
    }
}

void frm_qtwise::txt_lot_code_Enter()
{
    std::optional<QString> quality;
    if (!report_errors([&] {
            open_connection();
            quality = firm_lot_quality(main_db(), session().current_fid, read_leading_whole_number(txt_lot_code->text()));
        }))
        return;
    if (!quality) {
        ui::msg_box(kQtwiseInvalidLot, ui::vbOKOnly);
        select_all_text(txt_lot_code);
        txt_lot_code->setFocus();
        return;
    }
    if (!quality->isEmpty()) txt_cur_qty->setText(*quality);
    txt_new_qty->setFocus();
}

void frm_qtwise::txt_new_qty_Enter()
{
    if (txt_new_qty->text().trimmed().isEmpty()) return;
    bool corrected = false;
    if (!report_errors([&] {
            open_connection();
            corrected = correct_lot_quality(main_db(), session().current_fid, read_leading_whole_number(txt_lot_code->text()),
                                            txt_new_qty->text(), session().current_user_id);
        }))
        return;
    if (!corrected) {
        ui::msg_box(kQtwiseInvalidLot, ui::vbOKOnly);
        txt_lot_code->setFocus();
        return;
    }
    cmb_q_nms->clear();
    show_saved_message();
}

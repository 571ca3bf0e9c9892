#include "screens/masters/frm_gst_item.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/guard.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_next_numbers.h"
#include "screens/common/next_number_boxes.h"
#include "engine/common/mdl_particulars.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/masters/frm_item_from_excel.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum Col { c_sno, c_name, c_type, c_hsn, c_sgst, c_cgst, c_igst, c_trading, c_id, c_uom, c_category, c_ob, c_count };

const QColor kDivider(151, 187, 185);

QString money_cell(const std::optional<Money>& m) { return m ? format_00_00(*m) : QString(); }

QString number_cell(const std::optional<double>& n) { return n ? QString::number(*n, 'g', 15) : QString(); }


}

QString frm_gst_item::ticked_text() { return QString(QChar(0xFE)); }
QString frm_gst_item::unticked_text() { return QStringLiteral("q"); }

frm_gst_item::frm_gst_item()
{
    lbl_items = new QLabel("Items", this);
    lbl_firm = new QLabel(this);
    lbl_hint = new QLabel("Double Click On item Name to Edit", this);

    auto* fields = new QFrame(this);
    auto* fl = new QGridLayout(fields);
    int row = 0;
    auto add = [&](QLabel* label, QWidget* w) {
        fl->addWidget(label, row, 0);
        fl->addWidget(w, row, 1);
        ++row;
    };
    lbl_category = new QLabel("Under Category", fields);
    txt_category = new QLineEdit(fields);
    add(lbl_category, txt_category);
    lbl_item_code = new QLabel("Item  Code", fields);
    txt_item_code = new QLineEdit(fields);
    add(lbl_item_code, txt_item_code);
    txt_item_name = new QLineEdit(fields);
    add(new QLabel("Item  Name", fields), txt_item_name);
    cmb_type = typing_combo(fields);
    add(new QLabel("Type", fields), cmb_type);
    cmb_uom = typing_combo(fields);
    add(new QLabel("UOM", fields), cmb_uom);
    txt_hsn = new QLineEdit(fields);
    add(new QLabel("HSN Code", fields), txt_hsn);
    txt_sgst = new QLineEdit(fields);
    add(new QLabel("SGST %", fields), txt_sgst);
    txt_cgst = new QLineEdit(fields);
    add(new QLabel("CGST %", fields), txt_cgst);
    txt_igst = new QLineEdit(fields);
    add(new QLabel("IGST %", fields), txt_igst);
    txt_ob = new QLineEdit(fields);
    add(new QLabel("Opening Stock", fields), txt_ob);
    Check1 = new QCheckBox("Trading Commodity", fields);
    fl->addWidget(Check1, row++, 1);
    Check2 = new QCheckBox("Apply To All Items", fields);
    Check2->hide();
    fl->addWidget(Check2, row++, 1);
    txt_id = new QLineEdit(fields);
    txt_id->hide();

    cmd_save = new QPushButton("&Save", fields);
    cmd_delete = new QPushButton("&Delete", fields);
    cmd_delete->hide();
    cmd_show_all = new QPushButton("Show All", fields);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_save);
    buttons->addWidget(cmd_delete);
    buttons->addWidget(cmd_show_all);
    fl->addLayout(buttons, row++, 0, 1, 2);

    frm_titles = new QFrame(fields);
    auto* tl = new QGridLayout(frm_titles);
    txt_first_title = new QLineEdit(frm_titles);
    txt_second = new QLineEdit(frm_titles);
    tl->addWidget(new QLabel("First Title", frm_titles), 0, 0);
    tl->addWidget(txt_first_title, 0, 1);
    tl->addWidget(new QLabel("Second Title", frm_titles), 1, 0);
    tl->addWidget(txt_second, 1, 1);
    fl->addWidget(frm_titles, row++, 0, 1, 2);
    fl->setRowStretch(row, 1);

    msgflx_kot = new Grid(this);

    auto* left = new QVBoxLayout;
    left->addWidget(lbl_firm);
    left->addWidget(fields, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(lbl_hint);
    right->addWidget(msgflx_kot, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_items);
    layout->addLayout(body, 1);

    // Focus order: name, HSN, the rates, opening stock, Save, then the type and the rest.
    const QList<QWidget*> order = {txt_item_name, txt_hsn, txt_sgst, txt_cgst, txt_igst, txt_ob, cmd_save,
                                   cmb_type, cmb_uom, Check1, Check2, txt_category, txt_item_code,
                                   txt_first_title, txt_second, cmd_show_all, cmd_delete};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    apply_key_filter(txt_hsn, "Num");
    // The list shows the rates "00.00": the boxes take two decimals.
    make_number_box(txt_sgst, NumberKind::Rate, "SGST %", false, 2);
    make_number_box(txt_cgst, NumberKind::Rate, "CGST %", false, 2);
    make_number_box(txt_igst, NumberKind::Rate, "IGST %", false, 2);
    make_number_box(txt_ob, NumberKind::Weight, "Opening Stock");
    limit_length(txt_item_name, item_name_length_limit());
    const std::pair<QWidget*, const char*> columns[] = {{txt_hsn, "hsn"},        {txt_category, "category_name"},
                                                       {txt_item_code, "item_code"}, {txt_first_title, "ft"},
                                                       {txt_second, "st"},       {cmb_type, "typ"},
                                                       {cmb_uom, "uom"}};
    for (const auto& [box, column] : columns) limit_to_column(box, "item_master", column);

    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    connect(cmd_delete, &QPushButton::clicked, this, [this] { cmd_delete_Click(); });
    connect(cmd_show_all, &QPushButton::clicked, this, [this] { cmd_show_all_Click(); });
    connect(msgflx_kot, &Grid::clicked, this, [this](int r, int) { pick_row(r); });
}

void frm_gst_item::form_load()
{
    set_key_preview(true);
    reload();
}

void frm_gst_item::reload()
{
    style_gst_form(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    Check1->setChecked(true);
    try {
        open_connection();
        ensure_column(main_db(), "item_master", "hsn", "text");
        ensure_column(main_db(), "item_master", "typ", "varchar(50)");
        ensure_column(main_db(), "item_master", "sgst", "money");
        ensure_column(main_db(), "item_master", "cgst", "money");
        ensure_column(main_db(), "item_master", "igst", "money");
        ensure_column(main_db(), "item_master", "uom", "varchar(50)");
        ensure_column(main_db(), "item_master", "Category_Name", "varchar(50)");
        ensure_column(main_db(), "item_master", "ft", "varchar(50)");
        ensure_column(main_db(), "item_master", "st", "varchar(50)");
        ensure_column(main_db(), "item_master", "item_code", "varchar(50)");
        ensure_column(main_db(), "item_master", "ob_qty", "float");
    } catch (const db::Error& e) {
        show_error(e);
    }

    cmb_type->clear();
    cmb_type->addItems({"Goods", "Services"});
    cmb_type->setCurrentIndex(0);
    cmb_uom->clear();
    cmb_uom->addItems({"Kg", "No"});
    cmb_uom->setCurrentText(app_state().returns_screen_flag ? "No" : "Kg");
    const bool by_quantity = session().qty_billing;
    for (QWidget* w : {static_cast<QWidget*>(lbl_category), static_cast<QWidget*>(txt_category),
                       static_cast<QWidget*>(lbl_item_code), static_cast<QWidget*>(txt_item_code)})
        w->setVisible(by_quantity);

    lbl_items->setAutoFillBackground(true);
    set_back_color(lbl_items, kDivider);
    set_fore_color(lbl_items, Qt::white);
    QFont hf = lbl_items->font();
    hf.setBold(true);
    hf.setPointSize(20);
    lbl_items->setFont(hf);
    lbl_firm->setText(session().firm_name);
    set_fore_color(lbl_firm, Qt::red);

    Grid* gr = msgflx_kot;
    gr->set_rows(1);
    gr->set_cols(c_count);
    gr->set_fixed_rows(1);
    gr->set_fixed_cols(0);
    const int widths[c_count] = {650, 2500, 1000, 1000, 1000, 1000, 1000, 1500, 0, -1, 0, -1};
    const char* const headings[c_count] = {"S.No", "Item Name", "Type", "HSN Code", "SGST", "CGST",
                                           "IGST", "Is Trading?", "", "UOM", "", "Opng Stock"};
    for (int c = 0; c < c_count; ++c) {
        gr->set_col_width(c, widths[c]);
        gr->set_text_matrix(0, c, headings[c]);
    }
    gr->set_col_alignment(c_trading, Qt::AlignCenter);
    fit_grid_width_200(gr);
    fill_grid(false);
}

void frm_gst_item::fill_grid(bool all_items)
{
    Grid* gr = msgflx_kot;
    std::vector<GstItemRow> rows;
    try {
        rows = gst_item_rows(session_books(), all_items);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    gr->set_redraw(false);
    gr->set_rows(1);
    gr->set_rows(int(rows.size()) + 1);
    for (int i = 0; i < int(rows.size()); ++i) {
        const GstItemRow& r = rows[size_t(i)];
        const int row = i + 1;
        gr->set_text_matrix(row, c_sno, QString::number(row));
        gr->set_text_matrix(row, c_name, r.name);
        gr->set_text_matrix(row, c_type, r.typ);
        gr->set_text_matrix(row, c_hsn, r.hsn);
        gr->set_text_matrix(row, c_sgst, money_cell(r.sgst));
        gr->set_text_matrix(row, c_cgst, money_cell(r.cgst));
        gr->set_text_matrix(row, c_igst, money_cell(r.igst));
        gr->set_text_matrix(row, c_trading, r.is_trading ? ticked_text() : unticked_text());
        gr->set_row(row);
        gr->set_col(c_trading);
        gr->set_cell_font_name("Wingdings");
        gr->set_cell_font_size(14);
        gr->set_text_matrix(row, c_id, QString::number(r.it_id));
        gr->set_text_matrix(row, c_uom, r.uom);
        gr->set_text_matrix(row, c_category, r.category);
        gr->set_text_matrix(row, c_ob, number_cell(r.ob_qty));
    }
    // The longest item name shows whole.
    widen_cols_to_texts(gr);
    gr->set_redraw(true);
}

void frm_gst_item::cmd_show_all_Click()
{
    fill_grid(true);
}

void frm_gst_item::pick_row(int row)
{
    Grid* gr = msgflx_kot;
    if (row < gr->fixed_rows() || row >= gr->rows()) return;
    txt_id->setText(gr->text_matrix(row, c_id));
    txt_item_name->setText(gr->text_matrix(row, c_name).trimmed());
    txt_hsn->setText(gr->text_matrix(row, c_hsn).trimmed());
    txt_sgst->setText(gr->text_matrix(row, c_sgst).trimmed());
    txt_cgst->setText(gr->text_matrix(row, c_cgst).trimmed());
    txt_igst->setText(gr->text_matrix(row, c_igst).trimmed());
    txt_category->setText(gr->text_matrix(row, c_category).trimmed());
    cmb_type->setCurrentText(gr->text_matrix(row, c_type).trimmed());
    cmb_uom->setCurrentText(gr->text_matrix(row, c_uom).trimmed());
    Check1->setChecked(gr->text_matrix(row, c_trading) == ticked_text());
    txt_ob->setText(gr->text_matrix(row, c_ob));
    try {
        txt_item_code->setText(item_code_of(session_books(), picked_id()));
    } catch (const db::Error& e) {
        show_error(e);
    }
    Check2->show();
}

qint64 frm_gst_item::picked_id() const
{
    return txt_id->text().trimmed().toLongLong();
}

void frm_gst_item::fill_rates_from_sgst()
{
    const Money sgst = read_leading_number(txt_sgst->text());
    txt_cgst->setText(plain_number_text(sgst));
    txt_igst->setText(plain_number_text(sgst + sgst));
}

GstItemFields frm_gst_item::fields(bool creating) const
{
    GstItemFields f;
    f.name = txt_item_name->text().trimmed();
    f.typ = creating ? cmb_type->currentText() : cmb_type->currentText().trimmed();
    f.uom = cmb_uom->currentText();
    f.hsn = creating ? txt_hsn->text().trimmed() : txt_hsn->text();
    f.sgst = read_leading_number(txt_sgst->text());
    f.cgst = read_leading_number(txt_cgst->text());
    f.igst = read_leading_number(txt_igst->text());
    f.ob_qty = read_leading_number(txt_ob->text()).to_double();
    f.is_trading = Check1->isChecked();
    f.category = txt_category->text().trimmed();
    f.item_code = txt_item_code->text().trimmed();
    return f;
}

void frm_gst_item::cmd_save_Click()
{
    if (!check_required_field(txt_item_name, "Commodity Name")) return;
    if (!check_required_field(cmb_uom, "Unit of Measurement")) return;
    if (!check_required_field(txt_sgst, "SGST %")) return;
    if (!check_required_field(txt_cgst, "CGST %")) return;
    if (!check_required_field(txt_igst, "IGST %")) return;
    if (!check_number_boxes(this)) return;
    if (!rates_in_range()) return;

    const qint64 id = picked_id();
    try {
        if (id != 0) {
            if (Check2->isChecked()) {
                apply_to_all_items(session_books(), fields(false));
            } else if (!update_gst_item(session_books(), id, fields(false))) {
                ui::msg_box("This Item Is No Longer In The Item List.", ui::vbExclamation, "Error");
                reload();
                return;
            }
            ui::msg_box("Item Detailsd Updated Successfully", ui::vbInformation, "Success");
            reload();
            return;
        }
        open_connection();
        if (is_duplicate_entry("item_master", "it_nm", txt_item_name->text().trimmed(), txt_item_name)) return;
        if (!create_gst_item(session_books(), fields(true))) {
            // Another workstation added the name since the test above.
            is_duplicate_entry("item_master", "it_nm", txt_item_name->text().trimmed(), txt_item_name);
            return;
        }
    } catch (const db::Error& e) {
        if (!show_if_database_failure(e)) ui::msg_box(e.text(), ui::vbOKOnly);
        return;
    }
    ui::msg_box("Item Created Successfully", ui::vbInformation, "Success");
    reload();
    // The category box is shown only to firms that bill by quantity.
    if (app_state().returns_screen_flag && !txt_category->isHidden()) txt_category->setFocus();
    else txt_item_name->setFocus();
}

void frm_gst_item::save_titles()
{
    const qint64 id = picked_id();
    if (id == 0) {
        ui::msg_box("Select The Item From The List First.", ui::vbInformation, "Notice");
        return;
    }
    try {
        if (!save_item_titles(session_books(), id, txt_first_title->text().trimmed(), txt_second->text().trimmed())) {
            ui::msg_box("This Item Is No Longer In The Item List.", ui::vbExclamation, "Error");
            reload();
            return;
        }
    } catch (const db::Error& e) {
        if (!show_if_database_failure(e)) ui::msg_box(e.text(), ui::vbOKOnly);
        return;
    }
    ui::msg_box("Item Detailsd Updated Successfully", ui::vbInformation, "Success");
    reload();
}

void frm_gst_item::cmd_delete_Click()
{
    const qint64 id = picked_id();
    if (id == 0) {
        ui::msg_box("Select The Item To Delete From The List.", ui::vbInformation, "Notice");
        return;
    }
    QStringList usage;
    DeleteItemResult result;
    try {
        result = delete_item(session_books(), id, &usage);
    } catch (const db::Error& e) {
        if (!show_if_database_failure(e)) ui::msg_box(e.text(), ui::vbOKOnly);
        return;
    }
    switch (result) {
    case DeleteItemResult::in_use:
        ui::msg_box("This Item Is Used In " + usage.join(", ") + ". It Can Not Be Deleted.", ui::vbExclamation,
                    "Sorry");
        return;
    case DeleteItemResult::not_found:
        ui::msg_box("This Item Is No Longer In The Item List.", ui::vbExclamation, "Error");
        break;
    case DeleteItemResult::deleted:
        ui::msg_box("Item Deleted", ui::vbInformation, "Notice");
        break;
    }
    reload();
}

void frm_gst_item::form_unload(bool&)
{
    if (session().qty_billing) show_dashboard();
    else open_main_menu();
}

bool frm_gst_item::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        unload();
        return true;
    case Qt::Key_F2:
        forms::get<frm_item_from_excel>()->show_modeless();
        return true;
    case Qt::Key_F4:
        cmd_delete->show();
        return true;
    default:
        break;
    }
    if (!forms::is_enter_key(e)) return false;
    QWidget* w = focusWidget();
    const auto filled = [](QLineEdit* box) { return !box->text().trimmed().isEmpty(); };
    if (w == txt_item_name || w == txt_hsn) {
        if (filled(static_cast<QLineEdit*>(w))) send_keys("{TAB}");
        return true;
    }
    // A rate outside 0 to 100 is refused where it was typed.
    if (w == txt_cgst) {
        if (filled(txt_cgst) && rate_in_range(txt_cgst, "CGST %")) send_keys("{TAB}");
        return true;
    }
    if (w == txt_sgst) {
        if (filled(txt_sgst) && rate_in_range(txt_sgst, "SGST %")) {
            fill_rates_from_sgst();
            send_keys("{TAB}{TAB}");
        }
        return true;
    }
    if (w == txt_igst) {
        if (rate_in_range(txt_igst, "IGST %")) send_keys("{TAB}");
        return true;
    }
    if (w == txt_ob) {
        cmd_save_Click();
        return true;
    }
    if (w == txt_category) {
        txt_item_code->setFocus();
        return true;
    }
    if (w == txt_item_code) {
        txt_item_name->setFocus();
        return true;
    }
    if (w == txt_first_title) {
        save_titles();
        return true;
    }
    return false;
}

void frm_gst_item::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        if (const FormOpener open = form_opener("frm_edit_item")) open();
        return;
    }
    Form::mousePressEvent(e);
}

bool frm_gst_item::form_event_filter(QObject* watched, QEvent* e)
{
    // Leaving the SGST box, however it is left, fills CGST and IGST from it.
    if (watched == txt_sgst && e->type() == QEvent::FocusOut) fill_rates_from_sgst();
    // A rate box is taken whole when the operator moves into it (Tab, Shift+Tab, its
    // shortcut or a click), so that a rate typed over a filled one replaces it. A click
    // places its cursor after the focus came: the box is selected again once the click is
    // done. The focus coming back to the box (a refused key's message closed, the window
    // switched back to) leaves what is being typed as it stands.
    if ((watched == txt_sgst || watched == txt_cgst || watched == txt_igst) && e->type() == QEvent::FocusIn) {
        auto* box = static_cast<QLineEdit*>(watched);
        switch (static_cast<QFocusEvent*>(e)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            box->selectAll();
            break;
        case Qt::MouseFocusReason:
            box->selectAll();
            QTimer::singleShot(0, box, forms::guarded([box] {
                if (box->hasFocus()) box->selectAll();
            }));
            break;
        default:
            break;
        }
    }
    return Form::form_event_filter(watched, e);
}

bool frm_gst_item::rate_in_range(QLineEdit* box, const QString& caption)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty() || !text_is_number_of_kind(text, NumberKind::Rate, false)) return true;
    const Money rate = read_leading_number(text);
    if (rate >= Money() && rate <= Money(kMaxRate)) return true;
    ui::msg_box(QString("%1 Must Be From 0 To %2.").arg(caption).arg(kMaxRate), ui::vbInformation, "Sorry");
    box->setFocus();
    box->selectAll();
    return false;
}

bool frm_gst_item::rates_in_range()
{
    return rate_in_range(txt_sgst, "SGST %") && rate_in_range(txt_cgst, "CGST %") && rate_in_range(txt_igst, "IGST %");
}

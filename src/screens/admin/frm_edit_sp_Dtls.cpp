#include "screens/admin/frm_edit_sp_Dtls.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/guard.h"
#include "screens/admin/firm_bank_boxes.h"
#include "screens/admin/frm_save_debitors.h"
#include "screens/admin/frm_shop.h"
#include "engine/admin/mdl_firm_details.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_msgbox.h"
#include "screens/common/frm_yes_no.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "screens/masters/account_form_aids.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frm_edit_sp_Dtls::frm_edit_sp_Dtls()
{
    lbl_heading = new QLabel("Alter Company Details", this);
    QFont hf = lbl_heading->font();
    hf.setPointSize(hf.pointSize() + 6);
    lbl_heading->setFont(hf);
    lbl_heading->setAlignment(Qt::AlignCenter);

    auto* main_frame = new QGroupBox(this);
    auto* grid = new QGridLayout(main_frame);
    auto box = [&](int row, int col, const QString& caption, QLineEdit*& edit) {
        edit = new QLineEdit(main_frame);
        add_caption_row(grid, row, col * 2, caption, edit);
    };
    Combo1 = typing_combo(main_frame);
    add_caption_row(grid, 0, 0, "Select", Combo1);
    box(1, 0, "Shree", Text3);
    box(2, 0, "FirmName In Kannada", Text2);
    box(3, 0, "Firm Name", txt_n_eng_nm);
    box(4, 0, "Title", txt_kst);
    box(5, 0, "Address", txt_add);
    box(6, 0, "Place", txt_pls);
    box(7, 0, "District", txt_dist);
    box(8, 0, "State", txt_state);
    box(9, 0, "Contact Nos", txt_ph);
    box(10, 0, "Firm Code", txt_fcd);
    box(1, 1, "TIN", txt_tin);
    box(2, 1, "CST", txt_cst);
    box(3, 1, "PAN", txt_pan);
    box(4, 1, "TAN", txt_tan);
    box(4, 2, "APMC Code", txt_apmc_code);
    box(5, 1, "IEC", txt_iec);
    box(6, 1, "FLN", txt_fln);
    box(6, 2, "BIN", TXT_BIN);
    box(7, 1, "E-mail", txt_e_ml);
    box(8, 1, "Cell No", txt_mob);
    box(9, 1, "GSTN", txt_gstn);
    cmb_filling_tp = typing_combo(main_frame);
    add_caption_row(grid, 10, 2, "F Tp", cmb_filling_tp);

    auto* print_frame = new QGroupBox("Direct Print", main_frame);
    auto* pl = new QVBoxLayout(print_frame);
    Check2 = new QCheckBox("Farmer Bill", print_frame);
    Check3 = new QCheckBox("Trader Bill", print_frame);
    Check1 = new QCheckBox("Print Vochour", print_frame);
    pl->addWidget(Check2);
    pl->addWidget(Check3);
    pl->addWidget(Check1);
    grid->addWidget(print_frame, 1, 6, 5, 1, Qt::AlignTop);

    auto* options = new QHBoxLayout;
    Check4 = new QCheckBox("Auto Deduct TDS", main_frame);
    Check5 = new QCheckBox("Cash Entry System", main_frame);
    Check6 = new QCheckBox("Standard Billing", main_frame);
    Check7 = new QCheckBox("Rate Inclusive Tax", main_frame);
    for (QCheckBox* c : {Check4, Check5, Check6, Check7}) options->addWidget(c);
    options->addStretch();
    grid->addLayout(options, 11, 0, 1, 7);

    auto* sms_frame = new QGroupBox(this);
    auto* sl = new QHBoxLayout(sms_frame);
    txt_sms = new QLineEdit(sms_frame);
    txt_unm = new QLineEdit(sms_frame);
    txt_pw = new QLineEdit(sms_frame);
    txt_pw->setEchoMode(QLineEdit::Password);
    sl->addWidget(new QLabel("Sender", sms_frame));
    sl->addWidget(txt_sms);
    sl->addWidget(new QLabel("User Name", sms_frame));
    sl->addWidget(txt_unm);
    sl->addWidget(new QLabel("Password", sms_frame));
    sl->addWidget(txt_pw);

    auto* bank_frame = new QGroupBox(this);
    QGridLayout* bl = add_bank_boxes(bank_frame, txt_bnk_nm, txt_bnk_if, txt_bnk_ac);
    Command2 = new QPushButton("&Update", bank_frame);
    bl->addWidget(Command2, 4, 4);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_heading);
    layout->addWidget(main_frame);
    layout->addWidget(sms_frame);
    layout->addWidget(bank_frame);
    layout->addStretch();

    // The local-language names keep their own display font; the fallback draws the
    // letters where it is not installed.
    QFont kannada = Text2->font();
    kannada.setFamilies({"Nudi 01 e", "Noto Sans Kannada", "Noto Serif Kannada"});
    for (QWidget* w : std::initializer_list<QWidget*>{Combo1, Text2, Text3}) w->setFont(kannada);

    txt_tin->setMaxLength(11);
    txt_apmc_code->setMaxLength(11);
    for (QLineEdit* e : {txt_iec, txt_fln, TXT_BIN}) e->setMaxLength(20);
    for (QLineEdit* e : {txt_pan, txt_tan, txt_apmc_code, txt_iec, txt_fln, TXT_BIN, txt_gstn}) capitals_key_by_key(e);
    for (const auto& [edit, column] : text_columns()) limit_to_column(edit, "firm_master", column);
    limit_to_column(cmb_filling_tp, "firm_master", "f_tp");

    std::vector<QWidget*> order = {Combo1, Text3, Text2, txt_n_eng_nm, txt_kst, txt_add, txt_pls, txt_dist,
                                   txt_state, txt_ph, txt_fcd, txt_tin, txt_cst, txt_pan, txt_tan,
                                   txt_apmc_code, txt_iec, txt_fln, TXT_BIN, txt_e_ml, txt_mob, cmb_filling_tp,
                                   txt_sms, txt_unm, txt_pw};
    for (int i = 0; i < 4; ++i) {
        order.push_back(txt_bnk_nm[i]);
        order.push_back(txt_bnk_if[i]);
        order.push_back(txt_bnk_ac[i]);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Command2, Check1, Check2, Check3, Check4, Check5, txt_gstn,
                                                      Check6, Check7})
        order.push_back(w);
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    for (QCheckBox* c : {Check4, Check5, Check6, Check7})
        connect(c, &QCheckBox::toggled, this, [this, c](bool on) { option_changed(c, on); });
}

std::vector<std::pair<QLineEdit*, const char*>> frm_edit_sp_Dtls::text_columns() const
{
    std::vector<std::pair<QLineEdit*, const char*>> cols = {
        {Text3, "shr"},       {Text2, "kfnm"},      {txt_n_eng_nm, "fnm"}, {txt_kst, "ttl"},   {txt_add, "adrs"},
        {txt_pls, "pls"},     {txt_dist, "dist"},   {txt_state, "st"},     {txt_ph, "ph"},     {txt_fcd, "fcd"},
        {txt_tin, "tin"},     {txt_cst, "cst"},     {txt_pan, "pan"},      {txt_tan, "tan"},   {txt_apmc_code, "apmc_code"},
        {txt_iec, "iec"},     {txt_fln, "fln"},     {TXT_BIN, "bin"},      {txt_e_ml, "e_ml"}, {txt_mob, "mbl_no"},
        {txt_sms, "sms"},     {txt_unm, "unm"},     {txt_pw, "pw"},        {txt_gstn, "gstn"},
    };
    static const char* const bank[4][3] = {{"bnk1_nm", "bnk1_if", "bnk1_ac"}, {"bnk2_nm", "bnk2_if", "bnk2_ac"},
                                           {"bnk3_nm", "bnk3_if", "bnk3_ac"}, {"bnk4_nm", "bnk4_if", "bnk4_ac"}};
    for (int i = 0; i < 4; ++i) {
        cols.emplace_back(txt_bnk_nm[i], bank[i][0]);
        cols.emplace_back(txt_bnk_if[i], bank[i][1]);
        cols.emplace_back(txt_bnk_ac[i], bank[i][2]);
    }
    return cols;
}

void frm_edit_sp_Dtls::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    std::vector<std::pair<qint64, QString>> firms;
    try {
        style_form(this);
        ensure_column(main_db(), "firm_master", "qty_billing", "bit");
        set_key_preview(true);
        firms = firm_local_names(session_books());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (firms.empty()) {
        show_msgbox_dialog("Please Create Firm");
        // The editor closes (the program goes on) and the new firm form takes over, once
        // the opener has finished showing this form.
        quiet_close_ = true;
        QTimer::singleShot(0, this, forms::guarded([this] {
            unload();
            forms::get<frm_shop>()->show_modeless();
        }));
        return;
    }
    app_state().font_name = read_font_name();
    loading_ = true;
    Combo1->clear();
    for (const auto& [fid, name] : firms) Combo1->addItem(name, fid);
    cmb_filling_tp->clear();
    cmb_filling_tp->addItems({"M", "Q"});
    cmb_filling_tp->setCurrentIndex(0);
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());
    loading_ = false;
    setWindowTitle("Pelmor Solutions");
    Combo1->setFocus();
}

qint64 frm_edit_sp_Dtls::firm_of_list_text()
{
    const QString text = Combo1->currentText();
    const int i = Combo1->currentIndex();
    // A name taken from the list carries its firm's id, so firms sharing a name stay apart.
    if (i >= 0 && Combo1->itemText(i) == text) return Combo1->itemData(i).toLongLong();
    if (text.trimmed().isEmpty()) {
        ui::msg_box("The Name of this Firm is Not Saved", ui::vbOKOnly, "Notice");
        return 0;
    }
    return firm_id_by_local_name(session_books(), text) ? session().current_fid : 0;
}

void frm_edit_sp_Dtls::Combo1_Click()
{
    try {
        ensure_column(main_db(), "firm_master", "is_tax_incl", "bit");
        const qint64 fid = firm_of_list_text();
        if (fid == 0) return;
        session().current_fid = fid;
        txt_gstn->clear();
        show_firm(fid);
    } catch (const db::Error& e) {
        loading_ = false;
        show_error(e);
    }
}

void frm_edit_sp_Dtls::show_firm(qint64 fid)
{
    const auto row = firm_details(session_books().of_firm(fid));
    if (!row) return;
    // Showing a firm stores nothing: only the operator's own switching does.
    loading_ = true;
    for (const auto& [edit, column] : text_columns()) edit->setText(row->has(column) ? row->text(column) : QString());
    const QString f_tp = row->has("f_tp") && !row->is_null("f_tp") ? row->text("f_tp") : QString("M");
    const int tp_index = cmb_filling_tp->findText(f_tp);
    if (tp_index >= 0) cmb_filling_tp->setCurrentIndex(tp_index);
    cmb_filling_tp->setEditText(f_tp);
    auto flag = [&](const char* column) { return row->has(column) && row->flag(column); };
    Check1->setChecked(flag("prt_voch"));
    Check2->setChecked(flag("v_bl_prnt"));
    Check3->setChecked(flag("k_bl_prnt"));
    Check4->setChecked(flag("is_tds"));
    Check5->setChecked(flag("is_cash_old"));
    Check6->setChecked(flag("qty_billing"));
    Check7->setChecked(flag("is_tax_incl"));
    loading_ = false;
    shown_fid_ = fid;
}

void frm_edit_sp_Dtls::option_changed(QCheckBox* box, bool on)
{
    if (loading_) return;
    auto put_back = [&] {
        const bool was = box->blockSignals(true);
        box->setChecked(!on);
        box->blockSignals(was);
    };
    if (shown_fid_ == 0) {
        put_back();
        ui::msg_box("Select Firm");
        Combo1->setFocus();
        return;
    }
    const FirmOption option = box == Check4   ? FirmOption::is_tds
                              : box == Check5 ? FirmOption::is_cash_old
                              : box == Check6 ? FirmOption::qty_billing
                                              : FirmOption::is_tax_incl;
    try {
        set_firm_option(session_books().of_firm(shown_fid_), option, on);
    } catch (const db::Error& e) {
        put_back();
        show_error(e);
    }
}

void frm_edit_sp_Dtls::Command2_Click()
{
    const std::pair<QWidget*, const char*> required[] = {
        {Text2, "Firm Name In Kannada"}, {txt_n_eng_nm, "Firm Name In English"}, {txt_kst, "Firm Title"},
        {txt_add, "Address"},           {txt_pls, "Place"},                    {txt_dist, "District"},
        {txt_state, "State"},           {txt_tin, "TIN"}};
    for (const auto& [field, caption] : required)
        if (!check_required_field(field, caption)) return;
    app_state().rmc_flag = read_rmc_flag();
    if (cmb_filling_tp->currentIndex() < 0) cmb_filling_tp->setCurrentIndex(0);
    if (!firm_tin_accepted(txt_tin->text(), app_state().rmc_flag)) {
        show_msgbox_dialog("Initial 2 Didits of TIN Must Be 29");
        txt_tin->setFocus();
        select_all_text(txt_tin);
        return;
    }
    if (!ask_yes_no(msg_confirm_save())) return;
    try {
        // A list text that names no firm stops here: the details are not written into
        // whatever firm happened to be current.
        const qint64 fid = firm_of_list_text();
        if (fid == 0) return;
        FirmDetailValues values;
        for (const auto& [edit, column] : text_columns()) values.texts.emplace_back(column, edit->text());
        values.texts.emplace_back("f_tp", cmb_filling_tp->currentText());
        values.v_bl_prnt = Check2->isChecked();
        values.k_bl_prnt = Check3->isChecked();
        values.prt_voch = Check1->isChecked();
        update_firm_details(session_books().of_firm(fid), values);
        session().current_fid = fid;
        shown_fid_ = fid;
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_msgbox_dialog(msg_details_saved());
}

QLineEdit* frm_edit_sp_Dtls::next_after(QLineEdit* box) const
{
    if (box == Text3) return Text2;
    if (box == Text2) return txt_n_eng_nm;
    if (box == txt_n_eng_nm) return txt_kst;
    if (box == txt_tin) return txt_ph;
    if (box == txt_pan) return txt_tan;
    if (box == txt_tan) return txt_apmc_code;
    if (box == txt_apmc_code) return txt_iec;
    if (box == txt_iec) return txt_fln;
    if (box == txt_fln) return TXT_BIN;
    if (box == TXT_BIN) return txt_e_ml;
    return nullptr;
}

bool frm_edit_sp_Dtls::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        esc_close_ = true;
        unload();
        return true;
    }
    if (key == Qt::Key_F2) {
        forms::get<frm_save_debitors>()->show_modal();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    auto* box = qobject_cast<QLineEdit*>(focusWidget());
    if (!box || box == Combo1->lineEdit() || box == cmb_filling_tp->lineEdit()) return false;
    if (box == Text3 || box == Text2 || box == txt_n_eng_nm) {
        if (!check_required_field(Combo1, "Firm Name")) return true;
        if (box != Text3 && !check_required_field(Text2, "Firm Name In Kannada")) return true;
        if (box == txt_n_eng_nm && !check_required_field(txt_n_eng_nm, "Firm Name In English")) return true;
    }
    if (QLineEdit* next = next_after(box)) {
        next->setFocus();
        return true;
    }
    return false;   // the runtime's Enter: the next field in tab order
}

void frm_edit_sp_Dtls::form_unload(bool&)
{
    if (quiet_close_) return;
    if (!esc_close_) ui::msg_box("Please Re Run the Application", ui::vbOKOnly | ui::vbInformation, "Notice");
    ui::end_program();
}

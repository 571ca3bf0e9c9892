#include "screens/masters/frm_edit_per_dtls.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/app/session.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "screens/common/group_boxes.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "engine/masters/mdl_account_names.h"
#include "engine/masters/mdl_losam.h"
#include "screens/masters/losam_boxes.h"
#include "engine/masters/mdl_party_account.h"
#include "engine/masters/mdl_party_details.h"
#include "screens/masters/account_form_aids.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {


void set_combo_text(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString));
    box->setEditText(text);
}

}

frm_edit_per_dtls::frm_edit_per_dtls()
{
    auto* heading = heading_label("Edit Personal Details", this);
    auto line = [this] { return new QLineEdit(this); };
    txt_nm = line();
    txtpls = line();
    txt_sel_kan_nm = line();
    txt_sel_kan_pls = line();
    make_party_boxes(this, this, "Include This Account In Bazar Payment List");
    cmb_bank = typing_combo(this);
    txt_ifsc = line();
    txt_acno = line();
    txt_country = line();

    auto* search = new QGridLayout;
    add_caption_row(search, 0, 0, "Select Old Name :", txt_nm);
    add_caption_row(search, 0, 2, "Place ", txtpls);
    add_caption_row(search, 1, 0, "Kannada Name", txt_sel_kan_nm);
    add_caption_row(search, 1, 2, "Place", txt_sel_kan_pls);
    search->setColumnStretch(1, 2);
    search->setColumnStretch(3, 1);

    auto* fields = new QGridLayout;
    int row = 0;
    for (auto [caption, box] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Fullname", txtfirstName}, {"Address1", txtadd1}, {"Address2", txtadd2}, {"City", txtcity},
             {"State", cmbstate}, {"Dealer Type", cmb_dlr_type}, {"GSTN", txt_gstn}, {"TIN", txt_tin},
             {"CST", txt_cst}, {"PAN", txtpan}, {"Line No", txt_ln_no}, {"Line Order", txt_ln_ordr},
             {"Country", txt_country}})
        add_caption_row(fields, row++, 0, caption, box);
    row = 0;
    for (auto [caption, box] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Phr(Res)", txtlandline}, {"Ph(OFF)", txtoffice}, {"Mobile", txtmobile}, {"Short Code", txt_fax},
             {"E-Mail_ID", txtemail}, {"Select Bank", cmb_bank}, {"IFSC", txt_ifsc}, {"Bank Ac No", txt_acno},
             {"Name In Kannada", txt_kan_name}, {"Place In Kannada", txt_kan_pls}, {"Short Code", txt_mcd},
             {"Accounting Group", cmb_grp}})
        add_caption_row(fields, row++, 2, caption, box);
    fields->addWidget(Option3, row, 2, 1, 2);
    fields->addWidget(Option4, row + 1, 2, 1, 2);
    fields->addWidget(Check1, row + 2, 2, 1, 2);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    fields->setHorizontalSpacing(12);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdsave, cmdclear, cmd_kannada}) buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(search);
    layout->addSpacing(8);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addStretch(1);

    const std::vector<QWidget*> order{txt_nm,       txtpls,      txt_sel_kan_nm, txt_sel_kan_pls, txtfirstName,
                                      txtadd1,      txtadd2,     txtcity,        cmbstate,        cmb_dlr_type,
                                      txt_gstn,     txt_tin,     txt_cst,        txtpan,          txt_ln_no,
                                      txt_ln_ordr,  txtlandline, txtoffice,      txtmobile,       txt_fax,
                                      txtemail,     cmb_bank,    txt_ifsc,       txt_acno,        txt_kan_name,
                                      txt_kan_pls,  txt_mcd,     cmb_grp,        cmdsave,         cmdclear,
                                      txt_country,  Option3,     Option4,        Check1,          cmd_kannada};
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    lst_nms = new QListWidget(this);
    lst_kan_nm = new QListWidget(this);
    using L = QListWidget*;
    names_ = new TypeAheadBox(txt_nm, lst_nms, TypeAheadKind::heads_with_ids, this);
    connect(names_, &TypeAheadBox::highlighted, this, [this] { txtpls->setText(names_->place()); });
    connect(names_, &TypeAheadBox::accepted, this, [this] { load_account(names_->id()); });
    kannada_names_ = new TypeAheadBox(
        txt_sel_kan_nm, lst_kan_nm,
        [](const QString& p, L n, L pl, L ids) { fill_account_lists(kannada_accounts_like(session_books(), p), n, pl, ids); }, this);
    connect(kannada_names_, &TypeAheadBox::highlighted, this,
            [this] { txt_sel_kan_pls->setText(kannada_names_->place()); });
    connect(kannada_names_, &TypeAheadBox::accepted, this, [this] { kannada_name_chosen(); });
    set_kannada_font(txt_sel_kan_nm);
    set_kannada_font(lst_kan_nm);

    // Field aids.
    for (QWidget* w : {txtadd1, txtadd2, txt_tin, txtpan, txtlandline, txtoffice, txtmobile, txtemail, txt_ifsc,
                       txt_acno, txt_kan_name, txt_kan_pls})
        enter_sends_tab(w);
    for (QWidget* w : {txtfirstName, txtcity, txt_gstn, txt_cst, txt_fax, txt_mcd}) forms::set_own_enter(w);
    capitals_key_by_key(txt_ifsc);
    capitals_key_by_key(txt_acno);
    shift_down_small_codes(txt_mcd);
    new KannadaTypingSwitch({txt_sel_kan_nm, txt_kan_name, txt_kan_pls}, {txt_mcd}, {txt_sel_kan_nm}, this);

    move_on_when_chosen(cmbstate, txt_tin);
    connect(cmdsave, &QPushButton::clicked, this, [this] { cmdsave_Click(); });
    connect(cmdclear, &QPushButton::clicked, this, [this] { cmdclear_Click(); });
}

void frm_edit_per_dtls::form_load()
{
    loaded_id_ = 0;
    set_key_preview(true);
    cmb_bank->clear();
    cmb_bank->addItems(bank_names());
    setWindowState(windowState() | Qt::WindowMaximized);
    try {
        fill_group_list(cmb_grp);
        style_form(this);
        cmb_dlr_type->clear();
        cmb_dlr_type->addItems(dealer_type_names());
        cmb_dlr_type->setCurrentIndex(0);
        set_kannada_font(txt_kan_name);
        set_kannada_font(txt_kan_pls);
        cmbstate->clear();
        cmbstate->addItems(state_names(session_books()));
    } catch (const db::Error& e) {
        show_error(e);
    }
    for (QComboBox* box : {cmb_grp, cmb_bank, cmbstate}) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
    for (QListWidget* l : {lst_nms, lst_kan_nm, lst_add, lst_eng_pls, lst_pls_like}) l->hide();
    txt_nm->setFocus();
}

void frm_edit_per_dtls::load_account(qint64 hd_id)
{
    std::optional<PartyDetails> d;
    try {
        d = load_party_details(session_books(), hd_id);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // Nothing of the account loaded before stays in a field.
    PartyDetails empty;
    empty.name = txt_nm->text();
    empty.place = txtpls->text();
    show_details(d ? *d : empty);
    loaded_id_ = d ? d->hd_id : 0;
    lst_eng_pls->hide();
    lst_pls_like->hide();
    txtfirstName->setFocus();
}

void frm_edit_per_dtls::show_details(const PartyDetails& d)
{
    txtfirstName->setText(d.name);
    txtcity->setText(d.place);
    txtadd1->setText(d.add1);
    lst_add->hide();
    txtadd2->setText(d.add2);
    txt_ln_no->setText(d.ln_no);
    txt_ln_ordr->setText(d.ln_ordr);
    set_combo_text(cmbstate, d.state);
    txtlandline->setText(d.ph_res);
    txtpan->setText(d.pan);
    txtoffice->setText(d.ph_off);
    txtmobile->setText(d.mobile);
    txt_fax->setText(d.short_code);
    txt_cst->setText(d.cst);
    txt_tin->setText(d.tin);
    txtemail->setText(d.email);
    txt_ifsc->setText(d.ifsc);
    txt_acno->setText(d.ac_no);
    set_combo_text(cmb_bank, d.bank);
    txt_gstn->setText(d.gstn);
    txt_country->setText(d.country);
    cmb_dlr_type->setCurrentIndex(d.dealer_type >= 0 && d.dealer_type < cmb_dlr_type->count() ? d.dealer_type : -1);
    if (cmb_dlr_type->currentIndex() < 0) cmb_dlr_type->setEditText(QString());
    set_combo_text(cmb_grp, d.group_name);
    Check1->setChecked(d.in_payment_list);
    txt_kan_name->setText(d.kannada_name);
    txt_kan_pls->setText(d.kannada_place);
    txt_mcd->setText(d.buyer_code);
}

void frm_edit_per_dtls::kannada_name_chosen()
{
    const qint64 id = kannada_names_->id();
    std::optional<PartyDetails> d;
    try {
        d = load_party_details(session_books(), id);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (!d) return;
    txt_nm->setText(d->name);
    txtpls->setText(d->place.isEmpty() ? QString(kNoPlace) : d->place);
    lst_nms->hide();
    load_account(id);
    lst_kan_nm->hide();
}

bool frm_edit_per_dtls::save_checks_pass()
{
    if (!check_required_field(txtfirstName, "Fullname")) return false;
    if (!check_required_field(txtcity, "City")) return false;
    if (!check_required_field(cmbstate, "State")) return false;
    if (!check_required_field(cmb_grp, "Group")) return false;
    if (!check_number_boxes(this)) return false;
    group_id_ = group_id_by_name(session_books(), cmb_grp->currentText());
    if (group_id_ == 0) {
        ui::msg_box("Not a Valid Group!Select From List!!", ui::vbExclamation, "Sorry");
        cmb_grp->setFocus();
        return false;
    }
    if (loaded_id_ == 0) {
        ui::msg_box("Select the Account From the List", ui::vbOKOnly, "Notice");
        txt_nm->setFocus();
        return false;
    }
    if (other_account_has_name_and_place(session_books(), loaded_id_, txtfirstName->text(), txtcity->text())) {
        ui::msg_box("Details Of this Party are already Saved", ui::vbExclamation, "Notice");
        txtfirstName->setFocus();
        return false;
    }
    if (cmb_dlr_type->currentText() == "Registered Dealer" && !txt_tin->text().trimmed().isEmpty()) {
        if (!tin_questions_pass(txt_tin, loaded_id_)) return false;
    }
    return true;
}

void frm_edit_per_dtls::cmdsave_Click()
{
    try {
        if (!save_checks_pass()) return;
        PartyDetails d;
        d.hd_id = loaded_id_;
        d.name = txtfirstName->text();
        d.place = txtcity->text();
        d.add1 = txtadd1->text();
        d.add2 = txtadd2->text();
        d.state = cmbstate->currentText();
        d.dealer_type = dealer_type_position(cmb_dlr_type->currentText());
        d.gstn = txt_gstn->text();
        d.tin = txt_tin->text();
        d.cst = txt_cst->text();
        d.pan = txtpan->text();
        d.ln_no = txt_ln_no->text();
        d.ln_ordr = txt_ln_ordr->text();
        d.ph_res = txtlandline->text();
        d.ph_off = txtoffice->text();
        d.mobile = txtmobile->text();
        d.short_code = txt_fax->text();
        d.email = txtemail->text();
        d.bank = cmb_bank->currentText();
        d.ifsc = txt_ifsc->text();
        d.ac_no = txt_acno->text();
        d.country = txt_country->text();
        d.kannada_name = txt_kan_name->text();
        d.kannada_place = txt_kan_pls->text();
        d.buyer_code = txt_mcd->text();
        d.in_payment_list = Check1->isChecked();
        switch (save_party_details(session_books(), d, group_id_)) {
        case PartyDetailsSave::no_account:
            ui::msg_box("Select the Account From the List", ui::vbOKOnly, "Notice");
            return;
        case PartyDetailsSave::duplicate_party:
            ui::msg_box("Details Of this Party are already Saved", ui::vbExclamation, "Notice");
            txtfirstName->setFocus();
            return;
        case PartyDetailsSave::saved:
            break;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message();
    form_load();
}

void frm_edit_per_dtls::cmdclear_Click()
{
    form_load();
    txt_nm->setFocus();
}

bool frm_edit_per_dtls::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (e->key() == Qt::Key_F2) {
        open_form("frm_save_debitors");
        return true;
    }
    if (!is_enter_key(e) || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    QWidget* focused = focusWidget();
    if (focused == txtfirstName) {
        if (check_required_field(txtfirstName, "Full Name")) {
            txtfirstName->setText(proper_case(txtfirstName->text()));
            focusNextChild();
        }
        return true;
    }
    if (focused == txtcity) {
        if (check_required_field(txtcity, "City")) focusNextChild();
        return true;
    }
    if (focused == txt_gstn) {
        txt_gstn->end(false);
        return true;
    }
    // CST and the two short codes do not move on by Enter.
    return focused == txt_cst || focused == txt_fax || focused == txt_mcd;
}

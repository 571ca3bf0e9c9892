/*
 * Builds the input boxes shared by two party windows and wires their common behaviour;
 * make_party_boxes must run before any other use of the boxes, which are null until then. Typing
 * in the address and place boxes fills a list through TypeAheadBox, and an accepted entry either
 * moves the focus on or looks up the state for the place. The handlers capture this object, so it
 * has to live as long as the window's connections.
 */
#include "screens/masters/party_boxes.h"
#include "screens/common/local_typing.h"
#include "screens/common/field_check_boxes.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "engine/masters/mdl_losam.h"
#include "screens/masters/losam_boxes.h"
#include "screens/masters/account_form_aids.h"
#include "screens/platform/forms/form.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

void PartyBoxes::make_party_boxes(QWidget* fields, QWidget* window, const QString& payment_list_caption)
{
    auto line = [fields] { return new QLineEdit(fields); };
    txtfirstName = line();
    txtadd1 = line();
    txtadd2 = line();
    txtcity = line();
    cmbstate = typing_combo(fields);
    cmb_dlr_type = typing_combo(fields);
    txt_gstn = line();
    txt_tin = line();
    txt_cst = line();
    txtpan = line();
    txt_ln_no = line();
    txt_ln_ordr = line();
    txtlandline = line();
    txtoffice = line();
    txtmobile = line();
    txt_fax = line();
    txtemail = line();
    txt_kan_name = line();
    txt_kan_pls = line();
    txt_mcd = line();
    cmb_grp = typing_combo(fields);
    Option3 = new QRadioButton("We Purchase From This Party", fields);
    Option4 = new QRadioButton("We Sell To This Party", fields);
    // A group of its own keeps these two exclusive apart from any other radio buttons on the same
    // parent.
    dealing_ = new QButtonGroup(window);
    dealing_->addButton(Option3);
    dealing_->addButton(Option4);
    forms::tab_stop_on_chosen(dealing_);
    Check1 = new QCheckBox(payment_list_caption, fields);
    cmdsave = new QPushButton("&Save", fields);
    cmdclear = new QPushButton("&Clear", fields);
    cmd_kannada = new QPushButton("&Kannada On", fields);

    // The lists float over the fields below their boxes.
    lst_add = new QListWidget(window);
    lst_eng_pls = new QListWidget(window);
    lst_pls_like = new QListWidget(window);
    using L = QListWidget*;
    // The filler is handed three lists; each of these boxes has one, so the other two go unused.
    places_ = new TypeAheadBox(txtcity, lst_eng_pls, [](const QString& p, L n, L, L) { fill_place_list(p, n); }, window);
    addresses_ = new TypeAheadBox(txtadd1, lst_add, [](const QString& p, L n, L, L) { fill_address_list(p, n); }, window);
    kannada_places_ = new TypeAheadBox(
        txt_kan_pls, lst_pls_like, [](const QString& p, L n, L, L) { fill_kannada_place_list(p, n); }, window);
    forms::connect(places_, &TypeAheadBox::accepted, window, [this] { lst_eng_pls_accepted(); });
    forms::connect(addresses_, &TypeAheadBox::accepted, window, [] { send_keys("{TAB}"); });
    forms::connect(kannada_places_, &TypeAheadBox::accepted, window, [] { send_keys("{TAB}"); });
    hide_list_on_leaving(txtadd1, lst_add);
    hide_list_on_leaving(txt_kan_pls, lst_pls_like);

    // The flag chooses the case: true for capitals, false for small letters, as the e-mail box
    // takes.
    recase_whole_text(txt_cst, true);
    recase_whole_text(txtpan, true);
    recase_whole_text(txt_mcd, true);
    recase_whole_text(txtemail, false);
    capitals_key_by_key(txt_fax);
    capitals_key_by_key(txt_gstn);
    for (QWidget* w : {txtadd1, txtcity, txt_tin}) select_all_on_entry(w);
    make_number_box(txt_ln_no, NumberKind::Count, "Line No");
    make_number_box(txt_ln_ordr, NumberKind::Count, "Line Order");

    // Switching from Option3 to Option4 emits toggled twice, once with false and once with true;
    // testing the flag lets just the newly chosen one write the group. Checking an option from
    // code emits it too and overwrites the group, so a stored group must be set after its option.
    forms::connect(Option3, &QRadioButton::toggled, window, [this](bool on) {
        if (on) cmb_grp->setEditText("Sundry Creditors");
    });
    forms::connect(Option4, &QRadioButton::toggled, window, [this](bool on) {
        if (on) cmb_grp->setEditText("Sundry Debtors");
    });
    forms::connect(cmd_kannada, &QPushButton::clicked, window, [this] { cmd_kannada_Click(); });
}

// The place is read from its box, so the chosen entry has to be there before accepted is emitted.
void PartyBoxes::lst_eng_pls_accepted() { take_state_of_place(txtcity->text(), cmbstate, txt_gstn); }

void PartyBoxes::cmd_kannada_Click()
{
    local_typing::take_as_on();
    txt_kan_name->setFocus();
}

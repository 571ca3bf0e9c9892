/*
 * Takes in a new party account and stores it. The constructor builds the boxes, tab order and
 * field rules once; form_load fills the lists and sets the defaults, and runs again after each
 * successful save to ready the form for the next party. Typing a name lists similar accounts, and
 * leaving the place box warns of a party already stored. Saving runs save_checks_pass, which also
 * leaves the group ids in members, then hands a filled record to insert_party. typed_ tracks
 * unsaved typing and is asked before the form is cleared or closed.
 */
#include "screens/masters/frmNewArrival.h"
#include "engine/platform/money.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/common/mdl_head_lookups.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "screens/common/group_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "screens/common/type_ahead_box.h"
#include "engine/masters/mdl_losam.h"
#include "screens/masters/losam_boxes.h"
#include "engine/masters/mdl_party_account.h"
#include "screens/masters/account_form_aids.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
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


// Finds a box's caption through the buddy link, so captions need no members of their own. Gives
// null when no label under the box's parent has it as buddy.
QLabel* caption_of(QWidget* box)
{
    for (QLabel* l : box->parentWidget()->findChildren<QLabel*>())
        if (l->buddy() == box) return l;
    return nullptr;
}

// Unticks every button of an exclusive group.
void clear_group(QButtonGroup* group)
{
    // An exclusive group does not let its ticked button be unticked, so the rule is lifted for the
    // loop and then restored.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}

}

// Nothing here reads the database: lists, firm name and defaults wait for form_load, which can
// therefore run again without rebuilding a widget.
frmNewArrival::frmNewArrival()
{
    Label17 = new QLabel(this);
    Label17->setAlignment(Qt::AlignCenter);
    Label17->setTextFormat(Qt::PlainText);
    QFont big = Label17->font();
    big.setPointSize(big.pointSize() + 6);
    Label17->setFont(big);
    Label18 = heading_label("Party Personal Details", this);

    body_ = new QWidget(this);
    make_party_boxes(body_, this, "Include This Account in Bazar Payment List");
    txttaluk = new QLineEdit(body_);
    cmb_sub_grp = typing_combo(body_);
    // Kept out of sight because the operator has no choice here: load and save both write
    // "Parties" into it, and the sub group id is looked up from that text.
    cmb_sub_grp->hide();
    txt_op_balance = new QLineEdit(body_);
    Option1 = new QRadioButton("Credit", body_);
    Option2 = new QRadioButton("Debit", body_);
    Cmdhome = new QPushButton("&Home", body_);
    side_ = new QButtonGroup(this);
    side_->addButton(Option1);
    side_->addButton(Option2);
    forms::tab_stop_on_chosen(side_);

    auto* fields = new QGridLayout;
    int row = 0;
    for (auto [caption, box] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Fullname", txtfirstName}, {"Address1", txtadd1}, {"Address2", txtadd2}, {"Place", txtcity},
             {"Taluk", txttaluk}, {"State", cmbstate}, {"Dealer Type", cmb_dlr_type}, {"GSTN", txt_gstn},
             {"TIN", txt_tin}, {"CST", txt_cst}, {"PAN", txtpan}, {"Line No", txt_ln_no},
             {"Line Order", txt_ln_ordr}})
        add_caption_row(fields, row++, 0, caption, box);
    // The count restarts for the right-hand columns and stands at 8 after their eight boxes.
    // Option3 and Option4 thus take rows 8 and 9, the group row 10, the tick box row 11, the
    // balance row 12 and its two sides row 13. A box added to the list moves all of these down by
    // itself.
    row = 0;
    for (auto [caption, box] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Phone No. (Res)", txtlandline}, {"Phone No. (OFF)", txtoffice}, {"Mobile", txtmobile},
             {"Short Code", txt_fax}, {"E-Mail_ID", txtemail}, {"Kannada Name", txt_kan_name},
             {"Place In Kannada", txt_kan_pls}, {"Buyer Code", txt_mcd}})
        add_caption_row(fields, row++, 2, caption, box);
    // Kept because the floating list of names takes its left edge from this caption.
    Label12 = caption_of(txtlandline);
    fields->addWidget(Option3, row, 2, 1, 2);
    fields->addWidget(Option4, row + 1, 2, 1, 2);
    add_caption_row(fields, row + 2, 2, "Accounting Group", cmb_grp);
    fields->addWidget(Check1, row + 3, 2, 1, 2);
    add_caption_row(fields, row + 4, 2, "Op Balance", txt_op_balance);
    auto* sides = new QHBoxLayout;
    sides->addWidget(Option1);
    sides->addWidget(Option2);
    sides->addStretch(1);
    fields->addLayout(sides, row + 5, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    fields->setHorizontalSpacing(12);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdsave, cmdclear, Cmdhome, cmd_kannada}) buttons->addWidget(b);
    buttons->addStretch(1);
    auto* body_layout = new QVBoxLayout(body_);
    body_layout->addLayout(fields);
    body_layout->addSpacing(12);
    body_layout->addLayout(buttons);
    body_layout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label17);
    layout->addWidget(Label18);
    layout->addWidget(body_, 1);

    const std::vector<QWidget*> order{txtfirstName, txtadd1,   txtadd2,    txtcity,      txttaluk,     cmbstate,
                                      cmb_dlr_type, txt_gstn,  txt_tin,    txt_cst,      txtpan,       txt_ln_no,
                                      txt_ln_ordr,  txtlandline, txtoffice, txtmobile,   txt_fax,      txtemail,
                                      txt_kan_name, txt_kan_pls, txt_mcd,   Option3,     Option4,      cmb_grp,
                                      Check1,       txt_op_balance, Option1, Option2,    cmdsave,      cmdclear,
                                      Cmdhome,      cmd_kannada};
    // The order is chained pair by pair, so a new box has to be put into the list above at its
    // place or Tab will not reach it there.
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // Accounts of the typed name float at the right of the fields.
    List1 = new QListWidget(this);
    // The list only informs. If a click could give it the focus, the name box would be left, which
    // re-cases the name and hides the list.
    List1->setFocusPolicy(Qt::NoFocus);
    List1->hide();

    // Field rules.
    for (QWidget* w : {txtadd1, txtadd2, txttaluk, txtlandline, txtoffice, txtmobile, txtemail, txt_fax, txt_tin,
                       txt_cst, txt_gstn, txtpan, txt_kan_name, txt_kan_pls, txt_ln_no, txt_ln_ordr})
        enter_sends_tab(w);
    for (QWidget* w : {static_cast<QWidget*>(cmb_grp), static_cast<QWidget*>(cmb_dlr_type),
                       static_cast<QWidget*>(txt_op_balance), static_cast<QWidget*>(Check1),
                       static_cast<QWidget*>(Option1), static_cast<QWidget*>(Option2),
                       static_cast<QWidget*>(Option3), static_cast<QWidget*>(Option4)})
        enter_sends_tab(w);
    for (QWidget* w : {txtfirstName, txtcity, txt_mcd}) forms::set_own_enter(w);
    forms::set_own_enter(cmbstate);
    select_all_on_entry(txt_cst);
    make_number_box(txt_op_balance, NumberKind::Amount, "Op Balance", true);
    // Going forward, the focus passes from the Kannada name to the Kannada place and on to the
    // buyer code, where typing is switched off. The empty last list means no box switches it off
    // merely by being left.
    new KannadaTypingSwitch({txt_kan_name, txt_kan_pls}, {txtfirstName, txt_mcd}, {}, this);
    watch_events(txtfirstName, [this](QEvent* e) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // At 100 characters the name takes no typed key, Backspace included.
            const bool typed = !k->text().isEmpty() || k->key() == Qt::Key_Backspace;
            // Enter and Escape pass even at the limit, so a full box does not trap the operator.
            // Keys without text, such as the arrows, are not tested at all.
            if (typed && !is_enter_key(k) && k->key() != Qt::Key_Escape && !check_max_length(txtfirstName, 100))
                return true;
        }
        // Another window or a popup taking the focus does not count as leaving, so a message box
        // does not set off the re-casing.
        if (e->type() == QEvent::FocusOut && left_for_another_field(e)) txtfirstName_LostFocus();
        return false;
    });
    watch_events(txtcity, [this](QEvent* e) {
        // Going to lst_eng_pls is still part of choosing the place, so the duplicate check waits.
        // The visibility test keeps its message from appearing when the focus is lost because the
        // form is hidden.
        if (e->type() == QEvent::FocusOut && left_for_another_field(e) && QApplication::focusWidget() != lst_eng_pls &&
            isVisible())
            txtcity_LostFocus();
        return false;
    });

    connect(txtfirstName, &QLineEdit::textChanged, this, [this] { txtfirstName_Change(); });
    for (QComboBox* box : {cmbstate, cmb_dlr_type}) move_on_when_chosen(box, txt_gstn);
    connect(cmdsave, &QPushButton::clicked, this, [this] { cmdsave_Click(); });
    connect(cmdclear, &QPushButton::clicked, this, [this] { cmdclear_Click(); });
    connect(Cmdhome, &QPushButton::clicked, this, [this] { Cmdhome_Click(); });

    build_line_panel();
    // The line-number panel stores its own changes (its Update); the form's own entries
    // and choices are what the operator typed.
    forms::leave_out_of_state(Frame2);
    typed_.count_typing_only(this);
}

// Runs at opening and again after each stored party, so everything it fills is cleared first;
// otherwise the lists would grow with each save.
void frmNewArrival::form_load()
{
    Session& s = session();
    setWindowState(windowState() | Qt::WindowMaximized);
    try {
        cmb_grp->clear();
        // What the form lists and its caption, read in one wait.
        ReadsTogether reads;
        read_year_period_and_firm_with(reads);
        QStringList sub_groups, groups, states;
        read_sub_group_list_names_with(reads, sub_groups);
        read_group_list_names_with(reads, groups);
        read_state_names_with(reads, states);
        open_connection();
        // The names gathered above and the firm name have their values only once this has run, so
        // the filling of lists and captions has to stay below it. The connection must be open
        // before.
        reads.run(main_db());
        app_state().rmc_flag = read_rmc_flag();
        // The market-committee edition keeps no Kannada names or buyer codes.
        for (QWidget* w : {txt_kan_name, txt_kan_pls, txt_mcd}) {
            w->setVisible(!app_state().rmc_flag);
            if (QLabel* l = caption_of(w)) l->setVisible(!app_state().rmc_flag);
        }
        cmd_kannada->setVisible(!app_state().rmc_flag);
        fill_sub_group_list(cmb_sub_grp, sub_groups);
        List1->hide();
        Label17->setText(s.firm_name);
        style_form_as_read(this);
        ensure_column(main_db(), "Head_Master", "Dlr_type", "Bigint");
        set_kannada_font(txt_kan_name);
        set_kannada_font(txt_kan_pls);
        cmb_dlr_type->clear();
        cmb_dlr_type->addItems({"Registered Dealer", "Un-Registered Dealer"});
        cmb_dlr_type->setCurrentIndex(0);
        set_key_preview(true);
        fill_group_list(cmb_grp, groups);
        // Group and state start with nothing chosen, so the required-field checks of the save make
        // the operator pick both.
        cmb_grp->setCurrentIndex(-1);
        cmb_grp->setEditText(QString());
        cmb_sub_grp->setEditText("Parties");
        cmbstate->clear();
        cmbstate->addItems(states);
        cmbstate->setCurrentIndex(-1);
        cmbstate->setEditText(QString());
    } catch (const db::Error& e) {
        show_error(e);
    }
    // From here on the steps run even when a read failed: the error has been shown, and the form
    // still opens with the line panel away and the cursor in the name.
    hide_line_panel();
    txtfirstName->setFocus();
    // Comes last so that the defaults written above belong to the form's starting contents and are
    // not taken for unsaved entries.
    typed_.taken_up(this, "This Party");
}

// Any change of the name starts the party's choices afresh: the option buttons and the group are
// emptied before the search, so those picked for one name do not carry over to another. A blank
// name ends there, with the list hidden.
void frmNewArrival::txtfirstName_Change()
{
    // Set while the form itself rewrites the name in another case; that is no new name, and the
    // choices already made have to survive it.
    if (recasing_name_) return;
    clear_options();
    cmb_grp->setEditText(QString());
    List1->clear();
    List1->hide();
    const QString name = txtfirstName->text();
    if (name.trimmed().isEmpty()) return;
    try {
        List1->addItems(accounts_named_like(main_db(), session().current_fid, name, lists_since(txtfirstName)));
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (List1->count() == 0) return;
    // The caption and the name box lie inside body_ while the list is a child of the form, so both
    // positions go through global coordinates into the form's own.
    const QPoint at = mapFromGlobal(Label12->mapToGlobal(QPoint(0, 0)));
    const QPoint top = mapFromGlobal(txtfirstName->mapToGlobal(QPoint(0, 0)));
    // The list is a third of the form wide but at least 320: a form 1500 wide gives 500, one 900
    // wide gives 320. Each name adds 20 to the height up to ten names, so three make 68 and ten or
    // more make 208.
    List1->setGeometry(at.x(), top.y(), qMax(320, width() / 3), qMin(List1->count(), 10) * 20 + 8);
    List1->show();
    // body_ fills the same area, so the list has to be raised above it to be seen.
    List1->raise();
}

void frmNewArrival::txtfirstName_LostFocus()
{
    List1->hide();
    // The same name in proper case: the lists and options it set stay as they are.
    const QString cased = proper_case_words(txtfirstName->text());
    if (cased == txtfirstName->text()) return;
    // textChanged is emitted within setText, so the flag need stand only around that one call.
    // Left set, it would stop the search for later names.
    recasing_name_ = true;
    txtfirstName->setText(cased);
    recasing_name_ = false;
}

// An early warning, so the operator learns of a duplicate before filling in the rest. The save
// makes the same test again and is what actually stops the storing.
void frmNewArrival::txtcity_LostFocus()
{
    try {
        if (!head_exists_with_place(session_books(), txtfirstName->text(), txtcity->text().trimmed())) return;
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box("Details Of this Party are already Saved", ui::vbExclamation, "Notice");
    txtfirstName->setFocus();
    // The whole name is selected, so typing replaces it.
    txtfirstName->selectAll();
}

// Afterwards neither Credit nor Debit is ticked, and the save asks for one if there is an opening
// balance.
void frmNewArrival::clear_options()
{
    clear_group(side_);
    clear_group(dealing_);
}

// Stops at the first check that fails. On success group_id_ and sub_group_id_ hold the ids that
// cmdsave_Click copies into the record, so it has to run before every insert. Database errors pass
// through to the caller's handler.
bool frmNewArrival::save_checks_pass()
{
    if (!check_required_field(txtfirstName, "Fullname")) return false;
    if (!check_required_field(txtcity, "City")) return false;
    const QString kan_name = txt_kan_name->text().trimmed();
    const QString kan_place = txt_kan_pls->text().trimmed();
    if (!kan_name.isEmpty() && kannada_name_exists(session_books(), kan_name, kan_place)) {
        ui::msg_box("Sorry,This Kannada Name Already Exists!", ui::vbInformation, "Duplicate Entry");
        return false;
    }
    // The Kannada name and place go together. Once this check and the next have passed, both are
    // filled or both are empty, so the third has only the empty pair left to catch: a buyer code
    // with neither of them is refused.
    if (!kan_name.isEmpty() && kan_place.isEmpty()) {
        ui::msg_box("Please Enter Place Name in Kannada", ui::vbInformation, "Notice");
        txt_kan_pls->setFocus();
        return false;
    }
    if (!kan_place.isEmpty() && kan_name.isEmpty()) {
        ui::msg_box("Please Enter  Name in Kannada", ui::vbInformation, "Notice");
        txt_kan_pls->setFocus();
        return false;
    }
    if (!txt_mcd->text().trimmed().isEmpty() && kan_name.isEmpty() && kan_place.isEmpty()) {
        ui::msg_box("Please Enter Name/Place Name in Kannada", ui::vbInformation, "Notice");
        txt_kan_pls->setFocus();
        return false;
    }
    if (!check_required_field(cmbstate, "State")) return false;
    if (!check_required_field(cmb_grp, "Group")) return false;
    cmb_sub_grp->setEditText("Parties");
    if (!check_required_field(cmb_sub_grp, "Sub Group")) return false;
    if (!check_number_boxes(body_)) return false;
    // The record stores the side as whether Option1 is ticked, so an unanswered question would be
    // stored as not credit. An amount of 500 with neither button ticked is stopped; 0 passes
    // without a side.
    if (opening_balance_amount(txt_op_balance->text()) > Money(0) && !side_->checkedButton()) {
        ui::msg_box("Select Credit or Debit", ui::vbOKOnly, "Notice");
        return false;
    }
    // Tested again here because name and place may have been changed since the place box was last
    // left.
    if (head_exists_with_place(session_books(), txtfirstName->text(), txtcity->text().trimmed())) {
        ui::msg_box("Details Of this Party are already Saved", ui::vbExclamation, "Notice");
        txtfirstName->setFocus();
        return false;
    }
    // Asked only of a registered dealer who gave a TIN; a blank one passes. The id looked up under
    // the typed name goes in as the party's own, so an account already stored under that name is
    // not reported as another holder.
    if (cmb_dlr_type->currentText() == "Registered Dealer" && !txt_tin->text().trimmed().isEmpty()) {
        if (!tin_questions_pass(txt_tin, head_id_by_name(session_books(), txtfirstName->text().trimmed()))) return false;
    }
    // The box takes free text, so the name may match no group; 0 is the answer then, and the save
    // stops before such an id reaches the record.
    group_id_ = group_id_by_name(session_books(), cmb_grp->currentText());
    if (group_id_ == 0) {
        ui::msg_box("Not a Valid Group!Select From List!!", ui::vbExclamation, "Sorry");
        cmb_grp->setFocus();
        return false;
    }
    sub_group_id_ = sub_group_id_by_name(session_books(), cmb_sub_grp->currentText());
    if (sub_group_id_ == 0) {
        ui::msg_box("Not a Valid Sub Group!Select From List!!", ui::vbExclamation, "Sorry");
        cmb_grp->setFocus();
        return false;
    }
    // With Option3 ticked, either a short code or a Kannada name is enough; only when both are
    // blank is the save held back.
    if (Option3->isChecked() && txt_fax->text().trimmed().isEmpty() && kan_name.isEmpty()) {
        ui::msg_box("Enter Short Code for Akada Download", ui::vbInformation, "Input Needed)");
        txt_fax->setFocus();
        return false;
    }
    return true;
}

// Checks, gathers, stores, then reloads. Every way out before the saved message leaves the entries
// in the boxes for correction, apart from the name's case.
void frmNewArrival::cmdsave_Click()
{
    try {
        if (!save_checks_pass()) return;
        NewParty p;
        p.name = txtfirstName->text();
        p.place = txtcity->text();
        p.add1 = txtadd1->text();
        p.add2 = txtadd2->text();
        p.taluk = txttaluk->text();
        p.state = cmbstate->currentText();
        p.ph_off = txtoffice->text();
        p.ph_res = txtlandline->text();
        p.mobile = txtmobile->text();
        p.email = txtemail->text();
        p.short_code = txt_fax->text();
        p.tin = txt_tin->text();
        p.cst = txt_cst->text();
        p.pan = txtpan->text();
        p.gstn = txt_gstn->text();
        p.kannada_name = txt_kan_name->text();
        p.kannada_place = txt_kan_pls->text();
        p.buyer_code = txt_mcd->text();
        p.ln_no = read_leading_whole_number(txt_ln_no->text());
        p.ln_ordr = read_leading_whole_number(txt_ln_ordr->text());
        p.gr_id = group_id_;
        p.sub_gr_id = sub_group_id_;
        p.in_payment_list = Check1->isChecked();
        p.opening_balance = opening_balance_amount(txt_op_balance->text());
        p.opening_is_credit = Option1->isChecked();
        // The box shows the name as it is stored.
        recasing_name_ = true;
        // p.name was filled before this, so insert_party gets the name as it stood in the box. The
        // flag keeps the group and the side chosen, which are still needed if the insert is
        // refused.
        txtfirstName->setText(proper_case(txtfirstName->text()));
        recasing_name_ = false;
        const PartyInsertOutcome out = insert_party(session_books(), p);
        // insert_party reports duplicates itself, apart from the checks made before it, so its
        // result has to be looked at before the saved message.
        if (out.result == PartyInsertResult::duplicate_party) {
            ui::msg_box("Details Of this Party are already Saved", ui::vbExclamation, "Notice");
            txtfirstName->setFocus();
            return;
        }
        if (out.result == PartyInsertResult::duplicate_kannada) {
            ui::msg_box("Sorry,This Kannada Name Already Exists!", ui::vbInformation, "Duplicate Entry");
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message();
    // Reloading empties the form for the next party and has typed_ start over, so the party just
    // stored no longer counts as unsaved.
    form_load();
    Option2->setChecked(true);
    txtfirstName->setFocus();
}

// Does not read the lists again as form_load does. A refusal in may_clear leaves everything as it
// was; otherwise the emptied form becomes the new starting point for the question about unsaved
// entries, even if the styling failed.
void frmNewArrival::cmdclear_Click()
{
    if (!typed_.may_clear(this)) return;
    try {
        style_form(this);
    } catch (const db::Error& e) {
        show_error(e);
    }
    // The empty form is the form as it opens: the dealer type it starts with, not a blank
    // one that would let a TIN pass unchecked.
    cmb_dlr_type->setCurrentIndex(0);
    typed_.taken_up(this, "This Party");
}

void frmNewArrival::Cmdhome_Click()
{
    // Home leads to the main menu whoever opened the form; the next closing shows it too.
    app_state().show_menu_on_close = true;
    forms::open_in_place_of(this, open_main_menu);
}

// The question about unsaved entries comes before the flag is looked at. A refused close therefore
// leaves show_menu_on_close as it was, and a later close still goes back to the right place.
void frmNewArrival::form_unload(bool& cancel)
{
    if (!typed_.may_close(this)) {
        cancel = true;
        return;
    }
    AppState& s = app_state();
    // A false flag holds for one closing only: the menu is skipped, and the flag is set back to
    // true so that the next form closed leads to the menu again.
    if (s.show_menu_on_close) {
        open_main_menu();
    } else {
        // Opened from another form, which goes on.
        s.show_menu_on_close = true;
    }
}

void frmNewArrival::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    // The line panel is placed by hand over exactly the area of the fields, so it has to follow
    // each change of size. The test lets a resize pass while there is no panel.
    if (Frame2) Frame2->setGeometry(body_->geometry());
}

/*
 * Lets an administrator sign in and then add users, or change existing ones, together with their
 * rights. The hidden frames are the state: form_load leaves only the sign-in showing,
 * cmd_login_Click swaps it for the user fields, and F2 adds the name list, which makes Command1
 * update instead of create. chosen_u_id_ holds the user being changed, 0 meaning none. The type,
 * Select All and the rights are chained: List2_Click sets Check1, and a change of Check1 selects
 * or clears every right, so rights read from a record must be set after the type.
 */
#include "screens/admin/frm_create_user.h"
#include "engine/common/mdl_messages.h"
#include "engine/app/session.h"
#include "screens/common/frm_shortcuts.h"
#include "screens/common/field_check_boxes.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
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
#include <QVBoxLayout>

namespace {
// These are row numbers in List2, and Command1_Click passes the row itself to create_user as the
// type, so they must keep to the order in which form_load adds the captions.
constexpr int kLimitedRow = 0;
constexpr int kAdministratorRow = 1;

}

frm_create_user::frm_create_user()
{
    Frame1 = new QFrame(this);
    txt_l_unm = new QLineEdit(Frame1);
    txt_l_pw = new QLineEdit(Frame1);
    txt_l_pw->setEchoMode(QLineEdit::Password);
    cmd_login = new QPushButton("&Login", Frame1);
    Command2 = new QPushButton("&Exit", Frame1);
    auto* sign_in = new QGridLayout(Frame1);
    add_caption_row(sign_in, 0, 0, "User Name", txt_l_unm, 2);
    add_caption_row(sign_in, 1, 0, "Password", txt_l_pw, 2);
    sign_in->addWidget(cmd_login, 2, 1);
    sign_in->addWidget(Command2, 2, 2);

    Frame_create = new QFrame(this);
    Label3 = new QLabel("User nm", Frame_create);
    txt_nm = new QLineEdit(Frame_create);
    txt_unm = new QLineEdit(Frame_create);
    List2 = new QListWidget(Frame_create);
    List1 = new QListWidget(Frame_create);
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    Check1 = new QCheckBox("Select All", Frame_create);
    Command1 = new QPushButton("&Save", Frame_create);
    auto* user = new QGridLayout(Frame_create);
    user->addWidget(Label3, 0, 0, 1, 2);
    add_caption_row(user, 1, 0, "Full Name", txt_nm);
    add_caption_row(user, 2, 0, "User Name", txt_unm);
    add_caption_row(user, 3, 0, "Type", List2);
    add_caption_row(user, 4, 0, "User Permissions", List1);
    user->addWidget(Check1, 5, 1);
    user->addWidget(Command1, 6, 1, Qt::AlignRight);
    List2->setMaximumHeight(List2->fontMetrics().height() * 3);

    Frame2 = new QFrame(this);
    Combo1 = new QComboBox(Frame2);
    Combo1->setEditable(false);
    Combo1->setPlaceholderText("----Select User Name----");
    auto* choice = new QHBoxLayout(Frame2);
    choice->addWidget(new QLabel("Select User Name", Frame2));
    choice->addWidget(Combo1, 1);

    setTabOrder(txt_l_unm, txt_l_pw);
    setTabOrder(txt_l_pw, cmd_login);
    setTabOrder(cmd_login, Command2);
    setTabOrder(Combo1, txt_nm);
    setTabOrder(txt_nm, txt_unm);
    setTabOrder(txt_unm, List2);
    setTabOrder(List2, List1);
    setTabOrder(List1, Check1);
    setTabOrder(Check1, Command1);
    // Enter in the two lists moves on as it does in the boxes.
    for (QWidget* w : std::initializer_list<QWidget*>{List1, List2}) enter_sends_tab(w);
    limit_to_column(txt_nm, "user_master", "nm");
    limit_to_column(txt_unm, "user_master", "unm");

    connect(cmd_login, &QPushButton::clicked, this, [this] { cmd_login_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { unload(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // activated comes from the operator's pick, not from clear, addItems or setCurrentIndex, so
    // refilling the list loads no user.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(List2, &QListWidget::currentRowChanged, this, [this] { List2_Click(); });
    // A click on the row that is already current changes no row, so it needs this second signal. A
    // click on another row runs the handler twice, which does no harm because the second run
    // leaves Check1 as it is.
    connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });
    // Only a change of the box acts: setting it to what it holds keeps rights picked one by one.
    connect(Check1, &QCheckBox::stateChanged, this, [this] { Check1_Click(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addWidget(Frame_create);
    layout->addStretch(1);
}

void frm_create_user::form_load()
{
    try {
        // A failure in the styling is shown, but the window is still set up and usable.
        style_form(this);
    } catch (const db::Error& e) {
        show_error(e);
    }
    set_key_preview(true);
    List1->clear();
    // Row i of this list is right i in the rights array, both when a user is loaded and when one
    // is saved.
    for (const QString& caption : user_right_captions()) List1->addItem(caption);
    List2->clear();
    List2->addItems({"Limited User", "Administrator"});
    List2->setCurrentRow(-1);
    Frame_create->hide();
    Frame2->hide();
    txt_l_unm->setFocus();
}

// isHidden tells whether the frame itself was hidden, whether or not the window is on the screen
// yet.
bool frm_create_user::update_mode() const { return !Frame2->isHidden(); }

bool frm_create_user::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        if (update_mode()) leave_update_mode();
        else unload();
        return true;
    case Qt::Key_F1:
        show_key_legend(this, "F2   = Update User");
        return true;
    case Qt::Key_F2:
        // Before the sign-in F2 is swallowed without effect, so the list of users cannot be opened
        // from there.
        if (Frame1->isHidden()) enter_update_mode();
        return true;
    default:
        return false;
    }
}

void frm_create_user::cmd_login_Click()
{
    AdminSignInResult r;
    try {
        r = sign_in_administrator(session_books(), txt_l_unm->text(), txt_l_pw->text());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    switch (r.outcome) {
    case AdminSignIn::no_such_administrator:
        ui::msg_box("Invalid User Name, Try Again!", ui::vbOKOnly, "Login");
        return;
    case AdminSignIn::wrong_password:
        ui::msg_box("Invalid Password, try again!", ui::vbOKOnly, "Login");
        txt_l_pw->setFocus();
        txt_l_pw->selectAll();
        return;
    case AdminSignIn::signed_in:
        Frame_create->show();
        Frame1->hide();
        txt_l_pw->clear();
        Label3->setText("Admin Name : " + r.nm);
        txt_nm->setFocus();
        return;
    }
}

void frm_create_user::List2_Click()
{
    Check1->setChecked(List2->currentRow() == kAdministratorRow);
    // NoUpdate moves the current row to the top without touching the selection, which would
    // otherwise change the first right.
    if (List1->count() > 0) List1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void frm_create_user::Check1_Click()
{
    const bool all = Check1->isChecked();
    for (int i = 0; i < List1->count(); ++i) List1->item(i)->setSelected(all);
}

// setCurrentRow signals only a change of row, so the handler is called directly to bring Check1
// into line even when the row stays the same.
void frm_create_user::set_type(int row)
{
    List2->setCurrentRow(row);
    List2_Click();
}

void frm_create_user::enter_update_mode()
{
    // The frame is shown first, so an error or an empty list still leaves the window in update
    // mode. Command1_Click then refuses to save, as no name is chosen and chosen_u_id_ is 0.
    Frame2->show();
    Command1->setText("&Update");
    Combo1->clear();
    chosen_u_id_ = 0;
    QStringList names;
    try {
        names = limited_user_names(session_books());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (names.isEmpty()) return;
    Combo1->addItems(names);
    Combo1->setCurrentIndex(-1);
    Combo1->setFocus();
}

void frm_create_user::leave_update_mode()
{
    Frame2->hide();
    Command1->setText("&Save");
    chosen_u_id_ = 0;
}

void frm_create_user::Combo1_Click()
{
    std::optional<UserRecord> u;
    try {
        u = find_user(session_books(), Combo1->currentText());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (!u) return;
    chosen_u_id_ = u->u_id;
    txt_unm->setText(Combo1->currentText());
    txt_nm->setText(u->nm);
    // This has to come before the loop. Going from an administrator to a limited user unticks
    // Check1, which clears every right; the loop then selects those the record holds.
    set_type(u->tp == administrator ? kAdministratorRow : kLimitedRow);
    for (int i = 0; i < List1->count() && i < kUserRightCount; ++i) List1->item(i)->setSelected(u->rights[i]);
}

UserRights frm_create_user::chosen_rights() const
{
    // All rights start as off, so a right without a row in the list is saved as not given.
    UserRights rights{};
    for (int i = 0; i < List1->count() && i < kUserRightCount; ++i) rights[i] = List1->item(i)->isSelected();
    return rights;
}

bool frm_create_user::refuse_duplicate(const QString& column, QLineEdit* box, qint64 except_u_id)
{
    // When a user is changed, the user's own id is left out of the search, or keeping the same
    // name would count as a duplicate. A new user passes 0.
    if (!user_value_taken(session_books(), column, box->text(), except_u_id)) return false;
    ui::msg_box("Duplicate Entry.    ", ui::vbOKOnly);
    box->setFocus();
    box->selectAll();
    return true;
}

// The same checks guard a new user and a changed one: unm is the sign-in key, so it may
// never be empty or belong to two users.
bool frm_create_user::names_acceptable(qint64 except_u_id)
{
    // The checks stop at the first failure, with the required fields ahead of the two database
    // lookups.
    if (!check_required_field(txt_nm, "Full Name")) return false;
    if (!check_required_field(txt_unm, "User Name")) return false;
    if (refuse_duplicate("nm", txt_nm, except_u_id)) return false;
    if (refuse_duplicate("unm", txt_unm, except_u_id)) return false;
    return true;
}

void frm_create_user::reset_user_fields()
{
    txt_nm->clear();
    txt_unm->clear();
    set_type(kLimitedRow);
    txt_nm->setFocus();
}

void frm_create_user::Command1_Click()
{
    try {
        if (update_mode()) {
            // Both are tested because a name can be picked while no record was loaded for it,
            // which leaves the id at 0.
            if (Combo1->currentIndex() < 0 || chosen_u_id_ == 0) {
                ui::msg_box("Select Proper User Name", ui::vbOKOnly);
                Combo1->setFocus();
                return;
            }
            if (!names_acceptable(chosen_u_id_)) return;
            update_user(session_books(), chosen_u_id_, txt_nm->text(), txt_unm->text(), chosen_rights());
            ui::msg_box("User Updated Successfully.", ui::vbOKOnly);
            // The window stays in update mode, but the next update needs a new pick from the list.
            Combo1->setCurrentIndex(-1);
            chosen_u_id_ = 0;
            reset_user_fields();
            return;
        }
        if (!names_acceptable(0)) return;
        // With no type picked the row is -1. It becomes the limited row here, so create_user is
        // given 0.
        if (List2->currentRow() < 0) set_type(kLimitedRow);
        create_user(session_books(), txt_nm->text(), txt_unm->text(), List2->currentRow(), chosen_rights());
        ui::msg_box("User Created Successfully.", ui::vbOKOnly);
        reset_user_fields();
    } catch (const db::Error& e) {
        // A database error in the checks or in the saving ends up here, and the fields keep what
        // was typed.
        show_error(e);
    }
}

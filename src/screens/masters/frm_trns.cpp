/*
 * Moves everything from one account to another after the user has picked both by name and place.
 * Each side has a name box with a type-ahead list; highlighting an entry fills in its place, and
 * accepting one moves the focus on, from the first name to the second and then to the button. The
 * save finds both ids from the texts in the boxes and leaves the checks and the transfer to
 * merge_accounts, whose result decides the message and where the focus goes.
 */
#include "screens/masters/frm_trns.h"
#include "screens/masters/account_form_aids.h"
#include "engine/app/session.h"
#include "screens/common/frm_msgbox.h"
#include "screens/common/frm_yes_no.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "engine/masters/mdl_account_merge.h"
#include "engine/masters/mdl_losam.h"
#include "screens/masters/losam_boxes.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {


// Builds one side of the form. The boxes come in without a parent and are given to the frame here,
// which then owns and deletes them. The optional extra widget goes under the place box.
QFrame* panel(QWidget* parent, const QString& heading, QLineEdit* name, QLineEdit* place, QWidget* extra = nullptr)
{
    auto* frame = new QFrame(parent);
    auto* caption = new QLabel(heading, frame);
    set_kannada_font(caption, 12);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(caption, 0, 0, 1, 2);
    name->setParent(frame);
    place->setParent(frame);
    add_caption_row(grid, 1, 0, "Account", name);
    add_caption_row(grid, 2, 0, "Place", place);
    if (extra) {
        extra->setParent(frame);
        grid->addWidget(extra, 3, 1, Qt::AlignLeft);
    }
    grid->setColumnStretch(1, 1);
    return frame;
}

}

frm_trns::frm_trns()
{
    setWindowTitle("Account Transfer");
    Label4 = new QLabel(QString::fromUtf8("ಖಾತೆ ವರ್ಗಾವಣೆ"), this);
    Label4->setAlignment(Qt::AlignCenter);
    set_kannada_font(Label4, 20);
    cmb_kathe = new QLineEdit;
    txt_id = new QLineEdit;
    Combo1 = new QLineEdit;
    Text1 = new QLineEdit;
    cmd_credit_save = new QPushButton("&Save");
    Frame1 = panel(this, "From", cmb_kathe, txt_id);
    Frame2 = panel(this, "To", Combo1, Text1, cmd_credit_save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label4);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addStretch(1);
    // The tab order is set after the panels are built, because Qt links only widgets that are in
    // the same window and the boxes had no parent before.
    setTabOrder(cmb_kathe, txt_id);
    setTabOrder(txt_id, Combo1);
    setTabOrder(Combo1, Text1);
    setTabOrder(Text1, cmd_credit_save);

    // Made after the frames, the lists are stacked above them, and being outside the layout they
    // do not shift the boxes when shown.
    lst_nms = new QListWidget(this);
    lst_dbt_nms = new QListWidget(this);
    auto* from = new TypeAheadBox(cmb_kathe, lst_nms, TypeAheadKind::heads, this);
    auto* to = new TypeAheadBox(Combo1, lst_dbt_nms, TypeAheadKind::heads, this);
    // An account is looked up by name and place together, so the place has to follow the
    // highlighted name.
    connect(from, &TypeAheadBox::highlighted, this, [this, from] { txt_id->setText(from->place()); });
    connect(to, &TypeAheadBox::highlighted, this, [this, to] { Text1->setText(to->place()); });
    connect(from, &TypeAheadBox::accepted, this, [this] { Combo1->setFocus(); });
    connect(to, &TypeAheadBox::accepted, this, [this] { cmd_credit_save->setFocus(); });
    connect(cmd_credit_save, &QPushButton::clicked, this, [this] { cmd_credit_save_Click(); });
}

void frm_trns::form_load()
{
    open_account_form(this);
    // Child widgets appear together with their form unless hidden, so both lists are put away
    // before the user starts typing.
    lst_nms->hide();
    lst_dbt_nms->hide();
    cmb_kathe->setFocus();
}

void frm_trns::cmd_credit_save_Click()
{
    // Asked three times; the third answer decides.
    bool go = false;
    for (int i = 0; i < 3; ++i) go = ask_yes_no("Check For Correct Accounts..Want To Continue?");
    if (!go) return;
    AccountMergeResult result;
    try {
        // The limit goes to merge_accounts, which does the refusing; its two protected results
        // tell which side to send the user back to.
        const qint64 protected_up_to = last_protected_account_id(session_books());
        // The ids come from the texts as they stand now, not from the entry last accepted in a
        // list, so later typing in a box counts.
        const qint64 from = head_id_by_name_and_place(session_books(), cmb_kathe->text(), txt_id->text());
        const qint64 to = head_id_by_name_and_place(session_books(), Combo1->text(), Text1->text());
        result = merge_accounts(session_books(), from, to, protected_up_to);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // Each refusal returns with the boxes untouched, so the user can correct one side without
    // entering the other again. Only merged goes on to clear the names.
    switch (result) {
    case AccountMergeResult::protected_from:
        ui::msg_box("Sorry You Can Not Transfer This Account", ui::vbInformation, "Sorry");
        cmb_kathe->setFocus();
        return;
    case AccountMergeResult::protected_to:
        ui::msg_box("Sorry You Can Not Transfer This Account", ui::vbInformation, "Sorry");
        Combo1->setFocus();
        return;
    case AccountMergeResult::same_account:
        show_msgbox_dialog("Sorry,You Have Selected Same Account at Both the Places");
        return;
    case AccountMergeResult::merged:
        break;
    }
    show_msgbox_dialog(msg_details_saved());
    cmb_kathe->clear();
    Combo1->clear();
    // Hidden after the names are cleared, so both lists end up closed whatever the change of text
    // did to them.
    lst_nms->hide();
    lst_dbt_nms->hide();
    cmb_kathe->setFocus();
}

void frm_trns::form_unload(bool&) { open_main_menu(); }

bool frm_trns::form_key_down(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}

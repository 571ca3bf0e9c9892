#include "screens/purchase/lot_tools/frm_transfer.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/purchase/lot_tools/mdl_lot_tools.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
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
// The characters of a long account name that the account box shows at once.
constexpr int kLongNameChars = 70;
}

frm_transfer::frm_transfer()
{
    setWindowTitle("Transfer Lot Code");
    Label3 = heading_label(QString(), this);
    Frame2 = new QGroupBox("Transfer a  Lot Code", this);
    Text1 = new QLineEdit(Frame2);
    cmb_nms_fr = new QLineEdit(Frame2);
    lst_transfer_lot = new QListWidget(this);
    ff = new QPushButton("&Save", Frame2);
    auto* f2 = new QGridLayout(Frame2);
    add_caption_row(f2, 0, 0, "Lot Code", Text1);
    add_caption_row(f2, 1, 0, "Transfer To", cmb_nms_fr);
    f2->addWidget(ff, 2, 1);
    Frame6 = new QGroupBox("Cancel Purchase of a Date", this);
    Text3 = new QLineEdit(Frame6);
    make_masked_date_box(Text3);
    forms::set_own_enter(Text3);
    Command3 = new QPushButton("&Delete", Frame6);
    auto* f6 = new QGridLayout(Frame6);
    add_caption_row(f6, 0, 0, " Date", Text3);
    f6->addWidget(Command3, 1, 1);
    auto* panels = new QHBoxLayout;
    panels->addWidget(Frame2, 1);
    panels->addWidget(Frame6, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label3);
    layout->addLayout(panels);
    setTabOrder(Text1, cmb_nms_fr);
    setTabOrder(cmb_nms_fr, ff);
    setTabOrder(ff, Text3);
    setTabOrder(Text3, Command3);
    set_key_preview(true);

    names_ = new TypeAheadBox(cmb_nms_fr, lst_transfer_lot, TypeAheadKind::heads, this);
    connect(names_, &TypeAheadBox::accepted, this, [this] {
        // A name longer than the box shows from its start.
        cmb_nms_fr->setCursorPosition(0);
        ff->setFocus();
    });
    connect(ff, &QPushButton::clicked, this, [this] { ff_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void frm_transfer::form_load()
{
    Label3->setText("Transfer Lot Code    :Cancel Purchase");
    style_form(this);
    // The account box holds a long agent's name ("... Commission Agents And General
    // Merchants") whole, in the font the styling gave it.
    cmb_nms_fr->setMinimumWidth(cmb_nms_fr->fontMetrics().averageCharWidth() * kLongNameChars);
    move(100 / 15, 5500 / 15);
    lst_transfer_lot->hide();
    Text1->setFocus();
}

// Back to the checking form, whose closing shows the menu again.
void frm_transfer::form_unload(bool&) { app_state().show_menu_on_close = true; }

bool frm_transfer::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (forms::is_enter_key(e) && focusWidget() == Text3) {
        if (!masked_date_is_blank(Text3)) {
            check_masked_date(Text3);
            Command3->setFocus();
        }
        return true;
    }
    return false;
}

void frm_transfer::ff_Click()
{
    if (!check_right(Right::pur_ed)) return;
    if (!check_required_field(Text1, "Lot Code") || !check_required_field(cmb_nms_fr, "Name")) return;
    LotTransfer t;
    t.fid = session().current_fid;
    t.lot_code_text = Text1->text();
    t.listed = checking_lot_codes();
    t.account_name = cmb_nms_fr->text();
    t.user_id = session().current_user_id;
    LotTransferResult result;
    if (!report_errors([&] {
            open_connection();
            result = transfer_lot(main_db(), t);
        }))
        return;
    switch (result.kind) {
    case LotTransferResult::moved:
        show_saved_message_ok();
        return;
    case LotTransferResult::not_listed:
        ui::msg_box(lot_transfer_refusal_text(result));
        Text1->setFocus();
        return;
    case LotTransferResult::posted:
        ui::msg_box(lot_transfer_refusal_text(result), ui::vbInformation, "Sorry");
        Text1->setFocus();
        return;
    case LotTransferResult::invalid_account:
        ui::msg_box(lot_transfer_refusal_text(result), ui::vbCritical, "Wrong Entry");
        cmb_nms_fr->setFocus();
        return;
    }
}

void frm_transfer::Command3_Click()
{
    if (!check_right(Right::pur_ed)) return;
    if (ui::msg_box("Are You sure to Delete Purchase of this Date?", ui::vbYesNo, "Warning!!") != ui::vbYes) return;
    if (!check_valid_date_tint_form(Text3, this)) return;
    const QDate date = date_in_box(Text3);
    if (!report_errors([&] { delete_day_purchases(session_books(), date); })) return;
    ui::msg_box(" Details Deleted", ui::vbInformation, QString());
}

/*
 * Lists a party's posted purchase bills for one date and cancels the posting of the one that is
 * double-clicked. Accepting a name in the type-ahead box runs disply_amounts, which reads the date
 * and party, fills bills_ and draws one grid row per bill. A double-click takes the grid's current
 * row back to its entry in bills_, asks for confirmation, cancels by that entry's ids and loads
 * the list again. Grid and bills_ must therefore stay in the same order, with the header in row 0.
 */
#include "screens/purchase/lists/frm_cancel_purchase.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

using namespace purchase_lists;

frm_cancel_purchase::frm_cancel_purchase()
{
    setWindowTitle("Cancel Purchase Posting");
    Label1 = heading_label("Cancel Purchase Posting", this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_date->setFont(QFont("Courier New", 12));
    forms::set_own_enter(txt_date);
    txt_nm = new QLineEdit(this);
    lst_nms = new QListWidget(this);
    lst_nms->hide();
    msgflx = new Grid(this);
    msgflx->set_selection_mode(Grid::SelectionMode::by_row);

    auto* form = new QHBoxLayout;
    form->addWidget(new QLabel("Date", this));
    form->addWidget(txt_date);
    form->addWidget(new QLabel("Select Party", this));
    form->addWidget(txt_nm, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(form);
    layout->addWidget(msgflx, 1);
    layout->addWidget(new QLabel("(Select Party Double Click On Amount And Resave In Verify Bill Section)", this));
    setTabOrder(txt_date, txt_nm);
    set_key_preview(true);

    // The type-ahead box works on txt_nm and lst_nms, so both must exist before this point.
    names_ = new TypeAheadBox(txt_nm, lst_nms, TypeAheadKind::debtor_creditor_parties, this);
    connect(names_, &TypeAheadBox::accepted, this, [this] { disply_amounts(); });
    txt_date->installEventFilter(this);
    txt_nm->installEventFilter(this);
    connect(txt_date, &QLineEdit::returnPressed, txt_nm, [this] { txt_nm->setFocus(); });
    connect(msgflx, &Grid::double_clicked, this, [this](int, int) { msgflx_DblClick(); });
}

void frm_cancel_purchase::form_load()
{
    style_form(this);
    resize(520, 420);
    centre_on_screen(this);
    txt_date->setText(QDate::currentDate().toString("dd-MM-yyyy"));
    msgflx->hide();
    txt_date->setFocus();
}

// Focus reaching the party box triggers the check of the typed date, before a name is accepted and
// the bills are loaded for it. The event is still passed on to the base form.
bool frm_cancel_purchase::form_event_filter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (watched == txt_date) select_day_of_date_box(txt_date);
        if (watched == txt_nm) {
            check_masked_date(txt_date);
            select_all_text(txt_nm);
        }
    }
    return Form::form_event_filter(watched, e);
}

void frm_cancel_purchase::disply_amounts()
{
    msgflx->hide();
    msgflx->set_rows(1);
    msgflx->set_cols(4);
    // Columns 2 and 3 get zero width: they hold q_id and hd_id for each row without showing them.
    const int widths[] = {650, 2500, 0, 0};
    for (int c = 0; c < 4; ++c) msgflx->set_col_width(c, widths[c]);
    fit_grid_width_100(msgflx);
    set_grid_headers_2(msgflx, "S.No", "Bill Amount");
    lst_nms->hide();
    // Emptied before the first early return, so an invalid date, an unknown party or an error
    // leaves no earlier bills behind the hidden grid.
    bills_.clear();
    const QDate date = date_in_box(txt_date);
    if (!date.isValid()) return;
    report_errors([&] {
        // An id held by the type-ahead box wins; without one, the typed text is looked up as an
        // account name.
        const qint64 party = names_->id() > 0 ? names_->id() : head_id_by_name_escaped(session_books(), txt_nm->text());
        if (party <= 0) return;
        open_connection();
        bills_ = posted_bills_of_party(main_db(), session().current_fid, party, date);
    });
    if (bills_.empty()) return;
    msgflx->set_rows(int(bills_.size()) + 1);
    for (size_t i = 0; i < bills_.size(); ++i) {
        // Row 0 is the header, so bills_[0] goes to row 1 and is numbered 1.
        const int r = int(i) + 1;
        msgflx->set_text_matrix(r, 0, QString::number(r));
        msgflx->set_text_matrix(r, 1, format_00_00(bills_[i].credit));
        msgflx->set_text_matrix(r, 2, QString::number(bills_[i].q_id));
        msgflx->set_text_matrix(r, 3, QString::number(bills_[i].hd_id));
    }
    msgflx->show();
}

void frm_cancel_purchase::msgflx_DblClick()
{
    const int row = msgflx->row();
    // With three bills, rows 1 to 3 pass; row 0 or 4 is ignored.
    if (row < 1 || row > int(bills_.size())) return;
    // A copy, so the ids used below don't depend on bills_, which disply_amounts clears.
    const PartyBill bill = bills_[size_t(row - 1)];
    if (ui::msg_box("Are you Sure to Cancel Posting Of Amount " + msgflx->text_matrix(row, 1) + "  ?",
                    ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
        return;
    CancelOutcome outcome = CancelOutcome::not_found;
    if (!report_errors([&] {
            open_connection();
            outcome = cancel_purchase_posting(main_db(), session().current_fid, bill.q_id, bill.hd_id, session().current_user_id,
                                              has_right(Right::pur_ed));
        }))
        return;
    if (outcome == CancelOutcome::refused) {
        show_right_refused();
        return;
    }
    if (outcome == CancelOutcome::cancelled) ui::msg_box("Posting Cancelled Successfully");
    // Reached for not_found as well, which shows no message but still refreshes the list.
    disply_amounts();
}

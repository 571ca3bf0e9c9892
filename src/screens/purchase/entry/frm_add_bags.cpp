/*
 * Corrects a saved lot through handlers that share one looked-up state. find_lot puts the lot's
 * code, rate and bag count into boxes; adding a bag and deleting the lot work from those boxes,
 * while correcting or removing a bag takes its keys from the weights grid. The two openers leave a
 * context that form_load takes and empties, so one showing cannot inherit another's. The engine
 * calls answer LotChange::billed for a lot that has its bill, and the handlers then only tell the
 * operator.
 */
#include "screens/purchase/entry/frm_add_bags.h"
#include "engine/purchase/entry/mdl_purchase_forms.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_display_wts.h"
#include "screens/common/bag_weights_grid.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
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


// These boxes refuse typing but still hold working values: add_bag reads the rate and the bag
// count back from them.
QLineEdit* locked_box(QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setReadOnly(true);
    b->setStyleSheet("background-color: rgb(224, 224, 224);");
    return b;
}


// The entry's lot request, kept for the showing that takes it.
struct Context {
    // This flag alone does not make a showing an entry showing: form_load also wants a lot number
    // above 0 in the screens' state.
    bool from_entry = false;
    QString checking_date_text;
    QString checking_item;
};
// The one context lives from its first use to the end of the program. An opener writes it before
// the form is shown, and form_load resets it on both of its paths.
Context& pending_context()
{
    static Context c;
    return c;
}

}

frm_add_bags::frm_add_bags()
{
    lbl_heading = heading_label("Add Bags/Remove Bags/Delete Lot", this);
    auto* entry = new QGroupBox(this);
    txt_date = new QLineEdit(entry);
    make_masked_date_box(txt_date);
    txt_nm = new QLineEdit(entry);
    lst_nms = new QListWidget(this);
    lst_nms->hide();
    txt_lot_number = new QLineEdit(entry);
    make_number_box(txt_lot_number, NumberKind::Count, "Lot Number");
    Text1 = locked_box(entry);
    txt_bags = locked_box(entry);
    txt_no_of_bags = new QLineEdit(entry);
    make_number_box(txt_no_of_bags, NumberKind::Weight, "Add Weight");
    // Never shown: it carries the code of the lot that find_lot found. While it is empty,
    // lot_found refuses, so no bag is added and no lot is deleted.
    txt_lot_code = new QLineEdit(entry);
    txt_lot_code->hide();
    cmd_cancel_lot = new QPushButton("Delete Lot", entry);

    auto* el = new QGridLayout(entry);
    el->addWidget(new QLabel("Date", entry), 0, 0);
    el->addWidget(txt_date, 0, 1);
    el->addWidget(new QLabel(" Name", entry), 1, 0);
    el->addWidget(txt_nm, 1, 1, 1, 5);
    el->addWidget(new QLabel("Lot Number", entry), 2, 0);
    el->addWidget(txt_lot_number, 2, 1);
    el->addWidget(new QLabel("Rate", entry), 2, 2);
    el->addWidget(Text1, 2, 3);
    el->addWidget(new QLabel("Bags", entry), 2, 4);
    el->addWidget(txt_bags, 2, 5);
    el->addWidget(new QLabel("Add Weight", entry), 3, 0);
    el->addWidget(txt_no_of_bags, 3, 1);
    el->addWidget(cmd_cancel_lot, 3, 5);

    fram_wt_dtls = new QGroupBox(this);
    msg_wts = new Grid(fram_wt_dtls);
    auto* wl = new QVBoxLayout(fram_wt_dtls);
    wl->addWidget(new QLabel("Indiviaul Weights", fram_wt_dtls));
    wl->addWidget(msg_wts);
    wl->addWidget(new QLabel("Double Click To Delete", fram_wt_dtls));
    fram_wt_dtls->hide();

    auto* body = new QHBoxLayout;
    body->addWidget(entry, 3);
    body->addWidget(fram_wt_dtls, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_heading);
    layout->addLayout(body, 1);

    const QList<QWidget*> order{txt_nm, txt_date, txt_no_of_bags, txt_lot_number, Text1, txt_bags, msg_wts,
                                cmd_cancel_lot};
    // Each pair links a box to the one before it, so the links must be made from the front of the
    // list to the back.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // Their keys and focus changes reach eventFilter through the form's key preview.
    for (QWidget* w : {static_cast<QWidget*>(txt_nm), static_cast<QWidget*>(lst_nms),
                       static_cast<QWidget*>(txt_lot_number), static_cast<QWidget*>(txt_no_of_bags)})
        forms::set_own_enter(w);
    connect(txt_nm, &QLineEdit::textChanged, this, [this] { txt_nm_Change(); });
    connect(cmd_cancel_lot, &QPushButton::clicked, this, [this] { cmd_cancel_lot_Click(); });
    connect(msg_wts, &Grid::double_clicked, this, [this](int r, int c) { msg_wts_DblClick(r, c); });
}

void frm_add_bags::set_checking_context(const QString& date_text, const QString& item_name)
{
    checking_date_text_ = date_text;
    item_name_ = item_name;
}

void frm_add_bags::form_load()
{
    style_form(this);
    resize(900, 420);
    Context& ctx = pending_context();
    AppState& s = app_state();
    // With the flag set but no lot number waiting, the form opens as it does from checking, with
    // whatever date text the context holds.
    from_entry_ = ctx.from_entry && s.add_bags_lot_number > 0;
    if (!from_entry_) {
        set_checking_context(ctx.checking_date_text, ctx.checking_item);
        txt_date->setText(checking_date_text_);
        ctx = Context{};
        return;
    }
    // The request is taken once: a later opening from checking never finds it.
    const qint64 lot_number = s.add_bags_lot_number;
    // The request is copied out before its lot number is set to 0 below, because the steps after
    // that work from the copies.
    const QDate date = s.add_bags_date;
    const QString agent = s.add_bags_agent_name;
    item_name_ = s.add_bags_item_name.trimmed();
    s.add_bags_lot_number = 0;
    s.saved_bags_shown = true;
    ctx = Context{};
    try {
        // The order matters from here on. find_lot reads the number, name and date boxes, and
        // fill_weights needs the item id and the lot code that find_lot leaves behind, so the
        // boxes are filled first and the weights listed last.
        found_item_id_ = item_id_by_name(session_books(), item_name_);
        txt_lot_number->setText(QString::number(lot_number));
        txt_nm->setText(agent);
        // Setting the name ran txt_nm_Change, which fills the name list; here the agent is already
        // known, so the list is put away.
        lst_nms->hide();
        txt_date->setText(date.toString("dd-MM-yyyy"));
        find_lot();
        fill_weights();
        msg_wts->show();
        fram_wt_dtls->show();
    } catch (const db::Error& e) {
        show_error(e);
    }
}

bool frm_add_bags::form_event_filter(QObject* watched, QEvent* e)
{
    if (Form::form_event_filter(watched, e)) return true;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this || !isVisible()) return false;
    if (e->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Focus that comes back from another window or a popup, such as after a message box, is
        // not a move by the operator. Without this test, closing a message would clear the lot
        // just found.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == txt_nm) {
                select_all_text(txt_nm);
                // A lot handed over by the purchase entry stays loaded when the operator passes
                // through the name box; from checking, a new name means a new lot.
                if (!from_entry_) {
                    txt_lot_number->clear();
                    txt_lot_code->clear();
                    txt_bags->clear();
                }
            } else if (watched == txt_lot_number) {
                // Going back to the lot number drops the code found before, so Enter must find a
                // lot again before a bag can be added or the lot deleted.
                txt_lot_code->clear();
                txt_no_of_bags->clear();
                select_all_text(txt_lot_number);
            } else if (watched == txt_no_of_bags) {
                select_all_text(txt_no_of_bags);
            }
        }
        // The event is passed on, because the box itself still has to handle getting the focus.
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (watched == txt_nm && k->key() == Qt::Key_Down) {
        focus_list_first(lst_nms);
        return true;
    }
    if (!forms::is_enter_key(k)) return false;
    if (watched == lst_nms) {
        // Enter with no row chosen changes nothing, yet the key is still used up.
        if (lst_nms->currentItem()) {
            txt_nm->setText(lst_nms->currentItem()->text());
            lst_nms->hide();
            txt_lot_number->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }
    if (watched == txt_lot_number) {
        find_lot();
        return true;
    }
    if (watched == txt_no_of_bags) {
        add_bag();
        return true;
    }
    return watched == txt_nm;  // Enter in the name box does nothing
}

void frm_add_bags::txt_nm_Change()
{
    const QString prefix = txt_nm->text().trimmed();
    if (prefix.isEmpty()) return;
    try {
        list_parties_like(prefix, lst_nms, nullptr, nullptr);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (lst_nms->count() == 0) return;
    // The box sits inside the group box and the list belongs to the form, so the position goes
    // through screen coordinates to land just below the box.
    const QPoint at = mapFromGlobal(txt_nm->mapToGlobal(QPoint(0, txt_nm->height())));
    // The list is as wide as the box but at least 260: a box of 200 gives 260, a box of 400 gives
    // 400.
    lst_nms->setGeometry(at.x(), at.y(), std::max(txt_nm->width(), 260), 160);
    lst_nms->raise();
}

// Callers stop on false; by then the operator has been told and the focus is already in the date
// box.
bool frm_add_bags::date_valid()
{
    if (date_in_box(txt_date).isValid()) return true;
    ui::msg_box("Enter Valid Date");
    txt_date->setFocus(Qt::OtherFocusReason);
    return false;
}

qint64 frm_add_bags::lot_code() const { return read_leading_whole_number(txt_lot_code->text()); }

bool frm_add_bags::lot_found()
{
    if (lot_code() > 0) return true;
    ui::msg_box("Sorry,Invalid Lot Number");
    return false;
}

// Looks the lot up by agent, date and lot number together. The agent's id is kept in
// found_head_id_, since add_bag sends it along with the bag.
void frm_add_bags::find_lot()
{
    if (!check_number_box(txt_lot_number) || !date_valid()) return;
    try {
        found_head_id_ = head_id_by_name_escaped(session_books(), txt_nm->text());
        // The leading :: is needed: inside this class the plain name means the member function,
        // which takes no arguments.
        const std::optional<FoundLot> lot =
            ::find_lot(session_books(), date_in_box(txt_date), found_head_id_, read_leading_whole_number(txt_lot_number->text()));
        if (!lot) {
            ui::msg_box("Sorry,Invalid Lot Number");
            return;
        }
        Text1->setText(format_00_00(lot->rate));
        txt_lot_code->setText(QString::number(lot->lot_code));
        txt_bags->setText(plain_number_text(lot->bags));
    } catch (const db::Error& e) {
        show_error(e);
    }
}

// Lists the bags for the item, lot code, date and firm as they stand now, so callers set the item
// id and find the lot beforehand.
void frm_add_bags::fill_weights()
{
    fill_bag_weights_grid(found_item_id_, lot_code(), date_in_box(txt_date), session().current_fid, fram_wt_dtls, msg_wts);
}

// Adds one bag of the typed weight to the lot found before. The boxes and the list change only
// after the engine has accepted the bag, so a refusal leaves the typed weight in place.
void frm_add_bags::add_bag()
{
    try {
        found_item_id_ = item_id_by_name(session_books(), item_name_);
        if (!check_number_box(txt_no_of_bags)) return;
        const Money weight = read_leading_number(txt_no_of_bags->text());
        // A weight of zero or less ends the attempt without a message.
        if (weight <= Money()) return;
        if (!date_valid() || !lot_found()) return;
        AddedBag bag;
        bag.lot_code = lot_code();
        bag.agent_id = found_head_id_;
        bag.date = date_in_box(txt_date);
        bag.lot_number = read_leading_whole_number(txt_lot_number->text());
        bag.item_id = found_item_id_;
        bag.bags = read_leading_number(txt_bags->text()).to_double();
        bag.rate = read_leading_number(Text1->text());
        bag.weight = weight.to_double();
        const LotChange result = add_bag_to_lot(session_books(), bag);
        if (result == LotChange::billed) {
            ui::msg_box("Bill Is Already Prepared For This Lot.");
            return;
        }
        if (result == LotChange::not_found) {
            ui::msg_box("Sorry,Invalid Lot Number");
            return;
        }
        show_saved_message_ok();
        txt_no_of_bags->clear();
        // The count shown is stepped up from the one sent with the bag, not read again: a lot with
        // 12 bags shows 13 afterwards.
        txt_bags->setText(plain_number_text(bag.bags + 1));
        fill_weights();
        msg_wts->show();
        fram_wt_dtls->show();
        // The cursor goes back to the weight box, so several bags can be added one after another.
        txt_no_of_bags->setFocus(Qt::OtherFocusReason);
    } catch (const db::Error& e) {
        show_error(e);
    }
}

// The column decides the action: 0 removes the bag, 1 corrects its weight, others do nothing. Row
// 0 is the heading and is ignored.
void frm_add_bags::msg_wts_DblClick(int row, int col)
{
    if (row < 1) return;
    try {
        if (!date_valid()) return;
        const QDate date = date_in_box(txt_date);
        // The row carries its own keys: column 2 the bag's serial number and column 3 the lot
        // code. Both are read before the branches because either action needs them.
        const qint64 sr_no = read_leading_whole_number(msg_wts->text_matrix(row, 2));
        const qint64 code = read_leading_whole_number(msg_wts->text_matrix(row, 3));
        if (col == 0) {
            // The last bag of a lot is not removed here: the lot is deleted with "Delete Lot".
            if (msg_wts->rows() <= 2) return;
            // The question is asked three times under different titles, and one answer other than
            // Yes leaves the bag where it is.
            for (const char* title : {"Wanring-1", "Wanring-2", "Wanring-3"})
                if (ui::msg_box("Do You Want To Remove This Bag??", ui::vbYesNo | ui::vbQuestion, title) != ui::vbYes)
                    return;
            // The last argument is the number of bags that remain. The grid has a heading row, so
            // 6 rows are 5 bags, and 4 are left once this one goes.
            const LotChange result = remove_bag(session_books(), sr_no, code, date, msg_wts->rows() - 2);
            if (result == LotChange::billed) {
                ui::msg_box("Bill Is Already Prepared For This Lot.");
                return;
            }
            if (result == LotChange::done)
                txt_bags->setText(plain_number_text(read_leading_number(txt_bags->text()).to_double() - 1));
            app_state().show_menu_on_close = true;
            found_item_id_ = item_id_by_name(session_books(), item_name_);
            fill_weights();
            return;
        }
        if (col != 1) return;
        // An empty answer means no correction, and the stored weight stays.
        const QString shown = ask_bag_weight(msg_wts->text_matrix(row, 1));
        if (shown.isEmpty()) return;
        const LotChange result = correct_bag_weight(session_books(), sr_no, code, date, read_leading_number(shown).to_double());
        if (result == LotChange::billed) {
            ui::msg_box("Bill Is Already Prepared For This Lot.");
            return;
        }
        msg_wts->set_text_matrix(row, 1, shown);
        app_state().show_menu_on_close = true;
        // The list closes after a correction; the next bag added shows it again, freshly filled.
        fram_wt_dtls->hide();
    } catch (const db::Error& e) {
        show_error(e);
    }
}

// Works on the lot code found earlier, not on the number in the box, so a lot has to be found
// first. A billed lot is kept and the operator is told.
void frm_add_bags::cmd_cancel_lot_Click()
{
    if (!lot_found()) return;
    if (ui::msg_box("Are You Sure to Delete This Lot??", ui::vbYesNo | ui::vbQuestion, "Wanring") != ui::vbYes) return;
    try {
        if (delete_lot_by_code(session_books(), lot_code()) == LotChange::billed) ui::msg_box("Bill Is Already Prepared For This Lot.");
    } catch (const db::Error& e) {
        show_error(e);
    }
}

void show_add_bags_for_request()
{
    // An open form is unloaded first, so that form_load runs again for this request. The context
    // is written after that and before the showing that reads it.
    if (auto* open = forms::find<frm_add_bags>()) open->unload();
    pending_context() = Context{true, QString(), QString()};
    forms::get<frm_add_bags>()->show_modeless();
}

void show_add_bags_for_checking(const QString& date_text, const QString& item_name)
{
    if (auto* open = forms::find<frm_add_bags>()) open->unload();
    // The false flag keeps form_load from taking a lot request that may still be waiting in the
    // screens' state.
    pending_context() = Context{false, date_text, item_name};
    forms::get<frm_add_bags>()->show_modal();
}

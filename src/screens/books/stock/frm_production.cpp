/*
 * Enters production challans: an item sent with its weight and value, and the item received for it
 * with its weight. Each guarded field, on taking the focus, checks the fields before it and sends
 * the user back to the first one that fails; the save repeats these checks itself. The reference
 * number starts as a proposal, and whether it was left alone decides how the save treats it. F2
 * lists the challans, and a double-click copies one back into the boxes under its own number. The
 * flag guarding_ is shared by the checks, the save and the reload, so that focus moved by the code
 * starts no new check.
 */
#include "screens/books/stock/frm_production.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/guard.h"
#include "engine/books/final_accounts/mdl_declarations.h"
#include "engine/books/stock/mdl_production.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_process_grid.h"
#include "screens/common/process_grid.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Spaces alone count as blank.
bool blank(const QLineEdit* box) { return box->text().trimmed().isEmpty(); }
// A number read from a box or a cell, written back as plain digits (1250.0 -> "1250").
QString plain_number(const QString& text) { return read_leading_number(text).to_string(4).remove(QRegularExpression("\\.?0+$")); }
}

frm_production::frm_production()
{
    Label1 = heading_label("Production Details Entry", this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_ref_no = new QLineEdit(this);
    make_number_box(txt_ref_no, NumberKind::Count, "Ref No");
    txt_sent_item = new QLineEdit(this);
    txt_weight = new QLineEdit(this);
    make_number_box(txt_weight, NumberKind::Weight, "Sent Weight");
    txt_value = new QLineEdit(this);
    make_number_box(txt_value, NumberKind::Amount, "Value");
    txt_item_received = new QLineEdit(this);
    txt_rcd_qty = new QLineEdit(this);
    make_number_box(txt_rcd_qty, NumberKind::Weight, "Received Weight");
    cmd_save = new QPushButton("&Save", this);

    auto* fields = new QGridLayout;
    add_caption_row(fields, 0, 0, "Date", txt_date);
    add_caption_row(fields, 1, 0, "Ref No", txt_ref_no);
    add_caption_row(fields, 2, 0, "Item Sent", txt_sent_item);
    add_caption_row(fields, 3, 0, "Sent Weight", txt_weight);
    add_caption_row(fields, 4, 0, "Value", txt_value);
    add_caption_row(fields, 5, 0, "Item Received", txt_item_received);
    add_caption_row(fields, 6, 0, "Received Weight", txt_rcd_qty);
    fields->addWidget(cmd_save, 7, 1, Qt::AlignLeft);
    fields->setColumnMinimumWidth(1, 260);
    fields->setRowStretch(8, 1);

    fram_wt_dtls = new QFrame(this);
    auto* list_layout = new QVBoxLayout(fram_wt_dtls);
    list_layout->addWidget(heading_label("Production Details", fram_wt_dtls));
    msg_wts = new Grid(fram_wt_dtls);
    list_layout->addWidget(msg_wts, 1);
    cmdprnt = new QPushButton("&Print", fram_wt_dtls);
    list_layout->addWidget(cmdprnt, 0, Qt::AlignLeft);
    fram_wt_dtls->hide();

    auto* body = new QHBoxLayout;
    body->addLayout(fields);
    body->addWidget(fram_wt_dtls, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(body, 1);

    // The reference number comes last in the tab order, after Save, because form_load already
    // proposes one; Tab goes from the date straight to the item sent.
    setTabOrder(txt_date, txt_sent_item);
    setTabOrder(txt_sent_item, txt_weight);
    setTabOrder(txt_weight, txt_value);
    setTabOrder(txt_value, txt_item_received);
    setTabOrder(txt_item_received, txt_rcd_qty);
    setTabOrder(txt_rcd_qty, cmd_save);
    setTabOrder(cmd_save, txt_ref_no);

    lst_items = new QListWidget(this);
    lst_received = new QListWidget(this);
    sent_names_ = new TypeAheadBox(txt_sent_item, lst_items, DistinctSource::item_name, this);
    received_names_ = new TypeAheadBox(txt_item_received, lst_received, DistinctSource::item_name, this);
    // An accepted name closes its list and moves on to the weight that belongs to it; taking the
    // focus there starts that field's check.
    connect(sent_names_, &TypeAheadBox::accepted, this, [this] {
        lst_items->hide();
        txt_weight->setFocus();
    });
    connect(received_names_, &TypeAheadBox::accepted, this, [this] {
        lst_received->hide();
        txt_rcd_qty->setFocus();
    });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    connect(cmdprnt, &QPushButton::clicked, this, [this] { cmdprnt_Click(); });
    connect(msg_wts, &Grid::double_clicked, this, [this](int row, int) { load_challan(row); });
    for (QWidget* w : {static_cast<QWidget*>(txt_date), static_cast<QWidget*>(txt_sent_item),
                       static_cast<QWidget*>(txt_weight), static_cast<QWidget*>(txt_value),
                       static_cast<QWidget*>(txt_item_received), static_cast<QWidget*>(txt_rcd_qty)})
        w->installEventFilter(this);
    set_key_preview(true);
    // The list of challans holds nothing of the challan in the boxes.
    forms::leave_out_of_state(fram_wt_dtls);
    typed_.count_typing_only(this);
}

void frm_production::challan_shown(const QString& name) { typed_.taken_up(this, name); }

// Runs at opening and again after each save, so it must leave a fresh proposal and today's date
// both times. It does not clear the item, weight and value boxes; cmd_save_Click does that itself.
void frm_production::form_load()
{
    style_form(this);
    setWindowTitle(windowTitle() + "          F2:Production Details");
    setWindowState(windowState() | Qt::WindowMaximized);
    lst_items->hide();
    lst_received->hide();
    txt_date->setText(QDate::currentDate().toString("dd-MM-yyyy"));
    try {
        open_connection();
        // Kept as text, because the save compares it with the box to tell whether the user changed
        // the number. If the read fails, the error is shown and the proposal is 1.
        proposed_number_ = QString::number(next_challan_number(main_db(), session().current_fid));
    } catch (const db::Error& e) {
        show_error(e);
        proposed_number_ = "1";
    }
    txt_ref_no->setText(proposed_number_);
    challan_shown("This Challan");
}

void frm_production::form_unload(bool& cancel)
{
    // A refusal cancels the closing and returns before the main menu is opened, so the form stays
    // up with what was typed.
    if (!typed_.may_close(this)) {
        cancel = true;
        return;
    }
    open_main_menu();
}

bool frm_production::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape: unload(); return true;
    case Qt::Key_F2: show_challan_list(); return true;
    default: return false;
    }
}

bool frm_production::form_event_filter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (watched == txt_date) {
            QTimer::singleShot(0, txt_date, forms::guarded([box = txt_date] { box->setSelection(0, 2); }));
        } else if (!guarding_ && is_guarded_field(watched)) {
            auto* field = static_cast<QWidget*>(watched);
            // The check waits until the focus change is complete, since it may move the focus
            // itself. By then the user can be in another field, so it runs only if this one still
            // has the focus.
            QTimer::singleShot(0, this, forms::guarded([this, field] {
                if (focusWidget() == field) guard_entry(field);
            }));
        }
    }
    return Form::form_event_filter(watched, e);
}

bool frm_production::is_guarded_field(const QObject* o) const
{
    // The form watches every widget of the program (key preview): the item lists and the
    // buttons check nothing when they take the focus.
    return o == txt_sent_item || o == txt_weight || o == txt_value || o == txt_item_received || o == txt_rcd_qty;
}

// Gives true when the name was refused, with the message shown and the focus already on the box,
// so the caller has only to stop. The lookup can throw db::Error, which both callers catch.
bool frm_production::refuse_unknown_item(QLineEdit* box)
{
    if (item_id_by_name(session_books(), box->text().trimmed()) != 0) return false;
    ui::msg_box(kInvalidItem, ui::vbInformation, "Sorry");
    box->setFocus();
    return true;
}

void frm_production::guard_entry(QWidget* field)
{
    guarding_ = true;
    // The place of the field in the order of entry, which decides how many earlier fields are
    // checked. The value box gives 2, so the date, the item sent and the weight are checked, but
    // not the value itself. The last case, 4, is the received weight, as is_guarded_field lets no
    // other widget through.
    const int step = field == txt_sent_item ? 0 : field == txt_weight ? 1 : field == txt_value ? 2
                   : field == txt_item_received ? 3 : 4;
    try {
        // The checks sit in a lambda so that each can stop at the first failure with a return,
        // while guarding_ is still cleared below.
        [&] {
            if (!date_in_box(txt_date).isValid()) return txt_date->setFocus();
            // Only the date comes before the item sent, so nothing more is checked; the name is
            // selected to be typed over.
            if (step == 0) return txt_sent_item->selectAll();
            if (blank(txt_sent_item)) return txt_sent_item->setFocus();
            if (refuse_unknown_item(txt_sent_item)) return;
            if (step >= 2 && blank(txt_weight)) return txt_weight->setFocus();
            if (step >= 3 && blank(txt_value)) return txt_value->setFocus();
            if (step >= 4 && blank(txt_item_received)) return txt_item_received->setFocus();
            if (step >= 4) refuse_unknown_item(txt_item_received);
        }();
    } catch (const db::Error& e) {
        show_error(e);
    }
    guarding_ = false;
}

void frm_production::cmd_save_Click()
{
    guarding_ = true;
    // Clears guarding_ on every way out, including the many early returns below and an exception.
    struct Reset { bool& flag; ~Reset() { flag = false; } } reset{guarding_};
    ProductionChallan ch;
    ChallanSaved saved;
    ch.date = date_in_box(txt_date);
    if (!ch.date.isValid()) return txt_date->setFocus();
    try {
        if (blank(txt_sent_item)) return txt_sent_item->setFocus();
        if (refuse_unknown_item(txt_sent_item)) return;
        if (blank(txt_weight)) return txt_weight->setFocus();
        if (blank(txt_value)) return txt_value->setFocus();
        if (blank(txt_item_received)) return txt_item_received->setFocus();
        if (refuse_unknown_item(txt_item_received)) return;
        // Both names are known items by now; a challan must turn one item into a different one.
        if (txt_sent_item->text().trimmed() == txt_item_received->text().trimmed()) {
            ui::msg_box(kSameItemBothPlaces, ui::vbCritical, "Wrong Entry");
            return txt_item_received->setFocus();
        }
        // Zero and negative numbers are refused here, before the user is asked to confirm.
        ch.dc_no = read_leading_whole_number(txt_ref_no->text());
        if (ch.dc_no <= 0) {
            ui::msg_box("Enter Ref No", ui::vbOKOnly, "Error");
            return txt_ref_no->setFocus();
        }
        if (!check_number_boxes(this)) return;
        if (ui::msg_box("Want to Save these Details?", ui::vbYesNo, "Notice") != ui::vbYes) return;
        ch.sent_item = txt_sent_item->text();
        ch.received_item = txt_item_received->text();
        ch.qty_sent = read_leading_number(txt_weight->text()).to_double();
        ch.value = read_leading_number(txt_value->text());
        ch.qty_rcd = read_leading_number(txt_rcd_qty->text()).to_double();
        // A number left as proposed is taken afresh inside the save, so another
        // workstation's new challan under the same proposal is never replaced.
        const bool proposed = txt_ref_no->text().trimmed() == proposed_number_;
        // With 57 proposed and 57 still in the box, proposed is true and the save may come back
        // with another number, such as 58. A number typed by the user, or brought in by
        // load_challan, differs from the proposal and is passed as the user's own choice.
        saved = save_challan(session_books(), ch, proposed);
        // The save makes its own check of the challan; when that fails, the boxes keep their
        // contents for correction.
        if (saved.check != ChallanCheck::ok) {
            ui::msg_box(kInvalidItem, ui::vbInformation, "Sorry");
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // Another workstation took the proposed number meanwhile: the challan's own is told.
    if (saved.dc_no != ch.dc_no) show_saved_as("Ref No " + QString::number(saved.dc_no));
    else show_saved_message();
    form_load();
    for (QLineEdit* box : {txt_sent_item, txt_weight, txt_value, txt_item_received, txt_rcd_qty}) box->clear();
    lst_items->hide();
    lst_received->hide();
    // form_load made this call while the boxes still held the saved challan; it is repeated now
    // that they are empty, so the state taken up is the blank form.
    challan_shown("This Challan");
    txt_sent_item->setFocus();
}

void frm_production::show_challan_list()
{
    try {
        fill_process_grid(fram_wt_dtls, msg_wts);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // One row is the heading row alone, so there are no challans and the empty frame is hidden
    // again.
    if (msg_wts->rows() <= 1) {
        ui::msg_box("Sorry No Information", ui::vbInformation, "Sorry");
        fram_wt_dtls->hide();
    }
}

void frm_production::load_challan(int row)
{
    // The heading row and the totals row carry no challan.
    if (row <= 0 || row >= msg_wts->rows() || msg_wts->text_matrix(row, 2).isEmpty()) return;
    // Set until the focus has moved to the weight, so the copied fields are not checked on the
    // way.
    guarding_ = true;
    // The grid columns are 1 date, 2 reference number, 3 item sent, 4 sent weight, 5 item
    // received, 6 received weight and 7 value. The value comes last in the grid but before the
    // item received on the form, so the numbers do not follow the order of the boxes.
    txt_ref_no->setText(msg_wts->text_matrix(row, 2));
    txt_date->setText(msg_wts->text_matrix(row, 1));
    txt_sent_item->setText(msg_wts->text_matrix(row, 3).trimmed());
    // Numbers are rewritten as plain digits, as the grid's text may be formatted for reading
    // rather than for a number box.
    txt_weight->setText(plain_number(msg_wts->text_matrix(row, 4)));
    txt_value->setText(plain_number(msg_wts->text_matrix(row, 7)));
    txt_item_received->setText(msg_wts->text_matrix(row, 5).trimmed());
    txt_rcd_qty->setText(plain_number(msg_wts->text_matrix(row, 6)));
    lst_items->hide();
    lst_received->hide();
    // Taken up after all the boxes are filled, so the reloaded challan counts as the starting
    // state and only later typing as a change.
    challan_shown("Ref No " + txt_ref_no->text());
    txt_weight->setFocus();
    guarding_ = false;
}

void frm_production::cmdprnt_Click()
{
    // The selection limits the report by firm only; neither the challan in the boxes nor the rows
    // of the list narrow it.
    print_report(session_books(), "prcs", false, false, 1, CrystalReport1, "{prcs_master.fid}=" + QString::number(session().current_fid));
}

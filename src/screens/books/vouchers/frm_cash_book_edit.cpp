/*
 * Runs the screen that lists one day's cash book rows and changes them: by row, by account or for
 * the whole day. The date box is the centre: list_day_entries reads it to fill the grid, and the
 * steps that succeed in changing entries list the day again so that the grid shows what is stored.
 * For a change of account, open_account_panel copies the row's keys into hidden boxes, and
 * Text5_KeyPress reads them back on Enter. Shared application state supplies the starting date and
 * decides where closing leads; form_unload resets it for the next opener.
 */
#include "screens/books/vouchers/frm_cash_book_edit.h"
#include "screens/common/local_typing.h"
#include "screens/books/vouchers/journal_grid_actions.h"
#include "screens/books/books_forms.h"
#include "engine/books/vouchers/mdl_edit_cash_book.h"
#include "screens/books/vouchers/cash_book_grid.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_msgbox.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor kPanelColour(125, 200, 168);
}

frm_cash_book_edit::frm_cash_book_edit()
{
    Label3 = heading_label(QString(), this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_date->setFont(QFont("Courier New", 11));
    MSFlexGrid1 = new Grid(this);
    MSFlexGrid1->hide();
    cmd_Delete_all = new QPushButton("Delete ALL", this);
    lbl_tr = new QLabel("Transfer To", this);
    txt_tr_date = new QLineEdit(this);
    make_masked_date_box(txt_tr_date);
    txt_tr_date->setFont(QFont("Courier New", 11));
    lbl_tr->setBuddy(txt_tr_date);

    fram_update_hid = new QGroupBox("Transfer A Transaction", this);
    txt_old_nm = shown_box(fram_update_hid, Qt::AlignLeft | Qt::AlignVCenter);
    txt_old_pls = shown_box(fram_update_hid, Qt::AlignLeft | Qt::AlignVCenter);
    txt_current_hid = shown_box(fram_update_hid, Qt::AlignLeft | Qt::AlignVCenter);
    // The two hidden boxes carry keys from the chosen row to Text5_KeyPress: this one the present
    // account's id, txt_csh_sr_no the entry's own number.
    txt_current_hid->hide();
    txt_sr_No = shown_box(fram_update_hid, Qt::AlignLeft | Qt::AlignVCenter);
    txt_csh_sr_no = shown_box(fram_update_hid, Qt::AlignLeft | Qt::AlignVCenter);
    txt_csh_sr_no->hide();
    Text5 = new QLineEdit(fram_update_hid);
    // The list belongs to the form and not to the panel, because Qt clips a child at its parent's
    // edge. Hiding the panel therefore does not hide the list.
    lst_nms = new QListWidget(this);
    txt_id = new QLineEdit(fram_update_hid);
    txt_edit_prt = new QLineEdit(fram_update_hid);
    Check2 = new QCheckBox("ALL", fram_update_hid);
    auto* panel = new QGridLayout(fram_update_hid);
    panel->addWidget(new QLabel("Currently Entered", fram_update_hid), 0, 0, 1, 3);
    add_caption_row(panel, 1, 0, "S.No", txt_sr_No);
    add_caption_row(panel, 2, 0, "From ", txt_old_nm);
    panel->addWidget(txt_old_pls, 2, 2);
    add_caption_row(panel, 3, 0, "To", Text5);
    panel->addWidget(txt_id, 3, 2);
    panel->addWidget(new QLabel("Select New Name", fram_update_hid), 4, 1);
    panel->addWidget(new QLabel("Place", fram_update_hid), 4, 2);
    add_caption_row(panel, 5, 0, "Particulars", txt_edit_prt);
    panel->addWidget(Check2, 5, 2);
    fram_update_hid->hide();

    auto* top = new QHBoxLayout;
    auto* date_caption = new QLabel("&Date", this);
    date_caption->setBuddy(txt_date);
    top->addWidget(date_caption);
    top->addWidget(txt_date);
    top->addStretch(1);
    top->addWidget(cmd_Delete_all);
    top->addWidget(lbl_tr);
    top->addWidget(txt_tr_date);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label3);
    layout->addLayout(top);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addWidget(fram_update_hid);
    show_day_controls(false);

    names_ = new TypeAheadBox(Text5, lst_nms, TypeAheadKind::heads, this);
    // The place follows the highlighted name, and Text5_KeyPress uses it to tell accounts with the
    // same name apart.
    connect(names_, &TypeAheadBox::highlighted, this, [this] { txt_id->setText(names_->place()); });
    // Once the date is being edited, the rows on the grid belong to another day, so they are taken
    // out of reach of a double-click.
    connect(txt_date, &QLineEdit::textEdited, this, [this] { MSFlexGrid1->hide(); });
    on_entry_grid_activated(MSFlexGrid1, this, [this] { MSFlexGrid1_DblClick(); });
    connect(cmd_Delete_all, &QPushButton::clicked, this, [this] { cmd_Delete_all_Click(); });
    on_focus_in(this, [this](QWidget* now, QWidget* old) {
        // Selects the two day digits of dd-MM-yyyy, so typing replaces the day and leaves month
        // and year.
        if (now == txt_date) txt_date->setSelection(0, 2);
        else if (now == Text5 && old != lst_nms) select_all_text(Text5);
        else if (now == txt_tr_date) {
            // The transfer date starts from the date above, so a move within the month needs two
            // digits: from 05-04-2024, typing 06 gives 06-04-2024.
            txt_tr_date->setText(txt_date->text());
            txt_tr_date->setSelection(0, 2);
        }
    });
    for (QWidget* w : {static_cast<QWidget*>(txt_date), static_cast<QWidget*>(Text5),
                       static_cast<QWidget*>(txt_edit_prt), static_cast<QWidget*>(txt_tr_date)})
        forms::set_own_enter(w);
}

// These controls act on a whole day, so list_day_entries shows them after a listing that found
// rows and hides them before each new one.
void frm_cash_book_edit::show_day_controls(bool on)
{
    cmd_Delete_all->setVisible(on);
    lbl_tr->setVisible(on);
    txt_tr_date->setVisible(on);
}

void frm_cash_book_edit::form_load()
{
    Session& s = session();
    setWindowState(windowState() | Qt::WindowMaximized);
    try {
        load_firm_name_and_place(s.current_fid);
    } catch (const db::Error& e) {
        show_error(e);
    }
    set_key_preview(true);
    style_form(this);
    Label3->setText(s.firm_name);
    set_back_color(fram_update_hid, kPanelColour);
    set_back_color(Check2, kPanelColour);
    try {
        // A valid date already in the box is kept; otherwise the latest day with hand vouchers is
        // offered, and without any such day the box stays as it is.
        if (!date_in_box(txt_date).isValid()) {
            const QDate latest = latest_hand_voucher_date(session_books());
            if (latest.isValid()) txt_date->setText(latest.toString("dd-MM-yyyy"));
        }
    } catch (const db::Error& e) {
        show_error(e);
    }
    setWindowTitle(windowTitle() + "     F1=Farmer Bill Debit Details  ");
    // A date handed over by another screen replaces the one chosen above. With show_menu_on_close
    // off, cash_book_edit_date is the one considered and date_mask_text is not looked at.
    if (!app_state().show_menu_on_close) {
        if (app_state().cash_book_edit_date.isValid()) txt_date->setText(app_state().cash_book_edit_date.toString("dd-MM-yyyy"));
    } else if (read_typed_date(app_state().date_mask_text).isValid()) {
        txt_date->setText(app_state().date_mask_text);
    }
    // Lists at once, so a date that was handed over needs no Enter.
    list_day_entries();
}

void frm_cash_book_edit::list_day_entries()
{
    // Hidden before the listing, so a bad date, a failed read or an empty day all leave the
    // whole-day controls out of sight.
    show_day_controls(false);
    switch (list_day_on_grid(MSFlexGrid1, txt_date, EntrySet::hand_vouchers, EntryGrid::cash_book)) {
    case DayListing::listed:
        fit_grid_width_600(MSFlexGrid1);
        show_day_controls(true);
        break;
    // An empty day puts the selection on the day digits, ready for another day to be typed.
    case DayListing::no_entries: txt_date->setSelection(0, 2); break;
    case DayListing::bad_date:
    case DayListing::failed: break;
    }
}

void frm_cash_book_edit::list_bill_payments()
{
    const QDate date = read_typed_date(txt_date->text());
    // Two tests have to pass: the date must be readable, and the text must also match the full
    // dd-MM-yyyy pattern.
    if (!date.isValid() || !QDate::fromString(txt_date->text(), "dd-MM-yyyy").isValid()) {
        ui::msg_box("Enter Valid Date in DD-MM-YYYY Format", ui::vbCritical, "Sorry");
        txt_date->setFocus();
        return;
    }
    // The old rows go before the read, so neither an error nor an empty day can leave them looking
    // like the bill payments asked for.
    MSFlexGrid1->clear();
    MSFlexGrid1->hide();
    std::vector<JournalEntry> rows;
    try {
        rows = entries_of_day(session_books(), date, EntrySet::bill_payments);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (rows.empty()) {
        ui::msg_box("No Transaction On the Date You Entered", ui::vbOKOnly, "Sorry");
        return;
    }
    paint_entries(MSFlexGrid1, EntryGrid::bill_payments, rows);
    MSFlexGrid1->show();
}

void frm_cash_book_edit::MSFlexGrid1_DblClick()
{
    // A tick left from an earlier change would make the next one apply to every entry of that
    // account on the day.
    Check2->setChecked(false);
    // The grid routine is shared, so this screen hands it its own questions, its delete function
    // and the way to open the account panel.
    const EntryGridActions actions{"Are You Sure to Delete This Transaction??", journal::delete_cash_book_entry,
                                   "Are You Sure to Alter Date???", [this](int row) { open_account_panel(row); }};
    // The day is read again just when the routine reports true; otherwise the grid stays as it is.
    if (entry_grid_double_click(MSFlexGrid1, actions)) list_day_entries();
}

void frm_cash_book_edit::open_account_panel(int row)
{
    Grid* grid = MSFlexGrid1;
    for (QLineEdit* b : {txt_sr_No, txt_csh_sr_no}) b->clear();
    txt_sr_No->setText(grid->text_matrix(row, 0));
    // Column 5 holds the number by which change_entry_account finds the entry; column 0 is the
    // serial number shown to the user.
    txt_csh_sr_no->setText(grid->text_matrix(row, 5));
    const std::optional<qint64> account = fill_account_panel(grid, row, {Text5, txt_old_nm, txt_old_pls, txt_id, txt_edit_prt});
    // Without an account for the row the panel is not opened.
    if (!account) return;
    txt_current_hid->setText(QString::number(*account));
    lst_nms->hide();
    fram_update_hid->show();
    Text5->setFocus();
    // Listing again is harmless to the panel, since all it needs was copied from the row
    // beforehand. Doing it earlier could make the row index point to another entry.
    list_day_entries();
}

// Enter in the name box or in the particulars box saves the change. With "ALL" ticked the day's
// entries of the old account go to the new one; without it, the one chosen entry changes account
// and particulars. On an error the panel stays open with what was typed.
void frm_cash_book_edit::Text5_KeyPress()
{
    const QString place = txt_id->text();
    qint64 found = 0;
    try {
        // A place the list shows for an account without one names no place.
        found = place.trimmed().isEmpty() || place == "*-*-*" || place == kNoPlace
                    ? head_id_by_name(session_books(), Text5->text().trimmed())
                    : head_id_by_name_and_place(session_books(), Text5->text().trimmed(), place);
        if (Check2->isChecked()) {
            // No account was found for the name, so nothing is saved and the panel stays open for
            // another choice.
            if (found <= 0) return;
            // This path neither checks nor passes on the particulars, as they describe a single
            // entry.
            journal::change_day_account(session_books(), date_in_box(txt_date), read_leading_whole_number(txt_current_hid->text()),
                                        found);
            fram_update_hid->hide();
            list_day_entries();
            return;
        }
        if (!check_required_field(txt_edit_prt, "Particulars")) return;
        if (found <= 0) return;
        journal::change_entry_account(session_books(), read_leading_whole_number(txt_csh_sr_no->text()), found,
                                      txt_edit_prt->text().trimmed());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_msgbox_dialog(msg_details_saved());
    list_day_entries();
    fram_update_hid->hide();
}

void frm_cash_book_edit::cmd_Delete_all_Click()
{
    const QString q = "Do You Want To Delete All Cash Book Entries of this Date?";
    if (ui::msg_box(q, ui::vbYesNo | ui::vbQuestion, "Alert-1") != ui::vbYes) return;
    // Both questions must be answered with Yes before anything is deleted.
    if (ui::msg_box(q, ui::vbYesNo | ui::vbQuestion, "Alert-2") != ui::vbYes) return;
    try {
        journal::delete_day_entries(session_books(), date_in_box(txt_date));
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box("Transactions Deleted", ui::vbInformation, "Success");
    // If the day is now empty, this listing also leaves the whole-day controls hidden.
    list_day_entries();
}

void frm_cash_book_edit::transfer_day_entries()
{
    if (ui::msg_box("Do You Want To Transfer All Cash Book Entries of this Date?", ui::vbYesNo | ui::vbQuestion,
                    "Alert") != ui::vbYes)
        return;
    try {
        // A target text that does not match dd-MM-yyyy reaches the transfer as an invalid QDate.
        journal::transfer_day_entries(session_books(), date_in_box(txt_date),
                                      QDate::fromString(txt_tr_date->text(), "dd-MM-yyyy"));
    } catch (const posting::PostingError& e) {
        ui::msg_box(e.text());
        // A refused transfer leads back to the target date with its day digits selected, whereas a
        // database error is just shown.
        txt_tr_date->setFocus();
        txt_tr_date->setSelection(0, 2);
        return;
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box("Transactions Transferred", ui::vbInformation, "Success");
    // The screen follows the entries to their new date. setText does not fire textEdited, so the
    // grid is not hidden by this.
    txt_date->setText(txt_tr_date->text());
    txt_date->setFocus();
    list_day_entries();
}

bool frm_cash_book_edit::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        // Escape closes the panel first; a second press leaves the form.
        if (fram_update_hid->isVisible()) fram_update_hid->hide();
        else unload();
        return true;
    }
    if (key == Qt::Key_F1) {
        list_bill_payments();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    QWidget* focused = focusWidget();
    if (focused == txt_date) {
        list_day_entries();
        return true;
    }
    // Both boxes save the same change, so the particulars can be corrected before or after the
    // name.
    if (focused == Text5 || focused == txt_edit_prt) {
        Text5_KeyPress();
        return true;
    }
    if (focused == txt_tr_date) {
        transfer_day_entries();
        return true;
    }
    if (focused == cmd_Delete_all) {
        cmd_Delete_all_Click();
        return true;
    }
    return false;
}

void frm_cash_book_edit::mousePressEvent(QMouseEvent* e)
{
    // Qt brings a press here when no child widget has taken it, so a right click on such a child
    // may not list the payments.
    if (e->button() == Qt::RightButton) list_bill_payments();
    Form::mousePressEvent(e);
}

void frm_cash_book_edit::form_unload(bool&)
{
    // Local typing is switched off on leaving, so it does not carry over into the next screen.
    local_typing::set(false);
    AppState& s = app_state();
    // Must be worked out before the two resets below, which would make every close look like one
    // from the menu.
    const bool from_menu = s.show_menu_on_close && s.date_mask_text.isEmpty();
    s.show_menu_on_close = true;
    s.date_mask_text.clear();
    if (from_menu) open_main_menu();
}

void open_cash_book_editor()
{
    if (!check_right(Right::cash_ed)) return;
    const AppState& s = app_state();
    auto* f = forms::get<frm_cash_book_edit>();
    // This condition is the exact opposite of from_menu in form_unload: a modal editor returns to
    // its opener, a modeless one opens the main menu on closing.
    if (!s.date_mask_text.isEmpty() || !s.show_menu_on_close) f->show_modal();
    else f->show_modeless();
}

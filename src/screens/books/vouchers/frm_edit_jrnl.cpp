/*
 * Lists the journal rows of one date in a grid and changes them there. Enter in the date box fills
 * the grid, and a double-click on a cell goes to the shared grid routine, whose true answer makes
 * the form list the day again. The account cell of a debit row opens a panel under the grid
 * instead, which holds the row's number until Enter in its name box saves the change. The app
 * state's date_mask_text and show_menu_on_close decide whether the form opens modal, which day it
 * lists at once and whether closing leads to the main menu.
 */
#include "screens/books/vouchers/frm_edit_jrnl.h"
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
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

frm_edit_jrnl::frm_edit_jrnl()
{
    Label3 = heading_label("Edit Journal Entry", this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    MSFlexGrid1 = new Grid(this);
    MSFlexGrid1->hide();

    fram_update_hid = new QGroupBox("Transfer a Transaction", this);
    txt_sr_No = new QLineEdit(fram_update_hid);
    // Carries the same row number as txt_sr_No but stays hidden; this is the copy Text5_Enter
    // reads when it saves.
    txt_csh_sr_no = new QLineEdit(fram_update_hid);
    txt_csh_sr_no->hide();
    txt_old_nm = new QLineEdit(fram_update_hid);
    txt_old_pls = new QLineEdit(fram_update_hid);
    for (QLineEdit* b : {txt_sr_No, txt_old_nm, txt_old_pls}) {
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    Text5 = new QLineEdit(fram_update_hid);
    Text1 = new QLineEdit(fram_update_hid);
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    // The list is a child of the form, not of the panel, so the panel's frame does not clip it.
    // Hiding the panel does not hide the list either.
    lst_update_hid = new QListWidget(this);
    txt_edit_prt = new QLineEdit(fram_update_hid);
    auto* panel = new QGridLayout(fram_update_hid);
    add_caption_row(panel, 0, 0, "S.No", txt_sr_No);
    add_caption_row(panel, 1, 0, "From ", txt_old_nm);
    panel->addWidget(txt_old_pls, 1, 2);
    add_caption_row(panel, 2, 0, "To", Text5);
    panel->addWidget(new QLabel("Name", fram_update_hid), 3, 1);
    panel->addWidget(new QLabel("Place", fram_update_hid), 3, 2);
    panel->addWidget(Text1, 2, 2);
    add_caption_row(panel, 4, 0, "Particulars", txt_edit_prt, 2);
    fram_update_hid->hide();

    auto* top = new QGridLayout;
    add_caption_row(top, 0, 0, "&Date", txt_date);
    top->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label3);
    layout->addLayout(top);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addWidget(fram_update_hid);

    names_ = new TypeAheadBox(Text5, lst_update_hid, TypeAheadKind::heads, this);
    connect(names_, &TypeAheadBox::highlighted, this, [this] { Text1->setText(names_->place()); });
    // textEdited fires for typing but not for setText, so the date filled in by form_load leaves
    // the grid alone. Once the operator types, the rows shown may belong to another day, so they
    // are hidden until Enter lists the new date.
    connect(txt_date, &QLineEdit::textEdited, this, [this] { MSFlexGrid1->hide(); });
    on_entry_grid_activated(MSFlexGrid1, this, [this] { MSFlexGrid1_DblClick(); });
    for (QWidget* w : {static_cast<QWidget*>(txt_date), static_cast<QWidget*>(Text5)}) forms::set_own_enter(w);
}

// A failed read of the firm's name is shown and loading goes on, so the editor still opens.
void frm_edit_jrnl::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    try {
        load_firm_name_and_place(session().current_fid);
    } catch (const db::Error& e) {
        show_error(e);
    }
    style_form(this);
    Label3->setText("Edit Journal Entry");
    set_key_preview(true);
    const QString handed = app_state().date_mask_text;
    // A handed date is listed at once, as if Enter had been pressed in the date box. An empty text
    // or a blank mask counts as no date, and the box then waits for typing.
    if (!handed.isEmpty() && handed != blank_masked_date) {
        txt_date->setText(handed);
        txt_date_Enter();
    }
    txt_date->setFocus();
}

void frm_edit_jrnl::txt_date_Enter()
{
    list_day_on_grid(MSFlexGrid1, txt_date, EntrySet::journal, EntryGrid::journal_editor);
}

void frm_edit_jrnl::MSFlexGrid1_DblClick()
{
    // Only a debit row takes another account.
    const EntryGridActions actions{"Are You Sure to Delete This Row?", journal::delete_entry_or_voucher,
                                   "Are You Sure to Change This Date?", [this](int row) {
                                       // Column 4 holds the debit amount, so a row with 500.00 in
                                       // column 3 and nothing in column 4 is a credit row and
                                       // opens no panel.
                                       if (!MSFlexGrid1->text_matrix(row, 4).isEmpty()) open_account_panel(row);
                                   }};
    // The day is listed again only on a true answer. The panel's own change is saved later, and
    // Text5_Enter does the listing for it.
    if (entry_grid_double_click(MSFlexGrid1, actions)) txt_date_Enter();
}

void frm_edit_jrnl::open_account_panel(int row)
{
    Grid* grid = MSFlexGrid1;
    grid->set_range_back_color(row, 1, row, 1, QColor(192, 192, 192));
    grid->set_col(1);
    for (QLineEdit* b : {txt_sr_No, txt_csh_sr_no}) b->clear();
    txt_sr_No->setText(grid->text_matrix(row, 5));
    txt_csh_sr_no->setText(grid->text_matrix(row, 5));
    // Nothing is shown when the panel cannot be filled, so the name box never gets the focus for
    // such a row.
    if (!fill_account_panel(grid, row, {Text5, txt_old_nm, txt_old_pls, Text1, txt_edit_prt})) return;
    lst_update_hid->hide();
    fram_update_hid->show();
    Text5->setFocus();
}

// Saves the panel: the new account and the particulars go to the row whose number
// open_account_panel stored. On a database error the panel stays open with its typed text, so
// Enter can try again.
void frm_edit_jrnl::Text5_Enter()
{
    try {
        const qint64 id = head_id_by_name(session_books(), Text5->text());
        // No account has the typed name: nothing is saved and the panel stays open.
        if (id == 0) return;
        journal::change_entry_account(session_books(), read_leading_whole_number(txt_csh_sr_no->text()), id,
                                      txt_edit_prt->text().trimmed());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_msgbox_dialog(msg_details_saved());
    txt_date_Enter();
    fram_update_hid->hide();
}

// True means the key is dealt with here. Enter outside the date and name boxes returns false,
// which leaves Enter on the grid to the handler connected in the constructor.
bool frm_edit_jrnl::form_key_down(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (!enter) return false;
    if (focusWidget() == txt_date) {
        txt_date_Enter();
        return true;
    }
    if (focusWidget() == Text5) {
        Text5_Enter();
        return true;
    }
    return false;
}

void frm_edit_jrnl::form_unload(bool&)
{
    AppState& s = app_state();
    if (s.date_mask_text.isEmpty() && s.show_menu_on_close) {
        open_main_menu();
        return;
    }
    // A handed date serves one opening. Left in place, it would make the next opening modal and
    // list the old day.
    s.date_mask_text.clear();
}

void open_journal_editor_modal()
{
    if (!check_right(Right::cash_ed)) return;
    forms::get<frm_edit_jrnl>()->show_modal();
}

void open_journal_editor()
{
    if (!check_right(Right::cash_ed)) return;
    const AppState& s = app_state();
    // The reverse of the test in form_unload: the form is modal when it was opened over another
    // form, and modeless when closing is to bring back the main menu.
    if (!s.date_mask_text.isEmpty() || !s.show_menu_on_close) forms::get<frm_edit_jrnl>()->show_modal();
    else forms::get<frm_edit_jrnl>()->show_modeless();
}

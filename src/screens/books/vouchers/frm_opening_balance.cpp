/*
 * Enters or replaces the opening balance of one account. Choosing a name from the list fills in
 * the place, and choose() then loads the stored side and amount, if there are any. Saving looks
 * the account up again by name and place, writes the amount on the side selected in List1 and
 * empties the boxes for the next account. A change of the name clears the amount, so a figure
 * loaded for one account is not carried over to another.
 */
#include "screens/books/vouchers/frm_opening_balance.h"
#include "screens/books/books_forms.h"
#include "engine/books/vouchers/mdl_opening_balance.h"
#include "screens/common/form_return.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/ui_seam.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frm_opening_balance::frm_opening_balance()
{
    Label5 = heading_label("Opening Balance", this);
    Label1 = new QLabel("&Name", this);
    cmb = new QLineEdit(this);
    Label1->setBuddy(cmb);
    lst_nms = new QListWidget(this);
    txt_id = new QLineEdit(this);
    List1 = new QListWidget(this);
    List1->setMaximumHeight(48);
    Text1 = new QLineEdit(this);
    make_number_box(Text1, NumberKind::Amount, "Amount");
    Text2 = new QLineEdit(this);
    Text2->setReadOnly(true);
    Text2->setFocusPolicy(Qt::NoFocus);
    Text3 = new QLineEdit(this);
    Text3->hide();
    // The side is chosen in List1; these two decide nothing (the save only clears them),
    // so they are kept out of sight rather than left over the heading.
    Option1 = new QRadioButton("Credit", this);
    Option2 = new QRadioButton("Debit", this);
    Option1->hide();
    Option2->hide();
    Command1 = new QPushButton("&Save", this);

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(cmb, 0, 1);
    add_caption_row(fields, 1, 0, "Place", txt_id);
    fields->addWidget(new QLabel("Side", this), 2, 0);
    fields->addWidget(List1, 2, 1);
    add_caption_row(fields, 3, 0, "&Amount", Text1);
    add_caption_row(fields, 4, 0, "Year From", Text2);
    fields->addWidget(Command1, 5, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label5);
    layout->addLayout(fields);
    layout->addStretch(1);
    setTabOrder(cmb, txt_id);
    setTabOrder(txt_id, List1);
    setTabOrder(List1, Text1);
    setTabOrder(Text1, Command1);

    names_ = new TypeAheadBox(cmb, lst_nms, TypeAheadKind::heads, this);
    connect(names_, &TypeAheadBox::highlighted, this, [this] { txt_id->setText(names_->place()); });
    connect(names_, &TypeAheadBox::accepted, this, [this] { choose(); });
    // textChanged also fires when the program sets the name, so choose() has to fill the amount
    // after the name is in the box. The clearing after a save passes through here too.
    connect(cmb, &QLineEdit::textChanged, this, [this] { Text1->clear(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Lets form_event_filter see mouse presses on the name box before the box does.
    cmb->installEventFilter(this);
    // List1 is tinted while it has the focus, which shows that the arrow keys now change the side.
    on_focus_in(this, [this](QWidget* now, QWidget* old) {
        if (now == List1) set_back_color(List1, QColor(192, 192, 255));
        if (old == List1) set_back_color(List1, Qt::white);
        if (now == Text1) Text3->clear();
        if (old == Text1) Text3->hide();
    });
    // Enter in these two is answered by form_key_down, which saves.
    for (QWidget* w : {static_cast<QWidget*>(List1), static_cast<QWidget*>(Text1)}) forms::set_own_enter(w);
}

// Errors while reading the firm or the year are shown, and the form still opens with its boxes set
// up.
void frm_opening_balance::form_load()
{
    style_form(this);
    try {
        load_firm_name_and_place(session().current_fid);
        load_year_period(session().current_yr_id);
    } catch (const db::Error& e) {
        show_error(e);
    }
    set_key_preview(true);
    Label5->setText("Opening Balance");
    List1->clear();
    List1->addItems({"Credit", "Debit"});
    // Credit is the side offered first; choose() changes it when the account has a stored debit
    // balance.
    List1->setCurrentRow(0);
    // For information: the box is read-only, and saving does not take the date from it.
    Text2->setText(session().year_from.toString("dd-MM-yyyy"));
    lst_nms->hide();
}

// Shows the chosen account's present balance and goes to the amount, whether or not the lookup
// worked.
void frm_opening_balance::choose()
{
    cmb->setFocus();
    try {
        const Books books = session_books();
        const qint64 hd_id = account_by_name_and_place(books, cmb->text().trimmed(), txt_id->text().trimmed());
        // An account without an opening balance leaves the side as it was, and the amount stays
        // empty after the change of name.
        if (const auto b = opening_balance_of(books, hd_id)) {
            List1->setCurrentRow(b->credit ? 0 : 1);
            // A stored credit of 250 selects row 0 and shows 250. With no credit and a debit of
            // 400, row 1 is selected and 400 shown; if both are missing, the amount is zero.
            Text1->setText(plain_number_text(b->credit ? *b->credit : b->debit.value_or(Money())));
        }
    } catch (const db::Error& e) {
        show_error(e);
    }
    Text1->setFocus();
    // The amount is selected so that typing replaces it instead of adding digits to it.
    Text1->selectAll();
}

// The account is found afresh from the two text boxes, not remembered from choose(), so a name and
// place typed by hand can be saved as well. When the save fails, the typed values stay for another
// try.
void frm_opening_balance::Command1_Click()
{
    if (!check_number_box(Text1)) return;
    try {
        const qint64 hd_id = account_by_name_and_place(session_books(), cmb->text().trimmed(), txt_id->text().trimmed());
        // No account has this name and place: nothing is written, and the focus returns to the
        // name.
        if (hd_id <= 0) {
            ui::msg_box(posting::kSelectProperAccount);
            cmb->setFocus();
            return;
        }
        load_year_period(session().current_yr_id);
        // Anything but a current "Debit" item counts as credit, including a list with no current
        // item.
        const posting::Side side = List1->currentItem() && List1->currentItem()->text() == "Debit" ? posting::Side::debit
                                                                                                  : posting::Side::credit;
        posting::write_opening_balance(session_books(), hd_id, read_leading_number(Text1->text()), side);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message_ok();
    Text1->clear();
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusiveness is
    // lifted, both are cleared and it is set again.
    Option1->setAutoExclusive(false);
    Option2->setAutoExclusive(false);
    Option1->setChecked(false);
    Option2->setChecked(false);
    Option1->setAutoExclusive(true);
    Option2->setAutoExclusive(true);
    cmb->clear();
    cmb->setFocus();
}

// Enter on the side list, the amount or the button saves at once. Enter in the name or place box
// is passed on unhandled.
bool frm_opening_balance::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    QWidget* focused = focusWidget();
    if (focused == List1 || focused == Text1 || focused == Command1) {
        Command1_Click();
        return true;
    }
    return false;
}

bool frm_opening_balance::form_event_filter(QObject* watched, QEvent* e)
{
    // A click on the name box goes on to the amount.
    if (watched == cmb && e->type() == QEvent::MouseButtonPress) {
        Text1->setFocus();
        // The press stops here, so the name box does not take the focus back. The Tab key and the
        // setFocus calls still reach it.
        return true;
    }
    return Form::form_event_filter(watched, e);
}

void frm_opening_balance::form_unload(bool& cancel) { unload_to_opener_or_menu(this, cancel); }

void open_opening_balance() { show_over_opener(forms::get<frm_opening_balance>()); }

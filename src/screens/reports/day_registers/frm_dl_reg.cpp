/*
 * Two date boxes feed two printed reports, one for a single day and one for a period. Both buttons
 * first go through dates_given, then do their database work inside report_errors, and print only
 * when that work succeeded. The purchase list writes its stamps before printing, and the purchase
 * book writes its totals before printing, so the order of work and print must stay. Enter and Esc
 * come in through form_key_down, while form_event_filter only prepares the selection when a date
 * box gets the focus.
 */
#include "screens/reports/day_registers/frm_dl_reg.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/guard.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/reports/day_registers/mdl_day_summary.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frm_dl_reg::frm_dl_reg()
{
    setWindowTitle("Purchase List");
    Label5 = heading_label("Purchase List", this);
    Label1 = new QLabel("Enter Date", this);
    txt_fr_dt = new QLineEdit(this);
    Label4 = new QLabel("To", this);
    txt_date = new QLineEdit(this);
    // The event filter must be on both boxes, since form_event_filter selects the day part only
    // for objects it watches. Enter in them is handled by form_key_down.
    for (QLineEdit* b : {txt_fr_dt, txt_date}) {
        make_masked_date_box(b);
        forms::set_own_enter(b);
        b->installEventFilter(this);
    }
    Command1 = new QPushButton("&Purchase List", this);
    Command2 = new QPushButton("&Chopada", this);

    auto* dates = new QHBoxLayout;
    dates->addWidget(txt_fr_dt, 1);
    dates->addWidget(Label4);
    dates->addWidget(txt_date, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label5);
    layout->addWidget(Label1);
    layout->addLayout(dates);
    layout->addLayout(buttons);
    layout->addStretch(1);
    // This order also steers Enter: form_key_down moves on with focusNextChild, so Enter walks
    // from the from-date to the to-date and then to the first button.
    setTabOrder(txt_fr_dt, txt_date);
    setTabOrder(txt_date, Command1);
    setTabOrder(Command1, Command2);
    set_key_preview(true);

    // A one-day list needs the from-date only.
    connect(txt_fr_dt, &QLineEdit::textChanged, this, [this](const QString& text) { txt_date->setText(text); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void frm_dl_reg::form_load()
{
    style_form(this);
    fix_dialog_window(this, 5400, 3000);
    centre_on_screen(this);
    const QString today = QDate::currentDate().toString("dd-MM-yyyy");
    // This normally fills the to-date too through the textChanged connection. That signal is sent
    // only when the text really changes, so the next line sets the to-date on its own as well.
    txt_fr_dt->setText(today);
    txt_date->setText(today);
    txt_fr_dt->setFocus();
}

void frm_dl_reg::form_unload(bool&) { open_main_menu(); }

// Returns true for a key that was used up here: Esc anywhere, and Enter in one of the two date
// boxes. Enter elsewhere, for example on a button, returns false.
bool frm_dl_reg::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (!forms::is_enter_key(e)) return false;
    QWidget* at = focusWidget();
    if (at != txt_fr_dt && at != txt_date) return false;
    // The cast holds because the test above lets only the two line edits through; with no focus
    // widget the method has already returned.
    auto* box = static_cast<QLineEdit*>(at);
    check_masked_date(box);
    focusNextChild();
    return true;
}

bool frm_dl_reg::form_event_filter(QObject* watched, QEvent* e)
{
    // Typing replaces the day and keeps month and year.
    if (e->type() == QEvent::FocusIn && (watched == txt_fr_dt || watched == txt_date)) {
        auto* box = static_cast<QLineEdit*>(watched);
        // The selection waits for a zero timer because the focus event, and a mouse press that
        // caused it, would otherwise still place the cursor afterwards. Characters 0 and 1 are the
        // day: in "05-04-2024" the "05" is selected. With the box as context the call is dropped
        // if the box is destroyed first.
        QTimer::singleShot(0, box, forms::guarded([box] { box->setSelection(0, 2); }));
    }
    return Form::form_event_filter(watched, e);
}

// Writes from and to only after both boxes have passed, so on false the caller's dates are
// unchanged and must not be used.
bool frm_dl_reg::dates_given(QDate& from, QDate& to)
{
    if (!check_required_field(txt_fr_dt, "Date")) return false;
    if (!check_required_field(txt_date, "Date")) return false;
    check_masked_date(txt_date);
    // The to-date is tested first here, so with two invalid dates the focus lands in the to-date
    // box.
    for (QLineEdit* box : {txt_date, txt_fr_dt}) {
        if (!check_valid_date(box)) {
            box->setFocus();
            return false;
        }
    }
    from = date_in_box(txt_fr_dt);
    to = date_in_box(txt_date);
    return true;
}

// Only the from-date counts for this list. The to-date must still be valid, because dates_given
// checks both boxes, but its value is not used.
void frm_dl_reg::Command1_Click()
{
    QDate day, to;
    if (!dates_given(day, to)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool stamped = report_errors([&] {
        open_connection();
        day_summary::stamp_purchase_list(main_db(), session().current_fid, day);
    });
    // Override cursors form a stack, so this must match the one set above. It stands before the
    // return so that the failed path also gets the normal cursor back.
    QApplication::restoreOverrideCursor();
    if (!stamped) return;
    print_report(session_books(), "Purchase_List_New", false, false, 1, CrystalReport1,
                 day_summary::purchase_list_formula(day, session().current_fid));
}

void frm_dl_reg::Command2_Click()
{
    // The scratch table is cleared before the dates are checked, so a press that is then refused
    // for its dates clears it too.
    report_errors([] { clear_table(session_books(), "tmp_hd_dtls"); });
    QDate from, to;
    if (!dates_given(from, to)) return;
    // Declared outside the lambda because the bill count is needed after the database work: with 0
    // bills no totals are written and the message follows, with 3 bills the totals are written and
    // the report prints.
    day_summary::PurchaseBook book;
    if (!report_errors([&] {
            open_connection();
            book = day_summary::purchase_book(main_db(), session().current_fid, from, to);
            if (book.bills > 0) day_summary::write_purchase_book_totals(main_db(), session().current_fid, from, to, book);
        }))
        return;
    if (book.bills == 0) {
        ui::msg_box("No Transaction In This Period.", ui::vbOKOnly);
        return;
    }
    print_report(session_books(), "tembara_chopada", false, false, 1, CrystalReport1,
                 day_summary::purchase_book_formula(from, to, session().current_fid));
}

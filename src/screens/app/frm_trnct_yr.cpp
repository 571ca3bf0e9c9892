/*
 * Takes the first and last day of a new financial year, has them checked, asks for confirmation
 * and stores the year for the session's current firm. Each edit of a date box also refreshes a
 * side list of days already stored, as a reminder. Both ways out, a successful save and an unload,
 * end the program, so no other form is opened from here.
 */
#include "screens/app/frm_trnct_yr.h"
#include "engine/app/mdl_trnct_yr.h"
#include "engine/app/session.h"
#include "screens/common/frm_msgbox.h"
#include "screens/common/frm_yes_no.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QFrame>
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
// The caret goes after the prefilled day and month when a date box gets the focus,
// ready for the year.
class CaretToEnd : public QObject {
public:
    using QObject::QObject;
protected:
    // Tabbing into a line edit selects its whole text, and the first digit typed would wipe the
    // prefilled part. With the caret at the end, typing 2024 after "01-04-" gives "01-04-2024".
    // Returning false lets the box handle the focus event as usual.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) send_keys("{END}");
        return false;
    }
};
}

frm_trnct_yr::frm_trnct_yr()
{
    lbl_heading = heading_label("Create New Transaction Year", this);

    fra_add = new QGroupBox("Add New Transaction Year", this);
    txt_fr = new QLineEdit(fra_add);
    txt_to = new QLineEdit(fra_add);
    cmd_save = new QPushButton("&Save", fra_add);
    auto* from_label = new QLabel("From", fra_add);
    auto* to_label = new QLabel("To", fra_add);
    from_label->setBuddy(txt_fr);
    to_label->setBuddy(txt_to);
    auto* grid = new QGridLayout(fra_add);
    grid->addWidget(from_label, 0, 0);
    grid->addWidget(txt_fr, 0, 1);
    grid->addWidget(to_label, 1, 0);
    grid->addWidget(txt_to, 1, 1);
    grid->addWidget(cmd_save, 2, 1);

    fra_nms = new QFrame(this);
    lst_nms = new QListWidget(fra_nms);
    // The list is for reading only; without focus it can't interrupt the path from the dates to
    // Save.
    lst_nms->setFocusPolicy(Qt::NoFocus);
    auto* nl = new QVBoxLayout(fra_nms);
    nl->addWidget(lst_nms);
    fra_nms->setVisible(false);

    // form_key_down sends a Tab to leave txt_fr, so this order is what makes Enter land in txt_to.
    setTabOrder(txt_fr, txt_to);
    setTabOrder(txt_to, cmd_save);
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    connect(txt_fr, &QLineEdit::textChanged, this, [this] { refill_reminders(txt_fr, false); });
    connect(txt_to, &QLineEdit::textChanged, this, [this] { refill_reminders(txt_to, true); });
    // One filter serves both boxes, and the form owns it.
    auto* caret = new CaretToEnd(this);
    txt_fr->installEventFilter(caret);
    txt_to->installEventFilter(caret);

    auto* body = new QHBoxLayout;
    body->addStretch(1);
    body->addWidget(fra_add, 2);
    body->addWidget(fra_nms, 1);
    body->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_heading);
    layout->addLayout(body);
    layout->addStretch(1);
}

void frm_trnct_yr::form_load()
{
    // Caught on its own so that a failure in styling still leaves the boxes prefilled and the keys
    // working.
    try {
        style_form(this);
    } catch (const db::Error& e) {
        show_error(e);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);
    // Setting the text fires textChanged, so these two lines already fill the reminder list. The
    // second call wins: the list starts with the stored last days and changes to first days once
    // txt_fr is edited.
    txt_fr->setText("01-04-");
    txt_to->setText("31-03-");
    setWindowTitle("Create New Transaction Year");
    txt_fr->setFocus();
}

void frm_trnct_yr::refill_reminders(QLineEdit* box, bool end_days)
{
    // Cleared and hidden first, so an empty box, a failed read or a table without years all leave
    // no frame showing. What is typed doesn't filter the list; the box's text is only tested for
    // being empty.
    lst_nms->clear();
    fra_nms->setVisible(false);
    if (box->text().isEmpty()) return;
    try {
        const QStringList days = stored_year_days(end_days);
        lst_nms->addItems(days);
        fra_nms->setVisible(!days.isEmpty());
    } catch (const db::Error& e) {
        show_error(e);
    }
}

void frm_trnct_yr::cmd_save_Click()
{
    // An untouched box holds "01-04-" or "31-03-", which isn't empty, so a missing year is left to
    // check_new_transaction_year below.
    if (!check_required_field(txt_fr, "Start Date")) {
        show_msgbox_dialog(msg_date_empty());
        return;
    }
    if (!check_required_field(txt_to, "End Date")) {
        show_msgbox_dialog(msg_date_empty());
        return;
    }
    try {
        const NewYear y = check_new_transaction_year(txt_fr->text(), txt_to->text());
        switch (y.check) {
        case NewYearCheck::from_empty:
        case NewYearCheck::to_empty:
            return;   // the required-field checks above caught them
        case NewYearCheck::invalid_date:
            show_msgbox_dialog(msg_invalid_date());
            txt_fr->setFocus();
            return;
        // Both duplicates share one message; the focus and selection show which date is already
        // taken, ready to be overtyped.
        case NewYearCheck::duplicate_start:
        case NewYearCheck::duplicate_end: {
            ui::msg_box("Sorry Duplicate Entry", ui::vbExclamation, "Sorry");
            QLineEdit* box = y.check == NewYearCheck::duplicate_start ? txt_fr : txt_to;
            box->setFocus();
            box->selectAll();
            return;
        }
        case NewYearCheck::check_dates:
            show_msgbox_dialog("Check Dates!!");
            txt_fr->setFocus();
            return;
        case NewYearCheck::ok:
            break;
        }
        // Asked only after the dates have passed every check. A "no" keeps both dates in place for
        // correction.
        if (!ask_yes_no(msg_confirm_save())) {
            txt_fr->setFocus();
            return;
        }
        // Stores the dates the check returned rather than the typed text. If the write throws, the
        // success message and the program's end are both skipped, and the form stays open with its
        // entries.
        add_transaction_year(y.from, y.to, session().current_fid);
        ui::msg_box("Details Saved Successfully", ui::vbInformation, "Notice");
        ui::end_program();
    } catch (const db::Error& e) {
        show_error(e);
    }
}

// Esc and closing the form come through here, unlike in the two choosers, which go back a screen.
void frm_trnct_yr::form_unload(bool&)
{
    ui::end_program();
}

bool frm_trnct_yr::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    QWidget* field = focusWidget();
    if (key == Qt::Key_Escape) {
        unload();
        return true;
    }
    // Enter or Down moves on from the first date and Up returns from the second, where Enter
    // saves. On the Save button nothing matches, so the key is left to the button.
    if (field == txt_fr && (enter || key == Qt::Key_Down)) {
        send_keys("{TAB}");
        return true;
    }
    if (field == txt_to && key == Qt::Key_Up) {
        txt_fr->setFocus();
        return true;
    }
    if (field == txt_to && enter) {
        cmd_save_Click();
        return true;
    }
    return false;
}

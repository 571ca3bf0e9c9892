/*
 * Collects two dates and hands them with the current firm to the "sales_smry" report as a formula;
 * no database work is done here before the print. form_load fills the boxes with the bounds of the
 * session's year, form_key_down moves through them on Enter, and Command1_Click checks both again
 * because the button can be clicked without passing through them.
 */
#include "screens/reports/day_registers/frm_sales_smry.h"
#include "engine/app/session.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/reports/day_registers/mdl_day_summary.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frm_sales_smry::frm_sales_smry()
{
    setWindowTitle("Sales Summary");
    Label2 = heading_label("Sales Summary", this);
    Label1 = new QLabel("Enter Date", this);
    txt_fr_dt = new QLineEdit(this);
    Label4 = new QLabel("To", this);
    txt_to_Dt = new QLineEdit(this);
    // Enter in both boxes is left to form_key_down, which checks the date before it moves the
    // focus.
    for (QLineEdit* b : {txt_fr_dt, txt_to_Dt}) {
        make_masked_date_box(b);
        forms::set_own_enter(b);
    }
    Command1 = new QPushButton("&Print", this);

    auto* dates = new QHBoxLayout;
    dates->addWidget(txt_fr_dt, 1);
    dates->addWidget(Label4);
    dates->addWidget(txt_to_Dt, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addWidget(Label1);
    layout->addLayout(dates);
    layout->addWidget(Command1);
    layout->addStretch(1);
    // The to-date comes first: Enter there moves to the from-date, then to Print.
    setTabOrder(txt_to_Dt, txt_fr_dt);
    setTabOrder(txt_fr_dt, Command1);
    set_key_preview(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frm_sales_smry::form_load()
{
    style_form(this);
    fix_dialog_window(this, 5400, 3000);
    centre_on_screen(this);
    // The whole year is preset, so printing without typing anything covers year_from to year_to.
    txt_fr_dt->setText(session().year_from.toString("dd-MM-yyyy"));
    txt_to_Dt->setText(session().year_to.toString("dd-MM-yyyy"));
    txt_to_Dt->setFocus();
}

void frm_sales_smry::form_unload(bool&) { open_main_menu(); }

// Enter is used up only in the two date boxes; on the button it returns false. The cast below
// relies on that test.
bool frm_sales_smry::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (!forms::is_enter_key(e)) return false;
    QWidget* at = focusWidget();
    if (at != txt_fr_dt && at != txt_to_Dt) return false;
    check_masked_date(static_cast<QLineEdit*>(at));
    // Follows the tab order set in the constructor, so changing that order also changes where
    // Enter goes.
    focusNextChild();
    return true;
}

void frm_sales_smry::Command1_Click()
{
    // A box without a date never reaches the report.
    for (QLineEdit* box : {txt_fr_dt, txt_to_Dt}) {
        // Stops at the first refused box and puts the focus there. The from-date is tested first,
        // although the window opens in the to-date.
        if (!check_valid_date(box)) {
            box->setFocus();
            return;
        }
    }
    // The dates are read from the boxes only now, after both have passed the check.
    print_report(session_books(), "sales_smry", false, false, 1, CrystalReport1,
                 day_summary::sales_summary_formula(date_in_box(txt_fr_dt), date_in_box(txt_to_Dt),
                                                    session().current_fid));
}

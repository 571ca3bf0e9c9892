/*
 * Turns one typed date into a printed register. Enter leads through form_key_down to run, which
 * reads the date, does all database work in one report_errors block and gets back the name of the
 * report to print. The window is unloaded before printing, so what the print needs is held in
 * local variables by then. A failure in the database work leaves the window open for another try.
 */
#include "screens/reports/day_registers/frm_new_nonda.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/wait_cursor.h"
#include "engine/reports/day_registers/mdl_day_register.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frm_new_nonda::frm_new_nonda()
{
    Label1 = new QLabel("Purchase And Sales Register", this);
    Label1->setAlignment(Qt::AlignCenter);
    Text1 = new QLineEdit(this);
    make_masked_date_box(Text1);
    Text1->setFont(QFont("Courier New"));
    forms::set_own_enter(Text1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Text1, 0, Qt::AlignHCenter);
    setFixedSize(333, 167);
}

void frm_new_nonda::form_load()
{
    style_form(this);
    set_key_preview(true);
    Text1->setFocus();
}

void frm_new_nonda::run()
{
    if (masked_date_is_blank(Text1)) {
        ui::msg_box("Enter Valid Date");
        return;
    }
    // A blank box was answered with a message above. Other text that still gives no valid date
    // ends the run here without one.
    check_masked_date(Text1);
    const QDate day = date_in_box(Text1);
    if (!day.isValid()) return;
    const qint64 fid = session().current_fid;
    QString report;
    {
        forms::WaitCursor busy;
        // The correction must come before the build, so that the register is made from the
        // corrected postings. Both share one block: if the correction fails, no register is built.
        const bool ok = report_errors([&] {
            open_connection();
            // The correction rewrites posted amounts: only for a user who may edit them.
            if (has_right(Right::cash_ed)) day_register::correct_day_balance(session_books().of_firm(fid), day);
            report = day_register::register_report(
                day_register::build_purchase_and_sales_register(main_db(), fid, day));
        });
        if (!ok) return;
    }
    // Nothing after this call touches a member of the form. The date was copied out of the box
    // earlier, and an empty report name closes the window without printing.
    unload();
    if (report.isEmpty()) return;
    // A local control instead of a member, because the form has been unloaded by now.
    report::ReportControl control;
    print_report(session_books(), report, false, false, 1, control, QString(), {{"day", day.toString("dd-MM-yyyy")}});
}

bool frm_new_nonda::form_key_down(QKeyEvent* e)
{
    // Enter in the date box runs, also on a box the mask does not accept yet.
    if (forms::is_enter_key(e) && focusWidget() == Text1) {
        run();
        return true;
    }
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}

void frm_new_nonda::form_unload(bool&) { open_main_menu(); }

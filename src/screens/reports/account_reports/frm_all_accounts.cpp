#include "screens/reports/account_reports/frm_all_accounts.h"
#include "engine/platform/guard.h"
#include "engine/app/session.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/reports/account_reports/mdl_account_reports.h"
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frm_all_accounts::frm_all_accounts()
{
    Label1 = heading_label("Ledger Statement", this);
    txt_fr_dt = new QLineEdit(this);
    txt_to_Dt = new QLineEdit(this);
    for (QLineEdit* box : {txt_fr_dt, txt_to_Dt}) {
        make_masked_date_box(box);
        box->setFont(QFont("Courier New", 12));
        forms::set_own_enter(box);
    }
    Command1 = new QPushButton("Print With Narration", this);
    Command2 = new QPushButton("Print Without Narration", this);
    auto* dates = new QGridLayout;
    add_caption_row(dates, 0, 0, "From", txt_fr_dt);
    add_caption_row(dates, 1, 0, "To", txt_to_Dt);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(dates);
    layout->addWidget(Command1);
    layout->addWidget(Command2);
    layout->addStretch(1);
    setTabOrder(txt_fr_dt, txt_to_Dt);
    setTabOrder(txt_to_Dt, Command1);
    setTabOrder(Command1, Command2);
    set_key_preview(true);
    connect(Command1, &QPushButton::clicked, this, [this] { print_ledger(true); });
    connect(Command2, &QPushButton::clicked, this, [this] { print_ledger(false); });
}

void frm_all_accounts::form_load()
{
    style_form(this);
    report_errors([] { load_year_period(session().current_yr_id); });
    setWindowTitle("Ledger Statement");
    txt_fr_dt->setText(session().year_from.toString("dd-MM-yyyy"));
    txt_to_Dt->setText(session().year_to.toString("dd-MM-yyyy"));
    txt_fr_dt->setFocus();
}

void frm_all_accounts::form_unload(bool&) { open_main_menu(); }

bool frm_all_accounts::form_key_down(QKeyEvent* e)
{
    QWidget* focus = QApplication::focusWidget();
    if (forms::is_enter_key(e) && (focus == txt_fr_dt || focus == txt_to_Dt)) {
        auto* box = static_cast<QLineEdit*>(focus);
        report_errors([box] { check_masked_date(box); });
        return true;
    }
    return false;
}

namespace {

// The preview belongs to the window the operator is back in, so that window cannot come up
// over it while the window system is still activating it.
void give_activation_back()
{
    if (QApplication::activeWindow()) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && dynamic_cast<Form*>(w)) {
            QApplication::setActiveWindow(w);
            return;
        }
}

}

void frm_all_accounts::print_ledger(bool narration)
{
    // Both dates are required before anything is written.
    for (QLineEdit* box : {txt_fr_dt, txt_to_Dt}) {
        if (!date_in_box(box).isValid()) {
            ui::msg_box("Enter Valid Date", ui::vbOKOnly);
            box->setFocus();
            return;
        }
    }
    const QDate from = date_in_box(txt_fr_dt), to = date_in_box(txt_to_Dt);
    static report::ReportControl ledger_control;
    if (!ui::seam().active) {
        // The preview reads the ledger a block of accounts at a time as it lays out the page in
        // view: any page shows at once, and nothing holds them all.
        unload();
        QTimer::singleShot(0, qApp, forms::guarded([from, to, narration] {
            give_activation_back();
            print_paged_report(session_books(), "ledger", ledger_control, account_reports::ledger_common(from, to),
                               account_reports::ledger_source(session_books(), from, to, narration));
        }));
        return;
    }
    // A year's ledger shows how far it has come; Cancel leaves the window as it was and
    // the report unprinted.
    bool filled = false;
    if (!report_errors([&] {
            ui::Progress progress("Ledger Statement", "Gathering the ledger of every account");
            filled = account_reports::fill_ledger(session_books(), from, to, narration, [&](int done, int total) {
                         return progress.step(done, total);
                     }).has_value();
        }))
        return;
    if (!filled) return;
    unload();
    // The report opens once this window has gone, over the main menu it brought back.
    QTimer::singleShot(0, qApp, forms::guarded([] {
        give_activation_back();
        print_report(session_books(), "ledger", false, false, 1, ledger_control, QString());
    }));
}

#include "screens/app/frmSplash.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/mdl_password.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "screens/app/frmLogin.h"
#include "screens/app/frm_login.h"
#include "screens/app/frm_trnct_yr.h"
#include "screens/app/sign_in_steps.h"
#include "engine/app/mdl_login.h"
#include "engine/app/mdl_start_up.h"
#include "screens/common/app_state.h"
#include "screens/app/program_forms.h"
#include "engine/app/mdl_trnct_yr.h"
#include "screens/admin/frm_shop.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

frmSplash::frmSplash()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Image1 = new QLabel(ui::app_title(), this);
    QFont big = Image1->font();
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    Image1->setFont(big);
    Image1->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel("Please Wait .........................", this);
    Label2 = new QLabel("2013-2014", this);
    Label2->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 200);
    ProgressBar1->setTextVisible(false);
    Timer1 = new QTimer(this);
    // Its ticks add up to the bar's 2.1 s: a coarse timer may run each of them late by a
    // twentieth of it.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1, 1);
    layout->addWidget(Label2);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    set_back_color(this, Qt::white);
    resize(480, 300);
    centre_on_screen(this);
}

void frmSplash::form_load()
{
    firm_found_ = false;
    Timer1->setInterval(10);
    Timer1->start();
    // A start that meets a database error (a server stopped, frozen or refusing the
    // sign-in) says so and lets the operator try again (Enter) or leave (Esc).
    for (Start run = start_up(); run != Start::went_on; run = start_up()) {
        // The progress stands while the operator decides: it hands over to the sign-in
        // only after a start that went through.
        Timer1->stop();
        if (run == Start::ends || ui::msg_box(start_error_, ui::vbRetryCancel | ui::vbCritical, "Error") != ui::vbRetry) {
            unload();
            return;
        }
        Timer1->start();
    }
}

bool frmSplash::settings_allow_start()
{
    if (settings_told_) return true;
    settings_told_ = true;
    if (const QString master = keep_master_password_hashed(); !master.isEmpty())
        ui::msg_box(master, ui::vbOKOnly | ui::vbExclamation);
    // Before the first connection sends the password.
    if (const QString link = database_link_notice(); !link.isEmpty()) ui::msg_box(link, ui::vbOKOnly | ui::vbExclamation);
    const QString notice = settings_notice();
    if (notice.isEmpty()) return true;
    ui::msg_box(notice, ui::vbOKOnly | ui::vbExclamation);
    // A first start finds its settings file (the program is shipped with it): without it,
    // or with its database setting unread, a new empty database is made only when asked for.
    const QString to_make = embedded_database_to_make();
    if (to_make.isEmpty()) return true;
    return ui::msg_box(QString("There is no database \"%1\".\nMake a new, empty database there and go on?")
                           .arg(QDir::toNativeSeparators(to_make)),
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbYes;
}

frmSplash::Start frmSplash::start_up()
{
    firm_found_ = false;
    hold_year_form_for_sign_in(false);
    try {
        // Before anything is read or written: the settings hold a gateway's password.
        keep_program_files_private();
        app_state().font_name = read_font_name();
        if (!settings_allow_start()) return Start::ends;
        open_connection();
        // A database that cannot be written is opened for reading, and said so once, here.
        if (const auto& read_only = main_db().link().read_only()) ui::msg_box(read_only->text(), ui::vbOKOnly | ui::vbExclamation);
        // A server of the setting passed over (its standby taken): said once, here.
        if (const QString& passed = main_db().link().servers_passed_over(); !passed.isEmpty())
            ui::msg_box(passed, ui::vbOKOnly | ui::vbExclamation);
        // Whether a firm is stored and the years, read with the upgrade's looks at the rows
        // it repairs, in one wait.
        bool firm = false;
        std::vector<TransactionYear> years;
        StoredSignIn signed_in;
        {
            ReadsTogether reads;
            read_firm_exists_with(reads, firm);
            read_transaction_years_with(reads, years);
            // The sign-in's caption: the year and the firm.
            read_year_period_and_firm_with(reads);
            // Whether the books hold a sign-in, and the wait it owes.
            read_sign_in_with(reads, main_db(), signed_in);
            ColumnProbe probe(main_db());
            upgrade_database(probe, std::move(reads));
        }
        if (!firm) {
            firm_found_ = false;
            ui::msg_box("Create Firm", ui::vbOKOnly);
            handed_over_ = true;
            unload();
            show_modeless_form<frm_shop>();
            return Start::went_on;
        }
        // Told before the progress may hand over to the sign-in (it does once a firm is found).
        if (const QString dsn = write_start_up_dsn(); !dsn.isEmpty()) ui::msg_box(dsn, ui::vbOKOnly | ui::vbExclamation);
        firm_found_ = true;
        const QString span = transaction_years_span(years);
        if (span.isEmpty() && signed_in.password) {
            // The year is made by one who signed in: the sign-in opens its form.
            hold_year_form_for_sign_in(true);
        } else if (span.isEmpty()) {
            hidden_by_load_ = true;
            hide();
            ui::msg_box("Create Transaction Year", ui::vbOKOnly);
            show_modeless_form<frm_trnct_yr>();
        } else {
            Label2->setText(span);
        }
        add_start_up_columns();
    } catch (const db::Error& e) {
        // Whichever step of the start failed, no document was being saved: the database
        // could not be opened for work.
        const db::Error told = e.with_outcome("the database could not be opened");
        if (told.cause() == db::Error::Cause::Damaged) {
            // Trying again cannot mend a damaged file: the program ends once it is told.
            ui::msg_box(told.text(), ui::vbOKOnly | ui::vbCritical, "Error");
            return Start::ends;
        }
        start_error_ = told.text();
        return Start::failed;
    } catch (const std::exception& e) {
        start_error_ = QString::fromStdString(e.what());
        return Start::failed;
    }
    return Start::went_on;
}

void frmSplash::form_unload(bool&)
{
    // Closed by the operator while it waits (a failed start): nothing else is open.
    if (!handed_over_) ui::end_program(ui::kStartFailedStatus);
}

void frmSplash::Timer1_Timer()
{
    if (!firm_found_ || is_unloading()) return;
    try {
        ProgressBar1->setValue(0);
        ProgressBar1->setMaximum(200);
        ProgressBar1->setValue(Timer1->interval());
        if (Timer1->interval() >= 200) {
            Timer1->stop();
            handed_over_ = true;
            unload();
            // Outlet installations sign in through their own password form.
            if (settings::read_flag("QTY", "BILLING", "YES")) frm_login::start();
            else frmLogin::show_after_start();
            return;
        }
        Timer1->setInterval(Timer1->interval() + 10);
    } catch (const db::Error& e) {
        show_error(e);
    }
}

void frmSplash::finish_progress()
{
    while (firm_found_ && !is_unloading()) Timer1_Timer();
}

void frmSplash::start()
{
    frmSplash* f = forms::get<frmSplash>();
    if (forms::find<frmSplash>() == f && !f->is_unloading() && !f->hidden_by_load_) f->show_modeless();
}

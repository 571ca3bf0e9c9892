/*
 * Builds the sign-in window, reads at load what the start depends on, and hands the run over once
 * the password passes. The load can divert to frm_shop or frm_trnct_yr; otherwise Enter, the login
 * button, F1 and F2 all go through password_accepted(). Each path that unloads this form to open
 * another sets handed_over_ first, because form_unload ends the program when that flag is unset
 * and no other form is visible.
 */
#include "screens/app/frm_login.h"
#include "screens/admin/frm_shop.h"
#include "screens/app/frm_select_Firm.h"
#include "screens/app/sign_in_steps.h"
#include "screens/app/frm_trnct_yr.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_login.h"
#include "engine/app/mdl_start_up.h"
#include "screens/app/program_forms.h"
#include "engine/app/mdl_trnct_yr.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frm_login::frm_login()
{
    Frame1 = new QFrame(this);
    Label1 = new QLabel("User Login", Frame1);
    l1 = new QLabel("Type Your Password and Press Enter Key", Frame1);
    txtPassword = new QLineEdit(Frame1);
    txtPassword->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, shown for each typed character in place of the
    // style's own mask.
    txtPassword->setStyleSheet("lineedit-password-character: 42");
    l1->setBuddy(txtPassword);
    Image2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "&Login", Frame1);
    Image1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), "&Close", Frame1);
    for (QPushButton* b : {Image2, Image1}) b->setAutoDefault(true);

    auto* fl = new QVBoxLayout(Frame1);
    fl->addWidget(Label1, 0, Qt::AlignCenter);
    fl->addWidget(l1, 0, Qt::AlignCenter);
    fl->addWidget(txtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Image2);
    buttons->addWidget(Image1);
    fl->addLayout(buttons);
    lbl_wait = make_sign_in_wait_note(Frame1);
    fl->addWidget(lbl_wait);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(Frame1, 2);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    setTabOrder(txtPassword, Image2);
    setTabOrder(Image2, Image1);

    // Enter in the box and the login button share one handler. report_errors shows a failure
    // there, so no exception escapes into Qt's signal delivery.
    connect(txtPassword, &QLineEdit::returnPressed, this, [this] { report_errors([this] { Image2_Click(); }); });
    connect(Image2, &QPushButton::clicked, this, [this] { report_errors([this] { Image2_Click(); }); });
    connect(Image1, &QPushButton::clicked, this, [this] { Image1_Click(); });
    txtPassword->installEventFilter(this);
}

void frm_login::form_load()
{
    // These live outside the lambda so the branches below can tell how far it got. read turns true
    // only after the whole batch has run, so a failed read is not taken for a missing firm.
    bool read = false;
    bool firm = false;
    bool year = false;
    // A database that cannot be read leaves the form up with its message; the password
    // check then reports the same failure.
    StoredSignIn signed_in;
    report_errors([&] {
        open_connection();
        ensure_column(main_db(), "firm_master", "qty_billing", "bit");
        std::vector<TransactionYear> years;
        // The reads are gathered here and carried out by run(): firm, years and signed_in hold
        // results only after it, and must outlive it.
        ReadsTogether reads;
        read_firm_exists_with(reads, firm);
        read_transaction_years_with(reads, years);
        read_sign_in_with(reads, main_db(), signed_in);
        reads.run(main_db());
        read = true;
        // Leaves only the lambda; the branch for a missing firm follows below.
        if (!firm) return;
        if (const QString dsn = write_start_up_dsn(); !dsn.isEmpty()) ui::msg_box(dsn, ui::vbOKOnly | ui::vbExclamation);
        year = !years.empty();
    });
    if (read && !firm) {
        ui::msg_box("Create Firm", ui::vbOKOnly);
        // Must be set before unload(), or form_unload could end the program before frm_shop is
        // shown.
        handed_over_ = true;
        unload();
        show_modeless_form<frm_shop>();
        return;
    }
    if (firm && !year && signed_in.password) {
        // The year is made by one who signed in: the sign-in opens its form.
        hold_year_form_for_sign_in(true);
    } else if (firm && !year) {
        // Tells start() not to show this form over the year form.
        hidden_by_load_ = true;
        hide();
        ui::msg_box("Create Transaction Year", ui::vbOKOnly);
        show_modeless_form<frm_trnct_yr>();
    }
    report_errors([this] { style_gst_form(this); });
    setWindowTitle("Login");
    Frame1->setAutoFillBackground(true);
    set_back_color(Frame1, QColor(0, 128, 128));
    QFont hf("Arial");
    hf.setPointSize(30);
    Label1->setFont(hf);
    QFont lf = l1->font();
    lf.setPointSize(16);
    l1->setFont(lf);
    // Colours and fonts are set after style_gst_form, so these are the last ones applied.
    for (QLabel* l : {Label1, l1, lbl_wait}) {
        l->setAutoFillBackground(false);
        set_fore_color(l, Qt::white);
    }
    if (firm) session().qty_billing = true;
    set_key_preview(true);
    setWindowState(windowState() | Qt::WindowMaximized);
    QFont pf("Verdana");
    pf.setPointSize(14);
    pf.setBold(true);
    txtPassword->setFont(pf);
    txtPassword->setFocus();
    show_sign_in_wait(lbl_wait);
}

// Getting the form can run its load, which may already have unloaded it. The find() comparison
// therefore comes first: f is dereferenced only while it is still the registered form.
void frm_login::start()
{
    frm_login* f = forms::get<frm_login>();
    if (forms::find<frm_login>() == f && !f->is_unloading() && !f->hidden_by_load_) f->show_modeless();
}

bool frm_login::password_accepted() { return sign_in_accepted(txtPassword, lbl_wait); }

// The firm list is read before handed_over_ is set, so a failure there leaves the form open and
// not marked as handed over. After unload() only locals and free functions are used, never a
// member of this form.
void frm_login::Image2_Click()
{
    if (!password_accepted()) return;
    Session& s = session();
    app_state().outside_menu_mode = true;
    const auto firms = firm_list();
    handed_over_ = true;
    unload();
    // A year form held back by the load takes precedence over both the dashboard and the firm
    // chooser.
    if (open_held_year_form()) return;
    // With a single entry of id 7, firm 7 is selected and the dashboard opens; an empty list or
    // two firms lead to the chooser.
    if (firms.size() == 1) {
        // The one firm is worked on under its own id, whatever that is.
        select_firm_by_id(firms.front().first);
        s.firm_name = firms.front().second;
        show_dashboard();
    } else {
        show_modeless_form<frm_select_Firm>();
    }
}

void frm_login::Image1_Click()
{
    if (ui::msg_box("Are You Sure To Close The Application?", ui::vbYesNo | ui::vbQuestion, "Notice") == ui::vbYes)
        ui::end_program(ui::kSignInLeftStatus);
}

// Never sets cancel, so closing is not refused here. Esc arrives with handed_over_ unset and ends
// the program unless another form is visible.
void frm_login::form_unload(bool&)
{
    // Closed with no other window of the program open: nothing is left to work in.
    if (!handed_over_ && !forms::other_form_visible(this)) ui::end_program(ui::kSignInLeftStatus);
}

bool frm_login::form_key_down(QKeyEvent* e)
{
    // Ctrl and Alt combinations are left to Qt, which keeps the buttons' Alt letters working.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    switch (e->key()) {
    case Qt::Key_Escape:
        unload();
        return true;
    case Qt::Key_F1:
    case Qt::Key_F2:
        // A refused password leaves the form open, yet the key still counts as handled.
        if (password_accepted()) {
            handed_over_ = true;
            unload();
            show_modeless_form<frm_select_Firm>();
        }
        return true;
    default:
        return false;
    }
}

bool frm_login::form_event_filter(QObject* watched, QEvent* e)
{
    // Selecting the old text on focus lets the next attempt replace it by typing.
    if (watched == txtPassword && e->type() == QEvent::FocusIn) select_all_text(txtPassword);
    return Form::form_event_filter(watched, e);
}

/*
 * Lists the stored firms and, once one is chosen, writes it into the shared session and picks the
 * next screen by how many financial years come back. Enter and a double click both end in
 * choose_firm(), which either hands over to the details editor or reads the firm and its years
 * together. Moves forward go through forms::open_in_place_of, while unload() runs form_unload and
 * so leads back to the start chooser. Database errors are caught and shown here, and the chooser
 * stays usable.
 */
#include "screens/app/frm_select_Firm.h"
#include "screens/app/frm_sel_op.h"
#include "screens/app/frm_select_tr_yr.h"
#include "screens/app/frm_trnct_yr.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_start_up.h"
#include "screens/app/program_forms.h"
#include "engine/app/mdl_trnct_yr.h"
#include "screens/admin/frm_shop.h"
#include "engine/admin/mdl_quick_account.h"
#include "engine/app/session.h"
#include "screens/common/frm_msgbox.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/common/mdl_messages.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frm_select_Firm::frm_select_Firm()
{
    Label1 = new QLabel("Select Firm", this);
    Label2 = new QLabel(this);
    List1 = new QListWidget(this);
    QFont lf = List1->font();
    lf.setPointSize(lf.pointSize() + 2);
    List1->setFont(lf);
    Option1 = new QRadioButton("Edit", this);
    Command1 = new QPushButton("Edit", this);
    Command2 = new QPushButton("Create Firm", this);
    // Command1 stays hidden: F2 and a set Option1 call Command1_Click directly. Command2 appears
    // once form_key_down sees Alt+Q.
    Command1->setVisible(false);
    Command2->setVisible(false);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { choose_firm(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    auto* column = new QVBoxLayout;
    auto* heading = new QHBoxLayout;
    heading->addWidget(Label1);
    heading->addStretch();
    heading->addWidget(Label2);
    column->addLayout(heading);
    column->addWidget(List1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Option1);
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    column->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(column, 2);
    layout->addStretch(1);
}

void frm_select_Firm::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    Option1->setChecked(false);
    try {
        style_form(this);
        // Runs before firm_list() so that the list is read from the table as this step leaves it.
        add_firm_chooser_columns();
        setWindowTitle("Select Firm/Company");
        set_key_preview(true);
        const auto firms = firm_list();
        if (firms.empty()) {
            show_msgbox_dialog("Please Create Firm");
            show_modeless_form<frm_shop>();
            return;
        }
        for (const auto& [fid, name] : firms) {
            // Passing List1 as parent both appends the line and gives the list ownership of it.
            // The fid travels in UserRole, so choose_firm() needn't look a firm up by its name,
            // which two firms could share.
            auto* item = new QListWidgetItem(name, List1);
            item->setData(Qt::UserRole, fid);
        }
        // A current line from the start lets Enter work at once, without an arrow key first.
        List1->setCurrentRow(0);
        // Both dates are invalid until a year has been taken, and the label then stays blank. With
        // 1 April 2017 to 31 March 2018 in the session it reads "2017-2018".
        if (session().year_from.isValid() && session().year_to.isValid())
            Label2->setText(QString::number(session().year_from.year()) + "-" + QString::number(session().year_to.year()));
        setWindowTitle(windowTitle() + "          F2=Edit/Create Firm");
    } catch (const db::Error& e) {
        show_error(e);
    }
    List1->setFocus();
}

void frm_select_Firm::choose_firm()
{
    QListWidgetItem* item = List1->currentItem();
    // There is no current line when the list is empty, so Enter does nothing.
    if (!item) return;
    if (Option1->isChecked()) {
        Command1_Click();
        return;
    }
    Session& s = session();
    try {
        s.login_date = QDate::currentDate();
        const qint64 fid = item->data(Qt::UserRole).toLongLong();
        // The firm's row and the years, in one wait.
        ReadsTogether reads;
        std::optional<db::Row> firm;
        // Both reads are handed to `reads` and carried out by run(). Neither `firm` nor `years`
        // holds a result before that, and both must outlive the call because it fills them through
        // the references given here.
        select_firm_by_id_with(reads, fid, &firm);
        std::vector<TransactionYear> years;
        read_transaction_years_with(reads, years);
        reads.run(main_db());
        // A firm removed since the list was read: the choice stops here rather than
        // going on under another firm's id with this firm's name.
        if (s.current_fid != fid) return;
        s.firm_name = item->text();
        s.fid_arg = s.current_fid;
        // A firm that bills by quantity works from the dashboard; once on, the run stays
        // in quantity mode.
        if (firm && has_column(main_db(), "firm_master", "qty_billing") && firm->flag("qty_billing")) s.qty_billing = true;
        // No year leads to the form that creates one. A single year is taken without asking, its
        // id and both dates copied straight from the row. With two or more, say three, the
        // session's year is left alone here and frm_select_tr_yr sets it.
        forms::open_in_place_of(this, [&] {
            if (years.empty()) {
                show_msgbox_dialog("Please Create Financial Year");
                show_modeless_form<frm_trnct_yr>();
            } else if (years.size() == 1) {
                s.current_yr_id = years.front().yr_id;
                s.year_from = years.front().yr_fr;
                s.year_to = years.front().yr_to;
                if (s.qty_billing) show_dashboard();
                else open_main_menu();
            } else {
                show_modeless_form<frm_select_tr_yr>();
            }
        });
    } catch (const db::Error& e) {
        show_error(e);
    }
}

void frm_select_Firm::Command1_Click()
{
    // With no editor linked in, F2 does nothing and this form stays, rather than giving way to a
    // screen that can't open.
    if (!road_links().firm_details_editor) return;
    forms::open_in_place_of(this, show_firm_details_editor);
}

void frm_select_Firm::Command2_Click()
{
    forms::open_in_place_of(this, show_modeless_form<frm_shop>);
}

// The cancel argument is ignored, so closing is never refused.
void frm_select_Firm::form_unload(bool&)
{
    show_modeless_form<frm_sel_op>();
}

bool frm_select_Firm::form_key_down(QKeyEvent* e)
{
    const bool alt = e->modifiers() & Qt::AltModifier;
    if (e->key() == Qt::Key_Q && alt) {
        Command2->setVisible(true);
        return true;
    }
    // Alt+Q has to be tested above this line, which passes other Alt and Ctrl combinations on.
    // Shift isn't filtered: Shift+F2 still opens the editor, Ctrl+F2 doesn't.
    if (alt || (e->modifiers() & Qt::ControlModifier)) return false;
    switch (e->key()) {
    case Qt::Key_F2: Command1_Click(); return true;
    case Qt::Key_Escape: unload(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter chooses a firm only from the list; with the focus on a button or on Option1 the
        // key is left to normal handling.
        if (focusWidget() != List1) return false;
        choose_firm();
        return true;
    default: return false;
    }
}

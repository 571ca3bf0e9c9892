/*
 * Wraps one CommissionTdsPanel in a form and switches it to its processing options. Loading
 * prepares the panel, hides the controls this form does without and then starts the listing, so no
 * month has to be picked first. The totals line is read from the database on load and again when
 * the panel has finished a run over the agents.
 */
#include "screens/purchase/tds/frm_commission_master.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/purchase/tds/commission_tds_panel.h"
#include "screens/purchase/tds/frm_new_tds.h"
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frm_commission_master::frm_commission_master()
{
    setWindowTitle("TDS Processing");
    setFont(QFont("Verdana", font().pointSize()));
    Label1 = heading_label("TDS Processing", this);
    Label4 = new QLabel(this);
    Frame1 = new CommissionTdsPanel(this);
    Frame1->setTitle(QString());
    // The options are in place before form_load calls prepare(). The callback captures this form,
    // which is the panel's parent and so owns it.
    CommissionTdsPanel::Options options;
    options.processing_form = true;
    options.run_all_afresh = true;
    options.after_run_all = [this] { show_totals(); };
    Frame1->set_options(options);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label4);
    layout->addWidget(Frame1, 1);
    set_key_preview(true);
    resize(900, 600);
}

void frm_commission_master::form_load()
{
    style_form(this);
    Frame1->prepare();
    // prepare() leaves the panel hidden, so it can be shown only after that call.
    Frame1->show();
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1->cmb_mnth, Frame1->lbl_mnth, Frame1->txt_tds_rate,
                                                      Frame1->lbl_rate, Frame1->cmd_running_total, Frame1->cmd_save})
        w->hide();
    Frame1->List1->hide();
    Label4->clear();
    show_totals();
    Frame1->txt_to_Dt_Enter();
}

void frm_commission_master::show_totals()
{
    report_errors([this] {
        open_connection();
        const CommissionTdsTotals t = commission_tds_totals(main_db(), session().current_fid);
        // The credit replaces the label's text and the debit is appended to it, so the credit has
        // to come first.
        if (t.credit) Label4->setText("Credit: " + format_00_00(*t.credit));
        if (t.debit) Label4->setText(Label4->text() + "   Debit: " + format_00_00(*t.debit));
    });
}

void frm_commission_master::form_unload(bool&) { forms::get<frm_new_tds>()->show_modeless(); }

bool frm_commission_master::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    // Enter on an agent lists it, as a double click does.
    if (forms::is_enter_key(e) && focusWidget() == Frame1->List1 && Frame1->List1->currentItem()) {
        // The double click also posts the TDS due, so Enter here changes the books too.
        Frame1->List1_DblClick();
        return true;
    }
    return false;
}

#include "screens/purchase/checking/frm_paisa.h"
#include "engine/app/session.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/ui_seam.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QString paisa_report_formula(const QDate& from, const QDate& to, qint64 fid)
{
    return "{daily_entry_master.tranct_Date}>=#" + from.toString("dd-MM-yyyy") + "#" +
           " and {daily_entry_master.tranct_Date}<=#" + to.toString("dd-MM-yyyy") + "#" +
           " and {daily_entry_master.fid}=" + QString::number(fid);
}

frm_paisa::frm_paisa()
{
    setWindowTitle("Paisa Wise Purchase Report");
    Label1 = heading_label("Paisa Wise Purchase Report", this);
    Frame2 = new QGroupBox("Date Range", this);
    txt_fr_dt = new QLineEdit(Frame2);
    txt_to_Dt = new QLineEdit(Frame2);
    for (QLineEdit* b : {txt_fr_dt, txt_to_Dt}) {
        make_masked_date_box(b);
        b->setMaximumWidth(110);
    }
    forms::set_own_enter(txt_to_Dt);
    auto* f = new QGridLayout(Frame2);
    f->addWidget(txt_fr_dt, 0, 0);
    f->addWidget(new QLabel("To", Frame2), 0, 1);
    f->addWidget(txt_to_Dt, 0, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Frame2);
    layout->addStretch(1);
    set_key_preview(true);
}

void frm_paisa::form_load()
{
    style_form(this);
    txt_fr_dt->setFocus();
}

void frm_paisa::form_unload(bool&) { open_main_menu(); }

bool frm_paisa::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (forms::is_enter_key(e) && focusWidget() == txt_to_Dt) {
        txt_to_Dt_Enter();
        return true;
    }
    return false;
}

void frm_paisa::txt_to_Dt_Enter()
{
    for (QLineEdit* box : {txt_fr_dt, txt_to_Dt})
        if (!check_valid_date(box)) {
            ui::msg_box("Enter Valid Date", ui::vbExclamation, "Notice");
            box->setFocus();
            return;
        }
    print_report(session_books(), "pur_paise_wise", false, false, 1, CrystalReport1,
                 paisa_report_formula(date_in_box(txt_fr_dt), date_in_box(txt_to_Dt), session().current_fid));
}

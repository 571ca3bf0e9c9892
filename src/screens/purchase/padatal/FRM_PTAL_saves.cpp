// The padatal by lot: its two saves, the deletions and Clear All.
#include "screens/purchase/padatal/FRM_PTAL.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/masters/mdl_rates.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

using namespace padatal;

namespace {
bool yes(const QString& question)
{
    return ui::msg_box(question, ui::vbYesNo | ui::vbQuestion, "Notice") == ui::vbYes;
}
}

// Completes the request in place with the charge rates and returns false if any step fails, in
// which case the caller must not go on to save.
bool FRM_PTAL::prepare_save(SaveRequest& r)
{
    if (!check_number_boxes(this)) return false;
    const QDate date = date_in_box(txt_date);
    if (!date.isValid()) {
        check_valid_date(txt_date);
        return false;
    }
    // The rates stored with the padatal are those of its date.
    bool ready = false;
    // ready is set as the last step, so an error while the rates are loaded leaves it false and
    // stops the save.
    report_errors([&] {
        open_connection();
        const qint64 found_item_id = item_id_by_name(session_books(), "Dry Chillies");
        r.rates = charge_rates_of(load_rates_of_date(session_books(), found_item_id, date));
        ready = true;
    });
    return ready;
}

void FRM_PTAL::cmd_print_Click()
{
    if (!yes("Want to Save these Padatal Details?")) return;
    SaveRequest r = save_request(SaveKind::lot_plain, txt_pdtl_nm->text());
    if (!prepare_save(r)) return;
    bool saved = false;
    report_errors([&] {
        saved = settle_then_save(r, [&] {
            // The save is checked before the refill question, so the operator is not asked about a
            // sheet that would be refused anyway.
            if (!saved_or_refused(check_save(main_db(), r))) return false;
            if (!Check3->isChecked() && !yes("Refilled Details not entered,want to Continue?")) return false;
            return saved_or_refused(save_sheet(r));
        });
    });
    // Printing waits until the save has succeeded, and the VAT box of the same request helps to
    // choose the report.
    if (saved) print_saved(r, report_of(r.kind, r.boxes.vat_to));
}

void FRM_PTAL::cmd_shrtg_Save_Click()
{
    if (!yes("Want to Save these Padatal Details?")) return;
    // The name in the box counts only while Check4 is ticked; otherwise the request goes out with
    // an empty name.
    SaveRequest r = save_request(SaveKind::lot_refill, Check4->isChecked() ? txt_pdtl_nm->text() : QString());
    if (!prepare_save(r)) return;
    bool saved = false;
    report_errors([&] { saved = settle_then_save(r, [&] { return saved_or_refused(save_sheet(r)); }); });
    if (saved) print_saved(r, report_of(r.kind, r.boxes.vat_to));
}

void FRM_PTAL::cmd_delete_Click() { delete_padatal_and_reset(); }

void FRM_PTAL::cmd_Deleteshrtg_Click()
{
    if (!yes("Are You Sure to Delete this Refilled Details for PADATAL?")) return;
    bool done = false;
    report_errors([&] {
        open_connection();
        // The user's right is passed in and a refusal comes back as a result, so it has its own
        // message apart from errors.
        const DeleteResult r =
            delete_refill_groups(main_db(), session().current_fid, txt_pdtl_nm->text(), has_right(Right::pdtl_ed));
        if (r == DeleteResult::no_right) return show_right_refused();
        done = true;
    });
    // After a refusal or an error the refill grid and its boxes keep their contents, because the
    // stored groups have not been reported as deleted.
    if (!done) return;
    MSFlexGrid2->clear();
    MSFlexGrid2->set_rows(1);
    txt_rf_ttl_bgs->clear();
    txt_rf_ttl_wt->clear();
    txt_shrtg->clear();
    txt_pdtl_rt->clear();
    txt_rf_bags->setFocus();
}

void FRM_PTAL::cmd_clear_all_Click()
{
    // The question belongs to the button alone; the rate range pick calls clear_all directly.
    if (may_clear()) clear_all();
}

void FRM_PTAL::clear_all()
{
    // The pending takes go with the sheet they were made for, so the table is emptied before the
    // form is set up again.
    report_errors([] { clear_table(session_books(), "tmp_for_padatal"); });
    // The selected type is kept across load_steps and put back, so a new sheet goes on with the
    // same type.
    const int type = cmb_type->currentIndex();
    load_steps();
    cmb_type->setCurrentIndex(type);
    txt_ltcd_to->setFocus();
    new_sheet_shown();
}

/*
 * Tests for the launch key, makes the see-through buttons, and has run build the daily sheet or
 * its summary for the current firm and print it through the caller's report control.
 */
#include "reports/sales_registers/daily_sheet_launchers.h"
#include "common/app_state.h"
#include "common/mdl_report.h"
#include "platform/forms/ui_seam.h"
#include "reports/sales_registers/mdl_sales_registers.h"
#include <QKeyEvent>
#include <QPushButton>

namespace daily_sheet_launchers {

bool is_daily_sheet_key(const QKeyEvent* e)
{
    // The keypad flag is masked out before the comparison; Ctrl or Shift held beside Alt still
    // fails the test.
    return e->key() == Qt::Key_D && (e->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

void run(report::ReportControl& control, const QDate& from, const QDate& to, bool summary)
{
    const qint64 fid = g().current_fid;
    const sales_registers::ReportRun r =
        summary ? sales_registers::daily_sheet_summary(from, to, fid) : sales_registers::daily_sheet(from, to, fid);
    print_report(r.report, false, false, 1, control, r.formula);
}

void refuse_gross_summary()
{
    ui::msg_box(sales_registers::kNotApplicable, ui::vbInformation, "Sorry");
}

QPushButton* click_area(QWidget* parent, int width_twips, int height_twips)
{
    auto* b = new QPushButton(parent);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    // At 96 dots per inch a pixel is 15 twips (1440 / 96), so 1500 twips give 100 pixels; the
    // division drops any remainder.
    b->setFixedSize(width_twips / 15, height_twips / 15);
    b->setStyleSheet("QPushButton { border: none; background: transparent; }");
    return b;
}

}

#pragma once
#include "platform/report/report_control.h"
#include <QDate>

class QKeyEvent;
class QPushButton;
class QWidget;

// What the daily statement panel and the stock book share: Alt+D (Alt alone) for the
// daily sheet, a bare click area for its summary and one, lying over part of it, that
// refuses the gross summary.
namespace daily_sheet_launchers {

bool is_daily_sheet_key(const QKeyEvent* e);
// Runs the daily sheet (or its summary) of the period for the current firm.
void run(report::ReportControl& control, const QDate& from, const QDate& to, bool summary);
// "Not Applicable for this Business" (Sorry); nothing is printed.
void refuse_gross_summary();
// A click area without a caption or a picture.
QPushButton* click_area(QWidget* parent, int width_twips, int height_twips);

}

#pragma once
#include "engine/platform/report/report_control.h"
#include <QDate>

class Form;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// What the daily statement panel and the stock book share: two date pickers on the
// current month, Esc closing the form, Alt+D (Alt alone) for the daily sheet, a bare
// click area for its summary and one, lying over part of it, that refuses the gross
// summary, and Enter in the item box.
namespace daily_sheet_launchers {

// A date picker showing "dd-MM-yyyy".
QDateEdit* period_picker(QWidget* parent);
// From and To on the first and the last day of the system date's month.
void first_last(QDateEdit* from, QDateEdit* to);
// Esc (with any modifiers) unloads the form; Alt+D runs the daily sheet of the pickers'
// period. Returns whether the key was one of them.
bool form_key(QKeyEvent* e, Form* form, report::ReportControl& control, const QDateEdit* from, const QDateEdit* to);
// Enter in the item box: into its list when the list shows names, else on to the next
// field when the box holds more than blanks. Returns whether the focus was in the box.
bool item_box_enter(QKeyEvent* e, QLineEdit* box, QListWidget* list);

bool is_daily_sheet_key(const QKeyEvent* e);
// Runs the daily sheet (or its summary) of the period for the current firm.
void run(report::ReportControl& control, const QDate& from, const QDate& to, bool summary);
// "Not Applicable for this Business" (Sorry); nothing is printed.
void refuse_gross_summary();
// A click area without a caption or a picture.
QPushButton* click_area(QWidget* parent, int width_twips, int height_twips);
// The two click areas of a form: the summary of the pickers' period, and the refusal.
void connect_click_areas(QPushButton* summary, QPushButton* gross, report::ReportControl& control,
                         const QDateEdit* from, const QDateEdit* to);
// The load's look: the GST style, the home screen on close, maximised with key preview,
// the title band in white bold 20-point text on RGB(151,187,185) and the grey bar.
void style_screen(Form* form, QLabel* title, QLabel* grey_bar);

}

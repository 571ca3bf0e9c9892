#pragma once
#include "engine/platform/weight.h"
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

// The three standard "Success" boxes that report a save.
void show_saved_message();      // information icon
void show_saved_message_ok();   // no icon
void show_saved_message_ok2();  // no icon, with the spelling the older forms always showed
// A document stored under another number than the one its screen proposed (another copy took
// that one meanwhile), or a save found stored after all: "Saved As Bill No 3."
void show_saved_as(const QString& document);

// Standard texts: each routine keeps its text in its own global of the state (and
// returns it), for the forms that show it in frm_msgbox or frm_yes_no.
QString msg_details_saved();    // details_saved_text
QString msg_confirm_save();     // confirm_save_text
QString msg_date_empty();       // date_empty_text
QString msg_invalid_date();     // invalid_date_text

// The box a form shows when an operation fails: the description, critical icon, title
// "Error". Database failures show the driver's text.
void show_error(const QString& text);

namespace db { class Error; }
void show_error(const db::Error& e);
// For a form that tells the errors it catches in a box of its own: a failure of the
// database itself (the connection lost, no answer, a full disk, ...) is told in the
// "Error" box as every failure is, and true is returned; a refusal (a check of the layer
// or of a form) or any other error is left to the form's own box (false).
bool show_if_database_failure(const std::exception& e);

// A list for a message box, one item a line: the first `shown` items, then how many more
// there are ("... And 12 More"), so a long list still fits on the screen.
QString message_list(const QStringList& items, int shown = 20);

// Runs one step of a form's work. A database or other failure is shown as the program's
// usual report (its description, titled "Error", critical icon), a refused command
// (bill::Refusal) with its own text, title and icon, and false is returned; what the step
// did before the failure stays done.
bool report_errors(const std::function<void()>& step);

// What a screen tells the operator when a figure it asked for stood on rates never
// entered, or took a year-end shortage off the stock.
// "Please Enter Hubli Market Rates" (No Information): an agent of the Hubli market has no
// Hubli rates of the item to charge by.
void show_hubli_rates_missing();
// "Shortage=<kg> kgs": the year-end shortage a stock figure took off; nothing for none.
void show_shortage(Weight shortage);

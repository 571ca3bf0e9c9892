#pragma once
#include "engine/common/mdl_dates.h"

class QDateEdit;
class QLineEdit;

// The date boxes of the forms: the masked date box "##-##-####", the date picker, and the
// completion of a date typed into either kind of box (engine/common/mdl_dates.h works it out).

// Makes a line edit a masked date box.
void make_masked_date_box(QLineEdit* box);
// Makes a date edit a date picker shown "dd-mm-yyyy" with its calendar. A date typed
// straight through, ddmmyyyy, goes in whole, as in a masked date box: the digits typed
// after the picker took the focus from the keyboard (or after the day was chosen) start
// at the day, and the eighth sets the date typed; one that is no date is refused with
// "Enter Valid Date" and the picker keeps the date it had.
void make_date_picker(QDateEdit* picker);
// Selects the day of a date box once the focus it is taking has settled (a box entered
// by Tab or a click would otherwise lose the selection again).
void select_day_of_date_box(QLineEdit* box);
// The ten characters a masked date box shows ("05-__-____"); a box without a mask gives
// its text.
QString masked_date_text(const QLineEdit* box);
bool masked_date_is_blank(const QLineEdit* box);
// The date a box holds as "dd-mm-yyyy" (masked or not); invalid when it holds none.
QDate date_in_box(const QLineEdit* box);

// Puts into a date box the day a new entry proposes: today's, or, when today lies outside
// the working financial year, the same day and month in it (proposed_day), so that what a
// save takes without a change is a day of the books it writes to.
void show_proposed_day(QLineEdit* box);

// Completes the date of a masked date box (a blank box is left alone). The box then holds
// a valid "dd-mm-yyyy" date of the working year, or, after "Enter Valid Date", the blank
// mask. Neither the focus nor the selection moves.
void check_masked_date(QLineEdit* box);

// Completes a day, or a day and month, typed into a plain text box with ".", "-", "_",
// "/" or a space between them, or a date typed straight through (ddmmyyyy); a typed year
// is ignored. The box then holds a valid
// "dd-mm-yyyy" date, or is emptied after "Enter Valid Date...", "Enter Valid Month..." or
// "This is Not a Valid Date........".
void complete_date(QLineEdit* box);


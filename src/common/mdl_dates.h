#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class QDateEdit;
class QLineEdit;

// Dates are typed as day and month only: the year always follows from the month and the
// current financial year (months 4 to 12 take the year of year_from, 1 to 3 that of
// year_to), and a day typed alone takes the month used last (last_entered_month, which
// starts as the month of the system date).

// The mask of a masked date box: "##-##-####" with "_" for a position not typed yet.
inline constexpr const char* date_input_mask = "99-99-9999;_";
inline constexpr const char* blank_masked_date = "__-__-____";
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

// The day a new entry proposes: `day` itself inside the working financial year, else the
// same day and month in the year the month falls in (28 February for a 29th the year
// lacks), as a date typed with day and month only would be completed.
QDate day_in_working_year(const QDate& day);

// The calendar day of a date-and-time value.
QDate date_only(const QDateTime& value);

// A date as an operator may type it, day first: d-m-yyyy, d/m/yy, d.m (this year),
// d-mmm-yyyy, ddmmyyyy, or yyyy-mm-dd; two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999.
// Invalid when the text is no such date (31-02-2017, "__-__-____", an empty text).
QDate read_typed_date(const QString& text);

// A month chosen from a month list that starts at `first_month` (4: April ... March, the
// stock ledger; 7: July ... March, the GSTR-1 return) at list position `position`: the
// month's first and last day as "dd-mm-yyyy" texts. Months from January on take
// `end_year`, the others `start_year` (the numbers the form's year boxes hold);
// February ends on the 29th when `end_year` is a leap year. A position outside the list
// gives nullopt (nothing is written).
struct MonthPeriod { QString from; QString to; };
std::optional<MonthPeriod> month_period(int position, int first_month, const QString& start_year,
                                        const QString& end_year);

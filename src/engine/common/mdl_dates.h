#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Dates are typed as day and month only: the year always follows from the month and the
// working financial year, year_from to year_to (months 4 to 12 take the year of
// year_from, 1 to 3 that of year_to), and a day typed alone takes the month used last
// (last_entered_month, the session's, which a completion reads and updates; 0 until then,
// when it starts as the month of the system date). A completion needs no database.

// The mask of a masked date box: "##-##-####" with "_" for a position not typed yet.
inline constexpr const char* date_input_mask = "99-99-9999;_";
inline constexpr const char* blank_masked_date = "__-__-____";

// A date typed into a date box, completed: the text the box then holds, or, when the date
// is refused, the message that says why (its buttons and icon, its title); the box shows
// `text` while the message is up, and is emptied afterwards when `empties`.
struct CompletedDate {
    QString text;
    QString refusal;
    int refusal_flags = 0;
    QString refusal_title;
    bool empties = false;
};
// The masked date box's completion of the ten characters it shows ("05-__-____"): the day
// and month typed, the year from the working year; nullopt for a blank mask. An accepted
// date becomes last_entered_month's month. Refused: "Enter Valid Date".
std::optional<CompletedDate> complete_masked_date(const QDate& year_from, const QDate& year_to, int& last_entered_month,
                                                  const QString& shown);
// The plain text box's completion of what was typed (see complete_date in
// screens/common/date_boxes.h); nullopt for an empty text.
std::optional<CompletedDate> complete_typed_date(const QDate& year_from, const QDate& year_to, int& last_entered_month,
                                                 const QString& typed);

// The day a new entry proposes: `day` itself inside the working financial year, else the
// same day and month in the year the month falls in (28 February for a 29th the year
// lacks), as a date typed with day and month only would be completed.
QDate day_in_working_year(const QDate& year_from, const QDate& year_to, const QDate& day);
// The day a new bill, voucher or sheet proposes: today's, so placed.
QDate proposed_day(const QDate& year_from, const QDate& year_to);

// The calendar day of a date-and-time value.
QDate date_only(const QDateTime& value);

// A date as an operator may type it, day first: d-m-yyyy, d/m/yy, d.m (this year),
// d-mmm-yyyy, ddmmyyyy, or yyyy-mm-dd; two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999.
// Invalid when the text is no such date (31-02-2017, "__-__-____", an empty text).
QDate read_typed_date(const QString& text);

// Whether 29 February exists in the year written in the text; false for an empty text.
bool is_leap_year(const QString& year);

// A month chosen from a month list that starts at `first_month` (4: April ... March, the
// stock ledger; 7: July ... March, the GSTR-1 return) at list position `position`: the
// month's first and last day as "dd-mm-yyyy" texts. Months from January on take
// `end_year`, the others `start_year` (the numbers the form's year boxes hold);
// February ends on the 29th when `end_year` is a leap year. A position outside the list
// gives nullopt (nothing is written).
struct MonthPeriod { QString from; QString to; };
std::optional<MonthPeriod> month_period(int position, int first_month, const QString& start_year,
                                        const QString& end_year);

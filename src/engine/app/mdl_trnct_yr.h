#pragma once
#include "engine/common/mdl_reads_together.h"
#include <QDate>
#include <QString>
#include <vector>

// Financial years: rows of trnct_master, common to every firm.

struct TransactionYear {
    qint64 yr_id = 0;
    QDate yr_fr;
    QDate yr_to;
};

// Every stored year, in the order they were added.
std::vector<TransactionYear> transaction_years();
// The same read added to a step's reads (one wait for all): `years` takes them.
void read_transaction_years_with(ReadsTogether& reads, std::vector<TransactionYear>& years);

// "2015 - 2018": the first stored year's start and the last stored year's end; empty
// when no year is stored.
QString transaction_years_span();
QString transaction_years_span(const std::vector<TransactionYear>& years);

// The year chooser's line for a year: "01-04-2017    31-03-2018".
QString year_period_text(const TransactionYear& y);

// The start days (or, with `end_days`, the end days) of the stored years as "dd-mm-yyyy",
// the reminder list of the year creation form.
QStringList stored_year_days(bool end_days);

// Calendar-month boundaries from `from` to `to` (days ignored); negative when `to` lies
// in an earlier month.
int month_boundaries(const QDate& from, const QDate& to);

// The checks of the year creation form's save, in the order the form makes them.
enum class NewYearCheck { ok, from_empty, to_empty, invalid_date, duplicate_start, duplicate_end, check_dates };
struct NewYear {
    NewYearCheck check = NewYearCheck::ok;
    QDate from;
    QDate to;
};
NewYear check_new_transaction_year(const QString& from_text, const QString& to_text);

// Adds the year (fid: the firm current when it was made, 0 before any); returns its yr_id.
qint64 add_transaction_year(const QDate& from, const QDate& to, qint64 fid);

// After a year is taken in the year chooser, February and March (of `today`) open the
// trading account first, so the year can be closed; other months the main menu.
bool year_choice_opens_trading(const QDate& today);

/*
 * Reads, words and adds the transaction years of trnct_master. The list has one query, added to a
 * ReadsTogether so that a caller can send it with other reads; transaction_years runs it alone.
 * check_new_transaction_year only judges a typed pair of dates, and add_transaction_year inserts
 * without repeating those checks, so the check has to come first.
 */
#include "engine/app/mdl_trnct_yr.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"

void read_transaction_years_with(ReadsTogether& reads, std::vector<TransactionYear>& years)
{
    open_connection();
    // The vector is held by reference and filled when the reads run, so it must outlive that run.
    reads.add("SELECT yr_id, yr_fr, yr_to FROM trnct_master ORDER BY yr_id", {}, [&years](db::Rows&& rows) {
        years.clear();
        for (const db::Row& r : rows) years.push_back({r.i64("yr_id"), r.date("yr_fr"), r.date("yr_to")});
    });
}

std::vector<TransactionYear> transaction_years()
{
    std::vector<TransactionYear> out;
    ReadsTogether reads;
    read_transaction_years_with(reads, out);
    reads.run(main_db());
    return out;
}

QString transaction_years_span() { return transaction_years_span(transaction_years()); }

QString transaction_years_span(const std::vector<TransactionYear>& years)
{
    if (years.empty()) return QString();
    // The first year's start and the last year's end by yr_id: 2022-23 and 2023-24 give "2022 -
    // 2024".
    return QString::number(years.front().yr_fr.year()) + " - " + QString::number(years.back().yr_to.year());
}

QString year_period_text(const TransactionYear& y)
{
    return y.yr_fr.toString("dd-MM-yyyy") + "    " + y.yr_to.toString("dd-MM-yyyy");
}

QStringList stored_year_days(bool end_days)
{
    QStringList out;
    for (const TransactionYear& y : transaction_years())
        out << (end_days ? y.yr_to : y.yr_fr).toString("dd-MM-yyyy");
    return out;
}

int month_boundaries(const QDate& from, const QDate& to)
{
    // 1 April 2023 to 31 March 2024 gives 12 + 3 - 4 = 11; the days of the month do not count.
    return (to.year() - from.year()) * 12 + to.month() - from.month();
}

NewYear check_new_transaction_year(const QString& from_text, const QString& to_text)
{
    NewYear r;
    if (from_text.trimmed().isEmpty()) { r.check = NewYearCheck::from_empty; return r; }
    if (to_text.trimmed().isEmpty()) { r.check = NewYearCheck::to_empty; return r; }
    r.from = read_typed_date(from_text);
    r.to = read_typed_date(to_text);
    if (!r.from.isValid() || !r.to.isValid()) { r.check = NewYearCheck::invalid_date; return r; }
    open_connection();
    db::Connection& c = main_db();
    // The query names no firm, so a year stored under one firm blocks the same start date for the
    // others.
    if (c.first("SELECT yr_id FROM trnct_master WHERE yr_fr = ?", {r.from})) {
        r.check = NewYearCheck::duplicate_start;
    } else if (c.first("SELECT yr_id FROM trnct_master WHERE yr_to = ?", {r.to})) {
        r.check = NewYearCheck::duplicate_end;
    } else if (month_boundaries(r.from, r.to) != 11) {
        // Eleven boundaries mean twelve calendar months; an end before the start gives zero or
        // less and fails here too.
        r.check = NewYearCheck::check_dates;
    }
    return r;
}

qint64 add_transaction_year(const QDate& from, const QDate& to, qint64 fid)
{
    open_connection();
    return main_db().insert(db::writes({"trnct_master"}, "INSERT INTO trnct_master (yr_fr, yr_to, fid) VALUES (?, ?, ?)"),
                            {from, to, fid}, "yr_id");
}

bool year_choice_opens_trading(const QDate& today)
{
    return today.month() == 2 || today.month() == 3;
}

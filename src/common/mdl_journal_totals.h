#pragma once
#include "platform/db.h"
#include "platform/money.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// Sums of the journal over a period, read from the journal totals (cash_book_totals, see
// platform/schema_journal_totals.h) for the whole months of the period and from cash_book
// for the days of a month it takes only in part. Every balance of an account, of a firm or
// of all accounts at once up to (or before) a date comes from here; a query that picks
// journal rows by anything else (document numbers, marks, vouchers) reads the journal
// itself. The figures are exactly what SUM and COUNT over the selected journal rows give.
namespace journal_totals {

// Which entry types (entr_tp) a sum takes.
struct EntryTypes {
    enum class Kind { every, only, all_but };
    Kind kind = Kind::every;
    qint64 type = 0;
    static EntryTypes only(qint64 t) { return {Kind::only, t}; }
    // A row without an entry type is never taken by these, as "entr_tp <> t" has it.
    static EntryTypes all_but(qint64 t) { return {Kind::all_but, t}; }
};

// The firm's journal rows dated from `from` to `to`, both days taken; an invalid date
// leaves that end open. Optionally one account and only some entry types.
struct Selection {
    qint64 fid = 0;
    QDate from, to;
    std::optional<qint64> hd_id;
    EntryTypes types;
    bool nothing = false;  // selects no row at all
};
// Rows up to and including `date`, and rows before `date`; no row when `date` is no date
// (as "tr_dt <= NULL" has it).
Selection upto(qint64 fid, const QDate& date, std::optional<qint64> hd_id = std::nullopt);
Selection before(qint64 fid, const QDate& date, std::optional<qint64> hd_id = std::nullopt);

// SQL with its parameters, to stand in a caller's FROM clause as a derived table.
struct Query {
    QString sql;
    db::Params params;
};

// One row per account that has selected rows: hd_id, credit and debit (their sums, NULL
// when no selected row carries that side, as SUM gives) and n (the rows selected).
Query by_account(const db::Connection& c, const Selection& s);

// The sums of every selected row.
struct Sums {
    std::optional<Money> credit, debit;  // nullopt: no selected row carries that side
    qint64 rows = 0;
    Money balance() const { return credit.value_or(Money()) - debit.value_or(Money()); }
};
Sums sums(const db::Connection& c, const Selection& s);
// sums(...).balance(): credit less debit, positive a credit balance.
Money balance(const db::Connection& c, const Selection& s);

// A totals row that did not agree with the journal: the key, and the stored and the
// journal's figures (zero where that side had no row at all).
struct Difference {
    qint64 fid = 0, hd_id = 0, entr_tp = 0;
    QDate month;
    Money stored_credit, stored_debit, journal_credit, journal_debit;
    qint64 stored_rows = 0, journal_rows = 0;
};
// Compares the totals of one firm (every firm when `fid` is 0) with the journal grouped
// afresh, and puts right any that differ, in one transaction. Returns what differed:
// nothing when the totals were true.
std::vector<Difference> rebuild(db::Connection& c, qint64 fid = 0);

}

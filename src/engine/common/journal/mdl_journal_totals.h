#pragma once
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// Sums of the journal over a period, read from the journal totals (cash_book_totals, see
// engine/platform/schema_journal_totals.h) for the whole months of the period and from cash_book
// for the days of a month it takes only in part; a sum of the whole firm (every account at
// once, not by account) from the firm's day totals, whatever its period. Every sum of an
// account, of a firm or of all accounts at once up to (or before) a date, or over a period,
// comes from here: by
// firm, account, date, entry type and the kinds of document the rows belong to. A query
// that picks journal rows by anything else (a document's number, marks, vouchers) reads
// the journal itself. The figures are exactly what SUM and COUNT over the selected journal
// rows give.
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

// The kinds of document a row belongs to, by the document column it fills (bits of
// schema::kDocumentColumns).
namespace doc {
enum : int {
    purchase_bill = 1,     // p_bl_no
    sale_invoice = 2,      // inv_no
    sales_return = 4,      // sr_inv_no
    production_dc = 8,     // production_dc_no
    process = 16,          // prcs
    ginning = 32,          // gng
    stock_transfer = 64,   // stk_trns
    pca_sale = 128,        // pca_sales
    purchase_return = 256, // prch_ret
};
}
// Rows that fill every document column of `all_of` and none of `none_of`.
struct Documents {
    int all_of = 0;
    int none_of = 0;
    bool matches(int doc_kinds) const { return (doc_kinds & all_of) == all_of && (doc_kinds & none_of) == 0; }
};

// The accounts of a query of one column, hd_id, with its parameters (empty: every account).
struct Accounts {
    QString sql;
    db::Params params;
};

// The firm's journal rows dated from `from` to `to`, both days taken; an invalid date
// leaves that end open. Optionally one account or the accounts of a query, some entry
// types, some documents.
struct Selection {
    qint64 fid = 0;
    QDate from, to;
    std::optional<qint64> hd_id;
    // Only these accounts' rows (a statement of a few groups' accounts sums theirs, not every
    // account's of the firm); with hd_id, that account's where it is among them.
    Accounts accounts;
    EntryTypes types;
    Documents documents;
    bool nothing = false;  // selects no row at all
};
// Rows up to and including `date`, and rows before `date`; no row when `date` is no date
// (as "tr_dt <= NULL" has it).
Selection upto(qint64 fid, const QDate& date, std::optional<qint64> hd_id = std::nullopt);
Selection before(qint64 fid, const QDate& date, std::optional<qint64> hd_id = std::nullopt);
// Rows from `from` to `to`, both taken; no row when either is no date.
Selection period(qint64 fid, const QDate& from, const QDate& to, std::optional<qint64> hd_id = std::nullopt);
// Every dated row of the firm.
Selection every_row(qint64 fid, std::optional<qint64> hd_id = std::nullopt);

// SQL with its parameters, to stand in a caller's FROM clause as a derived table.
struct Query {
    QString sql;
    db::Params params;
};

// One row per account that has selected rows: hd_id, credit and debit (their sums, NULL
// when no selected row carries that side, as SUM gives) and n (the rows selected). The rows
// up to a date of every entry type and kind (as sums() reads them too) are each account's
// totals less its rows after that date: the working year's balances cost the same whatever
// the years before it.
Query by_account(const Selection& s);
// by_account(upto(fid, date)) read from the month and account totals alone, as a database of
// an earlier version keeps them (the previous year's, read for the year after it).
Query by_account_upto(qint64 fid, const QDate& date);
// One row per account of the firm that has dated rows: hd_id, n (those rows), period_rows
// (those from `from` to `to`), ob_credit and
// ob_debit (the sums of its rows before `from`) and credit and debit (of its rows from `from`
// to `to`), each 0 or NULL where no such row carries that side. The accounts' own totals
// give every row of each (a row an account); the period is those less the few before and
// after it, which the month index finds.
Query by_account_around(qint64 fid, const QDate& from, const QDate& to);

// The sums of every selected row.
struct Sums {
    std::optional<Money> credit, debit;  // nullopt: no selected row carries that side
    qint64 rows = 0;
    qint64 credit_rows = 0, debit_rows = 0;  // the selected rows that carry each side
    Money balance() const { return credit.value_or(Money()) - debit.value_or(Money()); }
    Sums& operator+=(const Sums& o);
};
Sums sums(const db::Connection& c, const Selection& s);
// sums(...).balance(): credit less debit, positive a credit balance.
Money balance(const db::Connection& c, const Selection& s);
// The same read added to a step's reads (one wait for all): `take` is given the sums.
void sums_with(ReadsTogether& reads, const Selection& s, std::function<void(const Sums&)> take);
// The sums of the selected rows of each account by month (the first day of the month); a
// month taken in part stands apart from the whole months, so an account may have two of it.
struct AccountMonth {
    qint64 hd_id = 0;
    QDate month;
    Sums sums;
};
// Of the accounts listed only, when some are.
std::vector<AccountMonth> sums_by_account_and_month(const db::Connection& c, const Selection& s,
                                                    const std::vector<qint64>& accounts = {});
// The sums of the selected rows by month (the first day of each month that has some),
// in date order.
std::vector<std::pair<QDate, Sums>> sums_by_month(const db::Connection& c, const Selection& s);
// The sums of the selected rows by the kinds of document they belong to.
std::vector<std::pair<int, Sums>> sums_by_documents(const db::Connection& c, const Selection& s);
// Of those, the rows of the documents `d`.
Sums sums_of(const std::vector<std::pair<int, Sums>>& by_documents, const Documents& d);
// Whether the account of head_master h has a journal row of its firm (`documents`: a row of
// one of those kinds of document, schema::kDocumentColumns' bits, `of_documents` the same
// condition on the journal row u; 0 and empty: any row), as a condition for a statement over
// head_master h: the kept totals, a few rows an account (the accounts' totals, or the years'
// by kind of document), and the few rows without a date, in no total, by their own index. A
// look for each account in the journal's own indexes reads pages of the whole journal, of
// every year the database holds.
QString account_has_rows(int documents = 0, const QString& of_documents = QString());
// The days from `from` to `to` with journal rows of the firm of entry type `entr_tp`, in
// order: the firm's day totals (a row a day and kind of document), and the few days with such
// rows only without an account (in no total), found by the index of accounts.
std::vector<QDate> days_with_rows(const db::Connection& c, qint64 fid, qint64 entr_tp, const QDate& from, const QDate& to);

}

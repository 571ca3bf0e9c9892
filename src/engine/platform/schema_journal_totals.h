#pragma once
#include <optional>
#include <utility>
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// The journal totals: cash_book summed per firm, account, month, entry type and the kinds
// of document a row belongs to (credit and debit sums, how many rows carry each side, how
// many rows in all), kept beside the journal so a sum up to a date reads the whole months
// from here and only the rows of a month taken in part from the journal.
//
// The database keeps them true itself: triggers after insert, update (of any column the
// totals read) and delete on cash_book adjust them inside the writer's own transaction,
// whatever the writer is. A totals row left with no journal row is removed. Rows without
// a firm, an account or a date are in no total (every balance names a firm and a date, and
// a row without an account is no account's); a row without an entry type is kept under
// kNoEntryType.
//
// On PostgreSQL the triggers first take the number-taking advisory lock of each firm whose
// totals they move (see db::Transaction): every transaction that touches a firm's totals row
// holds it, so two copies posting to the same account and month never wait on each other's
// totals rows in opposite orders.
namespace schema {

inline constexpr const char* kJournalTotals = "cash_book_totals";
// Each account's totals over all its months: the sums of its rows of cash_book_totals,
// kept by triggers of their own beside them.
inline constexpr const char* kAccountTotals = "cash_book_account_totals";
// The month totals summed by financial year (fy, its first day, 1 April), kept by triggers of
// their own: the years before a date are a row an account, entry type and kind of document
// each, not twelve.
inline constexpr const char* kYearTotals = "cash_book_year_totals";
// The firm's journal summed by day, entry type and kinds of document, every account at
// once: a sum of the whole firm over any period reads a row a day and kind from here
// (the cash balance, the day book's days) rather than every journal row of a month taken in
// part. The day is the row's own date value, so a span read from them compares exactly as on
// the journal. Kept as the month totals are, by triggers of their own, of the same rows.
inline constexpr const char* kFirmDayTotals = "cash_book_firm_day_totals";
inline constexpr qint64 kNoEntryType = -1;

// The kinds of document a journal row belongs to, one bit each (the totals' doc_kinds), by
// the document column the row fills.
struct DocumentColumn {
    const char* column;
    int bit;
};
inline constexpr DocumentColumn kDocumentColumns[] = {
    {"p_bl_no", 1},            // a purchase bill
    {"inv_no", 2},             // a sale invoice
    {"sr_inv_no", 4},          // a sales return
    {"production_dc_no", 8},   // production received
    {"prcs", 16},              // sent to processing
    {"gng", 32},               // ginning
    {"stk_trns", 64},          // a stock transfer
    {"pca_sales", 128},        // a sale of the marketing society
    {"prch_ret", 256},         // a purchase return
};

// The statements of a PostgreSQL trigger function that take the number-taking locks of the
// firms `firms` names (a query of one column, fid; a NULL firm is none): the database's key
// shared, then each firm's key in the order of the firms (see db::kFirmNumbersClass).
QString firm_number_locks(const QString& firms);

// The first day of the month of a date expression, as the totals' mon column holds it.
QString month_start_of(db::Backend b, const QString& date_expr);
// The first day (1 April) of the financial year of a date expression, as the year totals' fy
// column holds it.
QString year_start_of(db::Backend b, const QString& date_expr);
// The doc_kinds of a journal row; `prefix` names its table ("c." or "NEW.", may be empty).
QString doc_kinds_of(const QString& prefix);
// The journal read whole to build its totals afresh, named `alias` where given: on SQLite
// through the table itself, in the order its rows lie, not by an index of accounts or dates,
// which would read a page of the table for each row (the journal of a firm of several busy
// years is tens of millions of rows, more than memory holds).
QString journal_read_whole(db::Backend b, const QString& alias = QString());

// Creates the totals table and its triggers where they are missing (first adding any
// column of cash_book they read that an older journal lacks). Where the table or a trigger
// was missing the totals are built afresh from the journal in the same transaction, by one
// grouped insert. Cheap when everything is in place.
void ensure_journal_totals(db::Connection& c);
// On a server, the look at whether they are in place as one read a caller sends with its
// own (nullopt on SQLite, which looks in several); ensure_journal_totals then takes its rows.
std::optional<std::pair<QString, db::Params>> journal_totals_look(db::Backend b);
void ensure_journal_totals(db::Connection& c, const db::Rows& looked);

// Whether the database keeps the month and the account totals (laid out as now, their
// triggers in place), looked at without making or mending anything: the previous year's
// database is only read, and its totals are its rows' own sums only where they are kept so.
// (An earlier version's database may lack the year totals; by_account_upto needs none.)
bool journal_totals_kept(db::Connection& c);

// Drops the totals' triggers, leaving the journal as an older version wrote it: the totals
// stop following it until ensure_journal_totals builds them again (benchmarks of the
// writers and tests of an older database).
void drop_journal_totals_triggers(db::Connection& c);

// A totals row that did not agree with the journal: its key (a year's row its first day as
// the month, an account's row none), and the stored and the journal's figures (zero where
// there was no such row).
struct TotalsDifference {
    qint64 fid = 0, hd_id = 0, entr_tp = 0, doc_kinds = 0;
    QDate month;
    Money stored_credit, stored_debit, journal_credit, journal_debit;
    qint64 stored_rows = 0, journal_rows = 0;
    QDate day;   // the firm's day totals' (their row has no account and no month)
};
// The maintenance of the totals: compares those of one firm (every firm when `fid` is 0)
// with the journal grouped afresh and puts right any that differ, in one transaction, the
// firm's day totals with them (rebuild_firm_day_totals). Returns what differed: nothing when
// the totals were true.
std::vector<TotalsDifference> rebuild_journal_totals(db::Connection& c, qint64 fid = 0);

// The statements that create the table and its triggers (the schema's digest reads them).
QStringList journal_totals_ddl(db::Backend b);

// The firm's day totals (kFirmDayTotals), kept beside the month totals: made where they are
// missing or an earlier version's and built from the journal in one transaction; on a server
// the look at them goes with a caller's reads (nullopt on SQLite).
void ensure_firm_day_totals(db::Connection& c);
std::optional<std::pair<QString, db::Params>> firm_day_totals_look(db::Backend b);
void ensure_firm_day_totals(db::Connection& c, const db::Rows& looked);
// Drops their triggers, as an older version left the journal (tests of an older database).
void drop_firm_day_totals_triggers(db::Connection& c);
// Their maintenance: those of one firm (every firm for 0) against the journal grouped
// afresh, any that differ put right in one transaction; what differed (hd_id 0, `day` set).
std::vector<TotalsDifference> rebuild_firm_day_totals(db::Connection& c, qint64 fid = 0);
QStringList firm_day_totals_ddl(db::Backend b);

}

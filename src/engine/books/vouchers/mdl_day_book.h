#pragma once
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include "engine/platform/report/report_paged.h"
#include <memory>
#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// The books of a period read from the journal: the journal book (postings without a
// document), the cash book (the hand-voucher rows day by day between the day's opening
// and closing cash balance), its one-line-a-day summary, and the rows of the scratch
// tables the three reports print. The cash balance of the books is the firm's credits
// less its debits over the rows whose entry type is not 0 (hand vouchers and opening
// balances); the balances of all listed days come from one grouped query, so days
// without listed rows, opening balances and rows the "Only Cash" choice leaves out all
// still count.

struct DayBookEntry {
    qint64 sr_no = 0;
    QString particulars;          // "By-" (a credit) or "To-", the account, "-", the particulars
    std::optional<Money> credit;
    std::optional<Money> debit;
};

struct DayBookDay {
    QDate day;
    Money opening;
    std::vector<DayBookEntry> entries;
    Money closing;
    Money credit_total;           // the day's hand-voucher credits and debits (the summary)
    Money debit_total;
    bool has_credit = false;      // whether the day has any credit (debit) at all
    bool has_debit = false;
};

struct DayBookTotals {
    Money credit;    // found_credit_total: hand-voucher credits up to the to date, from the first entry of the books
    Money debit;     // found_debit_total
    Money closing;   // found_balance: the cash balance at the to date
};

// The listed days of the period, in date order. With `only_cash` only the rows without a
// voucher id are listed (and days holding none disappear); balances take every row.
// `balance_before`, if given, receives the cash balance before `from` (found_balance_before),
// and `totals` the totals of the books at `to`, read with the days (the days of from's
// month before it and the period's own rows once, the months before from the journal totals).
std::vector<DayBookDay> cash_book_days(const Books& b, const QDate& from, const QDate& to, bool only_cash,
                                       Money* balance_before = nullptr, DayBookTotals* totals = nullptr);

// The cash book of a period of any length as Cash Book Details lists it (cash_book_days'
// days, each an opening row, its entries and a closing row), its rows composed a day at a
// time as they are asked for. Opening it reads the listed days (one index probe a day), the
// months' entries and sums from the journal totals (the rows without an account apart) and the
// totals under the grid; a month's days get their counts and balances when a row of it is
// first asked for (one grouped read of the month), a day's entries when a row of it is. With
// "Only Cash", which the totals cannot tell, the days' counts are read whole when it opens.
// A database error reaches the caller.
struct DayBookRow {
    enum class Kind { opening, entry, closing };
    Kind kind = Kind::entry;
    QDate day;
    Money opening, closing;  // the day's
    DayBookEntry entry;      // of an entry row
};

class LazyDayBook {
public:
    LazyDayBook(db::Connection& c, qint64 fid, const QDate& from, const QDate& to, bool only_cash);
    ~LazyDayBook();
    LazyDayBook(const LazyDayBook&) = delete;
    LazyDayBook& operator=(const LazyDayBook&) = delete;

    const QDate& from() const { return from_; }
    const QDate& to() const { return to_; }
    const DayBookTotals& totals() const { return totals_; }
    qint64 row_count() const { return rows_; }
    bool empty() const { return rows_ == 0; }
    // Rows `first` to `last` (from 0), in order.
    std::vector<DayBookRow> rows(qint64 first, qint64 last) const;
    // Every day with its entries (what a print of scratch rows writes), as cash_book_days lists them.
    std::vector<DayBookDay> whole() const;

private:
    friend class DayBookPages;
    struct Day {
        QDate day;
        qint64 entries = 0, first_row = 0;
        Money credit, debit;  // of its listed entries
        Money opening, closing;
    };
    struct Month {
        QDate from, to;  // within the period
        qint64 first_row = 0, rows = 0, days = 0;
        Money credit, debit;
        bool counted = false, balanced = false;
        std::vector<Day> days_of;
    };
    db::Connection* c_;
    qint64 fid_;
    QDate from_, to_;
    bool only_cash_;
    DayBookTotals totals_;
    qint64 rows_ = 0;
    mutable std::vector<Month> months_;
    // The entries of the days read last, which the next rows asked for most often take again.
    mutable std::map<qint64, std::vector<DayBookEntry>> entries_;
    // A busy day's entries by number, with their amounts: its parts are summed from these and
    // read a part at a time.
    struct Numbered {
        qint64 sr_no = 0;
        std::optional<Money> credit, debit;
    };
    mutable std::map<qint64, std::vector<Numbered>> numbers_;

    Month& month_of_row(qint64 row) const;
    // The month's days with their counts and balances.
    void read_days(Month& m) const;
    const std::vector<DayBookEntry>& entries_of(const QDate& day) const;
    // Whether a day's entries are read a part at a time (more than a part of rows).
    static bool busy(const Day& d) { return d.entries + 2 > kDayPart; }
    const std::vector<Numbered>& numbers_of(const QDate& day) const;
    // The day's entries `first` to `first + n - 1` (from 0, in sr_no order), of a busy day
    // by their numbers, else from all of the day's.
    std::vector<DayBookEntry> entries_part(const Day& d, qint64 first, qint64 n) const;
    static constexpr qint64 kDayPart = 1024;
};

// The journal book: into tmp_cshbk ("By-"/"To-" particulars, numbered in sr_no order).
// Returns the rows written (0: nothing to print).
int fill_journal_book(const Books& b, const QDate& from, const QDate& to);
// The same journal book for its preview, composed as its pages ask for them: the rows are
// counted and summed by day when it opens (the index of the journal book's rows alone), and a
// block of them read by date and number when a page of it is laid out. Each row is as the report
// "cash_book" reads the rows fill_journal_book writes.
struct JournalBook {
    qint64 rows = 0;  // 0: nothing to print
    std::optional<db::Row> common;
    std::shared_ptr<report::PagedSource> source;
};
JournalBook journal_book(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);
// The cash book of the days into tmp_cshbk: an opening row, the entries and a closing
// row per day, as the report "cash_book" reads them.
void fill_cash_book(const Books& b, const QDate& from, const QDate& to, const std::vector<DayBookDay>& days);
// The same cash book for its preview, from the days already read rather than from scratch
// rows written and read back: a block of rows at a time, each row as the report "cash_book"
// reads the rows fill_cash_book writes. The common row holds the period (none without a day,
// as the report of no row has it).
std::shared_ptr<report::PagedSource> cash_book_source(const Books& b,
                                                      std::shared_ptr<const std::vector<DayBookDay>> days);
std::optional<db::Row> cash_book_common(const QDate& from, const QDate& to, const std::vector<DayBookDay>& days);
// The same from a cash book composed as its pages ask: a block of rows a month, split into
// its days when a page of it is laid out, so every page is counted when it opens.
std::shared_ptr<report::PagedSource> cash_book_source(std::shared_ptr<const LazyDayBook> book);
std::optional<db::Row> cash_book_common(const LazyDayBook& book);
// The summary: one tmp_cshbk row per day with its balances and sums. Returns the days.
int fill_cash_book_summary(const Books& b, const QDate& from, const QDate& to, const std::vector<DayBookDay>& days);
// The day cash book into temp_cash_book: every row after the first opening row (whose
// amount is the report's opening balance); later days' balances are kept whatever their
// sign, entries with their amounts above 0.
void fill_day_cash_book(const Books& b, const QDate& from, const QDate& to, const std::vector<DayBookDay>& days);

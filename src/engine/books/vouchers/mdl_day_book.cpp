#include "engine/books/vouchers/mdl_day_book.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/platform/db.h"
#include "engine/platform/schema_journal_totals.h"
#include "engine/platform/sql_marks.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_report.h"
#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace {

QString entry_particulars(const db::Row& r)
{
    return QString(r.is_null("credit") ? "To-" : "By-") + r.text("hd_nm") + "-" + r.text("prt").trimmed();
}

struct ReadEntry {
    QDate day;
    DayBookEntry entry;
};

// The listed entries (hand vouchers; with `only_cash` those without a voucher id) of the days
// from `first` to `last`, in date and sr_no order. They are put in order here: asked of the
// database in date order they would be read through the date index row by row, not through
// the index of the entry types.
const char* const kEntryColumns = "SELECT c.tr_dt, c.sr_no, c.credit, c.debit, c.prt, h.hd_nm FROM cash_book c "
                                  "LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid ";

DayBookEntry entry_of(const db::Row& r)
{
    DayBookEntry e;
    e.sr_no = r.i64("sr_no");
    e.particulars = entry_particulars(r);
    if (!r.is_null("credit")) e.credit = r.money("credit");
    if (!r.is_null("debit")) e.debit = r.money("debit");
    return e;
}

std::vector<ReadEntry> read_entries(db::Connection& c, qint64 fid, const QDate& first, const QDate& last,
                                    bool only_cash)
{
    std::vector<ReadEntry> read;
    for (const db::Row& r : c.query(QString(kEntryColumns) + "WHERE c.fid = ? AND c.entr_tp = 1 AND c.tr_dt >= ? AND c.tr_dt <= ?" +
                                        (only_cash ? " AND c.q_id IS NULL" : ""),
                                    {fid, first, last}))
        read.push_back(ReadEntry{r.date("tr_dt"), entry_of(r)});
    std::sort(read.begin(), read.end(), [](const ReadEntry& a, const ReadEntry& b) {
        return a.day != b.day ? a.day < b.day : a.entry.sr_no < b.entry.sr_no;
    });
    return read;
}

// The sums of one entry type's rows of a day: every row's (cash balance and hand vouchers
// alike take rows without an account too) and those of the rows with an account (which the
// journal totals hold, and so the balances before and after read from them).
struct TypeDaySums {
    qint64 entr_tp = 0;
    QDate day;
    std::optional<Money> credit, debit;   // every row's; nullopt where no row has that side
    qint64 rows = 0;
    Money counted_credit, counted_debit;  // the rows with an account
    Money net() const { return credit.value_or(Money()) - debit.value_or(Money()); }
    Money counted_net() const { return counted_credit - counted_debit; }
};

// The day-by-day sums of the journal's rows from `first` to `last` of every entry type but 0,
// by entry type: those with an account from the firm's day totals (a row a day and kind), the
// few without one from the journal by the index of accounts. In date order.
std::vector<TypeDaySums> day_sums(db::Connection& c, qint64 fid, const QDate& first, const QDate& last)
{
    std::map<std::pair<QDate, qint64>, TypeDaySums> out;
    const auto take = [&out](const db::Row& r, bool counted) {
        const QDate day = r.date("tr_dt");
        TypeDaySums& x = out[{day, r.i64("entr_tp")}];
        x.entr_tp = r.i64("entr_tp");
        x.day = day;
        if (r.i64("nc") > 0) x.credit = x.credit.value_or(Money()) + r.money("cr");
        if (r.i64("nd") > 0) x.debit = x.debit.value_or(Money()) + r.money("db");
        x.rows += r.i64("n");
        if (!counted) return;
        x.counted_credit += r.money("cr");
        x.counted_debit += r.money("db");
    };
    for (const db::Row& r :
         c.query(QString("SELECT entr_tp, dt AS tr_dt, SUM(credit) AS cr, SUM(debit) AS db, SUM(credit_rows) AS nc, "
                         "SUM(debit_rows) AS nd, SUM(row_count) AS n FROM %1 WHERE fid = ? AND dt >= ? AND dt <= ? AND "
                         "entr_tp <> 0 AND entr_tp <> ? GROUP BY entr_tp, dt")
                     .arg(schema::kFirmDayTotals),
                 {fid, first, last, schema::kNoEntryType}))
        take(r, true);
    // ("+ entr_tp" keeps the index of the entry types out: the index of accounts finds the few.)
    for (const db::Row& r : c.query("SELECT entr_tp, tr_dt, SUM(credit) AS cr, SUM(debit) AS db, COUNT(credit) AS nc, "
                                    "COUNT(debit) AS nd, COUNT(*) AS n FROM cash_book WHERE fid = ? AND hd_id IS NULL "
                                    "AND tr_dt >= ? AND tr_dt <= ? AND +entr_tp <> 0 GROUP BY entr_tp, tr_dt",
                                    {fid, first, last}))
        take(r, false);
    std::vector<TypeDaySums> sums;
    sums.reserve(out.size());
    for (auto& [key, x] : out) sums.push_back(std::move(x));
    return sums;
}

journal_totals::Selection cash_rows(journal_totals::Selection s)
{
    s.types = journal_totals::EntryTypes::all_but(0);
    return s;
}

}

std::vector<DayBookDay> cash_book_days(const Books& b, const QDate& from, const QDate& to, bool only_cash,
                                       Money* balance_before, DayBookTotals* totals)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    std::vector<DayBookDay> days;
    for (ReadEntry& x : read_entries(c, fid, from, to, only_cash)) {
        if (days.empty() || days.back().day != x.day) days.push_back(DayBookDay{x.day, {}, {}, {}, {}, {}, false, false});
        days.back().entries.push_back(std::move(x.entry));
    }
    if (days.empty()) {
        const Money before = non_posting_balance_before(b.of_firm(fid), from);
        if (balance_before) *balance_before = before;
        if (totals) {
            const auto [credit, debit] = voucher_sums_upto(b.of_firm(fid), to);
            *totals = {credit, debit, non_posting_balance_upto_from(b.of_firm(fid), from, to, before)};
        }
        return days;
    }

    // Every day's movement of the cash balance, and its hand-voucher sums (day_sums).
    // They are read from the first of the from date's month, so that the balance before the
    // from date and the totals at the to date come from the same rows: the whole months before
    // from the journal totals, the days after from these rows, as the journal totals sum them,
    // that is without the rows that have no account.
    struct Movement {
        Money net, credit, debit;  // every row's; the hand vouchers'
        Money counted_net, counted_credit, counted_debit;  // the same of the rows with an account
        bool has_credit = false, has_debit = false;
    };
    std::map<QDate, Movement> moves;
    const QDate first_month(from.year(), from.month(), 1);
    const QDate last = totals ? to : days.back().day;
    for (const TypeDaySums& x : day_sums(c, fid, first_month, last)) {
        Movement& m = moves[x.day];
        m.net += x.net();
        m.counted_net += x.counted_net();
        if (x.entr_tp != 1) continue;
        m.has_credit = x.credit.has_value();
        m.has_debit = x.debit.has_value();
        m.credit = x.credit.value_or(Money());
        m.debit = x.debit.value_or(Money());
        m.counted_credit += x.counted_credit;
        m.counted_debit += x.counted_debit;
    }

    const journal_totals::Selection months_before = journal_totals::before(fid, first_month);
    journal_totals::Selection cash = months_before, hand = months_before;
    cash.types = journal_totals::EntryTypes::all_but(0);
    hand.types = journal_totals::EntryTypes::only(1);
    Money balance = journal_totals::balance(c, cash);
    const journal_totals::Sums hand_before = journal_totals::sums(c, hand);
    Money credit = hand_before.credit.value_or(Money()), debit = hand_before.debit.value_or(Money());
    auto move = moves.begin();
    for (; move != moves.end() && move->first < from; ++move) {
        balance += move->second.counted_net;
        credit += move->second.counted_credit;
        debit += move->second.counted_debit;
    }
    if (balance_before) *balance_before = balance;
    Money closing = balance;
    for (auto m = move; m != moves.end() && m->first <= to; ++m) {
        closing += m->second.counted_net;
        credit += m->second.counted_credit;
        debit += m->second.counted_debit;
    }
    if (totals) *totals = {credit, debit, closing};
    for (DayBookDay& day : days) {
        for (; move != moves.end() && move->first < day.day; ++move) balance += move->second.net;
        day.opening = balance;
        if (move != moves.end() && move->first == day.day) {
            day.credit_total = move->second.credit;
            day.debit_total = move->second.debit;
            day.has_credit = move->second.has_credit;
            day.has_debit = move->second.has_debit;
            balance += move->second.net;
            ++move;
        }
        day.closing = balance;
    }
    return days;
}

namespace {

// The columns of tmp_cshbk the books write, in this order.
const QStringList kCshbk{"fid", "fdt", "tdt", "dt", "op", "prt", "cr", "db", "srno", "clb"};

db::Param opt(const std::optional<Money>& m) { return m ? db::Param(*m) : db::Param(); }

void write_cshbk(const Books& b, const std::vector<db::Params>& rows)
{
    db::Connection& c = b.db;
    clear_table(b, "tmp_cshbk");
    db::Transaction tx(c);
    c.insert_rows("tmp_cshbk", kCshbk, rows);
    tx.commit();
}

}

namespace {

// The journal book's rows: the postings of no document (the index of the journal book holds
// just these), the account's name beside each.
const QString kJournalRows = "SELECT c.tr_dt, c.sr_no, c.prt, c.credit, c.debit, h.hd_nm FROM cash_book c "
                             "LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid ";
const QString kJournalKind = "c.fid = ? AND c.tr_dt >= ? AND c.tr_dt <= ? AND c.entr_tp = 0 AND c.p_bl_no IS NULL "
                             "AND c.inv_no IS NULL AND c.v_bl_no IS NULL AND c.k_bl_no IS NULL AND c.sr_inv_no IS NULL";

QString journal_particulars(const db::Row& r)
{
    return (r.is_null("debit") ? "By-" : "To-") + r.text("hd_nm") + "-" + r.text("prt");
}

}

int fill_journal_book(const Books& b, const QDate& from, const QDate& to)
{
    const db::Rows rows = b.db.query(kJournalRows + "WHERE " + kJournalKind + " ORDER BY c.sr_no", {b.fid, from, to});
    std::vector<db::Params> out;
    int n = 0;
    for (const db::Row& r : rows)
        out.push_back({b.fid, from, to, r.date("tr_dt"), Money(), journal_particulars(r),
                       r.is_null("credit") ? db::Param() : db::Param(r.money("credit")),
                       r.is_null("debit") ? db::Param() : db::Param(r.money("debit")), ++n, Money()});
    write_cshbk(b, out);
    return n;
}

void fill_cash_book(const Books& b, const QDate& from, const QDate& to, const std::vector<DayBookDay>& days)
{
    std::vector<db::Params> out;
    for (const DayBookDay& d : days) {
        // Opening rows carry no credit, closing rows no debit: the design tells them so.
        out.push_back({b.fid, from, to, d.day, d.opening, db::Param(), db::Param(), Money(), 0, db::Param()});
        for (const DayBookEntry& e : d.entries)
            out.push_back({b.fid, from, to, d.day, d.opening, e.particulars, e.credit.value_or(Money()),
                           e.debit.value_or(Money()), e.sr_no, db::Param()});
        out.push_back({b.fid, from, to, d.day, d.opening, db::Param(), Money(), db::Param(), 0, d.closing});
    }
    write_cshbk(b, out);
}

namespace {

// The names of the cash book's rows as the report reads them.
std::shared_ptr<const std::vector<QString>> print_names()
{
    return std::make_shared<const std::vector<QString>>(
        std::vector<QString>{"dt", "srno", "cr", "db", "particulars", "credit_shown", "debit_shown"});
}

// One row as the design reads the rows of fill_cash_book: an opening row (no credit) shows its
// opening balance under the credits, a closing row (no debit) its closing balance under the
// debits, an entry its particulars and amounts.
db::Row print_row(const std::shared_ptr<const std::vector<QString>>& names, db::Backend backend, DayBookRow::Kind kind,
                  const QDate& day, const Money& opening, const Money& closing, const DayBookEntry* e)
{
    const auto value = [backend](const db::Param& p) { return p.to_variant(backend); };
    std::vector<QVariant> v;
    if (kind == DayBookRow::Kind::opening) {
        v = {value(day), value(0), QVariant(), value(Money()), QString("Opening Balance"), value(opening), value(Money())};
    } else if (kind == DayBookRow::Kind::closing) {
        v = {value(day), value(0), value(Money()), QVariant(), QString("Closing Balance"), value(Money()), value(closing)};
    } else {
        const QVariant credit = value(e->credit.value_or(Money())), debit = value(e->debit.value_or(Money()));
        v = {value(day), value(e->sr_no), credit, debit, e->particulars, credit, debit};
    }
    return db::Row(names, std::move(v));
}

// The cash book's rows as the report reads them: each day's opening row, its entries and its
// closing row, a block of them at a time. The rows and sums of a block are known from the
// days alone, so every page is counted at once.
class CashBookSource : public report::PagedSource {
public:
    CashBookSource(db::Backend backend, std::shared_ptr<const std::vector<DayBookDay>> days)
        : backend_(backend), days_(std::move(days)), names_(print_names())
    {
    }

    std::vector<report::RowsBlock> blocks() override
    {
        std::vector<report::RowsBlock> out;
        report::RowsBlock b;
        Money credit, debit;
        const auto close = [&] {
            if (b.runs.empty()) return;
            b.runs.back().sums = {{"cr", credit}, {"db", debit}};
            out.push_back(std::move(b));
            b = report::RowsBlock();
            credit = debit = Money();
        };
        for (size_t d = 0; d < days_->size(); ++d) {
            const DayBookDay& day = (*days_)[d];
            const qint64 rows = qint64(day.entries.size()) + 2;
            for (qint64 at = 0; at < rows;) {
                if (b.runs.empty()) {
                    b.at = {qint64(d), at, 0, 0};
                    b.runs.push_back(report::Run{{}, 0, {}});
                }
                const qint64 n = std::min(rows - at, kBlock - b.runs.back().rows);
                for (qint64 i = at; i < at + n; ++i) {
                    if (i == 0 || i == rows - 1) continue;
                    const DayBookEntry& e = day.entries[size_t(i - 1)];
                    credit += e.credit.value_or(Money());
                    debit += e.debit.value_or(Money());
                }
                b.runs.back().rows += n;
                at += n;
                if (b.runs.back().rows == kBlock) close();
            }
        }
        close();
        return out;
    }

    report::Batch read(const report::RowsBlock& block, const std::function<void(db::Row&&)>& add) override
    {
        const db::Backend backend = backend_;
        qint64 left = block.rows();
        for (size_t d = size_t(block.at[0]); left > 0 && d < days_->size(); ++d) {
            const DayBookDay& day = (*days_)[d];
            const qint64 rows = qint64(day.entries.size()) + 2;
            for (qint64 i = d == size_t(block.at[0]) ? block.at[1] : 0; left > 0 && i < rows; ++i, --left) {
                const DayBookRow::Kind kind = i == 0          ? DayBookRow::Kind::opening
                                              : i == rows - 1 ? DayBookRow::Kind::closing
                                                              : DayBookRow::Kind::entry;
                add(print_row(names_, backend, kind, day.day, day.opening, day.closing,
                              kind == DayBookRow::Kind::entry ? &day.entries[size_t(i - 1)] : nullptr));
            }
        }
        return report::Batch::more;
    }

private:
    static constexpr qint64 kBlock = 1024;
    db::Backend backend_;
    std::shared_ptr<const std::vector<DayBookDay>> days_;
    std::shared_ptr<const std::vector<QString>> names_;
};

}

std::shared_ptr<report::PagedSource> cash_book_source(const Books& b,
                                                      std::shared_ptr<const std::vector<DayBookDay>> days)
{
    return std::make_shared<CashBookSource>(b.db.backend(), std::move(days));
}

std::optional<db::Row> cash_book_common(const QDate& from, const QDate& to, const std::vector<DayBookDay>& days)
{
    if (days.empty()) return std::nullopt;
    return db::Row({"fdt", "tdt"}, {QVariant(from), QVariant(to)});
}

int fill_cash_book_summary(const Books& b, const QDate& from, const QDate& to, const std::vector<DayBookDay>& days)
{
    std::vector<db::Params> out;
    for (const DayBookDay& d : days)
        out.push_back({b.fid, from, to, d.day, d.opening, db::Param(),
                       opt(d.has_credit ? std::optional(d.credit_total) : std::nullopt),
                       opt(d.has_debit ? std::optional(d.debit_total) : std::nullopt), db::Param(), d.closing});
    write_cshbk(b, out);
    return int(days.size());
}

void fill_day_cash_book(const Books& b, const QDate& from, const QDate& to, const std::vector<DayBookDay>& days)
{
    db::Connection& c = b.db;
    clear_table(b, "temp_cash_book");
    if (days.empty()) return;
    const QString f_dt = from.toString("dd-MM-yyyy"), t_dt = to.toString("dd-MM-yyyy");
    const Money opening = days.front().opening;
    std::vector<db::Params> out;
    auto add = [&](const QDate& day, const QString& particulars, const QString& credit, const QString& debit) {
        out.push_back({b.fid, f_dt, t_dt, opening, day, particulars,
                       credit.isEmpty() ? db::Param() : db::Param(credit),
                       debit.isEmpty() ? db::Param() : db::Param(debit), qint64(out.size() + 1)});
    };
    auto shown = [](const std::optional<Money>& m) {
        return m && *m > Money() ? format_amount(*m, 2, false, false, false) : QString();
    };
    bool first = true;
    for (const DayBookDay& d : days) {
        if (!first) add(d.day, "Opening Balance", plain_number_text(d.opening), QString());
        first = false;
        for (const DayBookEntry& e : d.entries) add(d.day, e.particulars.trimmed(), shown(e.credit), shown(e.debit));
        add(d.day, "Closing Balance", QString(), plain_number_text(d.closing));
    }
    db::Transaction tx(c);
    c.insert_rows("temp_cash_book",
                  {"fid", "f_dt", "t_dt", "op_bls", "tranct_date", "particulars", "credit", "debit", "srno"}, out);
    tx.commit();
}

LazyDayBook::LazyDayBook(db::Connection& c, qint64 fid, const QDate& from, const QDate& to, bool only_cash)
    : c_(&c), fid_(fid), from_(from), to_(to), only_cash_(only_cash)
{
    // The totals under the grid: the books up to the to date, from their first entry.
    journal_totals::Selection hand = journal_totals::upto(fid, to);
    hand.types = journal_totals::EntryTypes::only(1);
    const journal_totals::Sums vouchers = journal_totals::sums(c, hand);
    totals_.credit = vouchers.credit.value_or(Money());
    totals_.debit = vouchers.debit.value_or(Money());
    totals_.closing = journal_totals::balance(c, cash_rows(journal_totals::upto(fid, to)));
    if (!from.isValid() || !to.isValid() || from > to) return;

    const auto month_at = [this](const QDate& day) -> Month& {
        const QDate start(day.year(), day.month(), 1);
        if (months_.empty() || months_.back().to < day) {
            Month m;
            m.from = std::max(start, from_);
            m.to = std::min(start.addMonths(1).addDays(-1), to_);
            months_.push_back(std::move(m));
        }
        return months_.back();
    };
    if (only_cash) {
        // The vouchers without a voucher id are in no total: their days are counted here.
        for (const db::Row& r : c.query("SELECT tr_dt, COUNT(*) AS n, SUM(credit) AS cr, SUM(debit) AS db FROM cash_book "
                                        "WHERE fid = ? AND entr_tp = 1 AND tr_dt >= ? AND tr_dt <= ? AND q_id IS NULL "
                                        "GROUP BY tr_dt ORDER BY tr_dt",
                                        {fid, from, to})) {
            Month& m = month_at(r.date("tr_dt"));
            Day d;
            d.day = r.date("tr_dt");
            d.entries = r.i64("n");
            if (!r.is_null("cr")) d.credit = r.money("cr");
            if (!r.is_null("db")) d.debit = r.money("db");
            m.rows += d.entries + 2;
            m.credit += d.credit;
            m.debit += d.debit;
            ++m.days;
            m.days_of.push_back(d);
            m.counted = true;
        }
    } else {
        // The listed days: those with hand vouchers.
        for (const QDate& day : journal_totals::days_with_rows(c, fid, 1, from, to)) {
            Month& m = month_at(day);
            ++m.days;
            m.rows += 2;
        }
        // The months' entries from the journal totals, the rows without an account (in no
        // total) apart: the index of accounts finds the few.
        const auto add = [this](const QDate& day, qint64 n, const std::optional<Money>& cr, const std::optional<Money>& db) {
            const auto m = std::find_if(months_.begin(), months_.end(),
                                        [&day](const Month& x) { return x.from <= day && day <= x.to; });
            if (m == months_.end()) return;
            m->rows += n;
            m->credit += cr.value_or(Money());
            m->debit += db.value_or(Money());
        };
        journal_totals::Selection listed = journal_totals::period(fid, from, to);
        listed.types = journal_totals::EntryTypes::only(1);
        for (const auto& [month, sums] : journal_totals::sums_by_month(c, listed))
            add(std::max(month, from), sums.rows, sums.credit, sums.debit);
        for (const db::Row& r : c.query("SELECT tr_dt, COUNT(*) AS n, SUM(credit) AS cr, SUM(debit) AS db FROM cash_book "
                                        "WHERE fid = ? AND hd_id IS NULL AND +entr_tp = 1 AND tr_dt >= ? AND tr_dt <= ? "
                                        "GROUP BY tr_dt",
                                        {fid, from, to}))
            add(r.date("tr_dt"), r.i64("n"), r.is_null("cr") ? std::nullopt : std::optional(r.money("cr")),
                r.is_null("db") ? std::nullopt : std::optional(r.money("db")));
    }
    for (Month& m : months_) {
        m.first_row = rows_;
        rows_ += m.rows;
    }
}

LazyDayBook::~LazyDayBook() = default;

LazyDayBook::Month& LazyDayBook::month_of_row(qint64 row) const
{
    const auto after = std::upper_bound(months_.begin(), months_.end(), row,
                                        [](qint64 r, const Month& m) { return r < m.first_row; });
    return *(after == months_.begin() ? after : after - 1);
}

void LazyDayBook::read_days(Month& m) const
{
    if (m.balanced) return;
    db::Connection& c = *c_;
    // Every day's movement of the cash balance, and (its entries being every hand voucher of the
    // day) the day's entries with their sums, from the one grouped read of the month.
    std::map<QDate, Money> moves;
    std::vector<Day> counted;
    for (const TypeDaySums& x : day_sums(c, fid_, m.from, m.to)) {
        moves[x.day] += x.net();
        if (m.counted || x.entr_tp != 1) continue;
        Day d;
        d.day = x.day;
        d.entries = x.rows;
        d.credit = x.credit.value_or(Money());
        d.debit = x.debit.value_or(Money());
        counted.push_back(d);
    }
    if (!m.counted) {
        std::sort(counted.begin(), counted.end(), [](const Day& a, const Day& b) { return a.day < b.day; });
        m.days_of = std::move(counted);
        m.counted = true;
    }
    // The balance before the month: the books' before its first day, with the rows without an
    // account from the from date on (cash_book_days' balances).
    Money balance = journal_totals::balance(c, cash_rows(journal_totals::before(fid_, m.from)));
    if (m.from > from_)
        balance += c.query("SELECT COALESCE(SUM(credit), 0) - COALESCE(SUM(debit), 0) AS net FROM cash_book WHERE "
                           "fid = ? AND hd_id IS NULL AND +entr_tp <> 0 AND tr_dt >= ? AND tr_dt < ?",
                           {fid_, from_, m.from})
                       .front()
                       .money("net");
    auto move = moves.begin();
    qint64 row = m.first_row;
    const qint64 end = m.first_row + m.rows;
    for (Day& d : m.days_of) {
        for (; move != moves.end() && move->first < d.day; ++move) balance += move->second;
        d.opening = balance;
        if (move != moves.end() && move->first == d.day) balance += (move++)->second;
        d.closing = balance;
        // Should the journal have changed since the book opened, the days keep the month's rows.
        d.first_row = std::min(row, end);
        row += d.entries + 2;
    }
    m.balanced = true;
}

const std::vector<DayBookEntry>& LazyDayBook::entries_of(const QDate& day) const
{
    const auto kept = entries_.find(day.toJulianDay());
    if (kept != entries_.end()) return kept->second;
    qint64 held = 0;
    for (const auto& [d, e] : entries_) held += qint64(e.size());
    if (entries_.size() >= 8 || held > 20000) entries_.clear();
    std::vector<DayBookEntry>& out = entries_[day.toJulianDay()];
    for (ReadEntry& x : read_entries(*c_, fid_, day, day, only_cash_)) out.push_back(std::move(x.entry));
    return out;
}

const std::vector<LazyDayBook::Numbered>& LazyDayBook::numbers_of(const QDate& day) const
{
    const auto kept = numbers_.find(day.toJulianDay());
    if (kept != numbers_.end()) return kept->second;
    if (numbers_.size() >= 8) numbers_.clear();
    std::vector<Numbered>& out = numbers_[day.toJulianDay()];
    c_->each_row(QString("SELECT c.sr_no, c.credit, c.debit FROM cash_book c WHERE c.fid = ? AND c.entr_tp = 1 AND "
                         "c.tr_dt = ?") + (only_cash_ ? " AND c.q_id IS NULL" : "") + " ORDER BY c.sr_no",
                 {fid_, day}, [&out](db::Row& r) {
                     Numbered n;
                     n.sr_no = r.at(0).toLongLong();
                     if (!r.at(1).isNull()) n.credit = Money::from_db(r.at(1));
                     if (!r.at(2).isNull()) n.debit = Money::from_db(r.at(2));
                     out.push_back(n);
                     return true;
                 });
    return out;
}

std::vector<DayBookEntry> LazyDayBook::entries_part(const Day& d, qint64 first, qint64 n) const
{
    std::vector<DayBookEntry> out;
    if (!busy(d)) {
        const std::vector<DayBookEntry>& all = entries_of(d.day);
        for (qint64 i = std::max<qint64>(first, 0); i < first + n && i < qint64(all.size()); ++i) out.push_back(all[size_t(i)]);
        return out;
    }
    const std::vector<Numbered>& numbers = numbers_of(d.day);
    std::vector<qint64> wanted;
    db::Params params{fid_, d.day};
    for (qint64 i = std::max<qint64>(first, 0); i < first + n && i < qint64(numbers.size()); ++i) {
        wanted.push_back(numbers[size_t(i)].sr_no);
        params.push_back(wanted.back());
    }
    if (wanted.empty()) return out;
    // Each found by its number (by the firm, SQLite would read every row of the firm's day).
    std::map<qint64, DayBookEntry> found;
    for (const db::Row& r : c_->query(QString(kEntryColumns) + "WHERE +c.fid = ? AND c.tr_dt = ? AND c.sr_no IN (" +
                                          db::marks(wanted.size()) + ")",
                                      params)) {
        DayBookEntry e = entry_of(r);
        found.emplace(e.sr_no, std::move(e));
    }
    for (const qint64 sr : wanted)
        if (const auto f = found.find(sr); f != found.end()) out.push_back(std::move(f->second));
    return out;
}

std::vector<DayBookRow> LazyDayBook::rows(qint64 first, qint64 last) const
{
    std::vector<DayBookRow> out;
    first = std::max<qint64>(first, 0);
    last = std::min(last, rows_ - 1);
    for (qint64 at = first; at <= last;) {
        Month& m = month_of_row(at);
        read_days(m);
        const auto after = std::upper_bound(m.days_of.begin(), m.days_of.end(), at,
                                            [](qint64 r, const Day& d) { return r < d.first_row; });
        if (after == m.days_of.begin() || at >= (after - 1)->first_row + (after - 1)->entries + 2) {
            // A row the journal no longer has: empty in its place.
            out.emplace_back();
            ++at;
            continue;
        }
        const Day& d = *(after - 1);
        const qint64 day_rows = d.entries + 2;
        // The day's entries of the rows asked for (row i of the day is its entry i - 1).
        const qint64 from_row = at - d.first_row;
        const qint64 to_row = std::min(day_rows - 1, from_row + (last - at));
        std::optional<std::vector<DayBookEntry>> entries;
        for (qint64 i = from_row; i < day_rows && at <= last; ++i, ++at) {
            DayBookRow r;
            r.day = d.day;
            r.opening = d.opening;
            r.closing = d.closing;
            if (i == 0) {
                r.kind = DayBookRow::Kind::opening;
            } else if (i == day_rows - 1) {
                r.kind = DayBookRow::Kind::closing;
            } else {
                if (!entries) entries = entries_part(d, std::max<qint64>(from_row, 1) - 1, to_row - std::max<qint64>(from_row, 1) + 1);
                const qint64 k = i - std::max<qint64>(from_row, 1);
                if (k >= 0 && size_t(k) < entries->size()) r.entry = (*entries)[size_t(k)];
            }
            out.push_back(std::move(r));
        }
    }
    return out;
}

std::vector<DayBookDay> LazyDayBook::whole() const
{
    std::vector<DayBookDay> days;
    for (Month& m : months_) {
        read_days(m);
        std::vector<ReadEntry> read = read_entries(*c_, fid_, m.from, m.to, only_cash_);
        auto x = read.begin();
        for (const Day& d : m.days_of) {
            DayBookDay day{d.day, d.opening, {}, d.closing, d.credit, d.debit, false, false};
            for (; x != read.end() && x->day < d.day; ++x) {}
            for (; x != read.end() && x->day == d.day; ++x) day.entries.push_back(std::move(x->entry));
            days.push_back(std::move(day));
        }
    }
    return days;
}

// The cash book's rows for its preview from a book composed as its pages ask: a block a month,
// told from the months' counts and sums, split into a block a day (its counts, sums and
// balances read) before a page of it is laid out.
class DayBookPages : public report::PagedSource {
public:
    explicit DayBookPages(std::shared_ptr<const LazyDayBook> book) : book_(std::move(book)), names_(print_names()) {}

    std::vector<report::RowsBlock> blocks() override
    {
        std::vector<report::RowsBlock> out;
        for (size_t i = 0; i < book_->months_.size(); ++i) {
            const LazyDayBook::Month& m = book_->months_[i];
            if (m.rows == 0) continue;
            report::RowsBlock b;
            b.runs.push_back(report::Run{{}, m.rows, {{"cr", m.credit}, {"db", m.debit}}});
            b.at = {qint64(i), -1, 0, 0};
            b.splits = b.split_first = true;
            out.push_back(std::move(b));
        }
        return out;
    }

    std::vector<report::RowsBlock> split(const report::RowsBlock& block) override
    {
        if (block.at[1] >= 0) return split_day(block);
        LazyDayBook::Month& m = book_->months_[size_t(block.at[0])];
        book_->read_days(m);
        std::vector<report::RowsBlock> out;
        for (size_t d = 0; d < m.days_of.size(); ++d) {
            const LazyDayBook::Day& day = m.days_of[d];
            report::RowsBlock b;
            b.runs.push_back(report::Run{{}, day.entries + 2, {{"cr", day.credit}, {"db", day.debit}}});
            b.at = {block.at[0], qint64(d), 0, day.entries + 2};
            // A busy day is laid out a part at a time, so a page of it lays out the rows about it alone.
            b.splits = b.split_first = LazyDayBook::busy(day);
            out.push_back(std::move(b));
        }
        return out;
    }

    // A day's rows in parts of kDayPart, each with the sums of its entries (the day's numbers and
    // amounts read, not its entries).
    std::vector<report::RowsBlock> split_day(const report::RowsBlock& block)
    {
        if (block.at[2] != 0 || block.at[3] <= kDayPart) return {};
        const LazyDayBook::Day& day = book_->months_[size_t(block.at[0])].days_of[size_t(block.at[1])];
        const std::vector<LazyDayBook::Numbered>& entries = book_->numbers_of(day.day);
        std::vector<report::RowsBlock> out;
        const qint64 rows = block.at[3];
        for (qint64 at = 0; at < rows; at += kDayPart) {
            const qint64 n = std::min(kDayPart, rows - at);
            Money credit, debit;
            for (qint64 i = std::max<qint64>(at, 1); i < at + n && i <= qint64(entries.size()); ++i) {
                credit += entries[size_t(i - 1)].credit.value_or(Money());
                debit += entries[size_t(i - 1)].debit.value_or(Money());
            }
            report::RowsBlock b;
            b.runs.push_back(report::Run{{}, n, {{"cr", credit}, {"db", debit}}});
            b.at = {block.at[0], block.at[1], at, n};
            out.push_back(std::move(b));
        }
        return out;
    }

    report::Batch read(const report::RowsBlock& block, const std::function<void(db::Row&&)>& add) override
    {
        const db::Backend backend = book_->c_->backend();
        LazyDayBook::Month& m = book_->months_[size_t(block.at[0])];
        book_->read_days(m);
        const size_t first = block.at[1] >= 0 ? size_t(block.at[1]) : 0;
        const size_t last = block.at[1] >= 0 ? first + 1 : m.days_of.size();
        for (size_t d = first; d < last && d < m.days_of.size(); ++d) {
            const LazyDayBook::Day& day = m.days_of[d];
            // The rows of the block, of the whole day unless it is a part of it; row i of the day
            // is its entry i - 1 (the entries read: a busy day's part by their numbers).
            const qint64 whole = LazyDayBook::busy(day) ? qint64(book_->numbers_of(day.day).size()) + 2
                                                        : qint64(book_->entries_of(day.day).size()) + 2;
            const qint64 from = block.at[1] >= 0 ? block.at[2] : 0;
            const qint64 to = block.at[1] >= 0 ? std::min(whole, from + block.at[3]) : whole;
            const qint64 first_entry = std::max<qint64>(from, 1) - 1;
            const std::vector<DayBookEntry> entries = book_->entries_part(day, first_entry, to - 1 - first_entry);
            for (qint64 i = from; i < to; ++i) {
                const DayBookRow::Kind kind = i == 0           ? DayBookRow::Kind::opening
                                              : i == whole - 1 ? DayBookRow::Kind::closing
                                                               : DayBookRow::Kind::entry;
                const size_t k = size_t(i - 1 - first_entry);
                add(print_row(names_, backend, kind, day.day, day.opening, day.closing,
                              kind == DayBookRow::Kind::entry && k < entries.size() ? &entries[k] : nullptr));
            }
        }
        return report::Batch::more;
    }

private:
    static constexpr qint64 kDayPart = LazyDayBook::kDayPart;
    std::shared_ptr<const LazyDayBook> book_;
    std::shared_ptr<const std::vector<QString>> names_;
};

std::shared_ptr<report::PagedSource> cash_book_source(std::shared_ptr<const LazyDayBook> book)
{
    return std::make_shared<DayBookPages>(std::move(book));
}

std::optional<db::Row> cash_book_common(const LazyDayBook& book)
{
    if (book.empty()) return std::nullopt;
    return db::Row({"fdt", "tdt"}, {QVariant(book.from()), QVariant(book.to())});
}

namespace {

// The journal book's rows as the report orders them (by date, then by number), a block at a
// time: a block is whole days of at most kBlock rows, or the part of a busy day after a number;
// its address is {first day, the number its rows come after on that day, last day}.
class JournalBookSource : public report::PagedSource {
public:
    struct Day {
        QDate day;
        qint64 rows = 0;
        Money credit, debit;
    };
    JournalBookSource(db::Connection& c, qint64 fid, std::vector<Day> days)
        : c_(&c), fid_(fid), days_(std::move(days)), names_(print_names())
    {
    }

    std::vector<report::RowsBlock> blocks() override
    {
        std::vector<report::RowsBlock> out;
        for (const Day& d : days_) {
            if (out.empty() || out.back().rows() + d.rows > kBlock) {
                out.push_back(block(d.day, kBefore, d.day, 0, Money(), Money()));
                out.back().splits = d.rows > kBlock;
            }
            report::RowsBlock& b = out.back();
            b.at[2] = d.day.toJulianDay();
            b.runs.back().rows += d.rows;
            b.runs.back().sums[0].second += d.credit;
            b.runs.back().sums[1].second += d.debit;
        }
        return out;
    }

    // A busy day's block in parts of kBlock rows, their sums read from the index.
    std::vector<report::RowsBlock> split(const report::RowsBlock& b) override
    {
        if (b.at[0] != b.at[2]) return {};
        const QDate day = QDate::fromJulianDay(b.at[0]);
        std::vector<report::RowsBlock> out;
        qint64 after = b.at[1];
        for (const db::Row& r : c_->query("SELECT c.sr_no, c.credit, c.debit FROM cash_book c WHERE " + kJournalKind +
                                              " AND c.sr_no > ? ORDER BY c.sr_no",
                                          {fid_, day, day, after})) {
            if (out.empty() || out.back().rows() == kBlock) out.push_back(block(day, after, day, 0, Money(), Money()));
            report::Run& run = out.back().runs.back();
            ++run.rows;
            if (!r.is_null("credit")) run.sums[0].second += r.money("credit");
            if (!r.is_null("debit")) run.sums[1].second += r.money("debit");
            after = r.i64("sr_no");
        }
        return out;
    }

    report::Batch read(const report::RowsBlock& b, const std::function<void(db::Row&&)>& add) override
    {
        const auto value = [this](const db::Param& p) { return p.to_variant(c_->backend()); };
        const QDate first = QDate::fromJulianDay(b.at[0]);
        for (const db::Row& r :
             c_->query(kJournalRows + "WHERE " + kJournalKind + " AND (c.tr_dt > ? OR c.sr_no > ?) ORDER BY c.tr_dt, c.sr_no LIMIT ?",
                       {fid_, first, QDate::fromJulianDay(b.at[2]), first, b.at[1], b.rows()})) {
            const QVariant credit = r.is_null("credit") ? QVariant() : value(r.money("credit"));
            const QVariant debit = r.is_null("debit") ? QVariant() : value(r.money("debit"));
            add(db::Row(names_, {value(r.date("tr_dt")), value(r.i64("sr_no")), credit, debit, journal_particulars(r),
                                 credit, debit}));
        }
        return report::Batch::more;
    }

private:
    static constexpr qint64 kBlock = 1024;
    static constexpr qint64 kBefore = std::numeric_limits<qint64>::min();
    db::Connection* c_;
    qint64 fid_;
    std::vector<Day> days_;
    std::shared_ptr<const std::vector<QString>> names_;

    static report::RowsBlock block(const QDate& first, qint64 after, const QDate& last, qint64 rows, const Money& cr,
                                   const Money& db)
    {
        report::RowsBlock b;
        b.at = {first.toJulianDay(), after, last.toJulianDay(), 0};
        b.runs.push_back(report::Run{{}, rows, {{"cr", cr}, {"db", db}}});
        return b;
    }
};

}

JournalBook journal_book(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    std::vector<JournalBookSource::Day> days;
    JournalBook out;
    for (const db::Row& r : c.query("SELECT c.tr_dt, COUNT(*) AS n, SUM(c.credit) AS cr, SUM(c.debit) AS db FROM cash_book c "
                                    "WHERE " + kJournalKind + " GROUP BY c.tr_dt ORDER BY c.tr_dt",
                                    {fid, from, to})) {
        JournalBookSource::Day d;
        d.day = r.date("tr_dt");
        d.rows = r.i64("n");
        if (!r.is_null("cr")) d.credit = r.money("cr");
        if (!r.is_null("db")) d.debit = r.money("db");
        out.rows += d.rows;
        days.push_back(d);
    }
    if (out.rows == 0) return out;
    out.common = db::Row({"fdt", "tdt"}, {QVariant(from), QVariant(to)});
    out.source = std::make_shared<JournalBookSource>(c, fid, std::move(days));
    return out;
}

#include "engine/books/vouchers/mdl_day_book.h"
#include "engine/common/app_state.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_report.h"
#include <algorithm>
#include <map>

namespace {

qint64 book_firm() { return g().current_fid; }

QString entry_particulars(const db::Row& r)
{
    return QString(r.is_null("credit") ? "To-" : "By-") + r.text("hd_nm") + "-" + r.text("prt").trimmed();
}

}

std::vector<DayBookDay> cash_book_days(const QDate& from, const QDate& to, bool only_cash, Money* balance_before,
                                       DayBookTotals* totals)
{
    db::Connection& c = main_db();
    const qint64 fid = book_firm();
    // The days and their entries. The rows are put in order here: asked of the database
    // in date order they would be read through the date index row by row, not through
    // the index of the entry types.
    struct Read { QDate day; DayBookEntry entry; };
    std::vector<Read> read;
    for (const db::Row& r :
         c.query(QString("SELECT c.tr_dt, c.sr_no, c.credit, c.debit, c.prt, h.hd_nm FROM cash_book c "
                         "LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
                         "WHERE c.fid = ? AND c.entr_tp = 1 AND c.tr_dt >= ? AND c.tr_dt <= ?") +
                     (only_cash ? " AND c.q_id IS NULL" : ""),
                 {fid, from, to})) {
        Read x{r.date("tr_dt"), {}};
        x.entry.sr_no = r.i64("sr_no");
        x.entry.particulars = entry_particulars(r);
        if (!r.is_null("credit")) x.entry.credit = r.money("credit");
        if (!r.is_null("debit")) x.entry.debit = r.money("debit");
        read.push_back(std::move(x));
    }
    std::sort(read.begin(), read.end(), [](const Read& a, const Read& b) {
        return a.day != b.day ? a.day < b.day : a.entry.sr_no < b.entry.sr_no;
    });
    std::vector<DayBookDay> days;
    for (Read& x : read) {
        if (days.empty() || days.back().day != x.day) days.push_back(DayBookDay{x.day, {}, {}, {}, {}, {}, false, false});
        days.back().entries.push_back(std::move(x.entry));
    }
    if (days.empty()) {
        const Money before = non_posting_balance_before(from, fid);
        if (balance_before) *balance_before = before;
        if (totals) {
            const auto [credit, debit] = voucher_sums_upto(to, fid);
            *totals = {credit, debit, non_posting_balance_upto_from(from, to, before, fid)};
        }
        return days;
    }

    // Every day's movement of the cash balance, and its hand-voucher sums (grouped by entry
    // type too, so the index of the entry types answers it alone): the rows of each entry type
    // the journal totals hold in those months, read as a range of that index, then the rows
    // without an account (in no total) of any other type. The two never share a type and day.
    // They are read from the first of the from date's month, so that the balance before the
    // from date and the totals at the to date come from the same rows: the whole months before
    // from the journal totals, the days after from these rows, as the journal totals sum them,
    // that is without the rows that have no account (read apart, by the index of accounts).
    struct Movement {
        Money net, credit, debit;  // every row's; the hand vouchers'
        Money counted_net, counted_credit, counted_debit;  // the same of the rows with an account
        bool has_credit = false, has_debit = false;
    };
    std::map<QDate, Movement> moves;
    const QString sums = "SELECT entr_tp, tr_dt, COALESCE(SUM(credit), 0) - COALESCE(SUM(debit), 0) AS net, "
                         "SUM(credit) AS cr, SUM(debit) AS db FROM cash_book WHERE fid = ? AND tr_dt >= ? AND tr_dt <= ? ";
    const QString types = "(SELECT DISTINCT entr_tp FROM cash_book_totals WHERE fid = ? AND entr_tp <> 0 AND mon >= ? "
                          "AND mon <= ?)";
    const QDate first_month(from.year(), from.month(), 1);
    const QDate last = totals ? to : days.back().day;
    const db::Params range{fid, first_month, last, fid, first_month, last};
    const auto add = [&](const db::Row& r, bool counted, int sign) {
        Movement& m = moves[r.date("tr_dt")];
        const Money net = r.money("net"), credit = r.money("cr"), debit = r.money("db");
        const bool hand = r.i64("entr_tp") == 1;
        if (sign > 0) {
            m.net += net;
            if (hand) {
                m.has_credit = !r.is_null("cr");
                m.has_debit = !r.is_null("db");
                m.credit = credit;
                m.debit = debit;
            }
        }
        if (!counted) return;
        const auto signed_ = [sign](const Money& x) { return sign > 0 ? x : -x; };
        m.counted_net += signed_(net);
        if (!hand) return;
        m.counted_credit += signed_(credit);
        m.counted_debit += signed_(debit);
    };
    for (const db::Row& r : c.query(sums + "AND entr_tp IN " + types + " GROUP BY entr_tp, tr_dt", range)) add(r, true, 1);
    for (const db::Row& r : c.query(sums + "AND hd_id IS NULL AND entr_tp <> 0 AND entr_tp NOT IN " + types +
                                        " GROUP BY entr_tp, tr_dt",
                                    range))
        add(r, false, 1);
    // The rows without an account among the first: taken off the counted sums. ("+ entr_tp"
    // keeps the index of the entry types out: the index of accounts finds the few.)
    for (const db::Row& r : c.query("SELECT entr_tp, tr_dt, COALESCE(SUM(credit), 0) - COALESCE(SUM(debit), 0) AS net, "
                                    "SUM(credit) AS cr, SUM(debit) AS db FROM cash_book WHERE fid = ? AND hd_id IS NULL "
                                    "AND tr_dt >= ? AND tr_dt <= ? AND +entr_tp <> 0 AND +entr_tp IN " + types +
                                        " GROUP BY entr_tp, tr_dt",
                                    range))
        add(r, true, -1);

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
    g().found_balance_before = balance;
    if (balance_before) *balance_before = balance;
    Money closing = balance;
    for (auto m = move; m != moves.end() && m->first <= to; ++m) {
        closing += m->second.counted_net;
        credit += m->second.counted_credit;
        debit += m->second.counted_debit;
    }
    if (totals) {
        *totals = {credit, debit, closing};
        g().found_credit_total = credit;
        g().found_debit_total = debit;
        g().found_balance = closing;
    }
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

void write_cshbk(const std::vector<db::Params>& rows)
{
    db::Connection& c = main_db();
    clear_table("tmp_cshbk");
    db::Transaction tx(c);
    c.insert_rows("tmp_cshbk", kCshbk, rows);
    tx.commit();
}

}

int fill_journal_book(const QDate& from, const QDate& to)
{
    const db::Rows rows = main_db().query(
        "SELECT c.tr_dt, c.prt, c.credit, c.debit, h.hd_nm FROM cash_book c "
        "LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
        "WHERE c.fid = ? AND c.tr_dt >= ? AND c.tr_dt <= ? AND c.entr_tp = 0 AND c.p_bl_no IS NULL "
        "AND c.inv_no IS NULL AND c.v_bl_no IS NULL AND c.k_bl_no IS NULL AND c.sr_inv_no IS NULL ORDER BY c.sr_no",
        {book_firm(), from, to});
    std::vector<db::Params> out;
    int n = 0;
    for (const db::Row& r : rows) {
        const QString name = r.text("hd_nm") + "-" + r.text("prt");
        out.push_back({book_firm(), from, to, r.date("tr_dt"), Money(), (r.is_null("debit") ? "By-" : "To-") + name,
                       r.is_null("credit") ? db::Param() : db::Param(r.money("credit")),
                       r.is_null("debit") ? db::Param() : db::Param(r.money("debit")), ++n, Money()});
    }
    write_cshbk(out);
    return n;
}

void fill_cash_book(const QDate& from, const QDate& to, const std::vector<DayBookDay>& days)
{
    std::vector<db::Params> out;
    for (const DayBookDay& d : days) {
        // Opening rows carry no credit, closing rows no debit: the design tells them so.
        out.push_back({book_firm(), from, to, d.day, d.opening, db::Param(), db::Param(), Money(), 0, db::Param()});
        for (const DayBookEntry& e : d.entries)
            out.push_back({book_firm(), from, to, d.day, d.opening, e.particulars, e.credit.value_or(Money()),
                           e.debit.value_or(Money()), e.sr_no, db::Param()});
        out.push_back({book_firm(), from, to, d.day, d.opening, db::Param(), Money(), db::Param(), 0, d.closing});
    }
    write_cshbk(out);
}

namespace {

// The cash book's rows as the report reads them: each day's opening row, its entries and its
// closing row, a block of them at a time. The rows and sums of a block are known from the
// days alone, so every page is counted at once.
class CashBookSource : public report::PagedSource {
public:
    explicit CashBookSource(std::shared_ptr<const std::vector<DayBookDay>> days)
        : days_(std::move(days)),
          names_(std::make_shared<const std::vector<QString>>(std::vector<QString>{
              "dt", "srno", "cr", "db", "particulars", "credit_shown", "debit_shown"}))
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
        const db::Backend backend = main_db().backend();
        const auto value = [backend](const db::Param& p) { return p.to_variant(backend); };
        qint64 left = block.rows();
        for (size_t d = size_t(block.at[0]); left > 0 && d < days_->size(); ++d) {
            const DayBookDay& day = (*days_)[d];
            const qint64 rows = qint64(day.entries.size()) + 2;
            for (qint64 i = d == size_t(block.at[0]) ? block.at[1] : 0; left > 0 && i < rows; ++i, --left) {
                // As the design reads the rows of fill_cash_book: an opening row (no credit)
                // shows its opening balance under the credits, a closing row (no debit) its
                // closing balance under the debits, an entry its particulars and amounts.
                std::vector<QVariant> v;
                if (i == 0) {
                    v = {value(day.day), value(0), QVariant(), value(Money()), QString("Opening Balance"),
                         value(day.opening), value(Money())};
                } else if (i == rows - 1) {
                    v = {value(day.day), value(0), value(Money()), QVariant(), QString("Closing Balance"),
                         value(Money()), value(day.closing)};
                } else {
                    const DayBookEntry& e = day.entries[size_t(i - 1)];
                    const QVariant credit = value(e.credit.value_or(Money())), debit = value(e.debit.value_or(Money()));
                    v = {value(day.day), value(e.sr_no), credit, debit, e.particulars, credit, debit};
                }
                add(db::Row(names_, std::move(v)));
            }
        }
        return report::Batch::more;
    }

private:
    static constexpr qint64 kBlock = 1024;
    std::shared_ptr<const std::vector<DayBookDay>> days_;
    std::shared_ptr<const std::vector<QString>> names_;
};

}

std::shared_ptr<report::PagedSource> cash_book_source(std::shared_ptr<const std::vector<DayBookDay>> days)
{
    return std::make_shared<CashBookSource>(std::move(days));
}

std::optional<db::Row> cash_book_common(const QDate& from, const QDate& to, const std::vector<DayBookDay>& days)
{
    if (days.empty()) return std::nullopt;
    return db::Row({"fdt", "tdt"}, {QVariant(from), QVariant(to)});
}

int fill_cash_book_summary(const QDate& from, const QDate& to, const std::vector<DayBookDay>& days)
{
    std::vector<db::Params> out;
    for (const DayBookDay& d : days)
        out.push_back({book_firm(), from, to, d.day, d.opening, db::Param(),
                       opt(d.has_credit ? std::optional(d.credit_total) : std::nullopt),
                       opt(d.has_debit ? std::optional(d.debit_total) : std::nullopt), db::Param(), d.closing});
    write_cshbk(out);
    return int(days.size());
}

void fill_day_cash_book(const QDate& from, const QDate& to, const std::vector<DayBookDay>& days)
{
    db::Connection& c = main_db();
    clear_table("temp_cash_book");
    if (days.empty()) return;
    const QString f_dt = from.toString("dd-MM-yyyy"), t_dt = to.toString("dd-MM-yyyy");
    const Money opening = days.front().opening;
    std::vector<db::Params> out;
    auto add = [&](const QDate& day, const QString& particulars, const QString& credit, const QString& debit) {
        out.push_back({book_firm(), f_dt, t_dt, opening, day, particulars,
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

#include "engine/common/mdl_head_ledger.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_journal_totals.h"

namespace {

struct Sums {
    Money credit;
    Money debit;
};

Sums sums(const db::Connection& c, const QString& condition, const db::Params& params)
{
    const auto r = c.first("SELECT SUM(credit) AS total_jamaa, SUM(debit) AS total_kharchu FROM cash_book WHERE " +
                               condition,
                           params);
    if (!r) return {};
    return {r->money("total_jamaa"), r->money("total_kharchu")};
}


}

Money credit_balance_upto(const Books& b, qint64 hd_id, const QDate& date)
{
    const db::Connection& c = b.db;
    // The date bounds the bills (credits) only: a payment made after it still lowers what
    // the payables list shows as owed. The few rows marked is_ignore are summed apart and
    // taken off.
    const journal_totals::Sums bills = journal_totals::sums(c, journal_totals::upto(b.fid, date, hd_id));
    const journal_totals::Sums all = journal_totals::sums(c, journal_totals::every_row(b.fid, hd_id));
    const auto ignored = c.first("SELECT SUM(CASE WHEN tr_dt <= ? THEN credit END) AS cr, SUM(debit) AS dr "
                                 "FROM cash_book WHERE fid = ? AND hd_id = ? AND is_ignore IS NOT NULL",
                                 {date, b.fid, hd_id});
    return (bills.credit.value_or(Money()) - (ignored ? ignored->money("cr") : Money())) -
           (all.debit.value_or(Money()) - (ignored ? ignored->money("dr") : Money()));
}

Money debit_balance_upto(const Books& b, qint64 hd_id, const QDate& date)
{
    // The receivables' mirror of credit_balance_upto: the date bounds the bills (debits)
    // only, so a receipt after it still lowers what the party is shown to owe.
    const db::Connection& c = b.db;
    const journal_totals::Sums bills = journal_totals::sums(c, journal_totals::upto(b.fid, date, hd_id));
    const journal_totals::Sums all = journal_totals::sums(c, journal_totals::every_row(b.fid, hd_id));
    return bills.debit.value_or(Money()) - all.credit.value_or(Money());
}

Money total_cash_balance_upto(const Books& b, const QDate& date)
{
    Money balance;
    run_alone(b.db, [&](ReadsTogether& reads) {
        total_cash_balance_upto_with(reads, b.fid, date, [&balance](Money m) { balance = m; });
    });
    return balance;
}

void total_cash_balance_upto_with(ReadsTogether& reads, qint64 fid, const QDate& date, std::function<void(Money)> take)
{
    journal_totals::sums_with(reads, journal_totals::upto(fid, date), [take = std::move(take)](const journal_totals::Sums& s) {
        if (take) take(s.balance());
    });
}

Money old_year_balance_upto(const Books& old_year, const QDate& date, qint64 hd_id)
{
    // The previous year's database is only read and need not keep journal totals.
    const Sums s = sums(old_year.db, "fid = ? AND hd_id = ? AND tr_dt <= ?", {old_year.fid, hd_id, date});
    return s.credit - s.debit;
}

QString closing_balance_caption(const Books& b, qint64 hd_id, const QDate& date)
{
    const Money balance = journal_totals::balance(b.db, journal_totals::upto(b.fid, date, hd_id));
    const QString head = "Closing Balance Of " + load_head_details(b, hd_id).found_head_name + " : ";
    if (balance >= Money()) return head + format_00_00(balance) + " Cr";
    return head + format_00_00(-balance) + " Dr";
}

HeadLedger read_head_ledger(const Books& b, const QDate& from, const QDate& to, qint64 hd_id)
{
    HeadLedger l;
    l.opening_balance = head_opening_balance(b, hd_id, from);
    // The totals add as the boxes did: each step rounded to two places.
    if (l.opening_balance > Money()) l.credit_total = l.opening_balance.round2();
    else if (l.opening_balance < Money()) l.debit_total = (-l.opening_balance).round2();

    // Rows of one date keep the order in which they were written.
    const db::Rows rows = b.db.query(
        "SELECT tr_dt, prt, credit, debit FROM cash_book WHERE hd_id = ? AND fid = ? AND tr_dt >= ? AND tr_dt <= ? "
        "ORDER BY tr_dt, sr_no",
        {hd_id, b.fid, from, to});
    l.rows.reserve(rows.size());
    for (const db::Row& r : rows) {
        LedgerRow row;
        row.date = r.date("tr_dt");
        row.particulars = r.text("prt");
        if (!r.is_null("credit")) {
            row.credit = r.money("credit");
            l.credit_total = (l.credit_total + *row.credit).round2();
        }
        if (!r.is_null("debit")) {
            row.debit = r.money("debit");
            l.debit_total = (l.debit_total + *row.debit).round2();
        }
        l.rows.push_back(std::move(row));
    }
    l.closing_balance = head_balance_upto(b, to, hd_id);
    return l;
}

/*
 * Works out the cash book day by day and writes it, or the journal entries, to work tables.
 * cash_book_days reads the vouchers and carries the balance from day to day; three of the fill
 * functions take its result as given and lay it out in different shapes, while fill_journal_book
 * queries its own rows. Each fill calls clear_table first and then inserts inside one transaction,
 * so two fills of the same table cannot be kept side by side.
 */
#include "books/mdl_day_book.h"
#include "common/app_state.h"
#include "common/mdl_balance_queries.h"
#include "common/mdl_connection.h"
#include "common/mdl_format.h"
#include "common/mdl_report.h"
#include <map>

namespace {

qint64 firm() { return g().current_fid; }

// The credit alone picks the prefix: a row with a credit for "Rent" and the text " May " gives
// "By-Rent-May", and a NULL credit gives "To-Rent-May".
QString entry_particulars(const db::Row& r)
{
    return QString(r.is_null("credit") ? "To-" : "By-") + r.text("hd_nm") + "-" + r.text("prt").trimmed();
}

}

// Only days with a listed entry come back. only_cash narrows the listed entries but not the totals
// or balances, so a day's totals can exceed the sum of its entries.
std::vector<DayBookDay> cash_book_days(const QDate& from, const QDate& to, bool only_cash)
{
    db::Connection& c = main_db();
    const qint64 fid = firm();
    // The days and their entries.
    std::vector<DayBookDay> days;
    for (const db::Row& r :
         c.query(QString("SELECT c.tr_dt, c.sr_no, c.credit, c.debit, c.prt, h.hd_nm FROM cash_book c "
                         "LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
                         "WHERE c.fid = ? AND c.entr_tp = 1 AND c.tr_dt >= ? AND c.tr_dt <= ?") +
                     (only_cash ? " AND c.q_id IS NULL" : "") + " ORDER BY c.tr_dt, c.sr_no",
                 {fid, from, to})) {
        const QDate day = r.date("tr_dt");
        // Comparing with the last day is enough because the rows arrive ordered by date.
        if (days.empty() || days.back().day != day) days.push_back(DayBookDay{day, {}, {}, {}, {}, {}, false, false});
        DayBookEntry e;
        e.sr_no = r.i64("sr_no");
        e.particulars = entry_particulars(r);
        // A NULL amount stays an empty optional, which keeps "no amount" apart from a stored zero.
        if (!r.is_null("credit")) e.credit = r.money("credit");
        if (!r.is_null("debit")) e.debit = r.money("debit");
        days.back().entries.push_back(e);
    }
    // The next query takes its upper date from days.back(), which needs at least one day.
    if (days.empty()) return days;

    // Every day's movement of the cash balance, and its hand-voucher sums, in one query.
    struct Movement { Money net, credit, debit; bool has_credit = false, has_debit = false; };
    std::map<QDate, Movement> moves;
    // net covers every row with entr_tp other than 0, the sums only those with entr_tp 1. CASE
    // without ELSE gives NULL when a day has no such amount, and that becomes has_credit or
    // has_debit false.
    for (const db::Row& r : c.query("SELECT tr_dt, COALESCE(SUM(credit), 0) - COALESCE(SUM(debit), 0) AS net, "
                                    "SUM(CASE WHEN entr_tp = 1 THEN credit END) AS cr, "
                                    "SUM(CASE WHEN entr_tp = 1 THEN debit END) AS db "
                                    "FROM cash_book WHERE fid = ? AND entr_tp <> 0 AND tr_dt >= ? AND tr_dt <= ? "
                                    "GROUP BY tr_dt",
                                    {fid, from, days.back().day})) {
        Movement& m = moves[r.date("tr_dt")];
        m.net = r.money("net");
        m.has_credit = !r.is_null("cr");
        m.has_debit = !r.is_null("db");
        m.credit = r.money("cr");
        m.debit = r.money("db");
    }
    // The starting balance must be the one before `from`, since the movements begin on `from`
    // itself.
    Money balance = non_posting_balance_before(from, fid);
    auto move = moves.begin();
    for (DayBookDay& day : days) {
        // Both sequences ascend by date, so one pass merges them. Movements on unlisted days still
        // count: from 1000, a net of +200 on the 2nd without entries and -50 on the listed 3rd
        // give that day an opening of 1200 and a closing of 1150.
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

// These run up to `to` with no starting date, so they are not the sums of the days shown.
DayBookTotals cash_book_totals(const QDate& to)
{
    const qint64 fid = firm();
    return {voucher_credit_upto(to, fid), voucher_debit_upto(to, fid), non_posting_balance_upto(to, fid)};
}

namespace {

void insert_cshbk(db::Connection& c, const std::vector<std::pair<QString, db::Param>>& values)
{
    c.insert_row("tmp_cshbk", values);
}

db::Param opt(const std::optional<Money>& m) { return m ? db::Param(*m) : db::Param(); }

}

// Takes entr_tp 0 rows whose five bill and invoice number columns are all NULL. srno counts from 1
// in sr_no order, and the last number is returned, 0 when nothing matched.
int fill_journal_book(const QDate& from, const QDate& to)
{
    db::Connection& c = main_db();
    clear_table("tmp_cshbk");
    const db::Rows rows = c.query(
        "SELECT c.tr_dt, c.prt, c.credit, c.debit, h.hd_nm FROM cash_book c "
        "LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
        "WHERE c.fid = ? AND c.tr_dt >= ? AND c.tr_dt <= ? AND c.entr_tp = 0 AND c.p_bl_no IS NULL "
        "AND c.inv_no IS NULL AND c.v_bl_no IS NULL AND c.k_bl_no IS NULL AND c.sr_inv_no IS NULL ORDER BY c.sr_no",
        {firm(), from, to});
    db::Transaction tx(c);
    int n = 0;
    for (const db::Row& r : rows) {
        const QString name = r.text("hd_nm") + "-" + r.text("prt");
        // Here the debit decides the prefix, and an absent amount is stored as NULL.
        insert_cshbk(c, {{"fid", firm()}, {"fdt", from}, {"tdt", to}, {"dt", r.date("tr_dt")},
                         {"prt", (r.is_null("debit") ? "By-" : "To-") + name},
                         {"cr", r.is_null("credit") ? db::Param() : db::Param(r.money("credit"))},
                         {"db", r.is_null("debit") ? db::Param() : db::Param(r.money("debit"))},
                         {"srno", ++n}, {"op", Money()}, {"clb", Money()}});
    }
    tx.commit();
    return n;
}

// Each day's entries stand between an opening row and a closing row, both with srno 0; only the
// latter carries clb. A day with three entries takes five rows, and a missing amount is written as
// zero.
void fill_cash_book(const QDate& from, const QDate& to, const std::vector<DayBookDay>& days)
{
    db::Connection& c = main_db();
    clear_table("tmp_cshbk");
    db::Transaction tx(c);
    for (const DayBookDay& d : days) {
        insert_cshbk(c, {{"fid", firm()}, {"fdt", from}, {"tdt", to}, {"dt", d.day}, {"op", d.opening},
                         {"db", Money()}, {"srno", 0}});
        for (const DayBookEntry& e : d.entries)
            insert_cshbk(c, {{"fid", firm()}, {"fdt", from}, {"tdt", to}, {"dt", d.day}, {"op", d.opening},
                             {"prt", e.particulars}, {"cr", e.credit.value_or(Money())},
                             {"db", e.debit.value_or(Money())}, {"srno", e.sr_no}});
        insert_cshbk(c, {{"fid", firm()}, {"fdt", from}, {"tdt", to}, {"dt", d.day}, {"op", d.opening},
                         {"cr", Money()}, {"srno", 0}, {"clb", d.closing}});
    }
    tx.commit();
}

// One row per day. A side without hand vouchers is passed as an empty value instead of a zero
// total, and the return value is the number of days.
int fill_cash_book_summary(const QDate& from, const QDate& to, const std::vector<DayBookDay>& days)
{
    db::Connection& c = main_db();
    clear_table("tmp_cshbk");
    db::Transaction tx(c);
    for (const DayBookDay& d : days)
        insert_cshbk(c, {{"fid", firm()}, {"fdt", from}, {"tdt", to}, {"dt", d.day}, {"op", d.opening},
                         {"clb", d.closing}, {"cr", opt(d.has_credit ? std::optional(d.credit_total) : std::nullopt)},
                         {"db", opt(d.has_debit ? std::optional(d.debit_total) : std::nullopt)}});
    tx.commit();
    return int(days.size());
}

void fill_day_cash_book(const QDate& from, const QDate& to, const std::vector<DayBookDay>& days)
{
    db::Connection& c = main_db();
    clear_table("temp_cash_book");
    // front() below needs a day; with none, the function ends after clear_table.
    if (days.empty()) return;
    const QString f_dt = from.toString("dd-MM-yyyy"), t_dt = to.toString("dd-MM-yyyy");
    const Money opening = days.front().opening;
    qint64 order = 0;
    auto add = [&](const QDate& day, const QString& particulars, const QString& credit, const QString& debit) {
        c.insert_row("temp_cash_book", {{"fid", firm()}, {"f_dt", f_dt}, {"t_dt", t_dt}, {"op_bls", opening},
                                        {"tranct_date", day}, {"particulars", particulars},
                                        {"credit", credit.isEmpty() ? db::Param() : db::Param(credit)},
                                        {"debit", debit.isEmpty() ? db::Param() : db::Param(debit)},
                                        {"srno", ++order}});
    };
    // Absent, zero and negative amounts all give an empty text, which add turns into an empty
    // parameter.
    auto shown = [](const std::optional<Money>& m) {
        return m && *m > Money() ? format_amount(*m, 2, false, false, false) : QString();
    };
    db::Transaction tx(c);
    bool first = true;
    for (const DayBookDay& d : days) {
        // The first day has no opening row; its opening is in op_bls, repeated on every row. Later
        // openings go in the credit column and closings in the debit column. Two days of two
        // entries each give 3 + 4 rows, srno 1 to 7.
        if (!first) add(d.day, "Opening Balance", plain_number_text(d.opening), QString());
        first = false;
        for (const DayBookEntry& e : d.entries) add(d.day, e.particulars.trimmed(), shown(e.credit), shown(e.debit));
        add(d.day, "Closing Balance", QString(), plain_number_text(d.closing));
    }
    tx.commit();
}

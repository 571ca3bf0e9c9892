/*
 * Turns a firm's posted rows into the figures behind the day registers and writes some of them
 * back. The day summary folds day_totals rows into one Day a date; its shown differences, handed
 * in again as ListedDay, drive the PCA round-off lines that go out through the posting service.
 * The purchase list works out figures per bill and passes them on to be stamped, while the
 * purchase book folds lot rows into period totals kept in a scratch row. The formula functions
 * return record selections, which need the same firm and dates as the figures printed beside them.
 * Nothing is remembered between calls.
 */
#include "engine/reports/day_registers/mdl_day_summary.h"
#include "engine/common/lots/lots.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/common/mdl_bill_figures.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/journal/mdl_journal_reads.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/journal/mdl_register_columns.h"
#include "engine/platform/report/report_formula.h"
#include "engine/platform/schema_day_totals.h"
#include <QSet>
#include <algorithm>
#include <map>
#include <tuple>

namespace day_summary {

// --- The day summary -------------------------------------------------------------------------

Money Day::shown_difference() const { return difference().round(2, Money::Rounding::HalfAwayFromZero); }

// The five arguments are plain bools, so a swapped pair would still compile and show the wrong
// codes. Their order has to follow type_codes.
QString Day::types() const { return type_codes(own_purchase, own_sales, pca, selling_agency, sales_return); }

QString type_codes(bool op, bool os, bool pca, bool sca, bool sr)
{
    // Blanks stand between codes and not around them: own sales with a return give "OS  SR", and a
    // day with no flag set gives an empty text.
    QStringList codes;
    if (op) codes << "OP";
    if (os) codes << "OS";
    if (pca) codes << "PCA";
    if (sca) codes << "SCA";
    if (sr) codes << "SR";
    return codes.join("  ");
}

// Folds the rows in whatever order the query returns them: flags are set and not cleared, sums are
// added to, and whether a day is listed is decided after the last row. The map's date key gives
// the ascending order, so the query needs no ORDER BY.
std::vector<Day> summary_days(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    // Read from the day totals: the kinds of the bill-posting rows of every entry type, the
    // sums of the entr_tp 0 rows that are no bill payment and no TDS on commission (with a
    // document or without), the firm's own billed lots and the bags weighed for a party.
    namespace kind = schema::day_kind;
    // Working state for one date. has_purchase comes from journal rows and own_lots from lot rows,
    // which may arrive in either order, so "OP" is settled after the loop.
    struct Seen {
        Day day;
        bool listed = false, has_purchase = false, own_lots = false;
    };
    std::map<QDate, Seen> seen;
    for (const db::Row& r : c.query("SELECT dt, src, cls, credit, debit FROM day_totals WHERE fid = ? AND src IN (?, ?, ?) "
                                    "AND dt >= ? AND dt <= ?",
                                    {fid, int(schema::DaySource::journal), int(schema::DaySource::own_purchase_lots),
                                     int(schema::DaySource::party_bags), from, to})) {
        // Creates the entry even when the date has just a lot or bag row. Such a date stays
        // unlisted and is dropped below.
        Seen& s = seen[r.date("dt")];
        const auto src = schema::DaySource(r.i64("src"));
        if (src == schema::DaySource::own_purchase_lots) {
            s.own_lots = true;
            continue;
        }
        if (src == schema::DaySource::party_bags) {
            // Bags weighed for a party are enough for the PCA code, but they do not list the day
            // by themselves.
            s.day.pca = true;
            continue;
        }
        // For journal rows cls is a set of bits, and one row can carry several kinds, hence the
        // separate tests instead of a switch.
        const qint64 k = r.i64("cls");
        // The sums come before the document test because a row without a document still counts in
        // credit and debit. Moving the test up would lose those amounts.
        if (k & kind::summed) {
            s.day.credit += r.money("credit");
            s.day.debit += r.money("debit");
        }
        if (!(k & kind::document)) continue;
        // A day is listed when a bill-posting row has entr_tp 0 and is no bill payment.
        if (k & kind::entry) s.listed = true;
        if (k & kind::purchase) s.has_purchase = true;
        if (k & kind::own_sale) s.day.own_sales = true;
        if (k & kind::agency) s.day.selling_agency = true;
        if (k & kind::sales_return) s.day.sales_return = true;
    }
    std::vector<Day> days;
    for (auto& [date, s] : seen) {
        // An unlisted date goes out with its amounts, so they are missing from summary_totals as
        // well.
        if (!s.listed) continue;
        s.day.date = date;
        // A lot whose flag was never set (NULL) is no own purchase: only "Set PCA" makes it one.
        s.day.own_purchase = s.has_purchase && s.own_lots;
        days.push_back(s.day);
    }
    return days;
}

// Adds the differences after rounding, so the total agrees with the column above it. Two days that
// each differ by 0.004 show 0.00 and add 0.00, although total credit less total debit is 0.008.
Totals summary_totals(const std::vector<Day>& days)
{
    Totals t;
    for (const Day& d : days) {
        t.credit += d.credit;
        t.debit += d.debit;
        t.difference += d.shown_difference();
    }
    return t;
}

DaySides day_sides(const db::Connection& c, qint64 fid, const QDate& day)
{
    const auto r = journal::bill_and_invoice_sums_of_day(c, fid, day);
    DaySides s;
    // No row leaves the four sums at zero. Both sides then balance, and balance_text returns an
    // empty text.
    if (!r) return s;
    s.purchase_credit = r->money("pc");
    s.purchase_debit = r->money("pd");
    s.sale_credit = r->money("sc");
    s.sale_debit = r->money("sd");
    return s;
}

// Compares the exact sums, without the rounding that Day::differs applies.
bool sales_differ(const DaySides& s) { return s.sale_credit != s.sale_debit; }

QString balance_text(const DaySides& s)
{
    // Purchases of 500 against 450 with sales of 200 against 200 give the purchase part alone.
    QString text;
    if (s.purchase_credit != s.purchase_debit)
        text = "Purchase : Credit=" + format_00_00(s.purchase_credit) + " Debit=" + format_00_00(s.purchase_debit);
    if (sales_differ(s))
        text += "Sales : Credit=" + format_00_00(s.sale_credit) + " Debit=" + format_00_00(s.sale_debit);
    return text;
}

std::vector<InvoiceSums> day_invoice_sums(const db::Connection& c, qint64 fid, const QDate& day)
{
    std::vector<InvoiceSums> out;
    for (const db::Row& r : journal::invoice_sums_of_day(c, fid, day))
        out.push_back({r.i64("inv_no"), r.money("cr"), r.money("dr")});
    return out;
}

// --- The PCA round-off journal -----------------------------------------------------------------

int post_pca_round_offs(const Books& b, const std::vector<ListedDay>& days)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    // Days with an invalid date or no difference are dropped before anything is read. The amounts
    // posted are the caller's differences; they are not worked out again from the journal here.
    std::vector<ListedDay> wanted;
    for (const ListedDay& d : days)
        if (d.date.isValid() && !d.difference.is_zero()) wanted.push_back(d);
    // The days' rows and the account are read first; the firm's lock goes with the account
    // (when it is added), the round-off lines and COMMIT in one batch, what was read read
    // again under it.
    int cleared = 0;
    journal::as_journal_save(c, fid, [&](std::vector<db::Changed>&) {
        // The body can run again under the lock, so the count and the maps start afresh inside it.
        // Otherwise a second run would count the same days twice.
        cleared = 0;
        read_heads_ahead(c, fid, {kPcaRoundOff});
        // The day's other business: agency bills, k-bills and own sales must balance (or
        // have no row on one side at all).
        std::map<QDate, bool> others_balance;
        // The day's last PCA sale row, by sr_no.
        struct PcaSaleRow {
            // inv_no and pca_sales stay database parameters, not converted to a number or text, so
            // the round-off line carries what the sale row holds.
            qint64 q_id = 0;
            db::Param inv_no, pca_sales;
        };
        std::map<QDate, PcaSaleRow> last_sale;
        // minmax_element on an empty list returns its end, which must not be dereferenced.
        if (!wanted.empty()) {
            const auto [first, last] = std::minmax_element(
                wanted.begin(), wanted.end(), [](const ListedDay& x, const ListedDay& y) { return x.date < y.date; });
            // One span covers the whole list: days 3 and 20 read everything from 3 to 20. The
            // dates between do no harm, as the maps are looked up by listed date.
            const QDate from = first->date, to = last->date;
            for (const db::Row& r : journal::other_document_sums_by_day(c, fid, from, to))
                others_balance[r.date("tr_dt")] = r.is_null("cr") || r.is_null("dr") || r.money("cr") == r.money("dr");
            for (const db::Row& r : journal::last_pca_sale_rows(c, fid, from, to))
                last_sale[r.date("tr_dt")] = {r.i64("q_id"), db::Param(r.value("inv_no")), db::Param(r.value("pca_sales"))};
        }
        // Stands outside the check for wanted days, so the account is looked up or added even when
        // no line follows.
        const qint64 account = find_or_create_head(c, fid, kPcaRoundOff, 100, group_ids::others);
        for (const ListedDay& d : wanted) {
            const auto balance = others_balance.find(d.date);
            // A date missing from the map has no other business and passes; a date found
            // unbalanced is skipped and not counted.
            if (balance != others_balance.end() && !balance->second) continue;
            const auto sale = last_sale.find(d.date);
            // Without a PCA sale row there is no voucher to join and no invoice number to carry,
            // so the day is left as it is.
            if (sale == last_sale.end()) continue;
            posting::Posting p;
            p.fid = fid;
            p.date = d.date;
            p.entr_tp = 0;
            // A sale row with a q_id above 0 lends its voucher to the line; otherwise the line is
            // posted without one.
            p.voucher = sale->second.q_id > 0 ? posting::VoucherId::given : posting::VoucherId::none;
            p.q_id = sale->second.q_id;
            p.common = {{"inv_no", sale->second.inv_no},
                        {"pca_sales", sale->second.pca_sales},
                        {"jrnl", kPcaJournalMark},
                        {"prt", kPcaParticulars}};
            // A credit surplus is balanced by a debit and a debit surplus by a credit; the
            // line stands alone in its voucher's balance, so it is declared.
            p.lines = {d.difference > Money() ? posting::Line::debit(account, d.difference)
                                              : posting::Line::credit(account, -d.difference)};
            // The sign is credit less debit of the new line. A difference of 12.50 posts a debit
            // of 12.50 and declares -12.50; a difference of -3 posts a credit of 3 and declares 3.
            p.declared_difference = -d.difference;
            // Its row goes with the others, answered with COMMIT.
            p.sent_ahead = true;
            posting::post(b, p);
            ++cleared;
        }
    });
    return cleared;
}

// A posting without lines, used for its remove clause alone. any_day fills the posting's date but
// does not narrow the removal, which goes by the firm and the journal mark.
qint64 delete_pca_round_offs(const Books& b, const QDate& any_day)
{
    posting::Posting p;
    p.fid = b.fid;
    p.date = any_day;
    p.voucher = posting::VoucherId::none;
    p.remove.where = {{"jrnl", kPcaJournalMark}};
    return posting::post(b, p).removed;
}

qint64 set_pca_flags(db::Connection& c)
{
    // Every firm's lots: the database's lock, sent with the writes and COMMIT in one batch
    // (db::run_save); nothing is read, and the lots marked are counted once committed.
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("daily_entry_master");
        const db::Changed flagged = lots::set_buy_flags(c);
        tx.commit();
        // The count is taken after commit because the update travels in the same batch as COMMIT.
        return qint64(flagged);
    });
}

// --- The day's purchase list -------------------------------------------------------------------

std::vector<BillStamp> purchase_list_stamps(const db::Connection& c, qint64 fid, const QDate& day)
{
    // Used by two of the subqueries, and each use takes a firm and a day. The parameters are
    // therefore four such pairs, for bags, weight, agent's bill and the bill list, followed by the
    // credit limit; another use needs another pair in its place.
    const QString bill_lots = "FROM daily_entry_master d WHERE d.fid = ? AND d.purchase_bill_number = b.p_bl_no "
                              "AND d.tranct_date = ?";
    const db::Rows rows = c.query(
        "SELECT b.p_bl_no, (SELECT COALESCE(SUM(d.no_of_bags), 0) " + bill_lots + ") AS bags, "
        // The bill's lots first, then their bags (CROSS JOIN keeps that order on SQLite).
        "(SELECT " + bag_weight_sum_sql("w") + " FROM daily_entry_master d CROSS JOIN ind_wt_master w "
        "WHERE d.fid = ? AND d.purchase_bill_number = b.p_bl_no AND d.tranct_date = ? AND w.lot_code = d.lot_code "
        "AND w.fid = d.fid) AS weight, "
        "(SELECT d.agents_bill_number " + bill_lots + " ORDER BY d.lot_code LIMIT 1) AS agents_bill "
        "FROM (SELECT DISTINCT p_bl_no FROM cash_book WHERE fid = ? AND tr_dt = ? AND p_bl_no IS NOT NULL "
        "AND credit > ?) b ORDER BY b.p_bl_no",
        {fid, day, fid, day, fid, day, fid, day, Money(100)});
    std::vector<BillStamp> out;
    // The bag sum is read as a double and rounded to a whole number. A bill with no lots on the
    // day has 0 bags.
    for (const db::Row& r : rows)
        out.push_back({r.i64("p_bl_no"), qRound64(r.dbl("bags")), r.weight("weight"),
                       read_leading_whole_number(r.text("agents_bill"))});
    return out;
}

// The limit of 100 must equal the one in purchase_list_stamps. With different limits, bills would
// be worked out and not stamped, or credit rows would qualify for which no figures were read.
qint64 stamp_purchase_list(db::Connection& c, qint64 fid, const QDate& day)
{
    std::vector<journal::RegisterStamp> stamps;
    for (const BillStamp& s : purchase_list_stamps(c, fid, day))
        stamps.push_back({s.p_bl_no, s.bags, s.weight, s.agents_bill});
    return journal::stamp_bill_register_columns(c, fid, day, Money(100), stamps);
}

QString purchase_list_formula(const QDate& day, qint64 fid)
{
    // The credit limit is lower than the stamping limit of 100: a row with a credit of 50 passes
    // it, but is listed just when it already has a total_bags above 0.
    return "{Cash_book.tr_dt}=" + report::date_literal(day) + " and {cash_book.fid}=" + QString::number(fid) +
           " and {cash_book.total_bags}>0 and {cash_book.credit}>10";
}

// --- The purchase book ---------------------------------------------------------------------------

PurchaseBook purchase_book(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    // Every lot row of the period's bills, a bill's rows together and its figures lot first.
    const db::Rows rows = lots::billed_lots_of_period(c, fid, from, to, bill_figures::lots_order("d"));
    // A new bill is recognised by a change from the row before, so a bill's rows must arrive
    // together. A bill split in two would be counted twice and its charges added twice.
    PurchaseBook book;
    Money bill_goods, bill_charges;
    qint64 bill = 0;
    QDate bill_day;
    // Rounds goods and charges together, once a bill: 1250.50 becomes 1250 and 1251.50 becomes
    // 1252. The sum can therefore differ from the period's goods plus charges. The invalid
    // starting date makes the call before the first bill do nothing.
    const auto close_bill = [&] {
        if (bill_day.isValid()) book.bills_total += (bill_goods + bill_charges).round(0, Money::Rounding::HalfEven);
    };
    for (const db::Row& r : rows) {
        const qint64 number = r.i64("purchase_bill_number");
        const QDate day = r.date("tranct_date");
        // The same number on two dates makes two bills.
        if (number != bill || day != bill_day) {
            close_bill();
            bill = number;
            bill_day = day;
            bill_goods = Money();
            ++book.bills;
            // The two arrays run in parallel: position k of the charges is added to position k of
            // the sums. A new charge needs both entries and a higher loop bound.
            const Money charges[] = {r.money("pkng"), r.money("hml"), r.money("wtf"), r.money("vat"),
                                     r.money("ces"),  r.money("dal"), r.money("others"), r.money("roundoff")};
            Money* sums[] = {&book.packing, &book.hamali, &book.weighing_fee, &book.vat,
                             &book.cess,    &book.commission, &book.others, &book.round_off};
            bill_charges = Money();
            for (int k = 0; k < 8; ++k) {
                *sums[k] += charges[k];
                bill_charges += charges[k];
            }
        }
        // The rate is for 100 kilograms, so the value is the rate taken as a percentage by the
        // kilograms. 3 quintals and 25 kg are 325 kg, which at 2000 come to 6500. Four places are
        // kept here, leaving the rupee rounding to close_bill.
        const Weight kilograms = r.weight("quintal").times_int(100) + r.weight("kg");
        const Money value = r.money("rate").percent(kilograms.to_double(), 4, Money::Rounding::HalfEven);
        bill_goods += value;
        book.goods += value;
    }
    // The loop closes a bill when the next one begins, so the last one is closed here. With no
    // rows the date is still invalid and the book stays at zero.
    close_bill();
    return book;
}

void write_purchase_book_totals(db::Connection& c, qint64 fid, const QDate& from, const QDate& to,
                                const PurchaseBook& b)
{
    // The column names do not tell what the row holds: packing goes into credit, hamali into
    // debit, vat into ttl_c and bills_total into cls_c. The reader depends on this pairing, so a
    // figure cannot change its column on one side alone.
    c.exec(db::scratch_writes({"tmp_hd_dtls"}, "DELETE FROM tmp_hd_dtls"));
    c.insert_row("tmp_hd_dtls", {{"fid", fid},
                                 {"hid", fid},
                                 {"fdt", from},
                                 {"tdt", to},
                                 {"credit", b.packing},
                                 {"debit", b.hamali},
                                 {"ttl_d", b.weighing_fee.to_double()},
                                 {"ttl_c", b.vat.to_double()},
                                 {"its_c", b.cess.to_double()},
                                 {"its_d", b.commission.to_double()},
                                 {"fnl_d", b.others.to_double()},
                                 {"fnl_c", b.round_off.to_double()},
                                 {"cls_d", b.goods.to_double()},
                                 {"cls_c", b.bills_total.to_double()}});
}

QString purchase_book_formula(const QDate& from, const QDate& to, qint64 fid)
{
    // Both end dates are included, and lots without a purchase bill number are left out. Use the
    // dates and firm given to purchase_book, so that the lots printed and the totals row cover the
    // same period.
    return "isnull({daily_entry_master.purchase_bill_number})=false and {daily_entry_master.agents_bill_number}<>'' "
           "and {daily_entry_master.tranct_date}>=" + report::date_literal(from) +
           " and {daily_entry_master.tranct_date}<=" + report::date_literal(to) +
           " and {daily_entry_master.fid}=" + QString::number(fid);
}

// --- The sales summary ---------------------------------------------------------------------------

QString sales_summary_formula(const QDate& from, const QDate& to, qint64 fid)
{
    // Selects by date and firm alone, so documents of whatever tp or voucher side pass.
    return "{invoice_details_master.tranct_date}>=" + report::date_literal(from) +
           " and {invoice_details_master.tranct_date}<=" + report::date_literal(to) +
           " and {invoice_details_master.fid}=" + QString::number(fid);
}

}

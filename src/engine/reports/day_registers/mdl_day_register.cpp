/*
 * Gathers a firm's postings, lots, bills and sale lines for a day and turns them into scratch
 * tables for a report, a sub-rupee correction of the journal, or a plain text file. The two
 * register builders clear their scratch tables, refill them in one transaction and return flags,
 * from which register_report or day_register_report makes the report name. Both draw their
 * summaries and totals from account_day_sums and write to the same four summary tables, so
 * building one register replaces the other's summaries. correct_day_balance changes the journal
 * itself, so it has to run before a build whose figures should include the correction. The text
 * file takes its own path: text_bills groups the lots, text_lines lays them out and
 * write_text_file stores the result.
 */
#include "engine/reports/day_registers/mdl_day_register.h"
#include "engine/common/invoice_lines/invoice_lines.h"
#include "engine/common/lots/lots.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/journal/mdl_charge_totals.h"
#include "engine/common/mdl_bill_figures.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_journal_reads.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
#include "engine/platform/report/report_formula.h"
#include <QFile>
#include <map>

namespace day_register {

namespace {

// A name without an account gives 0 instead of an error. correct_day_balance tests for an id above
// 0 before using it; the register builders pass the 0 on as an ordinary id.
qint64 dr_account(const db::Connection& c, qint64 fid, const char* name)
{
    return head_of_firm_named(c, fid, name).value_or(0);
}

// Deletes all rows, whatever their firm or day, so a scratch table holds the result of one build
// at a time. The name is pasted into the SQL text, since a table name cannot be a bound parameter;
// pass fixed names.
void dr_clear(db::Connection& c, std::initializer_list<const char*> tables)
{
    for (const char* t : tables) c.exec(db::writes_table(t, QString("DELETE FROM %1").arg(t)));
}

// An absent amount is bound as an empty Param, which keeps "no figure" apart from an amount of
// zero.
db::Param dr_opt(const std::optional<Money>& m) { return m ? db::Param(*m) : db::Param(); }

// Tests for null before reading, so that a missing lot number or buy mark is not stored as a
// number.
db::Param dr_nullable(const db::Row& r, const char* column)
{
    return r.is_null(column) ? db::Param() : db::Param(r.i64(column));
}

// The day's credit and debit totals over the accounts `take` keeps; nullopt for a side
// without rows.
template <typename Keep>
std::pair<std::optional<Money>, std::optional<Money>> dr_day_totals(const std::vector<AccountDay>& sums, Keep take)
{
    // Both totals start absent and become a value with the first amount met. Credits of 100 and 50
    // with no debit at all give {150, nullopt}, and the callers then write no debit total row
    // instead of a zero one.
    std::optional<Money> cr, dr;
    for (const AccountDay& a : sums) {
        if (!take(a)) continue;
        if (a.credit) cr = cr.value_or(Money()) + *a.credit;
        if (a.debit) dr = dr.value_or(Money()) + *a.debit;
    }
    return {cr, dr};
}

// The LIMIT is appended to the text as it stands, so `sql` must not end in a LIMIT or a semicolon
// of its own.
bool dr_exists(const db::Connection& c, const QString& sql, const db::Params& params)
{
    return c.first(sql + " LIMIT 1", params).has_value();
}

}

std::vector<AccountDay> account_day_sums(const db::Connection& c, qint64 fid, const QDate& day)
{
    // The period starts and ends on the same day, which narrows the general journal totals to that
    // day.
    journal_totals::Selection s = journal_totals::period(fid, day, day);
    s.types = journal_totals::EntryTypes::only(0);
    const journal_totals::Query q = journal_totals::by_account(s);
    db::Params params = q.params;
    // The firm is added last because its placeholder stands in the outer join, after those of the
    // inner query. Placing it earlier would shift the inner query's parameters.
    params.push_back(fid);
    // The left join keeps an account that has postings but no head_master row in this firm, so its
    // amounts still reach the day's totals. The order by account id also fixes the order of the
    // summary rows built from this list.
    const db::Rows rows = c.query("SELECT a.hd_id, h.tp, a.credit, a.debit FROM (" + q.sql +
                                      ") a LEFT JOIN head_master h ON h.hd_id = a.hd_id AND h.fid = ? ORDER BY a.hd_id",
                                  params);
    std::vector<AccountDay> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) {
        AccountDay a;
        a.hd_id = r.i64("hd_id");
        a.tp = r.i64("tp");
        // A side is set when its sum is not null, so an account with credits alone keeps `debit`
        // absent and gets no debit summary row.
        if (!r.is_null("credit")) a.credit = r.money("credit");
        if (!r.is_null("debit")) a.debit = r.money("debit");
        out.push_back(a);
    }
    return out;
}

// --- Correction ------------------------------------------------------------------------

std::optional<Money> day_difference(const db::Connection& c, qint64 fid, const QDate& day)
{
    journal_totals::Selection s = journal_totals::period(fid, day, day);
    s.types = journal_totals::EntryTypes::only(0);
    const journal_totals::Sums sums = journal_totals::sums(c, s);
    // With postings on one side alone there is no difference to speak of, and correct_day_balance
    // then leaves the day untouched.
    if (!sums.credit || !sums.debit) return std::nullopt;
    return *sums.credit - *sums.debit;
}

std::vector<Correction> correct_day_balance(const Books& b, const QDate& day)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    // True for 0.40 and -0.40, false for 0, for 1.00 and for an absent difference. The limit is
    // exclusive, so exactly one rupee is not corrected.
    const auto small = [](const std::optional<Money>& d) { return d && !d->is_zero() && d->abs() < Money(1); };
    // What the day needs is read first; the firm's lock goes with the one row revised and
    // COMMIT, what was read read again under it. A correction takes the whole difference off
    // the day: once the chili row is revised the day balances, so the commission row is
    // looked at only when the chili row was not.
    std::vector<std::pair<Correction, db::Changed>> revised;
    journal::as_journal_save(c, fid, [&](std::vector<db::Changed>&) {
        // Emptied at the start of the callback, so that if it is run again, the rows noted by the
        // earlier run are not reported too.
        revised.clear();
        // The difference is computed inside the save and not handed in, so the decision and the
        // revision rest on the same reading of the journal.
        const std::optional<Money> delta = day_difference(c, fid, day);
        if (!small(delta)) return;
        const qint64 chili = dr_account(c, fid, kChiliAccount);
        const qint64 commission = dr_account(c, fid, kBuyingCommissionAccount);
        // A missing chili account skips this branch and leaves the commission row as the
        // candidate. The same happens when no bill qualifies, or when the bill has no debit row
        // there.
        if (chili > 0) {
            // The bill of the day's first qualifying row on the chili account, then that
            // bill's first row there.
            const std::optional<qint64> bill = journal::first_bill_on_account(
                c, fid, day, chili, *delta > Money() ? std::optional<Money>(Money(1)) : std::nullopt);
            std::optional<db::Row> row;
            if (bill) row = journal::first_bill_debit_row(c, fid, day, chili, *bill);
            if (row) {
                // A debit moves with the sign of the difference. Credits of 1000.40 against debits
                // of 1000.00 give a delta of 0.40, and a debit of 500.00 becomes 500.40; with a
                // delta of -0.40 it becomes 499.60.
                const Money before = row->money("debit");
                const Money after = before + *delta;
                // Can fail when the delta is negative: a debit of 0.30 with -0.40 would end at
                // -0.10. The row then stays as it is and the commission row is tried.
                if (after > Money()) {
                    revised.push_back({{Correction::Kind::purchase_debit, row->i64("sr_no"), before, after},
                                       journal::revise_row_amount(b, row->i64("sr_no"), posting::Side::debit, after)});
                    // Leaving here keeps the correction to one row. Going on to the commission row
                    // would take the same difference off a second time and unbalance the day
                    // again.
                    return;
                }
            }
        }
        if (commission > 0) {
            const auto row = journal::first_posting_credit_row(c, fid, day, commission);
            if (row) {
                // A credit moves against the sign of the difference: with a credit surplus of
                // 0.40, a commission of 20.00 becomes 19.60. If the result is not above zero,
                // nothing is revised and the difference stays.
                const Money before = row->money("credit");
                const Money after = before - *delta;
                if (after > Money())
                    revised.push_back({{Correction::Kind::commission_credit, row->i64("sr_no"), before, after},
                                       journal::revise_row_amount(b, row->i64("sr_no"), posting::Side::credit, after)});
            }
        }
    });
    // Built after the save has returned, from the change count of each revision. A revision that
    // changed no row is dropped, so the caller is told of amounts that were really altered.
    std::vector<Correction> done;
    for (const auto& [correction, changed] : revised)
        if (changed > 0) done.push_back(correction);
    return done;
}

// --- Purchase And Sales Register -----------------------------------------------------

RegisterFlags build_purchase_and_sales_register(db::Connection& c, qint64 fid, const QDate& day)
{
    RegisterFlags f;
    // Clearing and filling belong to one transaction, committed after the last insert, so the rows
    // of an earlier build and those of this one are not mixed.
    db::Transaction tx(c);
    dr_clear(c, {"tmp_nd_sales", "tmp_nd", "tmp_ttl_cr_for_a_day", "tmp_nd_cr_smry", "tmp_nd_debit_smry",
                 "tmp_ttl_dr_for_a_day"});

    // The order must match the values pushed by nd_row below, which carry no names. A column added
    // here needs its value at the same position there.
    const QStringList nd_cols{"fid", "dt", "tp", "blno", "hid", "lt", "bgs", "wt", "rt", "sub_tp", "extr", "bast",
                              "v_hml", "v_pk"};
    std::vector<db::Params> nd;
    const auto nd_row = [&](const QString& tp, const QString& blno, qint64 hid, const QString& lt, double bgs,
                            double wt, Money rt, const QString& sub_tp, Money extr, Money bast) {
        // Numbers go in as text, while extr and bast stay amounts. The last two values, for v_hml
        // and v_pk, are zero on every row.
        nd.push_back({fid, day, tp, blno, QString::number(hid), lt, plain_number_text(bgs), plain_number_text(wt),
                      plain_number_text(rt), sub_tp, extr, bast, Money(), Money()});
    };

    // Older-layout lots: the agent's v-bill of the day (of its first credit posting that
    // day, "0" when it has none), the lot's weighed bags and its rate.
    const db::Rows old_lots = c.query(
        "SELECT m.hd_id, m.lot_no, m.bgs, m.rt, "
        "(SELECT v.v_bl_no FROM cash_book v WHERE v.hd_id = m.hd_id AND v.tr_dt = m.tr_dt AND v.fid = m.fid "
        " AND v.credit IS NOT NULL AND v.entr_tp = 0 ORDER BY v.sr_no LIMIT 1) AS v_bl_no, "
        "COALESCE(w.kg, 0) AS kg FROM daily_master m "
        "LEFT JOIN (SELECT lot_no, SUM(wt) AS kg FROM ind_wt_master_cmn WHERE tr_dt = ? AND fid = ? GROUP BY lot_no) w "
        "ON w.lot_no = m.lot_no WHERE m.fid = ? AND m.tr_dt = ? AND m.v_no IS NOT NULL",
        {day, fid, fid, day});
    // Set by the mere presence of older lots, even if none has a weight or a rate. It outranks the
    // other two flags in register_report.
    if (!old_lots.empty()) f.show_all = true;
    {
        // The lot's rate is its first row's of the day, as every weighed lot has one.
        std::map<qint64, Money> rate_of;
        // emplace ignores a key already present, so the first row returned for a lot decides its
        // rate. Plain assignment would let the last row win.
        for (const db::Row& r : lots::old_lot_rates_of_day(c, fid, day))
            rate_of.emplace(r.i64("lot_no"), r.money("rt"));
        for (const db::Row& r : old_lots) {
            const double kg = r.dbl("kg");
            const auto it = rate_of.find(r.i64("lot_no"));
            // A lot without a rate that day is still listed, with a zero rate passed to
            // lot_amount.
            const Money rate = it == rate_of.end() ? Money() : it->second;
            const QString bill = r.is_null("v_bl_no") ? "0" : plain_number_text(r.dbl("v_bl_no"));
            nd_row("1", bill, r.i64("hd_id"), r.text("lot_no"), r.dbl("bgs"), kg, rate, "0", Money(),
                   lot_amount(rate, kg));
        }
    }

    // Posted lots, with the extra amount of their bill's first lot.
    const db::Rows lots = lots::posted_lots_of_day(c, fid, day);
    // Posted lots set their own flag instead of show_all, so a day with these alone can print on
    // the purchase-only report.
    if (!lots.empty()) f.p_yes = true;
    for (const db::Row& r : lots) {
        const double kg = r.dbl("kg");
        nd_row("2", r.text("agents_bill_number"), r.i64("hd_id"), r.text("lot_number"), r.dbl("no_of_bags"), kg,
               r.money("rate"), r.text("type"), r.money("extr"), lot_amount(r.money("rate"), kg));
    }

    // Older-layout bills.
    const db::Rows old_bills = c.query("SELECT bill_no, hd_id, bags, amt FROM g_b_p_master WHERE fid = ? AND tr_dt = ? "
                                       "AND purchase_bill_number IS NOT NULL",
                                       {fid, day});
    // These bills come as a single line without lots: lot "0", no weight and no rate, with the
    // stored amount used directly because there is nothing to multiply.
    if (!old_bills.empty()) f.show_all = true;
    for (const db::Row& r : old_bills)
        nd_row("2", r.text("bill_no"), r.i64("hd_id"), "0", r.dbl("bags"), 0, Money(), "4", Money(), r.money("amt"));
    // One insert for the three sources, in the order they were gathered: older lots, posted lots,
    // older bills.
    c.insert_rows("tmp_nd", nd_cols, nd);

    // Credit and debit summaries of the accounts of type 3 (account 3 left out) and the
    // day's totals over every account but 3.
    const std::vector<AccountDay> sums = account_day_sums(c, fid, day);
    std::vector<db::Params> cr_rows, dr_rows;
    for (const AccountDay& a : sums) {
        // Narrows the summaries by type, but the totals below do not use this test. A day's total
        // can therefore exceed the sum of its summary rows.
        if (a.tp != 3 || a.hd_id == 3) continue;
        // The two sides are tested separately, so an account with both a credit and a debit
        // appears in both summaries, at its gross amounts and not netted.
        if (a.credit) cr_rows.push_back({a.hd_id, *a.credit, day});
        if (a.debit) dr_rows.push_back({a.hd_id, *a.debit, day});
    }
    const auto [total_cr, total_dr] = dr_day_totals(sums, [](const AccountDay& a) { return a.hd_id != 3; });
    c.insert_rows("tmp_nd_cr_smry", {"hid", "cr", "dt"}, cr_rows);
    // A day without credits gets no row here, so the table stays empty after the clearing above.
    if (total_cr) c.insert_rows("tmp_ttl_cr_for_a_day", {"dt", "ttl_cr_for_a_day", "fid"}, {{day, *total_cr, fid}});

    // Sale lines, each with its bill's buying commission of the day (the first credit of
    // the bill on the commission account).
    const qint64 commission = dr_account(c, fid, kBuyingCommissionAccount);
    // The inner MIN(sr_no) picks one commission posting per invoice number. Joining all of them
    // would repeat a sale line for each posting, while the left join keeps the lines of invoices
    // without commission.
    const db::Rows sales = c.query(
        "SELECT i.hid, i.invoice_number, i.no_of_bags, i.rate, i.wt, i.tp, i.vat, i.lr_frt, i.postage, i.hamali, "
        "i.rndf, i.cmn_rate, i.crtg, i.othrs, i.less_exp, i.ins_amt, i.frt_les, cm.credit AS commission "
        "FROM invoice_details_master i LEFT JOIN (SELECT k.inv_no, k.credit FROM cash_book k WHERE k.sr_no IN "
        "(SELECT MIN(x.sr_no) FROM cash_book x WHERE x.fid = ? AND x.hd_id = ? AND x.tr_dt = ? AND x.inv_no IS NOT NULL "
        "AND x.credit IS NOT NULL GROUP BY x.inv_no)) cm ON cm.inv_no = i.invoice_number "
        "WHERE i.fid = ? AND i.tranct_date = ? ORDER BY i.sr_no",
        {fid, commission, day, fid, day});
    if (!sales.empty()) f.s_yes = true;
    std::vector<db::Params> sale_rows;
    for (const db::Row& r : sales) {
        const Money rate = r.money("rate");
        const double wt = r.dbl("wt");
        // The line's own tp goes to sub_tp, and the column tp is fixed at "2". The commission is
        // the whole amount posted for the invoice, repeated on each of its lines: an invoice with
        // three lines and 90.00 posted shows 90.00 three times. A line whose cmn_rate is null
        // shows zero even when the invoice has a posting.
        sale_rows.push_back({r.text("hid"), day, fid, r.text("invoice_number"), plain_number_text(r.dbl("no_of_bags")),
                             plain_number_text(rate), plain_number_text(wt), lot_amount(rate, wt), r.text("tp"),
                             r.money("vat"), r.money("lr_frt"), r.money("postage"), r.money("hamali"), r.money("rndf"),
                             "2", r.is_null("cmn_rate") ? Money() : r.money("commission"), r.money("crtg"),
                             r.money("othrs"), "0", r.money("less_exp"), r.money("ins_amt"), Money(),
                             r.flag("frt_les") ? 1 : 0});
    }
    c.insert_rows("tmp_nd_sales",
                  {"hid", "tr_dt", "fid", "blno", "bgs", "rate", "wt", "bast", "sub_tp", "vat", "lr_frt", "postage",
                   "hamali", "rndf", "tp", "cmn_rate", "crtg", "othrs", "ltn", "les_exp", "ins_amt", "extr", "frt_les"},
                  sale_rows);

    c.insert_rows("tmp_nd_debit_smry", {"hid", "dr", "dt"}, dr_rows);
    if (total_dr) c.insert_rows("tmp_ttl_dr_for_a_day", {"fid", "ttl_dr_for_a_day"}, {{fid, *total_dr}});
    tx.commit();
    return f;
}

QString register_report(const RegisterFlags& f)
{
    // Must be tested first: a day with older lots and posted lots but no sales has p_yes set as
    // well, and would otherwise go to "ndponly".
    if (f.show_all) return "nd_final_new";
    if (f.p_yes && f.s_yes) return "nd_final_new";
    if (f.p_yes) return "ndponly";
    if (f.s_yes) return "ndsonly";
    return QString();
}

// --- Day register -------------------------------------------------------------------

QString day_register_report(const DayKinds& k)
{
    // Without this test a day with no business would give the bare name "nd". The letters keep the
    // order p, s, v, b, so purchases and bought lots give "ndpb".
    if (!k.p && !k.s && !k.v && !k.b) return QString();
    return QString("nd") + (k.p ? "p" : "") + (k.s ? "s" : "") + (k.v ? "v" : "") + (k.b ? "b" : "");
}

// build_day_register asks this again itself, so rates handed in for a day without such lots have
// no effect.
bool has_commission_sides(const db::Connection& c, qint64 fid, const QDate& day)
{
    return lots::day_has_old_lots(c, fid, day);
}

namespace {

// The farmer side and the k-bill side of the older market-commission tables.
void dr_commission_sides(const Books& books, const QDate& day, const CommissionRates& rates)
{
    // Opens no transaction of its own and clears nothing; it relies on build_day_register having
    // emptied the three tables and holding the transaction open.
    db::Connection& c = books.db;
    const qint64 fid = books.fid;
    const qint64 round_off = dr_account(c, fid, kRoundOffAccount);
    const qint64 packing = dr_account(c, fid, "Packing Account");
    // One figure for the whole day, repeated on each k-bill line below as ttl_kharchu.
    const Money expenses = journal::agency_bill_debits_of_day(c, fid, day, packing, round_off);
    c.insert_rows("for_final", {"fid", "dt"}, {{fid, day}});

    // The day's gross credits of the charge accounts and of the parties (type 1).
    std::map<QString, Money> named;
    // Summed per account and not through the map by name, so parties that share a name are all
    // counted although the map keeps one of them. The query does not filter on entry type, unlike
    // account_day_sums.
    Money parties;
    for (const db::Row& r : c.query("SELECT h.hd_nm, h.tp, SUM(c.credit) AS cr FROM cash_book c INNER JOIN head_master h "
                                    "ON h.hd_id = c.hd_id AND h.fid = c.fid WHERE c.fid = ? AND c.tr_dt = ? "
                                    "GROUP BY h.hd_id, h.hd_nm, h.tp ORDER BY h.hd_id DESC",
                                    {fid, day})) {
        named[r.text("hd_nm").toLower()] = r.money("cr");  // the smallest id of a name stays
        if (r.i64("tp") == 1) parties += r.money("cr");
    }
    // Names are compared in lower case on both sides, and an account without postings that day
    // gives zero.
    const auto credit_of = [&](const char* name) {
        const auto it = named.find(QString(name).toLower());
        return it == named.end() ? Money() : it->second;
    };
    const auto round_off_of = [&](const char* link) {
        return journal::account_day_sums_of_link(c, fid, day, round_off, link);
    };
    // Stays absent when the day has no round-off linked to a k-bill, and the column is then left
    // empty. With both sides present it is the net: credits of 5.00 and debits of 2.00 give 3.00.
    std::optional<Money> farmer_round_off;
    if (const auto r = round_off_of("k_bl_no")) {
        if (!r->is_null("cr") && !r->is_null("dr")) farmer_round_off = r->money("cr") - r->money("dr");
        else if (!r->is_null("cr")) farmer_round_off = r->money("cr");
        else if (!r->is_null("dr")) farmer_round_off = r->money("dr");
    }

    // A line per v-bill lot of each farmer who has a rated lot that day, with its weighed
    // bags and the credit of its v-bill.
    const db::Rows farmers = c.query(
        "SELECT m.hd_id, m.lot_no, m.bgs, m.rt, m.v_no, COALESCE(w.kg, 0) AS kg, "
        "(SELECT v.credit FROM cash_book v WHERE v.fid = m.fid AND v.v_bl_no = m.v_no AND v.hd_id <> 1 "
        " AND v.tr_dt = m.tr_dt AND v.credit IS NOT NULL ORDER BY v.sr_no LIMIT 1) AS ttl FROM daily_master m "
        "LEFT JOIN (SELECT lot_no, SUM(wt) AS kg FROM ind_wt_master_cmn WHERE tr_dt = ? AND fid = ? GROUP BY lot_no) w "
        "ON w.lot_no = m.lot_no WHERE m.fid = ? AND m.tr_dt = ? AND m.v_no IS NOT NULL AND m.hd_id IN "
        "(SELECT r.hd_id FROM daily_master r WHERE r.fid = ? AND r.tr_dt = ? AND r.rt IS NOT NULL) "
        "ORDER BY m.hd_id, m.lot_no",
        {day, fid, fid, day, fid, day});
    std::vector<db::Params> farmer_rows;
    // The charge credits, the parties' total and the round-off are figures of the whole day copied
    // onto every line. They must not be added up over the lines; the lot, weight, rate and v-bill
    // credit are the line's own.
    for (const db::Row& r : farmers)
        farmer_rows.push_back({fid, r.i64("hd_id"), day, r.i64("lot_no"), r.money("rt"), r.i64("bgs"), r.dbl("kg"),
                               r.money("ttl"), credit_of("Commission Account"), credit_of("Association Fee Account"),
                               credit_of("Vat Account"), credit_of("Cess Account"), credit_of("Hamali Account"),
                               credit_of("Weighing Fee Account"), qint64(r.dbl("v_no")), parties, rates.bagpkng,
                               rates.bagfhml, dr_opt(farmer_round_off)});
    c.insert_rows("tmpp",
                  {"fid", "hid", "dt", "lt", "rt", "bgs", "wt", "ttl", "dd", "asf", "vat", "ces", "hml", "wtf", "v_no",
                   "ttl_farmer_jamaa", "pk_val", "hml_val", "rndf"},
                  farmer_rows);

    // A line per lot of each k-bill of the day, buyer by buyer.
    std::vector<db::Params> bill_rows;
    const auto v_round_off = round_off_of("v_bl_no");
    // Net of the v-bill round-offs, credits less debits, and zero when the day has none.
    const Money v_rndf = v_round_off ? v_round_off->money("cr") - v_round_off->money("dr") : Money();
    // Carries a net debit alone, with its sign dropped: credits of 2.00 and debits of 2.75 give
    // 0.75. When credits equal or exceed debits the column stays empty.
    const db::Param karchu = v_rndf < Money() ? db::Param(-v_rndf) : db::Param();
    // The cells are read by position, so this loop depends on the column order of
    // commission_bill_rows. value() gives an empty string for a position past the end, which the
    // integer and double conversions turn into 0.
    for (const db::Row& b : lots::old_lot_buyers_of_day(c, fid, day))
        for (const QStringList& cells : commission_bill_rows(books, b.i64("m_id"), day))
            bill_rows.push_back({fid, cells.value(1).toLongLong(), read_leading_number(cells.value(0)),
                                 cells.value(2).toLongLong(), cells.value(3).toLongLong(), cells.value(4).toDouble(),
                                 expenses, read_leading_number(cells.value(5)), day, cells.value(7).toLongLong(),
                                 rates.cmn, rates.asf, rates.bagpkng, rates.vat, rates.cess, rates.bagfhml, rates.wtf,
                                 read_leading_number(cells.value(17)), karchu});
    c.insert_rows("tmp_nonda_kharchu",
                  {"fid", "hid", "dbamt", "lt", "bgs", "wt", "ttl_kharchu", "rt", "dt", "blno", "cmn_val", "af_val",
                   "pk_val", "vat_val", "ces_val", "hml_val", "wtf_val", "rndf", "rndf_karchu"},
                  bill_rows);
}

}

DayKinds build_day_register(const Books& b, const QDate& day, const std::optional<CommissionRates>& rates)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    DayKinds k;
    const qint64 item = dr_account(c, fid, kItemAccount);
    const qint64 tds = dr_account(c, fid, kTdsAccount);
    // The account lookups above need no lock on the scratch tables; everything from the clearing
    // to the kinds runs in this transaction.
    db::Transaction tx(c);
    dr_clear(c, {"tmp_ttl_cr_for_a_day", "tmp_nd_cr_smry", "tmp_nd_debit_smry", "tmp_ttl_dr_for_a_day", "for_final",
                 "tmpp", "tmp_nonda_kharchu", "tmp_nd_lots", "tmp_nd_vbills"});

    // The lots of every bill posted that day, each lot once with its weight over its
    // rows and the rate, agent and bill of its first row.
    const db::Rows lots = c.query(
        "SELECT g.purchase_bill_number, g.lot_number, g.bags, g.kg, f.rate, f.hd_id, f.agents_bill_number, f.buy "
        "FROM (SELECT purchase_bill_number, lot_number, SUM(no_of_bags) AS bags, "
        "SUM(COALESCE(quintal, 0)) * 100 + SUM(COALESCE(kg, 0)) AS kg, MIN(lot_code) AS first_code "
        "FROM daily_entry_master WHERE purchase_bill_number IN (SELECT p_bl_no FROM cash_book WHERE fid = ? "
        "AND tr_dt = ? AND p_bl_no IS NOT NULL) GROUP BY purchase_bill_number, lot_number) g "
        "INNER JOIN daily_entry_master f ON f.lot_code = g.first_code ORDER BY g.purchase_bill_number, g.first_code",
        {fid, day});
    std::vector<db::Params> lot_rows;
    // One row per bill and lot number. A lot entered as 2 quintals and 35 kg weighs 2 * 100 + 35 =
    // 235, and further rows of the same lot are added to that before lot_amount is applied once to
    // the sum.
    lot_rows.reserve(lots.size());
    for (const db::Row& r : lots) {
        const double kg = r.dbl("kg");
        lot_rows.push_back({fid, day, r.i64("purchase_bill_number"), r.i64("hd_id"), r.text("agents_bill_number"),
                            dr_nullable(r, "lot_number"), r.dbl("bags"), kg, r.money("rate"), lot_amount(r.money("rate"), kg),
                            dr_nullable(r, "buy")});
    }
    c.insert_rows("tmp_nd_lots",
                  {"fid", "tranct_date", "purchase_bill_number", "hd_id", "agents_bill_number", "lot_number",
                   "no_of_bags", "wt", "rate", "agnt_amt", "buy"},
                  lot_rows);
    // Lots alone are not enough: a day whose billed lots were all bought is not marked as
    // purchases, though its lots are still in tmp_nd_lots.
    k.p = !lots.empty() &&
          lots::day_has_billed_lots_not_bought(c, fid, day);

    const std::vector<AccountDay> sums = account_day_sums(c, fid, day);
    std::vector<db::Params> cr_rows, dr_rows;
    for (const AccountDay& a : sums) {
        // Leaves the item account out of the summaries alone; the totals below take in every
        // account.
        if (a.hd_id == item) continue;
        if (a.tp == 100 && a.credit) cr_rows.push_back({a.hd_id, *a.credit, day});
        if (a.tp == 3 && a.debit) dr_rows.push_back({a.hd_id, *a.debit, day});
    }
    c.insert_rows("tmp_nd_cr_smry", {"hid", "cr", "dt"}, cr_rows);
    c.insert_rows("tmp_nd_debit_smry", {"hid", "dr", "dt"}, dr_rows);
    // Stays zero when the account is missing or has no credit that day, which makes the
    // subtraction below harmless.
    Money tds_credit;
    for (const AccountDay& a : sums)
        if (a.hd_id == tds && a.credit) tds_credit = *a.credit;
    // The same credit is taken off both totals, so their difference is unchanged: credits and
    // debits of 10,500 with a credit of 500 print as 10,000 each.
    const auto [total_cr, total_dr] = dr_day_totals(sums, [](const AccountDay&) { return true; });
    if (total_cr)
        c.insert_rows("tmp_ttl_cr_for_a_day", {"dt", "ttl_cr_for_a_day", "fid"}, {{day, *total_cr - tds_credit, fid}});
    if (total_dr) c.insert_rows("tmp_ttl_dr_for_a_day", {"fid", "ttl_dr_for_a_day"}, {{fid, *total_dr - tds_credit}});

    // Copied inside the database, one row per posting, without grouping by bill. Postings with a
    // value in `paid` are left out.
    c.exec(db::scratch_writes({"tmp_nd_vbills"}, "INSERT INTO tmp_nd_vbills (fid, tranct_date, hd_id, v_bl_no, credit, debit) SELECT fid, tr_dt, hd_id, "
           "v_bl_no, credit, debit FROM cash_book WHERE fid = ? AND tr_dt = ? AND v_bl_no IS NOT NULL AND paid IS NULL"),
           {fid, day});
    // Needs both the rates and older lots. Without either, for_final, tmpp and tmp_nonda_kharchu
    // stay empty from the clearing above.
    if (rates && has_commission_sides(c, fid, day)) dr_commission_sides(b, day, *rates);
    k.s = invoice_lines::has_lines_of_day(c, fid, day);
    // Needs no firm or day in its test, because the table was emptied and refilled for this day in
    // the same transaction. It must therefore come after that insert.
    k.v = dr_exists(c, "SELECT 1 FROM tmp_nd_vbills", {});
    k.b = lots::day_has_bought_lots_with_agents_bill(c, fid, day);
    tx.commit();
    return k;
}

QString day_register_formula(const QDate& day, qint64 fid)
{
    return QString("{nd_day.tranct_date}=%1 and {nd_day.fid}=%2").arg(report::date_literal(day)).arg(fid);
}

// --- Print All ---------------------------------------------------------------------------

std::vector<DayBalance> bill_posting_days(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    const db::Rows rows = journal::bill_posting_sums_by_day(c, fid, from, to);
    std::vector<DayBalance> out;
    out.reserve(rows.size());
    // The comparison is exact, so a difference of 0.01 marks the day as not balanced. The null
    // tests keep a day with one side missing from passing as balanced.
    for (const db::Row& r : rows)
        out.push_back({r.date("tr_dt"), !r.is_null("cr") && !r.is_null("dr") && r.money("cr") == r.money("dr")});
    return out;
}

// --- Text file -------------------------------------------------------------------------

std::vector<TextBill> text_bills(const db::Connection& c, qint64 fid, const QDate& day)
{
    // The alias d gives the lots and f the one lot that holds the bill's charges, so each row
    // repeats those charges. As an inner join, it leaves out a bill that has no such lot. If a
    // bill has several agents, each agent's block shows the charges of the whole bill.
    const db::Rows rows = c.query(
        "SELECT d.purchase_bill_number, d.hd_id, h.hd_nm, d.agents_bill_number, d.lot_number, d.no_of_bags, "
        "COALESCE(d.quintal, 0) * 100 + COALESCE(d.kg, 0) AS kg, d.rate, f.pkng, f.hml, f.wtf, f.asf, f.vat, f.dal, "
        "f.ces, f.others, f.roundoff FROM daily_entry_master d INNER JOIN head_master h ON h.hd_id = d.hd_id "
        "INNER JOIN daily_entry_master f ON f.fid = d.fid AND f.purchase_bill_number = d.purchase_bill_number "
        "AND f.tranct_date = d.tranct_date AND " + bill_figures::is_figures_lot("f") +
            " WHERE d.fid = ? AND d.tranct_date = ? AND d.purchase_bill_number IS NOT NULL "
            "ORDER BY d.purchase_bill_number, h.hd_nm, d.hd_id, d.agents_bill_number, d.lot_code",
        {fid, day});
    std::vector<TextBill> out;
    QString key;
    for (const db::Row& r : rows) {
        // The separator keeps the parts apart: bill 1 with account 23 and bill 12 with account 3
        // would otherwise both begin with "123".
        const QString k = r.text("purchase_bill_number") + '\x1f' + r.text("hd_id") + '\x1f' + r.text("agents_bill_number");
        // A row is compared with the one before it and not with all earlier blocks, which works
        // because the query sorts by these same fields. Changing that order could split a block in
        // two.
        if (out.empty() || k != key) {
            key = k;
            TextBill b;
            b.agent = r.text("hd_nm");
            b.agents_bill_number = r.text("agents_bill_number");
            b.pkng = r.money("pkng");
            b.hml = r.money("hml");
            b.wtf = r.money("wtf");
            b.asf = r.money("asf");
            b.vat = r.money("vat");
            b.dal = r.money("dal");
            b.ces = r.money("ces");
            b.others = r.money("others");
            b.roundoff = r.money("roundoff");
            out.push_back(b);
        }
        // Always has a block to add to, since the first row opens one.
        out.back().lots.push_back({r.text("lot_number"), r.dbl("no_of_bags"), r.weight("kg"), r.money("rate")});
    }
    return out;
}

// With width 4, "7" becomes three blanks and "7", while "12345" comes back whole and pushes the
// rest of its line one place to the right.
QString pad_left(const QString& text, int width)
{
    return text.size() >= width ? text : QString(width - int(text.size()), ' ') + text;
}

namespace {

// A number as the general form prints it: a blank (or the minus sign), the digits, a blank.
QString dr_general(const QString& plain) { return (plain.startsWith('-') ? plain : " " + plain) + " "; }
// Each overload formats its type first and then adds the blanks: "125" becomes " 125 " and "-3"
// becomes "-3 ". There is no fixed width, so the length of the text follows the number.
QString dr_general(Money m) { return dr_general(plain_number_text(m)); }
QString dr_general(double x) { return dr_general(plain_number_text(x)); }
QString dr_general(Weight x) { return dr_general(plain_number_text(x)); }

}

QStringList text_lines(const std::vector<TextBill>& bills)
{
    QStringList out;
    const QString b12(12, ' '), b2(2, ' '), b6(6, ' '), b10(10, ' ');
    for (const TextBill& b : bills) {
        out << "Amount2.00" + b2 + b.agent;
        out << b12 + b.agents_bill_number;
        // Declared inside the loop, so the totals start again from zero for each block.
        double bags = 0;
        Weight kg;
        Money amount;
        for (const TextLot& l : b.lots) {
            // Computed once and used for both the printed line and the total, so the two come from
            // the same value.
            const Money a = lot_amount(l.rate, l.kg);
            out << b12 + pad_left(l.lot_number, 4) + b2 + pad_left(plain_number_text(l.bags), 4) + b2 +
                       pad_left(format_00_0(l.kg), 5) + b2 + format_00_00(l.rate) + b2 + pad_left(format_00_00(a), 10);
            bags += l.bags;
            kg += l.kg;
            amount += a;
        }
        out << QString(56, '-') + " ";
        // Uses the general form and not the padded one of the lot lines, so the totals need not
        // stand exactly under their columns.
        out << QString(19, ' ') + dr_general(bags) + dr_general(kg) + QString(8, ' ') + dr_general(amount);
        out << b10 + "PKNG" + b6 + "HML" + b6 + "WTF";
        out << b10 + dr_general(b.pkng) + b6 + dr_general(b.hml) + b6 + dr_general(b.wtf);
        out << b10 + "Asso Fee" + b6 + "VAT" + b6 + "CMN";
        // The value of `dal` prints under the heading CMN. In these pairs of lines the order of
        // the values has to follow the headings above them.
        out << b10 + dr_general(b.asf) + b6 + dr_general(b.vat) + b6 + dr_general(b.dal);
        out << b10 + "Cess" + b6 + "Others" + b6 + "Round Off";
        out << b10 + dr_general(b.ces) + b6 + dr_general(b.others) + b6 + dr_general(b.roundoff);
        out << QString(58, '-');
    }
    return out;
}

bool write_text_file(const QString& path, const QStringList& lines)
{
    QFile f(path);
    // Truncate empties an existing file as soon as it is opened, so its old content is gone even
    // if a later write fails.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Opened without the Text flag, so the CR LF goes out as written; with that flag Windows would
    // turn the LF into another CR LF.
    for (const QString& l : lines) f.write(l.toUtf8() + "\r\n");
    // The single writes are not tested; the file's error state after the loop decides the result.
    // An empty list gives an empty file and counts as success.
    return f.error() == QFileDevice::NoError;
}

}

/*
 * Tests the day summary and the work around it against a fixture database holding two firms: the
 * listed days and their sums, the PCA round-off postings, the purchase list's stamps, the purchase
 * book and the kept day totals. Helpers post vouchers from signed amounts, a credit positive and a
 * debit negative, so a test can put a day out of balance by a chosen sum. Many cases also post for
 * a second firm, whose rows must not reach the results. The last group writes to journal, lots and
 * bags in many ways and then rebuilds day_totals: an empty list of differences means the kept
 * totals had followed.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/app/mdl_user_rights.h"
#include "day_summary_seed.h"
#include "engine/reports/day_registers/mdl_day_summary.h"
#include "engine/platform/schema_day_totals.h"
#include "engine/purchase/lot_tools/mdl_lot_tools.h"
#include "support/fixture.h"
#include "support/refusing_trigger.h"
#include "support/seed_year.h"
#include "support/weight_compare.h"
#include "support/workstations.h"
#include "engine/common/lots/lots.h"
#include <QScopeGuard>
#include <QTest>
#include <functional>

using seed::d;
using seed::rs;
using Row = day_summary_seed::Row;
namespace ds = day_summary;

// The day summary's days, sums and kinds; the drill's sides; the PCA round-off journal
// (posted, skipped, rolled back, deleted), "Set PCA"; the purchase list's stamps and the
// purchase book's totals. Another firm's rows are seeded beside each case and stay out.
class TstDaySummary : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Set once for the whole run, when the second firm is added; the accounts of that firm are
    // made anew before each test.
    qint64 other_fid = 0;
    day_summary_seed::Accounts acc;
    qint64 other_agent = 0, other_purchases = 0;

    // Goes through the program's main connection, the one the tested functions are handed here.
    db::Connection& c() { return main_db(); }
    // Table and condition are pasted into the SQL as they stand; values belong in the parameters.
    // The default condition counts the whole table, both firms included.
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // A purchase bill's voucher: the agent's credit and the purchase debit.
    qint64 purchase_bill(const QDate& day, qint64 number, const char* credit, const char* debit)
    {
        // Credit and debit are passed separately and need not agree: 1000 against 1005.50 gives a
        // day that is out by 5.50. The result is the voucher's q_id, which later checks use to
        // find its rows.
        return day_summary_seed::post(day, {{acc.agent, rs(credit)}, {acc.purchases, -rs(debit)}}, {{"p_bl_no", number}});
    }
    // A sale bill's voucher: the sales credit and the party's debit; `pca` a PCA bill's.
    qint64 sale_bill(const QDate& day, qint64 number, const char* credit, const char* debit, bool pca = false)
    {
        // These columns go on every row of the voucher. pca_sales is left out and not set to 0 for
        // a plain sale, so such rows stay unmarked.
        posting::Columns common{{"inv_no", number}};
        if (pca) common.push_back({"pca_sales", 1});
        return day_summary_seed::post(day, {{acc.sales, rs(credit)}, {acc.party, -rs(debit)}}, common);
    }
    // Reduces the summary's days to what the round-off posting takes, a date and the difference
    // shown for it. The differences are those of the moment the summary was read, so a second run
    // needs a fresh summary.
    std::vector<ds::ListedDay> listed(const std::vector<ds::Day>& days)
    {
        std::vector<ds::ListedDay> out;
        for (const ds::Day& day : days) out.push_back({day.date, day.shown_difference()});
        return out;
    }
    // The other firm posts on every day the cases use.
    void other_firm_day(const QDate& day)
    {
        // The amounts are out by 9 on purpose and marked with jrnl 2, the mark the round-off lines
        // bear as well. A sum, a correction or a delete that forgot the firm would therefore
        // change a result.
        day_summary_seed::post(day, {{other_agent, rs("999")}, {other_purchases, -rs("990")}},
                               {{"p_bl_no", 1}, {"jrnl", 2}}, 0, other_fid);
    }

    // What the rebuild of the day totals found wrong (and put right), one text a kept row;
    // empty when every one agreed with the rows.
    QStringList day_total_differences()
    {
        // The rebuild both reports and repairs. Calling this twice in a row must give an empty
        // list the second time, and a call made only to look also mends what it finds.
        QStringList out;
        for (const schema::DayTotalsDifference& x : schema::rebuild_day_totals(c()))
            out << QString("%1/%2/%3/%4: kept %5/%6 bags %7 (%8 rows), rows %9/%10 bags %11 (%12 rows)")
                       .arg(x.fid).arg(x.date).arg(x.src).arg(x.cls)
                       .arg(x.kept_credit.to_string(2), x.kept_debit.to_string(2)).arg(x.kept_bags).arg(x.kept_count)
                       .arg(x.rows_credit.to_string(2), x.rows_debit.to_string(2)).arg(x.rows_bags).arg(x.rows_count);
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // Added once and kept; init() relies on its number for the accounts.
        other_fid = fx->add_firm("Other Traders", "Ranebennur", false);
    }
    void cleanupTestCase() { fx.reset(); }
    // Runs before each test and each data row. The accounts have to be made after begin_test, so
    // that they belong to the state the test starts from.
    void init()
    {
        seed::begin_test(fx->fid);
        acc = day_summary_seed::accounts();
        // The first of these accounts is an agent and the second a purchase account, so the other
        // firm can post the same kind of bill as the tested one.
        other_agent = seed::account("Ravi Traders", 1, 21, "Byadgi", {}, other_fid);
        other_purchases = seed::account("Purchase Account", 3, 24, "Byadgi", {}, other_fid);
        session().current_user_id = 6;
        set_all_rights(true);
    }

    void type_codes_data()
    {
        // The five flags stand in the order of the codes they switch on: OP, OS, PCA, SCA, SR.
        QTest::addColumn<QList<bool>>("flags");
        QTest::addColumn<QString>("codes");
        QTest::newRow("none") << QList<bool>{false, false, false, false, false} << "";
        // Codes are joined by two blanks, and a missing one in the middle leaves no gap, as the
        // next row shows with "OP  PCA".
        QTest::newRow("own and pca") << QList<bool>{true, true, true, false, false} << "OP  OS  PCA";
        QTest::newRow("purchase and pca") << QList<bool>{true, false, true, false, false} << "OP  PCA";
        QTest::newRow("return only") << QList<bool>{false, false, false, false, true} << "SR";
        QTest::newRow("all") << QList<bool>{true, true, true, true, true} << "OP  OS  PCA  SCA  SR";
    }
    void type_codes()
    {
        QFETCH(QList<bool>, flags);
        QFETCH(QString, codes);
        QCOMPARE(ds::type_codes(flags[0], flags[1], flags[2], flags[3], flags[4]), codes);
    }

    // Listed days, their sums and kinds: TDS-on-commission and bill-payment rows stay out
    // of the sums; a day of other entry types or of payments alone is not listed; an entr_tp
    // 0 row without a document counts in its day's sums; an unflagged lot is no own purchase.
    void summary_days()
    {
        // Four April days, each for another rule, and one in May that lies outside the period
        // asked for.
        const QDate d1 = d(4, 10), d2 = d(4, 11), d3 = d(4, 12), d4 = d(4, 13), later = d(5, 2);
        // The three bills of this day add up to 1000 + 500 + 40 = 1540 on both sides, a balanced
        // day.
        purchase_bill(d1, 1, "1000", "1000");
        sale_bill(d1, 7, "500", "500");
        sale_bill(d1, 8, "40", "40", true);
        // A lot with buy 0 makes the day an own purchase (OP), and the one with buy 1 below brings
        // in PCA.
        const qint64 own = seed::lot(acc.agent, d1, 1, 1, Money(1000), 10, {{"purchase_bill_number", 1}, {"buy", 0}});
        const qint64 bought = seed::lot(acc.agent, d1, 1, 2, Money(1000), 5, {{"purchase_bill_number", 1}, {"buy", 1}});
        // The bags agree with the flags, one unmarked and one marked, so that "Set PCA" further
        // down leaves both lots as they are.
        seed::bag(own, seed::Bag::gunny, 100);
        seed::bag(bought, seed::Bag::gunny, 50, 1);

        // The debit is 5.50 higher than the credit, so the day has to be shown with a difference
        // of -05.50.
        purchase_bill(d2, 2, "1000", "1005.50");
        // Here buy is not given. Such a lot is no own purchase yet, and the day lists no kind
        // until "Set PCA" has run.
        seed::lot(acc.agent, d2, 1, 1, Money(1000), 10, {{"purchase_bill_number", 2}});
        // A credit of 7 marked as TDS on commission. If it were summed, the difference would read
        // 1.50 instead of -5.50.
        day_summary_seed::post(d2, {{acc.agent, rs("7")}}, {{"p_bl_no", 2}, {"is_commission_tds", 1}});

        // A bill payment, and below it a voucher of entry type 1: neither is enough to list the
        // day, so the result goes from the 11th straight to the 13th.
        day_summary_seed::post(d3, {{acc.agent, rs("300")}, {acc.purchases, -rs("300")}}, {{"p_bl_no", 3}, {"far_pay", 1}});
        day_summary_seed::post(d3, {{acc.agent, rs("200")}, {acc.purchases, -rs("200")}}, {{"inv_no", 3}}, 1);

        day_summary_seed::post(d4, {{acc.agent, rs("300")}, {acc.purchases, -rs("300")}}, {{"v_bl_no", 4}});
        // A debit without any document. It counts as its entry type is 0, which is why the day's
        // debit is 320 against a credit of 300.
        day_summary_seed::post(d4, {{acc.purchases, -rs("20")}});
        // The sales return has entry type 1: it gives the day its SR kind, but its 60 stay out of
        // both sums.
        day_summary_seed::post(d4, {{acc.party, rs("60")}, {acc.sales, -rs("60")}}, {{"sr_inv_no", "SR/1"}}, 1);

        purchase_bill(later, 9, "100", "100");
        // The 12th is left out for the other firm; on the other three days its 999 and 990 would
        // spoil the sums if they were let in.
        for (const QDate& day : {d1, d2, d4}) other_firm_day(day);

        const std::vector<ds::Day> days = ds::summary_days(c(), fx->fid, d(4, 1), d(4, 30));
        QCOMPARE(days.size(), size_t(3));
        QCOMPARE(days[0].date, d1);
        QCOMPARE(days[0].credit, rs("1540"));
        QCOMPARE(days[0].debit, rs("1540"));
        QVERIFY(!days[0].differs());
        QCOMPARE(days[0].types(), QString("OP  OS  PCA"));
        QCOMPARE(days[1].date, d2);
        // The formatted text pads the rupees to two digits, hence "-05.50".
        QCOMPARE(format_00_00(days[1].shown_difference()), QString("-05.50"));
        QVERIFY(days[1].differs());
        QCOMPARE(days[1].types(), QString());
        QCOMPARE(days[2].date, d4);
        QCOMPARE(days[2].credit, rs("300"));
        QCOMPARE(days[2].debit, rs("320"));
        QCOMPARE(days[2].types(), QString("SCA  SR"));
        // Adds up the listed days: credits 1540 + 1000 + 300 = 2840, debits 1540 + 1005.50 + 320 =
        // 2865.50, and the difference is credit less debit, -25.50.
        const ds::Totals t = ds::summary_totals(days);
        QCOMPARE(t.credit, rs("2840"));
        QCOMPARE(t.debit, rs("2865.50"));
        QCOMPARE(t.difference, -rs("25.50"));

        // "Set PCA" turns the second day's unflagged lot into an own purchase.
        QCOMPARE(ds::set_pca_flags(c()), qint64(1));
        // The summary has to be read again to see the new flag; the list held in days is a copy
        // from before.
        QCOMPARE(ds::summary_days(c(), fx->fid, d2, d2)[0].types(), QString("OP"));
        // A period without rows gives an empty list, not an error or a row of zeros.
        QVERIFY(ds::summary_days(c(), fx->fid, d(6, 1), d(6, 30)).empty());
    }

    // A bill row on or just past the period's edges, across a month's end, of another firm
    // or without an account: the days listed and the sums they carry.
    void summary_days_edges_data()
    {
        // The period asked for is 25 April to 5 May, and a bill of 100 on 1 May is there in every
        // case. Each row adds one credit of 50 and says whether it has to appear.
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("other_firm");
        QTest::addColumn<bool>("with_account");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QString>("credit");
        // The first day belongs to the period: the row is listed and the credits come to 100 + 50
        // = 150.
        QTest::newRow("first day") << d(4, 25) << false << true << QStringList{"25-04-2017", "01-05-2017"} << "150";
        QTest::newRow("day before") << d(4, 24) << false << true << QStringList{"01-05-2017"} << "100";
        // The end of April lies inside the period, so it must be listed as a day of its own and
        // not be drawn into May.
        QTest::newRow("month's last day")
            << d(4, 30) << false << true << QStringList{"30-04-2017", "01-05-2017"} << "150";
        // The row falls on the day of the bill: still one listed day, but with the sum of both.
        QTest::newRow("with the month's first day")
            << d(5, 1) << false << true << QStringList{"01-05-2017"} << "150";
        // The last day is part of the period too; the 6th in the next row is not.
        QTest::newRow("last day") << d(5, 5) << false << true << QStringList{"01-05-2017", "05-05-2017"} << "150";
        QTest::newRow("day after") << d(5, 6) << false << true << QStringList{"01-05-2017"} << "100";
        QTest::newRow("other firm") << d(4, 30) << true << true << QStringList{"01-05-2017"} << "100";
        // A journal row that names no account still belongs to its day and has to be summed.
        QTest::newRow("no account") << d(5, 5) << false << false << QStringList{"01-05-2017", "05-05-2017"} << "150";
    }
    void summary_days_edges()
    {
        QFETCH(QDate, day);
        QFETCH(bool, other_firm);
        QFETCH(bool, with_account);
        QFETCH(QStringList, days);
        QFETCH(QString, credit);
        // The fixed bill. Its debit of 100 is the only one, as the added row has a credit alone.
        purchase_bill(d(5, 1), 1, "100", "100");
        // Inserted directly and not through the seed helpers, so that the account can be NULL. An
        // empty db::Param stands for that NULL.
        c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, entr_tp, p_bl_no) VALUES (?, ?, ?, ?, 0, 77)",
                 {other_firm ? other_fid : fx->fid, with_account ? db::Param(acc.agent) : db::Param(), day, rs("50")});
        QStringList listed;
        Money credits, debits;
        for (const ds::Day& one : ds::summary_days(c(), fx->fid, d(4, 25), d(5, 5))) {
            listed << one.date.toString("dd-MM-yyyy");
            credits += one.credit;
            debits += one.debit;
        }
        QCOMPARE(listed, days);
        QCOMPARE(credits, Money::from_text(credit));
        // The debits stay at 100 in every case, which shows that the added credit did not slip to
        // the other side.
        QCOMPARE(debits, rs("100"));
    }

    // The drill's balance text runs the purchase and sales texts together; the invoice list
    // sums each invoice of the day.
    void drill_sides()
    {
        // One purchase bill and two sales on the same day, each pair of amounts chosen so that the
        // two sides can be told apart.
        const QDate day = d(4, 20);
        purchase_bill(day, 1, "1000", "1005.50");
        sale_bill(day, 7, "500", "500");
        sale_bill(day, 8, "200", "210");
        other_firm_day(day);
        const ds::DaySides s = ds::day_sides(c(), fx->fid, day);
        // The sales figures cover both invoices: 500 + 200 in credit, 500 + 210 in debit. The two
        // parts follow each other without a blank, and the comparison holds the text to that.
        QCOMPARE(ds::balance_text(s),
                 QString("Purchase : Credit=1000.00 Debit=1005.50Sales : Credit=700.00 Debit=710.00"));
        // One entry an invoice, in the order of their numbers, so index 1 is invoice 8.
        const auto invoices = ds::day_invoice_sums(c(), fx->fid, day);
        QCOMPARE(invoices.size(), size_t(2));
        QCOMPARE(invoices[1].inv_no, qint64(8));
        QCOMPARE(invoices[1].credit, rs("200"));
        QCOMPARE(invoices[1].debit, rs("210"));
        // A day without postings gives no text at all, rather than a line of zeros.
        QCOMPARE(ds::balance_text(ds::day_sides(c(), fx->fid, d(4, 21))), QString());
    }

    // A credit surplus of 12.50 is balanced by a debit, a debit surplus of 3.25 by a credit,
    // each on the voucher of the day's last PCA sale; a day whose agency rows differ and a
    // day without PCA sales keep their difference. Cleared days show 0 and are skipped later.
    void pca_round_offs()
    {
        // Each of the four days has another reason for its difference: the first two may be
        // rounded off, the last two may not.
        const QDate d1 = d(5, 1), d2 = d(5, 2), d3 = d(5, 3), d4 = d(5, 4);
        // A plain sale that balances. It has a higher number than the PCA sales of the day, so
        // picking the last sale of any kind would choose the wrong voucher.
        sale_bill(d1, 7, "500", "500");
        // Bills 5 and 6 are both PCA sales; the round-off must go to 6, the later of the two.
        sale_bill(d1, 5, "100", "100", true);
        // 112.50 against 100 is the whole difference of the day, a credit surplus of 12.50.
        const qint64 last_pca = sale_bill(d1, 6, "112.50", "100", true);
        sale_bill(d2, 9, "100", "103.25", true);
        // Here the difference of 10 comes from agency rows, and the PCA sale of the day is itself
        // in balance. Rounding off would hide an error made elsewhere, so the day is left alone.
        day_summary_seed::post(d3, {{acc.agent, rs("50")}, {acc.purchases, -rs("40")}}, {{"v_bl_no", 3}});
        sale_bill(d3, 10, "100", "100", true);
        // The purchase bill is out by 10 and no PCA sale exists on that day whose voucher could
        // take a round-off line.
        purchase_bill(d4, 4, "1000", "990");
        for (const QDate& day : {d1, d2, d3, d4}) other_firm_day(day);

        const std::vector<ds::Day> before = ds::summary_days(c(), fx->fid, d1, d4);
        QCOMPARE(before.size(), size_t(4));
        // The result counts the days that were balanced: 2 of the 4 handed in.
        QCOMPARE(ds::post_pca_round_offs(session_books().of_firm(fx->fid), listed(before)), 2);
        // The account was not seeded; the posting has to open it when it first needs it.
        const qint64 round_off = c().scalar("SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ?",
                                            {fx->fid, "PCA Round Off"}).toLongLong();
        QVERIFY(round_off > 0);
        // Read in date order, so the first line belongs to the credit surplus and the second to
        // the debit surplus.
        const db::Rows lines = c().query("SELECT tr_dt, q_id, inv_no, pca_sales, jrnl, entr_tp, credit, debit, prt "
                                         "FROM cash_book WHERE fid = ? AND hd_id = ? ORDER BY tr_dt",
                                         {fx->fid, round_off});
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines[0].date("tr_dt"), d1);
        // The line joins the voucher of bill 6 and takes over its number and PCA mark, so it
        // travels with that sale wherever rows are picked by document.
        QCOMPARE(lines[0].i64("q_id"), last_pca);
        QCOMPARE(lines[0].i64("inv_no"), qint64(6));
        QCOMPARE(lines[0].i64("pca_sales"), qint64(1));
        // This mark tells a round-off line from the sale's own rows, while entry type 0 lets the
        // line count in the day's sums.
        QCOMPARE(lines[0].i64("jrnl"), qint64(2));
        QCOMPARE(lines[0].i64("entr_tp"), qint64(0));
        // The surplus was in credit, so the line is a debit of the same size. The unused side has
        // to be NULL and not 0.
        QCOMPARE(lines[0].money("debit"), rs("12.50"));
        QVERIFY(lines[0].is_null("credit"));
        QCOMPARE(lines[0].text("prt"), QString("Being Amount Transfer"));
        QCOMPARE(lines[1].money("credit"), rs("3.25"));
        QVERIFY(lines[1].is_null("debit"));

        // The summary is read anew, since the posting does not change the list it was given.
        const std::vector<ds::Day> after = ds::summary_days(c(), fx->fid, d1, d4);
        QVERIFY(!after[0].differs());
        QVERIFY(!after[1].differs());
        // The day has two PCA sales and still reads OS alone: the PCA code does not come from a
        // sale's mark, and no lot was seeded here.
        QCOMPARE(after[0].types(), QString("OS"));
        QCOMPARE(after[2].shown_difference(), rs("10"));
        QCOMPARE(after[3].shown_difference(), rs("10"));
        // A second run adds nothing: the cleared days now have a difference of 0, and the other
        // two are refused for the same reasons as before.
        QCOMPARE(ds::post_pca_round_offs(session_books().of_firm(fx->fid), listed(after)), 0);
        // Both days share a single account; the second posting must find the one opened by the
        // first.
        QCOMPARE(count("head_master", "hd_nm = 'PCA Round Off'"), qint64(1));

        // Deleting takes every round-off line of the firm, of any date, and no other row.
        const qint64 rows = count("cash_book");
        // The firm comes from the books, and the result is the number of lines removed. Comparing
        // the count of cash_book before and after shows that nothing else went with them.
        QCOMPARE(ds::delete_pca_round_offs(session_books().of_firm(fx->fid), session().year_from), qint64(2));
        QCOMPARE(count("cash_book"), rows - 2);
        // Four days with two rows each were posted for the other firm under the same jrnl mark,
        // and all 8 must still be there.
        QCOMPARE(count("cash_book", "jrnl = 2 AND fid = ?", {other_fid}), qint64(8));
    }

    // A round-off line that cannot be written leaves the journal and the accounts as they were.
    void pca_failure_writes_nothing()
    {
        // The first day needs a debit line and the second a credit line. As the trigger refuses
        // credits alone, the first line can be written before the second one fails.
        sale_bill(d(5, 1), 5, "112.50", "100", true);
        sale_bill(d(5, 2), 9, "100", "103.25", true);
        const qint64 rows = count("cash_book");
        const std::vector<ds::Day> days = ds::summary_days(c(), fx->fid, d(5, 1), d(5, 2));
        {
            // The block limits the trigger's life, so the journal is free again for the checks
            // that follow. The sales were posted before it was set.
            RefusingTrigger refuse(c(), "cash_book", "NEW.jrnl = 2 AND NEW.credit IS NOT NULL");
            QVERIFY_THROWS_EXCEPTION(db::Error, ds::post_pca_round_offs(session_books().of_firm(fx->fid), listed(days)));
        }
        // Neither the line for the first day nor the new account may remain: the whole run has to
        // be undone, not just the day that failed.
        QCOMPARE(count("cash_book"), rows);
        QCOMPARE(count("head_master", "hd_nm = 'PCA Round Off'"), qint64(0));
    }

    // "Set PCA" sets every firm's lots from their bags: 1 with a marked bag, else 0.
    void pca_flags()
    {
        // Three starting points: a lot with no flag, one flagged 1 without cause, and one of the
        // other firm.
        const qint64 marked = seed::lot(acc.agent, d(6, 1), 1, 1, Money(1000), 3);
        const qint64 plain = seed::lot(acc.agent, d(6, 1), 1, 2, Money(1000), 2, {{"buy", 1}});
        const qint64 other = seed::lot(other_agent, d(6, 1), 1, 1, Money(1000), 2, {}, other_fid);
        seed::bag(marked, seed::Bag::gunny, 50);
        // A single marked bag beside an unmarked one is enough to flag the lot.
        seed::bag(marked, seed::Bag::gunny, 50, 1);
        seed::bag(plain, seed::Bag::gunny, 50);
        seed::bag(other, seed::Bag::gunny, 50, 1);
        // The 2 is the number of lots with a marked bag, over both firms; the plain lot is not in
        // it, although its flag is reset from 1 to 0.
        QCOMPARE(ds::set_pca_flags(c()), qint64(2));
        // Reads the flag back from the table. A NULL would also read as 0 here.
        const auto buy = [&](qint64 lot) {
            return c().scalar("SELECT buy FROM daily_entry_master WHERE lot_code = ?", {lot}).toLongLong();
        };
        QCOMPARE(buy(marked), qint64(1));
        QCOMPARE(buy(plain), qint64(0));
        QCOMPARE(buy(other), qint64(1));
    }

    // Each bill of the day gets its own lots' bags and weight and its first lot's agent bill
    // number, on its credit rows of the day above 100 only.
    void purchase_list_stamps()
    {
        // Bill 11 has two lots and bill 12 one. The rows around them test what must stay
        // unstamped.
        const QDate day = d(7, 5);
        const qint64 a = seed::lot(acc.agent, day, 1, 1, Money(1000), 10,
                                   {{"purchase_bill_number", 11}, {"agents_bill_number", "71"}});
        const qint64 b = seed::lot(acc.agent, day, 1, 2, Money(1000), 5,
                                   {{"purchase_bill_number", 11}, {"agents_bill_number", "75"}});
        const qint64 c12 = seed::lot(acc.agent, day, 1, 3, Money(1000), 7,
                                     {{"purchase_bill_number", 12}, {"agents_bill_number", "72A"}});
        // Bags of different kinds count alike towards the weight: bill 11 comes to 500.5 + 20 +
        // 250 = 770.5 kg.
        seed::bag(a, seed::Bag::gunny, 500.5);
        seed::bag(a, seed::Bag::andgi, 20);
        seed::bag(b, seed::Bag::gunny, 250);
        seed::bag(c12, seed::Bag::gunny, 350);
        purchase_bill(day, 11, "5000", "5000");
        purchase_bill(day, 12, "3500", "3500");
        // A bill of 80 lies under the limit of 100 and gets no stamp.
        purchase_bill(day, 13, "80", "80");
        // The same bill number on the next day. Its credit is large enough, so it is the date
        // alone that must keep the stamp off it.
        purchase_bill(d(7, 6), 11, "3000", "3000");
        other_firm_day(day);

        const auto stamps = ds::purchase_list_stamps(c(), fx->fid, day);
        // The stamps are worked out first without writing them; bill 13 has none.
        QCOMPARE(stamps.size(), size_t(2));
        // The bag counts of the lots are added, 10 + 5, and not the number of bags weighed.
        QCOMPARE(stamps[0].bags, qint64(15));
        QCOMPARE(stamps[0].weight, 770.5);
        // Two lots of the bill name different agent bills, 71 and 75; the first lot decides.
        QCOMPARE(stamps[0].agents_bill, qint64(71));
        QCOMPARE(stamps[1].bags, qint64(7));
        // The agent's bill number is text in the lot but a number in the stamp, so "72A" becomes
        // 72.
        QCOMPARE(stamps[1].agents_bill, qint64(72));
        QCOMPARE(ds::stamp_purchase_list(c(), fx->fid, day), qint64(2));
        const auto row = c().first("SELECT total_bags, total_wt, bill_number FROM cash_book WHERE fid = ? "
                                   "AND p_bl_no = 11 AND tr_dt = ? AND credit IS NOT NULL",
                                   {fx->fid, day});
        QCOMPARE(row->i64("total_bags"), qint64(15));
        QCOMPARE(row->dbl("total_wt"), 770.5);
        QCOMPARE(row->i64("bill_number"), qint64(71));
        // Counted over the whole journal: the debit rows, the bill of 80, the next day and the
        // other firm have no stamp.
        QCOMPARE(count("cash_book", "total_bags IS NOT NULL"), qint64(2));
        // The report finds its rows through the stamps just written, by total_bags>0, so stamping
        // has to come before printing.
        QCOMPARE(ds::purchase_list_formula(day, 3),
                 QString("{Cash_book.tr_dt}=#05-07-2017# and {cash_book.fid}=3 and {cash_book.total_bags}>0"
                         " and {cash_book.credit}>10"));
    }

    // The stamp holds the bill's weight as its bags weigh: 100.1 and 200.2 kg summed as
    // REALs are 300.29999999999995.
    void a_stamp_holds_the_weight_weighed()
    {
        const QDate day = d(7, 5);
        const qint64 a = seed::lot(acc.agent, day, 1, 1, Money(1000), 2,
                                   {{"purchase_bill_number", 11}, {"agents_bill_number", "71"}});
        // Neither weight can be held exactly as a binary fraction, which is what brings out the
        // error in a plain sum.
        seed::bag(a, seed::Bag::gunny, 100.1);
        seed::bag(a, seed::Bag::gunny, 200.2);
        purchase_bill(day, 11, "3003", "3003");
        QCOMPARE(ds::stamp_purchase_list(c(), fx->fid, day), qint64(1));
        const auto row = c().first("SELECT total_wt FROM cash_book WHERE p_bl_no = 11 AND credit IS NOT NULL");
        // Compared as texts of 17 digits, enough to tell any two doubles apart. A QCOMPARE of the
        // doubles themselves allows a small tolerance and would accept the inexact sum as well.
        QCOMPARE(QString::number(row->dbl("total_wt"), 'g', 17), QString::number(300.3, 'g', 17));
    }

    // A bill's total goes to the rupee, a half to the even rupee, before it is summed.
    void purchase_book_rounding_data()
    {
        QTest::addColumn<QString>("others");
        QTest::addColumn<QString>("total");
        QTest::newRow("whole") << "858" << "10858";
        // 10000 + 858.50 = 10858.50 lies halfway, and the even neighbour is 10858. Ordinary
        // rounding would give 10859.
        QTest::newRow("half down to even") << "858.50" << "10858";
        // 10859.50 is halfway too, but here the even neighbour is the upper one, 10860.
        QTest::newRow("half up to even") << "859.50" << "10860";
        // One paisa above the half, and the total goes up to 10859; the rule of the even rupee is
        // for exact halves.
        QTest::newRow("above half") << "858.51" << "10859";
    }
    void purchase_book_rounding()
    {
        QFETCH(QString, others);
        QFETCH(QString, total);
        // One quintal at 10000 makes the goods a round sum, so the charge in others alone decides
        // the fraction.
        seed::lot(acc.agent, d(8, 1), 1, 1, Money(10000), 10,
                  {{"purchase_bill_number", 1}, {"agents_bill_number", "9"}, {"quintal", 1.0}, {"kg", 0.0},
                   {"others", Money::from_text(others)}});
        const ds::PurchaseBook book = ds::purchase_book(c(), fx->fid, d(8, 1), d(8, 1));
        QCOMPARE(book.bills, 1);
        QCOMPARE(book.bills_total, Money::from_text(total));
    }

    // Two lots at 3000 and 3100; the first lot's charges count once, the association fee not
    // at all; the same bill number on two dates is two bills; a bill without an agent's bill
    // number is left out, one with it on one of its rows counts whole.
    void purchase_book_totals()
    {
        // Without asf these charges add up to 30 + 45.50 + 12 + 20.25 + 150 + 0.25 = 258.00. The
        // 99 of asf is there to show up in the total if it were counted.
        const seed::Columns charges{{"pkng", Money(30)},  {"hml", rs("45.50")}, {"wtf", Money(12)},
                                    {"vat", Money(0)},    {"ces", rs("20.25")}, {"dal", Money(150)},
                                    {"others", Money(0)}, {"roundoff", rs("0.25")}, {"asf", Money(99)}};
        seed::Columns first{{"purchase_bill_number", 1}, {"agents_bill_number", "71"}, {"quintal", 2.0}, {"kg", 50.0}};
        // The charges are appended to the first lot's own columns, so this lot alone holds the
        // full set.
        first.insert(first.end(), charges.begin(), charges.end());
        seed::lot(acc.agent, d(8, 1), 1, 1, Money(3000), 10, first);
        // The second lot has no agent's bill number, yet its goods count, as the first lot has
        // one. Its packing of 500 must be ignored because the charges are taken from the first
        // lot.
        seed::lot(acc.agent, d(8, 1), 1, 2, Money(3100), 4,
                  {{"purchase_bill_number", 1}, {"quintal", 1.0}, {"kg", 0.0}, {"pkng", Money(500)}});
        // Goods are 2.5 quintals at 3000 plus 1 at 3100, 7500 + 3100 = 10600; with the charges of
        // 258 the bill is 10858.
        QCOMPARE(ds::purchase_book(c(), fx->fid, d(8, 1), d(8, 1)).bills_total, Money(10858));
        const ds::PurchaseBook one = ds::purchase_book(c(), fx->fid, d(8, 1), d(8, 1));
        QCOMPARE(one.goods, Money(10600));
        // The single charges are checked as well, since two errors could cancel each other in the
        // total. Packing stays at 30, not 530.
        QCOMPARE(one.packing, Money(30));
        QCOMPARE(one.hamali, rs("45.50"));
        QCOMPARE(one.cess, rs("20.25"));
        QCOMPARE(one.round_off, rs("0.25"));

        // Bill number 1 once more, but on the next day, so it counts as a second bill. 25.5 kg at
        // 601 gives 153.255, a fraction the goods must keep and the bill's total must round away.
        seed::lot(acc.agent, d(8, 2), 1, 1, rs("601"), 1,
                  {{"purchase_bill_number", 1}, {"agents_bill_number", "72"}, {"quintal", 0.0}, {"kg", 25.5}});
        // Bill 2 has no agent's bill number on any of its rows, so its 1000 stay out of goods and
        // total.
        seed::lot(acc.agent, d(8, 2), 1, 2, Money(1000), 1, {{"purchase_bill_number", 2}, {"quintal", 1.0}, {"kg", 0.0}});
        seed::lot(other_agent, d(8, 1), 1, 1, Money(3000), 1,
                  {{"purchase_bill_number", 1}, {"agents_bill_number", "1"}, {"quintal", 9.0}, {"kg", 0.0}}, other_fid);
        const ds::PurchaseBook book = ds::purchase_book(c(), fx->fid, d(8, 1), d(8, 2));
        QCOMPARE(book.bills, 2);
        // The goods are summed unrounded: 10600 + 153.255.
        QCOMPARE(book.goods, rs("10753.255"));
        // The totals are rounded bill by bill and then added, so the second bill brings in exactly
        // 153.
        QCOMPARE(book.bills_total, Money(10858 + 153));
        // A period whose end lies before its start finds no bills and is no error.
        QCOMPARE(ds::purchase_book(c(), fx->fid, d(8, 2), d(8, 1)).bills, 0);

        // The totals travel to the report in one row of a general scratch table, whose column
        // names do not tell what they hold here.
        ds::write_purchase_book_totals(c(), fx->fid, d(8, 1), d(8, 2), book);
        const auto row = c().first("SELECT fid, hid, credit, debit, its_d, cls_d, cls_c FROM tmp_hd_dtls");
        QCOMPARE(count("tmp_hd_dtls"), qint64(1));
        // credit holds the packing and debit the hamali; its_d below is the 150 of dal, cls_d the
        // goods and cls_c the total of the bills.
        QCOMPARE(row->money("credit"), Money(30));
        QCOMPARE(row->money("debit"), rs("45.50"));
        QCOMPARE(row->dbl("its_d"), 150.0);
        QCOMPARE(row->dbl("cls_d"), 10753.255);
        QCOMPARE(row->dbl("cls_c"), 11011.0);
        // The formula repeats the rule of the totals, a purchase bill number and an agent's bill
        // number, with both days included.
        QCOMPARE(ds::purchase_book_formula(d(8, 1), d(8, 2), 3),
                 QString("isnull({daily_entry_master.purchase_bill_number})=false and "
                         "{daily_entry_master.agents_bill_number}<>'' and {daily_entry_master.tranct_date}>=#01-08-2017#"
                         " and {daily_entry_master.tranct_date}<=#02-08-2017# and {daily_entry_master.fid}=3"));
        // For a single day the formula still names both ends, with the same date twice.
        QCOMPARE(ds::sales_summary_formula(d(4, 1), d(4, 1), 3),
                 QString("{invoice_details_master.tranct_date}>=#01-04-2017# and "
                         "{invoice_details_master.tranct_date}<=#01-04-2017# and {invoice_details_master.fid}=3"));
    }
    // The day totals the summary and the list of bills to be checked read, against the rows
    // they sum, after every kind of write to the journal, the lots and the bags (a save, a
    // re-save, a delete, a restore).
    void day_totals_follow_every_write_data()
    {
        // The row's name tells the story and the number picks the list of steps below.
        QTest::addColumn<int>("scenario");
        QTest::newRow("a voucher posted, its kinds and amounts re-saved, moved, deleted and restored") << 0;
        QTest::newRow("lots saved, billed, bought, moved to another agent, day and firm, deleted and restored") << 1;
        QTest::newRow("bags weighed for a party, unmarked, moved and deleted") << 2;
    }
    void day_totals_follow_every_write()
    {
        QFETCH(int, scenario);
        const QDate day = d(6, 10);
        // Filled in by the first step of a scenario and used by the later ones. The steps capture
        // them by reference, so they see the value once it is set.
        qint64 q = 0, lot = 0;
        // Changes the voucher under test. Its q_id is appended last, because the condition's
        // placeholder follows those in the SET part.
        const auto voucher = [&](const char* set, const db::Params& p = {}) {
            db::Params all = p;
            all.push_back(q);
            c().exec(QString("UPDATE cash_book SET %1 WHERE q_id = ?").arg(set), all);
        };
        // Changes every lot of the firm at once, so one statement can touch several kept rows of
        // the totals.
        const auto lots = [&](const char* set, const db::Params& p = {}) {
            db::Params all = p;
            all.push_back(fx->fid);
            c().exec(QString("UPDATE daily_entry_master SET %1 WHERE fid = ?").arg(set), all);
        };
        // The steps are kept as functions and run one by one further down, so that each write can
        // be followed by its own check.
        std::vector<std::pair<const char*, std::function<void()>>> steps;
        switch (scenario) {
        case 0:
            // The voucher is led through the marks that decide where a journal row is summed:
            // payment, TDS, entry type and each kind of document, then its amounts, day and firm.
            steps = {
                {"a purchase bill posted", [&] { q = purchase_bill(day, 1, "1000", "990"); }},
                {"a sale bill and a plain entry posted", [&] {
                     // Other rows of the same day are present as well, so a step that moves the
                     // voucher has to leave their share in the totals.
                     sale_bill(day, 7, "500", "500", true);
                     day_summary_seed::post(day, {{acc.agent, rs("20")}, {acc.purchases, -rs("20")}});
                 }},
                {"paid as a bill payment", [&] { voucher("far_pay = 1"); }},
                {"its TDS on commission marked", [&] { voucher("far_pay = NULL, is_commission_tds = 1"); }},
                {"of another entry type", [&] { voucher("is_commission_tds = NULL, entr_tp = 1"); }},
                {"an agency bill again of type 0", [&] { voucher("entr_tp = 0, p_bl_no = NULL, v_bl_no = 4"); }},
                {"a sales return and a k-bill", [&] { voucher("v_bl_no = NULL, sr_inv_no = 'SR/1', k_bl_no = 2"); }},
                {"a PCA sale", [&] { voucher("sr_inv_no = NULL, k_bl_no = NULL, inv_no = 9, pca_sales = 1"); }},
                {"without documents", [&] { voucher("inv_no = NULL, pca_sales = NULL"); }},
                {"amounts re-saved", [&] { voucher("credit = credit + ?", {rs("0.01")}); }},
                {"moved a day on", [&] { voucher("tr_dt = ?", {day.addDays(1)}); }},
                {"moved to the other firm", [&] { voucher("fid = ?", {other_fid}); }},
                {"back, undated", [&] { voucher("fid = ?, tr_dt = NULL", {fx->fid}); }},
                {"dated again and kept aside", [&] {
                     // The row is copied with all its columns before it is deleted, so that
                     // restoring it is an insert of an existing voucher and not a new posting.
                     voucher("tr_dt = ?, p_bl_no = 3", {day});
                     c().exec("CREATE TEMPORARY TABLE kept_voucher AS SELECT * FROM cash_book WHERE q_id = ?", {q});
                 }},
                {"deleted", [&] { c().exec("DELETE FROM cash_book WHERE q_id = ?", {q}); }},
                {"restored", [&] {
                     // The columns match one for one, as the copy was made from the same table.
                     // The copy is dropped afterwards to free its name.
                     c().exec("INSERT INTO cash_book SELECT * FROM kept_voucher");
                     c().exec("DROP TABLE kept_voucher");
                 }},
                {"the day's journal deleted at once", [&] { c().exec("DELETE FROM cash_book WHERE fid = ?", {fx->fid}); }},
            };
            break;
        case 1:
            // The lots differ in agent, flag and bag count; 2.5 bags make sure that halves are
            // kept in the totals.
            steps = {
                {"lots of two agents and one without", [&] {
                     lot = seed::lot(acc.agent, day, 1, 1, Money(1000), 10);
                     seed::lot(acc.agent, day, 1, 2, Money(1000), 2.5);
                     seed::lot(acc.party, day, 1, 3, Money(1000), 4);
                     // One lot loses its agent, as rows with a NULL in a grouping column are
                     // easily missed when totals are kept by update.
                     c().exec("UPDATE daily_entry_master SET hd_id = NULL WHERE lot_number = 3");
                 }},
                {"billed", [&] { c().exec("UPDATE daily_entry_master SET purchase_bill_number = 5 WHERE lot_code = ?", {lot}); }},
                {"bought (own purchase)", [&] { lots("buy = 0"); }},
                {"for a party", [&] { lots("buy = 1"); }},
                {"bags re-counted", [&] { lots("no_of_bags = no_of_bags + 0.5"); }},
                {"to another agent", [&] { lots("hd_id = ?", {acc.party}); }},
                {"a day on", [&] { lots("tranct_date = ?, buy = 0", {day.addDays(1)}); }},
                {"kept aside", [&] {
                     // Copied before the move to the other firm, so the restore later brings the
                     // lots back under the first one.
                     c().exec("CREATE TEMPORARY TABLE kept_lots AS SELECT * FROM daily_entry_master WHERE fid = ?", {fx->fid});
                 }},
                {"to the other firm", [&] {
                     // Firm and agent no longer belong together after this; it is the totals that
                     // are tested here, which have to leave one firm and arrive at the other.
                     c().exec("UPDATE daily_entry_master SET fid = ? WHERE fid = ?", {other_fid, fx->fid});
                 }},
                {"deleted", [&] { c().exec("DELETE FROM daily_entry_master WHERE fid = ?", {other_fid}); }},
                {"restored", [&] {
                     c().exec("INSERT INTO daily_entry_master SELECT * FROM kept_lots");
                     c().exec("DROP TABLE kept_lots");
                 }},
            };
            break;
        default:
            // The bags get a scenario of their own, since their marks can change while the lot row
            // stays as it is.
            steps = {
                {"bags of a lot, two for a party", [&] {
                     // Two of the three bags are marked for a party. The weights differ, so the
                     // next step can pick a single bag by its weight.
                     lot = seed::lot(acc.agent, day, 1, 1, Money(1000), 3);
                     seed::bag(lot, seed::Bag::gunny, 50, 1);
                     seed::bag(lot, seed::Bag::gunny, 40, 1);
                     seed::bag(lot, seed::Bag::gunny, 30);
                 }},
                {"one unmarked", [&] { c().exec("UPDATE ind_wt_master SET for_buy = 0 WHERE ind_wt = 50"); }},
                {"marked again, a day on", [&] { c().exec("UPDATE ind_wt_master SET for_buy = 1, tranct_date = ?", {day.addDays(1)}); }},
                {"re-weighed", [&] { c().exec("UPDATE ind_wt_master SET ind_wt = 45"); }},
                {"one deleted", [&] {
                     // Removes one marked bag while another remains, so the day has to stay marked
                     // until the last step deletes the rest.
                     c().exec("DELETE FROM ind_wt_master WHERE sr_no = (SELECT MIN(sr_no) FROM ind_wt_master WHERE for_buy = 1)");
                 }},
                {"all deleted", [&] { c().exec("DELETE FROM ind_wt_master"); }},
            };
        }
        // The totals are checked after every step and not just at the end, where a later write
        // could have covered an earlier error.
        for (const auto& [step, write] : steps) {
            write();
            const QStringList wrong = day_total_differences();
            // QFAIL leaves the test at the first wrong step; its message names the step and the
            // rows that differed.
            if (!wrong.isEmpty()) QFAIL(qPrintable(QString("%1: %2").arg(step, wrong.join("; "))));
        }
    }

    // A lot and its bags typed while another copy's save holds the firm's number lock are
    // stored at once (their day totals need no number), and kept true.
    void lots_and_bags_written_during_another_copys_save_are_stored_at_once()
    {
        // The case needs two writers at the same time, so it is run on PostgreSQL alone.
        if (c().is_sqlite()) QSKIP("SQLite holds one write lock for every writer");
        const QDate day = d(6, 14);
        // A second connection to the same database plays the other copy, since a lock would not
        // stand in the way of the connection that holds it.
        db::Connection other("tst_saving_copy", c().link().target());
        db::Transaction saving(other);
        saving.lock("invoice_details_master", fx->fid);
        other.scalar("SELECT 1");
        // The try form of the lock returns at once. False proves that the other connection holds
        // it; without this check the test could pass with no lock in place.
        QVERIFY(!c().scalar("SELECT pg_try_advisory_xact_lock(?, ?)", {db::kFirmNumbersClass, fx->fid}).toBool());
        // A write that waited for the lock fails here instead of when the save ends.
        c().exec("SET lock_timeout = 2000");
        // The setting belongs to the shared connection, so it is put back on every way out, a
        // failure included, and does not reach the tests that follow.
        const auto back = qScopeGuard([this] { c().exec("RESET lock_timeout"); });
        try {
            // Adding a lot comes first, then its bags, a new count, a delete and a change of
            // agent: each of them touches the day totals and none may wait for the lock.
            const qint64 lot = lots::add_lot(c(), {{"hd_id", acc.agent}, {"tranct_date", day}, {"it_id", 1},
                                                   {"lot_number", 1}, {"rate", Money(1000)}, {"no_of_bags", 3.0},
                                                   {"fid", fx->fid}, {"type", 1}});
            const lots::Columns bag{{"lot_code", lot}, {"hd_id", acc.agent}, {"tranct_date", day}, {"it_id", 1},
                                    {"lot_number", 1}, {"fid", fx->fid}, {"for_buy", 1}, {"ind_wt", 50.0}};
            lots::insert_bag(c(), bag);
            lots::insert_bag(c(), bag);
            // The bag count is set by hand to 2.5 and so no longer equals the number of bags
            // written.
            lots::set_bag_count(c(), lot, 2.5);
            c().exec(lots::bags_sql("DELETE FROM ind_wt_master WHERE sr_no = (SELECT MIN(sr_no) FROM ind_wt_master "
                                    "WHERE lot_code = ?)"),
                     {lot});
            lots::move_to_agent(c(), lot, acc.party, 0);
        } catch (const db::Error& e) {
            // A write that ran into the timeout arrives here, and its text is shown as the reason
            // for the failure.
            QFAIL(qPrintable(e.text()));
        }
        // The lock was held during every write above and is given up only now; the totals are
        // compared after that.
        saving.rollback();
        QCOMPARE(day_total_differences(), QStringList());
    }

    // Two copies typing lots and bags of one agent and day at once, each lot with its bags in
    // a transaction of its own, most taken away again at once (the kept rows made, emptied
    // and made again under the other's writes): the day's totals are the rows.
    void two_copies_writing_one_agents_day_keep_its_totals()
    {
        const QDate day = d(6, 15);
        // Plain local copies for the function that both workstations run. It writes through the
        // connection it is handed and not through c().
        const qint64 agent = acc.agent, fid = fx->fid;
        const std::array<QString, 2> errors =
            run_two_workstations(c().link().target(), "tst_typing_copy", [&](int worker, db::Connection& on) {
                // Twelve rounds each, with the lot number made from worker and round so that the
                // two copies do not use the same one.
                for (int round = 0; round < 12; ++round) {
                    // A lot and its two bags are committed together, so the other copy sees either
                    // none or all of them.
                    db::Transaction tx(on);
                    const qint64 lot = lots::add_lot(on, {{"hd_id", agent}, {"tranct_date", day}, {"it_id", 1},
                                                          {"lot_number", worker * 100 + round}, {"rate", Money(1000)},
                                                          {"no_of_bags", 2.0}, {"fid", fid}, {"type", 1},
                                                          {"buy", round % 3 == 0 ? 0 : 1}});
                    for (int b = 0; b < 2; ++b)
                        lots::insert_bag(on, {{"lot_code", lot}, {"hd_id", agent}, {"tranct_date", day}, {"it_id", 1},
                                              {"lot_number", worker * 100 + round}, {"fid", fid}, {"for_buy", 1},
                                              {"ind_wt", 40.0 + b}});
                    tx.commit_in_one_wait();
                    // Rounds 3, 7 and 11 keep their lot; in the other nine it is deleted again.
                    if (round % 4 == 3) continue;
                    // The delete has a transaction of its own after the commit, so the totals have
                    // really been stored and shared before they are taken back.
                    db::Transaction away(on);
                    lots::delete_by_number(on, fid, day, agent, worker * 100 + round);
                    away.commit_in_one_wait();
                }
            });
        // Errors come back as texts from each copy; a deadlock or a refused write would be seen
        // here.
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        // Three lots kept by each of two copies make 6. This is checked first, as totals that
        // agree with the wrong rows would prove little.
        QCOMPARE(count("daily_entry_master", "fid = ? AND tranct_date = ?", {fid, day}), qint64(6));
        QCOMPARE(day_total_differences(), QStringList());
    }

    // A database without the day totals builds them from its rows at once; a kept row gone
    // wrong is found and put right by the rebuild; the summary and the bills to be checked
    // read them.
    void day_totals_built_once_and_mended()
    {
        // The day has a billed lot of 10 bags and an unbilled one of 2.5 for another account, so
        // the checks below can tell lots, billed lots and bags apart.
        const QDate day = d(6, 12);
        purchase_bill(day, 1, "1000", "1000");
        seed::lot(acc.agent, day, 1, 1, Money(1000), 10, {{"purchase_bill_number", 1}, {"buy", 0}});
        seed::lot(acc.party, day, 1, 2, Money(1000), 2.5);
        // The triggers go before the table: they keep day_totals up to date, and a table built
        // anew has to come from the rows and not from them.
        schema::drop_day_totals_triggers(c());
        c().exec("DROP TABLE day_totals");
        // Must both create the table and fill it from the rows already there; the comparison right
        // after it finds no difference.
        schema::ensure_day_totals(c());
        QCOMPARE(day_total_differences(), QStringList());
        const auto checking = bills_to_check(c(), fx->fid, day, day);
        QCOMPARE(checking.size(), size_t(1));
        // Two lots on the day, one of them with a purchase bill number and so checked, and 10 +
        // 2.5 bags over both.
        QCOMPARE(checking[0].purchases, qint64(2));
        QCOMPARE(checking[0].checked, qint64(1));
        QCOMPARE(checking[0].bags, 12.5);
        QCOMPARE(ds::summary_days(c(), fx->fid, day, day)[0].types(), QString("OP"));

        // Spoils the kept journal row behind the triggers' back, by writing to the totals table
        // itself and not to the journal.
        c().exec("UPDATE day_totals SET credit = credit + 1 WHERE fid = ? AND src = ?",
                 {fx->fid, int(schema::DaySource::journal)});
        // The first call reports the spoilt row and mends it, so the second finds nothing. The
        // order of the two lines is the test.
        QCOMPARE(day_total_differences().size(), qsizetype(1));
        QCOMPARE(day_total_differences(), QStringList());
        // The summary reads the kept totals, so it shows 1000 again because the row was mended;
        // the journal itself was not touched.
        QCOMPARE(ds::summary_days(c(), fx->fid, day, day)[0].credit, rs("1000"));
    }
};

// As the class is declared in this .cpp, its moc output is included right after the main macro.
QTEST_MAIN(TstDaySummary)
#include "tst_day_summary.moc"

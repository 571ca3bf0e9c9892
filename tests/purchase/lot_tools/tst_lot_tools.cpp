/*
 * Calls the functions behind the lot tools directly, without a form, and compares their results
 * with rows seeded for the purpose. init() reseeds before each test, and each test then builds its
 * own accounts and lots, often with lots of a second firm that must stay out of the result. Lists
 * are turned into lines of text, so one comparison covers both figures and order. The print tables
 * are written from lists read beforehand and then checked in the database.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/mdl_chili_account.h"
#include "purchase/padatal_seed.h"
#include "engine/purchase/lot_tools/mdl_lot_tools.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include "engine/purchase/padatal/mdl_padatal.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/weight_compare.h"
#include <QTest>

using seed::d;
using seed::rs;

// The lot tools' lists and writes: moving a lot to another agent, the days with bills to
// check, an item's lots by quality, line or agent with their print rows and corrections,
// and the lots with bags not yet in a cost sheet, each checked against the per-lot
// questions of the purchase module on the same data.
class TstLotTools : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // The second firm is made once for the run, while the item is made again for each test.
    qint64 other_fid = 0;
    qint64 item = 0;

    db::Connection& c() { return main_db(); }
    // Counts over all firms unless the condition names one, so a row written for the wrong firm or
    // left over from earlier would show.
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        // This must come before anything else is seeded; the item it returns is the one the lots
        // of the tests are bought under.
        item = padatal_seed::begin_test(fx->fid);
        // The print functions fill these tables and the tests count their rows without a
        // condition, so they have to start empty.
        seed::clear_tables({"tmp_qdtls", "tmp_cshbk", "tmpbal"});
    }

    // A 10-bag lot moves with its bags to the account named; the refusals write nothing.
    void transfer_data()
    {
        // case_name picks the input to spoil in transfer(), which compares its exact text; one
        // that matches no comparison there runs as a plain move. An empty refusal means that the
        // move must succeed.
        QTest::addColumn<QString>("case_name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("moved") << "moved" << "";
        QTest::newRow("not among the listed lots") << "not listed" << "Check For Correct Lot Code";
        QTest::newRow("typed with a blank") << "blank" << "Check For Correct Lot Code";
        QTest::newRow("in a posted bill") << "posted" << "Bill Already Posted.Purchase Reference No is 41";
        QTest::newRow("an account of another firm") << "foreign account" << "Sorry Invalid Account Name";
        QTest::newRow("no such account") << "unknown account" << "Sorry Invalid Account Name";
    }
    void transfer()
    {
        QFETCH(QString, case_name);
        QFETCH(QString, refusal);
        const qint64 ravi = seed::account("Ravi Traders", 1, 21);
        seed::account("Somu Traders", 1, 21);
        // This name exists, but in the other firm, so the case differs from "Nobody" although both
        // are refused with the same text.
        seed::account("Far Traders", 1, 21, "Hubli", {}, other_fid);
        const qint64 somu = c().scalar("SELECT hd_id FROM head_master WHERE hd_nm = 'Somu Traders'").toLongLong();
        // In the "posted" case the lot already carries bill number 41, the number that the refusal
        // has to quote.
        const qint64 lot = seed::lot(ravi, d(6, 1), item, 7, rs("12000"), 10,
                                     case_name == "posted" ? seed::Columns{{"purchase_bill_number", 41}} : seed::Columns{});
        seed::bags(lot, 10, seed::Bag::gunny, 40);
        // Same agent and same day as the lot to be moved, so a move made by agent or date instead
        // of by lot code would take it too.
        const qint64 other = seed::lot(ravi, d(6, 1), item, 8, rs("12000"), 2);
        seed::bags(other, 2, seed::Bag::gunny, 40);

        LotTransfer t;
        t.fid = fx->fid;
        // A blank in front is enough for a refusal: the text typed is not trimmed, even though the
        // digits are those of a listed lot.
        t.lot_code_text = case_name == "blank" ? " " + QString::number(lot) : QString::number(lot);
        // "not listed" leaves a real lot of this firm off the list, so being listed is what is
        // tested and not whether the lot exists.
        t.listed = case_name == "not listed" ? std::vector<qint64>{other} : std::vector<qint64>{lot, other};
        t.account_name = case_name == "foreign account" ? "Far Traders"
                         : case_name == "unknown account" ? "Nobody" : "Somu Traders";
        t.user_id = 9;
        const LotTransferResult r = transfer_lot(c(), t);
        QCOMPARE(lot_transfer_refusal_text(r), refusal);
        // On a refusal the lot is expected where it was, so the same two counts below serve both
        // outcomes.
        const qint64 moved_to = refusal.isEmpty() ? somu : ravi;
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND hd_id = ?", {lot, moved_to}), 1);
        QCOMPARE(count("ind_wt_master", "lot_code = ? AND hd_id = ?", {lot, moved_to}), 10);
        // Looks for the user's stamp under Somu: one lot after a move, none after a refusal.
        QCOMPARE(count("daily_entry_master", "hd_id = ? AND edit_id = 9", {somu}), refusal.isEmpty() ? 1 : 0);
        QCOMPARE(r.bags, refusal.isEmpty() ? 10 : 0);
        // The other lot's 2 bags stay with Ravi in all the cases.
        QCOMPARE(count("ind_wt_master", "lot_code = ? AND hd_id = ?", {other, ravi}), 2);
    }

    // The days with bills to check: agents with lots, those billed, the day's bags; the
    // agents still to check with every bag of their day; another firm's lots stay out.
    void bills_still_to_check()
    {
        const qint64 anil = seed::account("Anil", 1, 21);
        const qint64 bhima = seed::account("Bhima", 1, 21);
        const qint64 chetan = seed::account("Chetan", 1, 21);
        // Anil has one lot billed and one not. He counts among the billed agents of the day, yet
        // agents_to_check() still names him.
        seed::lot(anil, d(6, 1), item, 1, rs("100"), 10, {{"purchase_bill_number", 5}});
        seed::lot(anil, d(6, 1), item, 2, rs("100"), 4);
        seed::lot(bhima, d(6, 1), item, 3, rs("100"), 6, {{"purchase_bill_number", 6}});
        seed::lot(chetan, d(6, 1), item, 4, rs("100"), 2.5);
        seed::lot(chetan, d(6, 3), item, 5, rs("100"), 8, {{"purchase_bill_number", 7}});
        // 2 June has a lot of the other firm alone, so a missing firm condition would show as an
        // extra day.
        seed::lot(chetan, d(6, 2), item, 6, rs("100"), 99, {}, other_fid);
        // Two days past the end of the period asked for.
        seed::lot(chetan, d(7, 2), item, 6, rs("100"), 1);

        QStringList days;
        for (const CheckingDay& day : bills_to_check(c(), fx->fid, d(6, 1), d(6, 30)))
            days << QString("%1 %2 %3 %4 %5")
                        .arg(day.date.toString("dd-MM"))
                        .arg(day.purchases)
                        .arg(day.checked)
                        .arg(day.to_check)
                        .arg(day.bags);
        // 1 June: 3 agents, 2 with a bill, 3 - 2 = 1 to check, and 10 + 4 + 6 + 2.5 = 22.5 bags.
        // The bags are those of billed and unbilled lots alike.
        QCOMPARE(days, (QStringList{"01-06 3 2 1 22.5", "03-06 1 1 0 8"}));

        QStringList agents;
        for (const WaitingAgent& a : agents_to_check(c(), fx->fid, d(6, 1)))
            agents << QString("%1 %2").arg(a.name).arg(a.bags);
        // Anil is shown with 14 bags, his billed 10 as well as the open 4; Bhima, fully billed, is
        // absent.
        QCOMPARE(agents, (QStringList{"Anil 14", "Chetan 2.5"}));
        // 3 June stays in the list of days but has no agent waiting, as its one lot is billed.
        QVERIFY(agents_to_check(c(), fx->fid, d(6, 3)).empty());
    }

    // Both bills of a day checked and saved as the checking screen saves them: the day
    // stays listed, every purchase checked and none to check, and no agent waits.
    void a_day_whose_bills_are_all_checked()
    {
        const QDate day(2017, 7, 10);
        main_db().insert_row("rate_master", {{"fid", session().current_fid}, {"it_id", item}, {"tr_dt", day},
                                             {"cmn", rs("1.5")}, {"bagpkng", Money(2)}, {"wtf", rs("0.50")}});
        QStringList agents;
        for (const QString& name : {"Anil", "Bhima"}) {
            const qint64 agent = seed::account(name, 1, 21, "Byadgi");
            // Each agent gets a lot of its own on the same day, 5 bags of 100 kg, so the two bills
            // are saved separately.
            seed::bags(seed::lot(agent, day, item, name == "Anil" ? 1 : 2, rs("15000"), 5), 5, seed::Bag::gunny, 100);
            // Asks the database again on each call, so the same lambda shows the agent waiting
            // before the save and gone after it.
            const auto waiting = [&] {
                QStringList out;
                for (const WaitingAgent& a : agents_to_check(c(), fx->fid, day)) out << a.name;
                return out;
            };
            agents << name;
            // Just this agent waits in either turn: the second account is not seeded until the
            // first one's bill has been saved.
            QCOMPARE(waiting(), QStringList{name});
            CheckBillRequest request;
            request.key = {day, session().current_fid, agent, item};
            request.load = CheckLoad::whole_day;
            request.place = "Byadgi";
            const CheckBill bill = load_check_bill(session_books(), request);
            QCOMPARE(int(bill.rows.size()), 1);
            // The figures come from the entries the bill starts with, as if the user had changed
            // nothing. The fields set below are added to the request before the save.
            CheckedBillSave save = bill_save_of(bill, check_bill_figures(bill, initial_check_entries(bill)));
            save.agents_bill_number = name == "Anil" ? "71" : "72";
            save.item_name = "Chilli";
            save.year_from = session().year_from;
            save.year_to = session().year_to;
            save.user_id = session().current_user_id;
            QCOMPARE(int(save_checked_bill(session_books(), save).kind), int(CheckedBillResult::saved));
            QVERIFY(waiting().isEmpty());
        }
        // Read after both saves: the day is still listed, with 2 agents, 2 checked and 0 to check.
        const std::vector<CheckingDay> days = bills_to_check(c(), fx->fid, day, day);
        QCOMPARE(int(days.size()), 1);
        QCOMPARE(days[0].date, day);
        QCOMPARE(days[0].purchases, qint64(2));
        QCOMPARE(days[0].checked, qint64(2));
        QCOMPARE(days[0].to_check, qint64(0));
    }

    // An item's lots by quality, line and agent: weights, amounts, averages per quintal,
    // gunny weights (a bag of another kind adds a blank alone), the quality column, a gone
    // account without a name.
    void quality_lists()
    {
        const qint64 anil = seed::account("Anil", 1, 21, "Byadgi", {{"ln_no", 2}});
        const qint64 bhima = seed::account("Bhima", 1, 21, "Byadgi", {{"ln_no", 3}});
        const qint64 gone = seed::account("Gone", 1, 21, "Byadgi", {{"ln_no", 2}});
        // 600 kg gunny and 400 kg of another kind both count in the weight, 1000 kg, but only the
        // gunny weight is spelled out; the other bag leaves the blank at the end of " 600 ".
        const qint64 a1 = seed::lot(anil, d(6, 2), item, 11, rs("5000"), 2, {{"qnm", "DLX"}});
        seed::bag(a1, seed::Bag::gunny, 600);
        seed::bag(a1, seed::Bag::bodh, 400);
        // The weight is rounded to 33.3 kg before it is priced: 0.333 x 12000.50 = 3996.17, where
        // 33.33 kg would give 3999.77. The bag's text keeps 33.33.
        const qint64 b1 = seed::lot(bhima, d(6, 1), item, 12, rs("12000.5"), 1, {{"qnm", "DLX"}});
        seed::bag(b1, seed::Bag::gunny, 33.33);
        const qint64 g1 = seed::lot(gone, d(6, 3), item, 13, rs("9000"), 1, {{"qnm", "MED"}});
        seed::bag(g1, seed::Bag::gunny, 50);
        // The account goes after its lot was written, so the lot is left pointing at no account
        // and is listed with an empty name.
        c().exec("DELETE FROM head_master WHERE hd_id = ?", {gone});
        seed::lot(anil, d(6, 4), item, 14, rs("7000"), 3, {{"qnm", "MED"}});   // no bags weighed
        // Anil's own account and the same item, so the firm is all that keeps this lot out.
        seed::lot(anil, d(6, 2), item, 15, rs("100"), 3, {{"qnm", "DLX"}}, other_fid);

        QualityListRequest q;
        q.fid = fx->fid;
        q.it_id = item;
        q.from = d(6, 1);
        q.to = d(6, 30);
        // q is captured by reference: each change made to the request below takes effect at the
        // next call of rows().
        const auto rows = [&] {
            QStringList out;
            for (const QualityLot& l : quality_lots(c(), q))
                out << QString("%1|%2|%3|%4|%5|%6|%7|%8")
                           .arg(l.date.toString("dd-MM"), l.lot_number, l.bags)
                           .arg(l.weight)
                           .arg(l.rate.to_string(2), l.amount.to_string(2), l.agent, l.quality + l.bag_weights);
            return out;
        };
        // With no quality asked for, the lots come in order of date, and the one never weighed is
        // listed with 0 kg and 0.00.
        QCOMPARE(rows(), (QStringList{"01-06|12|1|33.3|12000.50|3996.17|Bhima|DLX 33.33",
                                      "02-06|11|2|1000|5000.00|50000.00|Anil|DLX 600 ",
                                      "03-06|13|1|50|9000.00|4500.00||MED 50",
                                      "04-06|14|3|0|7000.00|0.00|Anil|MED"}));
        // The blanks around the quality are ignored. With a quality named the order is no longer
        // by date: 2 June comes before 1 June.
        q.quality = " DLX ";
        QCOMPARE(rows(), (QStringList{"02-06|11|2|1000|5000.00|50000.00|Anil|DLX 600 ",
                                      "01-06|12|1|33.3|12000.50|3996.17|Bhima|DLX 33.33"}));
        q.quality.clear();
        q.kind = QualityListKind::by_line;
        q.line = 2;
        QCOMPARE(rows(), (QStringList{"02-06|11|2|1000|5000.00|50000.00|Anil|DLX 600 ",
                                      "04-06|14|3|0|7000.00|0.00|Anil|MED"}));

        // The agent list's totals: 1000 kg at 5000.00 is 50000, an average of 5000.00 a
        // quintal; nothing weighed leaves the average empty.
        q.kind = QualityListKind::by_agent;
        q.agent = anil;
        q.quality = "DLX";
        QualityTotals t = quality_totals(quality_lots(c(), q));
        QCOMPARE(t.weight.to_string(1), QString("1000.0"));
        QCOMPARE(t.amount.to_string(2), QString("50000.00"));
        QCOMPARE(t.average->to_string(2), QString("5000.00"));
        // Anil's MED lot has 3 bags and no weight. The average divides by the weight, so with zero
        // it is left unset; test it before reading it.
        q.quality = "MED";
        t = quality_totals(quality_lots(c(), q));
        QCOMPARE(t.bags.to_string(0), QString("3"));
        QVERIFY(!t.average);

        // The print rows: the period row and one row per lot with its bag weights.
        q.kind = QualityListKind::by_quality;
        q.quality.clear();
        // The quality was cleared again above, so the print covers the firm's four lots, including
        // the unweighed one.
        write_quality_print(c(), fx->fid, q.from, q.to, item, quality_lots(c(), q));
        QCOMPARE(count("tmp_cshbk", "fid = ? AND fdt = ? AND tdt = ?", {fx->fid, q.from, q.to}), 1);
        QCOMPARE(count("tmp_qdtls"), 4);
        QCOMPARE(c().scalar("SELECT strwt FROM tmp_qdtls WHERE ltcd = ?", {a1}).toString(), QString(" 600 "));
        // Amounts are stored as whole numbers, so the expected value goes through to_db() as well.
        QCOMPARE(c().scalar("SELECT amt FROM tmp_qdtls WHERE ltcd = ?", {b1}).toLongLong(), rs("3996.17").to_db());
        // A lot of many bags keeps its whole weights text.
        const qint64 big = seed::lot(anil, d(6, 5), item, 16, rs("100"), 60);
        seed::bags(big, 60, seed::Bag::gunny, 41.25);
        write_quality_print(c(), fx->fid, q.from, q.to, item, quality_lots(c(), q));
        QCOMPARE(c().scalar("SELECT strwt FROM tmp_qdtls WHERE ltcd = ?", {big}).toString().size(), 60 * 6);
    }

    // The load's fixes and the quality correction reach the current firm's rows alone.
    void fixes_and_corrections_of_the_firm()
    {
        // Both accounts and both lots start with null fields, one pair in each firm, so that the
        // fix can be seen to stop at the firm.
        const qint64 anil = seed::account("Anil", 1, 21, "Byadgi", {{"ln_no", nullptr}});
        const qint64 far = seed::account("Far", 1, 21, "Hubli", {{"ln_no", nullptr}}, other_fid);
        const qint64 own = seed::lot(anil, d(6, 2), item, 1, rs("100"), 1, {{"qnm", nullptr}});
        const qint64 foreign = seed::lot(far, d(6, 2), item, 2, rs("100"), 1, {{"qnm", nullptr}}, other_fid);
        quality_list_fixes(c(), fx->fid);
        // A null quality becomes "---" and a null line number 0 in this firm; the other firm's
        // nulls stay null.
        QCOMPARE(c().scalar("SELECT qnm FROM daily_entry_master WHERE lot_code = ?", {own}).toString(), QString("---"));
        QVERIFY(c().scalar("SELECT qnm FROM daily_entry_master WHERE lot_code = ?", {foreign}).isNull());
        QCOMPARE(count("head_master", "hd_id = ? AND ln_no = 0", {anil}), 1);
        QCOMPARE(count("head_master", "hd_id = ? AND ln_no IS NULL", {far}), 1);

        // The new quality is stored without the blanks around it, and true tells that a lot was
        // changed.
        QVERIFY(correct_lot_quality(c(), fx->fid, own, " BEST ", 9));
        QCOMPARE(*firm_lot_quality(c(), fx->fid, own), QString("BEST"));
        // For another firm's lot the correction returns false and the reading gives no value, so a
        // caller has to test the result before using it.
        QVERIFY(!correct_lot_quality(c(), fx->fid, foreign, "BEST", 9));
        QVERIFY(!firm_lot_quality(c(), fx->fid, foreign));
        QVERIFY(c().scalar("SELECT qnm FROM daily_entry_master WHERE lot_code = ?", {foreign}).isNull());
    }

    // The lots with bags not yet in a cost sheet: 250 kg left at 1500 is 3750.00; a lot
    // whose bags were all taken is not listed; each figure agrees with the lot's own
    // questions.
    void balance_bags_left()
    {
        const qint64 anil = seed::account("Anil", 1, 21);
        const qint64 bhima = seed::account("Bhima", 1, 21);
        // 10 bags of 1000 kg, of which the cost sheet below takes 6 bags and 750 kg: 4 bags and
        // 250 kg are left, and 2.5 quintals at 1500 are 3750.00.
        const qint64 part = padatal_seed::lot(bhima, d(6, 1), item, 10, 1000, "1500", 1);
        const qint64 all = padatal_seed::lot(anil, d(6, 1), item, 5, 200, "1500", 2);
        // In no cost sheet, so all of it is left: 1.205 quintals x 13000 = 15665.00.
        const qint64 none = padatal_seed::lot(anil, d(6, 2), item, 3, 120.5, "13000", 3);
        // Bags but no weights and no quality: still listed, since 2 bags are left, with 0 kg, an
        // amount of 0.00 and "-" for the quality.
        const qint64 qualityless = seed::lot(anil, d(6, 3), item, 4, rs("900"), 2, {{"qnm", nullptr}});
        padatal_seed::lot(anil, d(6, 3), item, 7, 70, "900", 5, other_fid);
        // The sheet has to be saved before the list is read, as bags count as taken through it. It
        // uses up the second lot whole, 5 bags and 200 kg.
        QCOMPARE(padatal::save_padatal(c(), padatal_seed::request("P1", {padatal_seed::line(part, 6, 750, "1500"),
                                                                         padatal_seed::line(all, 5, 200, "1500")})),
                 padatal::SaveResult::saved);

        const std::vector<BalanceLot> lots = balance_bags(c(), fx->fid, d(6, 1), d(6, 30));
        QStringList shown;
        for (const BalanceLot& l : lots) {
            shown << QString("%1|%2|%3|%4|%5|%6")
                         .arg(l.agent, l.date.toString("dd-MM"))
                         .arg(l.bags_left)
                         .arg(l.weight_left.to_double())
                         .arg(l.rate.to_string(2), l.amount.to_string(2));
            // The list works out all lots together, while these functions ask about one lot at a
            // time; comparing them keeps the two ways of counting in step.
            QCOMPARE(l.bags_left, *lot_bags(session_books(), l.lot_code) - lot_padatal_bags(session_books(), l.lot_code));
            QCOMPARE(l.weight_left, lot_weight_left_for_padatal(session_books(), l.lot_code).found_padatal_weight_left);
        }
        // Ordered by agent and then by date, which the indexes 0 and 1 used below depend on.
        QCOMPARE(shown, (QStringList{"Anil|02-06|3|120.5|13000.00|15665.00", "Anil|03-06|2|0|900.00|0.00",
                                     "Bhima|01-06|4|250|1500.00|3750.00"}));
        QCOMPARE(lots[1].lot_code, qualityless);
        QCOMPARE(lots[1].quality, QString("-"));
        QCOMPARE(lots[0].lot_code, none);

        write_balance_print(c(), fx->fid, lots);
        // One row for each listed lot; the lot used up and the other firm's lot have none.
        QCOMPARE(count("tmpbal"), 3);
        QCOMPARE(c().scalar("SELECT amt FROM tmpbal WHERE ltcd = ?", {part}).toLongLong(), rs("3750").to_db());
    }
};

QTEST_MAIN(TstLotTools)
#include "tst_lot_tools.moc"

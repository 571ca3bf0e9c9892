/*
 * Saves production challans through save_challan() and checks by direct SQL what that left in the
 * challan table, the journal and the accounts. challan() supplies a standard challan whose number
 * and value can vary, and count() reads single figures. The last argument of save_challan()
 * decides the numbering: with false the given number is kept and a challan already under it is
 * replaced, with true the number is only a proposal. init() empties the tables first, so the tests
 * can expect exact row counts.
 */
#include "engine/books/stock/mdl_production.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_process_grid.h"
#include "screens/common/process_grid.h"
#include "screens/platform/forms/grid.h"
#include "books/stock_seed.h"
#include "support/fixture.h"
#include "support/workstations.h"
#include <QTest>
#include <set>

using seed::d;
using seed::rs;

// Production challans: the challan row and its four journal rows, replacement under the
// same number, refusals, numbering (also by two workstations at once) and the list.
class TstProduction : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    qint64 chilli = 0, powder = 0;

    static qint64 count(const QString& sql, const db::Params& p = {})
    {
        return main_db().scalar(sql, p).toLongLong();
    }
    static ProductionChallan challan(qint64 dc_no, const char* value = "5000")
    {
        // The spaces around the sent item's name are deliberate: the save must still find the
        // item, and save_posts_four_rows() expects the name stored without them.
        return {dc_no, d(6, 15), " Dry Chillies ", 1250, rs(value), "Chillies Powder", 1000};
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
        // Only the two items are made here, not their accounts. save_refusals() counts on the
        // account table being empty at this point, and save_posts_four_rows() on the save adding
        // what it needs.
        seed::begin_test(fx->fid);
        stock_seed::clear();
        seed::clear_tables({"qntr_master"});
        chilli = stock_seed::item("Dry Chillies");
        powder = stock_seed::item("Chillies Powder");
    }

    // The value leaves the sent item's account, passes through the production account
    // and enters the received item's account; the accounts are added on first use.
    void save_posts_four_rows()
    {
        const ChallanSaved s = save_challan(session_books(), challan(3), false);
        QCOMPARE(int(s.check), int(ChallanCheck::ok));
        QCOMPARE(s.dc_no, 3);
        const auto p = main_db().first("SELECT * FROM prcs_master");
        QCOMPARE(p->i64("fid"), fx->fid);
        QCOMPARE(p->date("tr_dt"), d(6, 15));
        QCOMPARE(p->i64("it_id"), chilli);
        QCOMPARE(p->text("sent_it_nm"), QString("Dry Chillies"));
        QCOMPARE(p->i64("received_it_id"), powder);
        QCOMPARE(p->text("received_it_nm"), QString("Chillies Powder"));
        QCOMPARE(p->dbl("qty_sent"), 1250.0);
        QCOMPARE(p->dbl("qty_rcd"), 1000.0);
        QCOMPARE(p->money("amt"), rs("5000"));
        QCOMPARE(p->dbl("dc_no"), 3.0);

        // The checks below go by position, so the rows are read in the order of their serial
        // numbers.
        const db::Rows rows = main_db().query(
            "SELECT h.hd_nm, c.credit, c.debit, c.prt, c.it_id, c.trading_sq, c.trading_pq, c.q_id, c.prcs, "
            "c.production_dc_no, c.entr_tp, c.tr_dt FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id "
            "ORDER BY c.sr_no");
        QCOMPARE(int(rows.size()), 4);
        const QString sent_prt = "Value of Item Sent For Production(Weight :1250.0)";
        const QString received_prt = "Value of Item Received From Production(Weight :1000.0)";
        // The same 5000 is posted four times: credit to the sent item, debit and credit to the
        // production account, debit to the received item. Credits and debits both come to 10000,
        // and the production account is left at zero.
        QCOMPARE(rows[0].text("hd_nm"), QString("Dry Chillies Purchase and Sales A/c"));
        QCOMPARE(rows[0].money("credit"), rs("5000"));
        QCOMPARE(rows[0].text("prt"), sent_prt);
        QCOMPARE(rows[0].i64("it_id"), chilli);
        // The weight sent stands in trading_sq and the weight received in trading_pq, with the
        // other column NULL in either row, so an item's row never carries both.
        QCOMPARE(rows[0].dbl("trading_sq"), 1250.0);
        QVERIFY(rows[0].is_null("trading_pq"));
        QCOMPARE(rows[1].text("hd_nm"), QString(kProductionAccount));
        QCOMPARE(rows[1].money("debit"), rs("5000"));
        QCOMPARE(rows[1].text("prt"), sent_prt);
        QCOMPARE(rows[2].text("hd_nm"), QString(kProductionAccount));
        QCOMPARE(rows[2].money("credit"), rs("5000"));
        QCOMPARE(rows[2].text("prt"), received_prt);
        QCOMPARE(rows[3].text("hd_nm"), QString("Chillies Powder Purchase and Sales A/c"));
        QCOMPARE(rows[3].money("debit"), rs("5000"));
        QCOMPARE(rows[3].i64("it_id"), powder);
        QCOMPARE(rows[3].dbl("trading_pq"), 1000.0);
        QVERIFY(rows[3].is_null("trading_sq"));
        for (const db::Row& r : rows) {
            // One voucher id and the challan number tie the four rows together.
            QCOMPARE(r.i64("q_id"), s.q_id);
            QCOMPARE(r.i64("prcs"), 1);
            QCOMPARE(r.i64("production_dc_no"), 3);
            QCOMPARE(r.i64("entr_tp"), 0);
            QCOMPARE(r.date("tr_dt"), d(6, 15));
        }
        // Four rows but three accounts, because the production account appears twice. The text
        // check after it fixes the format of weights: one decimal and at least two digits before
        // it, so 7 is written 07.0.
        QCOMPARE(count("SELECT COUNT(*) FROM head_master WHERE tp = 3 AND gr_id = 24"), 3);
        QCOMPARE(challan_sent_particulars(7), QString("Value of Item Sent For Production(Weight :07.0)"));
    }

    // Saving under a number replaces that challan of the firm only, under a new voucher.
    void save_replaces_the_firms_challan()
    {
        // Challan 3 is saved for this firm and for the other one, then challan 4, then 3 again.
        // The last save may remove only this firm's first version with its four journal rows; the
        // other firm's challan of the same number must stay.
        const ChallanSaved first = save_challan(session_books(), challan(3), false);
        save_challan(session_books().of_firm(other_fid), challan(3, "700"), false);
        save_challan(session_books(), challan(4, "900"), false);
        const ChallanSaved again = save_challan(session_books(), challan(3, "6000"), false);
        QVERIFY(again.q_id != first.q_id);
        QCOMPARE(count("SELECT COUNT(*) FROM prcs_master WHERE fid = ?", {fx->fid}), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM prcs_master WHERE fid = ?", {other_fid}), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE fid = ? AND production_dc_no = 3", {fx->fid}), 4);
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE q_id = ?", {first.q_id}), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE fid = ?", {other_fid}), 4);
        QCOMPARE(main_db().first("SELECT amt FROM prcs_master WHERE fid = ? AND dc_no = 3", {fx->fid})->money("amt"),
                 rs("6000"));
        // The next number is one above the firm's own highest: 5 after 3 and 4 here, 4 after 3 in
        // the other firm. Saving 3 again uses up no number.
        QCOMPARE(next_challan_number(main_db(), fx->fid), 5);
        QCOMPARE(next_challan_number(main_db(), other_fid), 4);
    }

    void save_refusals_data()
    {
        // Each row has one thing wrong, so the expected result does not depend on the order of the
        // checks. The last row has a trailing space in the received name, which must not make it
        // pass as a different item.
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qint64>("dc_no");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("received");
        QTest::addColumn<int>("check");
        QTest::newRow("no date") << QDate() << qint64(1) << "Dry Chillies" << "Chillies Powder"
                                 << int(ChallanCheck::bad_date);
        QTest::newRow("number 0") << d(6, 15) << qint64(0) << "Dry Chillies" << "Chillies Powder"
                                  << int(ChallanCheck::bad_number);
        QTest::newRow("unknown sent item") << d(6, 15) << qint64(1) << "Chilli Seeds" << "Chillies Powder"
                                           << int(ChallanCheck::unknown_sent_item);
        QTest::newRow("empty received item") << d(6, 15) << qint64(1) << "Dry Chillies" << " "
                                             << int(ChallanCheck::unknown_received_item);
        QTest::newRow("same item") << d(6, 15) << qint64(1) << "Dry Chillies" << "Dry Chillies "
                                   << int(ChallanCheck::same_item);
    }
    void save_refusals()
    {
        QFETCH(QDate, date);
        QFETCH(qint64, dc_no);
        QFETCH(QString, sent);
        QFETCH(QString, received);
        QFETCH(int, check);
        const ProductionChallan ch{dc_no, date, sent, 10, rs("100"), received, 9};
        // A refusal has to come before anything is written. The account table is counted as well,
        // because a save adds missing accounts and a refused one must not leave them behind.
        QCOMPARE(int(save_challan(session_books(), ch, false).check), check);
        QCOMPARE(count("SELECT COUNT(*) FROM prcs_master"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM head_master"), 0);
    }

    // Two workstations keeping the proposed number both save new challans.
    void two_workstations_save_new_challans()
    {
        const db::Target target = fx->db().link().target();
        const qint64 fid = fx->fid;
        const int rounds = 8;
        // Each workstation adds to a vector of its own, so the two never write to the same one.
        std::vector<qint64> numbers[2];
        const Books books = session_books().of_firm(fid);
        const auto errors = run_two_workstations(target, "yb_challans", [&](int w, db::Connection& c) {
            // The books are put on the connection handed to this workstation, so the two saves
            // really meet in the database and not on one shared connection.
            const Books own = books.on(c);
            // Both always propose number 1 and ask for a new challan, so the save must move on to
            // a free number and return the one it used.
            for (int i = 0; i < rounds; ++i) numbers[w].push_back(save_challan(own, challan(1), true).dc_no);
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        // A set drops duplicates, so 16 different numbers prove that no number was given out
        // twice.
        std::set<qint64> all(numbers[0].begin(), numbers[0].end());
        all.insert(numbers[1].begin(), numbers[1].end());
        QCOMPARE(int(all.size()), 2 * rounds);
        QCOMPARE(count("SELECT COUNT(*) FROM prcs_master WHERE fid = ?", {fid}), 2 * rounds);
        // 16 challans of four journal rows make 64. The production account is missing when both
        // start, yet it may be added only once.
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE fid = ?", {fid}), 8 * rounds);
        QCOMPARE(count("SELECT COUNT(*) FROM head_master WHERE hd_nm = ?", {kProductionAccount}), 1);
    }

    // Highest number first, then a totals row of the sent weights and values as shown.
    void challan_list()
    {
        Grid grid;
        QWidget panel;
        // With no challans the grid keeps just its heading row.
        fill_process_grid(&panel, &grid);
        QCOMPARE(grid.rows(), 1);
        QVERIFY(panel.isHidden());
        // The weight and the value both end in a half beyond the decimals shown, so they test the
        // rounding: 7.25 appears as 07.3 and 100.125 as 100.13.
        save_challan(session_books(), {1, d(6, 15), "Dry Chillies", 7.25, rs("100.125"), "Chillies Powder", 5}, false);
        save_challan(session_books(), {2, d(6, 16), "Chillies Powder", 1250, rs("5000"), "Dry Chillies", 0}, false);
        save_challan(session_books().of_firm(other_fid), challan(9), false);
        fill_process_grid(&panel, &grid);
        // Heading, two challans and totals make four rows; the other firm's challan 9 is not among
        // them.
        QCOMPARE(grid.rows(), 4);
        QVERIFY(!panel.isHidden());
        QStringList first, second, totals;
        for (int c = 0; c < 8; ++c) {
            first << grid.text_matrix(1, c);
            second << grid.text_matrix(2, c);
            totals << grid.text_matrix(3, c);
        }
        QCOMPARE(first, (QStringList{"1", "16-06-2017", "2", "Chillies Powder", "1250.0", "Dry Chillies", "00.0",
                                     "5000.00"}));
        QCOMPARE(second, (QStringList{"2", "15-06-2017", "1", "Dry Chillies", "07.3", "Chillies Powder", "05.0",
                                      "100.13"}));
        // The totals agree with the figures printed above them: 1250.0 + 07.3 = 1257.3 and 5000.00
        // + 100.13 = 5100.13. The received weights are not added up.
        QCOMPARE(totals, (QStringList{"", "", "", "", "1257.3", "", "", "5100.13"}));
    }
};

QTEST_MAIN(TstProduction)
#include "tst_production.moc"

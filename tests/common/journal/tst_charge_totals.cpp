/*
 * Checks the amounts read for commission and charges: the TDS rate, the commission totals of an
 * agent, the day's credits of the charge accounts, the debits and credits of single bills, and the
 * grid of a buyer's commission bills. Rows go in through the seed helpers or through the two small
 * insert helpers of the class, and the routines read them back through a Books value of one firm.
 * The grid test comes last and joins most of the single lookups in one result. Some routines
 * create a missing account while reading and others must not, so the tests count accounts before
 * and after a call.
 */
#include "engine/app/session.h"
#include "engine/common/journal/mdl_charge_totals.h"
#include "engine/common/mdl_account_lookups.h"
#include "screens/common/journal/charge_totals_grid.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QTest>

using seed::d;
using seed::rs;

// TDS rate and commission totals, the day's credits of the charge accounts, the
// market-commission bills and lots, and the commission bills grid of a buyer.
class TstChargeTotals : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;

    // Counts the accounts of that exact name in the fixture's firm. It shows whether a routine
    // created an account and whether a second call created another.
    qint64 accounts_named(const QString& name)
    {
        return fx->db().scalar("SELECT COUNT(*) FROM head_master WHERE fid = ? AND hd_nm = ?", {fx->fid, name}).toLongLong();
    }
    // Writes the day's row of a lot with its bags and rate. Tests leave it out for some lots to
    // see the fallback to 0.
    void lot_row(qint64 lot_no, qint64 bags, Money rate, const QDate& date)
    {
        fx->db().exec("INSERT INTO daily_master (lot_no, tr_dt, fid, bgs, rt) VALUES (?, ?, ?, ?, ?)",
                      {lot_no, date, fx->fid, bags, rate});
    }
    // Writes n equal weighing rows for one buyer and bill. With total false each row stands for
    // one bag, so the row count is the bag count. With total true a row holds the buyer's weight
    // as one figure, and the bags must come from daily_master.
    void weight_rows(qint64 lot_no, qint64 buyer, qint64 bill, int n, double kg, bool total, const QDate& date)
    {
        for (int i = 0; i < n; ++i)
            fx->db().exec("INSERT INTO ind_wt_master_cmn (lot_no, tr_dt, fid, m_id, k_bl_no, wt, ttl_wt) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)",
                          {lot_no, date, fx->fid, buyer, bill, kg, total});
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init() { seed::begin_test(fx->fid); }

    void tds_rate_is_the_firms_latest()
    {
        const Books books = session_books();
        // Starts from 7 so that the 0 returned without any rate row is seen to replace an old
        // value.
        Money rate_tds = rs("7");
        rate_tds = load_tds_rate(books, d(6, 1));
        QCOMPARE(rate_tds, Money());
        // Takes the rate as a db::Param because one of the rows needs a NULL, which a Money could
        // not express.
        auto rate_row = [&](qint64 fid, const QDate& date, const db::Param& tds) {
            fx->db().exec("INSERT INTO rate_master (fid, tr_dt, it_id, tds) VALUES (?, ?, 1, ?)", {fid, date, tds});
        };
        rate_row(fx->fid, d(4, 1), rs("10"));
        rate_row(fx->fid, d(9, 1), rs("5"));
        rate_row(fx->fid, d(10, 1), db::Param());  // a day's rates without a TDS rate
        // Dated between the firm's own two rates: if firms were mixed, 31-08 would give 2 and not
        // 10.
        rate_row(other_fid, d(8, 1), rs("2"));
        // The day before the year starts lies ahead of the first rate row, so the rate is 0 and
        // not the nearest later one.
        QCOMPARE(load_tds_rate(books, d(3, 31).addYears(-1)), Money());
        QCOMPARE(load_tds_rate(books, d(4, 1)), rs("10"));
        QCOMPARE(load_tds_rate(books, d(8, 31)), rs("10"));
        QCOMPARE(load_tds_rate(books, d(9, 1)), rs("5"));
        // The newest row before 01-12 is that of 01-10, but its rate is NULL. The lookup has to
        // step over it to the 5 of 01-09 and not return 0.
        rate_tds = load_tds_rate(books, d(12, 1));
        QCOMPARE(rate_tds, rs("5"));
    }

    void commission_totals()
    {
        // Each lot a bill of its own; a lot on no bill carries no commission of a bill.
        const qint64 agent = seed::account("Agent");
        // Columns for a lot that is on a bill: its dal amount and the bill number. Lots that
        // should fail another condition spell out their columns.
        const auto billed = [](const char* dal, qint64 bill) { return seed::Columns{{"dal", rs(dal)}, {"purchase_bill_number", bill}}; };
        seed::lot(agent, d(4, 1), 3, 1, rs("4000"), 1, billed("1000", 1));
        seed::lot(agent, d(3, 31), 3, 2, rs("4000"), 1, billed("250.5", 2));
        // This lot and the next are on a bill and within the year, yet their type (2 and NULL)
        // keeps them out of the total.
        seed::lot(agent, d(6, 1), 3, 3, rs("4000"), 1, {{"dal", rs("3000")}, {"type", 2}, {"purchase_bill_number", 3}});
        seed::lot(agent, d(6, 1), 3, 4, rs("4000"), 1, {{"dal", rs("4000")}, {"type", db::Param()}, {"purchase_bill_number", 4}});
        seed::lot(agent, d(6, 1), 3, 5, rs("4000"), 1, billed("800", 5), other_fid);
        seed::lot(agent, d(3, 31).addYears(-1), 3, 6, rs("4000"), 1, billed("99", 6));  // last year
        seed::lot(agent, d(6, 2), 3, 7, rs("4000"), 1, {{"dal", rs("70")}});  // taken out of its bill
        const Books books = session_books().of_firm(session().fid_arg);
        // 1000 + 250.5 = 1250.5, from the lots on the first and the last day of the year. The
        // other lots fail on type, firm, year or the missing bill.
        const Money found_dal_total = year_dal_total(books, agent);
        QCOMPARE(found_dal_total, rs("1250.5"));
        // The range leaves out just the first and last day. The lots of June lie inside it but do
        // not qualify, so the sum is 0.
        QCOMPARE(dal_total_between(books, agent, d(4, 2), d(3, 30)), Money());
        // Both ends of the range are included, so a range of one day finds the lot of that day.
        QCOMPARE(dal_total_between(books, agent, d(4, 1), d(4, 1)), rs("1000"));
        QCOMPARE(year_dal_total(books, seed::account("No Lots")), Money());
        // The same agent id is asked for in the other firm, where only the lot of 800 counts.
        QCOMPARE(year_dal_total(books.of_firm(other_fid), agent), rs("800"));
    }

    void charge_account_day_credits_data()
    {
        QTest::addColumn<QString>("account");
        QTest::newRow("hamali") << "Hamali Account";
        QTest::newRow("commission") << "Commission Account";
        QTest::newRow("association fee") << "Association Fee Account";
        QTest::newRow("vat") << "Vat Account";
        QTest::newRow("cess") << "Cess Account";
        QTest::newRow("weighing fee") << "Weighing Fee Account";
    }
    // The six routines share one signature and must behave alike, so one test body runs for each
    // account name. A new charge account needs a row in the data function and an entry in the map.
    void charge_account_day_credits()
    {
        QFETCH(QString, account);
        using Routine = ChargeCredit (*)(const Books&, const QDate&, qint64);
        const std::map<QString, Routine> routines = {
            {"Hamali Account", hamali_credit_on_date},
            {"Commission Account", commission_credit_on_date},
            {"Association Fee Account", association_fee_credit_on_date},
            {"Vat Account", vat_credit_on_date},
            {"Cess Account", cess_credit_on_date},
            {"Weighing Fee Account", weighing_fee_credit_on_date},
        };
        // at() throws for a name that is not in the map, so a data row without a routine cannot
        // pass unnoticed.
        const Routine routine = routines.at(account);
        const Books books = session_books();

        // A firm without the account: 0, and the account is not created.
        QCOMPARE(routine(books, d(5, 5), fx->fid).day_credit, Money());
        QCOMPARE(accounts_named(account), 0);

        const qint64 hd = seed::account(account, 100, 24);
        seed::credit(d(5, 5), hd, rs("100.25"), 0);
        seed::credit(d(5, 5), hd, rs("10"), 1);
        seed::debit(d(5, 5), hd, rs("60"), 0);      // debits are not looked at
        seed::credit(d(5, 6), hd, rs("1000"), 0);   // another day
        seed::credit(d(5, 5), hd, rs("1000"), 0, {}, other_fid);
        const ChargeCredit found = routine(books, d(5, 5), fx->fid);
        // 100.25 + 10 = 110.25: entry types 0 and 1 both count, while the debit, the next day and
        // the other firm do not.
        QCOMPARE(found.day_credit, rs("110.25"));
        QCOMPARE(found.found_head_id, hd);
        QCOMPARE(routine(books, d(5, 7), fx->fid).day_credit, Money());
    }

    void party_and_seller_bill_credits()
    {
        const qint64 party = seed::account("Farmer", 1);
        const qint64 party2 = seed::account("Farmer Two", 1);
        const qint64 charge = seed::account("Hamali Account", 100, 24);
        const Books books = session_books().of_firm(fx->fid);
        // Asked before any row exists, so the sum over no rows must come out as 0.
        QCOMPARE(party_credit_total_on_date(books, d(5, 5)), Money());
        seed::credit(d(5, 5), party, rs("500"), 0);
        seed::credit(d(5, 5), party2, rs("250.75"), 1);
        seed::credit(d(5, 5), charge, rs("40"), 0);
        seed::debit(d(5, 5), party, rs("70"), 0);
        const Money day_party_credit_total = party_credit_total_on_date(books, d(5, 5));
        // 500 + 250.75 = 750.75. The 40 belongs to a charge account seeded with 100 where the
        // parties have 1, and the debit of 70 is not taken off.
        QCOMPARE(day_party_credit_total, rs("750.75"));

        // The seller's bill: the first credit not on account id 1.
        seed::credit(d(5, 6), 1, rs("11"), 0, {{"v_bl_no", 31}});
        // The only credit of bill 31 so far is on account id 1, which the lookup passes over, so
        // the result is 0 and not 11.
        QCOMPARE(credit_of_v_bill(books, 31, d(5, 6)), Money());
        seed::credit(d(5, 6), party, rs("900"), 0, {{"v_bl_no", 31}});
        const Money v_bill_credit = credit_of_v_bill(books, 31, d(5, 6));
        QCOMPARE(v_bill_credit, rs("900"));
        QCOMPARE(credit_of_v_bill(books, 31, d(5, 7)), Money());

        // The bill number comes back as text, and "0" stands both for a credit without a bill and
        // for no credit at all.
        QCOMPARE(v_bill_no_of_head_on_date(books, d(5, 6), party), QString("31"));
        QCOMPARE(v_bill_no_of_head_on_date(books, d(5, 5), party), QString("0"));  // its credit has no bill
        const QString found_v_bill_no = v_bill_no_of_head_on_date(books, d(5, 6), party2);
        QCOMPARE(found_v_bill_no, QString("0"));
    }

    void buyer_bill_amounts()
    {
        const qint64 buyer = seed::account("Buyer", 1);
        // Without a "Round Off Account" every debit row qualifies.
        seed::debit(d(5, 8), buyer, rs("0.75"), 0, {{"k_bl_no", 61}});
        const Books books = session_books();
        BuyerBillDebit found = debit_of_k_bill(books, 61, d(5, 8));
        QCOMPARE(found.k_bill_debit, rs("0.75"));
        // An id of 0 means that no round-off account was found. With nothing to leave out, even
        // the 0.75 counts as the bill's debit.
        QCOMPARE(found.found_head_id, 0);
        // The second half needs a fresh start: the debit of 0.75 above also carries bill 61 and
        // would otherwise be found again.
        seed::clear_activity();
        const qint64 buyer2 = seed::account("Buyer", 1);
        const qint64 round_off = seed::account("Round Off Account", 100, 24);
        seed::debit(d(5, 8), round_off, rs("0.75"), 0, {{"k_bl_no", 61}});
        found = debit_of_k_bill(books, 61, d(5, 8));
        // The same amount now sits on the round-off account and is skipped. The id of that account
        // is still reported although no debit was found.
        QCOMPARE(found.k_bill_debit, Money());
        QCOMPARE(found.found_head_id, round_off);
        seed::debit(d(5, 8), buyer2, rs("1234.5"), 0, {{"k_bl_no", 61}});
        found = debit_of_k_bill(books, 61, d(5, 8));
        QCOMPARE(found.k_bill_debit, rs("1234.5"));

        // Packing and VAT credits create their accounts when missing.
        QCOMPARE(accounts_named("Packing Account"), 0);
        // Reading is what creates the account here, unlike the day credits of the charge accounts.
        // The call must therefore stand between the two counts, and the later call must find the
        // account and not add another.
        QCOMPARE(packing_credit_of_k_bill(books, 61, fx->fid, d(5, 8)), Money());
        QCOMPARE(accounts_named("Packing Account"), 1);
        const qint64 packing = head_id_by_name(books, "Packing Account");
        auto tp_gr = fx->db().first("SELECT tp, gr_id FROM head_master WHERE hd_id = ?", {packing});
        QCOMPARE(tp_gr->i64("tp"), 100);
        seed::credit(d(5, 8), packing, rs("45"), 0, {{"k_bl_no", 61}});
        QCOMPARE(packing_credit_of_k_bill(books, 61, fx->fid, d(5, 8)), rs("45"));
        QCOMPARE(accounts_named("Packing Account"), 1);
        const qint64 vat = seed::account("Vat Account", 100, 24);
        seed::credit(d(5, 8), vat, rs("61.7"), 0, {{"k_bl_no", 61}});
        const Money k_bill_vat_credit = vat_credit_of_k_bill(books, 61, fx->fid, d(5, 8));
        QCOMPARE(k_bill_vat_credit, rs("61.7"));
        QCOMPARE(vat_credit_of_k_bill(books, 62, fx->fid, d(5, 8)), Money());

        // The invoice lookup also creates its account on the first call. The credit seeded next
        // depends on that, since it finds the account by name.
        QCOMPARE(buying_commission_of_invoice(books, 501, d(5, 9)), Money());
        QCOMPARE(accounts_named("Commission Account(buying)"), 1);
        seed::credit(d(5, 9), head_id_by_name(books, "Commission Account(buying)"), rs("88"), 0, {{"inv_no", 501}});
        const Money invoice_buying_commission = buying_commission_of_invoice(books, 501, d(5, 9));
        QCOMPARE(invoice_buying_commission, rs("88"));
    }

    // Lot 1 is weighed as one total and has a daily_master row. Lot 2 is weighed bag by bag and
    // has none. Lot 3 has no rows at all, so its lookups must give 0 or false.
    void commission_lots()
    {
        const QDate day = d(5, 10);
        lot_row(1, 40, rs("5200.5"), day);
        weight_rows(1, 501, 71, 1, 3980.5, true, day);
        weight_rows(2, 501, 71, 7, 40, false, day);
        weight_rows(2, 502, 72, 3, 45, false, day);
        const Books books = session_books().of_firm(fx->fid);
        QCOMPARE(commission_lot_bags(books, 1, day), 40);
        QCOMPARE(commission_lot_bags(books, 2, day), 0);  // no daily_master row
        const qint64 found_commission_lot_bags = commission_lot_weighed_bags(books, 2, day, 501);
        // Only the seven rows of buyer 501 count. The weight below is 7 x 40 + 3 x 45 = 415 and
        // takes in both buyers.
        QCOMPARE(found_commission_lot_bags, 7);
        QCOMPARE(commission_lot_weighed_bags(books, 3, day, 501), 0);
        QCOMPARE(commission_lot_weight(books, day, 2), 415.0);  // every buyer's bags
        QCOMPARE(commission_lot_weight(books, day, 3), 0.0);
        QCOMPARE(commission_lot_rate(books, day, 1), rs("5200.5"));
        QCOMPARE(commission_lot_rate(books, day, 2), Money());
        QVERIFY(commission_lot_is_total_weight(books, day, 1));
        QVERIFY(!commission_lot_is_total_weight(books, day, 2));
        QVERIFY(!commission_lot_is_total_weight(books, day, 3));
    }

    void commission_bills_grid()
    {
        const QDate day = d(5, 12);
        const qint64 buyer = seed::account("Buyer", 1);
        const qint64 buyer2 = seed::account("Buyer Two", 1);
        const qint64 round_off = seed::account("Round Off Account", 100, 24);
        // Bill 81: lots 1 (total weight, 40 bags; part billed to the other buyer) and 2.
        lot_row(1, 40, rs("5000"), day);
        weight_rows(1, buyer, 81, 1, 3000, true, day);
        weight_rows(1, buyer2, 91, 1, 1000, true, day);
        lot_row(2, 10, rs("5100.5"), day);
        weight_rows(2, buyer, 81, 7, 40, false, day);
        weight_rows(2, buyer2, 91, 3, 45, false, day);
        // Bill 82: lots 3, 4 and 5, no daily_master rows, no round-off row.
        for (qint64 lot : {3, 4, 5}) weight_rows(lot, buyer, 82, 2, 50, false, day);
        seed::debit(day, buyer, rs("1234.5"), 0, {{"k_bl_no", 81}});
        seed::debit(day, round_off, rs("2.5"), 0, {{"k_bl_no", 81}});
        seed::credit(day, round_off, rs("0.75"), 0, {{"k_bl_no", 91}});
        seed::debit(day, buyer2, rs("77"), 0, {{"k_bl_no", 91}});

        Grid grid;
        // The round-off amount goes into column 17, so the grid needs 18 columns. It starts with
        // its heading row alone, and the filling adds rows under those already there.
        grid.set_cols(18);
        grid.set_rows(1);
        fill_commission_bills_grid(buyer, day, grid);
        // The heading, two lots of bill 81 and three of bill 82 make 6 rows.
        QCOMPARE(grid.rows(), 6);
        auto row = [&](int r) {
            QStringList cells;
            // Joins the filled columns into one text. The columns 8 to 16 are left out here and
            // checked to be empty further down.
            for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 17}) cells << grid.text_matrix(r, c);
            return cells.join('|');
        };
        const QString b = QString::number(buyer);
        // A lot weighed as a total shows the whole lot, 40 bags and 3000 + 1000 = 4000, although
        // this buyer has only a part. The round-off was a debit of 2.5 and is shown as -2.5, and
        // it is not mixed into the bill's debit of 1234.50.
        QCOMPARE(row(1), ("1234.50|" + b + "|1|40|4000|5000|12-05-2017|81|-2.5"));
        // A lot weighed by the bag shows this buyer's share only: 7 bags of 40 make 280.
        QCOMPARE(row(2), ("1234.50|" + b + "|2|7|280|5100.5|12-05-2017|81|-2.5"));
        // Bill 82 has no journal rows and its lots no daily_master row, so the debit is .00, the
        // rate 0 and the round-off cell empty, while bags and weight still come from the weighing
        // rows.
        QCOMPARE(row(3), (".00|" + b + "|3|2|100|0|12-05-2017|82|"));
        QCOMPARE(row(5), (".00|" + b + "|5|2|100|0|12-05-2017|82|"));
        for (int c = 8; c <= 16; ++c) QCOMPARE(grid.text_matrix(1, c), QString());

        // A second buyer's rows come below the first buyer's.
        fill_commission_bills_grid(buyer2, day, grid);
        QCOMPARE(grid.rows(), 8);
        const QString b2 = QString::number(buyer2);
        // Lot 1 appears again with the same full 40 bags and 4000 for the second buyer. The
        // round-off was a credit this time, so it is positive.
        QCOMPARE(row(6), ("77.00|" + b2 + "|1|40|4000|5000|12-05-2017|91|0.75"));
        QCOMPARE(row(7), ("77.00|" + b2 + "|2|3|135|5100.5|12-05-2017|91|0.75"));

        // A buyer without bills adds nothing.
        fill_commission_bills_grid(seed::account("Nobody"), day, grid);
        QCOMPARE(grid.rows(), 8);
    }
};

QTEST_MAIN(TstChargeTotals)
#include "tst_charge_totals.moc"

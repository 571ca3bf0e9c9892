#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/payments/mdl_purchase_bill_agents.h"
#include "engine/app/session.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_head_ledger.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QTest>
#include <set>

using namespace payments;
using seed::d;
using seed::rs;

// Who the payment lists offer and with what balance, each list one grouped query that
// must give what the one-account balance routines give; the DD-less bills, the bills and
// invoices without a posting, the un-numbering of a bill and the list flag.
class TstPaymentLists : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    qint64 ramu = 0, somu = 0, debtor = 0, farmer = 0, hubli = 0, stemless = 0, no_rows = 0, bank = 0;

    // Byadgi: Ramu (a purchase bill, a payment after the list date, a marked cheque),
    // Somu (credits without bill references), a debtor owing money, a farmer exactly at
    // 500; a Hubli party, a stemless charges account of another group, an account
    // without rows, a bank.
    void seed_parties()
    {
        ramu = seed::account("Ramu Traders", 1, 21, "Byadgi", {{"tin", "29ABC"}});
        somu = seed::account("Somu & Sons", 1, 21, "Byadgi", {{"tin", "29XYZ"}});
        debtor = seed::account("Anand Debtor", 1, 22, "Byadgi");
        farmer = seed::account("Basappa", 1, 22, "Byadgi", {{"hd_knm", QString::fromUtf8("ಬಸಪ್ಪ")}});
        hubli = seed::account("Hubli Agent", 1, 21, "Hubli", {{"tin", "29HUB"}});
        stemless = seed::account("Stemless Charges", 1, 30, "Ranebennur", {{"is_stemless", 1}});
        no_rows = seed::account("Idle Party", 1, 21, "Byadgi", {{"pmt", 1}});
        bank = seed::account("Canara Bank", 1, 2, "Byadgi");

        seed::credit(d(4, 10), ramu, rs("1000"), 0, {{"p_bl_no", 7}});
        seed::credit(d(5, 20), ramu, rs("300"), 0, {{"p_bl_no", 8}});
        seed::debit(d(5, 25), ramu, rs("400"));
        seed::debit(d(5, 2), ramu, rs("200"), 0, {{"is_ignore", rs("1")}});
        seed::credit(d(4, 12), somu, rs("2500.75"));
        seed::debit(d(4, 15), debtor, rs("800"), 0, {{"inv_no", 11}});
        seed::credit(d(4, 20), farmer, rs("500"), 0, {{"p_bl_no", 9}});
        seed::credit(d(4, 20), hubli, rs("900"), 0, {{"p_bl_no", 10}});
        seed::credit(d(4, 21), stemless, rs("120.50"));
        seed::credit(d(4, 21), ramu, rs("5000"), 0, {}, other_fid);
    }

    static QStringList names(const std::vector<PartyBalance>& list)
    {
        QStringList out;
        for (const PartyBalance& p : list) out << p.name + ":" + p.balance.to_string(2);
        return out;
    }

    // 800 bills of three lots each and 2100 numbered invoice lines with one numberless:
    // bills 1, 666, 667, 668 and 800 and invoices 1, 2000, 2001, 2002 and 2100 not posted.
    void seed_sliced_year()
    {
        std::vector<db::Params> lots, lines;
        for (qint64 bill = 1; bill <= 800; ++bill)
            for (int lot = 0; lot < 3; ++lot) lots.push_back({fx->fid, bill % 2 ? ramu : somu, d(6, 1).addDays(int(bill % 90)), bill});
        main_db().insert_rows("daily_entry_master", {"fid", "hd_id", "tranct_date", "purchase_bill_number"}, lots);
        for (qint64 inv = 1; inv <= 2100; ++inv) lines.push_back({fx->fid, debtor, d(6, 1).addDays(int(inv % 90)), inv});
        lines.push_back({fx->fid, debtor, d(7, 4), db::Param()});
        main_db().insert_rows("invoice_details_master", {"fid", "hid", "tranct_date", "invoice_number"}, lines);
        // The 2001st lot by number is bill 667's last: bills 667 and 668 stand at the end
        // of the first slice and the start of the second.
        const std::set<qint64> unposted_bills{1, 666, 667, 668, 800}, unposted_invoices{1, 2000, 2001, 2002, 2100};
        std::vector<db::Params> rows;
        for (qint64 bill = 1; bill <= 800; ++bill)
            if (!unposted_bills.count(bill))
                rows.push_back({fx->fid, bill % 2 ? ramu : somu, d(6, 1).addDays(int(bill % 90)), Money(10), bill, db::Param()});
        for (qint64 inv = 1; inv <= 2100; ++inv)
            if (!unposted_invoices.count(inv))
                rows.push_back({fx->fid, debtor, d(6, 1).addDays(int(inv % 90)), Money(10), db::Param(), inv});
        main_db().insert_rows("cash_book", {"fid", "hd_id", "tr_dt", "credit", "p_bl_no", "inv_no"}, rows);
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
        seed::begin_test(fx->fid);
        seed_parties();
    }

    void lists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QDate>("as_on");
        QTest::addColumn<QString>("at_least");
        QTest::addColumn<QStringList>("listed");
        // Every row up to the date, the marked cheque too; the debtor's debit balance
        // stays below the threshold.
        QTest::newRow("account balance") << "balance" << "Byadgi" << d(5, 21) << "0.01"
                                         << QStringList{"Basappa:500.00", "Ramu Traders:1100.00", "Somu & Sons:2500.75"};
        QTest::newRow("equal to the threshold listed") << "balance" << "Byadgi" << d(5, 21) << "500"
                                                       << QStringList{"Basappa:500.00", "Ramu Traders:1100.00", "Somu & Sons:2500.75"};
        QTest::newRow("a paisa above it not") << "balance" << "Byadgi" << d(5, 21) << "500.01"
                                              << QStringList{"Ramu Traders:1100.00", "Somu & Sons:2500.75"};
        QTest::newRow("negative threshold admits over-payments")
            << "balance" << "Byadgi" << d(5, 21) << "-800"
            << QStringList{"Anand Debtor:-800.00", "Basappa:500.00", "Ramu Traders:1100.00", "Somu & Sons:2500.75"};
        QTest::newRow("date before the year") << "balance" << "Byadgi" << QDate(2017, 3, 31) << "-99999"
                                              << QStringList{};
        QTest::newRow("place with an apostrophe") << "balance" << "Byadgi' OR 'a'='a" << d(5, 21) << "0.01"
                                                  << QStringList{};
        // Payables: bill references or the list flag; the marked cheque left out.
        QTest::newRow("payables of a place") << "payables" << "Byadgi" << d(5, 31) << "0.01"
                                             << QStringList{"Basappa:500.00", "Ramu Traders:900.00"};
        QTest::newRow("payables of every place") << "payables" << "" << d(5, 31) << "0.01"
                                                 << QStringList{"Basappa:500.00", "Hubli Agent:900.00", "Ramu Traders:900.00"};
        QTest::newRow("stemless of any group and place") << "stemless" << "" << d(5, 31) << "0.01"
                                                         << QStringList{"Stemless Charges:120.50"};
    }
    void lists()
    {
        QFETCH(QString, list);
        QFETCH(QString, place);
        QFETCH(QDate, as_on);
        QFETCH(QString, at_least);
        QFETCH(QStringList, listed);
        const Money min = rs(qPrintable(at_least));
        const std::vector<PartyBalance> got = list == "balance"    ? account_balance_list(session_books(), place, as_on, min)
                                              : list == "payables" ? payables_list(session_books(), place, as_on, min)
                                                                   : stemless_list(session_books(), as_on, min);
        QCOMPARE(names(got), listed);
    }

    // Each listed balance is the one-account routine's figure, over dates around every row.
    void lists_equal_single_account_routines()
    {
        seed::debit(d(6, 1), somu, rs("0.75"), 0, {{"is_ignore", rs("1")}});
        seed::credit(d(6, 1), somu, rs("10"), 0, {{"inv_no", 1}});
        for (const QDate& as_on : {d(4, 10), d(4, 30), d(5, 25), d(6, 1), d(3, 31)}) {
            const auto balances = account_balance_list(session_books(), "Byadgi", as_on, rs("-1000000"));
            QVERIFY(!balances.empty());
            for (const PartyBalance& p : balances) QCOMPARE(p.balance, head_balance_upto(session_books().of_firm(fx->fid), as_on, p.hd_id));
            const auto payables = payables_list(session_books(), "", as_on, rs("-1000000"));
            QVERIFY(!payables.empty());
            for (const PartyBalance& p : payables)
                QCOMPARE(p.balance, credit_balance_upto(session_books().of_firm(fx->fid), p.hd_id, as_on));
            QCOMPARE(list_total(payables), [&] {
                Money m;
                for (const PartyBalance& p : payables) m += p.balance;
                return m;
            }());
        }
    }

    // One row per party and bill: the unpaid DD-less credits only; a bill summing to 0 is
    // left out, an over-paid one listed with its negative amount.
    void ddl_bills_of_the_firm()
    {
        seed::credit(d(4, 10), ramu, rs("700"), 0, {{"p_bl_no", 21}, {"ddl_tp", 1}});
        seed::credit(d(4, 11), ramu, rs("300"), 0, {{"p_bl_no", 21}, {"ddl_tp", 1}, {"ddl_paid", 1}});
        seed::credit(d(4, 11), ramu, rs("50"), 0, {{"p_bl_no", 22}, {"ddl_tp", 1}});
        seed::credit(d(4, 12), somu, rs("0"), 0, {{"p_bl_no", 23}, {"ddl_tp", 1}});
        seed::credit(d(4, 12), somu, rs("-25"), 0, {{"p_bl_no", 24}, {"ddl_tp", 1}});
        seed::credit(d(4, 12), somu, rs("99"), 0, {{"p_bl_no", 25}, {"ddl_tp", 0}});
        seed::credit(d(4, 12), somu, rs("99"), 0, {{"p_bl_no", 26}, {"ddl_tp", 1}}, other_fid);
        QStringList got;
        for (const DdlBill& b : ddl_bills(session_books())) got << QString("%1/%2:%3").arg(b.name).arg(b.p_bl_no).arg(b.amount.to_string(2));
        QCOMPARE(got, (QStringList{"Ramu Traders/21:700.00", "Ramu Traders/22:50.00", "Somu & Sons/24:-25.00"}));

        QCOMPARE(remove_ddl_bill(session_books(), ramu, 22), 1);
        QCOMPARE(int(ddl_bills(session_books()).size()), 2);
    }

    // The list is read a page at a time: pages of any size, joined, are the whole list in its
    // order (by name whatever its case, then bill), and its count and total are those of the
    // listed bills, an over-paid one counted but not summed.
    void ddl_list_by_pages()
    {
        const qint64 zeta = seed::account("Zeta Agency", 1, 21, "Byadgi");
        const qint64 beta = seed::account("beta Agency", 1, 21, "Byadgi");
        const qint64 alpha = seed::account("Alpha Agency", 1, 21, "Byadgi");
        const auto ddl = [](qint64 party, const char* amount, qint64 bill, bool paid = false, qint64 fid = 0) {
            seed::Columns cols{{"p_bl_no", bill}, {"ddl_tp", 1}};
            if (paid) cols.push_back({"ddl_paid", 1});
            seed::credit(d(4, 10), party, rs(amount), 0, cols, fid);
        };
        ddl(zeta, "40", 3);
        ddl(zeta, "10", 1);
        ddl(zeta, "15", 1);       // a bill of two rows
        ddl(beta, "100", 5);
        ddl(beta, "-100", 5);     // sums to nothing: not listed
        ddl(beta, "-30", 6);      // over-paid
        ddl(alpha, "70", 9);
        ddl(alpha, "20", 8);
        ddl(alpha, "500", 7, true);
        ddl(alpha, "80", 4, false, other_fid);
        const QStringList expected{"Alpha Agency/8:20.00", "Alpha Agency/9:70.00", "beta Agency/6:-30.00",
                                   "Zeta Agency/1:25.00", "Zeta Agency/3:40.00"};
        const auto listed = [](const std::vector<DdlBill>& bills) {
            QStringList out;
            for (const DdlBill& b : bills) out << QString("%1/%2:%3").arg(b.name).arg(b.p_bl_no).arg(b.amount.to_string(2));
            return out;
        };
        QCOMPARE(listed(ddl_bills(session_books())), expected);
        for (const int size : {1, 2, 3, 5}) {
            QStringList joined;
            for (int first = 0; first < 7; first += size) joined << listed(ddl_bills_page(session_books(), first, size));
            QCOMPARE(joined, expected);
        }
        const DdlSummary summary = ddl_summary(session_books());
        QCOMPARE(summary.bills, 5);
        QCOMPARE(summary.total, rs("155"));
    }

    // Names of one spelling in another case sort together, by account, then bill: pages of
    // any size, joined, are the list's rows in that order.
    void ddl_pages_keep_names_of_one_spelling_by_account()
    {
        const qint64 mixed = seed::account("Kiran Agency", 1, 21, "Byadgi");
        const qint64 upper = seed::account("KIRAN AGENCY", 1, 21, "Byadgi");
        const qint64 lower = seed::account("kiran agency", 1, 21, "Byadgi");
        const qint64 plural = seed::account("kiran agencies", 1, 21, "Byadgi");
        const auto ddl = [](qint64 party, qint64 bill) {
            seed::credit(d(4, 10), party, rs("10"), 0, {{"p_bl_no", bill}, {"ddl_tp", 1}});
        };
        ddl(lower, 9);
        ddl(mixed, 5);
        ddl(upper, 1);
        ddl(lower, 3);
        ddl(plural, 4);
        ddl(mixed, 2);
        const QStringList expected{"kiran agencies/4", "Kiran Agency/2", "Kiran Agency/5",
                                   "KIRAN AGENCY/1",   "kiran agency/3", "kiran agency/9"};
        const auto listed = [](const std::vector<DdlBill>& bills) {
            QStringList out;
            for (const DdlBill& b : bills) out << QString("%1/%2").arg(b.name).arg(b.p_bl_no);
            return out;
        };
        QCOMPARE(listed(ddl_bills(session_books())), expected);
        for (const int size : {1, 2, 4}) {
            QStringList joined;
            for (int first = 0; first < 8; first += size) joined << listed(ddl_bills_page(session_books(), first, size));
            QCOMPARE(joined, expected);
        }
    }

    // A numbered bill or invoice without its journal row on its own date is listed; a
    // posted bill cannot be un-numbered, an unposted one loses both numbers on its lots.
    void cross_check_and_unnumbering()
    {
        auto lot = [&](qint64 agent, const QDate& date, qint64 bill, qint64 fid = 0) {
            return main_db().insert_row("daily_entry_master",
                                        {{"fid", fid ? fid : fx->fid}, {"hd_id", agent}, {"tranct_date", date},
                                         {"purchase_bill_number", bill}, {"agents_bill_number", "A-1"}},
                                        "lot_code");
        };
        lot(ramu, d(4, 10), 7);           // posted that day
        lot(ramu, d(4, 11), 8);           // its row is dated another day
        lot(somu, d(4, 12), 30);          // never posted
        lot(somu, d(4, 12), 30);
        lot(somu, d(4, 13), 31);
        lot(somu, d(4, 12), 30, other_fid);
        main_db().insert_row("invoice_details_master", {{"fid", fx->fid}, {"hid", debtor}, {"invoice_number", 11},
                                                        {"tranct_date", d(4, 15)}});
        main_db().insert_row("invoice_details_master", {{"fid", fx->fid}, {"hid", debtor}, {"invoice_number", 12},
                                                        {"tranct_date", d(4, 16)}});
        seed::debit(d(4, 15), debtor, rs("1"), 0, {{"inv_no", 11}});

        QStringList bills;
        for (const UnpostedBill& b : purchase_bills_without_posting(session_books()))
            bills << QString("%1/%2/%3").arg(b.name).arg(b.number).arg(b.date.toString("dd-MM"));
        QCOMPARE(bills, (QStringList{"Ramu Traders/8/11-04", "Somu & Sons/30/12-04", "Somu & Sons/31/13-04"}));
        const std::vector<UnpostedBill> invoices = invoices_without_posting(session_books());
        QCOMPARE(int(invoices.size()), 1);
        QCOMPARE(invoices[0].number, qint64(12));

        // The list un-numbers the bill of the agent whose lots of the day carry it.
        QCOMPARE(agent_of_purchase_bill(session_books(), 8, d(4, 11)).value_or(0), ramu);
        QCOMPARE(agent_of_purchase_bill(session_books(), 30, d(4, 12)).value_or(0), somu);
        QVERIFY(!agent_of_purchase_bill(session_books(), 8, d(4, 10)));
        QCOMPARE(unnumber_purchase_bill(session_books(), ramu, 8, d(4, 11)), UnnumberResult::posted);
        QCOMPARE(unnumber_purchase_bill(session_books(), somu, 30, d(4, 12)), UnnumberResult::done);
        // Another firm's lot of the bill is not this firm's bill.
        QVERIFY(!agent_of_purchase_bill(session_books(), 30, d(4, 12)));
        QCOMPARE(main_db().scalar("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number IS NULL "
                                  "AND agents_bill_number IS NULL").toInt(), 2);
        QCOMPARE(main_db().scalar("SELECT COUNT(*) FROM daily_entry_master WHERE purchase_bill_number = 30").toInt(), 1);
        QCOMPARE(int(purchase_bills_without_posting(session_books()).size()), 2);
    }

    // A year's bills are checked a slice of a few thousand lots at a time: bills whose lots
    // stand on either side of a slice's end are each found once, a numberless invoice line
    // too, and the lists equal what a step-by-step check finds in the order the lists have.
    void cross_check_across_its_slices()
    {
        seed_sliced_year();
        CrossCheck check(session_books());
        int steps = 0;
        while (!check.done()) {
            check.step();
            QVERIFY(++steps < 20);
        }
        QVERIFY2(steps >= 4, "the check read the year in fewer slices than its lots and lines make");
        const auto numbers = [](const std::vector<UnpostedBill>& bills) {
            QList<qint64> out;
            for (const UnpostedBill& b : bills) out << b.number;
            return out;
        };
        const std::vector<UnpostedBill> purchases = purchase_bills_without_posting(session_books());
        // In date order (a bill is dated by its number, modulo 90 days).
        QCOMPARE(numbers(purchases), (QList<qint64>{1, 666, 667, 668, 800}));
        QCOMPARE(numbers(check.purchases()), numbers(purchases));
        QCOMPARE(numbers(invoices_without_posting(session_books())), (QList<qint64>{1, 2000, 2001, 2002, 2100, 0}));
        QCOMPARE(numbers(check.invoices()), numbers(invoices_without_posting(session_books())));
    }

    // The first slice of both lists goes in one wait with any other read; the check goes on
    // a slice at a time and finds what the whole check finds.
    void cross_check_begun_with_other_reads()
    {
        seed_sliced_year();
        CrossCheck check(session_books());
        ReadsTogether reads;
        QStringList places;
        read_creditor_places_with(session_books(), reads, places);
        check.begin_with(reads);
        const quint64 before = main_db().link().round_trips();
        reads.run(main_db());
        if (fx->is_postgres()) QCOMPARE(main_db().link().round_trips() - before, quint64(1));
        QCOMPARE(places, (QStringList{"Byadgi", "Hubli"}));
        QVERIFY(!check.done());
        int steps = 0;
        while (!check.done()) {
            check.step();
            QVERIFY(++steps < 20);
        }
        // The second slice of each list is left.
        QCOMPARE(steps, 2);
        QList<qint64> purchases, invoices;
        for (const UnpostedBill& b : check.purchases()) purchases << b.number;
        for (const UnpostedBill& b : check.invoices()) invoices << b.number;
        QCOMPARE(purchases, (QList<qint64>{1, 666, 667, 668, 800}));
        QCOMPARE(invoices, (QList<qint64>{1, 2000, 2001, 2002, 2100, 0}));
    }

    void banks_places_batches_and_cheques()
    {
        const qint64 od = seed::account("SBI OD", 1, 3);
        QCOMPARE(int(banks(session_books()).size()), 2);
        QCOMPARE(banks(session_books())[0].hd_id, bank);
        QCOMPARE(banks(session_books())[1].hd_id, od);
        QCOMPARE(creditor_places(session_books()), (QStringList{"Byadgi", "Hubli"}));

        seed::debit(d(6, 1), ramu, rs("100"), 1, {{"chno", "715"}, {"batch_no", 4}});
        seed::credit(d(6, 1), bank, rs("100"), 1, {{"chno", "715"}});
        seed::debit(d(6, 1), somu, rs("50"), 1, {{"chno", "716"}, {"batch_no", 3}});
        seed::debit(d(6, 1), somu, rs("60"), 1, {{"batch_no", 3}});
        seed::debit(d(6, 1), somu, rs("70"), 1, {{"chno", "9"}, {"batch_no", 1}}, other_fid);
        // No cheque: a number of 0 or below, an empty one, a debit below 0.
        seed::debit(d(6, 1), somu, rs("80"), 1, {{"chno", "0"}});
        seed::debit(d(6, 1), somu, rs("80"), 1, {{"chno", "-3"}});
        seed::debit(d(6, 1), somu, rs("80"), 1, {{"chno", ""}});
        seed::debit(d(6, 1), somu, -rs("80"), 1, {{"chno", "717"}});
        seed::debit(d(6, 1), somu, rs("0"), 1, {{"chno", "719"}});
        seed::debit(d(6, 1), somu, rs("90"), 1, {{"chno", "AB718"}});
        QCOMPARE(batches_of_date(session_books(), d(6, 1)), (std::vector<qint64>{3, 4}));
        QVERIFY(batches_of_date(session_books(), d(6, 2)).empty());
        const std::vector<DayCheque> cheques = cheques_of_date(session_books(), d(6, 1));
        QCOMPARE(int(cheques.size()), 3);
        QCOMPARE(cheques[0].name, QString("Ramu Traders"));
        QCOMPARE(cheques[1].cheque_no, QString("716"));
        QCOMPARE(cheques[1].debit, rs("50"));
        QCOMPARE(cheques[2].cheque_no, QString("AB718"));
    }

    void list_flags()
    {
        main_db().insert_row("daily_entry_master", {{"fid", fx->fid}, {"hd_id", somu}, {"tranct_date", d(4, 1)}});
        QCOMPARE(set_commission_agents(session_books()), 6);  // every creditor and debtor, Idle Party included
        QCOMPARE(remove_farmers(session_books()), 1);
        QCOMPARE(main_db().scalar("SELECT pmt FROM head_master WHERE hd_id = ?", {farmer}).toInt(), 0);
        QCOMPARE(take_off_list(session_books(), somu), 1);
        QCOMPARE(restore_agents(session_books()), 1);
        QCOMPARE(main_db().scalar("SELECT pmt FROM head_master WHERE hd_id = ?", {somu}).toInt(), 1);
        // Somu is back on the payables list by the flag alone.
        QVERIFY(names(payables_list(session_books(), "Byadgi", d(5, 31), rs("0.01"))).contains("Somu & Sons:2500.75"));
    }
};

QTEST_MAIN(TstPaymentLists)
#include "tst_payment_lists.moc"

#include "engine/admin/mdl_firm_seeding.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/books/vouchers/mdl_cash_voucher.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/app/session.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_head_ledger.h"
#include "engine/platform/operator_seam.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/report/report_engine.h"
#include "engine/platform/report/report_paged.h"
#include "engine/reports/account_reports/mdl_account_reports.h"
#include "engine/common/mdl_messages.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/source_files.h"
#include <QTest>

using namespace account_reports;
using seed::d;
using seed::rs;

// The account reports' figures and scratch rows: who the receivables list takes and with
// what amount (the one-account routine agreeing), the open bills oldest first, the
// ledger's three blocks, the year's bill dates, the year-end shortage in the stock, and
// one group's balances. Another firm's rows never count.
class TstAccountReports : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;

    db::Connection& c() { return main_db(); }
    static QStringList listed(const std::vector<payments::PartyBalance>& list)
    {
        QStringList out;
        for (const payments::PartyBalance& p : list) out << p.name + ":" + p.balance.to_string(2);
        return out;
    }
    static QStringList bills(const std::vector<payments::OwedBill>& list)
    {
        QStringList out;
        for (const payments::OwedBill& b : list) out << b.date.toString("dd-MM") + ":" + b.uncovered.to_string(2);
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        add_standard_account_groups(fx->db());
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init() { seed::begin_test(fx->fid); }

    // A bill of 1000.00 on 10-05 and a receipt of 400.00 on 20-06 owe 600.00 as on 31-05
    // and 30-06 alike; a bill of 05-06 is not counted on 31-05; an amount equal to "Above"
    // is not listed; a negative "Above" lists a zero and a credit amount.
    void receivables_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QDate>("as_on");
        QTest::addColumn<QString>("above");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("as on 31-05") << "" << d(5, 31) << "0" << QStringList{"Anand:600.00", "Kept On:50.00"};
        QTest::newRow("as on 30-06") << "" << d(6, 30) << "0"
                                     << QStringList{"Anand:600.00", "Kept On:50.00", "Late Bill:250.00"};
        QTest::newRow("equal to above") << "" << d(5, 31) << "50" << QStringList{"Anand:600.00"};
        QTest::newRow("negative above") << "" << d(5, 31) << "-1000"
                                        << QStringList{"Anand:600.00", "Creditor:-300.00", "Kept On:50.00",
                                                       "Late Bill:0.00", "Settled:0.00"};
        QTest::newRow("one place") << "Hubli" << d(5, 31) << "-1000" << QStringList{"Creditor:-300.00"};
    }
    void receivables()
    {
        QFETCH(QString, place);
        QFETCH(QDate, as_on);
        QFETCH(QString, above);
        QFETCH(QStringList, expected);
        const qint64 anand = seed::account("Anand", 1, 22);
        seed::debit(d(5, 10), anand, rs("1000"), 0, {{"inv_no", 1}});
        seed::credit(d(6, 20), anand, rs("400"));
        seed::debit(d(6, 5), seed::account("Late Bill", 1, 22), rs("250"), 0, {{"inv_no", 2}});
        const qint64 kept = seed::account("Kept On", 1, 22, "Byadgi", {{"pmt", 1}});
        seed::debit(d(4, 5), kept, rs("50"));
        const qint64 creditor = seed::account("Creditor", 1, 21, "Hubli");
        seed::credit(d(4, 5), creditor, rs("300"), 0, {{"p_bl_no", 4}});
        const qint64 settled = seed::account("Settled", 1, 22);
        seed::debit(d(4, 6), settled, rs("70"), 0, {{"inv_no", 3}});
        seed::credit(d(4, 7), settled, rs("70"));
        seed::account("Kept Idle", 1, 22, "Byadgi", {{"pmt", 1}});               // no journal row
        const qint64 plain = seed::account("Plain Debtor", 1, 22);              // no bill, not kept on
        seed::debit(d(4, 8), plain, rs("90"));
        const qint64 expense = seed::account("Rent", 1, 30);                    // another group
        seed::debit(d(4, 8), expense, rs("90"), 0, {{"inv_no", 5}});
        seed::debit(d(4, 9), anand, rs("5000"), 0, {{"inv_no", 9}}, other_fid);  // another firm

        const auto list = payments::receivables_list(session_books(), place, as_on, rs(above.toLatin1().constData()));
        QCOMPARE(listed(list), expected);
        for (const payments::PartyBalance& p : list)
            QCOMPARE(debit_balance_upto(session_books().of_firm(fx->fid), p.hd_id, as_on), p.balance);
        QCOMPARE(payments::receivable_places(session_books()), (QStringList{"Byadgi", "Hubli"}));
    }

    // The places of the receivables are those of the parties with a row and a bill, as the
    // rows stand after they are added, moved to another account, deleted and restored: a bill
    // row without a date (older books have some) counts, another firm's rows do not.
    void receivable_places_follow_the_rows()
    {
        const qint64 gadag = seed::account("Gadag Party", 1, 22, "Gadag");
        const qint64 haveri = seed::account("Haveri Party", 1, 22, "Haveri");
        const qint64 dharwad = seed::account("Dharwad Party", 1, 21, "Dharwad");
        const qint64 sangli = seed::account("Sangli Kept", 1, 22, "Sangli", {{"pmt", 1}});
        seed::account("Guntur Kept", 1, 22, "Guntur", {{"pmt", 1}});   // kept on the lists, no row
        const qint64 hubli = seed::account("Hubli Plain", 1, 22, "Hubli");
        const qint64 bill = seed::debit(d(5, 10), gadag, rs("100"), 0, {{"inv_no", 1}});
        seed::debit(d(5, 11), haveri, rs("100"));                             // no bill
        seed::credit(d(5, 12), dharwad, rs("100"), 0, {{"p_bl_no", 7}}, other_fid);
        seed::debit(d(5, 13), sangli, rs("10"));
        c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, debit, entr_tp, inv_no) VALUES (?, ?, NULL, ?, 0, 2)",
                 {fx->fid, hubli, rs("5")});
        const auto places = [] { return payments::receivable_places(session_books()); };
        QCOMPARE(places(), (QStringList{"Gadag", "Hubli", "Sangli"}));
        c().exec("UPDATE cash_book SET hd_id = ? WHERE sr_no = ?", {haveri, bill});
        QCOMPARE(places(), (QStringList{"Haveri", "Hubli", "Sangli"}));
        c().exec("UPDATE cash_book SET inv_no = NULL WHERE sr_no = ?", {bill});
        QCOMPARE(places(), (QStringList{"Hubli", "Sangli"}));
        c().exec("UPDATE cash_book SET inv_no = 1 WHERE sr_no = ?", {bill});
        c().exec("DELETE FROM cash_book WHERE hd_id = ? AND tr_dt IS NULL", {hubli});
        QCOMPARE(places(), (QStringList{"Haveri", "Sangli"}));
        c().exec("DELETE FROM cash_book WHERE hd_id IN (?, ?)", {haveri, sangli});
        QCOMPARE(places(), QStringList{});
    }

    // As on the opening-balance day, the day before the year, a party owes its opening debit
    // less every receipt, whatever the receipt's date; the payables list lists nobody for
    // such a date. Later dates count the same opening debit.
    void receivables_before_the_year_data()
    {
        QTest::addColumn<QDate>("as_on");
        QTest::addColumn<QStringList>("receivables");
        QTest::addColumn<QStringList>("payables");
        QTest::newRow("the opening day") << QDate(2017, 3, 31) << QStringList{"Devi Oil Mill:55158.92"} << QStringList{};
        QTest::newRow("a day before it") << QDate(2017, 3, 30) << QStringList{} << QStringList{};
        QTest::newRow("in the year") << d(6, 30) << QStringList{"Devi Oil Mill:55158.92"}
                                     << QStringList{"Ganesh Traders:1200.00"};
    }
    void receivables_before_the_year()
    {
        QFETCH(QDate, as_on);
        QFETCH(QStringList, receivables);
        QFETCH(QStringList, payables);
        const qint64 devi = seed::account("Devi Oil Mill", 1, 22, "Byadgi", {{"pmt", 1}});
        const qint64 ganesh = seed::account("Ganesh Traders", 1, 21, "Byadgi", {{"pmt", 1}});
        const qint64 bank = seed::account("State Bank", 1, 1, "Byadgi");
        posting::write_opening_balance(session_books(), devi, rs("71730.32"), posting::Side::debit);
        posting::write_opening_balance(session_books(), ganesh, rs("1200"), posting::Side::credit);
        QCOMPARE(c().scalar("SELECT tr_dt FROM cash_book WHERE hd_id = ?", {devi}).toDate(), QDate(2017, 3, 31));
        // Two receipts, one of them after every date asked.
        save_multiple_entry_voucher(session_books(), d(5, 15),
                                    {{"", rs("10000"), Money(), devi, 0, "Received"},
                                     {"", Money(), rs("10000"), bank, 0, "Received"}});
        save_multiple_entry_voucher(session_books(), d(3, 20),
                                    {{"", rs("6571.40"), Money(), devi, 0, "Received"},
                                     {"", Money(), rs("6571.40"), bank, 0, "Received"}});
        const auto list = payments::receivables_list(session_books(), QString(), as_on, Money());
        QCOMPARE(listed(list), receivables);
        for (const payments::PartyBalance& p : list)
            QCOMPARE(debit_balance_upto(session_books().of_firm(fx->fid), p.hd_id, as_on), p.balance);
        QCOMPARE(listed(payments::payables_list(session_books(), QString(), as_on, rs("0.01"))), payables);
    }

    // A group of marked and unmarked accounts stands in both lists; Add marks all of it.
    void group_marks()
    {
        seed::account("Debtor A", 1, 22, "Byadgi", {{"pmt", 1}});
        seed::account("Debtor B", 1, 22, "Byadgi", {{"pmt", 0}});
        seed::account("Creditor A", 1, 21, "Byadgi", {{"pmt", 0}});
        c().exec("UPDATE head_master SET pmt = NULL WHERE hd_id = ?", {seed::account("Unset", 1, 30)});
        seed::account("Other", 1, 21, "Byadgi", {{"pmt", 1}}, other_fid);
        const QString debtors = c().scalar("SELECT gnm FROM group_master WHERE gid = 22").toString();
        const QString creditors = c().scalar("SELECT gnm FROM group_master WHERE gid = 21").toString();
        GroupLists l = receivable_group_lists(session_books());
        QCOMPARE(QSet<QString>(l.unselected.begin(), l.unselected.end()), (QSet<QString>{debtors, creditors}));
        QCOMPARE(l.selected, QStringList{debtors});
        QCOMPARE(mark_groups(session_books(), {debtors}, true), 2);
        l = receivable_group_lists(session_books());
        QCOMPARE(l.unselected, QStringList{creditors});
        QCOMPARE(l.selected, QStringList{debtors});
        mark_groups(session_books(), {debtors, creditors}, false);
        QCOMPARE(receivable_group_lists(session_books()).selected, QStringList());
        QCOMPARE(c().scalar("SELECT pmt FROM head_master WHERE fid = ?", {other_fid}).toInt(), 1);
    }

    void open_bills_data()
    {
        using Rows = std::vector<payments::LedgerEntry>;
        auto dr = [](const QDate& day, const char* a) { return payments::LedgerEntry{day, std::nullopt, rs(a)}; };
        auto cr = [](const QDate& day, const char* a) { return payments::LedgerEntry{day, rs(a), std::nullopt}; };
        QTest::addColumn<QString>("opening");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("expected");
        // The receipt covers the opening 500.00 and 300.00 of the first bill.
        QTest::newRow("opening debit") << "-500" << Rows{dr(d(4, 5), "1000"), cr(d(4, 20), "800"), dr(d(5, 10), "700")}
                                       << QStringList{"05-04:700.00", "10-05:700.00"};
        QTest::newRow("opening credit is a receipt") << "300" << Rows{dr(d(4, 5), "1000"), dr(d(5, 10), "700")}
                                                     << QStringList{"05-04:700.00", "10-05:700.00"};
        QTest::newRow("all covered") << "0" << Rows{dr(d(4, 5), "1000"), cr(d(4, 20), "1000")} << QStringList();
        QTest::newRow("opening debit open") << "-500" << Rows{cr(d(4, 20), "200")}
                                            << QStringList{"01-04:300.00"};
    }
    void open_bills()
    {
        QFETCH(QString, opening);
        QFETCH(std::vector<payments::LedgerEntry>, rows);
        QFETCH(QStringList, expected);
        QCOMPARE(bills(receivable_bills(rs(opening.toLatin1().constData()), d(4, 1), rows)), expected);
    }

    // Billwise reads every listed account's rows up to the date (a later receipt is not set
    // against a bill) and its opening before the year; Print leaves out amounts not above 0.
    void bill_wise_and_print_rows()
    {
        const qint64 a = seed::account("Anand", 1, 22);
        const qint64 b = seed::account("Basu", 1, 22);
        seed::debit(QDate(2017, 3, 31), a, rs("500"), 10);
        seed::debit(d(4, 5), a, rs("1000"), 0, {{"inv_no", 1}});
        seed::credit(d(4, 20), a, rs("800"));
        seed::debit(d(5, 10), a, rs("700"), 0, {{"inv_no", 2}});
        seed::credit(d(6, 10), a, rs("700"));                      // after the as-on date
        seed::debit(d(4, 6), b, rs("90"), 0, {{"inv_no", 3}});
        seed::debit(d(4, 6), b, rs("1000"), 0, {}, other_fid);
        QCOMPARE(fill_receivable_bills(session_books(), {a, b}, d(5, 31)), 3);
        const db::Rows rows =
            c().query("SELECT hd_id, fid, tr_dt, ason, credit FROM tmpyadi ORDER BY hd_id, tr_dt");
        QCOMPARE(rows[0].date("tr_dt"), d(4, 5));
        QCOMPARE(rows[0].date("ason"), d(4, 5));
        QCOMPARE(rows[0].money("credit"), rs("700"));
        QCOMPARE(rows[1].money("credit"), rs("700"));
        QCOMPARE(rows[2].i64("hd_id"), b);
        QCOMPARE(rows[2].money("credit"), rs("90"));
        QCOMPARE(rows[2].i64("fid"), fx->fid);

        QCOMPARE(fill_receivables_print(session_books(), {{a, rs("600")}, {b, Money()}, {b, rs("-5")}}, d(5, 31)), 1);
        const auto line = c().first("SELECT hid, amt, tds, lstds, dt, fid FROM tmp_yadi_mer");
        QCOMPARE(line->i64("hid"), a);
        QCOMPARE(line->money("amt"), rs("600"));
        QCOMPARE(line->money("tds"), Money());
        QCOMPARE(line->date("dt"), d(5, 31));
        QCOMPARE(fill_receivables_print(session_books(), {}, d(5, 31)), 0);
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM tmp_yadi_mer").toInt(), 0);
    }

    // Postings of the ordinary accounts (To date included), every opening row once, one row
    // per type-3 account and day with its sums; particulars only with narration.
    void ledger_blocks_data()
    {
        QTest::addColumn<bool>("narration");
        QTest::newRow("with narration") << true;
        QTest::newRow("without narration") << false;
    }
    void ledger_blocks()
    {
        QFETCH(bool, narration);
        const qint64 party = seed::account("Party", 1, 22);
        const qint64 item = seed::account("Chilli A/c", 3, 30);
        const qint64 untyped = seed::account("No Type", 1, 30);
        c().exec("UPDATE head_master SET tp = NULL WHERE hd_id = ?", {untyped});
        seed::credit(QDate(2017, 3, 31), party, rs("100"), 10);
        seed::credit(d(4, 1), untyped, rs("40"), 10);            // an opening row inside the period
        seed::debit(d(4, 10), party, rs("250.50"), 0, {{"prt", "  Bill 1  "}});
        seed::credit(d(4, 30), party, rs("50"), 1);               // the To date
        seed::credit(d(5, 1), party, rs("999"));                  // the day after
        seed::credit(d(4, 12), untyped, rs("12"));
        seed::credit(d(4, 10), item, rs("10"));
        seed::credit(d(4, 10), item, rs("20"));
        seed::debit(d(4, 10), item, rs("5"), 1);
        seed::debit(d(4, 11), item, rs("7"));
        seed::debit(d(4, 10), party, rs("5000"), 0, {}, other_fid);
        QCOMPARE(fill_ledger(session_books(), d(4, 1), d(4, 30), narration), 7);
        const db::Rows rows = c().query("SELECT fid, hid, tr_dt, credit, debit, prt, fr_dt, to_dt FROM tmp_all_Accounts "
                                        "ORDER BY hid, tr_dt, credit");
        QStringList got;
        for (const db::Row& r : rows) {
            QCOMPARE(r.i64("fid"), fx->fid);
            QCOMPARE(r.date("fr_dt"), d(4, 1));
            QCOMPARE(r.date("to_dt"), d(4, 30));
            got << QString("%1 %2 %3 %4 [%5]")
                       .arg(r.i64("hid") == party ? "party" : r.i64("hid") == item ? "item" : "untyped",
                            r.date("tr_dt").toString("dd-MM"), r.money("credit").to_string(2),
                            r.money("debit").to_string(2), r.text("prt"));
        }
        const QString bill = narration ? "Bill 1" : "";
        QCOMPARE(got, (QStringList{"party 31-03 100.00 0.00 []", "party 10-04 0.00 250.50 [" + bill + "]",
                                   "party 30-04 50.00 0.00 []", "item 10-04 30.00 5.00 []", "item 11-04 0.00 7.00 []",
                                   "untyped 01-04 40.00 0.00 []", "untyped 12-04 12.00 0.00 []"}));
    }

    // The ledger's preview reads the journal a block at a time: every page is the page of the
    // print of the scratch rows, for an account read a month at a time whose busy first and
    // last months are split into runs of days, with opening rows before the period, inside it
    // and without a date (which the report orders before every date on SQLite, after on a
    // server: in the first month's first run, or the last's last).
    void the_ledgers_preview_is_its_print()
    {
        QVERIFY(stage_designs(fx->path("Reports"), {"ledger.json"}));
        const qint64 busy = seed::account("Busy Agent", 1, 21);
        const qint64 party = seed::account("Party", 1, 22);
        seed::credit(QDate(2017, 3, 31), busy, rs("100"), 10);
        seed::credit(d(5, 1), party, rs("40"), 10);
        std::vector<db::Params> rows;
        for (int i = 0; i < 9000; ++i)
            rows.push_back({fx->fid, busy, d(i % 2 ? 5 : 7, 1 + i % 31), Money(10 + i % 97), 0, QString("Bill %1").arg(i)});
        for (int i = 0; i < 300; ++i)
            rows.push_back({fx->fid, busy, d(6, 1 + i % 30), Money(3 + i % 11), 0, QString("Bill x%1").arg(i)});
        {
            db::Transaction tx(c());
            c().insert_rows("cash_book", {"fid", "hd_id", "tr_dt", "credit", "entr_tp", "prt"}, rows);
            tx.commit();
        }
        for (const char* amount : {"31.25", "0.75"})
            c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, debit, entr_tp) VALUES (?, ?, NULL, ?, 10)",
                     {fx->fid, busy, rs(amount)});
        const QDate from = d(5, 1), to = d(7, 31);
        fill_ledger(session_books(), from, to, true);
        const report::Layout printed =
            report::build_report(report::design_path("ledger"), c(), QString(), firm_report_values(session_books()));
        QVERIFY2(printed.pages.size() > 120, qPrintable(QString::number(printed.pages.size())));
        report::PagedReport paged(report::design_path("ledger"), c(), firm_report_values(session_books()), ledger_common(from, to),
                                  ledger_source(session_books(), from, to, true));
        QVERIFY(paged.open());
        // The particulars wrap: the pages past the first are counted after the opening.
        QVERIFY(paged.count_all());
        QCOMPARE(paged.page_count(), qint64(printed.pages.size()));
        std::vector<qint64> order{qint64(printed.pages.size()) - 1, qint64(printed.pages.size()) / 2};
        for (qint64 p = 0; p < qint64(printed.pages.size()); ++p) order.push_back(p);
        for (const qint64 p : order) {
            const std::optional<report::PageAt> at = paged.page(p);
            QVERIFY(at);
            const QString page = report::page_text(*at->layout, at->index), want = report::page_text(printed, size_t(p));
            if (page != want) QFAIL(qPrintable(QString("page %1:\n%2\n---- printed:\n%3").arg(p + 1).arg(page, want)));
        }
    }

    // Bill and automatic postings of the year only, each day once.
    void transaction_dates_of_the_year()
    {
        const qint64 a = seed::account("Party", 1, 22);
        seed::debit(d(5, 2), a, rs("10"));
        seed::debit(d(5, 2), a, rs("20"));
        seed::debit(d(4, 1), a, rs("10"));
        seed::debit(d(6, 1), a, rs("10"), 1);
        seed::debit(d(6, 2), a, rs("10"), 10);
        seed::debit(QDate(2018, 4, 1), a, rs("10"));
        seed::debit(d(7, 1), a, rs("10"), 0, {}, other_fid);
        // A posting's row without an account (older books have some) names its day; a day whose
        // rows went, or moved to another day, is not named.
        c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, debit, entr_tp, prt) VALUES (?, NULL, ?, ?, 0, 'loose')",
                 {fx->fid, d(8, 3), rs("5")});
        const qint64 gone = seed::debit(d(9, 4), a, rs("10"));
        c().exec("DELETE FROM cash_book WHERE sr_no = ?", {gone});
        const qint64 moved = seed::debit(d(10, 5), a, rs("10"));
        c().exec("UPDATE cash_book SET tr_dt = ? WHERE sr_no = ?", {d(11, 6), moved});
        const std::vector<QDate> dates = transaction_dates(session_books(), session().year_from, session().year_to);
        QCOMPARE(dates, (std::vector<QDate>{d(4, 1), d(5, 2), d(8, 3), d(11, 6)}));
        QCOMPARE(fill_transaction_dates(session_books(), dates), 4);
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM tmp_dts WHERE fid = ?", {fx->fid}).toInt(), 4);
        // Within a part of the year, its own days only.
        QCOMPARE(transaction_dates(session_books(), d(5, 1), d(8, 3)), (std::vector<QDate>{d(5, 2), d(8, 3)}));
    }

    // An item-less 5 kg and item 7's 2 kg on the year's last day: 7 kg off item 7, 5 kg
    // off item 8, on the day of the firm's last invoice of the year only.
    void shortage_in_the_stock()
    {
        save_shortage(session_books(), session().year_to, 5);
        const auto row = c().first("SELECT fid, tr_dt, dt, wt, it_id FROM shrtg_mstr");
        QCOMPARE(row->i64("fid"), fx->fid);
        QCOMPARE(row->date("tr_dt"), session().year_to);
        QCOMPARE(row->date("dt"), session().year_to);
        QVERIFY(row->is_null("it_id"));
        c().exec("INSERT INTO shrtg_mstr (tr_dt, fid, it_id, wt) VALUES (?, ?, ?, ?)", {session().year_to, fx->fid, 7, 2.0});
        c().exec("INSERT INTO shrtg_mstr (tr_dt, fid, wt) VALUES (?, ?, ?)", {session().year_to, other_fid, 50.0});
        for (qint64 item : {7, 8})
            c().exec("INSERT INTO op_stk_master (fid, it_id, tr_dt, wt) VALUES (?, ?, ?, ?)",
                     {fx->fid, item, session().year_from.addDays(-1), 100.0});
        c().exec("INSERT INTO invoice_details_master (fid, it_id, tranct_date, tp, invoice_number, wt) "
                 "VALUES (?, 9, ?, 1, 1, 0)",
                 {fx->fid, d(2, 20)});
        QCOMPARE(item_stock_weight_on_date(session_books(), d(2, 20), fx->fid, 7).found_item_stock, 93.0);
        const ItemStock untouched = item_stock_weight_on_date(session_books(), d(2, 20), fx->fid, 8);
        QCOMPARE(untouched.found_item_stock, 95.0);
        show_shortage(untouched.shortage);
        QCOMPARE(ui::seam().shown.back().text, QString("Shortage=5 kgs"));
        QCOMPARE(item_stock_weight_on_date(session_books(), d(2, 19), fx->fid, 8).found_item_stock, 100.0);
    }

    // Opening credit 100.00, credits 50.00 and debits 30.00 -> 120.00 Credit; a debit of
    // 75.50; a zero balance listed as ".00" without a sheet line; an account of the group
    // with rows only after To still listed; one without rows not.
    void group_balances_and_sheet()
    {
        const qint64 a = seed::account("A Credit", 1, 21);
        const qint64 b = seed::account("B Debit", 1, 21);
        const qint64 z = seed::account("C Zero", 1, 21);
        const qint64 later = seed::account("D Later", 1, 21);
        seed::account("E Idle", 1, 21);
        const qint64 other_group = seed::account("F Other", 1, 22);
        seed::credit(QDate(2017, 3, 31), a, rs("100"), 10);
        seed::credit(d(5, 1), a, rs("50"));
        seed::debit(d(5, 2), a, rs("30"));
        seed::debit(d(5, 3), b, rs("75.50"));
        seed::credit(d(5, 3), z, rs("10"));
        seed::debit(d(5, 4), z, rs("10"));
        seed::debit(d(12, 1), later, rs("10"));
        seed::debit(d(5, 3), other_group, rs("10"));
        const GroupListing l = group_balances(session_books(), 21, d(4, 1), d(10, 31));
        QStringList got;
        for (const GroupBalance& r : l.rows) got << r.name + "|" + r.credit_cell() + "|" + r.debit_cell();
        QCOMPARE(got, (QStringList{"A Credit|120.00|", "B Debit||75.50", "C Zero|.00|", "D Later|.00|"}));
        QCOMPARE(l.credit_total, rs("60"));
        QCOMPARE(l.debit_total, rs("115.50"));
        QCOMPARE(write_group_sheet(session_books(), l.rows, d(10, 31)), 2);
        const db::Rows sheet = c().query("SELECT hid, tr_dt, credit, debit FROM tmp_bal_sht ORDER BY hid");
        QCOMPARE(sheet[0].i64("hid"), a);
        QCOMPARE(sheet[0].money("credit"), rs("120"));
        QVERIFY(sheet[0].is_null("debit"));
        QCOMPARE(sheet[1].money("debit"), rs("75.50"));
        QVERIFY(sheet[1].is_null("credit"));
        QCOMPARE(sheet[1].date("tr_dt"), d(10, 31));
        QVERIFY(group_balances(session_books(), 9999, d(4, 1), d(10, 31)).rows.empty());
    }
};

QTEST_MAIN(TstAccountReports)
#include "tst_account_reports.moc"

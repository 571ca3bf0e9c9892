/*
 * Runs the numbering, duplicate and last-date lookups against a database that one fixture keeps
 * open for the whole class, with a second firm beside the first to show which rows must not count.
 * Qt Test calls the slots in the order they are declared, and nothing here clears the tables
 * between them, so rows stored by one test are still there for the next. Tests therefore use
 * tables, columns or numbers that earlier ones leave undisturbed. The later tests move from one
 * session to two connections saving at once, and compare what each took once both have finished.
 */
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_next_numbers.h"
#include "screens/common/next_number_boxes.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/workstations.h"
#include <QLineEdit>
#include <QThread>
#include <QTest>
#include <algorithm>
#include <set>

// Next document numbers, voucher ids and the duplicate and last-date checks.
class TstNextNumbers : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Rows stored under this firm carry larger numbers or later dates than the main firm's, so a
    // lookup that forgot the firm would give a visibly wrong answer.
    qint64 other_fid = 0;

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Firm", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    // Runs before every test and every data row. It forgets messages shown earlier, which
    // duplicate_entry counts from zero; stored rows stay.
    void init() { ui::seam().reset(); }

    void per_firm_largest_plus_one_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("sale bills") << "sale_bill_no_master" << "bl_no";
        QTest::newRow("purchase bills") << "daily_entry_master" << "purchase_bill_number";
        QTest::newRow("mixed-case names") << "Ginning_Master" << "Inv_no";
        // The largest number is read from a float column here, yet the result must still be the
        // exact integer 42.
        QTest::newRow("float column") << "Cash_Book" << "k_bl_no";
        QTest::newRow("float dc_no") << "prcs_master" << "dc_no";
    }
    void per_firm_largest_plus_one()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        auto& c = fx->db();
        const Books books = session_books();
        qint64 next_number_result = next_number(books, table, column);
        // Must be asked before the inserts below: a firm without rows in the table starts at 1. A
        // new test that stores rows of this firm in one of these tables has to be declared after
        // this one.
        QCOMPARE(next_number_result, qint64(1));
        const QString insert = "INSERT INTO " + table + " (fid, " + column + ") VALUES (?, ?)";
        // 41 goes in before 7, so the answer has to come from the largest number and not the
        // latest row. With the other firm's 100 left out, the result is 41 + 1 = 42.
        c.exec(insert, {fx->fid, 41});
        c.exec(insert, {fx->fid, 7});
        c.exec(insert, {other_fid, 100});
        QCOMPARE(next_number(books, table, column), qint64(42));
        // Asked again before a save, the same number.
        QCOMPARE(next_number_2(books, table, column), qint64(42));
        // The three variants must agree while no row is added between the calls, since asking
        // reserves nothing.
        next_number_result = next_number_3(books, table, column);
        QCOMPARE(next_number_result, qint64(42));
    }

    void numbers_beyond_32_bits()
    {
        // 5000000000 is above 4294967295, the largest unsigned 32-bit value, so a narrower type
        // anywhere between the column and the result would change the number.
        fx->db().exec("INSERT INTO dc_master (fid, dc_no) VALUES (?, ?)", {fx->fid, qint64(5000000000)});
        QCOMPARE(next_number(session_books(), "dc_master", "dc_no"), qint64(5000000001));
    }

    void consignment_bills_do_not_count()
    {
        auto& c = fx->db();
        const char* sql = "INSERT INTO invoice_details_master (fid, invoice_number, tp, vochtype) VALUES (?,?,?,?)";
        c.exec(sql, {fx->fid, 7, 1, "Sales"});
        c.exec(sql, {fx->fid, 9, 4, "Sales"});
        c.exec(sql, {other_fid, 50, 1, "Sales"});
        // Leaves out the row with tp 4, so the largest is 7 and the answer 8. The plain lookup
        // below counts that row too and gives 9 + 1 = 10. Neither sees the other firm's 50.
        QCOMPARE(next_number_except_tp4(session_books(), "invoice_Details_master", "invoice_number"), qint64(8));
        QCOMPARE(next_number_2(session_books(), "invoice_details_master", "invoice_number"), qint64(10));
    }

    void each_voucher_type_counts_separately()
    {
        auto& c = fx->db();
        const char* sql = "INSERT INTO invoice_details_master (fid, voch_no, vochtype) VALUES (?,?,?)";
        c.exec(sql, {fx->fid, 3, "Sales"});
        c.exec(sql, {fx->fid, 12, "Debit Note"});
        c.exec(sql, {fx->fid, 5, "O'Brien's"});
        // Sales rows left by the test before have no voch_no, so 3 is still the largest here.
        QCOMPARE(next_number_of_vochtype(session_books(), "invoice_details_master", "voch_no", "Sales"), qint64(4));
        // The type is matched without regard to case.
        QCOMPARE(next_number_of_vochtype(session_books(), "invoice_details_master", "voch_no", "sales"), qint64(4));
        QCOMPARE(next_number_of_vochtype(session_books(), "invoice_details_master", "voch_no", "Debit Note"), qint64(13));
        // A type without rows starts at 1, even though other types of the firm have numbers.
        QCOMPARE(next_number_of_vochtype(session_books(), "invoice_details_master", "voch_no", "Purchase"), qint64(1));
        // The apostrophe must reach the query as part of the value and not end a quoted string.
        QCOMPARE(next_number_of_vochtype(session_books(), "invoice_details_master", "voch_no", "O'Brien's"), qint64(6));
    }

    void names_from_code_are_checked()
    {
        // A value no lookup would return here. The throw comes before the assignment, so finding
        // 77 afterwards shows that no number was handed out.
        qint64 next_number_result = 77;
        // Table and column names become part of the SQL text and cannot be bound like values, so a
        // name that is not a plain existing column must be refused.
        QVERIFY_THROWS_EXCEPTION(db::Error, next_number_result = next_number(session_books(), "sale_bill_no_master", "bl_no) FROM head_master --"));
        QVERIFY_THROWS_EXCEPTION(db::Error, next_number_result = next_number(session_books(), "no_such_table", "bl_no"));
        QCOMPARE(next_number_result, qint64(77));
        QVERIFY_THROWS_EXCEPTION(db::Error, is_duplicate_entry("item_master", "it_nm = it_nm OR 1", "x", nullptr));
    }

    // A number taken inside a save belongs to that save: a rolled-back save leaves
    // its number free, and the save's own transaction is not ended by the lookup.
    void number_joins_the_save()
    {
        auto& c = fx->db();
        const qint64 before = next_number(session_books(), "buying_bill_no_master", "bl_no");
        {
            db::Transaction save(c, {"buying_bill_no_master"});
            // Asked through the session, while the insert below uses the fixture's connection. The
            // number counts as part of the save only if both work within the same transaction.
            const qint64 n = next_number(session_books(), "buying_bill_no_master", "bl_no");
            c.exec("INSERT INTO buying_bill_no_master (fid, bl_no) VALUES (?, ?)", {fx->fid, n});
            const qint64 v = new_voucher_id(session_books(), QDate(2017, 5, 1));
            // Still one level deep after both lookups: neither ended the save's transaction nor
            // left one of its own open.
            QCOMPARE(c.transaction().transaction_depth(), 1);
            // The voucher id has its row in qntr_master at once, visible inside the save before
            // any commit.
            QCOMPARE(c.scalar("SELECT count(*) FROM qntr_master WHERE id = ?", {v}).toLongLong(), qint64(1));
            save.rollback();
        }
        // The inserted row went with the rollback, so the largest number is what it was and the
        // same number is offered again.
        QCOMPARE(next_number(session_books(), "buying_bill_no_master", "bl_no"), before);
    }

    void voucher_ids_only_grow()
    {
        auto& c = fx->db();
        const qint64 a = new_voucher_id(session_books(), QDate(2017, 6, 1));
        const qint64 b = new_voucher_id(session_books(), QDate(2017, 6, 1));
        // Two calls with the same date still give two ids, the second larger.
        QVERIFY(b > a);
        auto row = c.first("SELECT tr_dt FROM qntr_master WHERE id = ?", {b});
        QCOMPARE(row->date("tr_dt"), QDate(2017, 6, 1));
        // The id of a deleted posting is not given again.
        c.exec("DELETE FROM qntr_master WHERE id = ?", {b});
        // b was the largest id and its row is gone, so taking the largest remaining id plus one
        // would issue b again. The earlier date also shows that ids follow the order of issue, not
        // the voucher date.
        const qint64 d = new_voucher_id(session_books(), QDate(2017, 5, 1));
        QVERIFY(d > b);
    }

    // Many ids at once, over several statements: each new, dated, ascending.
    void voucher_ids_at_once_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("one statement full") << 500;
        QTest::newRow("one past it") << 501;
        // With 500 ids to a statement this takes 500 + 500 + 201, so the last statement is only
        // partly filled.
        QTest::newRow("three statements") << 1201;
    }
    void voucher_ids_at_once()
    {
        QFETCH(int, count);
        auto& c = fx->db();
        // Marks where the batch begins. It is dated a day before the batch, and batches of earlier
        // data rows have smaller ids, so the count at the end finds just the rows of this call.
        const qint64 before = new_voucher_id_on(c, QDate(2017, 6, 1));
        const std::vector<qint64> ids = new_voucher_ids_on(c, QDate(2017, 6, 2), size_t(count));
        QCOMPARE(int(ids.size()), count);
        QVERIFY(std::is_sorted(ids.begin(), ids.end()));
        // is_sorted accepts equal neighbours, so the set is what proves that no id repeats.
        QCOMPARE(int(std::set<qint64>(ids.begin(), ids.end()).size()), count);
        // front() on an empty vector is undefined, hence the guard for the row that asks for none.
        if (count > 0) QVERIFY(ids.front() > before);
        QCOMPARE(c.scalar("SELECT COUNT(*) FROM qntr_master WHERE id > ? AND tr_dt = ?", {before, QDate(2017, 6, 2)})
                     .toInt(),
                 count);
    }

    // Two workstations saving bills at once never issue the same bill number or
    // voucher id.
    void concurrent_saves_take_distinct_numbers()
    {
        const db::Target target = fx->db().link().target();
        const qint64 fid = fx->fid;
        const int rounds = 15;
        std::vector<qint64> numbers[2], vouchers[2];
        // Each workstation appends only to the vectors at its own index w, so the two share no
        // container and need no lock. The results are read after run_two_workstations returns.
        const auto errors = run_two_workstations(target, "yb_saver", [&](int w, db::Connection& c) {
            for (int i = 0; i < rounds; ++i) {
                db::Transaction save(c);
                // Reading the number and storing it must fall in one transaction. If the other
                // workstation could read the same largest number during the pause, both would
                // store it.
                const qint64 n = next_number_on(c, fid, "sale_bill_no_master", "bl_no");
                QThread::msleep(1);  // widen the gap between reading the largest and storing
                c.exec("INSERT INTO sale_bill_no_master (fid, bl_no) VALUES (?, ?)", {fid, n});
                vouchers[w].push_back(new_voucher_id_on(c, QDate(2017, 7, 1)));
                save.commit();
                // Noted after the commit, so a number whose save failed is not counted as issued.
                numbers[w].push_back(n);
            }
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        std::set<qint64> all_numbers(numbers[0].begin(), numbers[0].end());
        all_numbers.insert(numbers[1].begin(), numbers[1].end());
        // 15 rounds on each of two workstations must give 30 different numbers; one number issued
        // twice would leave 29.
        QCOMPARE(int(all_numbers.size()), 2 * rounds);
        std::set<qint64> all_vouchers(vouchers[0].begin(), vouchers[0].end());
        all_vouchers.insert(vouchers[1].begin(), vouchers[1].end());
        QCOMPARE(int(all_vouchers.size()), 2 * rounds);
        // Ids must rise within each workstation. Nothing is asked about the order between the two,
        // as their saves may interleave in any way.
        for (int w = 0; w < 2; ++w)
            QVERIFY(std::is_sorted(vouchers[w].begin(), vouchers[w].end()));
        // The table may also hold this firm's rows from earlier tests, so distinct numbers are
        // compared with the row count and not with 30.
        QCOMPARE(fx->db().scalar("SELECT count(DISTINCT bl_no) FROM sale_bill_no_master WHERE fid = ?", {fid}).toLongLong(),
                 fx->db().scalar("SELECT count(*) FROM sale_bill_no_master WHERE fid = ?", {fid}).toLongLong());
    }

    // Two saves that take a bill number and a voucher id in opposite orders, over and
    // over: neither waits on the other for ever, and no number is issued twice.
    void saves_taking_numbers_in_opposite_orders()
    {
        const db::Target target = fx->db().link().target();
        const qint64 fid = fx->fid;
        const int rounds = 500;
        std::vector<qint64> numbers[2], vouchers[2];
        const auto errors = run_two_workstations(target, "yb_orders", [&](int w, db::Connection& c) {
            for (int i = 0; i < rounds; ++i) {
                db::Transaction save(c);
                qint64 n = 0, v = 0;
                // If the two lookups held separate locks until commit, one workstation could hold
                // the number and wait for the voucher id while the other did the reverse. Many
                // rounds make that meeting likely.
                if (w == 0) {
                    n = next_number_on(c, fid, "sale_bill_no_master", "bl_no");
                    v = new_voucher_id_on(c, QDate(2017, 7, 1));
                } else {
                    v = new_voucher_id_on(c, QDate(2017, 7, 1));
                    n = next_number_on(c, fid, "sale_bill_no_master", "bl_no");
                }
                c.exec("INSERT INTO sale_bill_no_master (fid, bl_no) VALUES (?, ?)", {fid, n});
                save.commit();
                numbers[w].push_back(n);
                vouchers[w].push_back(v);
            }
        });
        // An empty text means the workstation finished without an error, so a save broken off by
        // the database would show up here.
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        std::set<qint64> all_numbers(numbers[0].begin(), numbers[0].end());
        all_numbers.insert(numbers[1].begin(), numbers[1].end());
        // Two workstations of 500 rounds each must give 1000 different numbers.
        QCOMPARE(int(all_numbers.size()), 2 * rounds);
        std::set<qint64> all_vouchers(vouchers[0].begin(), vouchers[0].end());
        all_vouchers.insert(vouchers[1].begin(), vouchers[1].end());
        QCOMPARE(int(all_vouchers.size()), 2 * rounds);
    }

    void invoice_number_of_a_party_in_the_year()
    {
        auto& c = fx->db();
        const qint64 party = c.insert("INSERT INTO head_master (fid, hd_nm) VALUES (?, ?)", {fx->fid, "Consignee"}, "hd_id");
        const char* sql = "INSERT INTO invoice_details_master (fid, invoice_number, tranct_date, hid, tp) VALUES (?,?,?,?,4)";
        // Both rows belong to the same party and fall on 31 March, one year apart, so only the
        // year check can tell 301 from 302.
        c.exec(sql, {fx->fid, 301, QDate(2018, 3, 31), party});
        c.exec(sql, {fx->fid, 302, QDate(2017, 3, 31), party});
        const Books books = session_books();
        QVERIFY(invoice_number_exists_for_head(books, 301, party));
        QVERIFY(!invoice_number_exists_for_head(books, 302, party));  // dated in another year
        QVERIFY(!invoice_number_exists_for_head(books, 303, party));
        // The number exists in the year but under another party, which must not count.
        QVERIFY(!invoice_number_exists_for_head(books, 301, party + 1000));
    }

    void invoice_number_of_a_bill_kind()
    {
        auto& c = fx->db();
        c.exec("INSERT INTO invoice_details_master (fid, invoice_number, tp) VALUES (?,?,?)", {fx->fid, 501, 2});
        const Books books = session_books().of_firm(fx->fid);
        QVERIFY(invoice_number_exists_for_type(books, "501", 2));
        // The number arrives as typed text, and spaces around it are ignored.
        QVERIFY(invoice_number_exists_for_type(books, " 501 ", 2));
        QVERIFY(!invoice_number_exists_for_type(books.of_firm(other_fid), "501", 2));
        // Text that is not a number, here with a letter O and an apostrophe, must answer false and
        // not raise an SQL error.
        QVERIFY(!invoice_number_exists_for_type(books, "5O1'", 2));
        QVERIFY(!invoice_number_exists_for_type(books, "501", 1));
    }

    void duplicate_entry()
    {
        auto& c = fx->db();
        c.exec("INSERT INTO item_master (it_nm) VALUES (?)", {"Byadgi D'Kaddi"});
        QLineEdit box;
        box.setText("Byadgi D'Kaddi");
        // Matches despite the different case and the apostrophe. A match also shows one message
        // and selects the text of the box, so the user can type over it.
        QVERIFY(is_duplicate_entry("item_master", "it_nm", "byadgi d'kaddi", &box));
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().last()->text, QString("Duplicate Entry.    "));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbOKOnly));
        QCOMPARE(ui::seam().last()->title, ui::app_title());
        QCOMPARE(box.selectedText(), box.text());

        // Drops the message of the first half, so an empty list below means the second call showed
        // nothing.
        ui::seam().reset();
        QLineEdit fresh;
        fresh.setText("Guntur");
        // setText leaves the cursor at the end, position 6. Moving it to 2 makes any change by the
        // lookup noticeable.
        fresh.setCursorPosition(2);
        QVERIFY(!is_duplicate_entry("item_master", "it_nm", "Guntur", &fresh));
        QVERIFY(ui::seam().shown.empty());
        QVERIFY(!fresh.hasSelectedText());
        QCOMPARE(fresh.cursorPosition(), 2);
    }

    void last_date_of_the_firm()
    {
        auto& c = fx->db();
        QDate last_table_date = last_date_in_table(session_books(), "Daily_Entry_Master", "Tranct_Date");
        // The firm may already have rows here from the purchase bill case, stored without naming a
        // date. The answer is still 31 December 1899, the result when no date is found.
        QCOMPARE(last_table_date, QDate(1899, 12, 31));
        const char* sql = "INSERT INTO daily_entry_master (fid, tranct_date) VALUES (?, ?)";
        c.exec(sql, {fx->fid, QDate(2017, 11, 3)});
        c.exec(sql, {fx->fid, QDate(2017, 9, 30)});
        c.exec(sql, {other_fid, QDate(2018, 1, 15)});
        last_table_date = last_date_in_table(session_books(), "Daily_Entry_Master", "Tranct_Date");
        // The latest date wins although 30 September was stored after it, and the other firm's
        // January 2018 is ignored.
        QCOMPARE(last_table_date, QDate(2017, 11, 3));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included below it.
QTEST_MAIN(TstNextNumbers)
#include "tst_next_numbers.moc"

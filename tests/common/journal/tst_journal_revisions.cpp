/*
 * Seeds small vouchers straight into cash_book, calls the journal revision functions on them, and
 * compares the rows left behind with expected text or counts. init() runs before every test and
 * every data row, so each case starts with new accounts A, B, X and Y and empty lookup maps.
 * seed_shape() fills those maps, the calls under test take their row keys from them, and state()
 * turns the journal back into one short line. The fixture and the second firm are made once and
 * shared by the tests, so the second firm's rows can show that a change stays within its own firm.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QTest>

using seed::d;
using seed::rs;
using posting::Side;

// Corrections of posted rows: the amount rules that keep a voucher level, deletes,
// moves, account changes and the opening balances, each all-or-nothing.
class TstJournalRevisions : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    std::map<QString, qint64> acc;   // account by its short name
    // Keyed by account letter, so a shape may name each account once; a second row on the same
    // account would overwrite the first key.
    std::map<QString, qint64> rows;  // seeded row by its account's short name

    db::Connection& c() { return fx->db(); }
    // The condition is pasted into the SQL as it stands and no firm is added to it, so counts take
    // in the other firm's rows too unless the caller narrows them.
    qint64 count(const QString& where, const db::Params& params = {})
    {
        return c().scalar("SELECT COUNT(*) FROM cash_book WHERE " + where, params).toLongLong();
    }

    // Seeds one of the voucher shapes as hand-voucher rows of 10-06-2017: each entry
    // "A+1500" is a credit, "X-600" a debit; `q` a voucher id or none, `multi` the mark.
    void seed_shape(const QString& shape)
    {
        // `lines` are inserted in the order given, which is also the order state() prints them in.
        struct Spec { QStringList lines; bool q; bool multi; };
        static const std::map<QString, Spec> shapes{
            {"pair", {{"A+1500", "B-1500"}, true, false}},
            {"multi", {{"A+1000", "X-600", "Y-400"}, true, true}},
            {"multi without voucher", {{"X-600", "Y-400"}, false, true}},
            {"marked credit without voucher", {{"A+1000"}, false, true}},
            {"single", {{"A+700"}, false, false}},
            {"two against two", {{"A+300", "B+200", "X-250", "Y-250"}, true, false}},
            {"two credits against one debit", {{"A+300", "B+200", "X-500"}, true, false}},
            {"credits only", {{"A+300", "B+200"}, true, false}},
        };
        // at() throws on a shape name that is not in the table, so a misspelt data row fails
        // instead of testing an empty journal.
        const Spec& s = shapes.at(shape);
        // 0 stands for no voucher; the q_id column is then left out of the insert altogether.
        const qint64 q_id = s.q ? c().insert("INSERT INTO qntr_master (tr_dt) VALUES (?)", {d(6, 10)}, "id") : 0;
        for (const QString& l : s.lines) {
            // "X-600" splits into account "X", sign "-" at index 1 and amount "600" from index 2,
            // so account names must stay one letter long.
            const QString name = l.left(1);
            const Money amount = rs(qPrintable(l.mid(2)));
            seed::Columns cols{{"is_multi", s.multi ? 1 : 0}};
            if (q_id) cols.push_back({"q_id", q_id});
            rows[name] = l[1] == '+' ? seed::credit(d(6, 10), acc[name], amount, 1, cols)
                                      : seed::debit(d(6, 10), acc[name], amount, 1, cols);
        }
    }
    // The rows left, in sr_no order: "A:c1500", "X:d700:m" (m: is_multi), "@20" when moved.
    QString state()
    {
        QStringList out;
        // Limited to the fixture's firm, so rows seeded for the other firm never show up in the
        // text.
        for (const db::Row& r : c().query("SELECT * FROM cash_book WHERE fid = ? ORDER BY sr_no", {fx->fid})) {
            QString name;
            // Looks the letter up backwards from the account id; a row on an account outside the
            // map prints with an empty name.
            for (const auto& [n, id] : acc)
                if (id == r.i64("hd_id")) name = n;
            // The side is told by which column is null, not by the amount. Amounts print without
            // decimals, so 1500 on the credit side gives "c1500".
            QString s = name + ":" + (r.is_null("credit") ? "d" + r.money("debit").to_string(0)
                                                           : "c" + r.money("credit").to_string(0));
            if (r.flag("is_multi")) s += ":m";
            // Only the day of the month is printed, and only when it is not 10 June: a row moved
            // to 20 June ends in "@20".
            if (r.date("tr_dt") != d(6, 10)) s += "@" + QString::number(r.date("tr_dt").day());
            out << s;
        }
        return out.join(" ");
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        // Must come before add_firm, which already needs a working fixture.
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        // The tests recognise a revised row by edit_id = 4, so this number and those conditions
        // have to change together.
        session().current_user_id = 4;
        acc.clear();
        rows.clear();
        for (const char* n : {"A", "B", "X", "Y"}) acc[n] = seed::account(QString("Account ") + n);
    }

    // The row names are read by the test: one containing "refused" expects refused_multiple, one
    // containing "empty side" expects no_row, and other amount changes expect revised. Renaming a
    // row can therefore change what it checks.
    void the_revision_rules_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("action");  // "credit A 2500", "debit X 700", "delete Y", "move B"
        QTest::addColumn<QString>("expected");
        QTest::newRow("pair: credit") << "pair" << "credit A 2500" << "A:c2500 B:d2500";
        QTest::newRow("pair: debit") << "pair" << "debit B 2500" << "A:c2500 B:d2500";
        QTest::newRow("pair: delete the debit") << "pair" << "delete B" << "";
        QTest::newRow("pair: delete the credit") << "pair" << "delete A" << "";
        QTest::newRow("pair: move") << "pair" << "move B" << "A:c1500@20 B:d1500@20";
        QTest::newRow("multi: credit refused") << "multi" << "credit A 900" << "A:c1000:m X:d600:m Y:d400:m";
        // The single credit follows the sum of its debits: 700 + 400 = 1100. The reverse is
        // refused in the row above, where a new credit would face two debits.
        QTest::newRow("multi: debit") << "multi" << "debit X 700" << "A:c1100:m X:d700:m Y:d400:m";
        // With Y gone the credit falls to 1000 - 400 = 600, and as one debit is left the is_multi
        // mark goes from both rows.
        QTest::newRow("multi: delete a debit") << "multi" << "delete Y" << "A:c600 X:d600";
        QTest::newRow("multi: delete the credit") << "multi" << "delete A" << "";
        QTest::newRow("multi: move") << "multi" << "move X" << "A:c1000:m@20 X:d600:m@20 Y:d400:m@20";
        QTest::newRow("marked, no voucher: debit") << "multi without voucher" << "debit X 700" << "X:d700:m Y:d400:m";
        QTest::newRow("marked, no voucher: delete") << "multi without voucher" << "delete X" << "Y:d400:m";
        // Without a voucher id nothing ties the marked rows together, so X moves alone; with one,
        // as in "multi: move", all three rows move.
        QTest::newRow("marked, no voucher: move") << "multi without voucher" << "move X" << "X:d600:m@20 Y:d400:m";
        QTest::newRow("marked, no voucher: credit refused") << "marked credit without voucher" << "credit A 1"
                                                            << "A:c1000:m";
        QTest::newRow("single: credit") << "single" << "credit A 750" << "A:c750";
        QTest::newRow("single: delete") << "single" << "delete A" << "";
        QTest::newRow("two against two: refused") << "two against two" << "debit X 300" << "A:c300 B:c200 X:d250 Y:d250";
        // The lone debit takes the new sum of the credits: 300 + 250 = 550.
        QTest::newRow("one of two credits") << "two credits against one debit" << "credit B 250" << "A:c300 B:c250 X:d550";
        QTest::newRow("the single debit refused") << "two credits against one debit" << "debit X 600"
                                                  << "A:c300 B:c200 X:d500";
        QTest::newRow("one side only") << "credits only" << "credit B 250" << "A:c300 B:c250";
        // A holds a credit, so asking to revise its debit side finds nothing to change.
        QTest::newRow("an empty side changes nothing") << "pair" << "debit A 2500" << "A:c1500 B:d1500";
    }
    void the_revision_rules()
    {
        QFETCH(QString, shape);
        QFETCH(QString, action);
        QFETCH(QString, expected);
        seed_shape(shape);
        const QStringList a = action.split(' ');
        const qint64 sr = rows.at(a[1]);
        if (a[0] == "credit" || a[0] == "debit") {
            const QString tag = QTest::currentDataTag();
            const journal::AmountResult want = tag.contains("refused")      ? journal::AmountResult::refused_multiple
                                               : tag.contains("empty side") ? journal::AmountResult::no_row
                                                                            : journal::AmountResult::revised;
            QCOMPARE(journal::revise_amount(session_books().on(c()), sr, a[0] == "credit" ? Side::credit : Side::debit, rs(qPrintable(a[2]))),
                     want);
            // A refused or empty revision must leave no editor's stamp on any row, not merely the
            // old amounts.
            QCOMPARE(count("edit_id = 4") > 0, want == journal::AmountResult::revised);
        } else if (a[0] == "delete") {
            journal::delete_cash_book_entry(session_books().on(c()), sr);
        } else {
            // The number of rows moved depends on the shape (one for an unvouchered row, two for a
            // pair), so only "some" is checked here and state() settles which.
            QVERIFY(journal::move_entry_date(session_books().on(c()), sr, d(6, 20)) > 0);
        }
        QCOMPARE(state(), expected);
    }

    // The steps build on each other. Raising X to 700 makes the credit 1100, and the credit itself
    // is still refused; deleting Y (400) brings it to 700 and leaves one debit, after which the
    // same change to 900 is accepted and carried to X.
    void a_multiple_debit_voucher_becomes_an_ordinary_one()
    {
        seed_shape("multi");
        QCOMPARE(journal::revise_amount(session_books().on(c()), rows["X"], Side::debit, rs("700")), journal::AmountResult::revised);
        QCOMPARE(journal::revise_amount(session_books().on(c()), rows["A"], Side::credit, rs("900")), journal::AmountResult::refused_multiple);
        journal::delete_cash_book_entry(session_books().on(c()), rows["Y"]);
        QCOMPARE(state(), QString("A:c700 X:d700"));
        QCOMPARE(journal::revise_amount(session_books().on(c()), rows["A"], Side::credit, rs("900")), journal::AmountResult::revised);
        QCOMPARE(state(), QString("A:c900 X:d900"));
        // Both rows carry the stamp, the counterpart that was adjusted as well as the row that was
        // named.
        QCOMPARE(count("edit_id = 4"), 2);
    }

    void no_amount_of_zero()
    {
        seed_shape("pair");
        for (const char* amount : {"0", "-5"}) {
            try {
                journal::revise_amount(session_books().on(c()), rows["A"], Side::credit, rs(amount));
                // Reached only when no exception came, so an accepted amount fails the test.
                QFAIL("a new amount of 0 or less was taken");
            } catch (const posting::PostingError& e) {
                QCOMPARE(e.text(), QString("Enter Amount."));
            }
        }
        QCOMPARE(state(), QString("A:c1500 B:d1500"));
        // Another firm's row is not reached by its key.
        const qint64 theirs = seed::credit(d(6, 10), acc["A"], rs("10"), 1, {}, other_fid);
        QCOMPARE(journal::revise_amount(session_books().on(c()), theirs, Side::credit, rs("20")), journal::AmountResult::no_row);
        // Another firm's key is answered with 0 rows deleted, not with an exception.
        QCOMPARE(journal::delete_cash_book_entry(session_books().on(c()), theirs), 0);
        QCOMPARE(count("sr_no = ?", {theirs}), 1);
    }

    void a_deleted_bill_payment_unmarks_the_bill()
    {
        seed::Columns paid{{"v_bl_no", 77}, {"paid", 1}};
        const qint64 bill = seed::credit(d(5, 1), acc["X"], rs("900"), 0, paid);
        // Same bill number and account, but dated before the year that starts on 1 April 2017.
        const qint64 last_year = seed::credit(QDate(2017, 3, 20), acc["X"], rs("900"), 0, paid);
        const qint64 other_bill = seed::credit(d(5, 1), acc["X"], rs("900"), 0, {{"v_bl_no", 78}, {"paid", 1}});
        const qint64 theirs = seed::credit(d(5, 1), acc["X"], rs("900"), 0, paid, other_fid);
        const qint64 account_1 = c().insert_row(
            "cash_book", {{"fid", fx->fid}, {"hd_id", 1}, {"tr_dt", d(5, 1)}, {"credit", rs("9")}, {"v_bl_no", 77}, {"paid", 1}},
            "sr_no");
        const qint64 payment = seed::debit(d(6, 10), acc["X"], rs("900"), 1, {{"v_bl_no", 77}, {"far_pay", 1}});
        QCOMPARE(journal::delete_cash_book_entry(session_books().on(c()), payment), 1);
        // True when `paid` is NULL, that is when the mark has been cleared: paid_of(bill) asserts
        // an unmarked bill, !paid_of(kept) one still marked. The row must exist, as the result is
        // dereferenced unchecked.
        auto paid_of = [&](qint64 sr) { return c().first("SELECT paid FROM cash_book WHERE sr_no = ?", {sr})->is_null("paid"); };
        QVERIFY(paid_of(bill));
        // Each of these differs from the bill in one respect: year, bill number, firm or account.
        // Together they pin down what the unmarking has to match on.
        for (qint64 kept : {last_year, other_bill, theirs, account_1}) QVERIFY(!paid_of(kept));

        // "Delete ALL" of a date unmarks the bills its rows paid, and only its own rows go.
        c().exec("UPDATE cash_book SET paid = 1 WHERE sr_no = ?", {bill});
        seed::debit(d(6, 10), acc["X"], rs("900"), 1, {{"v_bl_no", 77}, {"far_pay", 1}});
        seed::credit(d(6, 10), acc["A"], rs("900"), 1);
        seed::credit(d(6, 10), acc["A"], rs("900"), 0);
        seed::credit(d(6, 10), acc["A"], rs("900"), 1, {}, other_fid);
        // Four rows stand on 10 June. The payment and the firm's other row of entry type 1 go; the
        // type 0 row and the other firm's row stay, which is the 2 counted below.
        QCOMPARE(journal::delete_day_entries(session_books().on(c()), d(6, 10)), 2);
        QVERIFY(paid_of(bill));
        QCOMPARE(count("tr_dt = ?", {d(6, 10)}), 2);
    }

    void a_whole_day_moves_only_to_another_day_of_the_year_data()
    {
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("moved");
        QTest::newRow("another day") << d(6, 15) << true;
        QTest::newRow("the same day") << d(6, 10) << false;
        QTest::newRow("no date") << QDate() << false;
        QTest::newRow("before the year") << QDate(2017, 3, 31) << false;
        QTest::newRow("after the year") << QDate(2018, 4, 1) << false;
    }
    void a_whole_day_moves_only_to_another_day_of_the_year()
    {
        QFETCH(QDate, to);
        QFETCH(bool, moved);
        seed_shape("pair");
        // A row of entry type 0 on the same day, which must stay behind in every case.
        seed::credit(d(6, 10), acc["A"], rs("5"), 0);
        try {
            QCOMPARE(journal::transfer_day_entries(session_books().on(c()), d(6, 10), to), 2);
            // Fails a date that should have been refused but was taken; the catch block checks the
            // opposite case.
            QVERIFY(moved);
        } catch (const posting::PostingError& e) {
            QVERIFY(!moved);
            QCOMPARE(e.text(), QString("Enter Valid Date"));
        }
        QCOMPARE(count("tr_dt = ? AND entr_tp = 1", {d(6, 10)}), moved ? 0 : 2);
        QCOMPARE(count("tr_dt = ? AND entr_tp = 0", {d(6, 10)}), 1);
    }

    void accounts_change_with_the_editor_stamped()
    {
        seed_shape("pair");
        const qint64 later = seed::credit(d(6, 11), acc["A"], rs("5"), 1);
        const qint64 posting_row = seed::credit(d(6, 10), acc["A"], rs("5"), 0);
        // One row changes: A also has a row on the next day and one of entry type 0 on this day,
        // and both must keep their account.
        QCOMPARE(journal::change_day_account(session_books().on(c()), d(6, 10), acc["A"], acc["Y"]), 1);
        QCOMPARE(count("hd_id = ? AND edit_id = 4", {acc["Y"]}), 1);
        QCOMPARE(count("hd_id = ? AND sr_no IN (?, ?)", {acc["A"], later, posting_row}), 2);

        journal::change_entry_account(session_books().on(c()), rows["B"], acc["X"], QString("Paid to X's shop"));
        const auto r = c().first("SELECT * FROM cash_book WHERE sr_no = ?", {rows["B"]});
        QCOMPARE(r->i64("hd_id"), acc["X"]);
        // The apostrophe must come back from the database unchanged.
        QCOMPARE(r->text("prt"), QString("Paid to X's shop"));
        QCOMPARE(r->i64("edit_id"), 4);

        const qint64 foreign = seed::account("Account Z", 1, 22, "Hubli", {}, other_fid);
        QVERIFY_THROWS_EXCEPTION(posting::PostingError, journal::change_entry_account(session_books().on(c()), rows["B"], foreign));
        QVERIFY_THROWS_EXCEPTION(posting::PostingError, journal::change_day_account(session_books().on(c()), d(6, 10), acc["Y"], 0));
        // After both refusals the row is still on X, the account given by the last change that
        // succeeded.
        QCOMPARE(c().first("SELECT hd_id FROM cash_book WHERE sr_no = ?", {rows["B"]})->i64("hd_id"), acc["X"]);
    }

    void the_journal_editor_deletes_whole_vouchers()
    {
        const qint64 q_id = c().insert("INSERT INTO qntr_master (tr_dt) VALUES (?)", {d(6, 10)}, "id");
        const qint64 a = seed::credit(d(6, 10), acc["A"], rs("100"), 0, {{"q_id", q_id}});
        seed::debit(d(6, 10), acc["B"], rs("100"), 0, {{"q_id", q_id}, {"p_bl_no", 5}});
        const qint64 alone = seed::credit(d(6, 10), acc["X"], rs("100"), 0);
        // Given the key of one row, it removes both rows sharing the q_id; the row without a
        // voucher goes by itself.
        QCOMPARE(journal::delete_entry_or_voucher(session_books().on(c()), a), 2);
        QCOMPARE(journal::delete_entry_or_voucher(session_books().on(c()), alone), 1);
        // Counts the whole table, both firms, so nothing may be left over from seeding.
        QCOMPARE(count("1 = 1"), 0);
    }

    void opening_balances_are_revised_in_place()
    {
        const qint64 ob = seed::credit(QDate(2017, 3, 31), acc["A"], rs("1000"), 10);
        seed::debit(QDate(2017, 3, 31), acc["B"], rs("250.5"), 10);
        seed::credit(QDate(2017, 3, 31), acc["A"], rs("9"), 10, {}, other_fid);
        journal::revise_opening_balance(session_books().on(c()), ob, Side::credit, rs("1200"));
        QCOMPARE(c().first("SELECT * FROM cash_book WHERE sr_no = ?", {ob})->money("credit"), rs("1200"));
        QCOMPARE(count("sr_no = ? AND edit_id = 4", {ob}), 1);
        // A default Money is zero, which is refused here as it is for vouchers.
        QVERIFY_THROWS_EXCEPTION(posting::PostingError, journal::revise_opening_balance(session_books().on(c()), ob, Side::credit, Money()));
        journal::move_opening_balance(session_books().on(c()), ob, QDate(2017, 4, 1));
        const auto moved = c().first("SELECT * FROM cash_book WHERE sr_no = ?", {ob});
        QCOMPARE(moved->date("tr_dt"), QDate(2017, 4, 1));
        // The move has to set both date columns, not just tr_dt.
        QCOMPARE(moved->date("tranct_date"), QDate(2017, 4, 1));
        // The first balance now stands on 1 April and the second on 31 March, yet both go: the
        // date does not decide what counts as an opening balance. The one left is the other
        // firm's.
        QCOMPARE(journal::delete_all_opening_balances(session_books().on(c())), 2);
        QCOMPARE(count("entr_tp = 10"), 1);
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included below it for the
// test slots to be found.
QTEST_MAIN(TstJournalRevisions)
#include "tst_journal_revisions.moc"

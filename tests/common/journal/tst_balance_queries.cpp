/*
 * Checks the balance routines and the account, firm and bill lookups against rows seeded by hand
 * in a small financial year. One database fixture serves the whole run. Each test starts from
 * seed::begin_test, seeds the accounts and rows it needs, and asks the routines through a Books
 * value taken from the session, narrowed to one firm where that matters. A second firm shows that
 * rows do not leak between firms. The session, the app state and the recorded operator messages
 * are shared state, so some tests compare those as well as the returned values.
 */
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/journal/mdl_cash_book_entry.h"
#include "engine/common/mdl_bill_number_register.h"
#include "engine/common/mdl_head_group.h"
#include "engine/common/mdl_head_lookups.h"
#include "engine/common/mdl_account_lookups.h"
#include "screens/common/journal/balance_boxes.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using seed::d;
using seed::rs;

// Journal balances and the account and firm lookups, on a small seeded year.
class TstBalanceQueries : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Id of the second firm, made once in initTestCase. The tests use it to show that a lookup for
    // one firm does not return the other's rows.
    qint64 other_fid = 0;
    // Account ids of the running test. A test that uses one seeds it first, so an id left from the
    // test before is not relied on.
    qint64 a = 0, b = 0, empty = 0;

private slots:
    // Runs once before the first test. The fixture has to exist before init, which reads fx->fid
    // ahead of every test.
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    // Qt Test calls this before each test function and again before each data row. The cash and
    // voucher expectations below cover the whole firm, so they hold only when the rows of the
    // previous data row no longer count.
    void init() { seed::begin_test(fx->fid); }

    // Rows behind the balance table. Account a ends the year at 1000 - 300.25 + 50 + 200 = 949.75,
    // and b at 75.5 + 24.5 - 20 = 80. The number after the amount is the entry type, and it
    // decides who counts a row: the head balances take types 10, 0 and 1 alike, the cash routines
    // take 10 and 1 but not 0, and the voucher routines take 1 alone.
    void seed_ledger()
    {
        a = seed::account("Ramesh Traders");
        b = seed::account("Suresh And Co");
        empty = seed::account("Idle Account");
        seed::credit(d(4, 1), a, rs("1000"), 10, {{"prt", "Opening Balance"}});
        seed::debit(d(5, 10), a, rs("300.25"), 0);
        seed::credit(d(5, 10), a, rs("50"), 1);
        seed::credit(d(5, 11), a, rs("200"), 1);
        seed::credit(d(5, 12), b, rs("75.5"), 0);
        seed::credit(d(5, 13), b, rs("24.5"), 0);
        seed::debit(d(5, 11), b, rs("20"), 1);
        // Rows of another firm never count, even on the same account id.
        seed::credit(d(5, 1), a, rs("9999"), 10, {}, other_fid);
        seed::debit(d(5, 1), a, rs("8888"), 1, {}, other_fid);
    }

    // Each row names a routine, an account (empty where the routine takes none), a date and the
    // expected balance as text. Changing an amount in seed_ledger changes several of these rows at
    // once.
    void balances_at_their_date_bounds_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        // A row on the date itself counts up to the date, never before it.
        QTest::newRow("opening before first row") << "head_opening_balance" << "a" << d(4, 1) << "0";
        // Only the credit of 01-04 lies before 10-05. Both rows dated 10-05 stay out, so the
        // balance is still 1000.
        QTest::newRow("opening excludes the date") << "head_opening_balance" << "a" << d(5, 10) << "1000";
        // 1000 - 300.25 + 50 = 749.75: the two rows of 10-05 count now, while the 200 dated 11-05
        // does not yet.
        QTest::newRow("opening after the date") << "head_opening_balance" << "a" << d(5, 11) << "749.75";
        QTest::newRow("upto includes the date") << "head_balance_upto" << "a" << d(5, 10) << "749.75";
        QTest::newRow("upto the day before") << "head_balance_upto" << "a" << d(5, 9) << "1000";
        // d(3, 31) is the last day of the seeded year, not the day before d(4, 1), so all four
        // rows of the account are in.
        QTest::newRow("upto all entry types") << "head_balance_upto" << "a" << d(3, 31) << "949.75";
        QTest::newRow("credits only, debit NULL") << "head_opening_balance" << "b" << d(5, 14) << "80";
        QTest::newRow("empty account") << "head_balance_upto" << "empty" << d(3, 31) << "0";
        QTest::newRow("cash before") << "non_posting_balance_before" << "" << d(5, 10) << "1000";
        // The 50 of type 1 joins the opening 1000. The debit of 300.25 on the same day has type 0
        // and is left out.
        QTest::newRow("cash upto") << "non_posting_balance_upto" << "" << d(5, 10) << "1050";
        // 1050 + 200 - 20 = 1230, taken over the accounts a and b together, since this routine is
        // given no account.
        QTest::newRow("cash upto later") << "non_posting_balance_upto" << "" << d(5, 11) << "1230";
        // The opening credit of 1000 has type 10 and is no voucher credit, so only the 50 is
        // found.
        QTest::newRow("voucher credits") << "voucher_credit_upto" << "" << d(5, 10) << "50";
        QTest::newRow("voucher credits later") << "voucher_credit_upto" << "" << d(5, 11) << "250";
        // There is a debit of 300.25 on this very day, but its type is 0, so the voucher debits
        // are still nothing.
        QTest::newRow("voucher debits before any") << "voucher_debit_upto" << "" << d(5, 10) << "0";
        QTest::newRow("voucher debits") << "voucher_debit_upto" << "" << d(5, 11) << "20";
    }
    void balances_at_their_date_bounds()
    {
        QFETCH(QString, routine);
        QFETCH(QString, account);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        seed_ledger();
        // Any text other than a or b falls to the idle account, including the empty text of the
        // cash and voucher rows, whose routines are not given hd.
        const qint64 hd = account == "a" ? a : account == "b" ? b : empty;
        const qint64 fid = fx->fid;
        const Books books = session_books().of_firm(fid);
        Money got;
        if (routine == "head_opening_balance") { got = head_opening_balance(books, hd, date); }
        else if (routine == "head_balance_upto") { got = head_balance_upto(books, date, hd); }
        else if (routine == "non_posting_balance_before") { got = non_posting_balance_before(books, date); }
        else if (routine == "non_posting_balance_upto") { got = non_posting_balance_upto(books, date); }
        else if (routine == "voucher_credit_upto") { got = voucher_credit_upto(books, date); }
        else if (routine == "voucher_debit_upto") { got = voucher_debit_upto(books, date); }
        else QFAIL("unknown routine");
        // Both sides are written out to four places, so the table may say 80 where the result
        // prints more decimals.
        QCOMPARE(got.to_string(4), rs(qPrintable(expected)).to_string(4));
    }

    // Ties the two head routines to each other without fixed amounts: whatever counts up to a day
    // must be the opening of the day after. An error at a date boundary in just one of them shows
    // up here.
    void opening_of_next_day_is_closing_of_day()
    {
        seed_ledger();
        const Books books = session_books().of_firm(fx->fid);
        // Runs over every day from 01-04 to 14-05 and not just those with rows, so quiet days and
        // the idle account are covered as well.
        for (QDate day = d(4, 1); day <= d(5, 14); day = day.addDays(1))
            for (qint64 hd : {a, b, empty})
                QCOMPARE(head_opening_balance(books, hd, day.addDays(1)), head_balance_upto(books, day, hd));
    }

    void purchase_bill_lookups()
    {
        a = seed::account("Agent A");
        // The row is posted on 02-06 but carries 01-06 as its tranct_date. The two differ so that
        // the test can tell which of them the lookup reads.
        seed::credit(d(6, 2), a, rs("100"), 0, {{"tranct_date", d(6, 1)}, {"p_bl_no", 41}});
        const Books books = session_books().of_firm(fx->fid);
        qint64 found_purchase_bill_no = purchase_bill_no_of_head_on_date(books, a, d(6, 1));
        QCOMPARE(found_purchase_bill_no, 41);
        // The posting date is not the purchase date: nothing on 02-06.
        found_purchase_bill_no = purchase_bill_no_of_head_on_date(books, a, d(6, 2));
        QCOMPARE(found_purchase_bill_no, 0);

        seed::lot(a, d(6, 1), 3, 7, rs("4500"), 10, {{"purchase_bill_number", 41}});
        // The lookup returns an optional. Here -1 stands for no agent, so a miss cannot pass for
        // an account id.
        qint64 found_bill_head_id = head_of_purchase_bill(books, 41).value_or(-1);
        QCOMPARE(found_bill_head_id, a);
        // An unknown bill leaves the previous agent in place, as its callers expect.
        QVERIFY(!head_of_purchase_bill(books, 42));
        // Bill 41 exists, but not in the other firm, and a bill number is looked up within one
        // firm.
        QVERIFY(!head_of_purchase_bill(books.of_firm(other_fid), 41));
        found_bill_head_id = head_of_purchase_bill(books, 42).value_or(found_bill_head_id);
        QCOMPARE(found_bill_head_id, a);
    }

    // The last argument picks the side: 1 writes the credit, 0 the debit, and 2 leaves both NULL
    // although an amount was given. The side not written must be NULL and not 0.
    void add_cash_book_entry_fills_one_side()
    {
        a = seed::account("Carried Account");
        const qint64 r1 = add_cash_book_entry(session_books().of_firm(fx->fid), d(4, 1), a, "Opening Balance", 10, rs("500.5"), 1);
        const qint64 r0 = add_cash_book_entry(session_books().of_firm(fx->fid), d(4, 1), a, "Opening Balance", 10, rs("200"), 0);
        const qint64 r2 = add_cash_book_entry(session_books().of_firm(fx->fid), d(4, 1), a, "Opening Balance", 10, rs("7"), 2);
        // Reads the row back by its sr_no, the value add_cash_book_entry returned. It dereferences
        // the result at once, so it suits only numbers of rows that exist.
        auto row = [&](qint64 sr) { return *fx->db().first("SELECT * FROM cash_book WHERE sr_no = ?", {sr}); };
        QCOMPARE(row(r1).money("credit"), rs("500.5"));
        QVERIFY(row(r1).is_null("debit"));
        QCOMPARE(row(r0).money("debit"), rs("200"));
        QVERIFY(row(r0).is_null("credit"));
        QVERIFY(row(r2).is_null("credit") && row(r2).is_null("debit"));
        QCOMPARE(row(r1).text("prt"), QString("Opening Balance"));
        QCOMPARE(row(r1).i64("entr_tp"), 10);
        QVERIFY(row(r1).is_null("q_id"));
        // 500.5 - 200 = 300.5. The entry of 7 has neither side filled and adds nothing.
        QCOMPARE(head_balance_upto(session_books().of_firm(fx->fid), d(4, 1), a), rs("300.5"));
    }

    void last_voucher_summary_lists_the_voucher()
    {
        const qint64 cash = seed::account("Cash");
        const qint64 acc_a = seed::account("A");
        const qint64 acc_b = seed::account("B");
        // The summary covers vouchers of one mode only, and the mode is shared app state, so it is
        // set before the first call.
        app_state().voucher_multi_mode = 1;
        QLabel label("earlier caption");
        // No voucher has been written yet. The label must keep its earlier caption and not be
        // blanked.
        show_last_voucher(&label);
        QCOMPARE(label.text(), QString("earlier caption"));

        // An older voucher of this mode and a newer one of the other mode.
        seed::voucher(d(4, 3), 1, {{acc_a, rs("10")}, {cash, -rs("10")}});
        seed::voucher(d(4, 5), 1, {{cash, rs("1500")}, {acc_a, -rs("1000")}, {acc_b, -rs("500")}});
        // This is the newest voucher of all, yet it was written in mode 0, so the summary must
        // still show the one of 05-04.
        seed::voucher(d(4, 6), 0, {{cash, rs("99")}, {acc_b, -rs("99")}});
        show_last_voucher(&label);
        QCOMPARE(label.text(), QString("05-04-2017  Cash  /  A  &&  B   1500.00 Credit"));

        // A one-row debit voucher: no amount in the closing part.
        seed::voucher(d(4, 7), 1, {{acc_b, -rs("40")}});
        // last_voucher_summary is called directly here, without the label. The fallback "none"
        // would show that no voucher was found, which differs from a voucher found without an
        // amount.
        QCOMPARE(last_voucher_summary(session_books(), app_state().voucher_multi_mode).value_or("none"), QString("07-04-2017  B    Credit"));
    }

    void last_particulars_of_account_reads_the_latest_row()
    {
        a = seed::account("Party");
        seed::credit(d(4, 2), a, rs("1"), 0, {{"prt", "first credit"}});
        seed::debit(d(4, 3), a, rs("1"), 0, {{"prt", "a debit"}});
        // Latest means last written, not last dated: this row is dated 01-04, before the credit of
        // 02-04, and must win.
        seed::credit(d(4, 1), a, rs("1"), 0, {{"prt", "latest credit"}});  // written last, dated first
        const Books books = session_books();
        QCOMPARE(last_particulars_of_account(books, a, "credit").value_or(""), QString("latest credit"));
        QCOMPARE(last_particulars_of_account(books, a, "debit").value_or(""), QString("a debit"));
        QString found_particulars = "kept";
        const qint64 no_rows = seed::account("No Rows");
        QVERIFY(!last_particulars_of_account(books, no_rows, "credit"));
        // A miss returns an empty optional, so a caller that wants to keep its old text passes
        // that text to value_or.
        found_particulars = last_particulars_of_account(books, no_rows, "credit").value_or(found_particulars);
        QCOMPARE(found_particulars, QString("kept"));
        // The side is a column name handed over as text. Text that is no such column must end in
        // db::Error and not in an empty result.
        QVERIFY_THROWS_EXCEPTION(db::Error, last_particulars_of_account(books, a, "credit; DROP TABLE x"));
    }

    void place_and_name_lookups()
    {
        a = seed::account("Mahesh Traders", 1, 22, "Ranebennur");
        const qint64 no_place = seed::account("No Place", 1, 22, QString());
        // Stores a real NULL in the place, to check that it reads back as an empty string just
        // like a missing account.
        fx->db().exec("UPDATE head_master SET pls = NULL WHERE hd_id = ?", {no_place});
        const Books books = session_books().of_firm(fx->fid);
        QString account_place = "stale";
        QCOMPARE(place_of_head(books, a), QString("Ranebennur"));
        QCOMPARE(place_of_head(books.of_firm(other_fid), a), QString());
        QCOMPARE(place_of_head(books, no_place), QString());
        // Unlike the lookups that return an optional, place_of_head gives an empty string for an
        // unknown id, so the stale text is overwritten.
        account_place = place_of_head(books, 987654321);
        QCOMPARE(account_place, QString());

        // The name is trimmed and compared without regard to case. The place also ignores case but
        // keeps its blanks, as the checks below show.
        QVERIFY(head_exists_with_place(session_books(), "  Mahesh Traders  ", "Ranebennur"));
        QVERIFY(head_exists_with_place(session_books(), "mahesh traders", "ranebennur"));
        QVERIFY(!head_exists_with_place(session_books(), "Mahesh Traders", "Ranebennur "));  // the place is not trimmed
        QVERIFY(!head_exists_with_place(session_books(), "Mahesh Traders", "Hubli"));
        qint64 found_place_head_id = head_id_by_trimmed_name_and_place(books, " Mahesh Traders ", "Ranebennur");
        QCOMPARE(found_place_head_id, a);
        // With the right name but another place the result is 0, which this lookup uses for not
        // found.
        found_place_head_id = head_id_by_trimmed_name_and_place(books, "Mahesh Traders", "Hubli");
        QCOMPARE(found_place_head_id, 0);
        // session_books() follows session().current_fid, so the call after this line asks for the
        // other firm. Books values taken earlier in the test are not used again.
        session().current_fid = other_fid;
        QVERIFY(!head_exists_with_place(session_books(), "Mahesh Traders", "Ranebennur"));
    }

    // An account must not clash with its own TIN, so the lookup takes the id to leave out. It
    // returns the name of another holder, or nothing.
    void duplicate_tin()
    {
        a = seed::account("First", 1, 22, "Byadgi", {{"tin", "29123"}});
        b = seed::account("Second", 1, 22, "Byadgi", {{"tin", ""}});
        const qint64 c = seed::account("Third", 1, 22, "Byadgi", {{"tin", "29999"}});
        seed::account("Elsewhere", 1, 22, "Byadgi", {{"tin", "29777"}}, other_fid);
        const Books books = session_books();
        QString duplicate_tin_head_name = "kept";
        QVERIFY(!tin_used_by_other_head(books, "29123", a));
        duplicate_tin_head_name = tin_used_by_other_head(books, "29123", a).value_or(duplicate_tin_head_name);
        QCOMPARE(duplicate_tin_head_name, QString("kept"));
        // Asked on behalf of the third account, with blanks around the number: the TIN is trimmed
        // before it is compared, and First is found.
        QVERIFY(tin_used_by_other_head(books, " 29123 ", c));
        duplicate_tin_head_name = tin_used_by_other_head(books, " 29123 ", c).value_or(duplicate_tin_head_name);
        QCOMPARE(duplicate_tin_head_name, QString("First"));
        QVERIFY(tin_used_by_other_head(books, "", c));  // an empty TIN held by another account
        duplicate_tin_head_name = tin_used_by_other_head(books, "", c).value_or(duplicate_tin_head_name);
        QCOMPARE(duplicate_tin_head_name, QString("Second"));
        QVERIFY(!tin_used_by_other_head(books, "29777", c));  // another firm's
    }

    void group_change_and_old_ids()
    {
        a = seed::account("Moved", 1, 22, "Byadgi", {{"old_hid", 7001}});
        // The id of the current user must land in edit_id, so it is given a value that the check
        // can recognise.
        session().current_user_id = 5;
        set_head_group(session_books(), a, 21);
        auto row = fx->db().first("SELECT gr_id, edit_id FROM head_master WHERE hd_id = ?", {a});
        QCOMPARE(row->i64("gr_id"), 21);
        QCOMPARE(row->i64("edit_id"), 5);
        // From here on the session works for the other firm. The next call must leave the group at
        // 21 and not write 9.
        session().current_fid = other_fid;
        set_head_group(session_books(), a, 9);  // another firm's account is not touched
        QCOMPARE(fx->db().scalar("SELECT gr_id FROM head_master WHERE hd_id = ?", {a}).toLongLong(), 21);

        // The session still points at the other firm, yet the account is found: the search by old
        // id is not limited to the session's firm.
        qint64 found_head_id = head_id_by_old_id(session_books(), 7001);
        QCOMPARE(found_head_id, a);
        found_head_id = head_id_by_old_id(session_books(), 7002);
        QCOMPARE(found_head_id, 0);
        QVERIFY(ui::seam().shown.empty());
    }

    // The two lookups treat the session differently. A hit by name moves both current_fid and
    // fid_arg, while a hit by local name moves current_fid alone. A miss changes neither, and only
    // the local-name lookup tells the operator.
    void firm_lookups()
    {
        fx->db().exec("UPDATE firm_master SET kfnm = ? WHERE fid = ?", {QString("ಹುಬ್ಬಳ್ಳಿ ಟ್ರೇಡರ್ಸ್"), other_fid});
        QVERIFY(firm_id_by_name(session_books(), "other traders"));
        QCOMPARE(session().current_fid, other_fid);
        QCOMPARE(session().fid_arg, other_fid);
        QVERIFY(!firm_id_by_name(session_books(), "Nobody"));
        QCOMPARE(session().current_fid, other_fid);

        // Both are put back to the fixture's firm, or the next checks could not tell which of the
        // two the local-name lookup sets.
        session().current_fid = session().fid_arg = fx->fid;
        QVERIFY(firm_id_by_local_name(session_books(), "ಹುಬ್ಬಳ್ಳಿ ಟ್ರೇಡರ್ಸ್"));
        QCOMPARE(session().current_fid, other_fid);
        QCOMPARE(session().fid_arg, fx->fid);
        QVERIFY(ui::seam().shown.empty());
        QVERIFY(!firm_id_by_local_name(session_books(), "ಇಲ್ಲ"));
        QCOMPARE(session().current_fid, other_fid);
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QCOMPARE(ui::seam().last()->text, QString("The Name of this Firm is Not Saved"));
        QCOMPARE(ui::seam().last()->title, QString("Notice"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbOKOnly));
    }

    void bill_number_registers()
    {
        // The same number is recorded twice, and the count of 2 below shows that the register
        // keeps duplicates.
        record_bill_number(session_books(), "sale_bill_no_master", 12);
        record_bill_number(session_books(), "sale_bill_no_master", 12);
        // The table name is accepted in capitals too. A real table that is no bill register, such
        // as head_master, ends in db::Error.
        record_bill_number(session_books(), "TRF_BILL_NO_MASTER", 3);
        QCOMPARE(fx->db().scalar("SELECT COUNT(*) FROM sale_bill_no_master WHERE bl_no = 12 AND fid = ?", {fx->fid}).toInt(), 2);
        QCOMPARE(fx->db().scalar("SELECT COUNT(*) FROM trf_bill_no_master WHERE bl_no = 3").toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(db::Error, record_bill_number(session_books(), "head_master", 1));
    }

    void lot_code_of_party()
    {
        a = seed::account("Agent One");
        b = seed::account("Agent Two");
        const qint64 lot = seed::lot(a, d(7, 1), 3, 1, rs("5000"), 10);
        QLineEdit box;
        box.setText(QString::number(lot));
        QVERIFY(check_lot_code_of_party(lot, a, &box));
        QVERIFY(ui::seam().shown.empty());
        // With the wrong party the check returns false, shows a message and selects the text in
        // the box, so the operator can type over it.
        QVERIFY(!check_lot_code_of_party(lot, b, &box));
        QCOMPARE(ui::seam().last()->text, QString("Sorry,Check For Correct Lot Code"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbExclamation));
        QCOMPARE(box.selectedText(), QString::number(lot));
    }

    void head_names_fill_the_box()
    {
        seed::account("Zeta");
        seed::account("alpha");
        seed::account("Zeta", 1, 22, "Hubli");  // same name, another place: listed once
        seed::account("Hidden", 1, 22, "Byadgi", {}, other_fid);
        QComboBox box;
        box.addItems({"previous"});
        // The old entry goes only because this firm has accounts to list. Names come once each and
        // are sorted without regard to case, so alpha stands before Zeta.
        fill_head_names(&box, fx->fid);
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(0).toLower(), QString("alpha"));
        QCOMPARE(box.itemText(1), QString("Zeta"));
        QCOMPARE(box.font().family().toLower(), QString("verdana"));
        QCOMPARE(box.font().pointSize(), 9);
        const qint64 no_accounts = fx->add_firm("Empty Firm", "Byadgi", false);
        fill_head_names(&box, no_accounts);
        QCOMPARE(box.count(), 2);  // a firm without accounts leaves the box as it was
    }
};

// QTEST_MAIN supplies the application object that the label, line edit and combo box need. The moc
// include after it is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TstBalanceQueries)
#include "tst_balance_queries.moc"

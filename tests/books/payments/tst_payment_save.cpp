/*
 * Runs post_payment_list against a real fixture database and reads the resulting cash_book rows
 * back with SQL. One fixture serves the whole run, while init() prepares the journal, the session
 * user and three accounts before each test. The tests build their input with list_of, which uses
 * the bank account made by init(), and then compare the returned batch and voucher numbers with
 * the stored rows. The last test posts over two connections of its own instead of the main one.
 */
#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/payments/mdl_payment_save.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/workstations.h"
#include <QTest>
#include <set>

using namespace payments;
using seed::d;
using seed::rs;

// Posting a payment list: two rows per paid grid row under a voucher of their own, batch
// numbers per date and firm, the particulars of both lists, the DD-less marks, and the
// refusals that leave the journal untouched.
class TstPaymentSave : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // A second firm in the same database, used to show that batch numbers are counted per firm.
    qint64 other_fid = 0;
    // Account ids, set again by init() before each test and each data row; a value kept from an
    // earlier test must not be relied on.
    qint64 bank = 0, ramu = 0, somu = 0;

    // Each list is dated 1 June, so lists posted in one test share one batch sequence. The kind
    // stays at its default unless the test sets it.
    PaymentList list_of(std::vector<PaymentRow> rows, const QString& prefix = "")
    {
        PaymentList l;
        l.paid_date = d(6, 1);
        l.bank_id = bank;
        l.prefix = prefix;
        l.rows = std::move(rows);
        return l;
    }
    // The condition is pasted into the SQL as it stands, while values are bound through p. Without
    // arguments it counts the rows of all firms.
    static qint64 count(const QString& where = "1 = 1", const db::Params& p = {})
    {
        return main_db().scalar("SELECT COUNT(*) FROM cash_book WHERE " + where, p).toLongLong();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        // Has to come before the first use of fx, which is the add_firm call below.
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        // This user id is expected back in entry_id of the posted rows.
        session().current_user_id = 3;
        bank = seed::account("Canara Bank", 1, 2);
        ramu = seed::account("Ramu Traders", 1, 21);
        somu = seed::account("Somu & Sons", 1, 21);
    }

    // Paid rows only, in grid order, each its own voucher and batch; a later save of the
    // day goes on from the largest batch of the date and firm.
    void payables_rows_and_batches()
    {
        // Same date but another firm: if the firm were ignored, the first batch below would be 8
        // instead of 1.
        seed::debit(d(6, 1), ramu, rs("1"), 1, {{"batch_no", 7}}, other_fid);  // another firm's batch
        const auto posted = post_payment_list(session_books(), list_of({
            {ramu, "Ramu Traders", "1000.50", "715", "Cheque No-000715", "True"},
            {somu, "Somu & Sons", "250.00", "", "", "True"},       // no cheque number
            {somu, "Somu & Sons", "0.00", "716", "", "True"},      // nothing to pay
            {somu, "Somu & Sons", "300", "717", "", "False"},
            {0, "Ramu Traders", "20", "718", "", ""},              // added by name
        }));
        QCOMPARE(int(posted.size()), 3);
        // grid_row is the zero-based place in the list as given, skipped rows included, so the
        // paid rows are 0, 3 and 4 while their batches run 1, 2, 3 without gaps.
        QCOMPARE(posted[0].grid_row, 0);
        QCOMPARE(posted[1].grid_row, 3);
        QCOMPARE(posted[2].grid_row, 4);
        QCOMPARE(posted[0].batch_no, qint64(1));
        QCOMPARE(posted[1].batch_no, qint64(2));
        QCOMPARE(posted[2].batch_no, qint64(3));
        QVERIFY(posted[0].q_id != posted[1].q_id);
        // Three paid rows make two journal rows each; the seeded row belongs to the other firm and
        // is not counted.
        QCOMPARE(count("fid = ?", {fx->fid}), qint64(6));

        // The order by sr_no matters: the bank row is written first and the party row second, and
        // the checks below rely on it.
        const auto rows = main_db().query(
            "SELECT hd_id, credit, debit, chno, prt, ac_pay, bnk_id, entr_tp, q_id, entry_id, inwrds, batch_no, "
            "tranct_date, tr_dt FROM cash_book WHERE fid = ? AND q_id = ? ORDER BY sr_no",
            {fx->fid, posted[0].q_id});
        QCOMPARE(int(rows.size()), 2);
        const db::Row& bank_row = rows[0];
        const db::Row& party_row = rows[1];
        // The bank is credited and the party debited with the same amount. Only the party row
        // carries the batch number and the amount in words, so each payment shows its batch once.
        QCOMPARE(bank_row.i64("hd_id"), bank);
        QCOMPARE(bank_row.money("credit"), rs("1000.50"));
        QVERIFY(bank_row.is_null("debit"));
        QVERIFY(bank_row.is_null("batch_no"));
        QVERIFY(bank_row.is_null("inwrds"));
        QCOMPARE(party_row.i64("hd_id"), ramu);
        QCOMPARE(party_row.money("debit"), rs("1000.50"));
        QVERIFY(party_row.is_null("credit"));
        QVERIFY(!party_row.text("inwrds").isEmpty());
        // These values are the same on both rows, so either side of the voucher can be traced to
        // the cheque, the bank and the user.
        for (const db::Row& r : rows) {
            QCOMPARE(r.text("chno"), QString("715"));
            QCOMPARE(r.text("prt"), QString("Cheque No : 715-Cheque No-000715"));
            QCOMPARE(r.i64("ac_pay"), qint64(1));
            QCOMPARE(r.i64("bnk_id"), bank);
            QCOMPARE(r.i64("entr_tp"), qint64(1));
            QCOMPARE(r.i64("entry_id"), qint64(3));
            QCOMPARE(r.date("tr_dt"), d(6, 1));
            QCOMPARE(r.date("tranct_date"), d(6, 1));
        }
        // The debit condition picks the party row of the voucher. An account payee text of "False"
        // is stored as 0.
        QCOMPARE(main_db().scalar("SELECT ac_pay FROM cash_book WHERE chno = '717' AND debit IS NOT NULL").toInt(), 0);
        QCOMPARE(main_db().scalar("SELECT prt FROM cash_book WHERE chno = '717' AND debit IS NOT NULL").toString(),
                 QString("Cheque No : 717"));
        // The row came with account id 0, so the account was found by its name.
        QCOMPARE(main_db().scalar("SELECT hd_id FROM cash_book WHERE chno = '718' AND debit IS NOT NULL").toLongLong(), ramu);

        const auto later = post_payment_list(session_books(), list_of({{somu, "Somu & Sons", "5", "9", "", "True"}}, "AB"));
        // Continues after batch 3 of the first save. The prefix is stored as part of the number,
        // giving AB9 on both rows.
        QCOMPARE(later[0].batch_no, qint64(4));
        QCOMPARE(count("chno = 'AB9' AND prt = 'Cheque No : AB9'"), qint64(2));
        // Batch 7 of the other firm must not appear in this list.
        QCOMPARE(batches_of_date(session_books(), d(6, 1)), (std::vector<qint64>{1, 2, 3, 4}));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("second_name");
        QTest::addColumn<QString>("second_cheque");
        QTest::addColumn<QString>("message");
        // Built from the shared constant, so a change to its wording does not break these rows.
        // Row numbers in the messages start at 1, unlike grid_row.
        const QString issued = QString(kChequeAlreadyIssued) + "\nCheque No ";
        QTest::newRow("no such account") << "Nobody" << "801" << "Account Not Found : Nobody";
        QTest::newRow("one cheque for two parties")
            << "Somu & Sons" << "800" << issued + "800 is given to two parties: row 1 (Ramu Traders) and row 2 (Somu & Sons).";
        QTest::newRow("cheque issued before to another party")
            << "Somu & Sons" << "500" << issued + "500 of row 2 (Somu & Sons) was issued to Ramu Traders.";
    }
    // Every check runs before anything is written: the first, valid row is not posted either.
    void refusals()
    {
        QFETCH(QString, second_name);
        QFETCH(QString, second_cheque);
        QFETCH(QString, message);
        // An earlier payment to Ramu Traders with cheque 500 on this bank; it makes the third case
        // a refusal.
        seed::voucher(d(5, 1), 1, {{bank, rs("10")}, {ramu, -rs("10")}}, {{"chno", "500"}, {"bnk_id", bank}});
        // Number 801 is in use only under a different bnk_id, so the row that uses it is expected
        // to fail for its unknown name.
        seed::credit(d(5, 1), bank, rs("10"), 1, {{"chno", "801"}, {"bnk_id", bank + 1000}});  // another bank
        // Taken after the seeding. Vouchers are counted as well as journal rows, so a refused save
        // that left an empty voucher behind would be noticed.
        const qint64 before = count();
        const qint64 vouchers = main_db().scalar("SELECT COUNT(*) FROM qntr_master").toLongLong();
        // The second row has id 0, so its account depends on second_name, which is how the unknown
        // name reaches the lookup.
        const PaymentList l = list_of({{ramu, "Ramu Traders", "100", "800", "", "True"},
                                       {0, second_name, "200", second_cheque, "", "True"}});
        try {
            post_payment_list(session_books(), l);
            // QFAIL records the failure and returns from the test, so the counts below are
            // compared only after a refusal.
            QFAIL("the save went through");
        } catch (const PaymentRefused& e) {
            QCOMPARE(e.text(), message);
        }
        QCOMPARE(count(), before);
        QCOMPARE(main_db().scalar("SELECT COUNT(*) FROM qntr_master").toLongLong(), vouchers);
    }

    // One cheque paying several bills of one party: every row is posted as typed, also with a
    // number issued to that party before on the bank.
    void one_cheque_for_one_partys_bills()
    {
        seed::voucher(d(5, 1), 1, {{bank, rs("10")}, {ramu, -rs("10")}}, {{"chno", "AB5"}, {"bnk_id", bank}});
        // Cheque 100069 is on the first and third rows, one given by id and the other by name
        // only, with another party's row between them. Both must be seen as the same party, or the
        // save would be refused.
        const auto posted = post_payment_list(session_books(), list_of({{ramu, "Ramu Traders", "321.00", "100069", "", "True"},
                                                       {somu, "Somu & Sons", "40", "100070", "", "True"},
                                                       {0, "Ramu Traders", "150.00", "100069", "", "True"}}));
        QCOMPARE(int(posted.size()), 3);
        // The two rows are not merged into one payment: each has its own debit to the party and
        // its own credit to the bank.
        QCOMPARE(count("chno = '100069' AND hd_id = ? AND debit IS NOT NULL", {ramu}), qint64(2));
        QCOMPARE(count("chno = '100069' AND hd_id = ? AND credit IS NOT NULL", {bank}), qint64(2));
        // Prefix ab and number 5 give ab5, which differs from the seeded AB5 only in case. Both
        // rows are for the party that had it, so they are posted either way.
        const auto again = post_payment_list(session_books(), list_of({{ramu, "Ramu Traders", "5", "5", "", "True"},
                                                      {ramu, "Ramu Traders", "6", "5", "", "True"}}, "ab"));
        QCOMPARE(int(again.size()), 2);
    }

    // A DD-less payment marks every row of its bill paid, carries the bill number and the
    // name in the bank row's particulars, and the bill leaves the list.
    void ddl_payment()
    {
        // Bill 21 has two rows and only the first has ddl_tp set, so marking just the rows with
        // ddl_tp would leave the second unpaid. Bill 22 must stay untouched.
        seed::credit(d(4, 10), ramu, rs("700"), 0, {{"p_bl_no", 21}, {"ddl_tp", 1}});
        seed::credit(d(4, 10), ramu, rs("70"), 0, {{"p_bl_no", 21}});
        seed::credit(d(4, 11), somu, rs("50"), 0, {{"p_bl_no", 22}, {"ddl_tp", 1}});
        PaymentList l = list_of({{ramu, "Ramu Traders", "700.00", "900", "Cheque No-000900", "True", 21}});
        l.kind = ListKind::ddl;
        const auto posted = post_payment_list(session_books(), l);
        QCOMPARE(int(posted.size()), 1);
        // The new voucher rows carry bill number 21 too, so a count of exactly 2 also shows that
        // they were not marked.
        QCOMPARE(count("p_bl_no = 21 AND ddl_paid = 1"), qint64(2));
        QCOMPARE(count("p_bl_no = 22 AND ddl_paid IS NULL"), qint64(1));
        const auto rows = main_db().query("SELECT prt, p_bl_no, ddl_tp, ddl_paid, batch_no FROM cash_book "
                                          "WHERE q_id = ? ORDER BY sr_no",
                                          {posted[0].q_id});
        QCOMPARE(int(rows.size()), 2);
        // Unlike in the payables list, no "Cheque No : 900" is put in front: the bank row has the
        // party name and the particulars, the party row the particulars alone.
        QCOMPARE(rows[0].text("prt"), QString("Ramu Traders-Cheque No-000900"));
        QCOMPARE(rows[1].text("prt"), QString("Cheque No-000900"));
        for (const db::Row& r : rows) {
            QCOMPARE(r.i64("p_bl_no"), qint64(21));
            QVERIFY(r.is_null("ddl_tp"));
            QVERIFY(r.is_null("ddl_paid"));
        }
        QCOMPARE(rows[1].i64("batch_no"), qint64(1));
        // Only bill 22 is still listed.
        QCOMPARE(int(ddl_bills(session_books()).size()), 1);
    }

    // Two copies posting payments of one firm and date at once never share a batch number.
    void two_workstations_never_share_a_batch()
    {
        // The target lets each workstation open its own connection; books.on(c) then makes the
        // save run on that connection.
        const db::Target target = fx->db().link().target();
        const Books books = session_books();
        const int rounds = 8;
        const auto errors = run_two_workstations(target, "yb_payer", [&](int w, db::Connection& c) {
            for (int i = 0; i < rounds; ++i) {
                // The workstation digit comes before the padded round, so numbers never repeat:
                // the first one's last is 1007, the second one's first is 2000. The name may be
                // empty because the id is given.
                PaymentList l = list_of({{ramu, "", "10", QString("%1%2").arg(w + 1).arg(i, 3, 10, QChar('0')), "", "True"}});
                post_payment_list(books.on(c), l);
            }
        });
        // An empty text means that the workstation finished all its rounds without an error.
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        const auto batches = main_db().query("SELECT batch_no FROM cash_book WHERE batch_no IS NOT NULL AND fid = ?", {fx->fid});
        std::set<qint64> distinct;
        for (const db::Row& r : batches) distinct.insert(r.i64("batch_no"));
        // Batch numbers sit on party rows only, so 16 payments give 16 rows. This check also comes
        // before the set's last element is read, which must not happen on an empty set.
        QCOMPARE(int(batches.size()), 2 * rounds);
        QCOMPARE(int(distinct.size()), 2 * rounds);
        // 16 different numbers with 16 as the largest means that the sequence has no gaps from 1
        // on.
        QCOMPARE(*distinct.rbegin(), qint64(2 * rounds));
    }
};

QTEST_MAIN(TstPaymentSave)
#include "tst_payment_save.moc"

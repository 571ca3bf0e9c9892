/*
 * Drives many kinds of writes through cash_book and checks that the kept day totals still agree
 * with the journal. Writes go in through posting::post or as plain SQL, triggers on the table
 * carry them into cash_book_day_totals, and the stock and expense readers are then compared with
 * sums taken straight from the rows. After that the rebuild is run and must report nothing.
 * Because the rebuild also mends what it finds, the comparison has to come before it at every
 * step. Further tests cover totals that are missing or wrong, the other set of day totals kept
 * beside these, and writes made in the replica role.
 */
#include "engine/books/stock/mdl_purchase_average_rate.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/stock/mdl_stock_day_values.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/schema_account_day_totals.h"
#include "engine/platform/schema_day_totals.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QTest>
#include <functional>

using seed::d;
using seed::rs;
using posting::Line;
using posting::Posting;

// The journal's day totals against the journal: after every kind of write to cash_book (a
// save, a re-save, a move, a delete, a restore, a mark set or cleared) the stock's day values
// and the purchase-bill expenses read through them are the journal's own sums, and the
// rebuild finds nothing to put right; a database without them builds them once; a write a
// replica applies moves them too.
class TstJournalDayTotals : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    // Set anew by init for every test: an item account, a party and an expense account of the
    // fixture's firm, and an item account of the other firm.
    qint64 item_acc = 0, party = 0, hamali = 0, other_acc = 0;

    // Asked for at each use and not kept in a variable, as one test resets the connections midway.
    db::Connection& c() { return fx->db(); }

    // What the rebuild found wrong (and put right), one text a sum; empty when the kept days
    // agreed with the journal.
    QStringList differences()
    {
        QStringList out;
        for (const schema::AccountDayTotalsDifference& x : schema::rebuild_account_day_totals(c()))
            out << QString("%1/%2/%3 %4: kept %5, journal %6").arg(x.fid).arg(x.hd_id).arg(x.date, x.column)
                       .arg(x.kept).arg(x.journal);
        return out;
    }

    // The account's day values of the year as the stock ledger reads them, one text a day.
    QStringList day_values(qint64 fid, qint64 hd_id)
    {
        QStringList out;
        for (const auto& [day, v] : stock_day_values_of_period(c(), fid, hd_id, d(4, 1), d(3, 31), {}))
            out << QString("%1: %2 %3 %4 %5 %6 %7 %8")
                       .arg(day.toString(Qt::ISODate), v.pur_val_on_a_day.to_string(2), v.sale_ret_val.to_string(2),
                            v.stock_tr_sent_value.to_string(2), v.self_sale_val_on_a_date.to_string(2),
                            v.Prch_return_val_on_a_date.to_string(2), v.prcscredit.to_string(2),
                            v.billed_debits.to_string(2));
        return out;
    }
    // The same summed here from the journal's rows.
    QStringList journal_day_values(qint64 fid, qint64 hd_id)
    {
        QStringList out;
        for (const db::Row& r : c().query(
                 "SELECT tr_dt, "
                 "SUM(CASE WHEN entr_tp = 0 AND sr_inv_no IS NULL AND stk_trns IS NULL AND production_dc_no IS NULL "
                 "THEN debit END) AS a, SUM(CASE WHEN sr_inv_no IS NOT NULL THEN debit END) AS b, "
                 "SUM(CASE WHEN tp = 8 THEN credit END) AS c, "
                 "SUM(CASE WHEN pca_sales IS NULL AND prcs IS NULL AND prch_ret IS NULL AND stk_trns IS NULL "
                 "THEN credit END) AS e, SUM(CASE WHEN prch_ret IS NOT NULL THEN credit END) AS f, "
                 "SUM(CASE WHEN prcs IS NOT NULL THEN credit END) AS g, "
                 "SUM(CASE WHEN p_bl_no IS NOT NULL THEN debit END) AS h FROM cash_book "
                 "WHERE fid = ? AND hd_id = ? AND tr_dt >= ? AND tr_dt <= ? GROUP BY tr_dt ORDER BY tr_dt",
                 {fid, hd_id, d(4, 1), d(3, 31)}))
            out << QString("%1: %2 %3 %4 %5 %6 %7 %8")
                       .arg(r.date("tr_dt").toString(Qt::ISODate), r.money("a").to_string(2), r.money("b").to_string(2),
                            r.money("c").to_string(2), r.money("e").to_string(2), r.money("f").to_string(2),
                            r.money("g").to_string(2), r.money("h").to_string(2));
        return out;
    }
    // The expense accounts' purchase-bill debits less credits by day, through the totals and
    // from the rows (a day of 0 left out of both: a day missing is 0).
    QStringList expenses(qint64 fid)
    {
        QStringList out;
        for (const auto& [day, m] : trading_expense_debits_by_day(c(), fid, d(4, 1), d(3, 31)))
            if (!m.is_zero()) out << day.toString(Qt::ISODate) + ": " + m.to_string(2);
        return out;
    }
    // Debits less credits of the accounts flagged is_expense_account, over rows with a purchase
    // bill number. Without init setting that flag on hamali both lists would be empty and prove
    // nothing.
    QStringList journal_expenses(qint64 fid)
    {
        QStringList out;
        for (const db::Row& r : c().query(
                 "SELECT b.tr_dt, SUM(b.debit) AS dr, SUM(b.credit) AS cr FROM cash_book b JOIN head_master h "
                 "ON h.hd_id = b.hd_id WHERE b.fid = ? AND h.fid = b.fid AND h.is_expense_account = 1 "
                 "AND b.p_bl_no IS NOT NULL AND b.tr_dt >= ? AND b.tr_dt <= ? GROUP BY b.tr_dt ORDER BY b.tr_dt",
                 {fid, d(4, 1), d(3, 31)}))
            if (const Money m = r.money("dr") - r.money("cr"); !m.is_zero())
                out << r.date("tr_dt").toString(Qt::ISODate) + ": " + m.to_string(2);
        return out;
    }

    // Compares the readers first and runs the rebuild last. The other way round the rebuild would
    // mend a wrong total before anyone looked at it. The other firm's account is included so that
    // a write landing under the wrong firm is noticed.
    void check(const char* step)
    {
        for (const auto& [fid, acc] : {std::pair{fx->fid, item_acc}, {fx->fid, party}, {other_fid, other_acc}})
            if (day_values(fid, acc) != journal_day_values(fid, acc)) {
                // The warning names the step and the account, which the comparison alone would not
                // show. The comparison then prints the lists that differ.
                qWarning("%s: account %lld", step, acc);
                QCOMPARE(day_values(fid, acc), journal_day_values(fid, acc));
            }
        QCOMPARE(expenses(fx->fid), journal_expenses(fx->fid));
        const QStringList wrong = differences();
        if (!wrong.isEmpty()) qWarning("%s", step);
        QCOMPARE(wrong, QStringList());
    }

    // A bill's posting: the item's account and the expense account debited, the party
    // credited; `marks` on every row.
    posting::Result bill(const QDate& day, const char* amount, posting::Columns marks)
    {
        // Keeps the posting balanced: for an amount of 1000 the item gets a debit of 1000, hamali
        // one of 25, and the party a credit of 1025.
        Posting p;
        p.date = day;
        p.common = std::move(marks);
        p.lines = {Line::debit(item_acc, rs(amount)), Line::debit(hamali, rs("25")), Line::credit(party, rs(amount) + rs("25"))};
        return posting::post(session_books().on(c()), p);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    // Seeds the accounts before every test and data row. The accounts have to exist first, since
    // the flag is set on hamali by its id.
    void init()
    {
        seed::begin_test(fx->fid);
        item_acc = seed::account("Byadgi Chilli Purchase and Sales A/c", 3, 9);
        party = seed::account("Ramesh Traders");
        hamali = seed::account("Hamali", 3, 9);
        c().exec("UPDATE head_master SET is_expense_account = 1 WHERE hd_id = ?", {hamali});
        other_acc = seed::account("Byadgi Chilli Purchase and Sales A/c", 3, 9, "Hubli", {}, other_fid);
        // Each test must start from totals that agree with the journal, or a later step would be
        // blamed for a difference it did not make.
        QCOMPARE(differences(), QStringList());
    }

    void kept_after_every_write_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::newRow("bills saved, re-saved, deleted and restored") << 0;
        QTest::newRow("each mark the values read set and cleared") << 1;
        QTest::newRow("rows moved to another day, account and firm, and without a key") << 2;
    }
    void kept_after_every_write()
    {
        QFETCH(int, scenario);
        std::vector<std::pair<const char*, std::function<void()>>> steps;
        // Lives outside the switch because the steps only run in the loop below, and the re-save
        // needs the id that the first step stored.
        qint64 q_id = 0;
        switch (scenario) {
        case 0:
            steps = {
                {"saved", [&] {
                     q_id = bill(d(5, 10), "1000", {{"p_bl_no", 11}}).q_id;
                     bill(d(5, 10), "500.50", {{"p_bl_no", 12}});
                     bill(d(5, 11), "300", {});
                 }},
                {"re-saved with other amounts", [&] {
                     // Naming the old q_id in remove makes the posting replace the first bill. The
                     // item's billed debits of 10-05 go from 1500.50 to 1200 + 500.50 = 1700.50,
                     // and the expenses from 50 to 65.
                     Posting p;
                     p.date = d(5, 10);
                     p.common = {{"p_bl_no", 11}};
                     p.remove.q_id = q_id;
                     p.lines = {Line::debit(item_acc, rs("1200")), Line::debit(hamali, rs("40")),
                                Line::credit(party, rs("1240"))};
                     q_id = posting::post(session_books().on(c()), p).q_id;
                 }},
                {"an amount revised in place", [&] {
                     // Touches one row in place, from 500.50 to 501.50, so the totals must move by
                     // the change of 1 and not by the whole amount.
                     c().exec("UPDATE cash_book SET debit = debit + 1 WHERE hd_id = ? AND p_bl_no = 12", {item_acc});
                 }},
                {"the day kept aside", [&] {
                     // A temporary table belongs to its connection, so the copy, the deletion and
                     // the restoring all run on the same one. Making the copy must not move the
                     // totals.
                     c().exec("CREATE TEMPORARY TABLE kept_rows AS SELECT * FROM cash_book WHERE tr_dt = ?", {d(5, 10)});
                 }},
                {"deleted", [&] { c().exec("DELETE FROM cash_book WHERE tr_dt = ?", {d(5, 10)}); }},
                {"restored", [&] {
                     // One statement brings back the six rows of the two bills, over three
                     // accounts, and each of them must be counted again.
                     c().exec("INSERT INTO cash_book SELECT * FROM kept_rows");
                     c().exec("DROP TABLE kept_rows");
                 }},
                {"the firm's journal deleted", [&] { c().exec("DELETE FROM cash_book WHERE fid = ?", {fx->fid}); }},
            };
            break;
        case 1:
            steps = {
                {"saved", [&] {
                     bill(d(6, 1), "100", {{"p_bl_no", 21}});
                     bill(d(6, 2), "200", {{"sr_inv_no", "SR-1"}});
                     bill(d(6, 3), "300", {});
                     Posting sale;
                     // A sale credits the item with 900, which gives the marks below a credit of
                     // the item to move and not only the party's.
                     sale.date = d(6, 1);
                     sale.lines = {Line::debit(party, rs("900")), Line::credit(item_acc, rs("900"))};
                     posting::post(session_books().on(c()), sale);
                 }},
                {"a transfer's tp set", [&] { c().exec("UPDATE cash_book SET tp = 8 WHERE credit IS NOT NULL"); }},
                {"marks of returns, processing and the society set", [&] {
                     // Takes the item's credit of 900 out of the sales value and puts it into the
                     // returns of purchases.
                     c().exec("UPDATE cash_book SET prch_ret = 1 WHERE tr_dt = ?", {d(6, 1)});
                     // Sets two marks in one write. Either of them alone keeps the party's credit
                     // of 225 out of the sales value, so it must be taken off once and not twice.
                     c().exec("UPDATE cash_book SET prcs = 1, pca_sales = 1 WHERE tr_dt = ?", {d(6, 2)});
                     // The item's debit of 300 leaves the purchase value of the day, which counts
                     // only debits without these marks.
                     c().exec("UPDATE cash_book SET stk_trns = 1, production_dc_no = 4 WHERE tr_dt = ?", {d(6, 3)});
                 }},
                {"a mark's value changed", [&] { c().exec("UPDATE cash_book SET sr_inv_no = 'SR-2' WHERE sr_inv_no = 'SR-1'"); }},
                {"the entry type changed", [&] {
                     // The purchase value counts entry type 0 alone. This update sets rows of type
                     // 0 to 1 and the others to 0, and the next one sets a day to NULL, which must
                     // not be taken for 0.
                     c().exec("UPDATE cash_book SET entr_tp = CASE WHEN entr_tp = 0 THEN 1 ELSE 0 END");
                     c().exec("UPDATE cash_book SET entr_tp = NULL WHERE tr_dt = ?", {d(6, 2)});
                 }},
                {"the marks cleared", [&] {
                     // Eight marks go back to NULL in one write, so a row can leave several sums
                     // and enter others at once.
                     c().exec("UPDATE cash_book SET tp = NULL, prch_ret = NULL, prcs = NULL, pca_sales = NULL, "
                              "stk_trns = NULL, production_dc_no = NULL, sr_inv_no = NULL, p_bl_no = NULL");
                 }},
                {"a purchase bill's mark set on every row", [&] { c().exec("UPDATE cash_book SET p_bl_no = 30"); }},
                {"a side turned", [&] {
                     // The right side of an UPDATE reads the old values, so the amount changes
                     // side and is not lost. The expenses of each day turn from 25 to -25.
                     c().exec("UPDATE cash_book SET credit = debit, debit = NULL WHERE debit IS NOT NULL AND hd_id = ?",
                              {hamali});
                 }},
            };
            break;
        default:
            steps = {
                {"saved", [&] {
                     bill(d(7, 1), "100", {{"p_bl_no", 31}});
                     bill(d(7, 2), "250", {{"p_bl_no", 32}});
                 }},
                {"a voucher moved to another day", [&] {
                     // The bill moves whole to 02-07. The old day must fall back to nothing, and
                     // the item's billed debits of the new day rise to 100 + 250 = 350.
                     c().exec("UPDATE cash_book SET tr_dt = ? WHERE p_bl_no = 31", {d(7, 2)});
                 }},
                {"a row moved to another account", [&] {
                     // The expenses of 02-07 fall from 50 to 25, because the party is no expense
                     // account.
                     c().exec("UPDATE cash_book SET hd_id = ? WHERE hd_id = ? AND p_bl_no = 32", {party, hamali});
                 }},
                {"a row moved to the other firm", [&] {
                     // Firm and account change in the same write: the 250 must leave the item's
                     // totals and appear under the other firm's account.
                     c().exec("UPDATE cash_book SET fid = ?, hd_id = ? WHERE hd_id = ? AND p_bl_no = 32",
                              {other_fid, other_acc, item_acc});
                 }},
                {"written without an account or a date", [&] {
                     // Neither of these two rows has a full key of firm, account and day. Both
                     // must be accepted by the journal and counted in no total.
                     c().insert_row("cash_book", {{"fid", fx->fid}, {"tr_dt", d(7, 3)}, {"debit", rs("5")}, {"entr_tp", 0}});
                     c().insert_row("cash_book", {{"fid", fx->fid}, {"hd_id", item_acc}, {"debit", rs("6")}, {"entr_tp", 0}});
                 }},
                {"given them", [&] {
                     // Now the keys are complete and both rows fall on the item account on 03-07,
                     // where they raise the purchase value by 5 + 6 = 11.
                     c().exec("UPDATE cash_book SET hd_id = ? WHERE hd_id IS NULL", {item_acc});
                     c().exec("UPDATE cash_book SET tr_dt = ? WHERE tr_dt IS NULL", {d(7, 3)});
                 }},
                {"an account's rows deleted", [&] { c().exec("DELETE FROM cash_book WHERE hd_id = ?", {item_acc}); }},
            };
            break;
        }
        for (const auto& [what, step] : steps) {
            step();
            check(what);
            // A failed QCOMPARE inside check returns from check only. Without this test the loop
            // would go on and report later steps as well.
            if (QTest::currentTestFailed()) return;
        }
    }

    // A database whose day totals were dropped (or never made), or whose triggers are an
    // earlier version's, builds them from the journal at the next opening; one put wrong
    // behind the triggers' back is reported and put right by the rebuild.
    void older_database_builds_them_once_and_rebuild_mends()
    {
        bill(d(8, 1), "100", {{"p_bl_no", 41}});
        // The triggers go before the table they write to. The bill of 50 that follows is then
        // posted with nothing to record it.
        schema::drop_account_day_totals_triggers(c());
        c().exec("DROP TABLE cash_book_day_totals");
        bill(d(8, 1), "50", {{"p_bl_no", 42}});   // written by an older version
        reset_connections();
        open_connection();
        // The kept totals can hold the 100 and the 50 of 01-08 only if opening the connection
        // built them from the journal, because the rebuild inside check runs after the readers
        // were compared.
        check("built at the opening");

        if (c().is_sqlite()) {
            // Puts a trigger of the same name in place that does nothing, so its mere presence
            // must not satisfy the opening. On the server the insert trigger is switched off to
            // the same effect.
            c().exec("DROP TRIGGER cash_book_account_days_ai");
            c().exec("CREATE TRIGGER cash_book_account_days_ai AFTER INSERT ON cash_book BEGIN SELECT 1; END");
        } else {
            c().exec("ALTER TABLE cash_book DISABLE TRIGGER cash_book_account_days_ins");
        }
        // This bill is missed by the totals. The next opening has to restore the trigger and also
        // bring in the row written meanwhile.
        bill(d(8, 2), "70", {{"p_bl_no", 43}});
        reset_connections();
        open_connection();
        check("an earlier version's trigger made again");

        c().exec("UPDATE cash_book_day_totals SET purchase_bill_debit = purchase_bill_debit + 1 WHERE hd_id = ? AND dt = ?",
                 {item_acc, d(8, 1)});
        // One sum of one account and day was changed, so exactly one difference is listed. The
        // second call shows that the first one mended it.
        QCOMPARE(differences().size(), 1);
        QCOMPARE(differences(), QStringList());
    }

    // Kept beside the totals by day, each by triggers of its own: the maintenance of either,
    // run on one connection before or after the other's, compares and mends only its own,
    // and a write after both is in both.
    void kept_and_rebuilt_beside_the_totals_by_day()
    {
        bill(d(8, 1), "100", {{"p_bl_no", 41}});
        c().exec("UPDATE cash_book_day_totals SET purchase_bill_debit = purchase_bill_debit + 1 WHERE hd_id = ? AND dt = ?",
                 {item_acc, d(8, 1)});
        // The wrong sum is in the account totals, which this rebuild must neither report nor mend.
        // The next line still finding it proves both.
        QCOMPARE(schema::rebuild_day_totals(c()).size(), size_t(0));
        QCOMPARE(differences().size(), 1);
        QCOMPARE(schema::rebuild_day_totals(c()).size(), size_t(0));
        bill(d(8, 2), "70", {{"p_bl_no", 42}});
        check("written after both rebuilds");
        // The bill was posted after both rebuilds had run on this connection, and it must have
        // reached the totals by day as well as the account totals.
        QCOMPARE(schema::rebuild_day_totals(c()).size(), size_t(0));
    }

    // A row a replica's apply writes (session replication role "replica") moves them too.
    void a_replica_apply_moves_them()
    {
        if (c().is_sqlite()) QSKIP("a server's replication");
        try {
            // In this PostgreSQL role ordinary triggers do not fire, only those enabled for
            // replica or always, so the totals move only if their triggers are enabled that way.
            // Setting the role needs a privilege the login may lack, hence the skip.
            c().exec("SET session_replication_role = replica");
        } catch (const db::Error&) {
            QSKIP("the test's login may not take a replica's role");
        }
        bill(d(9, 1), "80", {{"p_bl_no", 51}});
        // Checks an update in that role as well as the insert: the party's credit of 105 must
        // enter stock_tr_sent_value.
        c().exec("UPDATE cash_book SET tp = 8");
        // The role is reset before check, so that the readers and the rebuild run in the ordinary
        // one.
        c().exec("RESET session_replication_role");
        check("written by a replica's apply");
    }
};

QTEST_MAIN(TstJournalDayTotals)
#include "tst_journal_day_totals.moc"

/*
 * Runs item merges against a fixture database holding two firms, first through merge_items
 * directly and then through the merge form. Before each test init clears the tables and seeds the
 * same "Chilli Old" and "Chilli" items, with matching records for "Chilli Old" in both firms, so
 * the tests can compare against fixed row counts. The second firm's rows act as a control: a merge
 * that forgot to filter by firm would move them too. Questions and messages pass through the
 * operator seam, where a test queues its answers before the click and reads what was shown
 * afterwards.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/masters/frm_merge_items.h"
#include "engine/masters/mdl_items.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QComboBox>
#include <QPushButton>
#include <QTest>

// Merging one item into another inside the current firm: lots, bags, sale lines,
// sales-return lines and the journal rows of the item's account move together or not
// at all; other firms and the masters stay as they were.
class TstItemMerge : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 firm_b = 0;
    // Ids are given afresh by init for each test, so none may be carried from one test to the
    // next.
    qint64 from = 0, to = 0;
    qint64 from_acc = 0, to_acc = 0, from_acc_b = 0;
    const QDate day{2017, 6, 1};

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    qint64 rows_of(const char* table, qint64 it_id, qint64 fid)
    {
        // A placeholder can stand for a value but not for a table name, so the name is put into
        // the text; callers pass literals only.
        return count(QString("SELECT count(*) FROM %1 WHERE it_id = ? AND fid = ?").arg(table), {it_id, fid});
    }
    // No firm filter is needed here: an account row belongs to one firm, so its id already picks
    // the firm.
    qint64 journal_of(qint64 hd_id) { return count("SELECT count(*) FROM cash_book WHERE hd_id = ?", {hd_id}); }
    // Lots with bags, a sale line, a sales-return line and journal rows of the "From"
    // item in both firms.
    void seed_item_records(qint64 fid, qint64 account)
    {
        const qint64 agent = seed::account("Agent", 1, 21, "Byadgi", {}, fid);
        const qint64 lot = seed::lot(agent, day, from, 1, Money(100), 2, {}, fid);
        seed::bags(lot, 2, seed::Bag::gunny, 50);
        c().exec("INSERT INTO invoice_details_master (fid, it_id, hid, tranct_date) VALUES (?, ?, ?, ?)",
                 {fid, from, agent, day});
        c().exec("INSERT INTO sales_return_master (fid, it_id) VALUES (?, ?)", {fid, from});
        // One credit and one debit give each "From" account two journal rows, the 2 that the
        // journal_of checks expect.
        seed::credit(day, account, Money(500), 0, {}, fid);
        seed::debit(day, account, Money(200), 0, {}, fid);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // Made once for the whole run; init does not clear firms, so this id stays good in every
        // test.
        firm_b = fx->add_firm("Second Firm", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::clear_tables({"item_master", "head_master", "daily_entry_master", "ind_wt_master",
                            "invoice_details_master", "sales_return_master", "cash_book", "rate_master"});
        ui::seam().reset();
        from = c().insert("INSERT INTO item_master (it_nm) VALUES ('Chilli Old')", {}, "it_id");
        to = c().insert("INSERT INTO item_master (it_nm) VALUES ('Chilli')", {}, "it_id");
        from_acc = seed::account("Chilli Old Purchase and Sales A/c", 3, 24);
        to_acc = seed::account("Chilli Purchase and Sales A/c", 3, 24);
        // Differs from the current firm's account only in the capital of "And", and names compare
        // without regard to case, so only the firm tells the two apart.
        from_acc_b = seed::account("Chilli Old Purchase And Sales A/c", 3, 24, "", {}, firm_b);
        seed_item_records(fx->fid, from_acc);
        seed_item_records(firm_b, from_acc_b);
        c().exec("INSERT INTO rate_master (fid, it_id, tr_dt) VALUES (?, ?, ?)", {fx->fid, from, day});
    }
    void cleanup() { forms::unload_all(); }

    void merge_moves_the_firms_records_and_journal()
    {
        QCOMPARE(merge_items(session_books(), "Chilli Old", "Chilli"), MergeResult::merged);
        for (const char* t : {"daily_entry_master", "ind_wt_master", "invoice_details_master", "sales_return_master"}) {
            QCOMPARE(rows_of(t, from, fx->fid), qint64(0));
            // Tested as more than zero, not as an exact number, because a lot can have several bag
            // rows.
            QVERIFY(rows_of(t, to, fx->fid) > 0);
            // Another firm's records keep the item.
            QVERIFY(rows_of(t, from, firm_b) > 0);
        }
        QCOMPARE(journal_of(from_acc), qint64(0));
        // The "To" account starts with no journal rows, so these two are the credit and debit that
        // moved.
        QCOMPARE(journal_of(to_acc), qint64(2));
        QCOMPARE(journal_of(from_acc_b), qint64(2));
        // Nothing is deleted, and rates keep the "From" item.
        QCOMPARE(count("SELECT count(*) FROM item_master"), qint64(2));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_id = ?", {from_acc}), qint64(1));
        QCOMPARE(rows_of("rate_master", from, fx->fid), qint64(1));
    }

    // A "To" item without an account in the firm gets one, as its next posting would.
    void merge_makes_the_to_account_when_missing()
    {
        // Nothing in the journal points at this account yet, so it can go without leaving rows
        // behind.
        c().exec("DELETE FROM head_master WHERE hd_id = ?", {to_acc});
        QCOMPARE(merge_items(session_books(), "Chilli Old", "Chilli"), MergeResult::merged);
        // The new account has an id of its own, so it is looked up by name and firm instead of
        // through to_acc.
        const auto acc = c().first("SELECT hd_id, tp, gr_id FROM head_master WHERE hd_nm = ? AND fid = ?",
                                   {"Chilli Purchase and Sales A/c", fx->fid});
        QVERIFY(acc);
        QCOMPARE(acc->i64("gr_id"), qint64(24));
        QCOMPARE(journal_of(acc->i64("hd_id")), qint64(2));
        QCOMPARE(journal_of(from_acc), qint64(0));
    }

    // A failing step leaves every table as it was.
    void a_failed_step_moves_nothing()
    {
        // With the table renamed away, the step on sales-return lines raises a database error in
        // the middle of the merge.
        c().exec("ALTER TABLE sales_return_master RENAME TO sales_return_gone");
        bool failed = false;
        try {
            merge_items(session_books(), "Chilli Old", "Chilli");
        } catch (const db::Error&) {
            failed = true;
        }
        // Put back before the first check, since a failed QVERIFY leaves the function at once and
        // later tests would then lack the table.
        c().exec("ALTER TABLE sales_return_gone RENAME TO sales_return_master");
        QVERIFY(failed);
        // Lots, sale lines and journal are each looked at, so a step that was kept despite the
        // error shows up whichever order the merge works in.
        QCOMPARE(rows_of("daily_entry_master", from, fx->fid), qint64(1));
        QCOMPARE(rows_of("invoice_details_master", to, fx->fid), qint64(0));
        QCOMPARE(journal_of(from_acc), qint64(2));
    }

    void refused_merges_change_nothing_data()
    {
        QTest::addColumn<QString>("from_text");
        QTest::addColumn<QString>("to_text");
        QTest::addColumn<QString>("message");
        const QString none = QString("Error: ") + no_such_item_text;
        QTest::newRow("unknown from") << "Chili Old" << "Chilli" << none;
        QTest::newRow("unknown to") << "Chilli Old" << "" << none;
        // The texts differ in case but name one item, so comparing them letter by letter would not
        // catch this pair.
        QTest::newRow("same item") << "Chilli" << "chilli" << "Error: From And To Are The Same Item";
    }
    void refused_merges_change_nothing()
    {
        QFETCH(QString, from_text);
        QFETCH(QString, to_text);
        QFETCH(QString, message);
        auto* f = forms::get<frm_merge_items>();
        f->show_modeless();
        f->cmb_from->setEditText(from_text);
        f->cmb_to->setEditText(to_text);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        // The whole list is one message: the refusal comes without the confirming question being
        // asked first.
        QCOMPARE(shown_messages(), QStringList{message});
        QCOMPARE(rows_of("daily_entry_master", from, fx->fid), qint64(1));
        QCOMPARE(journal_of(from_acc), qint64(2));
    }

    // The form asks before it merges; after a merge both lists are filled afresh with
    // every item, the "From" item included.
    void form_confirms_then_merges()
    {
        auto* f = forms::get<frm_merge_items>();
        f->show_modeless();
        QCOMPARE(f->cmb_from->count(), 2);
        QVERIFY(f->cmb_from->currentText().isEmpty());
        f->cmb_from->setCurrentText("Chilli Old");
        f->cmb_to->setCurrentText("Chilli");
        // One answer is queued for one question, so each click gets its own.
        ui::seam().answers = {ui::vbNo};
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(rows_of("daily_entry_master", from, fx->fid), qint64(1));

        ui::seam().answers = {ui::vbYes};
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        // The seam is not reset between the clicks, so the question answered No is still in the
        // list, ahead of the second question and the success message.
        QCOMPARE(shown_messages(), (QStringList{"Merge Items: Merge Chilli Old Into Chilli ?",
                                          "Merge Items: Merge Chilli Old Into Chilli ?",
                                          "Success: Details Saved Successfully"}));
        QCOMPARE(rows_of("daily_entry_master", from, fx->fid), qint64(0));
        // Still 2 after the refill; adding to the old entries without clearing them would give 4.
        QCOMPARE(f->cmb_to->count(), 2);
        QVERIFY(f->cmb_from->currentText().isEmpty());
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its generated moc code has to be included
// below, after the class.
QTEST_MAIN(TstItemMerge)
#include "tst_item_merge.moc"

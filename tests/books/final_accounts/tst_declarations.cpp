/*
 * Runs the engine's declaration, remuneration and grouping functions against a test database and
 * reads the tables back with SQL to see what they stored. One fixture and a second firm are
 * created once and shared by the tests; init puts the tables and the session user back to a known
 * start before each test function and each data row. A test seeds accounts, items or lots, calls
 * the engine for this firm and compares return values and rows. Rows of the second firm are
 * planted beside several of them to show that a function keeps to its own firm.
 */
#include "engine/books/final_accounts/mdl_account_grouping.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/final_accounts/mdl_declarations.h"
#include "engine/books/final_accounts/mdl_remuneration.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "books/stock_seed.h"
#include "support/fixture.h"
#include <QTest>

using seed::d;
using seed::rs;

// What the operator declares or regroups beside the final accounts: declared closing
// stock, shortage percentages, partners' remuneration and the grouping of accounts.
class TstDeclarations : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;

    static qint64 count(const QString& sql, const db::Params& p = {})
    {
        return main_db().scalar(sql, p).toLongLong();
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
        stock_seed::clear();
        // The group tables must start empty, because account_group_save inserts the groups it
        // looks up and one of its cases depends on a sub-group being absent.
        seed::clear_tables({"declared_values", "group_master", "sub_group_master", "qntr_master"});
        // The remuneration and grouping tests expect this number back in entry_id and edit_id.
        session().current_user_id = 7;
    }

    // A second save replaces the first; each firm keeps its own declaration.
    void declared_values_replace_per_firm()
    {
        db::Connection& c = main_db();
        const qint64 item = stock_seed::item("Byadgi Chilli");
        // The values land in cls_stock, cls_value, sh_wt and cls_rate by position. The second save
        // changes all four, and its 12525.25 is not 250.5 x 50.10 (12550.05), so the test also
        // shows that the value is stored as declared and not worked out from the rate.
        save_declared_values(c, fx->fid, item, {100, rs("5000"), 3, rs("50")});
        save_declared_values(c, fx->fid, item, {250.5, rs("12525.25"), 4.5, rs("50.10")});
        save_declared_values(c, other_fid, item, {9, rs("90"), 1, rs("10")});
        QCOMPARE(count("SELECT COUNT(*) FROM declared_values WHERE fid = ? AND it_id = ?", {fx->fid, item}), 1);
        const auto mine = declared_values_of(c, fx->fid, item);
        QVERIFY(mine);
        QCOMPARE(mine->cls_stock, 250.5);
        QCOMPARE(mine->cls_value, rs("12525.25"));
        QCOMPARE(mine->sh_wt, 4.5);
        QCOMPARE(mine->cls_rate, rs("50.10"));
        // Returns the number of rows removed; the other firm's row for the same item must outlive
        // it.
        QCOMPARE(delete_declared_values(c, fx->fid, item), 1);
        QVERIFY(!declared_values_of(c, fx->fid, item));
        QCOMPARE(declared_values_of(c, other_fid, item)->cls_value, rs("90"));
    }

    // A save replaces the declaration of that item and date only; its weight is empty
    // again until the stock ledger shows the item.
    void shortage_percent_replaces_one_day()
    {
        db::Connection& c = main_db();
        const qint64 chilli = stock_seed::item("Byadgi Chilli");
        const qint64 dal = stock_seed::item("Dal");
        // The last argument becomes s_wt: this 7 has to be gone after the save below, while the 3
        // of the next day has to stay.
        stock_seed::shortage(chilli, d(5, 10), 2, 7);
        stock_seed::shortage(chilli, d(5, 11), 1, 3);
        save_shortage_percent(c, fx->fid, dal, d(5, 10), 1.5);
        save_shortage_percent(c, fx->fid, chilli, d(5, 10), 2.5);
        // Two seeded rows and one for Dal make 3, as the Chilli save takes the place of its own
        // row. Adding without replacing would give 4; clearing the whole day or the whole item
        // would give 2.
        QCOMPARE(count("SELECT COUNT(*) FROM shortage_master WHERE fid = ?", {fx->fid}), 3);
        const auto r = c.first("SELECT shrtg_per, s_wt FROM shortage_master WHERE it_id = ? AND tr_dt = ?",
                               {chilli, d(5, 10)});
        QCOMPARE(r->dbl("shrtg_per"), 2.5);
        QVERIFY(r->is_null("s_wt"));
        QCOMPARE(c.scalar("SELECT s_wt FROM shortage_master WHERE it_id = ? AND tr_dt = ?", {chilli, d(5, 11)})
                     .toDouble(),
                 3.0);
    }

    void billed_purchases_on_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("bought");
        QTest::newRow("lot with the agent's bill") << d(5, 10) << true;
        QTest::newRow("lot without the agent's bill") << d(5, 11) << false;
        // The 12th does hold a billed lot, but of the other firm, so for this firm the answer is
        // still false.
        QTest::newRow("no lot") << d(5, 12) << false;
    }
    void billed_purchases_on()
    {
        QFETCH(QDate, day);
        QFETCH(bool, bought);
        const qint64 chilli = stock_seed::item("Byadgi Chilli");
        const qint64 agent = seed::account("Ramu Agent", 1, 21);
        seed::lot(agent, d(5, 10), chilli, 1, rs("100"), 1, {{"agents_bill_number", "A-1"}});
        seed::lot(agent, d(5, 11), chilli, 2, rs("100"), 1);
        seed::lot(agent, d(5, 12), chilli, 3, rs("100"), 1, {{"agents_bill_number", "A-3"}}, other_fid);
        QCOMPARE(has_billed_purchases_on(main_db(), fx->fid, chilli, day), bought);
    }

    // One voucher of two rows dated the year's last day; the expense account is added once.
    void remuneration_posts_a_voucher()
    {
        const qint64 partner = seed::account("Suresh Partner", 3, 1);
        QCOMPARE(post_remuneration(session_books(), "Suresh Partner", rs("1500")), RemunerationResult::posted);
        // Lower case and a trailing space still find the partner, and this posting reuses the
        // expense account that the first one created.
        QCOMPARE(post_remuneration(session_books(), "suresh partner ", rs("250.75")), RemunerationResult::posted);
        QCOMPARE(count("SELECT COUNT(*) FROM head_master WHERE hd_nm = ? AND gr_id = 15 AND tp = 3 AND fid = ?",
                       {kRemunerationAccount, fx->fid}),
                 1);
        // In sr_no order the rows come as two pairs: 0 and 1 for the 1500 voucher, 2 and 3 for the
        // 250.75 one. The partner is credited, the other row carries the equal debit, and the
        // unused column is NULL and not 0.
        const db::Rows rows = main_db().query(
            "SELECT hd_id, credit, debit, tr_dt, prt, is_remu, entr_tp, q_id, entry_id FROM cash_book ORDER BY sr_no");
        QCOMPARE(int(rows.size()), 4);
        QCOMPARE(rows[0].i64("hd_id"), partner);
        QCOMPARE(rows[0].money("credit"), rs("1500"));
        QVERIFY(rows[0].is_null("debit"));
        QCOMPARE(rows[1].money("debit"), rs("1500"));
        QVERIFY(rows[1].is_null("credit"));
        QCOMPARE(rows[3].money("debit"), rs("250.75"));
        for (const db::Row& r : rows) {
            QCOMPARE(r.date("tr_dt"), session().year_to);
            QCOMPARE(r.text("prt"), QString("Net Remuneration for the Period 2017-18"));
            QCOMPARE(r.i64("is_remu"), 1);
            QCOMPARE(r.i64("entr_tp"), 0);
            QCOMPARE(r.i64("entry_id"), 7);
        }
        // q_id ties the two rows of a voucher together, so separate postings must get separate
        // ids.
        QCOMPARE(rows[0].i64("q_id"), rows[1].i64("q_id"));
        QVERIFY(rows[0].i64("q_id") != rows[2].i64("q_id"));
    }

    void remuneration_refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("result");
        QTest::newRow("zero") << "Suresh Partner" << "0" << int(RemunerationResult::no_amount);
        QTest::newRow("negative") << "Suresh Partner" << "-5" << int(RemunerationResult::no_amount);
        QTest::newRow("unknown name") << "Nobody" << "100" << int(RemunerationResult::unknown_partner);
        QTest::newRow("empty name") << "  " << "100" << int(RemunerationResult::unknown_partner);
        QTest::newRow("other firm's partner") << "Ravi Partner" << "100" << int(RemunerationResult::unknown_partner);
    }
    void remuneration_refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, amount);
        QFETCH(int, result);
        seed::account("Suresh Partner", 3, 1);
        seed::account("Ravi Partner", 3, 1, "Hubli", {}, other_fid);
        QCOMPARE(int(post_remuneration(session_books(), name, Money::from_text(amount))), result);
        // A refused call must leave no trace. The second count has no firm condition, so it also
        // catches an expense account added under the other firm.
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM head_master WHERE hd_nm = ?", {kRemunerationAccount}), 0);
    }

    // Unclassed parties get their group by type; the reset also regroups those grouped by
    // hand. Other firms and non-party accounts stay as they were.
    void parties_classed_by_type()
    {
        // The empty Param binds NULL in place of the group argument, which makes the account
        // unclassed. The number after the name is the account type, which decides the group.
        const qint64 seller = seed::account("Seller", 1, 0, "Byadgi", {{"gr_id", db::Param()}});
        const qint64 buyer = seed::account("Buyer", 2, 0, "Byadgi", {{"gr_id", db::Param()}});
        const qint64 debtor = seed::account("Debtor", 5, 0, "Byadgi", {{"gr_id", db::Param()}});
        const qint64 creditor = seed::account("Creditor", 6, 0, "Byadgi", {{"gr_id", db::Param()}});
        const qint64 by_hand = seed::account("Buyer By Hand", 2, 9);
        const qint64 rent = seed::account("Rent", 3, 0, "Byadgi", {{"gr_id", db::Param()}});
        const qint64 foreign = seed::account("Foreign Buyer", 2, 0, "Hubli", {{"gr_id", db::Param()}}, other_fid);
        // Hands back the raw value so that NULL can be told from 0; toLongLong would turn both
        // into 0.
        auto group_of = [](qint64 id) { return main_db().scalar("SELECT gr_id FROM head_master WHERE hd_id = ?", {id}); };

        // Seller, Buyer, Debtor and Creditor make 4: the buyer grouped by hand already has group
        // 9, Rent is of type 3 and the foreign buyer belongs to the other firm. The second call
        // finds nothing left to class.
        QCOMPARE(class_parties_by_type(session_books(), false), 4);
        QCOMPARE(class_parties_by_type(session_books(), false), 0);
        // Types 1 and 6 go to group 21, types 2 and 5 to group 22.
        QCOMPARE(group_of(seller).toLongLong(), 21);
        QCOMPARE(group_of(creditor).toLongLong(), 21);
        QCOMPARE(group_of(buyer).toLongLong(), 22);
        QCOMPARE(group_of(debtor).toLongLong(), 22);
        QCOMPARE(group_of(by_hand).toLongLong(), 9);
        QVERIFY(group_of(rent).isNull());
        QVERIFY(group_of(foreign).isNull());

        // With true, a group that is already set no longer protects the account, so the 9 set by
        // hand becomes 22.
        class_parties_by_type(session_books(), true);
        QCOMPARE(group_of(by_hand).toLongLong(), 22);
        QVERIFY(group_of(rent).isNull());
        QVERIFY(group_of(foreign).isNull());
    }

    void account_group_save_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("with_others");
        QTest::addColumn<int>("result");
        QTest::newRow("saved") << "rent" << "Indirect Expenses" << true << int(GroupingResult::saved);
        QTest::newRow("unknown account") << "Lease" << "Indirect Expenses" << true
                                         << int(GroupingResult::unknown_account);
        QTest::newRow("other firm's account") << "Hubli Rent" << "Indirect Expenses" << true
                                              << int(GroupingResult::unknown_account);
        QTest::newRow("typed group") << "Rent" << "Expenses" << true << int(GroupingResult::unknown_group);
        QTest::newRow("no sub-group Others") << "Rent" << "Indirect Expenses" << false
                                             << int(GroupingResult::unknown_sub_group);
    }
    void account_group_save()
    {
        QFETCH(QString, account);
        QFETCH(QString, group);
        QFETCH(bool, with_others);
        QFETCH(int, result);
        const qint64 gid = main_db().insert_row("group_master", {{"gnm", "Indirect Expenses"}}, "gid");
        // Keeps the table filled in the case without Others, so the lookup has to go by name and
        // cannot take whatever row is there.
        main_db().insert_row("sub_group_master", {{"sub_gnm", "Parties"}});
        const qint64 others =
            with_others ? main_db().insert_row("sub_group_master", {{"sub_gnm", kOthersSubGroup}}, "sub_gid") : 0;
        const qint64 rent = seed::account("Rent", 3, 0, "Byadgi", {{"gr_id", db::Param()}});
        seed::account("Hubli Rent", 3, 0, "Hubli", {{"gr_id", db::Param()}}, other_fid);

        QCOMPARE(int(save_account_group(session_books(), account, group)), result);
        const auto r = main_db().first("SELECT gr_id, sub_gr_id, edit_id FROM head_master WHERE hd_id = ?", {rent});
        if (result == int(GroupingResult::saved)) {
            QCOMPARE(r->i64("gr_id"), gid);
            QCOMPARE(r->i64("sub_gr_id"), others);
            QCOMPARE(r->i64("edit_id"), 7);
        } else {
            // A missing sub-group must stop the save as a whole: a refusal may not leave the group
            // written without its sub-group.
            QVERIFY(r->is_null("gr_id"));
        }
        // Covers Hubli Rent, which one refused case names and which must stay without a group.
        QCOMPARE(count("SELECT COUNT(*) FROM head_master WHERE gr_id IS NOT NULL AND hd_nm <> ?", {"Rent"}), 0);
    }
};

QTEST_MAIN(TstDeclarations)
#include "tst_declarations.moc"

/*
 * Posts the year-end closing into cash_book and reads the rows back to compare them with amounts
 * worked out from the seeded year. Before each test the year is seeded afresh and its own closing
 * rows are deleted, so the rows a test finds are those it caused. A test usually draws a
 * statement, hands its rows or profit lines to a posting call, and then reads closing_rows(),
 * which shows account, side, amount and particulars in written order. Postings come in pairs, one
 * credit and one debit, with the credited account first in the lists checked for order.
 */
#include "engine/books/final_accounts/mdl_trading_closing.h"
#include "support/fixture.h"
#include "trading_seed.h"
#include <QTest>

using seed::d;

// The year-end closing from the statement of the seeded year: the trading transfer, the
// profit and loss finalisation, its undo, the grid's single transfers and the print's
// scratch tables.
class TstTradingClosing : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // A second firm in the same database, added once for the whole run. Rows and accounts placed
    // under it show that the deletion and the account lookup keep to the current firm.
    qint64 other_fid = 0;
    trading_seed::Year y;

    // Each call works the statement out from the books again, so a call made after a posting shows
    // what the posted rows do to the figures.
    static trading::Statement statement() { return trading::trading_statement(session_books(), session().year_from, session().year_to); }

    // The firm's closing rows, in the order written: "account C|D amount particulars".
    static QStringList closing_rows()
    {
        QStringList out;
        // The four conditions (current firm, jrnl 1, entr_tp 1, dated the last day of the year)
        // decide what counts as a closing row here; a row that differs in one of them is invisible
        // to the tests that use this list. A row with a null credit is shown as a debit, so a pair
        // reads as one C line and one D line.
        for (const auto& r : main_db().query(
                 "SELECT h.hd_nm, cb.credit, cb.debit, cb.prt, cb.q_id FROM cash_book cb JOIN head_master h "
                 "ON h.hd_id = cb.hd_id WHERE cb.fid = ? AND cb.jrnl = 1 AND cb.entr_tp = 1 AND cb.tr_dt = ? "
                 "ORDER BY cb.sr_no",
                 {session().current_fid, session().year_to}))
            out << r.text("hd_nm") + (r.is_null("credit") ? " D " + r.money("debit").to_string(2)
                                                          : " C " + r.money("credit").to_string(2)) +
                       " " + r.text("prt");
        return out;
    }
    static qint64 count(const QString& sql, const db::Params& params = {})
    {
        return main_db().scalar(sql, params).toLongLong();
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
        // The order matters: the old data is cleared before the year is seeded again, and the ids
        // used by the tests are those of the latest seeding.
        seed::begin_test(fx->fid);
        trading_seed::clear();
        y = trading_seed::seed_year();
        // The closing credit the seed puts on Rent is not one the tests post.
        main_db().exec("DELETE FROM cash_book WHERE jrnl = 1");
    }

    void trading_transfer_pairs_and_check()
    {
        const trading::Statement st = statement();
        const trading::ClosingResult r = trading::post_trading_account(session_books(), st.rows, st.txt_grsf);
        QCOMPARE(int(r.outcome), int(trading::ClosingResult::Outcome::posted));
        // Seven pairs for Chilli and its by-product (opening, purchases, sales return, sales, to
        // production, Seeds sales, closing stock), three for Dal (by production, branch transfer,
        // closing stock) and two for the expenses Freight In and Hamali. Dal's opening of 00.00
        // gives no pair.
        QCOMPARE(r.pairs, 12);
        QVERIFY(r.balanced);
        const QStringList rows = closing_rows();
        QCOMPARE(rows.size(), 24);
        QCOMPARE(rows.mid(0, 2), QStringList({"Chilli Purchase and Sales A/c C 50000.00 Being Op Balance Of Chilli",
                                              "Trading Account D 50000.00 Being Op Balance Of Chilli"}));
        // The purchase side credits the item's account and debits Trading Account; the sales side
        // swaps them. Rows 6 and 7 are the fourth pair, after opening, purchases and sales return.
        QCOMPARE(rows.mid(6, 2), QStringList({"Trading Account C 18000.00 Being Sales Amount of Chilli",
                                              "Chilli Purchase and Sales A/c D 18000.00 Being Sales Amount of Chilli"}));
        // The by-product's sales go back to its own account.
        QCOMPARE(rows.mid(10, 2), QStringList({"Trading Account C 900.00 Being Sales Amount of Seeds",
                                               "Seeds Purchase and Sales A/c D 900.00 Being Sales Amount of Seeds"}));
        QCOMPARE(rows[19], QString("Dal Purchase and Sales A/c D 700.00 Being Closing Stock Amount of Dal"));
        // A credit-balance expense goes the other way.
        QCOMPARE(rows.mid(20), QStringList({"Trading Account C 500.00 Expenses Being Transferred",
                                            "Freight In D 500.00 Expenses Being Transferred",
                                            "Hamali C 3000.00 Expenses Being Transferred",
                                            "Trading Account D 3000.00 Expenses Being Transferred"}));
        // 24 rows over 12 different q_id values, as many vouchers as there are pairs.
        QCOMPARE(count("SELECT COUNT(DISTINCT q_id) FROM cash_book WHERE jrnl = 1"), qint64(12));

        // The statement drawn again shows the same figures, and a second transfer is refused.
        const trading::Statement again = statement();
        // The 24 closing rows now lie inside the statement's period. Were they counted, the item
        // accounts and the expenses would be cancelled by their own transfer and these figures
        // would change.
        QCOMPARE(again.txt_grsf, st.txt_grsf);
        QCOMPARE(again.txt_net, st.txt_net);
        const trading::ClosingResult twice = trading::post_trading_account(session_books(), again.rows, again.txt_grsf);
        QCOMPARE(int(twice.outcome), int(trading::ClosingResult::Outcome::already_finalized));
        QCOMPARE(closing_rows().size(), 24);
    }

    void missing_account_writes_nothing_data()
    {
        QTest::addColumn<QString>("account");
        // The three accounts are needed at different points of the transfer: Seeds in the sixth
        // pair, Dal from the eighth, Hamali in the last. A late failure must leave none of the
        // earlier pairs behind.
        QTest::newRow("a direct expense") << "Hamali";
        QTest::newRow("an item's account") << "Dal Purchase and Sales A/c";
        QTest::newRow("a by-product's account") << "Seeds Purchase and Sales A/c";
    }
    void missing_account_writes_nothing()
    {
        QFETCH(QString, account);
        // The statement is drawn before the account is renamed, so its rows still ask for the old
        // name and the posting is what finds it gone.
        const trading::Statement st = statement();
        main_db().exec("UPDATE head_master SET hd_nm = 'Gone' WHERE hd_nm = ?", {account});
        const trading::ClosingResult r = trading::post_trading_account(session_books(), st.rows, st.txt_grsf);
        QCOMPARE(int(r.outcome), int(trading::ClosingResult::Outcome::missing_account));
        QCOMPARE(r.missing_account, account);
        QVERIFY(closing_rows().isEmpty());
        // The seed has no Trading Account, so the transfer has to create it when it succeeds. On
        // failure that new account must not remain either.
        QCOMPARE(count("SELECT COUNT(*) FROM head_master WHERE hd_nm = 'Trading Account'"), qint64(0));
    }

    void profit_and_loss_finalisation_and_resave()
    {
        const trading::Statement st = statement();
        QVERIFY(!trading::profit_and_loss_finalized(session_books()));
        // Two incomes and two expenses give the four pairs. The net figure is handed over as well,
        // but no row is posted for it: 7975 + 1200 - 2000 - 3000 = 4175 stays as the balance of
        // Profit and Loss Account.
        trading::ClosingResult r = trading::post_profit_and_loss(session_books(), st.incomes, st.expenses, st.txt_net, false);
        QCOMPARE(r.pairs, 4);
        QVERIFY(r.balanced);
        const QString prt = " Being Transfered To Profit And Loss Account";
        QCOMPARE(closing_rows(),
                 QStringList({"Profit and Loss Account C 7975.00" + prt, "Trading Account D 7975.00" + prt,
                              "Profit and Loss Account C 1200.00" + prt, "Commission Received D 1200.00" + prt,
                              "Rent C 2000.00" + prt, "Profit and Loss Account D 2000.00" + prt,
                              "Salary C 3000.00" + prt, "Profit and Loss Account D 3000.00" + prt}));
        QVERIFY(trading::profit_and_loss_finalized(session_books()));

        // Resaving replaces the earlier vouchers; the trading transfer stays.
        seed::voucher(session().year_to, 1, {{y.hamali, Money(10)}, {y.rent, Money(-10)}}, {{"jrnl", 1}});
        // The extra voucher stands in for a trading transfer: it is a closing voucher that does
        // not touch Profit and Loss Account. The last argument is now true, for saving over an
        // earlier finalisation.
        r = trading::post_profit_and_loss(session_books(), st.incomes, st.expenses, st.txt_net, true);
        QVERIFY(r.balanced);
        // Eight new rows plus the two of the extra voucher. Keeping the old ones would give 18,
        // and deleting every closing row first would give 8.
        QCOMPARE(closing_rows().size(), 10);
    }

    void gross_loss_posts_the_other_way()
    {
        // A loss arrives as a negative amount under the same "By Gross Profit" name. The posting
        // turns the sides round and writes 250.00 without the sign, so no negative amount reaches
        // cash_book.
        std::vector<trading::ProfitLine> incomes{{"By Gross Profit", "-250.00"}};
        const trading::ClosingResult r = trading::post_profit_and_loss(session_books(), incomes, {}, "-250.00", false);
        QVERIFY(r.balanced);
        const QString prt = " Being Transfered To Profit And Loss Account";
        QCOMPARE(closing_rows(), QStringList({"Trading Account C 250.00" + prt, "Profit and Loss Account D 250.00" + prt}));
    }

    void delete_finalized_removes_the_firms_closing_rows_only()
    {
        const trading::Statement st = statement();
        trading::post_trading_account(session_books(), st.rows, st.txt_grsf);
        trading::post_profit_and_loss(session_books(), st.incomes, st.expenses, st.txt_net, false);
        // Each of these four rows misses one condition of a closing row: another jrnl value,
        // another date, entr_tp 0, and another firm. All four must survive.
        seed::credit(session().year_to, y.rent, Money(5), 1, {{"jrnl", 2}});
        seed::credit(d(3, 30), y.rent, Money(5), 1, {{"jrnl", 1}});
        seed::credit(session().year_to, y.rent, Money(5), 0, {{"jrnl", 1}});
        seed::credit(session().year_to, y.rent, Money(5), 1, {{"jrnl", 1}}, other_fid);
        // 24 rows of the trading transfer and 8 of the profit and loss finalisation make 32.
        QCOMPARE(trading::delete_closing_rows(session_books()), qint64(32));
        QVERIFY(closing_rows().isEmpty());
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE jrnl IS NOT NULL"), qint64(4));
        QVERIFY(!trading::trading_account_finalized(session_books()));
    }

    void grid_transfer_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("rows");
        // Column 3 holds the purchase-side amount of a statement row and column 6 the sales-side
        // amount. Row 1 is Chilli's purchases, row 2 its sales, and row 4 the branch transfer
        // line, which is empty for Chilli.
        QTest::newRow("a purchase-side amount credits the account")
            << 1 << 3
            << QStringList({"Hamali C 20000.00 Being Purchases Of ", "Trading Account D 20000.00 Being Purchases Of "});
        QTest::newRow("a sales-side amount debits it")
            << 2 << 6
            << QStringList({"Hamali D 18000.00 Being Sales Amount", "Trading Account C 18000.00 Being Sales Amount"});
        QTest::newRow("an empty amount posts nothing") << 4 << 6 << QStringList();
    }
    void grid_transfer()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QStringList, rows);
        const trading::Statement st = statement();
        // The account is typed with spaces around it and must still be found as Hamali, so the
        // name is trimmed before the lookup.
        const trading::ClosingResult r = trading::post_grid_transfer(session_books(), " Hamali ", st.rows[size_t(row)], column);
        QCOMPARE(r.pairs, rows.size() / 2);
        // Both lists are sorted because this test fixes which rows are written, not which of the
        // pair comes first.
        QStringList got = closing_rows();
        got.sort();
        rows.sort();
        QCOMPARE(got, rows);
    }

    void grid_transfer_needs_an_account_of_the_firm()
    {
        const trading::Statement st = statement();
        seed::account("Elsewhere", 3, 9, "Hubli", {}, other_fid);
        // A name of blanks and a name that exists under the other firm alone end the same way:
        // missing_account, with nothing posted.
        for (const QString& name : {QString("  "), QString("Elsewhere")}) {
            const trading::ClosingResult r = trading::post_grid_transfer(session_books(), name, st.rows[1], 3);
            QCOMPARE(int(r.outcome), int(trading::ClosingResult::Outcome::missing_account));
        }
        QVERIFY(closing_rows().isEmpty());
    }

    void marking_an_item_non_trading()
    {
        // The call changes three tables' worth of data: the item's trading flag, its declared
        // values, and the group of its purchase and sales account.
        trading::mark_non_trading(session_books(), "Dal", y.dal);
        QCOMPARE(count("SELECT is_trading FROM item_master WHERE it_id = ?", {y.dal}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM declared_values WHERE it_id = ?", {y.dal}), qint64(0));
        QCOMPARE(count("SELECT gr_id FROM head_master WHERE hd_id = ?", {y.dal_ac}), qint64(9));
        // Its account now closes the purchase side as a direct expense (a credit balance).
        const trading::Statement st = statement();
        // The expense rows stand last and in order of name: Dal Purchase and Sales A/c, Freight
        // In, Hamali. That puts Dal's account third from the end.
        QCOMPARE(st.rows[st.rows.size() - 1].cells[1], QString("Hamali"));
        QCOMPARE(st.rows[st.rows.size() - 3].cells[1] + "=" + st.rows[st.rows.size() - 3].cells[3],
                 QString("Dal Purchase and Sales A/c=500.00"));
    }

    void print_staging()
    {
        trading::Statement st = statement();
        // "Rent " with a trailing space is a separate line from "Rent", and the two extra lines
        // make the expenses longer than the incomes.
        st.expenses.push_back({"Rent ", "12.50"});
        st.expenses.push_back({"Postage", "5"});
        trading::stage_trading_print(session_books(), st);
        // One scratch row for each statement row and one for the totals, which carries it_id 99
        // and the next srno. Numbering starts at 1, so srno 2 is the statement's row 1.
        QCOMPARE(count("SELECT COUNT(*) FROM tmp_trd"), qint64(st.rows.size() + 1));
        const auto total = main_db().first("SELECT p_wt, s_wt, it_nm, p_amt, srno FROM tmp_trd WHERE it_id = 99");
        QVERIFY(total);
        QCOMPARE(total->i64("srno"), qint64(st.rows.size() + 1));
        QCOMPARE(main_db().scalar("SELECT p_prt FROM tmp_trd WHERE srno = 2").toString(), QString("Purchases"));
        QCOMPARE(total->text("p_wt") + "/" + total->text("s_wt"), QString("12-25.0/12-56.0"));
        const auto expense = main_db().first("SELECT it_id, p_prt, p_amt FROM tmp_trd WHERE p_prt = 'Hamali'");
        QCOMPARE(expense->i64("it_id"), qint64(0));
        QCOMPARE(expense->money("p_amt"), Money(3000));
        QStringList lines;
        for (const auto& r : main_db().query("SELECT srno, cr_nm, cr_amt, db_nm, db_amt FROM tmp_pl ORDER BY srno"))
            lines << QString::number(r.i64("srno")) + ":" + r.text("cr_nm") + "=" + r.money("cr_amt").to_string(2) +
                         "|" + r.text("db_nm") + "=" + r.money("db_amt").to_string(2);
        // Expenses and incomes are put side by side by position. With four expenses against two
        // incomes, rows 3 and 4 have an empty name and 0.00 on the income side.
        QCOMPARE(lines, QStringList({"1:Rent=2000.00|By Gross Profit=7975.00", "2:Salary=3000.00|Commission Received=1200.00",
                                     "3:Rent =12.50|=0.00", "4:Postage=5.00|=0.00"}));
        // A second print leaves nothing of the first.
        st.expenses.resize(1);
        trading::stage_trading_print(session_books(), st);
        // One expense is left against two incomes, so the longer side gives two rows. Rows
        // remaining from the first print would raise the count.
        QCOMPARE(count("SELECT COUNT(*) FROM tmp_pl"), qint64(2));
    }
};

QTEST_MAIN(TstTradingClosing)
#include "tst_trading_closing.moc"
#include "engine/app/mdl_connection_pool.h"

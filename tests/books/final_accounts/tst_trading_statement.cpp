/*
 * Draws the trading and profit and loss statement for a freshly seeded year and compares its
 * cells, totals and account flags with hand-worked values. The same data also feeds the two-item
 * account and the stock ledger, which worked() gathers into one list so that two states of the
 * books can be compared at once. Further tests change the seeded data or the period before
 * drawing, and the last ones call the weight, sales-side and closing-value calculations directly.
 * Unlike a posted closing, the seeded closing credit on Rent is kept here, because several tests
 * check how it is treated.
 */
#include "engine/books/final_accounts/mdl_profit_and_loss.h"
#include "engine/platform/schema_versions.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/final_accounts/mdl_trading_cell_edit.h"
#include "engine/books/final_accounts/mdl_trading_statement.h"
#include "engine/books/final_accounts/mdl_two_item_trading.h"
#include "engine/books/stock/mdl_stock_ledger_computation.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_schema_upgrade.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include "support/fixture.h"
#include "trading_seed.h"
#include <QScopeGuard>
#include <QTest>

using seed::d;
using seed::rs;

// The trading and profit and loss statement of a small seeded year, worked out by hand.
class TstTradingStatement : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    trading_seed::Year y;

    // Cells 0 to 6 of a row joined by "|", then the hidden item id and name.
    static QString shown(const trading::StatementRow& r)
    {
        // Cell 0 is the item, cells 1 to 3 the purchase side (label, weight, amount) and cells 4
        // to 6 the sales side in the same order. An empty side therefore shows as bare separators,
        // as in "|Hamali||3000.00|||".
        QStringList cells;
        for (int c = 0; c < 7; ++c) cells << r.cells[size_t(c)];
        return cells.join('|');
    }
    static QString hidden(const trading::StatementRow& r) { return r.cells[7] + "/" + r.cells[8] + "/" + r.cells[9]; }

    // Everything the trading account, the two-item account of its first two items and the
    // stock ledger of an item show, as text.
    static QStringList worked(const QString& ledger_item)
    {
        // The lines go in a fixed order: statement rows, its totals, the two-item cells, then the
        // ledger rows. Comparing two such lists thus covers all three reports, and a failure
        // points at the first line that differs.
        QStringList out;
        const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
        for (const auto& r : st.rows) out << shown(r);
        out << st.txt_p + "|" + st.txt_s + "|" + st.txt_grsf + "|" + st.txt_net;
        const two_item_trading::Statement two = two_item_trading::compute_statement(session_books(), session().year_from, session().year_to);
        for (const auto& row : two.cells) out << QStringList(row.begin(), row.end()).join('|');
        const stock_ledger::Ledger ledger =
            stock_ledger::compute_stock_ledger(session_books(), ledger_item, session().year_from, session().year_to);
        for (const stock_ledger::Row& row : ledger.rows) {
            QStringList cells;
            for (const stock_ledger::Cell& cell : row) cells << cell.text;
            out << cells.join('|');
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // The second firm's id is not kept. It is there so that the statements are drawn in a
        // database that holds more than one firm.
        fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        // Tests change flags, names and rows freely, since the whole year is cleared and seeded
        // again before the next test or data row.
        seed::begin_test(fx->fid);
        trading_seed::clear();
        y = trading_seed::seed_year();
    }

    void item_blocks_and_expenses()
    {
        const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
        QVERIFY(st.has_items);
        // A block has eight lines and a blank separator, with one more line for each by-product,
        // placed before the shortage. Chilli's closing is 1035 kg, and 1035 x 58.3333 = 60374.97,
        // shown as 60375.00. The two-place rate in the label would give 60371.55, so the value
        // must be worked from the finer rate. Dal's closing line has no rate in its label.
        const QStringList expected = {
            "Chilli|Op Balance|10-00.0|50000.00|||",
            "|Purchases|2-00.0|20000.00|||",
            "|Sales Return|0-10.0|1000.00|Sales|1-50.0|18000.00",
            "|By Production|||To Production|0-20.0|2000.00",
            "||||Transfer To Branch||",
            "||||Purch Return||",
            "Seeds||||Sales|0-30.0|900.00",
            "||||Shortage|0-05.0|",
            // 1000 + 200 - 150 + 10 - 20 - 5 kg at (20000 + 50000) / 1200 kg = 58.3333
            "||||Closing @ 58.33|10-35.0|60375.00",
            "||||||",
            "Dal|Op Balance|0-00.0|00.00|||",
            "|Purchases|0-00.0||||",
            "|Sales Return|||Sales||",
            "|By Production|0-15.0|2000.00|To Production||",
            "||||Transfer To Branch|0-10.0|1500.00",
            "||||Purch Return||",
            "||||Shortage|0-01.0|",
            "||||Closing Stock |0-05.0|700.00",
            "||||||",
            "|Freight In||-500.00|||",
            "|Hamali||3000.00|||",
        };
        QStringList got;
        for (const auto& r : st.rows) got << shown(r);
        QCOMPARE(got, expected);
        // Ten rows for Chilli with Seeds and nine for Dal, separators included. The two expense
        // rows after them are not counted, so item_rows is also the index of the first expense.
        QCOMPARE(st.item_rows, 19);
        QVERIFY(st.rows[9].separator);
        QCOMPARE(hidden(st.rows[0]), QString::number(y.chilli) + "//Chilli");
        QCOMPARE(hidden(st.rows[6]), QString::number(y.chilli) + "//");  // by-product: the main item, no name
        // An expense row has no item id and no item name in its hidden cells; the middle cell
        // holds 9 for Hamali.
        QCOMPARE(hidden(st.rows[20]), QString("/9/"));

        // Purchase side: 50000 + 20000 + 1000 + 2000 - 500 + 3000 = 75500, the credit-balance
        // expense being taken off. Sales side: 18000 + 2000 + 900 + 60375 + 1500 + 700 = 83475.
        // The difference of 7975 is the gross profit.
        QCOMPARE(st.txt_p, QString("75500.00"));
        QCOMPARE(st.txt_s, QString("83475.00"));
        // The weights add up in kilograms before they are shown in quintals: 1000 + 200 + 10 + 15
        // = 1225 gives 12-25.0, and 150 + 20 + 30 + 5 + 1035 + 10 + 1 + 5 = 1256 gives 12-56.0.
        // Shortages count here although they have no amount.
        QCOMPARE(st.txt_pwt, QString("12-25.0"));
        QCOMPARE(st.txt_swt, QString("12-56.0"));
        QCOMPARE(st.txt_grsf, QString("7975.00"));
    }

    // A bill checked in this session whose expense lines charge Cartage and Purchase
    // Discount: the trading account, the two-item account and the stock ledger worked at
    // once show what they show after the program is started again (the main menu's load),
    // the two accounts among the direct expenses and their debits in the closing rate of
    // "Dry Chillies".
    void expense_accounts_of_a_bill_checked_in_this_session()
    {
        const qint64 item = trading_seed::traded_item("Dry Chillies");
        // The item and its account are tied by name: the item's name followed by "Purchase and
        // Sales A/c". The agent, by contrast, is passed on by id.
        seed::account("Dry Chillies Purchase and Sales A/c", 3, 24);
        const qint64 agent = seed::account("Ravi", 1, 22, "Byadgi");
        const qint64 cartage = seed::account("Cartage", 3, 24);
        const qint64 discount = seed::account("Purchase Discount", 3, 24);
        const QDate day = d(6, 1);
        stock_seed::opening_stock(item, 500);
        main_db().insert_row("rate_master", {{"fid", session().current_fid}, {"it_id", item}, {"tr_dt", day},
                                             {"cmn", rs("1.5")}, {"bagpkng", Money(2)}, {"wtf", rs("0.50")}});
        const qint64 lot = seed::lot(agent, day, item, 1, rs("15000.35"), 10, {{"paisa", Money(35)}});
        seed::bags(lot, 10, seed::Bag::gunny, 100);
        CheckBillRequest request;
        // The bill is picked by day, firm, agent and item together, so these must match the lot
        // seeded above. The code 0.35 agrees with the lot's 35 paisa.
        request.key = {day, session().current_fid, agent, item};
        request.code = "0.35";
        request.place = "Byadgi";
        const CheckBill bill = load_check_bill(session_books(), request);
        QCOMPARE(int(bill.rows.size()), 1);
        CheckingEntries entries = initial_check_entries(bill);
        // The other charges of 150 equal the two expense lines saved below, 50 for Cartage and 100
        // for Purchase Discount.
        entries.others = Money(150);
        CheckedBillSave save = bill_save_of(bill, check_bill_figures(bill, entries), entries);
        save.agents_bill_number = "71";
        save.item_name = "Dry Chillies";
        save.year_from = session().year_from;
        save.year_to = session().year_to;
        save.user_id = session().current_user_id;
        // Names and amounts are matched by position over four places; the unused places hold an
        // empty name and a zero amount.
        save.expense_names = {"Cartage", "Purchase Discount", "", ""};
        save.expense_amounts = {Money(50), Money(100), Money(), Money()};
        QCOMPARE(int(save_checked_bill(session_books(), save).kind), int(CheckedBillResult::saved));
        // The saved bill refers to the two accounts by id, in the order in which their names were
        // given.
        QCOMPARE(main_db().scalar("SELECT count(*) FROM daily_entry_master WHERE exp1 = ? AND exp2 = ?",
                                  {cartage, discount}).toInt(), 1);

        // This list has to be taken before the connections are reset and the upgrade runs. Taken
        // later, both lists would show the books after the start-up load, and the comparison would
        // prove nothing about the running session.
        const QStringList in_session = worked("Dry Chillies");
        QVERIFY2(in_session.contains("|Cartage||50.00|||"), qPrintable(in_session.join('\n')));
        QVERIFY(in_session.contains("|Purchase Discount||100.00|||"));
        // The program started again: its main menu's load finds nothing left to mark.
        reset_connections();
        schema::set_versions_back(main_db());   // every repair looks, as at an older database's start
        run_schema_upgrade(session_books(), UpgradeCaller::main_menu);
        // Equal lists mean the start-up load changed none of the three reports: saving the bill
        // and drawing the reports had already brought in both expense accounts.
        QCOMPARE(worked("Dry Chillies"), in_session);
    }

    void profit_and_loss_sides()
    {
        const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
        // The gross profit is carried over as the first income line, ahead of the income accounts,
        // with the same text as txt_grsf.
        QCOMPARE(st.incomes.size(), size_t(2));
        QCOMPARE(st.incomes[0].name, QString("By Gross Profit"));
        QCOMPARE(st.incomes[0].amount, QString("7975.00"));
        QCOMPARE(st.incomes[1].name + "=" + st.incomes[1].amount, QString("Commission Received=1200.00"));
        QCOMPARE(st.expenses.size(), size_t(2));
        // The closing credit on Rent (jrnl 1) stays out.
        QCOMPARE(st.expenses[0].name + "=" + st.expenses[0].amount, QString("Rent=2000.00"));
        QCOMPARE(st.expenses[1].name + "=" + st.expenses[1].amount, QString("Salary=3000.00"));
        // 7975 + 1200 = 9175 on the income side, 2000 + 3000 = 5000 on the expense side, and 9175
        // - 5000 = 4175 net.
        QCOMPARE(st.txt_income, QString("9175.00"));
        QCOMPARE(st.txt_expences, QString("5000.00"));
        QCOMPARE(st.txt_net, QString("4175.00"));
    }

    // The next year in the same database: its rows leave the seeded year's statement as it
    // was, and its own statement takes off only its own closing rows. The seeded year's
    // closing credit on Rent carried that year's 2000 off, so the next year's Rent is its own
    // 700; Salary, never closed, still carries the seeded year's 3000.
    void a_later_year_in_the_same_database()
    {
        // The lambda reads the period from the session, which this test leaves alone, so both
        // calls draw the seeded year; what changes between them is the rows of the next year.
        const auto statement_of_the_year = [] {
            const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
            QStringList out;
            for (const auto& r : st.rows) out << shown(r);
            for (const auto& l : st.incomes) out << l.name + "=" + l.amount;
            for (const auto& l : st.expenses) out << l.name + "=" + l.amount;
            out << st.txt_p + "|" + st.txt_s + "|" + st.txt_grsf + "|" + st.txt_income + "|" + st.txt_expences + "|" + st.txt_net;
            return out;
        };
        const QStringList first_year = statement_of_the_year();
        const QDate next_from = session().year_from.addYears(1), next_to = session().year_to.addYears(1);
        // For Rent the next year's statement sees 2000 debit, 2000 closing credit of the seeded
        // year, and 700 debit: 700. Its own closing credit of 700 is left out, otherwise Rent
        // would come to nothing.
        seed::debit(next_from.addDays(40), y.rent, Money(700), 1);
        seed::credit(next_to, y.rent, Money(700), 1, {{"jrnl", 1}});
        seed::debit(next_from.addDays(40), y.hamali, Money(250), 1);
        QCOMPARE(statement_of_the_year(), first_year);

        const trading::Statement st = trading::trading_statement(session_books(), next_from, next_to);
        QStringList expenses;
        for (const trading::ProfitLine& l : st.expenses) expenses << l.name + "=" + l.amount;
        QCOMPARE(expenses, QStringList({"Rent=700.00", "Salary=3000.00"}));
        // 700 for Rent and 3000 for Salary. The 250 on Hamali is a direct expense and belongs to
        // the trading account, not to this total.
        QCOMPARE(st.txt_expences, QString("3700.00"));
    }

    // One account's balance leaves the closing rows out and runs from its first row.
    void one_accounts_balance_and_marks_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("balance");
        // A debit balance comes back negative: the 2000 debited to Rent reads as -2000. Had the
        // closing credit of 2000 been counted, the result would be 0.
        QTest::newRow("the year's end, the closing credit left out") << session().year_to << "-2000";
        QTest::newRow("before any row") << d(4, 30) << "0";
    }
    void one_accounts_balance_and_marks()
    {
        QFETCH(QDate, date);
        QFETCH(QString, balance);
        // This debit of 7 uses the same account id under a third firm and falls before the year's
        // end. The balance must stay -2000, so the firm has to be part of the selection and not
        // the account alone.
        seed::debit(d(6, 1), y.rent, Money(7), 1, {}, fx->add_firm("Third", "Hubli", false));
        const Money found_balance = head_balance_outside_journal(session_books(), date, y.rent);
        QCOMPARE(found_balance, Money::from_text(balance));
        set_head_is_pl(session_books(), y.rent);
        set_head_is_trading_acc(session_books(), y.salary);
        // The two flags are packed into one number, is_pl as the tens and is_trading_acc as the
        // units. 10 for Rent and 1 for Salary show that each call sets its own flag and leaves the
        // other unset.
        QCOMPARE(main_db().scalar("SELECT COALESCE(is_pl, 0) * 10 + COALESCE(is_trading_acc, 0) FROM head_master "
                                  "WHERE hd_id = ?", {y.rent}).toInt(), 10);
        QCOMPARE(main_db().scalar("SELECT COALESCE(is_pl, 0) * 10 + COALESCE(is_trading_acc, 0) FROM head_master "
                                  "WHERE hd_id = ?", {y.salary}).toInt(), 1);
    }

    // One item's figures, as the two-item statement asks for them.
    void one_items_figures()
    {
        // The mark is put on the weight rows that have an awt. With it, purchases comes to 150 kg,
        // while the figure with credit notes stays at the 200 kg the full statement shows.
        main_db().exec("UPDATE ind_wt_master SET is_sr = 1 WHERE awt IS NOT NULL");
        const auto chilli = trading::item_weight_figures(main_db(), session().current_fid, y.chilli, "Chilli", session().year_from, session().year_to);
        QCOMPARE(chilli.purchases, 150.0);
        QCOMPARE(chilli.purchases_with_credit_notes, 200.0);
        // A figure without rows is an empty optional, not zero. The fallback of -1 makes a missing
        // figure spoil the sum: 150 sold + 10 returned = 160 is reached when both are present.
        QCOMPARE(chilli.sales.value_or(-1) + chilli.sales_returns.value_or(-1), 160.0);
        QCOMPARE(chilli.to_production.value_or(-1), 20.0);
        QVERIFY(!chilli.by_production && !chilli.branch_transfers);
        // The name is given in capitals although the item is called Dal, so names must match
        // whatever their case. 15 kg by production and 10 kg to the branch make 25.
        const auto dal = trading::item_weight_figures(main_db(), session().current_fid, y.dal, "DAL", session().year_from, session().year_to);
        QCOMPARE(dal.by_production.value_or(-1) + dal.branch_transfers.value_or(-1), 25.0);
        QVERIFY(!dal.sales);
        const auto money = trading::item_journal_figures(main_db(), session().current_fid, y.dal_ac, session().year_from, session().year_to);
        QCOMPARE(money.by_production.value_or(Money()) + money.by_production_prcs.value_or(Money()), Money(4000));
        QVERIFY(!money.purchases_all_bills);
    }

    void flags_of_the_accounts_read()
    {
        // The statement's result is dropped, as this test looks at the account flags after a
        // drawing.
        trading::trading_statement(session_books(), session().year_from, session().year_to);
        const db::Rows rows = main_db().query("SELECT hd_nm, is_pl, is_trading_acc FROM head_master WHERE fid = ? "
                                              "ORDER BY hd_nm",
                                              {session().current_fid});
        QStringList got;
        for (const auto& r : rows) got << r.text("hd_nm") + "=" + QString::number(r.i64("is_pl")) +
                                              QString::number(r.i64("is_trading_acc"));
        // The first digit is is_pl, the second is_trading_acc. Accounts of traded items and direct
        // expenses have both, profit and loss accounts the first alone. Seeds, which appears as a
        // by-product, and the agent have neither.
        QCOMPARE(got, QStringList({"Chilli Purchase and Sales A/c=11", "Commission Received=10",
                                   "Dal Purchase and Sales A/c=11", "Freight In=11", "Hamali=11",
                                   "Idle Purchase and Sales A/c=11", "Ramu Agent=00", "Rent=10", "Salary=10",
                                   "Seeds Purchase and Sales A/c=00", "Unused=11"}));
    }

    // A statement of a shorter period: the opening carries what came before it.
    void later_period_opens_with_the_earlier_figures()
    {
        const trading::Statement st = trading::trading_statement(session_books(), d(6, 1), session().year_to);
        // The opening of 1050 kg agrees with 1000 + 200 bought - 150 sold, and 50400 / 1050 makes
        // 48 per kg. The purchases of 200 kg lie before the period, so the purchase row falls back
        // to 0-00.0 with an empty amount.
        QCOMPARE(shown(st.rows[0]), QString("Chilli|Op Balance|10-50.0|50400.00|||"));
        QCOMPARE(shown(st.rows[1]), QString("|Purchases|0-00.0||||"));
    }

    // A period that opens the day after the year's last invoice takes the year-end shortage
    // off the opening stock, and gives it for the screen to tell; a period opening on any
    // other day takes none.
    void an_opening_after_the_last_invoice_gives_the_year_end_shortage()
    {
        main_db().exec("INSERT INTO shrtg_mstr (tr_dt, fid, it_id, wt) VALUES (?, ?, ?, ?)",
                       {session().year_to, session().current_fid, y.chilli, 12.5});
        // QVERIFY returns from the function when it fails. The guard empties the table on that
        // path too, so that a failure here does not carry shortages into the tests that follow.
        const auto drop = qScopeGuard([] { main_db().exec("DELETE FROM shrtg_mstr"); });
        const std::vector<Weight> told{Weight::from_double(12.5)};
        // Opening on 11 May gives the shortage and opening on 10 May does not, although the row is
        // dated at the year's end: the opening day of the period decides, not the date of the row.
        QVERIFY(trading::trading_statement(session_books(), d(5, 11), session().year_to).shortages == told);
        QVERIFY(trading::trading_statement(session_books(), d(5, 10), session().year_to).shortages.empty());
        // A shortage of no item is taken off each item's opening, both of the two-item statement's.
        main_db().exec("INSERT INTO shrtg_mstr (tr_dt, fid, wt) VALUES (?, ?, ?)", {session().year_to, session().current_fid, 2.5});
        // The row without an item counts once for each of the two items, hence two entries of 2.5.
        // Chilli's own 12.5 is still in the table but is not among the shortages expected here.
        const std::vector<Weight> each{Weight::from_double(2.5), Weight::from_double(2.5)};
        QVERIFY(two_item_trading::compute_statement(session_books(), d(5, 11), session().year_to).shortages == each);
        QVERIFY(two_item_trading::compute_statement(session_books(), d(5, 12), session().year_to).shortages.empty());
    }

    void no_traded_item_draws_nothing()
    {
        main_db().exec("UPDATE item_master SET is_trading = 0");
        const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
        // Without a traded item the whole statement stays empty: even Commission Received, which
        // has a balance, is not listed, and the totals are empty texts rather than 00.00.
        QVERIFY(!st.has_items);
        QVERIFY(st.rows.empty());
        QVERIFY(st.incomes.empty());
        QVERIFY(st.txt_net.isEmpty() && st.txt_p.isEmpty());
    }

    // The zero test reads the whole block by value, weights in kilograms.
    void zero_test_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<bool>("kept");
        QTest::newRow("nothing at all") << "none" << false;
        QTest::newRow("an opening of 50 kg") << "opening_kg" << true;
        QTest::newRow("a by-product's sale only") << "by_product" << true;
        QTest::newRow("an amount only") << "amount" << true;
        // Weights are shown to a tenth of a kilogram, so 0.04 kg reads as zero. An item with
        // nothing but that is dropped like one with no figures, instead of filling a block with
        // zeros.
        QTest::newRow("a 0.04 kg closing shows 0-00.0") << "crumb" << false;
    }
    void zero_test()
    {
        QFETCH(QString, figure);
        QFETCH(bool, kept);
        // Every other item is taken out of trading, so item_rows can come from the idle item's
        // block alone. The figure name then picks one change to the data; "none" matches no branch
        // and leaves the item bare.
        main_db().exec("UPDATE item_master SET is_trading = 0 WHERE it_id <> ?", {y.idle});
        if (figure == "opening_kg") stock_seed::opening_stock(y.idle, 50);
        if (figure == "crumb") stock_seed::opening_stock(y.idle, 0.04);
        if (figure == "amount") seed::debit(d(5, 1), y.idle_ac, Money(1), 0, {{"p_bl_no", 1}});
        if (figure == "by_product") {
            main_db().exec("INSERT INTO by_prd_master (main_it_id, it_id) VALUES (?, ?)", {y.idle, y.seeds});
        }
        const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
        // A kept block is nine rows with its separator, and ten when a by-product adds its sales
        // line. A dropped one leaves no rows, not even the separator.
        QCOMPARE(st.item_rows, kept ? (figure == "by_product" ? 10 : 9) : 0);
    }

    void weights_read_back_from_their_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("kg");
        // The part before the dash counts hundreds of kilograms: 12 x 100 + 25.5 = 1225.5.
        QTest::newRow("quintals and kilograms") << "12-25.5" << 1225.5;
        // The minus belongs to the whole weight. The quintal part is 0 and cannot carry a sign, so
        // a reader that merely adds the two parts would return +50.
        QTest::newRow("under a quintal, negative") << "-0-50.0" << -50.0;
        QTest::newRow("zero") << "0-00.0" << 0.0;
        QTest::newRow("plain kilograms") << "75.5" << 75.5;
        QTest::newRow("empty") << "" << 0.0;
    }
    void weights_read_back_from_their_text()
    {
        QFETCH(QString, text);
        QFETCH(double, kg);
        QCOMPARE(trading::weight_text_kg(text), kg);
        // Going through the display form and back must give the same weight, also for inputs such
        // as "75.5" or an empty text that were not in quintals to begin with.
        QCOMPARE(trading::weight_text_kg(weight_to_quintals(kg)), kg);
    }

    // The sales side worked out again after cells were overwritten: the first row counts,
    // weights typed in kilograms join those shown in quintals, text stays text.
    void sales_side_after_editing()
    {
        std::vector<trading::SalesCells> cells = {
            {"1-50.0", "18000"}, {"75", ""}, {"", "abc"}, {"0-05.5", "1000.5"}};
        std::vector<QString> incomes = {"old", "1200.00"};
        // The cells and the incomes are changed in place: amounts get two decimals, weights typed
        // in kilograms become quintals, and the first income is overwritten with the new gross
        // profit whatever it held, here "old".
        const trading::SalesWorkOut w = trading::work_out_sales_side(cells, "15000.00", "5000.00", incomes);
        QCOMPARE(cells[0].amount + " " + cells[1].weight + " " + cells[2].amount + " " + cells[3].weight,
                 QString("18000.00 0-75.0 abc 0-05.5"));
        // 18000 + 1000.50 = 19000.50, with "abc" and the empty amount adding nothing. The weights
        // are 150 + 75 + 5.5 = 230.5 kg. Less the purchase side of 15000 the gross is 4000.50;
        // with 1200 of income it is 5200.50, and less 5000 of expenses the net is 200.50.
        QCOMPARE(w.txt_s, QString("19000.50"));
        QCOMPARE(w.txt_swt, QString("2-30.5"));
        QCOMPARE(w.txt_grsf, QString("4000.50"));
        QCOMPARE(incomes.front(), QString("4000.50"));
        QCOMPARE(w.txt_income, QString("5200.50"));
        QCOMPARE(w.txt_net, QString("200.50"));

        std::vector<QString> no_incomes;
        // With no income lines there is nowhere to put the gross profit: the income total stays
        // empty and the net shows 00.00, although the sales cells still add up to 19000.50.
        const trading::SalesWorkOut bare = trading::work_out_sales_side(cells, "", "", no_incomes);
        QCOMPARE(bare.txt_income + "|" + bare.txt_net, QString("|00.00"));
    }

    void closing_value_rounds_half_to_even_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<double>("kg");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("value");
        QTest::newRow("2.5 quintals at 101.30") << "101.30" << 250.0 << 0 << "25325";
        // The two "goes down" rows tell this rounding from rounding halves up, which would give
        // 201 and 0.13. The "goes up" rows come out the same either way.
        QTest::newRow("200.5 goes down") << "1" << 200.5 << 0 << "200";
        QTest::newRow("201.5 goes up") << "1" << 201.5 << 0 << "202";
        // 58.3333 x 1035 = 60374.9655, the closing value of Chilli in the seeded year. The rate is
        // per kilogram and keeps its four decimals until the product is rounded.
        QTest::newRow("below a half") << "58.3333" << 1035.0 << 0 << "60375";
        QTest::newRow("two places: 0.125 goes down") << "0.125" << 1.0 << 2 << "0.12";
        QTest::newRow("two places: 0.375 goes up") << "0.125" << 3.0 << 2 << "0.38";
    }
    void closing_value_rounds_half_to_even()
    {
        QFETCH(QString, rate);
        QFETCH(double, kg);
        QFETCH(int, decimals);
        QFETCH(QString, value);
        // The last argument is the number of decimals kept: with 0, 200.5 becomes 200, and with 2,
        // 0.375 becomes 0.38.
        QCOMPARE(trading::closing_stock_value(Money::from_text(rate), kg, decimals), Money::from_text(value));
    }
};

QTEST_MAIN(TstTradingStatement)
#include "tst_trading_statement.moc"

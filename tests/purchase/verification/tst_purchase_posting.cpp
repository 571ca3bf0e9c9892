/*
 * Posts agents' purchase bills into a fixture database and checks every table the posting touches,
 * then cancels or undoes postings and checks what is left. Most tests follow one path: lot() seeds
 * weighed lots, list_of() gathers them into bills, and post_list_bill() turns a bill into a
 * numbered voucher by one of two routes. The helpers work on the member item, so the item must be
 * set before they are called. After each test cleanup() requires that all vouchers balance, so a
 * test that unbalances one on purpose has to restore it before it ends.
 */
#include "engine/books/account_statement/mdl_statement.h"
#include "engine/platform/schema_versions.h"
#include "engine/app/session.h"
#include "engine/common/mdl_schema_upgrade.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form.h"
#include "engine/purchase/verification/mdl_purchase_journal.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include "purchase/purchase_seed.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/workstations.h"
#include <QTest>
#include <set>

using seed::d;
using seed::rs;

// Posting the agents' bills of a day: the stamp of the lots, the charges, the voucher of
// each bill (and on the older route the commission and register rows), and taking the
// postings back again. After every path each voucher balances.
class TstPurchasePosting : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // The commodity used by rates(), lot(), list_of() and day_of(). init() sets it for each test,
    // and the undo test switches it to Cotton halfway through.
    qint64 item = 0;
    // Two neighbouring days on either side of the change of tax: a bill of 30 June gets a VAT row,
    // one of 1 July gets SGST and CGST rows.
    const QDate vat_day = QDate(2017, 6, 30);
    const QDate gst_day = QDate(2017, 7, 1);

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    void rates(const QDate& day) { purchase_seed::day_rates(item, day); }
    // kg is the weight of the whole lot and rate is the price of a quintal, so 600 kg at 1000 is
    // worth 6000. Lots of one agent, day and bill number come back from list_of() as one bill;
    // without a bill number the bill is not ready to post. extra sets further columns of the lot.
    qint64 lot(qint64 agent, const QDate& day, double bags, double kg, Money rate, const QString& bill = "",
               int type = 1, const seed::Columns& extra = {})
    {
        return purchase_seed::weighed_lot(agent, day, item, bags, kg, rate, bill, type, extra);
    }
    std::vector<ListBill> list_of(const QDate& day) { return purchase_seed::day_bills(day, item); }
    // The item name is fixed here while the id comes from the member, so a posting of another
    // commodity has to replace the name in the result.
    PostingDay day_of(const QDate& day) { return purchase_seed::posting_day(day, item, "Dry Chillies"); }
    // Each row of a voucher as "account|side|amount|particulars".
    QStringList voucher_rows(qint64 q_id)
    {
        // The side is told by which column is NULL and not by the amount, so a debit of 0 still
        // shows as "|Dr|0.00|". Rows come in the order of sr_no, which makes the order of posting
        // part of each comparison.
        QStringList out;
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.credit, b.debit, b.prt FROM cash_book b"
                                          " JOIN head_master h ON h.hd_id = b.hd_id WHERE b.q_id = ? ORDER BY b.sr_no",
                                          {q_id}))
            out << r.text("hd_nm") + (r.is_null("credit") ? "|Dr|" + r.money("debit").to_string(2)
                                                           : "|Cr|" + r.money("credit").to_string(2)) +
                       "|" + r.text("prt");
        return out;
    }
    // The journal of bill `p_bl_no` of the agent's, "9", of 100.00 taxable and in all.
    PurchaseJournal bill_of_100(const QDate& day, qint64 p_bl_no, qint64 agent, int type)
    {
        // Total and taxable value are equal and no tax or charge is set, so the voucher comes down
        // to two rows, 100.00 on each side. The caller chooses p_bl_no, so no number is drawn for
        // it.
        PurchaseJournal j;
        j.date = day;
        j.p_bl_no = p_bl_no;
        j.agent = agent;
        j.lot_type = type;
        j.item_name = "Dry Chillies";
        j.agents_bill_number = "9";
        j.grand_total = Money(100);
        j.taxable_value = Money(100);
        return j;
    }
    // Vouchers whose credits and debits differ, and rows holding both sides or neither.
    QStringList unbalanced()
    {
        QStringList out;
        // The missing side of a row counts as 0 in the sums. The VAT bill below, for example, has
        // 10655.00 credited against 10102.50 + 202.05 + 200.00 + 150.00 + 0.45 debited.
        for (const db::Row& r : c().query("SELECT q_id, SUM(COALESCE(credit, 0)) AS cr, SUM(COALESCE(debit, 0)) AS dr"
                                          " FROM cash_book GROUP BY q_id"))
            if (r.money("cr") != r.money("dr")) out << QString("voucher %1").arg(r.i64("q_id"));
        // The two NULL tests are equal when both columns are filled or both are empty, and either
        // case breaks the rule of one side to a row.
        if (count("cash_book", "(credit IS NULL) = (debit IS NULL)")) out << "a row with both sides or none";
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "qntr_master", "commission_master", "p_reg", "bill_wise_tds_master"});
        // The igst of 5 is posted as two halves of 2.5 per cent, SGST and CGST, on the GST day.
        item = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
        // Rates are stored under the item's id, so they can be seeded only after the insert above.
        rates(vat_day);
        rates(gst_day);
        session().current_user_id = 7;
        session().firm_is_tds = false;
    }
    void cleanup()
    {
        // Runs after every test, so the balance of the books is checked on each path without a
        // line for it in the tests.
        QCOMPARE(unbalanced(), QStringList());
        forms::unload_all();
    }

    // A VAT day's bill and a GST day's bill, 10 bags of 10 quintals at 1000: the rows of
    // their vouchers, the register figures, the stamp and the charges on the first lot.
    void vat_and_gst_bills_to_the_journal()
    {
        const qint64 agent = seed::account("Ravi Traders", 1, 21, "Rerovo");
        const qint64 vat_first = lot(agent, vat_day, 6, 600, Money(1000), "152");
        // Same agent, day and bill number as the lot before, so the two lots make one bill of 10
        // bags and 1000 kg.
        const qint64 vat_second = lot(agent, vat_day, 4, 400, Money(1000), "152");
        const qint64 gst_first = lot(agent, gst_day, 10, 1000, Money(1000), "153");

        const std::vector<ListBill> vat_list = list_of(vat_day);
        QCOMPARE(int(vat_list.size()), 1);
        const auto vat_bill = post_list_bill(session_books().on(c()), day_of(vat_day), vat_list[0], PostRoute::post_amounts);
        QVERIFY(vat_bill);
        QCOMPARE(vat_bill->p_bl_no, 1);
        // Goods are 10 quintals x 1000 = 10000; with packing 50, hamali 40 and weighman fee 12.50
        // the taxable value is 10102.50. VAT at 2 per cent is 202.05, and commission 200 and cess
        // 150 follow. That makes 10654.55, which a debit of 0.45 rounds up to 10655.00 for the
        // agent.
        QCOMPARE(voucher_rows(vat_bill->q_id),
                 (QStringList{"Ravi Traders|Cr|10655.00|Being Purchase Amount(Dry Chillies)-Bill Number-152",
                              "Dry Chillies Purchase and Sales A/c|Dr|10102.50|Bill No-152",
                              "VAT Account|Dr|202.05|Bill No-152",
                              "Purchase Commission Account|Dr|200.00|Bill No-152",
                              "Purchase Cess Account|Dr|150.00|Bill No-152",
                              "Round Off Account|Dr|0.45|Bill No-152"}));
        // The agent's row carries the breakdown of the whole bill beside its credit, so the
        // figures of the other rows can be read from this one as well.
        const auto agent_row = c().first("SELECT * FROM cash_book WHERE q_id = ? AND hd_id = ?", {vat_bill->q_id, agent});
        QCOMPARE(agent_row->i64("ddl_tp"), 1);
        QCOMPARE(agent_row->i64("trans_type"), 2);
        QCOMPARE(agent_row->i64("it_id"), item);
        QCOMPARE(agent_row->i64("total_bags"), 10);
        QCOMPARE(agent_row->dbl("total_wt"), 1000.0);
        QCOMPARE(agent_row->dbl("purchase_qty"), 1000.0);
        QCOMPARE(agent_row->i64("bill_number"), 152);
        QCOMPARE(agent_row->money("basic_value"), Money(10000));
        QCOMPARE(agent_row->money("packing"), Money(50));
        QCOMPARE(agent_row->money("hamali"), Money(40));
        QCOMPARE(agent_row->money("weighman_fee"), rs("12.5"));
        QCOMPARE(agent_row->money("taxable_value"), rs("10102.5"));
        QCOMPARE(agent_row->money("vat"), rs("202.05"));
        QCOMPARE(agent_row->money("sgst"), Money());
        QCOMPARE(agent_row->money("commission"), Money(200));
        QCOMPARE(agent_row->money("cess"), Money(150));
        QCOMPARE(agent_row->money("rndf"), rs("0.45"));
        QCOMPARE(agent_row->money("tax_rate"), Money(2));
        QCOMPARE(agent_row->text("type_in_reg"), QString("L@2"));
        QCOMPARE(agent_row->i64("entry_id"), 7);
        QVERIFY(agent_row->is_null("stk_trns"));
        // The condition is turned round: it looks for rows of the voucher with another bill
        // number, day or entr_tp, and must find none.
        QCOMPARE(count("cash_book", "q_id = ? AND (p_bl_no <> 1 OR tr_dt <> ? OR entr_tp <> 0)",
                       {vat_bill->q_id, vat_day}),
                 0);
        const auto goods = c().first("SELECT it_id, trading_pq FROM cash_book WHERE q_id = ? AND debit = ?",
                                     {vat_bill->q_id, rs("10102.5")});
        QCOMPARE(goods->i64("it_id"), item);
        QCOMPARE(goods->dbl("trading_pq"), 1000.0);

        // Both lots numbered; the charges on the first alone.
        const auto first = c().first("SELECT * FROM daily_entry_master WHERE lot_code = ?", {vat_first});
        QCOMPARE(first->i64("purchase_bill_number"), 1);
        QCOMPARE(first->text("agents_bill_number"), QString("152"));
        QCOMPARE(first->money("agnt_amt"), Money(10655));
        QCOMPARE(first->money("vat"), rs("202.05"));
        QCOMPARE(first->money("cgst_value"), Money());
        QCOMPARE(first->money("dal"), Money(200));
        QCOMPARE(first->money("roundoff"), rs("0.45"));
        QCOMPARE(c().scalar("SELECT purchase_bill_number FROM daily_entry_master WHERE lot_code = ?", {vat_second}).toLongLong(), 1);
        // With the charges on the first lot alone, a sum over the lots of the bill counts them
        // once. The range route, tested further down, differs in this.
        QVERIFY(c().first("SELECT agnt_amt FROM daily_entry_master WHERE lot_code = ?", {vat_second})->is_null("agnt_amt"));

        const auto gst_bill = post_list_bill(session_books().on(c()), day_of(gst_day), list_of(gst_day)[0], PostRoute::post_amounts);
        QVERIFY(gst_bill);
        // Bill numbers run on from one day to the next and do not start again at 1.
        QCOMPARE(gst_bill->p_bl_no, 2);
        // On the GST day commission and cess are part of the taxable value: 10102.50 + 200 + 150 =
        // 10452.50. Each half of the tax is 2.5 per cent, 261.3125, posted as 261.31. The sum of
        // 10975.12 is rounded down to 10975.00, so the round-off of 0.12 stands on the credit side
        // this time.
        QCOMPARE(voucher_rows(gst_bill->q_id),
                 (QStringList{"Ravi Traders|Cr|10975.00|Being Purchase Amount(Dry Chillies)-Bill Number-153",
                              "Dry Chillies Purchase and Sales A/c|Dr|10452.50|Bill No-153",
                              "Input SGST|Dr|261.31|Bill No-153", "Input CGST|Dr|261.31|Bill No-153",
                              "Round Off Account|Cr|0.12|Bill No-153"}));
        const auto gst_agent = c().first("SELECT * FROM cash_book WHERE q_id = ? AND hd_id = ?", {gst_bill->q_id, agent});
        QVERIFY(gst_agent->is_null("vat"));
        QCOMPARE(gst_agent->money("sgst"), rs("261.31"));
        QCOMPARE(gst_agent->money("cgst"), rs("261.31"));
        QCOMPARE(gst_agent->text("type_in_reg"), QString("L@0"));
        const auto gst_lot = c().first("SELECT * FROM daily_entry_master WHERE lot_code = ?", {gst_first});
        QCOMPARE(gst_lot->money("vat"), Money());
        QCOMPARE(gst_lot->money("sgst_value"), rs("261.31"));
        QCOMPARE(gst_lot->money("cgst_value"), rs("261.31"));

        // The accounts were made on first use: the item's own of tp 3, the others of tp 100,
        // in "Others" but the round-off, an indirect expense.
        const auto kind = [&](const QString& name) {
            // Gives type and group as "tp/gr_id", or "none" when the firm has no account of that
            // name, so a missing account fails the comparison instead of being dereferenced.
            const auto r = c().first("SELECT tp, gr_id FROM head_master WHERE hd_nm = ? AND fid = ?", {name, fx->fid});
            return r ? QString("%1/%2").arg(r->i64("tp")).arg(r->i64("gr_id")) : QString("none");
        };
        QCOMPARE(kind("Dry Chillies Purchase and Sales A/c"), QString("3/24"));
        QCOMPARE(kind("Round Off Account"), QString("100/15"));
        QCOMPARE(kind("Input SGST"), QString("100/24"));
        // Both bills needed rounding, yet there is one account: the second posting found the one
        // made by the first.
        QCOMPARE(count("head_master", "hd_nm = ?", {"Round Off Account"}), 1);
    }

    // Register kinds and the stock-transfer mark, by lot type and rate.
    void register_kinds_data()
    {
        QTest::addColumn<int>("type");
        // The rate is text so that an empty string can stand for no rate at all, which is a
        // different input from a rate of 0. For a Builty both end as EXEM, while an RD lot without
        // a rate is written with 0.
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("kind");
        QTest::newRow("RD") << 1 << "2" << "L@2";
        QTest::newRow("RD, GST day without a rate") << 1 << "" << "L@0";
        QTest::newRow("Builty at 5.5") << 4 << "5.5" << "L@5.5";
        QTest::newRow("Builty untaxed") << 4 << "0" << "EXEM";
        QTest::newRow("Builty, no rate") << 4 << "" << "EXEM";
        QTest::newRow("URD") << 3 << "4" << "URD";
        QTest::newRow("Stock Transfer") << 6 << "2" << "";
    }
    void register_kinds()
    {
        QFETCH(int, type);
        QFETCH(QString, rate);
        QFETCH(QString, kind);
        const std::optional<Money> r = rate.isEmpty() ? std::nullopt : std::optional(Money::from_text(rate));
        // The rule is checked by itself first and then through a posted voucher, where the same
        // kind must reach the agent's row.
        QCOMPARE(purchase_register_kind(type, r), kind);

        const qint64 agent = seed::account("Ravi Traders", 1, 21, "Rerovo");
        PurchaseJournal j = bill_of_100(vat_day, 40, agent, type);
        j.tax_rate = r;
        const qint64 q_id = post_purchase_bill_journal(session_books().on(c()), j).q_id;
        // The agent's row is the one credit of this voucher, as there is no round-off. A NULL kind
        // reads as an empty string, so it would match the empty kind expected for a Stock
        // Transfer.
        QCOMPARE(c().scalar("SELECT type_in_reg FROM cash_book WHERE q_id = ? AND credit IS NOT NULL", {q_id}).toString(),
                 kind);
        // A Stock Transfer bill keeps its rows out of the purchases: every row is marked.
        QCOMPARE(count("cash_book", "q_id = ? AND stk_trns = 1", {q_id}), type == 6 ? 2 : 0);
    }

    // A GST day's bill of tax 0 posted with its input tax rows kept at 0: the start's repairs
    // and the statement's clean-up leave its voucher as posted.
    void input_tax_rows_of_0_stay_through_a_start()
    {
        PurchaseJournal j = bill_of_100(gst_day, 41, seed::account("Ravi Traders", 1, 21, "Rerovo"), lot_rd);
        j.gst_era = true;
        PurchaseJournalOptions o;
        // Asks for the SGST and CGST rows to be written even though the tax is 0.
        o.gst_rows_at_zero = true;
        const qint64 q_id = post_purchase_bill_journal(session_books().on(c()), j, o).q_id;
        const QStringList posted = voucher_rows(q_id);
        // The two rows are the halves of the input tax. Their debit is 0 and not NULL, since the
        // check in cleanup() would report a row with neither side filled.
        QCOMPARE(posted.filter("|Dr|0.00|").size(), 2);
        schema::set_versions_back(c());   // every repair looks, as at an older database's start
        run_schema_upgrade(session_books(), UpgradeCaller::dashboard);
        finish_schema_upgrade(session_books());
        // The clean-up runs last, on books the upgrade has already been over, so the comparison
        // below covers the effect of all three calls.
        delete_amountless_journal_rows(session_books());
        QCOMPARE(voucher_rows(q_id), posted);
    }

    // Bills are numbered one after the other; a bill not ready takes no number; a bill
    // posted already is passed over and writes nothing.
    void numbers_follow_and_posted_bills_are_passed_over()
    {
        const qint64 a = seed::account("Anil", 1, 21, "Rerovo");
        const qint64 b = seed::account("Bhima", 1, 21, "Rerovo");
        const qint64 k = seed::account("Kiran", 1, 21, "Rerovo");
        const qint64 m = seed::account("Mahesh", 1, 21, "Rerovo");
        const qint64 s = seed::account("Suresh", 1, 21, "Rerovo");
        lot(a, vat_day, 10, 1000, Money(1000), "11");
        lot(b, vat_day, 10, 1000, Money(1000));                        // no agent bill number
        lot(k, vat_day, 10, 1000, Money(1000), "12", 5, {{"vat_rt", Money(5)}});  // interstate
        lot(m, vat_day, 10, 1000, Money(1000), "13", 1, {{"amt1", Money(100)}});  // other expenses
        lot(s, vat_day, 10, 1000, Money(1000), "14");
        // A lot of another item of the same agent keeps its own state.
        const qint64 other_item = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Cotton"}, "it_id");
        // Same agent, day and bill number as Anil's chilli lot, but another item. Posting has to
        // pick its lots by item too, or this one would be numbered along with them.
        const qint64 cotton = seed::lot(a, vat_day, other_item, 9, Money(10), 1, {{"agents_bill_number", "11"}});

        const std::vector<ListBill> list = list_of(vat_day);
        QCOMPARE(int(list.size()), 5);
        std::vector<qint64> numbers;
        for (const ListBill& bill : list) {
            // Three of the five bills stop here: Bhima's without a bill number, Kiran's interstate
            // one and Mahesh's with other expenses.
            if (!bill_is_ready(bill)) continue;
            numbers.push_back(post_list_bill(session_books().on(c()), day_of(vat_day), bill, PostRoute::post_amounts)->p_bl_no);
        }
        // Anil and Suresh get 1 and 2, so the three bills between them left no gap.
        QCOMPARE(numbers, (std::vector<qint64>{1, 2}));
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL"), 2);
        QVERIFY(c().first("SELECT purchase_bill_number FROM daily_entry_master WHERE lot_code = ?", {cotton})
                    ->is_null("purchase_bill_number"));

        // The same list a second time: nothing more.
        const qint64 rows = count("cash_book"), vouchers = count("qntr_master");
        for (const ListBill& bill : list)
            if (bill_is_ready(bill)) QVERIFY(!post_list_bill(session_books().on(c()), day_of(vat_day), bill, PostRoute::post_amounts));
        QCOMPARE(count("cash_book"), rows);
        QCOMPARE(count("qntr_master"), vouchers);
        // The next bill still takes the next number.
        lot(b, vat_day, 1, 100, Money(1000), "15");
        // A fresh list has to hold exactly one ready bill, Bhima's new one. Bills already posted
        // are no longer ready, and Bhima's earlier lot still has no bill number. The number 3
        // shows that the bills passed over used none up.
        const std::vector<ListBill> again = list_of(vat_day);
        for (const ListBill& bill : again)
            if (bill_is_ready(bill))
                QCOMPARE(post_list_bill(session_books().on(c()), day_of(vat_day), bill, PostRoute::post_amounts)->p_bl_no, 3);
    }

    // A bill the journal refuses leaves nothing of itself; the bill posted before it stays.
    void a_refused_bill_leaves_nothing()
    {
        const qint64 a = seed::account("Anil", 1, 21, "Rerovo");
        const qint64 b = seed::account("Bhima", 1, 21, "Rerovo");
        lot(a, vat_day, 10, 1000, Money(1000), "11");
        const qint64 b_lot = lot(b, vat_day, 10, 1000, Money(1000), "12");
        std::vector<ListBill> list = list_of(vat_day);
        // A negative taxable value makes the journal refuse the bill. The list is a copy that may
        // be changed, so the lots in the database keep their proper figures.
        list[1].taxable_value = Money(-5);
        QVERIFY(post_list_bill(session_books().on(c()), day_of(vat_day), list[0], PostRoute::post_amounts));
        // Counted after the first bill is in, so the comparison shows both that this bill stays
        // and that the refused one adds neither journal rows nor a voucher.
        const qint64 rows = count("cash_book"), vouchers = count("qntr_master");
        QVERIFY_THROWS_EXCEPTION(db::Error, post_list_bill(session_books().on(c()), day_of(vat_day), list[1], PostRoute::post_amounts));
        QCOMPARE(count("cash_book"), rows);
        QCOMPARE(count("qntr_master"), vouchers);
        QVERIFY(c().first("SELECT purchase_bill_number FROM daily_entry_master WHERE lot_code = ?", {b_lot})
                    ->is_null("purchase_bill_number"));
        // Its number was not used up.
        list[1].taxable_value = list[0].taxable_value;
        QCOMPARE(post_list_bill(session_books().on(c()), day_of(vat_day), list[1], PostRoute::post_amounts)->p_bl_no, 2);
    }

    // The older route: every lot takes the bill's figures; commission and register rows;
    // the bags, weight and bill number alone on the agent row; GST days post GST halves.
    void range_route()
    {
        const qint64 a = seed::account("Anil", 1, 21, "Rerovo");
        const qint64 l1 = lot(a, vat_day, 6, 600, Money(1000), "21");
        const qint64 l2 = lot(a, vat_day, 4, 400, Money(1000), "21");
        lot(a, gst_day, 10, 1000, Money(1000), "22");

        const auto vat_bill = post_list_bill(session_books().on(c()), day_of(vat_day), list_of(vat_day)[0], PostRoute::range);
        QVERIFY(vat_bill);
        // Here each lot carries the figures of the whole bill, so adding up agnt_amt over the two
        // lots would give 21310 for a bill of 10655. Read it from one lot, or from the journal.
        for (qint64 code : {l1, l2}) {
            const auto r = c().first("SELECT * FROM daily_entry_master WHERE lot_code = ?", {code});
            QCOMPARE(r->i64("purchase_bill_number"), vat_bill->p_bl_no);
            QCOMPARE(r->money("agnt_amt"), Money(10655));
            QCOMPARE(r->money("vat"), rs("202.05"));
            QCOMPARE(r->money("dal"), Money(200));
        }
        const auto cm = c().first("SELECT * FROM commission_master WHERE p_bl_no = ?", {vat_bill->p_bl_no});
        QCOMPARE(cm->i64("hd_id"), a);
        QCOMPARE(cm->date("tr_dt"), vat_day);
        QCOMPARE(cm->money("cmn_amt"), Money(200));
        const auto reg = c().first("SELECT * FROM p_reg WHERE p_bl_no = ?", {vat_bill->p_bl_no});
        QCOMPARE(reg->i64("billno"), 21);
        QCOMPARE(reg->money("tax_amt"), rs("10102.5"));
        QCOMPARE(reg->money("tax_rt"), Money(2));
        QCOMPARE(reg->i64("tp"), 1);
        // The expenses are commission 200, cess 150 and round-off 0.45. With the taxable 10102.50
        // and the VAT of 202.05 they make the total of 10655.00.
        QCOMPARE(reg->money("expns"), rs("350.45"));
        QCOMPARE(reg->money("ttl"), Money(10655));
        QCOMPARE(reg->money("vat"), rs("202.05"));
        QCOMPARE(reg->dbl("ttl_wt"), 1000.0);
        // The voucher has as many rows as on the other route; what differs is how much the agent's
        // row holds besides its amount.
        QCOMPARE(voucher_rows(vat_bill->q_id).size(), 6);
        const auto agent_row = c().first("SELECT * FROM cash_book WHERE q_id = ? AND hd_id = ?", {vat_bill->q_id, a});
        QCOMPARE(agent_row->i64("ddl_tp"), 1);
        QCOMPARE(agent_row->i64("total_bags"), 10);
        QCOMPARE(agent_row->i64("bill_number"), 21);
        // Commission and register kind stay NULL on the agent's row on this route, where the
        // commission_master and p_reg rows hold the bill's details instead.
        QVERIFY(agent_row->is_null("commission"));
        QVERIFY(agent_row->is_null("type_in_reg"));

        const auto gst_bill = post_list_bill(session_books().on(c()), day_of(gst_day), list_of(gst_day)[0], PostRoute::range);
        QCOMPARE(voucher_rows(gst_bill->q_id),
                 (QStringList{"Anil|Cr|10975.00|Being Purchase Amount(Dry Chillies)-Bill Number-22",
                              "Dry Chillies Purchase and Sales A/c|Dr|10452.50|Bill No-22",
                              "Input SGST|Dr|261.31|Bill No-22", "Input CGST|Dr|261.31|Bill No-22",
                              "Round Off Account|Cr|0.12|Bill No-22"}));
    }

    // The boxes choose which rows of the list to post next. A range is first trimmed to the list,
    // and the next one begins just after its end and takes up to 20 rows. Once the list is used up
    // the start lies one beyond the end, which means an empty range.
    void range_boxes()
    {
        const auto after = [](int from, int to, int last) {
            const RowRange r = next_range(trimmed_range({from, to}, last), last);
            return QString("%1-%2").arg(r.from).arg(r.to);
        };
        // After 1-20 the next range would be 21-40, and a list of 27 cuts it to 21-27.
        QCOMPARE(after(1, 20, 27), QString("21-27"));
        QCOMPARE(after(21, 27, 27), QString("28-27"));
        QCOMPARE(after(1, 20, 45), QString("21-40"));
        QCOMPARE(after(21, 40, 45), QString("41-45"));
        // With the boxes the wrong way round, the next range still starts after the end box: 25 +
        // 1 = 26.
        QCOMPARE(after(30, 25, 27), QString("26-27"));
        // An empty range stays as it is, so going on past the end does not move the boxes any
        // further.
        QCOMPARE(after(28, 27, 27), QString("28-27"));
        // A range beyond the list is trimmed to it.
        QCOMPARE(trimmed_range({0, 99}, 27).from, 1);
        QCOMPARE(trimmed_range({0, 99}, 27).to, 27);
    }

    // "Cancel Posting": the date's RD bills with their commission, TDS and register rows;
    // other lot types, hand vouchers and other days stay.
    void cancel_takes_back_the_days_rd_bills()
    {
        const qint64 a = seed::account("Anil", 1, 21, "Rerovo");
        const qint64 b = seed::account("Bhima", 1, 21, "Rerovo");
        const qint64 rd = lot(a, vat_day, 10, 1000, Money(1000), "31");
        // Same day and figures as the RD lot, but of type 3, so the lot type is what keeps this
        // bill from being cancelled.
        const qint64 urd = lot(b, vat_day, 10, 1000, Money(1000), "32", 3);
        const qint64 next_day = lot(a, gst_day, 10, 1000, Money(1000), "33");
        std::vector<qint64> bills;
        for (const QDate& day : {vat_day, gst_day})
            for (const ListBill& bill : list_of(day))
                bills.push_back(post_list_bill(session_books().on(c()), day_of(day), bill, PostRoute::range)->p_bl_no);
        QCOMPARE(int(bills.size()), 3);
        // The hand voucher uses the same two accounts on the same day, so neither date nor account
        // is enough to decide which journal rows to delete.
        const qint64 hand = seed::voucher(vat_day, 1, {{a, Money(500)}, {b, Money(-500)}});
        // The firm is set as one without TDS in init(), so the TDS row and the start dates are put
        // in by hand to give the cancelling something to take back.
        c().insert_row("bill_wise_tds_master", {{"fid", fx->fid}, {"tr_dt", vat_day}, {"p_bl_no", bills[0]}, {"hd_id", a}});
        c().exec("UPDATE head_master SET tds_start_date = ? WHERE hd_id IN (?, ?)", {vat_day, a, b});

        // The result is the number of bills cancelled. The last argument is the user, which is
        // found again as edit_id on the unposted lot.
        QCOMPARE(cancel_posting_of_date(c(), fx->fid, vat_day, 9), 1);
        const auto lot_bill = [&](qint64 code) {
            // A NULL bill number reads as 0 here, so 0 means that the lot is not posted.
            return c().scalar("SELECT purchase_bill_number FROM daily_entry_master WHERE lot_code = ?", {code}).toLongLong();
        };
        QCOMPARE(lot_bill(rd), 0);
        QCOMPARE(c().scalar("SELECT edit_id FROM daily_entry_master WHERE lot_code = ?", {rd}).toLongLong(), 9);
        QCOMPARE(lot_bill(urd), bills[1]);
        QCOMPARE(lot_bill(next_day), bills[2]);
        QCOMPARE(count("cash_book", "p_bl_no = ?", {bills[0]}), 0);
        // The URD bill has two rows, agent and goods, as it carries neither tax nor charges in the
        // journal.
        QCOMPARE(count("cash_book", "p_bl_no = ?", {bills[1]}), 2);
        QCOMPARE(count("cash_book", "q_id = ?", {hand}), 2);
        QCOMPARE(count("commission_master", "p_bl_no = ?", {bills[0]}), 0);
        // Each of the three bills wrote one commission row, and one went with the cancelled bill;
        // the register count below follows the same sum.
        QCOMPARE(count("commission_master"), 2);
        QCOMPARE(count("p_reg", "p_bl_no = ?", {bills[0]}), 0);
        QCOMPARE(count("p_reg"), 2);
        QCOMPARE(count("bill_wise_tds_master"), 0);
        // The cancelled bill's agent has its TDS start date taken back; the URD agent keeps it.
        QVERIFY(c().first("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {a})->is_null("tds_start_date"));
        QVERIFY(!c().first("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {b})->is_null("tds_start_date"));
        QCOMPARE(count("head_master", "is_cancelled IS NOT NULL"), 0);
        // Nothing left to cancel: nothing changes.
        QCOMPARE(cancel_posting_of_date(c(), fx->fid, vat_day, 9), 0);
    }

    // "Undo Posting": every bill the listed agents have in the journal on the date, of any
    // commodity; an agent without one keeps its lots.
    void undo_takes_back_the_listed_agents()
    {
        const qint64 a = seed::account("Anil", 1, 21, "Rerovo");
        const qint64 b = seed::account("Bhima", 1, 21, "Rerovo");
        const qint64 cotton = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Cotton"}, "it_id");
        // init() seeds rates for Dry Chillies alone, so Cotton gets its own rate for the day.
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", cotton}, {"tr_dt", vat_day}, {"vat", Money(2)}});
        lot(a, vat_day, 10, 1000, Money(1000), "41");
        const qint64 a_cotton = seed::lot(a, vat_day, cotton, 2, Money(500), 1,
                                          {{"quintal", 1.0}, {"kg", 0.0}, {"agents_bill_number", "41"}});
        seed::bag(a_cotton, seed::Bag::gunny, 100);
        const qint64 b_lot = lot(b, vat_day, 10, 1000, Money(1000), "42");
        for (const ListBill& bill : list_of(vat_day))
            if (bill.hd_id == a) post_list_bill(session_books().on(c()), day_of(vat_day), bill, PostRoute::range);
        PostingDay cotton_day = day_of(vat_day);
        cotton_day.it_id = cotton;
        cotton_day.item_name = "Cotton";
        // From here list_of() gathers the Cotton lots. The day needs its id and name changed
        // separately, because day_of() was called before the switch and writes the chilli name.
        item = cotton;
        post_list_bill(session_books().on(c()), cotton_day, list_of(vat_day)[0], PostRoute::range);
        QCOMPARE(count("daily_entry_master", "hd_id = ? AND purchase_bill_number IS NOT NULL", {a}), 2);

        // Anil had two bills, one for each commodity, and the result is 1, so it counts agents and
        // not bills. Bhima without postings and the id 0 add nothing to it.
        QCOMPARE(undo_posting_of_agents(c(), fx->fid, vat_day, {a, b, 0}, 9), 1);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL"), 0);
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(count("p_reg"), 0);
        QCOMPARE(count("commission_master"), 0);
        // A lot that was never posted is not written to at all; otherwise it would carry the
        // edit_id 9.
        QVERIFY(c().first("SELECT edit_id FROM daily_entry_master WHERE lot_code = ?", {b_lot})->is_null("edit_id"));
    }

    // The day's bills with their two amounts; a bill with a VAT row is cancelled whole,
    // one without is refused.
    void bills_with_differing_figures()
    {
        const qint64 a = seed::account("Anil", 1, 21, "Rerovo");
        const qint64 b = seed::account("Bhima", 1, 21, "Rerovo");
        const qint64 a1 = lot(a, vat_day, 6, 600, Money(1000), "51");
        const qint64 a2 = lot(a, vat_day, 4, 400, Money(1000), "51", 1, {{"vat", Money(7)}});
        lot(b, vat_day, 10, 1000, Money(1000), "52", 3);
        for (const ListBill& bill : list_of(vat_day)) post_list_bill(session_books().on(c()), day_of(vat_day), bill, PostRoute::range);
        // The URD bill's purchase row was changed by hand: its amounts differ.
        c().exec("UPDATE cash_book SET debit = ? WHERE p_bl_no = 2 AND debit IS NOT NULL", {rs("9999.50")});

        std::vector<DiffBill> bills = show_diff_Bills(c(), vat_day, fx->fid);
        // The bill whose amounts agree is returned too. The function gives both amounts, and
        // comparing them is left to the caller.
        QCOMPARE(int(bills.size()), 2);
        QCOMPARE(bills[0].p_bl_no, 1);
        QCOMPARE(bills[0].hd_id, a);
        QCOMPARE(bills[0].agent_credit.value_or(Money()), Money(10655));
        QCOMPARE(bills[0].other_debit.value_or(Money()), Money(10655));
        QCOMPARE(bills[1].agent_credit.value_or(Money()), Money(10000));
        QCOMPARE(bills[1].other_debit.value_or(Money()), rs("9999.50"));
        QVERIFY(bills[0].q_id > 0);

        // The URD bill has no VAT row: nothing changes.
        QCOMPARE(cancel_diff_bill(c(), fx->fid, vat_day, bills[1], 9), DiffCancel::no_vat_row);
        QCOMPARE(count("cash_book", "p_bl_no = 2"), 2);
        // This bill agrees to the paisa and is still cancelled: the VAT row decides, not a
        // difference between the amounts.
        QCOMPARE(cancel_diff_bill(c(), fx->fid, vat_day, bills[0], 9), DiffCancel::cancelled);
        QCOMPARE(count("cash_book", "p_bl_no = 1"), 0);
        QCOMPARE(count("p_reg", "p_bl_no = 1"), 0);
        QCOMPARE(count("commission_master", "p_bl_no = 1"), 0);
        // Every lot of the bill is unposted, whatever its own vat column held.
        QCOMPARE(count("daily_entry_master", "lot_code IN (?, ?) AND purchase_bill_number IS NULL", {a1, a2}), 2);
        QCOMPARE(int(show_diff_Bills(c(), vat_day, fx->fid).size()), 1);
        // Puts the purchase row back to 10000.00, since the check in cleanup() would otherwise
        // report this voucher as unbalanced.
        c().exec("UPDATE cash_book SET debit = ? WHERE p_bl_no = 2 AND debit IS NOT NULL", {Money(10000)});
    }

    // A number counts as repeated when one agent has it more than once within one firm. The rows
    // below differ from each other in agent, firm or type to show which of these keep numbers
    // apart.
    void repeated_bill_numbers()
    {
        const qint64 a = seed::account("Anil", 1, 21, "Rerovo");
        const qint64 b = seed::account("Bhima", 1, 21, "Rerovo");
        const qint64 other = fx->add_firm("Other Traders", "Hubli", false);
        const auto reg = [&](qint64 fid, qint64 hd, qint64 no, int tp) {
            c().insert_row("p_reg", {{"fid", fid}, {"hd_id", hd}, {"billno", no}, {"tp", tp}, {"tr_dt", vat_day}});
        };
        reg(fx->fid, a, 7, 1);
        // Another type than the rows around it, yet it is counted with them, which gives the count
        // of 3.
        reg(fx->fid, a, 7, 3);
        reg(fx->fid, a, 7, 1);
        reg(fx->fid, a, 8, 1);
        reg(fx->fid, b, 8, 1);
        // Same agent and number as the row before but in another firm, so Bhima's 8 is not a
        // repeat. Anil's 8 is none either, as it belongs to a different agent.
        reg(other, b, 8, 1);
        const auto repeated = repeated_agent_bill_numbers(c(), fx->fid);
        QCOMPARE(int(repeated.size()), 1);
        QCOMPARE(repeated[0].hd_id, a);
        QCOMPARE(repeated[0].billno, 7);
        QCOMPARE(repeated[0].count, 3);
    }

    // Two workstations posting one list at once: each bill once, under its own number.
    void two_workstations_post_one_list()
    {
        std::vector<qint64> lots;
        for (int i = 0; i < 8; ++i) {
            const qint64 agent = seed::account(QString("Agent %1").arg(i), 1, 21, "Rerovo");
            lots.push_back(lot(agent, vat_day, 10, 1000, Money(1000), QString::number(100 + i)));
        }
        // Read once and handed to both workers, so they go through the same bills in the same
        // order and compete for them.
        const std::vector<ListBill> list = list_of(vat_day);
        // The accounts a first posting makes are there already, as on any working day.
        for (const char* name : {"VAT Account", "Purchase Commission Account", "Purchase Cess Account", "Round Off Account"})
            seed::account(name, 100, 24);
        seed::account("Dry Chillies Purchase and Sales A/c", 3, 24);
        const PostingDay day = day_of(vat_day);
        // One vector for each worker, so neither writes to a container the other is using.
        std::vector<qint64> posted[2];
        // Each worker posts through the connection it is given, wc, and not through the fixture's
        // own, as two separate workstations would.
        const auto errors = run_two_workstations(fx->db().link().target(), "yb_poster", [&](int w, db::Connection& wc) {
            for (const ListBill& bill : list)
                if (const auto p = post_list_bill(session_books().on(wc), day, bill, PostRoute::post_amounts)) posted[w].push_back(p->p_bl_no);
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        std::set<qint64> numbers(posted[0].begin(), posted[0].end());
        numbers.insert(posted[1].begin(), posted[1].end());
        // The two checks complete each other: a bill posted twice would push the sum above 8, and
        // a number given out twice would leave fewer than 8 in the set.
        QCOMPARE(int(posted[0].size() + posted[1].size()), 8);
        QCOMPARE(numbers, (std::set<qint64>{1, 2, 3, 4, 5, 6, 7, 8}));
        // The rows with ddl_tp 1 are the agents' rows, one to a voucher, so 8 of them mean 8
        // vouchers and no half-written extra.
        QCOMPARE(count("cash_book", "ddl_tp = 1"), 8);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NULL"), 0);
        QCOMPARE(c().scalar("SELECT COUNT(DISTINCT purchase_bill_number) FROM daily_entry_master").toLongLong(), 8);
    }
};

QTEST_MAIN(TstPurchasePosting)
#include "tst_purchase_posting.moc"

/*
 * Checks the figures derived from lots and their bags: weights, bag counts and rates, purchase
 * bill sums, the buying totals of an agent's day, and the stock of an item on a date. Each test
 * builds its own lots and bags with the seed helpers and adds near misses that differ in firm,
 * date, bag kind, bill or buying mark, so a dropped filter changes the expected sum. Expected
 * values are worked out by hand from the seeded weights. Queries get their firm through
 * session_books(), which is called anew for each query, so switching the session's firm changes
 * the next result.
 */
#include "engine/app/session.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_lot_queries.h"
#include "engine/common/mdl_vat_input.h"
#include "engine/platform/operator_seam.h"
#include "engine/common/mdl_messages.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QTest>

using seed::Bag;
using seed::d;
using seed::rs;

// Lot weights, bags and rates, purchase-bill figures, the buying totals of an agent's
// day and an item's stock on a date.
class TstLotQueries : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init() { seed::begin_test(fx->fid); }

    void lot_weights_count_every_bag_kind()
    {
        const qint64 agent = seed::account("Agent");
        // Arguments are the agent, date, item, lot number, rate per 100 kg and bag count. The
        // dates from d() are given as month, then day.
        const qint64 mixed = seed::lot(agent, d(5, 2), 3, 11, rs("4500"), 4);
        seed::bag(mixed, Bag::gunny, 40.5);
        seed::bag(mixed, Bag::andgi, 30);
        seed::bag(mixed, Bag::bodh, 20.25);
        seed::bag(mixed, Bag::plastic, 10);
        // The last argument overrides columns of the bag row. This bag has another date than its
        // lot, which separates the weight on a date from the other weights.
        seed::bag(mixed, Bag::gunny, 1, 0, {{"tranct_date", d(5, 3)}});          // a bag added the next day
        seed::bag(mixed, Bag::gunny, 2, 0, {{"fid", other_fid}});                // a bag in another firm
        const qint64 bodh_only = seed::lot(agent, d(5, 2), 3, 12, rs("4500"), 2);
        seed::bags(bodh_only, 2, Bag::bodh, 35.5);
        const qint64 no_bags = seed::lot(agent, d(5, 2), 3, 13, rs("4500"), 2);

        const double found_lot_weight = lot_weight_on_date(session_books(), mixed, d(5, 2));
        // 40.5 + 30 + 20.25 + 10 = 100.75 on the lot's own day, plus the 2 kg of the other firm's
        // bag: this query filters by date and not by firm.
        QCOMPARE(found_lot_weight, 102.75);
        QCOMPARE(lot_weight_on_date(session_books(), mixed, d(5, 4)), 0.0);
        // Filters by firm and not by date: 100.75 + 1 = 101.75.
        QCOMPARE(lot_weight_in_firm(session_books(), mixed), 101.75);
        // Takes every bag of the lot: 100.75 + 1 + 2 = 103.75.
        QCOMPARE(lot_weight(session_books(), mixed), 103.75);
        QCOMPARE(lot_weight(session_books(), bodh_only), 71.0);
        // A lot without bags weighs 0, also straight after a lot that had weight.
        const double no_lot_weight = lot_weight(session_books(), no_bags);
        // The sum over no bags has to be 0 and not the weight of the lot asked for before.
        QCOMPARE(no_lot_weight, 0.0);
        QCOMPARE(lot_weight_in_firm(session_books(), no_bags), 0.0);
        QCOMPARE(lot_weight_on_date(session_books(), no_bags, d(5, 2)), 0.0);
    }

    void unknown_lots_never_show_the_previous_lot()
    {
        const qint64 agent = seed::account("Agent");
        const qint64 lot = seed::lot(agent, d(5, 2), 3, 11, rs("4500.5"), 25);
        const qint64 null_bags = seed::lot(agent, d(5, 2), 3, 12, rs("4000"), 0);
        // The seed helper takes a number, so the null bag count is set afterwards.
        fx->db().exec("UPDATE daily_entry_master SET no_of_bags = NULL WHERE lot_code = ?", {null_bags});
        const qint64 no_number = seed::lot(agent, d(5, 2), 3, 0, rs("3000"), 5);
        fx->db().exec("UPDATE daily_entry_master SET lot_number = NULL WHERE lot_code = ?", {no_number});
        // The codes are positive, so their sum plus 1000 is larger than each of them and belongs
        // to no lot.
        const qint64 missing = lot + null_bags + no_number + 1000;

        // The fallback of -1 cannot be a real count, so a miss would not pass for a result.
        QCOMPARE(lot_bags(session_books(), lot).value_or(-1), 25);
        const std::optional<qint64> missing_bags = lot_bags(session_books(), missing);
        QVERIFY(!missing_bags);
        QCOMPARE(missing_bags.value_or(0), 0);
        QCOMPARE(lot_bags_on_date(session_books(), lot, d(5, 2)).value_or(-1), 25);
        // The lot exists, but on another date: a wrong date is a miss, just like an unknown code.
        const std::optional<qint64> bags_of_no_date = lot_bags_on_date(session_books(), lot, d(5, 3));
        QVERIFY(!bags_of_no_date);
        QCOMPARE(bags_of_no_date.value_or(0), 0);
        // A lot that is found with a null bag count gives 0, not an empty optional. Only a lot
        // that is not found is empty.
        QCOMPARE(lot_bags_on_date(session_books(), null_bags, d(5, 2)).value_or(-1), 0);
        QCOMPARE(lot_bags(session_books(), null_bags).value_or(-1), 0);

        const std::optional<Money> found_lot_rate = lot_rate_on_date(session_books(), lot, d(5, 2));
        QCOMPARE(found_lot_rate.value_or(Money()), rs("4500.5"));
        const std::optional<Money> rate_of_no_date = lot_rate_on_date(session_books(), lot, d(5, 3));
        QVERIFY(!rate_of_no_date);
        // The caller chooses the value for a miss, here a zero rate.
        QCOMPARE(rate_of_no_date.value_or(Money()), Money());

        const auto numbered = load_lot_rate_and_number(session_books(), lot);
        QVERIFY(numbered);
        QCOMPARE(numbered->found_lot_rate, rs("4500.5"));
        QCOMPARE(numbered->found_lot_date, d(5, 2));
        QCOMPARE(numbered->found_lot_number, 11);
        const auto unnumbered = load_lot_rate_and_number(session_books(), no_number);
        QVERIFY(!unnumbered);  // a lot without a lot number is not found
        QCOMPARE(unnumbered.value_or(LotRateAndNumber{}).found_lot_rate, Money());
        QVERIFY(!unnumbered.value_or(LotRateAndNumber{}).found_lot_date.isValid());
        QCOMPARE(unnumbered.value_or(LotRateAndNumber{}).found_lot_number, 0);
        // Finding a lot again in between gives the next miss a previous result that it must not
        // repeat.
        QVERIFY(load_lot_rate_and_number(session_books(), lot));
        const auto unknown = load_lot_rate_and_number(session_books(), missing);
        QVERIFY(!unknown);
        QCOMPARE(unknown.value_or(LotRateAndNumber{}).found_lot_number, 0);
    }

    void weight_left_for_cost_sheets()
    {
        const qint64 agent = seed::account("Agent");
        const qint64 lot = seed::lot(agent, d(5, 2), 3, 1, rs("4500"), 3);
        seed::bags(lot, 3, Bag::gunny, 50);
        // Without cost sheet rows the bag sum is 0 and the whole weight is left: 3 x 50 = 150 kg.
        QCOMPARE(lot_padatal_bags(session_books(), lot), 0);
        QCOMPARE(lot_weight_left_for_padatal(session_books(), lot).found_padatal_weight_left, 150.0);
        fx->db().exec("INSERT INTO pdtl_master (lot_code, bgs, wt) VALUES (?, ?, ?)", {lot, 1.0, 50.0});
        const qint64 found_padatal_bags = lot_padatal_bags(session_books(), lot);
        QCOMPARE(found_padatal_bags, 1);
        const PadatalWeightLeft left = lot_weight_left_for_padatal(session_books(), lot);
        // 150 - 50 = 100 kg are left. The full weight of the lot is returned beside it and does
        // not shrink.
        QCOMPARE(left.found_padatal_weight_left, 100.0);
        QCOMPARE(left.found_lot_weight, 150.0);
        fx->db().exec("INSERT INTO pdtl_master (lot_code, bgs, wt) VALUES (?, ?, ?)", {lot, 2.0, 100.0});
        // Rows add up: 50 + 100 uses the whole lot, and 1 + 2 = 3 bags.
        QCOMPARE(lot_weight_left_for_padatal(session_books(), lot).found_padatal_weight_left, 0.0);
        QCOMPARE(lot_padatal_bags(session_books(), lot), 3);
        fx->db().exec("INSERT INTO pdtl_master (lot_code, bgs, wt) VALUES (?, ?, ?)", {lot, 0.0, 5.0});
        // The remainder is not cut off at zero. Going 5 kg over the lot's weight shows as -5, so
        // callers must expect a negative number.
        QCOMPARE(lot_weight_left_for_padatal(session_books(), lot).found_padatal_weight_left, -5.0);
    }

    void purchase_bill_figures()
    {
        const qint64 agent = seed::account("Agent");
        const qint64 other = seed::account("Other Agent");
        // Only this lot carries an agent's bill number and an extr amount. The other two lots of
        // bill 77 leave them out.
        const qint64 l1 = seed::lot(agent, d(6, 1), 3, 1, rs("4500"), 10,
                                    {{"purchase_bill_number", 77}, {"agents_bill_number", 501}, {"extr", rs("12.5")}});
        const qint64 l2 = seed::lot(agent, d(6, 1), 3, 2, rs("4500"), 5, {{"purchase_bill_number", 77}});
        // Same purchase bill number but a lot of the next day, so its bag of 1000 kg must stay out
        // of the sum for 1 June.
        const qint64 l3 = seed::lot(agent, d(6, 2), 3, 3, rs("4500"), 7, {{"purchase_bill_number", 77}});
        seed::lot(other, d(6, 1), 3, 4, rs("4500"), 100);
        seed::bags(l1, 2, Bag::gunny, 50);
        seed::bag(l1, Bag::andgi, 20, 0, {{"tranct_date", d(6, 5)}});  // counted with its lot, whatever its date
        seed::bag(l2, Bag::plastic, 30);
        seed::bag(l3, Bag::gunny, 1000);                               // a lot of another date
        const double found_bill_weight = purchase_bill_weight(session_books(), 77, d(6, 1));
        // 2 x 50 + 20 from the first lot and 30 from the second make 150 kg.
        QCOMPARE(found_bill_weight, 150.0);
        QCOMPARE(purchase_bill_weight(session_books(), 78, d(6, 1)), 0.0);
        // Bill numbers belong to a firm: in the other firm, number 77 finds nothing.
        session().current_fid = other_fid;
        QCOMPARE(purchase_bill_weight(session_books(), 77, d(6, 1)), 0.0);
        QCOMPARE(agents_bill_of_purchase_bill(session_books(), 77), 0);
        // Put back before the remaining checks, which ask for the fixture firm's bill again.
        session().current_fid = fx->fid;
        // The number is found although two of the bill's three lots have none.
        QCOMPARE(agents_bill_of_purchase_bill(session_books(), 77), 501);
        QCOMPARE(extr_of_purchase_bill(session_books(), 77), rs("12.5"));
        QCOMPARE(extr_of_purchase_bill(session_books(), 79), Money());
        QCOMPARE(extr_of_party_on_date(session_books(), agent, d(6, 1)), rs("12.5"));
        QCOMPARE(extr_of_party_on_date(session_books(), agent, d(6, 3)), Money());
        // 10 + 5 = 15 bags from the lot rows. The other agent's 100 and the lot of 2 June are not
        // counted.
        QCOMPARE(party_bags_on_date_vat(session_books(), agent, d(6, 1)), 15);
        QCOMPARE(party_bags_on_date_vat(session_books(), agent, d(6, 4)), 0);
    }

    void buying_totals_by_paisa()
    {
        const qint64 agent = seed::account("Agent");
        const qint64 found_item_id = 3;
        // Counted: paisa 25 and a rate of 25 paise, gunny and andgi bags marked for buying.
        const qint64 good = seed::lot(agent, d(7, 1), 3, 5, rs("4500.25"), 3, {{"paisa", Money(25)}});
        seed::bags(good, 2, Bag::gunny, 50, 1);
        seed::bag(good, Bag::andgi, 20, 1);
        // Would raise the weight by 99 kg if the buying mark were ignored.
        seed::bag(good, Bag::gunny, 99, 0);  // not for buying
        // Same agent, date, item and lot number: each lot counts only its own bags.
        const qint64 twin = seed::lot(agent, d(7, 1), 3, 5, rs("5000.25"), 1, {{"paisa", Money(25)}});
        seed::bag(twin, Bag::bodh, 10, 1);
        seed::bag(twin, Bag::plastic, 5, 1);
        // Stored paisa 25 but a rate of 50 paise: not counted at all.
        const qint64 wrong_rate = seed::lot(agent, d(7, 1), 3, 6, rs("4500.50"), 9, {{"paisa", Money(25)}});
        seed::bags(wrong_rate, 3, Bag::andgi, 40, 1);
        // Whole-rupee lot for the 0.00 choice; and a lot of another item.
        const qint64 whole = seed::lot(agent, d(7, 1), 3, 7, rs("4000"), 4, {{"paisa", Money(0)}});
        seed::bag(whole, Bag::gunny, 100, 1);
        const qint64 other_item = seed::lot(agent, d(7, 1), 4, 8, rs("4500.25"), 4, {{"paisa", Money(25)}});
        seed::bag(other_item, Bag::gunny, 100, 1);

        // The paisa choice is given as a fraction of a rupee, 0.25, while the lot stores it as 25.
        BuyingTotals t = agent_lot_totals_by_paisa(session_books(), found_item_id, d(7, 1), agent, rs("0.25"));
        // good: 4500.25 x 120 / 100 = 5400.30; twin: 5000.25 x 15 / 100 = 750.0375 -> 750.04
        QCOMPARE(t.buying_total_amount, rs("6150.34"));
        // 50 + 50 + 20 from the first lot and 10 + 5 from its twin.
        QCOMPARE(t.buying_total_weight, 135.0);
        // Bags come from the lot rows, 3 + 1 = 4. Counting the marked bag rows would give 5.
        QCOMPARE(t.buying_total_bags, 4);
        QCOMPARE(t.buying_andgi_count, 1);
        QCOMPARE(t.buying_bodh_count, 1);
        QCOMPARE(t.buying_plastic_count, 1);

        t = agent_lot_totals_by_paisa(session_books(), found_item_id, d(7, 1), agent, Money());
        // The choice of zero takes the whole-rupee lot only: 4000 x 100 / 100 = 4000.
        QCOMPARE(t.buying_total_amount, rs("4000"));
        QCOMPARE(t.buying_total_weight, 100.0);
        QCOMPARE(t.buying_total_bags, 4);
        QCOMPARE(t.buying_andgi_count, 0);

        // Nothing marked on another day: six zeros.
        t = agent_lot_totals_by_paisa(session_books(), found_item_id, d(7, 2), agent, rs("0.25"));
        QCOMPARE(t.buying_total_amount, Money());
        QCOMPARE(t.buying_total_weight, 0.0);
        QCOMPARE(t.buying_total_bags + t.buying_andgi_count + t.buying_bodh_count + t.buying_plastic_count, 0);

        QVERIFY(lot_is_for_buying(session_books(), good));
        // A lot without bags has none marked, so it is not for buying.
        QVERIFY(!lot_is_for_buying(session_books(), seed::lot(agent, d(7, 1), 3, 9, rs("4000"), 1)));
    }

    void buying_totals_round_each_lot()
    {
        const qint64 agent = seed::account("Agent");
        const qint64 found_item_id = 3;
        // 12.5 x 1 kg / 100 = 0.125 each: 0.12 per lot (half to even), 0.24 for both.
        for (int n = 1; n <= 2; ++n) {
            const qint64 lot = seed::lot(agent, d(7, 3), 3, n, rs("12.5"), 1, {{"agents_bill_number", 900}});
            seed::bag(lot, Bag::gunny, 1, 1);
        }
        BuyingTotals t = agent_lot_totals_by_agents_bill(session_books(), found_item_id, d(7, 3), agent, "900");
        // Rounding after adding would give 0.25, so the order of rounding and summing shows in the
        // result.
        QCOMPARE(t.buying_total_amount, rs("0.24"));
        // The bill number arrives as text, and text that is no number gives zero totals without an
        // error.
        t = agent_lot_totals_by_agents_bill(session_books(), found_item_id, d(7, 3), agent, "not a number");
        QCOMPARE(t.buying_total_amount, Money());
    }

    void buying_totals_by_agents_bill()
    {
        const qint64 agent = seed::account("Agent");
        for (qint64 item : {1, 3}) {
            const qint64 lot = seed::lot(agent, d(7, 4), item, 5, rs("4000"), 6, {{"agents_bill_number", 321}});
            // The bag rows carry counts of 2 and 9 that must not reach the totals; the lot row
            // says 6.
            seed::bag(lot, Bag::gunny, 50, 1, {{"no_of_bags", 2.0}});
            seed::bag(lot, Bag::gunny, 50, 1, {{"no_of_bags", 9.0}});
            seed::bag(lot, Bag::andgi, 25, 1);
        }
        // Same agent, day, item and lot number but another agent's bill, so its 500 kg must not
        // appear under bill 321.
        const qint64 twin = seed::lot(agent, d(7, 4), 3, 5, rs("4000"), 1, {{"agents_bill_number", 322}});
        seed::bag(twin, Bag::gunny, 500, 1);
        // Every item counts the lot row's bags, whatever its bag rows carry.
        qint64 found_item_id = 1;
        BuyingTotals t = agent_lot_totals_by_agents_bill(session_books(), found_item_id, d(7, 4), agent, "321");
        QCOMPARE(t.buying_total_weight, 125.0);
        // 50 + 50 + 25 = 125 kg, and 4000 x 125 / 100 = 5000.
        QCOMPARE(t.buying_total_amount, rs("5000"));
        QCOMPARE(t.buying_total_bags, 6);
        QCOMPARE(t.buying_andgi_count, 1);
        found_item_id = 3;
        // Spaces around the number are ignored.
        t = agent_lot_totals_by_agents_bill(session_books(), found_item_id, d(7, 4), agent, " 321 ");
        QCOMPARE(t.buying_total_weight, 125.0);
        QCOMPARE(t.buying_total_bags, 6);
    }

    void stock_on_a_date()
    {
        const qint64 agent = seed::account("Agent");
        const qint64 item = 3;
        // The opening stock that every later figure for this item starts from.
        fx->db().exec("INSERT INTO op_stk_master (fid, it_id, tr_dt, wt) VALUES (?, ?, ?, ?)", {fx->fid, item, d(3, 31).addYears(-1), 1000.0});
        // Rows of item 4, here and in the shortage table, must not leak into item 3.
        fx->db().exec("INSERT INTO op_stk_master (fid, it_id, tr_dt, wt) VALUES (?, ?, ?, ?)", {fx->fid, 4, d(3, 31).addYears(-1), 777.0});
        const qint64 billed = seed::lot(agent, d(5, 1), item, 1, rs("4000"), 4, {{"purchase_bill_number", 10}});
        seed::bag(billed, Bag::gunny, 100);
        seed::bag(billed, Bag::andgi, 50);
        seed::bag(billed, Bag::bodh, 25);
        seed::bag(billed, Bag::plastic, 10);
        seed::bag(billed, Bag::gunny, 300, 1);  // bought for a party
        // Without a purchase bill the 400 kg never enter the stock.
        const qint64 unbilled = seed::lot(agent, d(5, 2), item, 2, rs("4000"), 1);
        seed::bag(unbilled, Bag::gunny, 400);
        const qint64 later = seed::lot(agent, d(6, 1), item, 3, rs("4000"), 1, {{"purchase_bill_number", 11}});
        seed::bag(later, Bag::gunny, 200);
        // Writes one invoice line. The item defaults to 3, and inv may be null for a line without
        // an invoice number.
        auto sale = [&](const QDate& date, int tp, const db::Param& inv, double wt, qint64 it = 3) {
            fx->db().exec("INSERT INTO invoice_details_master (fid, it_id, tranct_date, tp, invoice_number, wt) "
                          "VALUES (?, ?, ?, ?, ?, ?)",
                          {fx->fid, it, date, tp, inv, wt});
        };
        sale(d(5, 3), 1, 1, 80);
        sale(d(5, 3), 3, 2, 500);          // PCA bill: not a sale of stock
        sale(d(5, 4), 1, 0, 20);           // invoice number 0 counts
        sale(d(5, 4), 1, db::Param(), 40); // no invoice number: not counted
        sale(d(6, 10), 2, 3, 5000);        // the year's last invoice
        fx->db().exec("INSERT INTO shrtg_mstr (tr_dt, fid, it_id, wt) VALUES (?, ?, ?, ?)", {d(3, 31), fx->fid, item, 125.5});
        fx->db().exec("INSERT INTO shrtg_mstr (tr_dt, fid, it_id, wt) VALUES (?, ?, ?, ?)", {d(3, 31), fx->fid, 4, 60.0});

        QCOMPARE(item_stock_weight_on_date(session_books(), d(4, 30), fx->fid, item).found_item_stock, 1000.0);
        // 1000 + 100 + 50 + 25 + 10 = 1185: each bag kind counts, and the 300 kg marked for a
        // party do not.
        QCOMPARE(item_stock_weight_on_date(session_books(), d(5, 1), fx->fid, item).found_item_stock, 1185.0);
        const double found_item_stock = item_stock_weight_on_date(session_books(), d(5, 4), fx->fid, item).found_item_stock;
        // 1185 - 80 - 20 = 1085. The line of type 3 and the one without an invoice number are left
        // out.
        QCOMPARE(found_item_stock, 1085.0);
        const ItemStock day_before = item_stock_weight_on_date(session_books(), d(6, 9), fx->fid, item);
        // The lot billed for 1 June adds 200 kg, and the invoice of the next day is not yet
        // deducted.
        QCOMPARE(day_before.found_item_stock, 1285.0);
        // There is no shortage before the last invoice day, so this call shows nothing.
        show_shortage(day_before.shortage);
        QVERIFY(ui::seam().shown.empty());
        // The day of the last invoice: the item's own shortage, announced; stock may go negative.
        const ItemStock last_day = item_stock_weight_on_date(session_books(), d(6, 10), fx->fid, item);
        // 1285 - 5000 - 125.5 = -3840.5. The shortage row is dated 31 March, but it is deducted on
        // the day of the last invoice.
        QCOMPARE(last_day.found_item_stock, 1285.0 - 5000 - 125.5);
        QCOMPARE(last_day.found_last_invoice_date, d(6, 10));
        show_shortage(last_day.shortage);
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QCOMPARE(ui::seam().last()->text, QString("Shortage=125.5 kgs"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbOKOnly));
        const ItemStock day_after = item_stock_weight_on_date(session_books(), d(6, 11), fx->fid, item);
        // A day later the shortage is no longer part of the figure: 1285 - 5000 = -3715.
        QCOMPARE(day_after.found_item_stock, 1285.0 - 5000);
        show_shortage(day_after.shortage);
        // Still the one message from the day before.
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        // An item with nothing at all.
        QCOMPARE(item_stock_weight_on_date(session_books(), d(6, 1), fx->fid, 9).found_item_stock, 0.0);
        // The latest invoice of the year, which is the date that decides when the shortage
        // applies.
        QCOMPARE(last_invoice_date_in_year(session_books()), d(6, 10));
    }

    void last_invoice_date_resets_without_invoices()
    {
        const QDate found_last_invoice_date = last_invoice_date_in_year(session_books());
        // With no invoices seeded, the result is an invalid date, so callers must test isValid()
        // before using it.
        QVERIFY(!found_last_invoice_date.isValid());
    }
};

QTEST_MAIN(TstLotQueries)
#include "tst_lot_queries.moc"

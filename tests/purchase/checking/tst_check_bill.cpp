#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/journal/mdl_charge_totals.h"
#include "screens/platform/forms/form.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/operator_seam.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
#include "engine/purchase/lists/mdl_purchase_lists.h"
#include "engine/purchase/lists/mdl_purchase_register.h"
#include "engine/purchase/tds/mdl_commission_tds.h"
#include "engine/purchase/posted_bills/mdl_posted_bill.h"
#include "purchase/posted_bills/posted_bill_seed.h"
#include "engine/reports/day_registers/mdl_day_register.h"
#include "engine/reports/day_registers/mdl_day_summary.h"
#include "support/source_files.h"
#include "support/start_repairs.h"
#include "support/weight_compare.h"
#include "support/bill_rows.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/workstations.h"
#include <QTest>

using seed::rs;

// Purchase bill checking without widgets: the checking route of the bill's figures, the
// loads, the day's list, the save and its voucher, and the commands that take a checked
// bill back, delete it or move it.
class TstCheckBill : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0;
    qint64 agent = 0;
    qint64 party = 0;
    const QDate rd_day = QDate(2008, 12, 1);
    const QDate cutoff_day = QDate(2008, 11, 30);

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // The day's rates of the figures table: commission 1.5 %, association fee 0.1 %, cess
    // 1 %, VAT 4 %, packing 2.00 a bag, weighing fee 0.50 a bag, andgi hamali 1.00 (the bag
    // hamali reads 3.50 on any day before 10-01-2016).
    void table_rates(const QDate& day)
    {
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", day}, {"cmn", rs("1.5")},
                                       {"asf", rs("0.1")}, {"cess", Money(1)}, {"vat", Money(4)}, {"bagpkng", Money(2)},
                                       {"wtf", rs("0.50")}, {"ankhml", Money(1)}, {"bagkhml", Money(9)}});
    }
    // The two lots of the table: 2000.35 x 1000 kg in 10 bags and 1800.35 x 512.5 kg in
    // 5 bags (bought for `party` when `pca`, the first too when `all_for_party`).
    std::pair<qint64, qint64> table_lots(const QDate& day, bool pca = false, int type = 1, bool all_for_party = false)
    {
        const qint64 l1 = seed::lot(agent, day, item, 1, rs("2000.35"), 10, {{"type", type}, {"paisa", Money(35)}});
        for (int i = 0; i < 10; ++i)
            seed::bag(l1, seed::Bag::gunny, 100, all_for_party ? 1 : 0, {{"party_id", all_for_party ? party : 0}});
        const qint64 l2 = seed::lot(agent, day, item, 2, rs("1800.35"), 5, {{"type", type}, {"paisa", Money(35)}});
        for (int i = 0; i < 5; ++i)
            seed::bag(l2, seed::Bag::gunny, i == 0 ? 112.5 : 100, pca ? 1 : 0, {{"party_id", pca ? party : 0}});
        return {l1, l2};
    }
    CheckBill load(const QDate& day, CheckLoad how = CheckLoad::paise_code, const QString& code = "0.35",
                   const QString& place = "Byadgi")
    {
        CheckBillRequest r;
        r.key = {day, fx->fid, agent, item};
        r.load = how;
        r.code = code;
        r.place = place;
        return load_check_bill(session_books(), r);
    }
    // The bill as the form reads its boxes for the save.
    CheckedBillSave save_of(const CheckBill& b, const DayBillFigures& f, const QString& number, int ddl = 0)
    {
        return save_of(b, f, initial_check_entries(b), number, ddl);
    }
    CheckedBillSave save_of(const CheckBill& b, const DayBillFigures& f, const CheckingEntries& entries,
                            const QString& number, int ddl = 0)
    {
        CheckedBillSave s = bill_save_of(b, f, entries);
        s.agents_bill_number = number;
        s.item_name = "Dry Chillies";
        s.ddl = ddl;
        s.year_from = QDate(2008, 4, 1);
        s.year_to = QDate(2009, 3, 31);
        s.user_id = session().current_user_id;
        return s;
    }
    // Each row of a voucher as "account|side|amount".
    QStringList voucher_rows(qint64 q_id)
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.credit, b.debit FROM cash_book b"
                                          " JOIN head_master h ON h.hd_id = b.hd_id WHERE b.q_id = ? ORDER BY b.sr_no",
                                          {q_id}))
            out << r.text("hd_nm") + (r.is_null("credit") ? "|Dr|" + r.money("debit").to_string(2)
                                                           : "|Cr|" + r.money("credit").to_string(2));
        return out;
    }
    QString figures_text(const DayBillFigures& f)
    {
        return QStringList{f.commission.to_string(2), f.association_fee.to_string(2), f.hamali.to_string(2),
                           f.cess.to_string(2),       f.packing.to_string(2),         f.weighing_fee.to_string(2),
                           f.tax.to_string(2),        f.grand_total.to_string(2),     f.round_off.to_string(2)}
            .join('|');
    }
    // A checked bill loaded again as the agent's posted bill, to be saved as it stands.
    DayBillSave posted_again(qint64 p_bl_no, qint64 agent, const QString& number)
    {
        PostedBillRequest req;
        req.fid = fx->fid;
        req.p_bl_no = p_bl_no;
        req.date = rd_day;
        req.agent = agent;
        req.rules = checked_bill_rules();
        const LoadedPostedBill posted = load_posted_bill(session_books(), req);
        DayBillSave again = posted_bill_seed::save_of(posted, posted.key, number);
        again.revision = posted.revision;
        return again;
    }
    CheckedBillResult saved(const CheckedBillSave& s)
    {
        const CheckedBillResult r = save_checked_bill(session_books().on(c()), s);
        if (r.kind != CheckedBillResult::saved) qWarning("save refused: %d", int(r.kind));
        return r;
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
        seed::clear_tables({"item_master", "qntr_master", "commission_master", "p_reg", "bill_wise_tds_master",
                            "purchase_bill_number_master", "rate_master", "hubli_rates", "trantype", "purpose_master"});
        item = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
        agent = seed::account("Ravi", 1, 22, "Byadgi");
        party = seed::account("Buyer", 1, 22, "Byadgi");
        session().firm_is_tds = false;
    }
    void cleanup() { forms::unload_all(); }

    // The checking route of the figures, from the bill's totals and counts:
    // "DD|AF|HAMALI|CESS|PK|WT|VAT|Total|Round Off".
    void figures_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("bags");
        QTest::addColumn<double>("lots");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("base");       // CheckingVatBase
        QTest::addColumn<bool>("rounding");
        QTest::addColumn<bool>("per_lot");   // andgi rates per lot (the bill) or per andgi bag
        QTest::addColumn<QString>("rates");  // "cmn|asf|cess|vat|pk|wtf|hamali|andgi hamali"
        QTest::addColumn<QString>("expected");
        const QString table = "1.5|0.1|1|4|2|0.50|3.50|1.00";
        QTest::newRow("RD 01-12-2008") << "29230.29" << 15.0 << 2.0 << 1 << 0 << true << true << table
                                       << "438.45|29.23|54.50|292.30|30.00|7.50|1172.89|31255.00|-0.16";
        QTest::newRow("Gadag") << "29230.29" << 15.0 << 2.0 << 1 << 1 << true << true << table
                               << "438.45|29.23|54.50|292.30|30.00|7.50|1170.41|31253.00|0.32";
        QTest::newRow("30-11-2008") << "29230.29" << 15.0 << 2.0 << 1 << 0 << false << true << table
                                    << "438.45|29.23|54.50|292.30|30.00|7.50|1172.89|31255.16|0.00";
        QTest::newRow("bought part of lot 2") << "9226.79" << 5.0 << 0.0 << 1 << 2 << true << false << table
                                              << "138.40|9.23|17.50|92.27|10.00|2.50|370.64|9867.00|-0.33";
        // The commission a half to the even paisa, the cess as its box shows it.
        QTest::newRow("12.50 at 1 %") << "12.50" << 0.0 << 0.0 << 1 << 0 << false << true << "1|0|1|0|0|0|0|0"
                                      << "0.12|0.00|0.00|0.13|0.00|0.00|0.00|12.75|0.00";
        QTest::newRow("type 2") << "1000" << 10.0 << 1.0 << 2 << 0 << true << true << table
                                << "0.00|0.00|0.00|0.00|0.00|0.00|0.00|1000.00|0.00";
        QTest::newRow("type 3 URD") << "1000.40" << 10.0 << 1.0 << 3 << 0 << true << true << table
                                    << "0.00|0.00|0.00|0.00|0.00|0.00|0.00|1000.00|-0.40";
        QTest::newRow("type 4 builty") << "1000" << 10.0 << 1.0 << 4 << 0 << true << true << table
                                       << "0.00|0.00|0.00|0.00|0.00|0.00|40.00|1040.00|0.00";
        QTest::newRow("type 5 interstate") << "1000" << 10.0 << 1.0 << 5 << 0 << true << true << table
                                           << "0.00|0.00|0.00|0.00|0.00|0.00|20.00|1020.00|0.00";
        QTest::newRow("type 6 stock transfer") << "1000" << 10.0 << 1.0 << 6 << 0 << true << true << table
                                               << "0.00|0.00|0.00|0.00|0.00|0.00|0.00|1000.00|0.00";
        // A half rupee goes to the even rupee.
        QTest::newRow("1234.50") << "1234.50" << 0.0 << 0.0 << 3 << 0 << true << true << table
                                 << "0.00|0.00|0.00|0.00|0.00|0.00|0.00|1234.00|-0.50";
        QTest::newRow("1235.50") << "1235.50" << 0.0 << 0.0 << 3 << 0 << true << true << table
                                 << "0.00|0.00|0.00|0.00|0.00|0.00|0.00|1236.00|0.50";
    }
    void figures()
    {
        QFETCH(QString, amount);
        QFETCH(double, bags);
        QFETCH(double, lots);
        QFETCH(int, type);
        QFETCH(int, base);
        QFETCH(bool, rounding);
        QFETCH(bool, per_lot);
        QFETCH(QString, rates);
        QFETCH(QString, expected);
        const QStringList r = rates.split('|');
        ChargeRates cr;
        cr.commission = rs(qPrintable(r[0]));
        cr.association_fee = rs(qPrintable(r[1]));
        cr.cess = rs(qPrintable(r[2]));
        cr.vat = rs(qPrintable(r[3]));
        cr.packing = rs(qPrintable(r[4]));
        cr.weighing_fee = rs(qPrintable(r[5]));
        cr.hamali = rs(qPrintable(r[6]));
        cr.andgi_hamali = rs(qPrintable(r[7]));
        DayBillInput in;
        in.lot_type = type;
        in.amount = rs(qPrintable(amount));
        in.bags = bags;
        in.lots = lots;
        in.rates = cr;
        in.interstate_rate = Money(2);
        CheckingRules rules;
        rules.vat_base = CheckingVatBase(base);
        rules.rupee_rounding = rounding;
        rules.andgi_per_lot = per_lot;
        rules.weighing_fee_as_shown = !per_lot;
        in.checking = rules;
        QCOMPARE(figures_text(day_bill_figures(in)), expected);
    }

    // The hand entries: expense lines join the total before its rounding; a typed round-off
    // is taken as it is; a taxable expense makes the bill goods + expense + VAT on both,
    // without the charges; F5's hamali a bag is taxed with every charge even at Gadag.
    void hand_entries()
    {
        DayBillInput in;
        in.lot_type = lot_rd;
        in.amount = rs("29230.29");
        in.bags = 15;
        in.lots = 2;
        ChargeRates r;
        r.commission = rs("1.5");
        r.association_fee = rs("0.1");
        r.cess = Money(1);
        r.vat = Money(4);
        r.packing = Money(2);
        r.weighing_fee = rs("0.5");
        r.hamali = rs("3.5");
        r.andgi_hamali = Money(1);
        in.rates = r;
        in.checking = CheckingRules{};
        in.entries.others = rs("100.40");
        DayBillFigures f = day_bill_figures(in);
        QCOMPARE(f.grand_total, rs("31356"));
        QCOMPARE(f.round_off, rs("0.44"));
        QCOMPARE(f.others, rs("100.40"));
        in.entries.round_off = Money(1);
        f = day_bill_figures(in);
        QCOMPARE(f.grand_total, rs("31356.56"));
        in.entries = {};
        in.entries.taxable_expense = rs("100.5");
        f = day_bill_figures(in);
        // (29230.29 + 100.50) x 4 % = 1173.2316: taxed to the paisa once. The charges stand
        // as the bill shows them, out of its total; "Sub Total" takes hamali, weighing fee
        // and packing with the expense: 29230.29 + 54.50 + 7.50 + 30.00 + 100.50.
        QCOMPARE(f.tax, rs("1173.23"));
        QCOMPARE(f.sub_total, rs("29422.79"));
        QCOMPARE(f.taxable_value, rs("29330.79"));
        QCOMPARE(f.grand_total, rs("30504"));
        QCOMPARE(f.packing, Money(30));
        QCOMPARE(f.commission, rs("438.45"));
        // A round-off typed in this mode stands as typed and totals nothing.
        in.entries.round_off = rs("0.25");
        f = day_bill_figures(in);
        QCOMPARE(f.round_off, rs("0.25"));
        QCOMPARE(f.grand_total, rs("30504"));
        in.entries = {};
        in.entries.hamali_per_bag = rs("0.75");
        in.checking->vat_base = CheckingVatBase::goods_and_packing;
        f = day_bill_figures(in);
        QCOMPARE(f.hamali, rs("11.25"));
        QCOMPARE(f.tax, (rs("29230.29") + rs("11.25") + rs("7.50") + Money(30)).percent(4, 2, Money::Rounding::HalfEven));
    }

    // F5's hamali a bag stands on any bill: hamali = the bags at the rate typed, "Sub Total"
    // the goods with it, VAT at the day's rate on that (not the interstate lot's own rate),
    // and the total rounded to the rupee whatever the day.
    // "HAMALI|Sub Total|VAT|Total|Round Off".
    void hamali_per_bag_on_any_bill_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("rounding");
        QTest::addColumn<QString>("expected");
        // 2,000,012.50 in 310 bags at 0.50 a bag, the day's VAT 1 % (the lots' own 2 %).
        const QString taxed = "155.00|2000167.50|20001.68|2020169.00|-0.18";
        QTest::newRow("interstate") << int(lot_interstate) << true << taxed;
        QTest::newRow("stock transfer") << int(lot_stock_transfer) << true << taxed;
        QTest::newRow("URD 30-11-2008") << int(lot_urd) << false << taxed;
        QTest::newRow("RD 30-11-2008") << int(lot_rd) << false << taxed;
    }
    void hamali_per_bag_on_any_bill()
    {
        QFETCH(int, type);
        QFETCH(bool, rounding);
        QFETCH(QString, expected);
        DayBillInput in;
        in.lot_type = type;
        in.amount = rs("2000012.50");
        in.bags = 310;
        in.lots = 1;
        ChargeRates r;
        r.vat = Money(1);
        in.rates = r;
        in.interstate_rate = Money(2);
        CheckingRules rules;
        rules.rupee_rounding = rounding;
        in.checking = rules;
        in.entries.hamali_per_bag = rs("0.50");
        const DayBillFigures f = day_bill_figures(in);
        QCOMPARE(QStringList({f.hamali.to_string(2), f.sub_total.to_string(2), f.tax.to_string(2),
                              f.grand_total.to_string(2), f.round_off.to_string(2)})
                     .join('|'),
                 expected);
    }

    // A bill of one paise code charges no plastic bags (its plastic total is 0); the whole
    // day's load of the same lots packs them and pays their hamali.
    void plastic_bags_by_load()
    {
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", rd_day}, {"cmn", rs("1.5")},
                                       {"asf", rs("0.1")}, {"cess", Money(1)}, {"vat", Money(4)}, {"wtf", rs("0.50")},
                                       {"ankhml", Money(1)}, {"plstpkng", rs("10.861")}, {"plstkhml", rs("2.20")}});
        const qint64 gunny = seed::lot(agent, rd_day, item, 1, rs("2001.35"), 60);
        seed::bags(gunny, 60, seed::Bag::gunny, 100);
        const qint64 plastic = seed::lot(agent, rd_day, item, 2, rs("1892.35"), 0, {{"plsts", 25}});
        seed::bags(plastic, 24, seed::Bag::plastic, 50);
        seed::bag(plastic, seed::Bag::plastic, 49);

        CheckBill b = load(rd_day);
        QCOMPARE(b.totals.amount, rs("143716.45"));
        QCOMPARE(b.plastics, 0.0);
        // Counted, the 25 bags would pack for 271.53 and total 153,793.00.
        QCOMPARE(figures_text(check_bill_figures(b, initial_check_entries(b))),
                 QString("2155.75|143.72|212.00|1437.16|0.00|30.00|5758.34|153453.00|-0.42"));

        b = load(rd_day, CheckLoad::whole_day, QString());
        QCOMPARE(b.plastics, 25.0);
        const DayBillFigures f = check_bill_figures(b, initial_check_entries(b));
        QCOMPARE(f.packing, rs("271.5"));
        QCOMPARE(f.hamali, Money(267));
        QCOMPARE(f.grand_total, Money(153793));
    }

    // The whole day's load: a stock-transfer bill keeps the day's VAT (a bill of one paise
    // code has none), and a bill without charges shows no "Sub Total" until an expense
    // line changes. 164,307.00 of goods, VAT 2 %, an expense of 74.40 typed:
    // "VAT|Total|Sub Total".
    void whole_day_lot_types_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("whole_day");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stock transfer, whole day") << int(lot_stock_transfer) << true << "3286.14|167668.00|164307.00";
        QTest::newRow("stock transfer, paise code") << int(lot_stock_transfer) << false << "0.00|164381.00|164307.00";
        QTest::newRow("URD, whole day") << int(lot_urd) << true << "0.00|164381.00|164307.00";
        QTest::newRow("interstate, whole day") << int(lot_interstate) << true << "8215.35|172597.00|164307.00";
        QTest::newRow("builty, whole day") << int(lot_builty) << true << "3286.14|167668.00|164307.00";
    }
    void whole_day_lot_types()
    {
        QFETCH(int, type);
        QFETCH(bool, whole_day);
        QFETCH(QString, expected);
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", rd_day}, {"vat", Money(2)}});
        const qint64 lot = seed::lot(agent, rd_day, item, 1, rs("1643.07"), 100, {{"type", type}, {"vat_rt", Money(5)}});
        seed::bags(lot, 100, seed::Bag::gunny, 100);
        const CheckBill b = whole_day ? load(rd_day, CheckLoad::whole_day, QString()) : load(rd_day, CheckLoad::paise_code, "0.07");
        QCOMPARE(b.totals.amount, rs("164307"));
        QCOMPARE(check_bill_figures(b, initial_check_entries(b)).has_sub_total, !whole_day);
        CheckingEntries typed = initial_check_entries(b);
        typed.others = rs("74.40");
        typed.sub_total_refreshed = true;
        const DayBillFigures f = check_bill_figures(b, typed);
        QVERIFY(f.has_sub_total);
        QCOMPARE(QStringList({f.tax.to_string(2), f.grand_total.to_string(2), f.sub_total.to_string(2)}).join('|'),
                 expected);
    }

    // The whole day's load on or before the cut-off shows goods + packing as "Sub Total";
    // an expense typed makes it goods + hamali + weighing fee + packing, and the register
    // keeps that as the bill's tax amount.
    void sub_total_after_an_expense_line()
    {
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", cutoff_day}, {"cmn", rs("1.5")},
                                       {"asf", rs("0.1")}, {"cess", Money(1)}, {"vat", Money(4)}, {"bagpkng", Money(2)},
                                       {"wtf", rs("0.52")}, {"ankhml", Money(1)}, {"plstkhml", rs("2.20")}});
        const qint64 lot = seed::lot(agent, cutoff_day, item, 1, rs("4434"), 181, {{"plsts", 21}});
        seed::bags(lot, 181, seed::Bag::gunny, 95);
        seed::bags(lot, 20, seed::Bag::plastic, 70);
        seed::bag(lot, seed::Bag::plastic, 63.5);
        seed::account("Unloading", 3, 24);
        const CheckBill b = load(cutoff_day, CheckLoad::whole_day, QString());
        QCOMPARE(b.totals.amount, rs("827317.89"));
        CheckingEntries e = initial_check_entries(b);
        QCOMPARE(check_bill_figures(b, e).sub_total, rs("827679.89"));
        e.others = Money(100);
        e.sub_total_refreshed = true;
        const DayBillFigures f = check_bill_figures(b, e);
        // Hamali 680.70 and weighing fee 94.12 join it.
        QCOMPARE(f.sub_total, rs("828454.71"));
        QCOMPARE(f.taxable_value, rs("827679.89"));
        CheckedBillSave s = save_of(b, f, "90");
        s.expense_names = {"Unloading", "", "", ""};
        s.expense_amounts = {Money(100), Money(), Money(), Money()};
        const CheckedBillResult r = saved(s);
        QCOMPARE(count("p_reg", "p_bl_no = ? AND tax_amt = ?", {r.p_bl_no, rs("828454.71")}), 1);
    }

    // The table's bill from the database: lot 2 bought for a party. The load figures the
    // bill and its bought part; the save numbers it, stamps its lots, writes its commission,
    // register and voucher; the voucher credits the agent the whole total and leaves the
    // bought part (declared to the posting service) to the party's PCA bill.
    void table_bill_saved_and_posted()
    {
        table_rates(rd_day);
        const auto [l1, l2] = table_lots(rd_day, true);
        const CheckBill b = load(rd_day);
        QCOMPARE(int(b.rows.size()), 2);
        QCOMPARE(b.totals.amount, rs("29230.29"));
        QCOMPARE(b.totals.bags, 15.0);
        QCOMPARE(b.totals.weight(), 1512.5);
        QVERIFY(!b.rows[0].for_buying);
        QVERIFY(b.rows[1].for_buying);
        QCOMPARE(b.pca.amount, rs("9226.79"));
        QCOMPARE(figures_text(b.pca.figures), QString("138.40|9.23|17.50|92.27|10.00|2.50|370.64|9867.00|-0.33"));
        const DayBillFigures f = check_bill_figures(b, initial_check_entries(b));
        QCOMPARE(figures_text(f), QString("438.45|29.23|54.50|292.30|30.00|7.50|1172.89|31255.00|-0.16"));

        const CheckedBillResult r = saved(save_of(b, f, "57"));
        QCOMPARE(r.kind, CheckedBillResult::saved);
        QCOMPARE(r.p_bl_no, 1);
        QCOMPARE(voucher_rows(r.q_id), (QStringList{"Ravi|Cr|31255.00", "Dry Chillies Purchase and Sales A/c|Dr|20085.50",
                                                    "VAT Account|Dr|1172.89", "Purchase Commission Account|Dr|300.05",
                                                    "Purchase Cess Account|Dr|200.03", "Round Off Account|Dr|0.17"}));
        const Money debits = Money::from_db(c().scalar("SELECT SUM(debit) FROM cash_book WHERE q_id = ?", {r.q_id}));
        QCOMPARE(rs("31255") - debits, rs("9496.36"));
        QCOMPARE(count("cash_book", "q_id = ? AND prt = ?", {r.q_id, " Bill No-57"}), 5);
        QCOMPARE(count("cash_book", "q_id = ? AND hd_id = ? AND ddl_tp = 0 AND prt = ? AND total_bags = 15",
                       {r.q_id, agent, "Being Purchase Amount(Dry Chillies)-Bill Number-57"}),
                 1);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = 1 AND chk = 1 AND agents_bill_number = '57'"
                                             " AND rndf = ? AND vat_rt = ?",
                       {rs("-0.16"), Money(4)}),
                 2);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = 1 AND lot_code = ? AND pkng = ? AND asf = ?",
                       {l1, Money(30), rs("29.23")}),
                 1);
        QCOMPARE(Money::from_db(c().scalar("SELECT agnt_amt FROM daily_entry_master WHERE lot_code = ?", {l2})),
                 rs("9226.79"));
        QCOMPARE(c().scalar("SELECT kg FROM daily_entry_master WHERE lot_code = ?", {l2}).toDouble(), 12.5);
        QCOMPARE(count("purchase_bill_number_master", "purchase_bill_number = 1 AND no_of_bags = 15 AND total_Amount = ?",
                       {rs("31255")}),
                 1);
        QCOMPARE(count("commission_master", "p_bl_no = 1 AND cmn_amt = ?", {rs("438.45")}), 1);
        QCOMPARE(count("p_reg", "p_bl_no = 1 AND billno = 57 AND tax_amt = ? AND bamt = ? AND bvat = ? AND expns = ?"
                                " AND ttl = ? AND ttl_wt = 1512.5",
                       {rs("29322.29"), rs("9266.02"), rs("370.64"), rs("730.59"), rs("31255")}),
                 1);
        QCOMPARE(count("head_master", "hd_nm = 'TDS On Commission' AND tp = 7"), 1);
    }

    // A bill saved again keeps its number and has one voucher, commission and register
    // row; its lots are stamped afresh. A bill of before the cut-off keeps its round-off.
    void saved_again()
    {
        table_rates(cutoff_day);
        table_lots(cutoff_day);
        CheckBill b = load(cutoff_day);
        CheckingEntries e = initial_check_entries(b);
        e.round_off = rs("-0.16");
        const DayBillFigures f = check_bill_figures(b, e);
        QCOMPARE(f.grand_total, rs("31255"));
        const CheckedBillResult first = saved(save_of(b, f, "58"));
        b = load(cutoff_day, CheckLoad::agents_bill, "58");
        QCOMPARE(b.p_bl_no, first.p_bl_no);
        QCOMPARE(int(b.rows.size()), 2);
        const CheckingEntries again = initial_check_entries(b);
        QCOMPARE(again.round_off.value_or(Money()), rs("-0.16"));
        const DayBillFigures f2 = check_bill_figures(b, again);
        QCOMPARE(f2.grand_total, rs("31255"));
        const CheckedBillResult second = saved(save_of(b, f2, "58"));
        QCOMPARE(second.p_bl_no, first.p_bl_no);
        QCOMPARE(count("cash_book", "p_bl_no = ?", {first.p_bl_no}), 6);
        QCOMPARE(count("cash_book", "q_id = ?", {first.q_id}), 0);
        QCOMPARE(count("commission_master"), 1);
        QCOMPARE(count("p_reg"), 1);
        QCOMPARE(count("purchase_bill_number_master"), 1);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = ?", {first.p_bl_no}), 2);
    }

    // Every refusal writes nothing: the agent's bill number of another day, an expense line
    // without an account, the interstate codes, lots a save numbered meanwhile.
    void refusals_write_nothing()
    {
        table_rates(rd_day);
        table_lots(rd_day);
        const qint64 old = seed::lot(agent, rd_day.addDays(-3), item, 9, Money(100), 1,
                                     {{"purchase_bill_number", 40}, {"agents_bill_number", "57"}});
        Q_UNUSED(old);
        const CheckBill b = load(rd_day);
        const DayBillFigures f = check_bill_figures(b, initial_check_entries(b));
        const auto nothing_written = [&] {
            QCOMPARE(count("cash_book"), 0);
            QCOMPARE(count("commission_master"), 0);
            QCOMPARE(count("p_reg"), 0);
            QCOMPARE(count("purchase_bill_number_master"), 0);
            QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL AND tranct_date = ?", {rd_day}), 0);
        };
        CheckedBillResult r = save_checked_bill(session_books().on(c()), save_of(b, f, "57"));
        QCOMPARE(r.kind, CheckedBillResult::bill_number_used);
        QCOMPARE(r.used_on, rd_day.addDays(-3));
        nothing_written();

        CheckedBillSave s = save_of(b, f, "60");
        s.expense_names = {"Hamali Paid", "Nobody", "", ""};
        s.expense_amounts = {Money(10), Money(5), Money(), Money()};
        r = save_checked_bill(session_books().on(c()), s);
        QCOMPARE(r.kind, CheckedBillResult::expense_account);
        QCOMPARE(r.line, 2);
        QCOMPARE(count("head_master", "hd_nm = 'Hamali Paid'"), 0);
        nothing_written();

        s = save_of(b, f, "60");
        s.return_codes_shown = true;
        r = save_checked_bill(session_books().on(c()), s);
        QCOMPARE(r.kind, CheckedBillResult::no_purpose);
        nothing_written();

        c().exec("UPDATE daily_entry_master SET purchase_bill_number = 77 WHERE lot_code = ?", {b.rows[1].row.lot.lot_code});
        r = save_checked_bill(session_books().on(c()), save_of(b, f, "60"));
        QCOMPARE(r.kind, CheckedBillResult::already_posted);
        QCOMPARE(r.p_bl_no, 77);
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(count("purchase_bill_number_master"), 0);
    }

    // A failure part-way through the save (its voucher refused) leaves no row of it.
    void failure_mid_save_leaves_nothing()
    {
        table_rates(rd_day);
        table_lots(rd_day);
        const CheckBill b = load(rd_day);
        CheckedBillSave s = save_of(b, check_bill_figures(b, initial_check_entries(b)), "61");
        s.pca_amount = Money(40000);  // more than the goods: the purchase debit is refused
        QVERIFY_THROWS_EXCEPTION(db::Error, save_checked_bill(session_books().on(c()), s));
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(count("commission_master"), 0);
        QCOMPARE(count("p_reg"), 0);
        QCOMPARE(count("purchase_bill_number_master"), 0);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NOT NULL"), 0);
    }

    // "D D Less" Cash: the agent's row carries ddl_tp 2, the bill's rows ddl_paid 1, and
    // one payment row of the total without a voucher follows.
    void dd_less_cash()
    {
        table_rates(rd_day);
        table_lots(rd_day);
        const CheckBill b = load(rd_day);
        const CheckedBillResult r = saved(save_of(b, check_bill_figures(b, initial_check_entries(b)), " 62 ", 2));
        QCOMPARE(count("cash_book", "q_id = ? AND hd_id = ? AND ddl_tp = 2", {r.q_id, agent}), 1);
        QCOMPARE(count("cash_book", "q_id = ? AND ddl_paid = 1", {r.q_id}), 6);
        QCOMPARE(count("cash_book", "q_id IS NULL AND hd_id = ? AND debit = ? AND entr_tp = 1 AND ddl_tp = 2 AND ddl_paid = 1"
                                    " AND p_bl_no = ? AND prt = ?",
                       {agent, rs("31255"), r.p_bl_no, "Being Amount Paid Towords As Per Bill No-62"}),
                 1);
        // The load of the saved bill finds the choice again.
        QCOMPARE(load(rd_day, CheckLoad::agents_bill, " 62 ").ddl_tp, 2);
    }

    // Bills of other lot types: an interstate bill posts the agent's credit and the item's
    // debit alone (no DD-less payment); a bill whose every lot is bought for parties posts
    // the credit, the VAT and the expense lines; a taxable-expense bill no charges.
    void other_bills()
    {
        table_rates(rd_day);
        table_lots(rd_day, false, lot_interstate);
        c().exec("UPDATE daily_entry_master SET vat_rt = ?", {Money(2)});
        CheckBill b = load(rd_day);
        QCOMPARE(b.tp, int(lot_interstate));
        DayBillFigures f = check_bill_figures(b, initial_check_entries(b));
        QCOMPARE(f.tax, rs("584.61"));
        CheckedBillSave s = save_of(b, f, "63", 2);
        s.return_codes_shown = true;
        c().insert_row("trantype", {{"code", "T1"}, {"disc", "Purchase"}});
        c().insert_row("purpose_master", {{"code", 3}, {"disc", "Resale"}});
        s.trantype = "Purchase";
        s.purpose = "Resale";
        CheckedBillResult r = saved(s);
        QCOMPARE(voucher_rows(r.q_id), (QStringList{"Ravi|Cr|29815.00", "Dry Chillies Purchase and Sales A/c|Dr|29815.00"}));
        QCOMPARE(count("cash_book", "q_id IS NULL"), 0);
        QCOMPARE(count("p_reg", "trantype = 'T1' AND purpose = 3 AND tp = 5"), 1);

        const QDate day2 = rd_day.addDays(1);
        table_lots(day2, false);
        c().exec("UPDATE ind_wt_master SET for_buy = 1, party_id = ? WHERE tranct_date = ?", {party, day2});
        b = load(day2);
        QCOMPARE(b.pca.amount, b.totals.amount);
        CheckingEntries e;
        e.others = Money(25);
        f = check_bill_figures(b, e);
        s = save_of(b, f, "64");
        s.expense_names = {"Unloading", "", "", ""};
        s.expense_amounts = {Money(25), Money(), Money(), Money()};
        r = saved(s);
        QCOMPARE(voucher_rows(r.q_id), (QStringList{"Ravi|Cr|" + f.grand_total.to_string(2), "VAT Account|Dr|1172.89",
                                                    "Unloading|Dr|25.00"}));

        const QDate day3 = rd_day.addDays(2);
        table_lots(day3, false);
        b = load(day3);
        e = {};
        e.taxable_expense = Money(100);
        e.others = Money(100);
        f = check_bill_figures(b, e);
        s = save_of(b, f, "65");
        s.taxable_expense_mode = true;
        s.expense_names = {"Purchase Discount", "", "", ""};
        s.expense_amounts = {Money(100), Money(), Money(), Money()};
        r = saved(s);
        QCOMPARE(f.grand_total, rs("30504"));
        QCOMPARE(voucher_rows(r.q_id), (QStringList{"Ravi|Cr|30504.00", "Dry Chillies Purchase and Sales A/c|Dr|29230.29",
                                                    "VAT Account|Dr|1173.21", "Purchase Discount|Dr|100.00",
                                                    "Round Off Account|Dr|0.50"}));
        QCOMPARE(count("daily_entry_master", "pkng = 0 AND hml = 0 AND wtf = 0 AND asf = 0 AND dal = 0 AND ces = 0"
                                             " AND purchase_bill_number = ?",
                       {r.p_bl_no}),
                 2);
    }

    // The taxable-expense mode (F11) posts the bill as its "Total" makes it up: the goods,
    // the expense to the first line's account, the VAT on both and the rounding of the
    // total as "Round Off" shows it; the other expense lines and the charges the bill shows
    // beside its total are not the agent's and are not posted. Goods 29,230.29, F11 50.00:
    // VAT 4 % of 29,280.29 = 1,171.21, Total 30,451.50 rounded to 30,452.00 (Round Off 0.50).
    // Both registers keep its "Sub Total", which the expense line refreshes to the goods,
    // HAMALI, WT, PK and the expense: 29,230.29 + 54.50 + 7.50 + 30.00 + 50.00 = 29,372.29
    // with the day's charges, 29,230.29 + 52.50 + 50.00 = 29,332.79 with the VAT alone (the
    // day's hamali 3.50 a bag on 15 bags, no andgi hamali).
    // Lines "name amount"; "charges": the day's commission 1.5 % and cess 1 % (and packing,
    // hamali, weighing fee, association fee), else the day's VAT alone.
    void taxable_expense_posts_its_total_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("charges");
        QTest::newRow("taxable expense alone") << QStringList{} << false;
        QTest::newRow("one other line") << QStringList{"Cartage Account 100"} << false;
        QTest::newRow("two other lines") << QStringList{"Cartage Account 100", "Unloading -25"} << false;
        QTest::newRow("commission and cess") << QStringList{} << true;
        QTest::newRow("commission and cess, two lines") << QStringList{"Cartage Account 100", "Unloading 25"} << true;
    }
    void taxable_expense_posts_its_total()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, charges);
        if (charges) table_rates(rd_day);
        else c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", rd_day}, {"vat", Money(4)}});
        table_lots(rd_day);
        seed::account("Cartage Account", 3, 24);
        seed::account("Unloading", 3, 24);
        const CheckBill b = load(rd_day);
        CheckingEntries e = initial_check_entries(b);
        e.taxable_expense = Money(50);
        std::array<QString, 4> names{"Purchase Discount", "", "", ""};
        std::array<Money, 4> amounts{Money(50), Money(), Money(), Money()};
        for (int i = 0; i < int(lines.size()); ++i) {
            const qsizetype blank = lines[i].lastIndexOf(' ');
            names[size_t(i + 1)] = lines[i].left(blank);
            amounts[size_t(i + 1)] = Money::from_text(lines[i].mid(blank + 1));
        }
        for (const Money& a : amounts) e.others += a;
        const DayBillFigures f = check_bill_figures(b, e);
        QCOMPARE(f.grand_total, rs("30452"));
        QCOMPARE(f.round_off, rs("0.50"));
        QCOMPARE(f.commission.is_zero(), !charges);
        CheckedBillSave s = save_of(b, f, e, "66");
        s.expense_names = names;
        s.expense_amounts = amounts;
        const CheckedBillResult r = saved(s);
        QCOMPARE(voucher_rows(r.q_id), (QStringList{"Ravi|Cr|30452.00", "Dry Chillies Purchase and Sales A/c|Dr|29230.29",
                                                    "VAT Account|Dr|1171.21", "Purchase Discount|Dr|50.00",
                                                    "Round Off Account|Dr|0.50"}));
        const Money sub_total = charges ? rs("29372.29") : rs("29332.79");
        QCOMPARE(f.sub_total, sub_total);
        QCOMPARE(count("cash_book", "q_id = ? AND hd_id = ? AND taxable_value = ?", {r.q_id, agent, sub_total}), 1);
        QCOMPARE(count("p_reg", "p_bl_no = ? AND tax_amt = ?", {r.p_bl_no, sub_total}), 1);
    }

    // The taxable-expense mode with lots bought for a party. The table's bill, F11 50.00
    // (Total 30,452.00, VAT 1,171.21, Round Off 0.50). Lot 2 for a party: the party's
    // share is the same as without F11, PCA amount 9,226.79 + AF 9.23 + PK 10.00 + HAMALI
    // 17.50 + WT 2.50 + DD 138.40 + CESS 92.27 + round-off -0.33 = 9,496.36; the purchases
    // are the goods less the party's amount and charges, 29,230.29 - 9,266.02 = 19,964.27;
    // the party's DD and CESS, which the agent's Total does not hold, go back to their
    // accounts; the Round Off is the bill's less the party's, 0.50 + 0.33 = 0.83. Every
    // lot for the party: the agent's credit, the VAT and the expense line, the party's
    // share the rest, 30,452.00 - 1,171.21 - 50.00 = 29,230.79, and no Round Off.
    void taxable_expense_with_lots_for_a_party_data()
    {
        QTest::addColumn<bool>("all_for_party");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("share");
        QTest::newRow("lot 2 for a party")
            << false
            << QStringList{"Ravi|Cr|30452.00", "Dry Chillies Purchase and Sales A/c|Dr|19964.27", "VAT Account|Dr|1171.21",
                           "Purchase Commission Account|Cr|138.40", "Purchase Cess Account|Cr|92.27",
                           "Purchase Discount|Dr|50.00", "Round Off Account|Dr|0.83"}
            << "9496.36";
        QTest::newRow("every lot for a party")
            << true << QStringList{"Ravi|Cr|30452.00", "VAT Account|Dr|1171.21", "Purchase Discount|Dr|50.00"}
            << "29230.79";
    }
    void taxable_expense_with_lots_for_a_party()
    {
        QFETCH(bool, all_for_party);
        QFETCH(QStringList, rows);
        QFETCH(QString, share);
        table_rates(rd_day);
        table_lots(rd_day, true, 1, all_for_party);
        const CheckBill b = load(rd_day);
        QCOMPARE(b.pca.amount, all_for_party ? b.totals.amount : rs("9226.79"));
        CheckingEntries e = initial_check_entries(b);
        e.taxable_expense = Money(50);
        e.others = Money(50);
        const DayBillFigures f = check_bill_figures(b, e);
        QCOMPARE(f.grand_total, rs("30452"));
        QCOMPARE(f.tax, rs("1171.21"));
        CheckedBillSave s = save_of(b, f, e, "69");
        s.expense_names = {"Purchase Discount", "", "", ""};
        s.expense_amounts = {Money(50), Money(), Money(), Money()};
        const CheckedBillResult r = saved(s);
        QCOMPARE(voucher_rows(r.q_id), rows);
        const auto sum = [&](const char* side) {
            return Money::from_db(c().scalar(QString("SELECT SUM(%1) FROM cash_book WHERE q_id = ?").arg(side), {r.q_id}));
        };
        QCOMPARE(sum("credit") - sum("debit"), rs(qPrintable(share)));
    }

    // A checked bill is a posted bill of the day in both eras: its agent's credit carries
    // the bags "Print List" selects on and the register's figures, so the purchase register
    // lists it (value and VAT at 5.5 %, the expenses DD + cess + round-off, the total) and
    // the list of the day's posted bills prints it.
    void checked_bill_in_the_registers_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::newRow("VAT era") << rd_day;
        QTest::newRow("GST era") << QDate(2017, 7, 3);
    }
    void checked_bill_in_the_registers()
    {
        QFETCH(QDate, day);
        QVERIFY(stage_designs(fx->path("Reports"), {"Purchase_List_New.json", "Purchase_List2.json"}));
        table_rates(day);
        c().exec("UPDATE rate_master SET vat = ?", {rs("5.5")});
        table_lots(day);
        const CheckBill b = load(day);
        const DayBillFigures f = check_bill_figures(b, initial_check_entries(b));
        CheckedBillSave s = save_of(b, f, "67");
        s.year_from = QDate(day.year() - (day.month() < 4 ? 1 : 0), 4, 1);
        s.year_to = s.year_from.addYears(1).addDays(-1);
        const CheckedBillResult r = saved(s);
        const std::vector<purchase_register::RegisterRow> rows =
            purchase_register::register_rows(c(), fx->fid, day, day);
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(purchase_register::register_cells(rows[0], 1),
                 (QStringList{"1", day.toString("dd-MM-yyyy"), "Ravi", "67", "", "", format_00_00(f.sub_total),
                              format_00_00(f.tax), "", "", "", "",
                              format_00_00(f.commission + f.cess + f.round_off), format_00_00(f.grand_total),
                              QString::number(r.p_bl_no), QString::number(agent)}));

        report::ReportControl control;
        print_report(session_books(), "Purchase_List2", false, false, 1, control,
                     purchase_lists::posted_bills_list_formula(day, fx->fid));
        const QString list = ui::seam().reports.back().text;
        QVERIFY2(list.contains("Ravi") && !list.contains("No purchase bill posted on this day."), qPrintable(list));
    }

    // Every lot of a checked bill carries the whole bill's figures; each reader of a bill's
    // lots counts them once: a bill of three lots with VAT 1,172.89 and DD 453.45 shows its
    // VAT once on its lots, once as the bill's total and once as the day's in the chopada,
    // and once in the commission report, the purchase book and the day register's text.
    // Saved again with its first lot dropped (unbilled), its lots left carry the new
    // figures and the dropped one is no longer read.
    void bill_figures_on_every_lot_counted_once()
    {
        QVERIFY(stage_designs(fx->path("Reports"), {"Purchase_bill_all.json"}));
        table_rates(rd_day);
        const auto [l1, l2] = table_lots(rd_day);
        const qint64 l3 = seed::lot(agent, rd_day, item, 3, rs("1000.35"), 1, {{"paisa", Money(35)}});
        seed::bag(l3, seed::Bag::gunny, 50);
        CheckBill b = load(rd_day);
        QCOMPARE(int(b.rows.size()), 3);
        DayBillFigures f = check_bill_figures(b, initial_check_entries(b));
        // 29,230.29 + 500.18 of goods: DD 1.5 % 445.96, VAT 4 % of the goods with the
        // per-bag charges 1,193.18.
        QCOMPARE(f.commission, rs("445.96"));
        QCOMPARE(f.tax, rs("1193.18"));
        const CheckedBillResult r = saved(save_of(b, f, "68"));
        const auto figures_of = [&](qint64 lot) {
            const auto row = c().first("SELECT pkng, hml, wtf, asf, vat, dal, ces, roundoff, others FROM"
                                       " daily_entry_master WHERE lot_code = ?",
                                       {lot});
            QStringList out;
            for (const char* col : {"pkng", "hml", "wtf", "asf", "vat", "dal", "ces", "roundoff", "others"})
                out << row->money(col).to_string(2);
            return out.join('|');
        };
        const auto bill_of = [](const DayBillFigures& f) {
            return QStringList{f.packing.to_string(2), f.hamali.to_string(2), f.weighing_fee.to_string(2),
                               f.association_fee.to_string(2), f.tax.to_string(2), f.commission.to_string(2),
                               f.cess.to_string(2), f.round_off.to_string(2), "0.00"}
                .join('|');
        };
        for (qint64 lot : {l1, l2, l3}) QCOMPARE(figures_of(lot), bill_of(f));

        const auto counted_once = [&](const DayBillFigures& f) {
            const purchase_lists::Print chopada = purchase_lists::chopada_print(rd_day, fx->fid, QDate(2017, 6, 30));
            report::ReportControl control;
            print_report(session_books(), chopada.report, false, false, 1, control, chopada.formula);
            const QString text = ui::seam().reports.back().text;
            QCOMPARE(text.count(format_amount(f.tax)), 3);
            QVERIFY2(!text.contains(format_amount(f.tax + f.tax)), qPrintable(text));

            const purchase_lists::BreakupRun run = purchase_lists::run_breakup(
                c(), rd_day, fx->fid, rd_day, purchase_lists::BreakupKind::commission,
                purchase_lists::commission_title("01-12-2008", "01-12-2008"));
            QCOMPARE(int(run.rows.size()), 1);
            QCOMPARE(run.rows[0][8], format_00_00(f.commission));
            QCOMPARE(run.rows[0][7], format_00_00(f.tax));
            QCOMPARE(Money::from_db(c().scalar("SELECT SUM(cmn) FROM tmp_breakup")), f.commission);

            const day_summary::PurchaseBook book = day_summary::purchase_book(c(), fx->fid, rd_day, rd_day);
            QCOMPARE(book.bills, 1);
            QCOMPARE(book.commission, f.commission);
            QCOMPARE(book.vat, f.tax);
            QCOMPARE(book.packing, f.packing);
            const std::vector<day_register::TextBill> text_bills = day_register::text_bills(c(), fx->fid, rd_day);
            QCOMPARE(int(text_bills.size()), 1);
            QCOMPARE(text_bills[0].dal, f.commission);
            QCOMPARE(text_bills[0].vat, f.tax);
        };
        counted_once(f);

        b = without_rows(load(rd_day, CheckLoad::agents_bill, "68"), {l1});
        f = check_bill_figures(b, initial_check_entries(b));
        QCOMPARE(saved(save_of(b, f, "68")).p_bl_no, r.p_bl_no);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND purchase_bill_number IS NULL", {l1}), 1);
        QCOMPARE(figures_of(l2), bill_of(f));
        QCOMPARE(figures_of(l3), bill_of(f));
        counted_once(f);
    }

    // A checked bill posted again from the agent's statement (the checked agent bill) with
    // another commission carries it once: checked with DD 438.45 on each of its two lots,
    // saved again with 400.00, its figures lot (lot 1, the first by number though entered
    // after lot 2) carries 400.00 and lot 2 none, so the commission report and the lots'
    // commission read 400.00 (not 438.45 of the first save, nor 838.45).
    void saved_again_as_the_checked_agent_bill()
    {
        table_rates(rd_day);
        const qint64 second = seed::lot(agent, rd_day, item, 2, rs("1800.35"), 5, {{"paisa", Money(35)}});
        for (int i = 0; i < 5; ++i) seed::bag(second, seed::Bag::gunny, i == 0 ? 112.5 : 100);
        const qint64 first = seed::lot(agent, rd_day, item, 1, rs("2000.35"), 10, {{"paisa", Money(35)}});
        seed::bags(first, 10, seed::Bag::gunny, 100);
        const CheckBill b = load(rd_day);
        const DayBillFigures f = check_bill_figures(b, initial_check_entries(b));
        QCOMPARE(f.commission, rs("438.45"));
        const CheckedBillResult r = saved(save_of(b, f, "21"));
        // The agent's commission over his lots counts the bill once.
        session().fid_arg = fx->fid;
        QCOMPARE(dal_total_between(session_books().of_firm(session().fid_arg), agent, rd_day, rd_day), f.commission);

        DayBillSave again = posted_again(r.p_bl_no, agent, "21");
        again.grand_total += Money(400) - again.commission;
        again.commission = Money(400);
        QCOMPARE(int(save_checked_agent_bill(session_books().on(c()), again, r.p_bl_no).kind), int(DayBillSaveResult::saved));
        const purchase_lists::BreakupRun run = purchase_lists::run_breakup(
            c(), rd_day, fx->fid, rd_day, purchase_lists::BreakupKind::commission,
            purchase_lists::commission_title("01-12-2008", "01-12-2008"));
        QCOMPARE(int(run.rows.size()), 1);
        QCOMPARE(run.rows[0][8], QString("400.00"));
        QCOMPARE(Money::from_db(c().scalar("SELECT SUM(dal) FROM daily_entry_master WHERE purchase_bill_number = ?",
                                           {r.p_bl_no})),
                 Money(400));
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND dal = ?", {first, Money(400)}), 1);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND dal = ?", {second, Money()}), 1);
        QCOMPARE(dal_total_between(session_books().of_firm(session().fid_arg), agent, rd_day, rd_day), Money(400));
    }

    // Lots weighed through the purchase entry and checked with one expense line, checked
    // again without it and without one lot, and posted again from the agent's statement: a
    // start after each save changes no row (a line of 0 is stored as 0, and the lot taken
    // out of the bill keeps a round-off of 0, as the lot entry stores them).
    void a_start_after_each_save_changes_nothing()
    {
        table_rates(rd_day);
        // The accounts the purchases charge are direct expenses from the start on.
        for (const char* name : {"Cartage Account", "Purchase Commission Account", "Purchase Cess Account"})
            c().exec("UPDATE head_master SET is_expense_account = 1 WHERE hd_id = ?", {seed::account(name, 3, 9)});
        start_repairs::rows_a_start_changes(c());
        std::vector<qint64> codes;
        for (qint64 number : {1, 2, 3}) {
            const LotKeys k{.date = rd_day, .agent_id = agent, .item_id = item, .lot_number = number, .type = lot_rd};
            codes.push_back(save_lot_with_bags(session_books(), k, "2", rs("2000.35"), "", {50, 50}).lot_code);
            QVERIFY(codes.back() > 0);
        }
        const auto start_changes_nothing = [&] {
            const QStringList changed = start_repairs::rows_a_start_changes(c());
            QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
        };
        CheckBill b = load(rd_day);
        QCOMPARE(int(b.rows.size()), 3);
        CheckingEntries e = initial_check_entries(b);
        e.others = Money(25);
        CheckedBillSave s = save_of(b, check_bill_figures(b, e), "31");
        s.expense_names = {"", "Cartage Account", "", ""};
        s.expense_amounts = {Money(), Money(25), Money(), Money()};
        const CheckedBillResult r = saved(s);
        start_changes_nothing();

        b = without_rows(load(rd_day, CheckLoad::agents_bill, "31"), {codes.back()});
        e = initial_check_entries(b);
        e.others = Money();
        s = save_of(b, check_bill_figures(b, e), "31");
        s.expense_amounts = {};
        QCOMPARE(saved(s).p_bl_no, r.p_bl_no);
        start_changes_nothing();

        DayBillSave again = posted_again(r.p_bl_no, agent, "31");
        QCOMPARE(int(save_checked_agent_bill(session_books().on(c()), again, r.p_bl_no).kind), int(DayBillSaveResult::saved));
        start_changes_nothing();
    }

    // The first item of the "Cotten" and "Kapas" bills posts to the cotton account; the
    // URD bill keeps its number in urd_bill_no and the next one follows it.
    void accounts_and_urd_numbers()
    {
        QCOMPARE(checked_bill_purchase_account("Kapas  "), QString("Cotten Purchase and Sales A/c"));
        QCOMPARE(checked_bill_purchase_account("Cotten"), QString("Cotten Purchase and Sales A/c"));
        QCOMPARE(checked_bill_purchase_account("cotten"), QString("cotten Purchase and Sales A/c"));
        table_rates(rd_day);
        table_lots(rd_day, false, lot_urd);
        QCOMPARE(next_urd_bill_no(c(), fx->fid), 1);
        const CheckBill b = load(rd_day);
        QCOMPARE(b.purchase_type, int(lot_urd));
        saved(save_of(b, check_bill_figures(b, initial_check_entries(b)), "1"));
        QCOMPARE(count("daily_entry_master", "urd_bill_no = 1"), 2);
        QCOMPARE(next_urd_bill_no(c(), fx->fid), 2);
    }

    // A TDS firm's save deducts no TDS (the TDS processing form taxes the commission); a save
    // again takes the agent's deductions back and clears its start date, so the next run
    // charges the bill as it now is.
    void tds_on_save()
    {
        session().firm_is_tds = true;
        table_rates(rd_day);
        const qint64 big = seed::lot(agent, rd_day, item, 1, Money(20000), 100, {{"paisa", Money(0)}});
        seed::bags(big, 100, seed::Bag::gunny, 100);
        CheckBill b = load(rd_day, CheckLoad::paise_code, "0.00");
        CheckedBillResult r = saved(save_of(b, check_bill_figures(b, initial_check_entries(b)), "70"));
        QCOMPARE(r.tds_deductions, 0);
        QCOMPARE(count("cash_book", "is_commission_tds = 1"), 0);
        TdsRun form;
        form.route = TdsRoute::panel;
        form.processing_form = true;
        form.fid = fx->fid;
        form.agent = agent;
        form.year_from = QDate(2008, 4, 1);
        form.year_to = QDate(2009, 3, 31);
        form.voucher_date = QDate::currentDate();
        QCOMPARE(Run_Tds(session_books().on(c()), form).deductions, 1);
        QCOMPARE(count("cash_book", "is_commission_tds = 1"), 2);
        b = load(rd_day, CheckLoad::agents_bill, "70");
        r = saved(save_of(b, check_bill_figures(b, initial_check_entries(b)), "70"));
        QCOMPARE(r.tds_deductions, 0);
        QCOMPARE(count("cash_book", "is_commission_tds = 1"), 0);
        QVERIFY(c().first("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {agent})->is_null("tds_start_date"));
        QCOMPARE(Run_Tds(session_books().on(c()), form).deductions, 1);
    }

    // The commands: Cancel Bill takes the bill back by its number whatever the dates of
    // its rows; Delete Bill also deletes the lots; Cancel All every bill of the day (sales
    // returns stay); Forced Delete keeps the DD-less payment; no number takes nothing back.
    void commands()
    {
        table_rates(rd_day);
        table_lots(rd_day);
        CheckBill b = load(rd_day);
        CheckedBillResult r = saved(save_of(b, check_bill_figures(b, initial_check_entries(b)), "80", 2));
        c().exec("UPDATE commission_master SET tr_dt = ?", {rd_day.addDays(1)});
        QVERIFY(!cancel_checked_bill(c(), fx->fid, 0, agent, 1));
        QCOMPARE(count("cash_book"), 7);
        QVERIFY(cancel_checked_bill(c(), fx->fid, r.p_bl_no, agent, 1));
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(count("commission_master"), 0);
        QCOMPARE(count("p_reg"), 0);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NULL AND agents_bill_number = '80'"), 2);

        b = load(rd_day);
        r = saved(save_of(b, check_bill_figures(b, initial_check_entries(b)), "81", 2));
        QVERIFY(forced_delete_bill(c(), fx->fid, agent, rd_day, 81, 1));
        QCOMPARE(count("cash_book"), 1);
        QCOMPARE(count("cash_book", "entr_tp = 1"), 1);
        QCOMPARE(count("daily_entry_master"), 0);
        QCOMPARE(count("ind_wt_master"), 0);
        QVERIFY(!forced_delete_bill(c(), fx->fid, agent, rd_day, 81, 1));

        const QDate day2 = rd_day.addDays(1);
        table_lots(day2);
        b = load(day2);
        r = saved(save_of(b, check_bill_figures(b, initial_check_entries(b)), "82"));
        c().insert_row("sales_return_master", {{"fid", fx->fid}, {"tranct_date", day2}});
        c().insert_row("p_reg", {{"fid", fx->fid}, {"tr_dt", day2}, {"tp", 11}});
        QCOMPARE(cancel_checked_bills_of_date(c(), fx->fid, day2, 1), 1);
        QCOMPARE(count("cash_book", "tr_dt = ?", {day2}), 0);
        QCOMPARE(count("p_reg"), 1);
        QCOMPARE(count("sales_return_master"), 1);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number IS NULL"), 2);

        b = load(day2);
        r = saved(save_of(b, check_bill_figures(b, initial_check_entries(b)), "83"));
        BillScope scope{day2, fx->fid, 1};
        QVERIFY(delete_checked_bill(c(), scope, r.p_bl_no, agent, b.lot_codes()));
        QCOMPARE(count("cash_book", "tr_dt = ?", {day2}), 0);
        QCOMPARE(count("commission_master"), 0);
        QCOMPARE(count("daily_entry_master"), 0);
        QCOMPARE(count("ind_wt_master"), 0);
    }

    // Moves of a checked bill: to another date with every row that carries its number;
    // to another agent (only the old agent's journal rows); to another item (lots and
    // bags). Without a number only the lots move.
    void moves()
    {
        table_rates(rd_day);
        table_lots(rd_day);
        CheckBill b = load(rd_day);
        const CheckedBillResult r = saved(save_of(b, check_bill_figures(b, initial_check_entries(b)), "90"));
        const BillScope scope{rd_day, fx->fid, 1};
        const QDate later = rd_day.addDays(3);
        move_bill_to_date(session_books().on(c()), scope, b.lot_codes(), later, r.p_bl_no);
        QCOMPARE(count("cash_book", "tr_dt = ?", {later}), 6);
        QCOMPARE(count("commission_master", "tr_dt = ?", {later}), 1);
        QCOMPARE(count("p_reg", "tr_dt = ?", {later}), 1);
        QCOMPARE(count("daily_entry_master", "tranct_date = ?", {later}), 2);
        QCOMPARE(count("ind_wt_master", "tranct_date = ?", {later}), 15);

        const qint64 other = seed::account("Somu", 1, 22, "Byadgi");
        BillMove m;
        m.scope = {later, fx->fid, 1};
        m.agent = agent;
        m.lot_codes = b.lot_codes();
        m.target_name = "Nobody";
        m.p_bl_no = r.p_bl_no;
        QCOMPARE(move_bill_to_account(session_books().on(c()), m).kind, BillMoveResult::invalid_account);
        m.target_name = "Somu";
        QCOMPARE(move_bill_to_account(session_books().on(c()), m).kind, BillMoveResult::moved);
        QCOMPARE(count("cash_book", "hd_id = ?", {other}), 1);
        QCOMPARE(count("cash_book", "hd_id = ?", {agent}), 0);
        QCOMPARE(count("p_reg", "hd_id = ?", {other}), 1);
        QCOMPARE(count("commission_master", "hd_id = ?", {other}), 1);
        QCOMPARE(count("ind_wt_master", "hd_id = ?", {other}), 15);

        const qint64 cotton = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Kapas"}, "it_id");
        move_bill_to_item(c(), m.scope, b.lot_codes(), cotton);
        QCOMPARE(count("daily_entry_master", "it_id = ?", {cotton}), 2);
        QCOMPARE(count("ind_wt_master", "it_id = ?", {cotton}), 15);
    }

    // Corrections of the bag weights by kind: the weight in the kind's column, the lot's
    // weight split afresh, no edited mark.
    void bag_weight_by_kind()
    {
        table_rates(rd_day);
        const auto [l1, l2] = table_lots(rd_day);
        Q_UNUSED(l2);
        const qint64 andgi = seed::bag(l1, seed::Bag::andgi, 20);
        change_bill_bag_weight(c(), {rd_day, fx->fid, 1}, agent, andgi, l1, 25.5, BagKind::andgi, false);
        QCOMPARE(c().scalar("SELECT awt FROM ind_wt_master WHERE sr_no = ?", {andgi}).toDouble(), 25.5);
        QCOMPARE(c().scalar("SELECT kg FROM daily_entry_master WHERE lot_code = ?", {l1}).toDouble(), 25.5);
        QCOMPARE(count("daily_entry_master", "is_edited = 1"), 0);
    }

    // An agent of exactly "Hubli" is charged by the Hubli market's rates over the day's (its
    // andgi rates stay the day's); an agent of " Hubli" is not.
    void hubli_agents()
    {
        table_rates(rd_day);
        c().insert_row("hubli_rates", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", rd_day}, {"pkng", Money(3)},
                                       {"hamali", Money(4)}, {"wtf", Money(1)}, {"cmn", Money(2)}, {"vat", Money(5)},
                                       {"cess", Money(1)}, {"asf", rs("0.2")}});
        const qint64 l1 = seed::lot(agent, rd_day, item, 1, rs("2000.35"), 10, {{"paisa", Money(35)}});
        seed::bags(l1, 10, seed::Bag::gunny, 100);
        CheckBill b = load(rd_day, CheckLoad::paise_code, "0.35", "Hubli");
        QVERIFY(b.hubli);
        QCOMPARE(figures_text(check_bill_figures(b, initial_check_entries(b))),
                 QString("400.07|40.01|41.00|200.04|30.00|10.00|1004.22|21729.00|0.16"));
        b = load(rd_day, CheckLoad::paise_code, "0.35", " Hubli");
        QVERIFY(!b.hubli);
        QCOMPARE(check_bill_figures(b, initial_check_entries(b)).commission, rs("300.05"));
    }

    // The day's list figures an agent of "Hubli" as his bill loads, each item by the Hubli
    // rates over its own day's rates.
    void the_list_figures_hubli_agents_as_their_bills()
    {
        table_rates(rd_day);
        const qint64 jowar = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Jowar"}, "it_id");
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", jowar}, {"tr_dt", rd_day}, {"vat", Money(4)},
                                       {"cess", Money(3)}, {"anpkng", Money(9)}});
        c().insert_row("hubli_rates", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", rd_day}, {"pkng", Money(3)},
                                       {"hamali", Money(4)}, {"wtf", Money(1)}, {"cmn", Money(2)}, {"vat", Money(5)},
                                       {"cess", Money(1)}, {"asf", rs("0.2")}});
        c().insert_row("hubli_rates", {{"fid", fx->fid}, {"it_id", jowar}, {"tr_dt", rd_day}, {"pkng", Money(2)},
                                       {"hamali", Money(1)}, {"wtf", Money(2)}, {"cmn", Money(3)}, {"vat", Money(1)},
                                       {"cess", Money(2)}, {"asf", rs("0.1")}});
        agent = seed::account("Hanuma", 1, 22, "Hubli");
        seed::bags(seed::lot(agent, rd_day, item, 1, rs("2000.35"), 10, {{"paisa", Money(35)}}), 10, seed::Bag::gunny, 100);
        const qint64 jowar_lot = seed::lot(agent, rd_day, jowar, 2, rs("1500.35"), 4, {{"paisa", Money(35)}});
        seed::bags(jowar_lot, 3, seed::Bag::gunny, 50);
        seed::bag(jowar_lot, seed::Bag::andgi, 40);   // packed at the day's andgi rate
        CheckListRequest req;
        req.date = rd_day;
        req.fid = fx->fid;
        const std::vector<CheckListRow> list = check_bill_list(session_books(), req).rows;
        QCOMPARE(int(list.size()), 2);
        for (const CheckListRow& row : list) {
            CheckBillRequest r;
            r.key = {rd_day, fx->fid, agent, row.it_id};
            r.code = row.code;
            r.place = "Hubli";
            const CheckBill b = load_check_bill(session_books(), r);
            QVERIFY(b.hubli);
            QCOMPARE(row.total, check_bill_figures(b, initial_check_entries(b)).grand_total);
        }
        QCOMPARE(list[0].item, QString("Dry Chillies"));
        QCOMPARE(list[0].total, rs("21729"));
    }

    // The day's list: one row per agent and paise code, each figured from its own lots;
    // the searches cover every item of the day; the codes each once in lot order.
    void day_list_and_codes()
    {
        table_rates(rd_day);
        table_lots(rd_day);
        const qint64 l3 = seed::lot(agent, rd_day, item, 3, rs("1500.50"), 2, {{"paisa", Money(50)}});
        seed::bags(l3, 2, seed::Bag::gunny, 50);
        const qint64 other_item = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Jowar"}, "it_id");
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", other_item}, {"tr_dt", rd_day}, {"vat", Money(4)}});
        const qint64 somu = seed::account("Somu", 1, 22, "Gadag");
        const qint64 l4 = seed::lot(somu, rd_day, other_item, 1, Money(1000), 2, {{"paisa", Money(0)}});
        seed::bags(l4, 2, seed::Bag::gunny, 50);
        QCOMPARE(agent_bill_codes(c(), {rd_day, fx->fid, agent, item}, false), (QStringList{"0.35", "0.50"}));

        CheckListRequest req;
        req.date = rd_day;
        req.fid = fx->fid;
        req.it_id = item;
        std::vector<CheckListRow> list = check_bill_list(session_books(), req).rows;
        QCOMPARE(int(list.size()), 2);
        QCOMPARE(list[0].code, QString("0.35"));
        QCOMPARE(list[0].total, rs("31255"));
        QCOMPARE(list[0].sub_total, rs("29322.29"));
        QCOMPARE(list[1].code, QString("0.50"));
        QCOMPARE(list[1].bags, 2.0);
        req.it_id.reset();
        req.search = ListSearch::bags;
        req.value = Money(2);
        list = check_bill_list(session_books(), req).rows;
        QCOMPARE(int(list.size()), 2);
        QCOMPARE(list[1].agent, QString("Somu"));
        QCOMPARE(list[1].item, QString("Jowar"));
        QCOMPARE(dates_with_several_items(c(), fx->fid).size(), size_t(1));
    }

    // Two copies of the program saving bills of one firm at once never share a number.
    void two_workstations_number_bills_apart()
    {
        if (!fx->is_postgres()) QSKIP("the workstations share a server");
        table_rates(rd_day);
        std::vector<CheckedBillSave> bills;
        for (int i = 0; i < 6; ++i) {
            const qint64 a = seed::account(QString("Agent %1").arg(i), 1, 22, "Byadgi");
            const qint64 lot = seed::lot(a, rd_day, item, 1, Money(1000), 1, {{"paisa", Money(0)}});
            seed::bag(lot, seed::Bag::gunny, 100);
            agent = a;
            const CheckBill b = load(rd_day, CheckLoad::paise_code, "0.00");
            bills.push_back(save_of(b, check_bill_figures(b, initial_check_entries(b)), QString::number(100 + i)));
        }
        for (const char* name : {"VAT Account", "Purchase Commission Account", "Purchase Cess Account", "Round Off Account",
                                 "TDS On Commission"})
            seed::account(name, 100, 24);
        seed::account("Dry Chillies Purchase and Sales A/c", 3, 24);
        std::vector<qint64> numbers[2];
        const auto errors = run_two_workstations(fx->db().link().target(), "yb_checker", [&](int w, db::Connection& wc) {
            for (size_t i = size_t(w); i < bills.size(); i += 2) numbers[w].push_back(save_checked_bill(session_books().on(wc), bills[i]).p_bl_no);
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        std::set<qint64> all(numbers[0].begin(), numbers[0].end());
        all.insert(numbers[1].begin(), numbers[1].end());
        QCOMPARE(all, (std::set<qint64>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(count("purchase_bill_number_master"), 6);
    }
    // Copy B saves the checked bill again while copy A loads it, between A's read of the
    // bill's lots and the rest of its load: A's revision is the one its lots stood at, so
    // A's save again is refused and B's save stands.
    void a_save_while_the_bill_loads_is_not_saved_over()
    {
        table_rates(rd_day);
        table_lots(rd_day);
        const CheckBill first = load(rd_day);
        const qint64 number = saved(save_of(first, check_bill_figures(first, initial_check_entries(first)), "80")).p_bl_no;
        const auto save_again = [&](const CheckBill& bill) {
            return save_of(bill, check_bill_figures(bill, initial_check_entries(bill)), "80");
        };
        const CheckBill theirs = load(rd_day, CheckLoad::agents_bill, "80");
        db::Connection b("yb_copy_b", c().link().target(), false);
        CheckBill mine;
        {
            const BetweenStatements between("FROM daily_entry_master d WHERE", [&] {
                QCOMPARE(int(save_checked_bill(session_books().on(b), save_again(theirs)).kind), int(CheckedBillResult::saved));
            });
            mine = load(rd_day, CheckLoad::agents_bill, "80");
            QVERIFY(between.ran());
        }
        QCOMPARE(mine.p_bl_no, number);
        QStringList before;
        for (const char* table : {"daily_entry_master", "cash_book", "commission_master", "p_reg"})
            before << table_rows(c(), table);
        QCOMPARE(refusal_of([&] { save_checked_bill(session_books().on(c()), save_again(mine)); }),
                 QString("Purchase Bill No %1 Was Changed On Another Computer After It Was Opened: Open It Again.")
                     .arg(number));
        QStringList after;
        for (const char* table : {"daily_entry_master", "cash_book", "commission_master", "p_reg"})
            after << table_rows(c(), table);
        QCOMPARE(after, before);
    }

    // Copies A and B load one checked bill; A then saves it again, cancels it, deletes it
    // or saves another day's bill, and B saves its bill again as loaded, on its own
    // connection: refused after A's save, cancel or deletion (lots, journal, commission and
    // register as A left them), else saved, and saved again after that.
    void saved_again_after_another_copy_data()
    {
        QTest::addColumn<QString>("elsewhere");  // save, cancel, delete, another, nothing
        QTest::addColumn<QString>("refusal");    // %1: the purchase bill number
        const QString changed = "Purchase Bill No %1 Was Changed On Another Computer After It Was Opened: Open It Again.";
        const QString deleted = "Purchase Bill No %1 Was Deleted On Another Computer After It Was Opened.";
        QTest::newRow("saved again") << "save" << changed;
        QTest::newRow("cancelled") << "cancel" << deleted;
        QTest::newRow("deleted") << "delete" << deleted;
        QTest::newRow("another bill saved") << "another" << "";
        QTest::newRow("left alone") << "nothing" << "";
    }
    void saved_again_after_another_copy()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        table_rates(rd_day);
        table_lots(rd_day);
        CheckBill b = load(rd_day);
        const qint64 number = saved(save_of(b, check_bill_figures(b, initial_check_entries(b)), "80")).p_bl_no;
        const CheckBill a = load(rd_day, CheckLoad::agents_bill, "80");
        b = load(rd_day, CheckLoad::agents_bill, "80");
        QCOMPARE(b.p_bl_no, number);
        QCOMPARE(b.revision, a.revision);
        const auto save_again = [&](const CheckBill& bill) {
            return save_of(bill, check_bill_figures(bill, initial_check_entries(bill)), "80");
        };
        if (elsewhere == "save") {
            QCOMPARE(int(save_checked_bill(session_books().on(c()), save_again(a)).kind), int(CheckedBillResult::saved));
        } else if (elsewhere == "cancel") {
            QVERIFY(cancel_checked_bill(c(), fx->fid, number, agent, 1));
        } else if (elsewhere == "delete") {
            QVERIFY(delete_checked_bill(c(), {rd_day, fx->fid, 1}, number, agent, a.lot_codes()));
        } else if (elsewhere == "another") {
            const QDate day2 = rd_day.addDays(1);
            table_lots(day2);
            const CheckBill other_day = load(day2);
            saved(save_of(other_day, check_bill_figures(other_day, initial_check_entries(other_day)), "81"));
        }
        QStringList before;
        for (const char* table : {"daily_entry_master", "cash_book", "commission_master", "p_reg"})
            before << table_rows(c(), table);

        db::Connection other("yb_copy_b", c().link().target(), false);
        CheckedBillResult r;
        QCOMPARE(refusal_of([&] { r = save_checked_bill(session_books().on(other), save_again(b)); }), refusal.isEmpty() ? QString() : refusal.arg(number));
        if (!refusal.isEmpty()) {
            QStringList after;
            for (const char* table : {"daily_entry_master", "cash_book", "commission_master", "p_reg"})
                after << table_rows(c(), table);
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(int(r.kind), int(CheckedBillResult::saved));
        QCOMPARE(r.p_bl_no, number);
        b.revision = r.revision;
        QCOMPARE(refusal_of([&] { save_checked_bill(session_books().on(other), save_again(b)); }), QString());
        QCOMPARE(refusal_of([&] { save_checked_bill(session_books().on(c()), save_again(a)); }),
                 QString("Purchase Bill No %1 Was Changed On Another Computer After It Was Opened: Open It Again.")
                     .arg(number));
    }
};

QTEST_MAIN(TstCheckBill)
#include "tst_check_bill.moc"

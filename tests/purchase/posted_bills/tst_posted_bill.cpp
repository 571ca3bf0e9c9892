#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_next_numbers.h"
#include "screens/platform/forms/form.h"
#include "engine/purchase/posted_bills/mdl_posted_bill.h"
#include "engine/purchase/tds/mdl_commission_tds.h"
#include "posted_bill_seed.h"
#include "purchase/purchase_seed.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/weight_compare.h"
#include "support/bill_rows.h"
#include "support/workstations.h"
#include <QTest>
#include <set>

using seed::rs;

// The posted agent bills without widgets: their figures by the rules of each screen,
// their load by purchase bill number, the saves that post them again (the verified bill
// under a new number, the checked bill under its own), deletion, re-dating and transfer
// with the agent's TDS, and the figures a printed bill carries.
class TstPostedBill : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 item = 0;
    const QDate vat_day = QDate(2017, 5, 15);
    const QDate gst_day = QDate(2017, 7, 1);

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // The rows of the bill's postings (TDS apart) as "account|side|amount", by row.
    QStringList posting(qint64 p_bl_no)
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.credit, b.debit FROM cash_book b JOIN head_master h"
                                          " ON h.hd_id = b.hd_id WHERE b.p_bl_no = ? AND COALESCE(b.is_commission_tds,"
                                          " 0) = 0 ORDER BY b.sr_no",
                                          {p_bl_no}))
            out << r.text("hd_nm") + (r.is_null("credit") ? "|Dr|" + r.money("debit").to_string(2)
                                                           : "|Cr|" + r.money("credit").to_string(2));
        return out;
    }
    QStringList unbalanced()
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT q_id, SUM(COALESCE(credit, 0)) AS cr, SUM(COALESCE(debit, 0)) AS dr"
                                          " FROM cash_book GROUP BY q_id"))
            if (r.money("cr") != r.money("dr")) out << QString("voucher %1").arg(r.i64("q_id"));
        if (count("cash_book", "(credit IS NULL) = (debit IS NULL)")) out << "a row with both sides or none";
        return out;
    }
    // The agent's TDS rows: "Cr|Dr amount" of each deduction, by date.
    QStringList tds_of(qint64 agent)
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT debit FROM cash_book WHERE hd_id = ? AND is_commission_tds = 1"
                                          " AND debit IS NOT NULL ORDER BY tr_dt, sr_no",
                                          {agent}))
            out << r.money("debit").to_string(2);
        return out;
    }
    void day_rates(const QDate& day, const seed::Columns& rates)
    {
        seed::Columns row{{"fid", session().current_fid}, {"it_id", item}, {"tr_dt", day}};
        row.insert(row.end(), rates.begin(), rates.end());
        c().insert_row("rate_master", row);
    }
    DayBillSave save_of(const LoadedDayBill& bill, const ShowBillKey& key, const QString& number)
    {
        return posted_bill_seed::save_of(bill, key, number);
    }
    qint64 post_day_bill(qint64 agent, const QString& place, const QDate& day, const QString& number, int type = lot_rd)
    {
        return posted_bill_seed::post_day_bill(agent, place, day, item, number, type);
    }
    LoadedPostedBill load(qint64 p_bl_no, const AgentBillRules& rules, const QDate& day, qint64 ledger_agent = 0)
    {
        PostedBillRequest req;
        req.fid = fx->fid;
        req.p_bl_no = p_bl_no;
        req.date = day;
        req.agent = ledger_agent;
        req.rules = rules;
        return load_posted_bill(session_books(), req);
    }
    static AgentBillRules rules_named(const QString& name)
    {
        if (name == "verified") return verified_bill_rules();
        if (name == "by number") return verified_by_number_rules();
        if (name == "checked") return checked_bill_rules();
        return AgentBillRules();
    }

    // The agent's bills of three days in a row from the VAT day (a lot of 50000 kg each, at 2 %
    // commission), numbered 1, 2 and 3 by the agent: its lots and bills in day order.
    struct AgentDays {
        std::vector<qint64> lots, bills;
    };
    AgentDays three_days_of_bills(qint64 agent)
    {
        AgentDays out;
        const QDate next_day = vat_day.addDays(1);
        for (const QDate& day : {vat_day, next_day, next_day.addDays(1)}) {
            day_rates(day, {{"cmn", Money(2)}});
            out.lots.push_back(purchase_seed::weighed_lot(agent, day, item, 1, 50000, Money(1000)));
            out.bills.push_back(post_day_bill(agent, "Rerovo", day, QString::number(out.bills.size() + 1)));
        }
        return out;
    }

    // The two agents' TDS start dates, then every TDS row of the firm (its account, date,
    // side and amount, particulars, bill and the bill of the voucher it joins, as `bill_named`
    // names them).
    QStringList tds_rows_of(qint64 agent, qint64 other,
                            const std::function<QString(const db::Row&, const char*)>& bill_named)
    {
        QStringList got;
        for (const db::Row& r : c().query("SELECT hd_nm, tds_start_date FROM head_master WHERE hd_id IN (?, ?) ORDER BY hd_nm",
                                          {agent, other}))
            got << r.text("hd_nm") + "|start " +
                       (r.is_null("tds_start_date") ? QString("-") : r.date("tds_start_date").toString(Qt::ISODate));
        for (const db::Row& r : c().query(
                 "SELECT h.hd_nm, t.tr_dt, t.credit, t.debit, t.prt, t.p_bl_no, (SELECT MAX(b.p_bl_no) FROM cash_book b"
                 " WHERE b.q_id = t.q_id AND COALESCE(b.is_commission_tds, 0) = 0) AS voucher_of"
                 " FROM cash_book t JOIN head_master h ON h.hd_id = t.hd_id WHERE t.is_commission_tds = 1"
                 " ORDER BY h.hd_nm, t.tr_dt, t.p_bl_no"))
            got << QStringList{r.text("hd_nm"), r.date("tr_dt").toString(Qt::ISODate),
                               r.is_null("credit") ? "Dr|" + r.money("debit").to_string(2)
                                                   : "Cr|" + r.money("credit").to_string(2),
                               r.text("prt"), bill_named(r, "p_bl_no"), "voucher of " + bill_named(r, "voucher_of")}
                       .join('|');
        return got;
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
                            "hubli_rates", "trantype", "purpose_master"});
        item = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
        session().firm_is_tds = false;
        session().current_user_id = 5;
    }
    void cleanup() { forms::unload_all(); }

    // The figures of each screen's rules: "packing|hamali|wtf|commission|cess|tax|sgst|
    // grand|round-off|taxable". Rates "pk|hml|wtf|cmn|cess|vat|igst" (a bag, percent).
    void figures_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("gst");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("bags");
        QTest::addColumn<QString>("rates");
        QTest::addColumn<QString>("agent");  // "pkng|hml|wtf|cmn|vat_to" ("null" pkng)
        QTest::addColumn<QString>("stored");  // the stored round-off
        QTest::addColumn<QString>("expected");
        const QString market = "2|3|1|2|1.5|2|5";
        const QString dear_cess = "2|3|1|2|1|2|5";  // the day's cess 1 %
        QTest::newRow("checked Rerovo") << "checked" << 1 << "Rerovo" << false << "100000" << 120.0 << market << ""
                                        << "" << "240.00|360.00|120.00|2000.00|1500.00|2014.40|-|106234.00|-0.40|100720.00";
        QTest::newRow("verified Rerovo keeps its round-off")
            << "verified" << 1 << "Rerovo" << false << "100000" << 120.0 << market << "" << "0.1"
            << "240.00|360.00|120.00|2000.00|1500.00|2014.40|-|106234.50|0.10|100720.00";
        QTest::newRow("by number Rerovo") << "by number" << 1 << "Rerovo" << false << "100000" << 120.0 << market
                                          << "" << "0.1"
                                          << "240.00|360.00|120.00|2000.00|1500.00|2014.40|-|106234.00|-0.40|100720.00";
        // Other places: the agent's rates; cess and VAT by each screen's rules.
        QTest::newRow("checked other place") << "checked" << 1 << "Byadgi" << false << "100000" << 120.0 << dear_cess
                                             << "2|3|1|2|0" << ""
                                             << "240.00|360.00|120.00|2000.00|1000.00|2014.40|-|105734.00|-0.40|100720.00";
        QTest::newRow("checked Only Bastini") << "checked" << 1 << "Byadgi" << false << "100000" << 120.0 << dear_cess
                                              << "2|3|1|2|1" << ""
                                              << "240.00|360.00|120.00|2000.00|1000.00|2000.00|-|105720.00|0.00|100000.00";
        QTest::newRow("by number other place") << "by number" << 1 << "Byadgi" << false << "100000" << 120.0
                                               << dear_cess << "2|3|1|2|0" << ""
                                               << "240.00|360.00|120.00|2000.00|1500.00|2014.40|-|106234.00|-0.40|100720.00";
        QTest::newRow("by number Only Bastini on a GST day")
            << "by number" << 1 << "Byadgi" << true << "100000" << 120.0 << dear_cess << "2|3|1|2|1" << ""
            << "240.00|360.00|120.00|2000.00|1500.00|2000.00|-|106220.00|0.00|100000.00";
        QTest::newRow("verified other place ignores vat_to")
            << "verified" << 1 << "Byadgi" << false << "100000" << 120.0 << dear_cess << "2|3|1|2|1" << ""
            << "240.00|360.00|120.00|2000.00|1500.00|2014.40|-|106234.00|-0.40|100720.00";
        QTest::newRow("verified other place on a GST day")
            << "verified" << 1 << "Byadgi" << true << "10000" << 10.0 << dear_cess << "2|3|1|2|1" << ""
            << "20.00|30.00|10.00|200.00|150.00|520.50|260.25|10930.00|-0.50|10410.00";
        // Agents whose rates were never kept.
        QTest::newRow("verified unrated") << "verified" << 1 << "Byadgi" << false << "100000" << 120.0 << market
                                          << "null|0|0|0|0" << ""
                                          << "0.00|0.00|0.00|0.00|0.00|0.00|-|100000.00|0.00|100000.00";
        QTest::newRow("by number unrated") << "by number" << 1 << "Byadgi" << false << "100000" << 120.0 << dear_cess
                                           << "null|0|0|0|0" << ""
                                           << "0.00|0.00|0.00|2000.00|1500.00|0.00|-|103500.00|0.00|100000.00";
        QTest::newRow("checked unrated") << "checked" << 1 << "Byadgi" << false << "100000" << 120.0 << dear_cess
                                         << "null|0|0|0|0" << ""
                                         << "0.00|0.00|0.00|0.00|1000.00|0.00|-|101000.00|0.00|100000.00";
        // Rounding to the rupee, a half to the even rupee.
        QTest::newRow("1234.50") << "checked" << 3 << "x" << false << "1234.5" << 1.0 << market << "" << ""
                                 << "0.00|0.00|0.00|0.00|0.00|0.00|-|1234.00|-0.50|1234.50";
        QTest::newRow("1235.50") << "by number" << 3 << "x" << false << "1235.5" << 1.0 << market << "" << ""
                                 << "0.00|0.00|0.00|0.00|0.00|0.00|-|1236.00|0.50|1235.50";
        QTest::newRow("1234.56") << "checked" << 3 << "x" << false << "1234.56" << 1.0 << market << "" << ""
                                 << "0.00|0.00|0.00|0.00|0.00|0.00|-|1235.00|0.44|1234.56";
        // A GST tax of 10.05: its halves are 5.02; only a "Hubli" bill by number totals on them.
        const QString igst_only = "0|0|0|0|0|0|5";
        QTest::newRow("by number Hubli halves") << "by number" << 1 << "Hubli" << true << "201" << 0.0 << igst_only
                                                << "" << "" << "0.00|0.00|0.00|0.00|0.00|10.05|5.02|211.00|-0.04|201.00";
        QTest::newRow("by number Rerovo on the tax") << "by number" << 1 << "Rerovo" << true << "201" << 0.0
                                                     << igst_only << "" << ""
                                                     << "0.00|0.00|0.00|0.00|0.00|10.05|5.02|211.00|-0.05|201.00";
        QTest::newRow("verified Hubli halves") << "verified" << 1 << "Hubli" << true << "201" << 0.0 << igst_only
                                               << "" << "" << "0.00|0.00|0.00|0.00|0.00|10.05|5.02|211.04|0.00|201.00";
        // Builty: the item's IGST on the verified bill, the day's VAT on the others.
        QTest::newRow("verified Builty") << "verified" << 4 << "x" << true << "10000" << 5.0 << market << "" << ""
                                         << "0.00|0.00|0.00|0.00|0.00|500.00|-|10500.00|0.00|10000.00";
        QTest::newRow("checked Builty") << "checked" << 4 << "x" << false << "10000" << 5.0 << market << "" << ""
                                        << "0.00|0.00|0.00|0.00|0.00|200.00|-|10200.00|0.00|10000.00";
        QTest::newRow("checked stock transfer") << "checked" << 6 << "x" << false << "10000" << 5.0 << market << ""
                                                << "" << "none";
    }
    void figures()
    {
        QFETCH(QString, rules);
        QFETCH(int, type);
        QFETCH(QString, place);
        QFETCH(bool, gst);
        QFETCH(QString, amount);
        QFETCH(double, bags);
        QFETCH(QString, rates);
        QFETCH(QString, agent);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        const QStringList r = rates.split('|');
        const auto m = [](const QString& t) { return Money::from_text(t); };
        DayBillInput in;
        in.rules = rules_named(rules);
        in.lot_type = type;
        in.place = place;
        in.gst_era = gst;
        in.amount = m(amount);
        in.bags = bags;
        in.rates = ChargeRates{m(r[0]), m(r[1]), m(r[2]), m(r[3]), m(r[4]), m(r[5]), m(r[6])};
        in.stored_round_off = m(stored.isEmpty() ? "0" : stored);
        if (!agent.isEmpty()) in.agent = purchase_seed::agent_rates_of(agent);
        QCOMPARE(purchase_seed::figures_line(day_bill_figures(in)), expected);
    }

    // 36.102 and the checked bill at other places need no day's rates but the cess's:
    // the bill by number is figured without them, the checked one is not.
    void rates_the_other_places_need()
    {
        DayBillInput in;
        in.lot_type = lot_rd;
        in.place = "Byadgi";
        in.amount = Money(1000);
        in.bags = 1;
        in.agent = AgentOwnRates{Money(1), Money(1), Money(1), Money(2), 0};
        in.rules = verified_by_number_rules();
        QVERIFY(day_bill_figures(in).computed);
        in.rules = checked_bill_rules();
        QVERIFY(!day_bill_figures(in).computed);
        in.rules = verified_bill_rules();
        QVERIFY(!day_bill_figures(in).computed);
    }

    // A bill posted as the day bill posts it loads by its number: the lots' day, agent,
    // item and type, the weight made regular, the stored figures and the agent's bill
    // number; a lot taken out of it is left out; by number, only lots of that key.
    void loads_by_number()
    {
        day_rates(vat_day, {{"bagpkng", Money(2)}, {"bagkhml", Money(3)}, {"wtf", Money(1)}, {"cmn", Money(2)},
                            {"cess", rs("1.5")}, {"vat", Money(2)}});
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        const qint64 ledger = seed::account("Round Off Account", 100, 24);
        purchase_seed::weighed_lot(agent, vat_day, item, 2, 160, Money(1000));
        purchase_seed::weighed_lot(agent, vat_day, item, 2, 160, Money(1000));
        const qint64 number = post_day_bill(agent, "Rerovo", vat_day, "45");
        const LoadedPostedBill b = load(number, checked_bill_rules(), QDate(2017, 5, 1), ledger);
        QCOMPARE(b.key.hd_id, agent);
        QCOMPARE(b.key.date, vat_day);
        QCOMPARE(b.key.it_id, item);
        QCOMPARE(b.key.lot_type, int(lot_rd));
        QCOMPARE(b.place, QString("Rerovo"));
        QCOMPARE(b.agents_bill_number, QString("45"));
        QCOMPARE(b.rows.size(), size_t(2));
        QCOMPARE(b.totals.quintals, 3.0);
        QCOMPARE(b.totals.kg, 20.0);
        QCOMPARE(b.figures.grand_total, Money(3400));
        QCOMPARE(b.stored.packing, std::optional<Money>(Money(8)));
        QCOMPARE(b.rate_vat, Money(2));

        take_lot_out_of_bill(c(), {vat_day, fx->fid, 5}, b.rows[1].lot.lot_code);
        QCOMPARE(load(number, checked_bill_rules(), vat_day).rows.size(), size_t(1));

        PostedBillRequest req;
        req.fid = fx->fid;
        req.p_bl_no = number;
        req.rules = verified_by_number_rules();
        req.within = ShowBillKey{vat_day, fx->fid, agent, item, lot_rd};
        QCOMPARE(load_posted_bill(session_books(), req).rows.size(), size_t(1));
        req.within->lot_type = lot_builty;
        QCOMPARE(load_posted_bill(session_books(), req).rows.size(), size_t(0));
    }

    // The verified bill posted again: a new number after the firm's largest, its lots and
    // records under it, the earlier posting gone, a line set to 0 cleared, a lot taken out
    // back among the pending ones; the GST voucher 10,500 = 10,000 + 250 + 250.
    void verified_repost()
    {
        day_rates(gst_day, {});
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        const qint64 hamali = seed::account("Hamali Paid", 3, 24);
        const qint64 kept = purchase_seed::weighed_lot(agent, gst_day, item, 10, 1000, Money(1000), "", lot_rd,
                                                       {{"exp1", hamali}, {"amt1", Money(40)}});
        const qint64 out = purchase_seed::weighed_lot(agent, gst_day, item, 1, 100, Money(1000));
        const qint64 first = post_day_bill(agent, "Rerovo", gst_day, "7");
        write_purchase_register(c(), {fx->fid, agent, gst_day, first, Money(10), 7});
        seed::lot(agent, gst_day, item, 3, Money(1), 1, {{"purchase_bill_number", 120}});
        take_lot_out_of_bill(c(), {gst_day, fx->fid, 5}, out);

        const LoadedPostedBill b = load(first, verified_bill_rules(), gst_day, agent);
        QCOMPARE(b.figures.grand_total, Money(10500));
        DayBillSave s = save_of(b, b.key, "7");
        s.expense_amounts[0] = Money();
        s.grand_total = Money(10500);
        s.others = Money();
        const DayBillSaveResult r = save_verified_bill(session_books().on(c()), s, first);
        QCOMPARE(int(r.kind), int(DayBillSaveResult::saved));
        QCOMPARE(r.p_bl_no, qint64(121));
        QCOMPARE(posting(first), QStringList());
        QCOMPARE(posting(121), QStringList({"Ravi|Cr|10500.00", "Dry Chillies Purchase and Sales A/c|Dr|10000.00",
                                            "Input SGST|Dr|250.00", "Input CGST|Dr|250.00"}));
        QCOMPARE(unbalanced(), QStringList());
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND purchase_bill_number = 121 AND chk = 1 AND amt1 = ?"
                                             " AND exp1 IS NULL",
                       {kept, Money()}),
                 1);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND purchase_bill_number IS NULL AND is_removed = 0", {out}), 1);
        QCOMPARE(count("p_reg", "p_bl_no = 121"), 1);
        QCOMPARE(count("commission_master", "p_bl_no = 121"), 1);
    }

    // The verified bill from a ledger line leaves an RD bill's expense lines out of its
    // grand total (the screen adds them once one is changed): goods 24,815.25 in 10 bags
    // of an agent of Byadgi at his own rates, IGST 5 %, a stored line of 150.00. The same
    // bill handed over by number counts the line.
    void verified_bill_leaves_expense_lines_out()
    {
        day_rates(gst_day, {});
        const qint64 agent = seed::account("Ravi", 1, 22, "Byadgi",
                                           {{"pkng_rate", Money(2)}, {"hml_rate", Money(3)}, {"wtf_rate", Money(1)},
                                            {"cmn_rate", Money(2)}, {"vat_to", 0}});
        const qint64 hamali = seed::account("Hamali Paid", 3, 24);
        purchase_seed::weighed_lot(agent, gst_day, item, 10, 1025, Money(2421), "", lot_rd,
                                   {{"exp1", hamali}, {"amt1", Money(150)}});
        const qint64 number = post_day_bill(agent, "Byadgi", gst_day, "71");
        const LoadedPostedBill b = load(number, verified_bill_rules(), gst_day, agent);
        QCOMPARE(b.expense_amounts[0], Money(150));
        QVERIFY(!b.expenses_added);
        QCOMPARE(b.figures.grand_total, Money(27031));
        QCOMPARE(b.figures.round_off, rs("0.02"));
        QCOMPARE(b.figures.others, Money());
        PostedBillRequest req;
        req.fid = fx->fid;
        req.p_bl_no = number;
        req.rules = verified_by_number_rules();
        req.within = b.key;
        const LoadedPostedBill by_number = load_posted_bill(session_books(), req);
        QVERIFY(by_number.expenses_added);
        QCOMPARE(by_number.figures.others, Money(150));
    }

    // A GST day's tax the bill did not split posts as halves, the first rounded to paise;
    // the register rate is the bill's own.
    void verified_unsplit_tax()
    {
        day_rates(gst_day, {{"vat", Money(4)}});
        const qint64 agent = seed::account("Ravi", 1, 22, "Byadgi");
        purchase_seed::weighed_lot(agent, gst_day, item, 1, 20.1, Money(1000), "", lot_builty);
        const qint64 first = post_day_bill(agent, "Byadgi", gst_day, "8", lot_builty);
        const LoadedPostedBill b = load(first, verified_bill_rules(), gst_day, agent);
        QCOMPARE(b.figures.tax, rs("10.05"));
        QVERIFY(!b.figures.sgst);
        const DayBillSaveResult r = save_verified_bill(session_books().on(c()), save_of(b, b.key, "8"), first);
        QCOMPARE(posting(r.p_bl_no), QStringList({"Ravi|Cr|211.00", "Dry Chillies Purchase and Sales A/c|Dr|201.00",
                                                  "Input SGST|Dr|5.02", "Input CGST|Dr|5.03",
                                                  "Round Off Account|Cr|0.05"}));
        const auto reg = c().first("SELECT tax_rate, type_in_reg FROM cash_book WHERE p_bl_no = ? AND credit IS NOT NULL",
                                   {r.p_bl_no});
        QCOMPARE(reg->money("tax_rate"), Money(4));
        QCOMPARE(reg->text("type_in_reg"), QString("L@4"));
    }

    // The checked bill posted again under its own number: the item row carries the goods
    // with the per-bag charges, then VAT, commission, cess, the round-off either way and
    // the expense lines; the earlier voucher is gone; the register keeps the taxable value.
    void checked_repost_data()
    {
        QTest::addColumn<QString>("round_off");
        QTest::addColumn<QStringList>("rows");
        const QStringList head{"Ravi|Cr|%1", "Dry Chillies Purchase and Sales A/c|Dr|100720.00", "VAT Account|Dr|2014.40",
                               "Purchase Commission Account|Dr|2000.00", "Purchase Cess Account|Dr|1500.00"};
        const auto rows = [&](const QString& total, const QStringList& tail) {
            QStringList out = head;
            out[0] = out[0].arg(total);
            return out + tail;
        };
        QTest::newRow("credits above debits") << "0.4" << rows("106084.80", {"Hamali Paid|Cr|150.00", "Round Off Account|Dr|0.40"});
        QTest::newRow("debits above credits") << "-0.6" << rows("106083.80", {"Hamali Paid|Cr|150.00", "Round Off Account|Cr|0.60"});
    }
    void checked_repost()
    {
        QFETCH(QString, round_off);
        QFETCH(QStringList, rows);
        day_rates(vat_day, {{"bagpkng", Money(2)}, {"bagkhml", Money(3)}, {"wtf", Money(1)}, {"cmn", Money(2)},
                            {"cess", rs("1.5")}, {"vat", Money(2)}});
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        seed::account("Hamali Paid", 3, 24);
        purchase_seed::weighed_lot(agent, vat_day, item, 120, 10000, Money(1000));
        const qint64 number = post_day_bill(agent, "Rerovo", vat_day, "9");
        const qint64 earlier = c().scalar("SELECT q_id FROM cash_book WHERE p_bl_no = ? AND hd_id = ?", {number, agent})
                                   .toLongLong();
        const LoadedPostedBill b = load(number, checked_bill_rules(), vat_day, agent);
        QCOMPARE(b.figures.grand_total, Money(106234));
        DayBillSave s = save_of(b, b.key, "9");
        s.expense_names[1] = "Hamali Paid";
        s.expense_amounts[1] = Money(-150);
        s.round_off = Money::from_text(round_off);
        s.others = Money(-150);
        s.grand_total = rs("106234.40") + s.round_off - Money(150);
        const DayBillSaveResult r = save_checked_agent_bill(session_books().on(c()), s, number);
        QCOMPARE(int(r.kind), int(DayBillSaveResult::saved));
        QCOMPARE(r.p_bl_no, number);
        QCOMPARE(posting(number), rows);
        QCOMPARE(count("cash_book", "q_id = ?", {earlier}), 0);
        QCOMPARE(unbalanced(), QStringList());
        const auto agent_row = c().first("SELECT taxable_value, prt FROM cash_book WHERE p_bl_no = ? AND hd_id = ?",
                                         {number, agent});
        QCOMPARE(agent_row->money("taxable_value"), rs("100720"));
        QCOMPARE(c().scalar("SELECT prt FROM cash_book WHERE p_bl_no = ? AND debit IS NOT NULL ORDER BY sr_no LIMIT 1",
                            {number})
                     .toString(),
                 QString(" Bill No-9"));
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = ? AND amt2 = ?", {number, Money(-150)}), 1);
    }

    // The checked bill posted again on a GST day posts as that day's bills do: the tax as
    // Input SGST and Input CGST (halves of a tax the bill did not split), the commission
    // and cess within the purchase debit, and nothing of them into the round-off. A bill of
    // 10,000.00 in 12 bags at the market's rates (commission 2 %, cess 1.5 %), loaded by
    // each screen's rules.
    void checked_repost_on_a_gst_day_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::newRow("checked") << "checked";
        QTest::newRow("verified") << "verified";
    }
    void checked_repost_on_a_gst_day()
    {
        QFETCH(QString, rules);
        day_rates(gst_day, {{"bagpkng", Money(2)}, {"bagkhml", Money(3)}, {"wtf", Money(1)}, {"cmn", Money(2)},
                            {"cess", rs("1.5")}, {"vat", Money(2)}});
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        purchase_seed::weighed_lot(agent, gst_day, item, 12, 1000, Money(1000));
        const qint64 number = post_day_bill(agent, "Rerovo", gst_day, "12");
        const LoadedPostedBill b = load(number, rules_named(rules), gst_day, agent);
        const DayBillFigures& f = b.figures;
        QVERIFY(f.commission > Money());
        QVERIFY(f.cess > Money());
        const DayBillSaveResult r = save_checked_agent_bill(session_books().on(c()), save_of(b, b.key, "12"), number);
        QCOMPARE(int(r.kind), int(DayBillSaveResult::saved));
        QCOMPARE(unbalanced(), QStringList());
        const Money sgst = f.sgst ? *f.sgst : f.tax.divided_by(2, 2, Money::Rounding::HalfEven);
        const Money cgst = f.cgst ? *f.cgst : f.tax - sgst;
        const Money purchase = b.totals.amount + f.packing + f.hamali + f.weighing_fee + f.commission + f.cess;
        QStringList expected{"Ravi|Cr|" + f.grand_total.to_string(2),
                             "Dry Chillies Purchase and Sales A/c|Dr|" + purchase.to_string(2),
                             "Input SGST|Dr|" + sgst.to_string(2), "Input CGST|Dr|" + cgst.to_string(2)};
        const Money rounding = f.grand_total - purchase - sgst - cgst;
        if (rounding > Money()) expected << "Round Off Account|Dr|" + rounding.to_string(2);
        if (rounding < Money()) expected << "Round Off Account|Cr|" + (-rounding).to_string(2);
        QCOMPARE(posting(number), expected);
        QVERIFY2(rounding.abs() < Money(1), qPrintable(rounding.to_string(2)));
    }

    // An interstate checked bill: two rows with the return codes; a stock-transfer bill keeps
    // the mark its first posting had.
    void checked_interstate_and_stock_transfer()
    {
        c().insert_row("trantype", {{"code", "IP"}, {"disc", "Interstate purchase"}});
        c().insert_row("purpose_master", {{"code", 3}, {"disc", "Resale"}});
        const qint64 agent = seed::account("Ravi", 1, 22, "Nagpur");
        purchase_seed::weighed_lot(agent, vat_day, item, 1, 100, Money(1000), "", lot_interstate, {{"vat_rt", Money(2)}});
        DayBillRequest req;
        req.key = {vat_day, fx->fid, agent, item, lot_interstate};
        DayBillSave first = save_of(load_day_bill(session_books(), req), req.key, "10");
        first.return_codes_shown = true;
        first.trantype = "Interstate purchase";
        first.purpose = "Resale";
        const qint64 number = save_day_bill(session_books().on(c()), first).p_bl_no;
        const LoadedPostedBill b = load(number, checked_bill_rules(), vat_day, agent);
        QCOMPARE(b.rate_vat, Money(2));
        DayBillSave s = save_of(b, b.key, "10");
        s.return_codes_shown = true;
        s.trantype = "Interstate purchase";
        QCOMPARE(int(save_checked_agent_bill(session_books().on(c()), s, number).kind), int(DayBillSaveResult::no_purpose));
        s.purpose = "Resale";
        QCOMPARE(int(save_checked_agent_bill(session_books().on(c()), s, number).kind), int(DayBillSaveResult::saved));
        QCOMPARE(posting(number), QStringList({"Ravi|Cr|1020.00", "Dry Chillies Purchase and Sales A/c|Dr|1020.00"}));
        const auto agent_row = c().first("SELECT type_in_reg, trantype, purpose FROM cash_book WHERE p_bl_no = ?"
                                         " AND credit IS NOT NULL",
                                         {number});
        QCOMPARE(agent_row->text("type_in_reg"), QString("INTR"));
        QCOMPARE(agent_row->text("trantype"), QString("IP"));
        QCOMPARE(agent_row->i64("purpose"), qint64(3));

        const qint64 moved = seed::account("Gopal", 1, 22, "Byadgi");
        const qint64 code = purchase_seed::weighed_lot(moved, vat_day, item, 1, 100, Money(1000), "11", lot_stock_transfer,
                                                       {{"purchase_bill_number", 60}});
        PurchaseJournal j;
        j.fid = fx->fid;
        j.date = vat_day;
        j.p_bl_no = 60;
        j.agent = moved;
        j.lot_type = lot_stock_transfer;
        j.it_id = item;
        j.item_name = "Dry Chillies";
        j.agents_bill_number = "11";
        j.grand_total = j.taxable_value = Money(1000);
        post_purchase_bill_journal(session_books().on(c()), j);
        const LoadedPostedBill t = load(60, checked_bill_rules(), vat_day, moved);
        DayBillSave ts = save_of(t, t.key, "11");
        ts.lot_codes = {code};
        ts.grand_total = ts.taxable_value = ts.totals.amount;
        QCOMPARE(int(save_checked_agent_bill(session_books().on(c()), ts, 60).kind), int(DayBillSaveResult::saved));
        QCOMPARE(count("cash_book", "p_bl_no = 60 AND stk_trns = 1"), 2);
    }

    // The refusals in their order write nothing; a total below 0 has no information on
    // the checked bill.
    void refusals_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("kind");
        using R = DayBillSaveResult;
        for (const char* form : {"verified", "checked"}) {
            QTest::newRow(qPrintable(QString(form) + " no total")) << form << "total" << int(R::no_information);
            QTest::newRow(qPrintable(QString(form) + " purpose")) << form << "purpose" << int(R::no_purpose);
            QTest::newRow(qPrintable(QString(form) + " account")) << form << "account" << int(R::expense_account);
            QTest::newRow(qPrintable(QString(form) + " number used")) << form << "used" << int(R::bill_number_used);
        }
        QTest::newRow("checked negative total") << "checked" << "negative" << int(R::no_information);
    }
    void refusals()
    {
        QFETCH(QString, form);
        QFETCH(QString, fault);
        QFETCH(int, kind);
        day_rates(gst_day, {});
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        seed::lot(agent, QDate(2017, 8, 2), item, 9, Money(1000), 1, {{"purchase_bill_number", 40}, {"agents_bill_number", "15"}});
        purchase_seed::weighed_lot(agent, gst_day, item, 1, 100, Money(1000));
        const qint64 number = post_day_bill(agent, "Rerovo", gst_day, "16");
        const LoadedPostedBill b = load(number, verified_bill_rules(), gst_day, agent);
        DayBillSave s = save_of(b, b.key, "16");
        if (fault == "total") s.grand_total = Money();
        if (fault == "negative") s.grand_total = Money(-5);
        if (fault == "purpose") s.return_codes_shown = true;
        if (fault == "account") {
            s.expense_names[2] = "Nobody";
            s.expense_amounts[2] = Money(5);
        }
        if (fault == "used") s.agents_bill_number = "15";
        const qint64 rows = count("cash_book"), vouchers = count("qntr_master");
        const DayBillSaveResult r =
            form == "verified" ? save_verified_bill(session_books().on(c()), s, number) : save_checked_agent_bill(session_books().on(c()), s, number);
        QCOMPARE(int(r.kind), kind);
        QCOMPARE(count("cash_book"), rows);
        QCOMPARE(count("qntr_master"), vouchers);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = ?", {number}), 1);
    }

    // A failure part-way leaves the earlier posting and the lots as they were.
    void a_failure_leaves_the_posting()
    {
        day_rates(gst_day, {});
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        purchase_seed::weighed_lot(agent, gst_day, item, 1, 100, Money(1000));
        const qint64 number = post_day_bill(agent, "Rerovo", gst_day, "17");
        const LoadedPostedBill b = load(number, verified_bill_rules(), gst_day, agent);
        const QStringList before = posting(number);
        if (fx->is_postgres()) {
            c().exec("CREATE OR REPLACE FUNCTION yb_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                     "END $$ LANGUAGE plpgsql");
            c().exec("CREATE TRIGGER yb_refuse_rows BEFORE INSERT ON cash_book FOR EACH ROW EXECUTE FUNCTION yb_refuse()");
        } else {
            c().exec("CREATE TRIGGER yb_refuse_rows BEFORE INSERT ON cash_book BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        QVERIFY_THROWS_EXCEPTION(db::Error, save_verified_bill(session_books().on(c()), save_of(b, b.key, "17"), number));
        QVERIFY_THROWS_EXCEPTION(db::Error, save_checked_agent_bill(session_books().on(c()), save_of(b, b.key, "17"), number));
        c().exec(fx->is_postgres() ? "DROP TRIGGER yb_refuse_rows ON cash_book" : "DROP TRIGGER yb_refuse_rows");
        QCOMPARE(posting(number), before);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = ?", {number}), 1);
    }

    // TDS on commission: a re-post and a re-date leave it as it was; a deletion and a
    // transfer work it out again for the agents concerned.
    void tds_follows_the_commission()
    {
        session().firm_is_tds = true;
        day_rates(vat_day, {{"cmn", Money(2)}});
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        const qint64 other = seed::account("Gopal", 1, 22, "Rerovo");
        purchase_seed::weighed_lot(agent, vat_day, item, 1, 50000, Money(1000));
        const qint64 first = post_day_bill(agent, "Rerovo", vat_day, "1");
        const QDate next_day = vat_day.addDays(1);
        day_rates(next_day, {{"cmn", Money(2)}});
        const qint64 lot2 = purchase_seed::weighed_lot(agent, next_day, item, 1, 50000, Money(1000));
        const qint64 second = post_day_bill(agent, "Rerovo", next_day, "2");
        QCOMPARE(tds_of(agent), QStringList{"1000.00"});  // 5 % of 20000 reached on the second bill

        const LoadedPostedBill b = load(second, checked_bill_rules(), next_day, agent);
        const DayBillSaveResult checked = save_checked_agent_bill(session_books().on(c()), save_of(b, b.key, "2"), second);
        QCOMPARE(int(checked.kind), int(DayBillSaveResult::saved));
        QCOMPARE(tds_of(agent), QStringList{"1000.00"});
        DayBillSave verified = save_of(b, b.key, "2");
        verified.revision = checked.revision;  // the bill as it stands after that save
        const qint64 reposted = save_verified_bill(session_books().on(c()), verified, second).p_bl_no;
        QCOMPARE(tds_of(agent), QStringList{"1000.00"});
        const QDate later = next_day.addDays(1);
        move_bill_to_date(session_books().on(c()), {next_day, fx->fid, 5}, {lot2}, later, reposted);
        QCOMPARE(tds_of(agent), QStringList{"1000.00"});
        QCOMPARE(count("cash_book", "p_bl_no = ? AND tr_dt <> ?", {reposted, later}), 0);

        const TdsYear tds{true, session().year_from, session().year_to};
        BillMove m{{later, fx->fid, 5}, agent, {lot2}, "Gopal", std::nullopt, reposted};
        QCOMPARE(int(transfer_posted_bill(session_books().on(c()), m, tds).kind), int(BillMoveResult::moved));
        QCOMPARE(tds_of(agent), QStringList());
        QCOMPARE(tds_of(other), QStringList());
        QCOMPARE(count("cash_book", "p_bl_no = ? AND hd_id = ? AND credit IS NOT NULL", {reposted, other}), 1);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND hd_id = ?", {lot2, other}), 1);
        QCOMPARE(unbalanced(), QStringList());

        delete_posted_bill(session_books().on(c()), {vat_day, fx->fid, 5}, first, agent,
                           {c().scalar("SELECT lot_code FROM daily_entry_master WHERE purchase_bill_number = ?", {first})
                                .toLongLong()},
                           tds);
        QCOMPARE(count("daily_entry_master", "purchase_bill_number = ?", {first}), 0);
        QCOMPARE(count("cash_book", "p_bl_no = ?", {first}), 0);
        QCOMPARE(tds_of(agent), QStringList());
    }

    // A TDS firm's bill saved again, deleted or transferred works the agent's year out again
    // from what the journal holds once the save's removals and rows are in: a deduction of a bill since
    // taken back (its TDS left behind), another agent's such deduction and the agent's
    // earlier ones go, and the year's deductions are written again, row for row as before
    // (particulars, bills, the voucher they join, the start dates).
    void tds_worked_out_again_from_the_journal_after_the_save_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("rows");
        // The second bill saved again: its first TDS in its voucher, the third bill's later
        // one moved there too.
        const QStringList saved{
            "Gopal|start -",
            "Ravi|start 2017-05-17",
            "Ravi|2017-05-16|Dr|1000.00|First Time TDS for Commission 20000.00|2|voucher of 2",
            "Ravi|2017-05-17|Dr|500.00|TDS for Commission 10000.00-Bill No 3|3|voucher of 2",
            "TDS On Commission|2017-05-16|Cr|1000.00|First Time TDS for Commission 20000.00|2|voucher of 2",
            "TDS On Commission|2017-05-17|Cr|500.00|TDS for Commission 10000.00-Bill No 3|3|voucher of 2"};
        QTest::newRow("posted again under a new number") << "verified" << saved;
        QTest::newRow("posted again under its own number") << "checked" << saved;
        // Deleted: the first TDS reached on the third bill, in a voucher of its own.
        // Transferred to the other agent: each agent's year worked out again, each in a voucher
        // of its own.
        QTest::newRow("transferred")
            << "transferred"
            << QStringList{"Gopal|start 2017-05-16", "Ravi|start 2017-05-17",
                           "Gopal|2017-05-16|Dr|1000.00|First Time TDS for Commission 20000.00|2|voucher of -",
                           "Ravi|2017-05-17|Dr|1000.00|First Time TDS for Commission 20000.00|3|voucher of -",
                           "TDS On Commission|2017-05-16|Cr|1000.00|First Time TDS for Commission 20000.00|2|voucher of -",
                           "TDS On Commission|2017-05-17|Cr|1000.00|First Time TDS for Commission 20000.00|3|voucher of -"};
        // To an agent with no bill of its own: the bill alone is below the threshold there; the
        // agent's first TDS reached on the third bill.
        QTest::newRow("transferred to an agent with no bill of its own")
            << "transferred, none"
            << QStringList{"Gopal|start -", "Ravi|start 2017-05-17",
                           "Ravi|2017-05-17|Dr|1000.00|First Time TDS for Commission 20000.00|3|voucher of -",
                           "TDS On Commission|2017-05-17|Cr|1000.00|First Time TDS for Commission 20000.00|3|voucher of -"};
        // To its own agent: the year worked out again once, in a voucher of its own.
        QTest::newRow("transferred to its own agent")
            << "transferred, same"
            << QStringList{"Gopal|start -", "Ravi|start 2017-05-17",
                           "Ravi|2017-05-16|Dr|1000.00|First Time TDS for Commission 20000.00|2|voucher of -",
                           "Ravi|2017-05-17|Dr|500.00|TDS for Commission 10000.00-Bill No 3|3|voucher of -",
                           "TDS On Commission|2017-05-16|Cr|1000.00|First Time TDS for Commission 20000.00|2|voucher of -",
                           "TDS On Commission|2017-05-17|Cr|500.00|TDS for Commission 10000.00-Bill No 3|3|voucher of -"};
        // A lot moved by its number moves alone: nothing of the TDS changes, the deductions of the
        // bills taken back left as they were.
        // The third bill to an agent with a deduction of its own: its later TDS names the bill's
        // own number as the lots moved with it carry it.
        QTest::newRow("transferred to an agent with a deduction of its own")
            << "transferred, later"
            << QStringList{"Gopal|start 2017-05-17", "Ravi|start 2017-05-16",
                           "Gopal|2017-05-16|Dr|1000.00|First Time TDS for Commission 20000.00|the other's second|voucher of -",
                           "Gopal|2017-05-17|Dr|500.00|TDS for Commission 10000.00-Bill No 3|3|voucher of -",
                           "Ravi|2017-05-16|Dr|1000.00|First Time TDS for Commission 20000.00|2|voucher of -",
                           "TDS On Commission|2017-05-16|Cr|1000.00|First Time TDS for Commission 20000.00|2|voucher of -",
                           "TDS On Commission|2017-05-16|Cr|1000.00|First Time TDS for Commission 20000.00|the other's second|voucher of -",
                           "TDS On Commission|2017-05-17|Cr|500.00|TDS for Commission 10000.00-Bill No 3|3|voucher of -"};
        QTest::newRow("one lot transferred by its number")
            << "transferred, lot"
            << QStringList{"Gopal|start -", "Ravi|start 2017-05-17",
                           "Gopal|2017-05-06|Dr|200.00|TDS of a bill taken back|902|voucher of -",
                           "Ravi|2017-05-05|Dr|300.00|TDS of a bill taken back|901|voucher of -",
                           "Ravi|2017-05-16|Dr|1000.00|First Time TDS for Commission 20000.00|2|voucher of 2",
                           "Ravi|2017-05-17|Dr|500.00|TDS for Commission 10000.00-Bill No 3|3|voucher of 3",
                           "TDS On Commission|2017-05-05|Cr|300.00|TDS of a bill taken back|901|voucher of -",
                           "TDS On Commission|2017-05-06|Cr|200.00|TDS of a bill taken back|902|voucher of -",
                           "TDS On Commission|2017-05-16|Cr|1000.00|First Time TDS for Commission 20000.00|2|voucher of 2",
                           "TDS On Commission|2017-05-17|Cr|500.00|TDS for Commission 10000.00-Bill No 3|3|voucher of 3"};
        QTest::newRow("deleted") << "deleted"
                                 << QStringList{"Gopal|start -", "Ravi|start 2017-05-17",
                                                "Ravi|2017-05-17|Dr|1000.00|First Time TDS for Commission 20000.00|3|voucher of -",
                                                "TDS On Commission|2017-05-17|Cr|1000.00|First Time TDS for Commission 20000.00|3|voucher of -"};
    }
    void tds_worked_out_again_from_the_journal_after_the_save()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, rows);
        session().firm_is_tds = true;
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        const qint64 other = seed::account("Gopal", 1, 22, "Rerovo");
        const QDate next_day = vat_day.addDays(1);
        const AgentDays days = three_days_of_bills(agent);
        const std::vector<qint64>& lots = days.lots;
        const std::vector<qint64>& bills = days.bills;
        QCOMPARE(tds_of(agent), (QStringList{"1000.00", "500.00"}));
        // The other agent's own bill, below the threshold by itself; or two, above it together.
        const auto others_bill_of = [&](const QDate& day, const QString& number) {
            purchase_seed::weighed_lot(other, day, item, 1, 50000, Money(1000));
            return post_day_bill(other, "Rerovo", day, number);
        };
        const bool later = step == "transferred, later";
        const qint64 others_bill =
            step == "transferred" || step == "transferred, lot" || later ? others_bill_of(vat_day, "7") : 0;
        const qint64 others_second = later ? others_bill_of(next_day, "8") : 0;
        QCOMPARE(tds_of(other), later ? QStringList{"1000.00"} : QStringList());
        // Deductions of bills taken back since, the agent's and another's, left behind.
        const qint64 account = c().scalar("SELECT hd_id FROM head_master WHERE hd_nm = ?", {"TDS On Commission"}).toLongLong();
        QVERIFY(account > 0);
        seed::voucher(vat_day.addDays(-10), 0, {{account, Money(300)}, {agent, Money(-300)}},
                      {{"is_commission_tds", 1}, {"p_bl_no", 901}, {"prt", "TDS of a bill taken back"}});
        seed::voucher(vat_day.addDays(-9), 0, {{account, Money(200)}, {other, Money(-200)}},
                      {{"is_commission_tds", 1}, {"p_bl_no", 902}, {"prt", "TDS of a bill taken back"}});

        // The second bill, or the third after the other agent's first deduction.
        const size_t moved = later ? 2 : 1;
        const qint64 bill = bills[moved];
        if (step == "deleted") {
            delete_posted_bill(session_books().on(c()), {next_day, fx->fid, 5}, bill, agent, {lots[1]},
                               {true, session().year_from, session().year_to});
        } else if (step.startsWith("transferred")) {
            // To the other agent, to the bill's own, or the bill's lot alone by its number.
            const BillMove m{{later ? next_day.addDays(1) : next_day, fx->fid, 5}, agent, {lots[moved]},
                             step == "transferred, same" ? "Ravi" : "Gopal",
                             step == "transferred, lot" ? std::optional<qint64>(1) : std::nullopt, bill};
            const qint64 vouchers = count("qntr_master");
            QCOMPARE(int(transfer_posted_bill(session_books().on(c()), m, {true, session().year_from, session().year_to}).kind),
                     int(BillMoveResult::moved));
            // A voucher id for each agent's year worked out again, its deductions or none.
            QCOMPARE(count("qntr_master") - vouchers, step == "transferred, lot" ? 0 : step == "transferred, same" ? 1 : 2);
        } else {
            const LoadedPostedBill b = load(bill, checked_bill_rules(), next_day, agent);
            const DayBillSaveResult r = step == "checked"
                                            ? save_checked_agent_bill(session_books().on(c()), save_of(b, b.key, "2"), bill)
                                            : save_verified_bill(session_books().on(c()), save_of(b, b.key, "2"), bill);
            QCOMPARE(int(r.kind), int(DayBillSaveResult::saved));
        }
        // The bills' numbers as the test names them: the first 1, the second 2 (under
        // whichever number it now stands), the third 3.
        const qint64 second = c().scalar("SELECT COALESCE(MAX(purchase_bill_number), 0) FROM daily_entry_master WHERE lot_code = ?",
                                         {lots[1]})
                                  .toLongLong();
        const auto bill_named = [&](const db::Row& r, const char* column) {
            if (r.is_null(column)) return QString("-");
            const qint64 n = r.i64(column);
            return n == bills[0] ? QString("1") : n == second ? QString("2") : n == bills[2] ? QString("3")
                 : n == others_bill ? QString("the other's") : n == others_second ? QString("the other's second")
                 : QString::number(n);
        };
        QCOMPARE(tds_rows_of(agent, other, bill_named), rows);
        QCOMPARE(count("head_master", "is_cancelled = 1"), 0);
        QCOMPARE(unbalanced(), QStringList());
    }

    // Copy B deletes the new agent's own bill between copy A's reads of a transfer and A's
    // lock: what A read of the new agent's year, read again under the lock, has moved, so A
    // runs again and works that year out without B's bill, as a transfer made after B's
    // delete does (the new agent's deductions, made of B's bill and the one moved, not kept).
    void a_transfer_worked_out_again_after_another_copys_delete()
    {
        if (c().is_sqlite()) QSKIP("SQLite holds one writer from the start of its transaction");
        session().firm_is_tds = true;
        const TdsYear tds{true, session().year_from, session().year_to};
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        const AgentDays days = three_days_of_bills(agent);
        const std::vector<qint64>& bills = days.bills;
        // The other agent's own bill, which copy B deletes.
        const qint64 other = seed::account("Gopal", 1, 22, "Rerovo");
        const qint64 others_lot = purchase_seed::weighed_lot(other, vat_day, item, 1, 50000, Money(1000));
        const qint64 others_bill = post_day_bill(other, "Rerovo", vat_day, "7");
        db::Connection b("yb_copy_b", c().link().target(), false);
        {
            const BetweenStatements between("AND lot_code IN (", [&] {
                delete_posted_bill(session_books().on(b), {vat_day, fx->fid, 5}, others_bill, other, {others_lot}, tds);
            });
            const BillMove m{{vat_day.addDays(1), fx->fid, 5}, agent, {days.lots[1]}, "Gopal", std::nullopt, bills[1]};
            QCOMPARE(int(transfer_posted_bill(session_books().on(c()), m, tds).kind), int(BillMoveResult::moved));
            QVERIFY(between.ran());
        }
        QCOMPARE(count("cash_book", "p_bl_no = ?", {others_bill}), 0);
        QCOMPARE(count("cash_book", "p_bl_no = ? AND hd_id = ? AND credit IS NOT NULL", {bills[1], other}), 1);
        const auto bill_named = [&](const db::Row& r, const char* column) {
            if (r.is_null(column)) return QString("-");
            const qint64 n = r.i64(column);
            return n == bills[0] ? QString("1") : n == bills[1] ? QString("2") : n == bills[2] ? QString("3")
                                                                               : QString::number(n);
        };
        QCOMPARE(tds_rows_of(agent, other, bill_named),
                 (QStringList{"Gopal|start -", "Ravi|start 2017-05-17",
                              "Ravi|2017-05-17|Dr|1000.00|First Time TDS for Commission 20000.00|3|voucher of -",
                              "TDS On Commission|2017-05-17|Cr|1000.00|First Time TDS for Commission 20000.00|3|voucher of -"}));
        QCOMPARE(count("head_master", "is_cancelled = 1"), 0);
        QCOMPARE(unbalanced(), QStringList());
    }

    // A TDS firm's first deduction, made as a bill is posted or saved again, makes the firm's
    // TDS account with the save's rows: on a server the save waits no more often than the same
    // save with the account there.
    void first_deduction_makes_the_tds_account_without_a_wait_data()
    {
        QTest::addColumn<QString>("save");
        QTest::newRow("a day bill posted") << "posted";
        QTest::newRow("a posted bill saved again under its own number") << "checked";
    }
    void first_deduction_makes_the_tds_account_without_a_wait()
    {
        QFETCH(QString, save);
        session().firm_is_tds = true;
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        const QDate next_day = vat_day.addDays(1);
        std::vector<qint64> bills;
        const auto post = [&](const QDate& day) {
            day_rates(day, {{"cmn", Money(2)}});
            purchase_seed::weighed_lot(agent, day, item, 1, 50000, Money(1000));
            bills.push_back(post_day_bill(agent, "Rerovo", day, QString::number(bills.size() + 1)));
        };
        const auto before_the_first_deduction = [&] {
            c().exec("DELETE FROM cash_book WHERE is_commission_tds = 1");
            c().exec("DELETE FROM head_master WHERE hd_nm = ?", {commission_tds_account_name()});
            c().exec("UPDATE head_master SET tds_start_date = NULL");
        };
        post(vat_day);
        if (save == "checked") {
            post(next_day);
            before_the_first_deduction();
        }
        // The save's round trips (0 when it was not saved).
        qint64 revision = 0;  // the bill's as the last save left it
        const auto saved = [&]() -> quint64 {
            if (save == "posted") {
                const quint64 before = c().link().round_trips();
                const size_t posted = bills.size();
                post(next_day);
                return bills.size() > posted && bills.back() > 0 ? c().link().round_trips() - before + 1 : 0;
            }
            const LoadedPostedBill b = load(bills[1], checked_bill_rules(), next_day, agent);
            DayBillSave s = save_of(b, b.key, "2");
            s.revision = revision;
            const quint64 from = c().link().round_trips();
            const DayBillSaveResult r = save_checked_agent_bill(session_books().on(c()), s, bills[1]);
            revision = r.revision;
            return r.kind == DayBillSaveResult::saved ? c().link().round_trips() - from + 1 : 0;
        };
        const quint64 making = saved();
        QVERIFY(making > 0);
        QCOMPARE(count("head_master", "hd_nm = ?", {commission_tds_account_name()}), 1);
        QCOMPARE(tds_of(agent), QStringList{"1000.00"});
        QCOMPARE(count("cash_book", "is_commission_tds = 1 AND credit IS NOT NULL AND hd_id = (SELECT hd_id FROM head_master"
                                    " WHERE hd_nm = ?)",
                       {commission_tds_account_name()}),
                 1);
        // The same save with the account there (a day bill's: again the agent's first deduction).
        if (save == "posted") {
            before_the_first_deduction();
            c().insert_row("head_master", {{"fid", fx->fid}, {"hd_nm", commission_tds_account_name()}, {"tp", 3}, {"gr_id", 24}});
        }
        QCOMPARE(making, saved());
    }

    // A TDS firm's first deductions, made as a bill is transferred to an agent whose year it
    // takes over the threshold, make the firm's TDS account with the transfer's rows, once for
    // both agents: on a server the transfer waits no more often than a transfer to that agent
    // with the account there.
    void first_deduction_made_by_a_transfer_makes_the_tds_account_without_a_wait()
    {
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        const qint64 other = seed::account("Gopal", 1, 22, "Rerovo");
        // Posted while the firm deducted none: no deduction, no TDS account.
        const AgentDays days = three_days_of_bills(agent);
        purchase_seed::weighed_lot(other, vat_day, item, 1, 50000, Money(1000));
        post_day_bill(other, "Rerovo", vat_day, "7");
        session().firm_is_tds = true;
        QCOMPARE(count("head_master", "hd_nm = ?", {commission_tds_account_name()}), 0);
        const TdsYear tds{true, session().year_from, session().year_to};
        // The bill of the `i`th day given to the other agent: the transfer's round trips.
        const auto transferred = [&](size_t i) -> quint64 {
            const BillMove m{{vat_day.addDays(qint64(i)), fx->fid, 5}, agent, {days.lots[i]}, "Gopal", std::nullopt,
                             days.bills[i]};
            const quint64 from = c().link().round_trips();
            const BillMoveResult r = transfer_posted_bill(session_books().on(c()), m, tds);
            return r.kind == BillMoveResult::moved ? c().link().round_trips() - from + 1 : 0;
        };
        const quint64 making = transferred(1);
        QVERIFY(making > 0);
        QCOMPARE(count("head_master", "hd_nm = ?", {commission_tds_account_name()}), 1);
        // Both agents' first deductions, the old agent's (its first and third bills) made first.
        QCOMPARE(tds_of(agent), QStringList{"1000.00"});
        QCOMPARE(tds_of(other), QStringList{"1000.00"});
        QCOMPARE(making, transferred(2));
        QCOMPARE(count("head_master", "hd_nm = ?", {commission_tds_account_name()}), 1);
        QCOMPARE(tds_of(agent), QStringList());
        QCOMPARE(tds_of(other), (QStringList{"1000.00", "500.00"}));
        QCOMPARE(unbalanced(), QStringList());
    }

    // A firm that deducts no TDS (any more): a bill saved again, deleted or transferred still
    // takes back the TDS its agent was charged with it, start date and deductions alike, and
    // works nothing out again.
    void tds_taken_back_where_the_firm_deducts_none_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("saved again") << "saved again";
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("transferred") << "transferred";
    }
    void tds_taken_back_where_the_firm_deducts_none()
    {
        QFETCH(QString, step);
        session().firm_is_tds = true;
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        seed::account("Gopal", 1, 22, "Rerovo");
        const QDate next_day = vat_day.addDays(1);
        std::vector<qint64> lots, bills;
        for (const QDate& day : {vat_day, next_day}) {
            day_rates(day, {{"cmn", Money(2)}});
            lots.push_back(purchase_seed::weighed_lot(agent, day, item, 1, 50000, Money(1000)));
            bills.push_back(post_day_bill(agent, "Rerovo", day, QString::number(bills.size() + 1)));
        }
        QCOMPARE(tds_of(agent), QStringList{"1000.00"});
        QVERIFY(!c().first("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {agent})->is_null("tds_start_date"));

        session().firm_is_tds = false;
        const TdsYear no_tds{false, session().year_from, session().year_to};
        if (step == "saved again") {
            const LoadedPostedBill b = load(bills[0], checked_bill_rules(), vat_day, agent);
            QCOMPARE(int(save_checked_agent_bill(session_books().on(c()), save_of(b, b.key, "1"), bills[0]).kind),
                     int(DayBillSaveResult::saved));
        } else if (step == "deleted") {
            delete_posted_bill(session_books().on(c()), {vat_day, fx->fid, 5}, bills[0], agent, {lots[0]}, no_tds);
        } else {
            BillMove m{{vat_day, fx->fid, 5}, agent, {lots[0]}, "Gopal", std::nullopt, bills[0]};
            QCOMPARE(int(transfer_posted_bill(session_books().on(c()), m, no_tds).kind), int(BillMoveResult::moved));
        }
        QCOMPARE(count("cash_book", "is_commission_tds = 1"), 0);
        QVERIFY(c().first("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {agent})->is_null("tds_start_date"));
        QCOMPARE(unbalanced(), QStringList());
    }

    // Deleting takes the bill's records beside the journal along; transferring takes its
    // register and commission rows; a lot of the bill moves alone.
    void deletion_and_transfer_records()
    {
        day_rates(vat_day, {});
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        seed::account("Gopal", 1, 22, "Rerovo");
        const qint64 a = seed::lot(agent, vat_day, item, 1, Money(1000), 1, {{"type", 1}});
        const qint64 b = seed::lot(agent, vat_day, item, 2, Money(1000), 1, {{"type", 1}});
        seed::bag(a, seed::Bag::gunny, 100);
        seed::bag(b, seed::Bag::gunny, 100);
        const qint64 number = post_day_bill(agent, "Rerovo", vat_day, "3");
        write_purchase_register(c(), {fx->fid, agent, vat_day, number, Money(10), 3});
        const BillScope scope{vat_day, fx->fid, 5};
        BillMove lot{scope, agent, {a, b}, "Gopal", 2, number};
        transfer_posted_bill(session_books().on(c()), lot, {});
        QCOMPARE(count("daily_entry_master", "hd_id = ? AND lot_code = ?", {agent, a}), 1);
        QCOMPARE(count("cash_book", "hd_id = ? AND p_bl_no = ?", {agent, number}), 1);
        QCOMPARE(count("p_reg", "hd_id = ?", {agent}), 1);
        BillMove whole{scope, agent, {a}, "Gopal", std::nullopt, number};
        transfer_posted_bill(session_books().on(c()), whole, {});
        QCOMPARE(count("p_reg", "hd_id = ?", {agent}), 0);
        QCOMPARE(count("commission_master", "hd_id = ?", {agent}), 0);
        QCOMPARE(count("cash_book", "hd_id = ? AND p_bl_no = ?", {agent, number}), 0);
        BillMove nobody{scope, agent, {a}, "Nobody", std::nullopt, number};
        QCOMPARE(int(transfer_posted_bill(session_books().on(c()), nobody, {}).kind), int(BillMoveResult::invalid_account));

        delete_posted_bill(session_books().on(c()), scope, number, agent, {a}, {});
        for (const char* table : {"p_reg", "commission_master", "cash_book"})
            QCOMPARE(count(table, "p_bl_no = ?", {number}), 0);
        QCOMPARE(count("daily_entry_master", "lot_code = ?", {a}), 0);
        QCOMPARE(count("ind_wt_master", "lot_code = ?", {a}), 0);
    }

    // Print: the figures on the first lot only, "others" as shown (the bill's expense lines,
    // which the purchase book counts: a print changes no figure of the books), no association
    // fee whatever the lot held, the round off twice, the agent's bill number only when typed.
    void printed_figures()
    {
        day_rates(vat_day, {});
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        const qint64 a = purchase_seed::weighed_lot(agent, vat_day, item, 1, 100, Money(1000));
        const qint64 b = purchase_seed::weighed_lot(agent, vat_day, item, 1, 100, Money(1000));
        const qint64 number = post_day_bill(agent, "Rerovo", vat_day, "4");
        const LoadedPostedBill bill = load(number, checked_bill_rules(), vat_day, agent);
        DayBillSave s = save_of(bill, bill.key, "");
        s.others = Money(25);
        s.round_off = Money::from_text("0.40");
        s.grand_total = Money::from_text("2025.40");
        c().exec("UPDATE daily_entry_master SET asf = ? WHERE lot_code = ?", {Money(7), a});
        write_printed_bill(session_books().on(c()), s, number);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND others = ? AND agnt_amt = ?", {a, Money(25), s.grand_total}), 1);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND asf = ? AND rndf = ? AND roundoff = ?",
                       {a, Money(), s.round_off, s.round_off}),
                 1);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND agnt_amt IS NULL", {b}), 1);
        QCOMPARE(count("daily_entry_master", "agents_bill_number = '4'"), 2);
        s.agents_bill_number = "44";
        write_printed_bill(session_books().on(c()), s, number);
        QCOMPARE(count("daily_entry_master", "agents_bill_number = '44'"), 2);
    }

    // Two workstations posting their bills again at once never share a number.
    void two_copies_never_share_a_number()
    {
        day_rates(gst_day, {});
        std::array<DayBillSave, 2> saves;
        std::array<qint64, 2> numbers{};
        for (int w = 0; w < 2; ++w) {
            const qint64 agent = seed::account(QString("Agent %1").arg(w), 1, 22, "Rerovo");
            purchase_seed::weighed_lot(agent, gst_day, item, 1, 100, Money(1000));
            numbers[size_t(w)] = post_day_bill(agent, "Rerovo", gst_day, QString::number(w + 1));
            const LoadedPostedBill b = load(numbers[size_t(w)], verified_bill_rules(), gst_day, agent);
            saves[size_t(w)] = save_of(b, b.key, QString::number(w + 1));
        }
        std::vector<qint64> taken[2];
        const auto errors = run_two_workstations(c().link().target(), "yb_posted", [&](int w, db::Connection& wc) {
            qint64 current = numbers[size_t(w)];
            DayBillSave save = saves[size_t(w)];
            for (int i = 0; i < 5; ++i) {
                const DayBillSaveResult r = save_verified_bill(session_books().on(wc), save, current);
                current = r.p_bl_no;
                save.revision = r.revision;
                taken[w].push_back(current);
            }
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        std::set<qint64> all(taken[0].begin(), taken[0].end());
        all.insert(taken[1].begin(), taken[1].end());
        QCOMPARE(int(all.size()), 10);
    }
    // Copy B posts the checked bill again while copy A opens it, between A's read of the
    // bill's lots and the rest of its load: A's revision is the one its lots stood at, so
    // A's post again is refused and B's stands: lots, journal and register as B left them.
    // (B's post of a verified bill gives it a new number: A finds it changed whenever.)
    void a_post_while_the_bill_opens_is_not_posted_over()
    {
        const QDate day = vat_day;
        day_rates(day, {});
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        purchase_seed::weighed_lot(agent, day, item, 10, 1000, Money(1000));
        const qint64 number = post_day_bill(agent, "Rerovo", day, "7");
        const AgentBillRules rules = checked_bill_rules();
        const auto post = [&](db::Connection& on, const LoadedPostedBill& bill) {
            DayBillSave s = save_of(bill, bill.key, "7");
            s.revision = bill.revision;
            return save_checked_agent_bill(session_books().on(on), s, number);
        };
        const LoadedPostedBill theirs = load(number, rules, day, agent);
        db::Connection b("yb_copy_b", c().link().target(), false);
        LoadedPostedBill mine;
        {
            const BetweenStatements between("FROM daily_entry_master d LEFT JOIN head_master", [&] {
                QCOMPARE(int(post(b, theirs).kind), int(DayBillSaveResult::saved));
            });
            mine = load(number, rules, day, agent);
            QVERIFY(between.ran());
        }
        const QStringList lots = table_rows(c(), "daily_entry_master"), journal = table_rows(c(), "cash_book"),
                          reg = table_rows(c(), "p_reg");
        QCOMPARE(refusal_of([&] { post(c(), mine); }),
                 QString("Purchase Bill No %1 Was Changed On Another Computer After It Was Opened: Open It Again.")
                     .arg(number));
        QCOMPARE(table_rows(c(), "daily_entry_master"), lots);
        QCOMPARE(table_rows(c(), "cash_book"), journal);
        QCOMPARE(table_rows(c(), "p_reg"), reg);
    }

    // Copies A and B open one posted agent bill (the verified GST bill or the checked bill
    // of the VAT days); A then posts it again, deletes it or leaves it, and B posts its
    // bill again as it opened it, on its own connection: refused after A's save (also when
    // A's save gave the verified bill a new number) or deletion, with lots, journal and
    // register as A left them; otherwise posted, and posted again after that.
    void posted_again_after_another_copy_data()
    {
        QTest::addColumn<bool>("verified");
        QTest::addColumn<QString>("elsewhere");  // post, delete, nothing
        QTest::addColumn<QString>("refusal");    // %1: the bill's purchase bill number
        const QString changed = "Purchase Bill No %1 Was Changed On Another Computer After It Was Opened: Open It Again.";
        const QString deleted = "Purchase Bill No %1 Was Deleted On Another Computer After It Was Opened.";
        QTest::newRow("verified bill posted again") << true << "post" << changed;
        QTest::newRow("verified bill deleted") << true << "delete" << deleted;
        QTest::newRow("verified bill left alone") << true << "nothing" << "";
        QTest::newRow("checked bill posted again") << false << "post" << changed;
        QTest::newRow("checked bill deleted") << false << "delete" << deleted;
        QTest::newRow("checked bill left alone") << false << "nothing" << "";
    }
    void posted_again_after_another_copy()
    {
        QFETCH(bool, verified);
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        const QDate day = verified ? gst_day : vat_day;
        day_rates(day, {});
        const qint64 agent = seed::account("Ravi", 1, 22, "Rerovo");
        const qint64 lot = purchase_seed::weighed_lot(agent, day, item, 10, 1000, Money(1000));
        const qint64 number = post_day_bill(agent, "Rerovo", day, "7");
        const AgentBillRules rules = verified ? verified_bill_rules() : checked_bill_rules();
        const LoadedPostedBill a = load(number, rules, day, agent), b = load(number, rules, day, agent);
        QCOMPARE(b.revision, a.revision);
        const auto opened = [&](const LoadedPostedBill& bill, qint64 revision) {
            DayBillSave s = save_of(bill, bill.key, "7");
            s.revision = revision;
            return s;
        };
        const auto post = [&](db::Connection& on, const DayBillSave& s) {
            return verified ? save_verified_bill(session_books().on(on), s, number) : save_checked_agent_bill(session_books().on(on), s, number);
        };
        db::Connection other("yb_copy_b", c().link().target(), false);
        if (elsewhere == "post") {
            DayBillSave s = opened(a, a.revision);
            s.agents_bill_number = "7A";
            QCOMPARE(int(post(c(), s).kind), int(DayBillSaveResult::saved));
        } else if (elsewhere == "delete") {
            delete_posted_bill(session_books().on(c()), {day, fx->fid, 5}, number, agent, {lot}, {});
        }
        const QStringList lots = table_rows(c(), "daily_entry_master"), journal = table_rows(c(), "cash_book"),
                          reg = table_rows(c(), "p_reg");

        DayBillSaveResult r;
        QCOMPARE(refusal_of([&] { r = post(other, opened(b, b.revision)); }), refusal.arg(number));
        if (!refusal.isEmpty()) {
            QCOMPARE(table_rows(c(), "daily_entry_master"), lots);
            QCOMPARE(table_rows(c(), "cash_book"), journal);
            QCOMPARE(table_rows(c(), "p_reg"), reg);
            return;
        }
        QCOMPARE(int(r.kind), int(DayBillSaveResult::saved));
        const auto again = [&](qint64 posted, qint64 revision) {
            DayBillSave s = opened(b, revision);
            return verified ? save_verified_bill(session_books().on(other), s, posted) : save_checked_agent_bill(session_books().on(other), s, posted);
        };
        QCOMPARE(refusal_of([&] { again(r.p_bl_no, r.revision); }), QString());
        // A, still at the revision it opened, is refused: the verified bill's lots carry B's
        // new number by now.
        QCOMPARE(refusal_of([&] { post(c(), opened(a, a.revision)); }),
                 QString("Purchase Bill No %1 Was Changed On Another Computer After It Was Opened: Open It Again.")
                     .arg(number));
    }
};

QTEST_MAIN(TstPostedBill)
#include "tst_posted_bill.moc"

/*
 * Checks the charges, tax and round-off of agents' day bills at two levels. The table tests hand
 * agent_bill_figures literal rates and compare the cells agent_list_cells makes of its result, so
 * they need no stored lots. The later tests seed lots, bags and rates through the fixture's
 * connection, then read them back through the list procedures or build_day_list, which also loads
 * rates and checks weights. Both levels share one worked bill, 10000 for 10 bags, so a changed
 * rule shows in the table and again in the day lists. init gives each test its own item, which the
 * seeded lots and rates hang on.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/operator_seam.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/weight_compare.h"
#include <QTest>

using seed::d;
using seed::rs;

// The figures of an agent's day bill (charges, tax, grand total and round-off) by lot type,
// place, era and list, and the lists they are figured from.
class TstVerifyBillFigures : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // The it_id of the item init inserts. It changes from one test or data row to the next, so it
    // must be read after init has run and not kept in a static or in a data function.
    qint64 item = 0;

    db::Connection& c() { return fx->db(); }

    // Keeps a missing rate apart from a rate of zero. "null" gives an empty optional, which can
    // leave a bill without figures, while "0" gives a real zero, which figures the bill with that
    // charge free. Other text goes to Money::from_text.
    static std::optional<Money> opt_money(const QString& t)
    {
        if (t == "null") return std::nullopt;
        return Money::from_text(t);
    }
    // The cells a posting reads: 8 and 11 to 19, joined with "|".
    static QString figure_cells(const QStringList& cells)
    {
        // The order of the joined cells is rounded total, round-off, packing, hamali, weighing
        // fee, tax, commission, cess, taxable value and VAT rate. The expected strings in this
        // file depend on it. The list must have at least 20 cells, since cell 19 is read without a
        // check.
        QStringList out{cells[8]};
        for (int i = 11; i <= 19; ++i) out << cells[i];
        return out.join('|');
    }
    // Stores for a day the same rates that figures() holds in its local day: packing 5, hamali 4,
    // weighing fee 1.25, commission 2, cess 1.5 and VAT 2. That is why day_lists_follow_the_day
    // can expect the cells of the Rerovo rows. Changing a rate here means refiguring those
    // strings. No IGST is written here.
    void rates_row(const QDate& day, const QString& table = "rate_master")
    {
        if (table == "rate_master")
            c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", day}, {"bagpkng", Money(5)},
                                           {"bagkhml", Money(4)}, {"bagfhml", Money(4)}, {"wtf", rs("1.25")},
                                           {"cmn", Money(2)}, {"cess", rs("1.5")}, {"vat", Money(2)}});
        else
            c().insert_row("hubli_rates", {{"fid", fx->fid}, {"it_id", item}, {"tr_dt", day}, {"pkng", Money(6)},
                                           {"hamali", Money(3)}, {"wtf", Money(1)}, {"cmn", rs("2.5")},
                                           {"cess", Money(1)}, {"vat", Money(4)}});
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    // Qt Test runs this before each test function and again before each data row. The tables are
    // cleared before the insert, because the other order would delete the new item. Its IGST of 5
    // matches the 5 % that the GST rows of the table use.
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "hubli_rates"});
        item = c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", Money(5)}, "it_id");
    }
    // Runs after each test and data row, so a form left loaded by one does not carry over into the
    // next.
    void cleanup() { forms::unload_all(); }

    // Each row is one bill with its rates and the cells expected of it. Most rows keep 10000 and
    // 10 bags and change one thing, so two neighbouring rows show what that one thing does to the
    // figures.
    void figures_data()
    {
        QTest::addColumn<int>("tp");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("own");  // the agent's pkng|hml|wtf|cmn|vat_to, "null" for NULL, "" no account
        QTest::addColumn<bool>("gst");
        QTest::addColumn<bool>("name_search");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("bags");
        QTest::addColumn<QString>("expenses");
        QTest::addColumn<bool>("rates");  // the day's rates could be had
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("half");

        const QString own = "2|3|1|2.5|null";
        // Ten empty cells joined by nine bars: a bill without figures leaves its cells blank and
        // does not show zeros.
        const QString none = "|||||||||";
        // Day: packing 5, hamali 4, weighing fee 1.25 a bag, commission 2 %, cess 1.5 %, VAT 2 %, IGST 5 %.
        // Hubli: packing 6, hamali 3, weighing fee 1, commission 2.5 %, cess 1 %, VAT 4 %.
        QTest::newRow("Rerovo, VAT day") << 1 << "Rerovo" << own << false << false << "10000" << 10.0 << "0" << true
                                         << "10655.00|0.45|50|40|12.5|202.05|200|150|10102.5|2" << "";
        // On a GST day commission and cess join the taxable value: 10000 + 50 + 40 + 12.5 + 200 +
        // 150 = 10452.5. Its 5 % is 522.625, rounded half to even to 522.62, and the total
        // 10975.12 becomes 10975 with a round-off of -0.12. On the VAT day above, the tax is taken
        // on 10102.5, and commission and cess are added after it. The VAT rate cell is empty under
        // GST.
        QTest::newRow("Rerovo, GST day") << 1 << "Rerovo" << own << true << false << "10000" << 10.0 << "0" << true
                                         << "10975.00|-0.12|50|40|12.5|522.62|200|150|10452.5|" << "261.31";
        // Hubli bills take the Hubli rates whatever the agent's own are: packing 6 x 10 = 60, and
        // VAT 4 % of 10100 = 404. The total is 10100 + 404 + 250 + 100 = 10854, with nothing to
        // round.
        QTest::newRow("Hubli, VAT day") << 1 << "Hubli" << own << false << false << "10000" << 10.0 << "0" << true
                                        << "10854.00|0|60|30|10|404|250|100|10100|4" << "";
        // The total is 10450 + 522.50 = 10972.50, an exact half, so it goes to the even rupee
        // 10972 with a round-off of -0.5.
        QTest::newRow("Hubli, GST day") << 1 << "Hubli" << own << true << false << "10000" << 10.0 << "0" << true
                                        << "10972.00|-0.5|60|30|10|522.5|250|100|10450|" << "261.25";
        // Packing, hamali and weighing fee come from the agent, 20 + 30 + 10, but commission is
        // the day's 2 %, 200, and not the agent's 2.5 %, which would be 250.
        QTest::newRow("other place, VAT day: the day's VAT, commission and cess")
            << 1 << "Byadgi" << own << false << false << "10000" << 10.0 << "0" << true
            << "10611.00|-0.2|20|30|10|201.2|200|150|10060|2" << "";
        // The place is matched with its case. Packing is 20, from the agent's own rate of 2, where
        // "Hubli" would give 60.
        QTest::newRow("place in other letters is another place")
            << 1 << "hubli" << own << false << false << "10000" << 10.0 << "0" << true
            << "10611.00|-0.2|20|30|10|201.2|200|150|10060|2" << "";
        QTest::newRow("other place, GST day: own commission, 1.5 % cess")
            << 1 << "Byadgi" << own << true << false << "10000" << 10.0 << "0" << true
            << "10983.00|0|20|30|10|523|250|150|10460|" << "261.50";
        QTest::newRow("other place, GST day, NULL cmn_rate: 2 %")
            << 1 << "Byadgi" << "2|3|1|null|null" << true << false << "10000" << 10.0 << "0" << true
            << "10930.00|-0.5|20|30|10|520.5|200|150|10410|" << "260.25";
        // One missing packing rate empties the whole bill here, although the other rates are
        // known. The name search treats the same agent differently, see its NULL pkng_rate row.
        QTest::newRow("other place, NULL pkng_rate: no figures")
            << 1 << "Byadgi" << "null|3|1|2.5|null" << false << false << "10000" << 10.0 << "0" << true << none << "";
        QTest::newRow("other place without an account: no figures")
            << 1 << "Byadgi" << "" << false << false << "10000" << 10.0 << "0" << true << none << "";
        // Cess is 1.5 % of 5 = 0.075, rounded to 0.08, and 5 % of 5.08 is 0.25. Half of that is
        // 0.125, which rounds to 0.12, and the total takes the two halves: 5.08 + 0.24 = 5.32. The
        // round-off is therefore -0.32, while the tax cell still shows 0.25. A total figured from
        // the tax cell would give -0.33.
        QTest::newRow("GST of 0.25: halves of 0.12 each")
            << 1 << "Byadgi" << "0|0|0|0|null" << true << false << "5" << 0.0 << "0" << true
            << "05.00|-0.32|0|0|0|0.25|0|0.08|5.08|" << "0.12";
        // Under the search rule a missing packing rate still gives a computed bill. Charges, tax
        // and commission are zero and cess alone is added: 10000 + 150 = 10150.
        QTest::newRow("search, VAT day, NULL pkng_rate: only cess")
            << 1 << "Byadgi" << "null|3|1|2.5|null" << false << true << "10000" << 10.0 << "0" << true
            << "10150.00|0|0|0|0|0|0|150|10000|2" << "";
        // VAT is 2 % of 10000 = 200, and the taxable cell still shows 10060 with the charges. The
        // commission is the agent's own 2.5 %, unlike the commodity list's VAT day: 10060 + 200 +
        // 250 + 150 = 10660.
        QTest::newRow("search, VAT day, vat_to 1: VAT on the value alone")
            << 1 << "Byadgi" << "2|3|1|2.5|1" << false << true << "10000" << 10.0 << "0" << true
            << "10660.00|0|20|30|10|200|250|150|10060|2" << "";
        QTest::newRow("search, VAT day, vat_to NULL: VAT with the charges")
            << 1 << "Byadgi" << own << false << true << "10000" << 10.0 << "0" << true
            << "10661.00|-0.2|20|30|10|201.2|250|150|10060|2" << "";
        // Here vat_to is 0 and gives the same tax as NULL in the row above, 2 % of 10060 = 201.20,
        // so of the values tried just 1 leaves the charges out.
        QTest::newRow("search, VAT day, NULL cmn_rate: 2 %")
            << 1 << "Byadgi" << "2|3|1|null|0" << false << true << "10000" << 10.0 << "0" << true
            << "10611.00|-0.2|20|30|10|201.2|200|150|10060|2" << "";
        QTest::newRow("search, GST day: the commodity list's figures")
            << 1 << "Byadgi" << own << true << true << "10000" << 10.0 << "0" << true
            << "10983.00|0|20|30|10|523|250|150|10460|" << "261.50";
        QTest::newRow("search, VAT day, Rerovo")
            << 1 << "Rerovo" << own << false << true << "10000" << 10.0 << "0" << true
            << "10655.00|0.45|50|40|12.5|202.05|200|150|10102.5|2" << "";
        QTest::newRow("Builty, VAT day") << 4 << "Byadgi" << own << false << false << "10000" << 10.0 << "0" << true
                                         << "10200.00|0|0|0|0|200|0|0|10000|2" << "";
        // Lot type 4 ignores the era: the tax stays 2 % of 10000, the VAT rate cell stays filled
        // and there is no GST half, even with gst set.
        QTest::newRow("Builty, GST day: still the day's VAT")
            << 4 << "Byadgi" << own << true << false << "10000" << 10.0 << "0" << true
            << "10200.00|0|0|0|0|200|0|0|10000|2" << "";
        // The tax is 5 % of 10000 = 500, from the row's vat_rt, while the last cell goes on
        // showing the day's VAT of 2. That cell cannot be used to work the tax back for this lot
        // type.
        QTest::newRow("Interstate: its own rate, the day's shown")
            << 5 << "Byadgi" << own << false << false << "10000" << 10.0 << "0" << true
            << "10500.00|0|0|0|0|500|0|0|10000|2" << "";
        // Expenses are added to the value: 10000 + 0.50 = 10000.50, which rounds to the even rupee
        // 10000 with a round-off of -0.5. None of the compared cells shows the expenses
        // themselves.
        QTest::newRow("URD with expenses") << 3 << "Byadgi" << own << false << false << "10000" << 10.0 << "0.5" << true
                                           << "10000.00|-0.5|0|0|0|0|0|0|10000|2" << "";
        QTest::newRow("G 1000.50 rounds down") << 3 << "Byadgi" << own << false << false << "1000.50" << 1.0 << "0"
                                               << true << "1000.00|-0.5|0|0|0|0|0|0|1000.5|2" << "";
        QTest::newRow("G 1001.50 rounds up") << 3 << "Byadgi" << own << false << false << "1001.50" << 1.0 << "0"
                                             << true << "1002.00|0.5|0|0|0|0|0|0|1001.5|2" << "";
        QTest::newRow("Stock Transfer: no figures")
            << 6 << "Byadgi" << own << false << false << "10000" << 10.0 << "0" << true << none << "";
        // Lot type 4 takes no bag charges, yet without the day's rates it has no figures either,
        // because its VAT comes from them.
        QTest::newRow("rates not to be had: no figures")
            << 4 << "Byadgi" << own << false << false << "10000" << 10.0 << "0" << false << none << "";
    }

    void figures()
    {
        QFETCH(int, tp);
        QFETCH(QString, place);
        QFETCH(QString, own);
        QFETCH(bool, gst);
        QFETCH(bool, name_search);
        QFETCH(QString, amount);
        QFETCH(double, bags);
        QFETCH(QString, expenses);
        QFETCH(bool, rates);
        QFETCH(QString, cells);
        QFETCH(QString, half);

        AgentBillRow row;
        row.hd_id = 7;
        row.partyname = "Ramesh";
        row.place = place;
        row.tp = tp;
        row.amount = Money::from_text(amount);
        row.total_bags = bags;
        row.amt2 = Money::from_text(expenses);
        row.vat_rt = Money(5);

        // The values stand in the order packing, hamali, weighing fee, commission, cess, VAT,
        // IGST. The two sets differ in all but IGST, so a bill priced from the wrong set shows it
        // in its cells.
        const ChargeRates day{Money(5), Money(4), rs("1.25"), Money(2), rs("1.5"), Money(2), Money(5)};
        const ChargeRates hubli{Money(6), Money(3), Money(1), rs("2.5"), Money(1), Money(4), Money(5)};
        std::map<qint64, AgentOwnRates> agents;
        // An empty own leaves the map without the agent, which differs from an agent whose rates
        // are NULL. Otherwise the text needs all five parts, and the key 7 must equal row.hd_id
        // for the rates to be found.
        if (!own.isEmpty()) {
            const QStringList p = own.split('|');
            AgentOwnRates a;
            a.pkng_rate = opt_money(p[0]);
            a.hml_rate = opt_money(p[1]);
            a.wtf_rate = opt_money(p[2]);
            a.cmn_rate = opt_money(p[3]);
            if (p[4] != "null") a.vat_to = p[4].toLongLong();
            agents[7] = a;
        }
        FigureSources src;
        src.gst_era = gst;
        src.rule = name_search ? FigureRule::name_search : FigureRule::commodity_list;
        // src holds pointers to the locals above, so they must outlive the call. A null day and
        // hubli stand for rates that could not be had.
        src.day = rates ? &day : nullptr;
        src.hubli = rates ? &hubli : nullptr;
        src.agents = &agents;

        const BillFigures f = agent_bill_figures(row, src);
        QCOMPARE(figure_cells(agent_list_cells(1, row, f)), cells);
        // gst_half has a value just where the bill's tax is split in two, so an empty expected
        // text means no split, not a half of zero.
        QCOMPARE(f.gst_half ? f.gst_half->to_string(2) : QString(), half);
        if (f.computed) {
            // Whatever the route, the rounded total less the round-off is the total figured.
            QCOMPARE(f.rounded_total - f.round_off, f.grand_total);
        }
    }

    // The tax of every route is rounded once, to paise half to even, from the exact
    // product: 1189698.31 x 14.5 % is 172506.25 and 414201.91 x 5.5 % is 22781.11.
    void tax_rounds_once_data()
    {
        QTest::addColumn<int>("tp");
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("gst");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("tax");
        QTest::newRow("Rerovo, VAT 14.5 %") << 1 << "Rerovo" << false << "1189698.31" << "14.5" << "172506.25";
        QTest::newRow("Rerovo, GST 5.5 %") << 1 << "Rerovo" << true << "414201.91" << "5.5" << "22781.11";
        QTest::newRow("Hubli, VAT 5.5 %") << 1 << "Hubli" << false << "414201.91" << "5.5" << "22781.11";
        QTest::newRow("other place, VAT 14.5 %") << 1 << "Byadgi" << false << "1189698.31" << "14.5" << "172506.25";
        QTest::newRow("Builty 14.5 %") << 4 << "Byadgi" << false << "1189698.31" << "14.5" << "172506.25";
        QTest::newRow("Interstate 5.5 %") << 5 << "Byadgi" << false << "414201.91" << "5.5" << "22781.11";
    }
    void tax_rounds_once()
    {
        QFETCH(int, tp);
        QFETCH(QString, place);
        QFETCH(bool, gst);
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, tax);
        AgentBillRow row;
        row.hd_id = 7;
        row.place = place;
        row.tp = tp;
        row.amount = Money::from_text(amount);
        // The Interstate row takes its tax from this field, and the other routes take theirs from
        // ChargeRates. Setting the same rate in each lets one body serve all the rows.
        row.vat_rt = Money::from_text(rate);
        // No charges: the tax is the rate of the purchase value alone.
        const ChargeRates rates{Money(), Money(), Money(), Money(), Money(), Money::from_text(rate), Money::from_text(rate)};
        AgentOwnRates own;
        // The rates must be zero and not left empty: with a NULL packing rate the other place gets
        // no figures, and the check on computed below would fail.
        own.pkng_rate = own.hml_rate = own.wtf_rate = own.cmn_rate = Money();
        const std::map<qint64, AgentOwnRates> agents{{7, own}};
        FigureSources src;
        src.gst_era = gst;
        src.day = src.hubli = &rates;
        src.agents = &agents;
        const BillFigures f = agent_bill_figures(row, src);
        QVERIFY(f.computed);
        // Compared at four places, so a tax that kept digits beyond the paise fails instead of
        // being rounded into agreement.
        QCOMPARE(f.tax.to_string(4), Money::from_text(tax).to_string(4));
    }

    // The list procedures: unposted lots as one row per agent and lot type, amounts per
    // lot to paise, the first lot's code and expenses, names by prefix.
    void lists_group_and_price_the_lots()
    {
        const qint64 ravi = seed::account("Ravi Traders", 1, 21, "Rerovo");
        const qint64 anil = seed::account("anil & Co", 1, 21, "Byadgi");
        const qint64 pct = seed::account("50%_Agency", 1, 21, "Byadgi");
        const QDate day = d(7, 3);
        // 12 quintals 34.5 kg at 1234.56: 15,240.64... per lot, rounded half to even.
        const qint64 first = seed::lot(ravi, day, item, 1, rs("1234.56"), 10,
                                       {{"quintal", 12.0}, {"kg", 34.5}, {"amt1", rs("10")}, {"vat_rt", Money(5)}});
        seed::lot(ravi, day, item, 2, rs("1000"), 5, {{"quintal", 0.0}, {"kg", 0.25}, {"amt1", rs("99")}});
        seed::lot(ravi, day, item, 3, rs("1000"), 5, {{"quintal", 1.0}, {"kg", 0.0}, {"type", 3}});
        // Of Anil's three lots this one is open, the next is marked removed and the third already
        // has a bill number. Ravi's lot of the following day, seeded last, must stay out as well.
        // What remains is four rows: one each for the agency and Anil, and two for Ravi, whose
        // lots are of types 1 and 3.
        seed::lot(anil, day, item, 4, rs("2000"), 7, {{"quintal", 2.0}, {"kg", 50.0}, {"agents_bill_number", "152"}});
        seed::lot(anil, day, item, 5, rs("2000"), 7, {{"quintal", 2.0}, {"kg", 0.0}, {"is_removed", 1}});
        seed::lot(anil, day, item, 6, rs("2000"), 7, {{"quintal", 2.0}, {"kg", 0.0}, {"purchase_bill_number", 9}});
        seed::lot(pct, day, item, 7, rs("100"), 1, {{"quintal", 1.0}, {"kg", 0.0}});
        seed::lot(ravi, day.addDays(1), item, 8, rs("1000"), 5, {{"quintal", 1.0}});

        const AgentBillRows rows = Verify_Bill(c(), day, fx->fid, item);
        QCOMPARE(int(rows.size()), 4);
        // By name (any case), then lot type.
        QCOMPARE(rows[0].partyname, QString("50%_Agency"));
        QCOMPARE(rows[1].partyname, QString("anil & Co"));
        QCOMPARE(rows[2].partyname, QString("Ravi Traders"));
        QCOMPARE(rows[2].tp, 1);
        QCOMPARE(rows[3].tp, 3);
        // Ravi's type 1 row joins two lots: 12 x 100 + 34.5 = 1234.5 kg and 0.25 kg make 1234.75.
        // The rate is per quintal, hence the division by 100 below.
        const AgentBillRow& r = rows[2];
        QCOMPARE(r.lots, 2);
        QCOMPARE(r.total_bags, 15.0);
        QCOMPARE(r.weight, 1234.75);
        // 1234.56 x 1234.5 / 100 = 15240.64320 -> 15240.64; 1000 x 0.25 / 100 = 2.50.
        QCOMPARE(r.amount, rs("15243.14"));
        QCOMPARE(r.lot_code, first);
        // The first lot's 10 stands for the whole bill. The second lot's 99 is neither added nor
        // taken in its place.
        QCOMPARE(r.expenses(), rs("10"));
        QCOMPARE(r.vat_rt, Money(5));
        QVERIFY(!r.agents_bill_number);
        // The left-out lot and the posted lot are not in the bill.
        QCOMPARE(rows[1].lots, 1);
        QCOMPARE(rows[1].agents_bill_number.value_or(""), QString("152"));

        // An empty BillFigures is enough here, since the cells checked come from the row. The
        // leading 3 is the serial number passed in, and the 1 in cell 7 is the lot type.
        const QStringList cells = agent_list_cells(3, r, BillFigures{});
        QCOMPARE(cells.mid(0, 8), (QStringList{"3", "Ravi Traders", "Rerovo", "2", "15", "1234.75", "15243.14", "1"}));
        QCOMPARE(cells[21], QString("10"));
        QCOMPARE(cells[22], QString::number(first));

        // Two rows but one agent: the search matches the name whatever its case and still splits
        // the result by lot type.
        QCOMPARE(int(Verify_Bill_of_a_like_name(c(), day, fx->fid, item, "RAV").size()), 2);
        QCOMPARE(int(Verify_Bill_of_a_like_name(c(), day, fx->fid, item, "ANIL").size()), 1);
        // Wildcard signs match themselves only.
        QCOMPARE(int(Verify_Bill_of_a_like_name(c(), day, fx->fid, item, "50%").size()), 1);
        // As bare wildcards "%" and "_" would match all the names here. Taken literally they find
        // none, since no name begins with either sign. An empty prefix does list all four rows.
        QCOMPARE(int(Verify_Bill_of_a_like_name(c(), day, fx->fid, item, "%").size()), 0);
        QCOMPARE(int(Verify_Bill_of_a_like_name(c(), day, fx->fid, item, "_").size()), 0);
        QCOMPARE(int(Verify_Bill_of_a_like_name(c(), day, fx->fid, item, "").size()), 4);

        const AgentBillRows posted = display_verified_Bills(c(), day, fx->fid, item);
        QCOMPARE(int(posted.size()), 1);
        QCOMPARE(posted[0].p_bl_no, 9);
        QCOMPARE(posted[0].hd_id, anil);
        // The posted list has its own prefix filter. Ravi has no posted lot that day, so the
        // result is empty although the open list finds him.
        QCOMPARE(int(display_verified_Bills(c(), day, fx->fid, item, QString("rav")).size()), 0);
    }

    // A fill on the days either side of the GST start, and before 10-01-2016, where the
    // bag hamali is 3.50 whatever the rates hold.
    void day_lists_follow_the_day()
    {
        const qint64 agent = seed::account("Ravi Traders", 1, 21, "Rerovo");
        for (const QDate& day : {QDate(2017, 6, 30), QDate(2017, 7, 1), QDate(2016, 1, 9), QDate(2016, 1, 10)}) {
            rates_row(day);
            const qint64 lot = seed::lot(agent, day, item, 1, rs("1000"), 10, {{"quintal", 10.0}, {"kg", 0.0}});
            // The bag's 1000 kg must agree with the lot's 10 quintals. Without that agreement
            // build_day_list reports a weight mismatch and returns no rows.
            seed::bag(lot, seed::Bag::gunny, 1000);
        }
        const auto fill = [&](const QDate& day) {
            DayListRequest req;
            req.date = day;
            req.fid = fx->fid;
            req.it_id = item;
            const DayList list = build_day_list(session_books(), req);
            // A wrong row count comes back as text, so the comparison fails with the count in its
            // message and rows[0] is not read from an empty list.
            if (list.rows.size() != 1) return QString("rows %1").arg(list.rows.size());
            return figure_cells(agent_list_cells(1, list.rows[0], list.figures[0]));
        };
        // A = 10000, 10 bags: as the Rerovo rows of the table.
        QCOMPARE(fill(QDate(2017, 6, 30)), QString("10655.00|0.45|50|40|12.5|202.05|200|150|10102.5|2"));
        QCOMPARE(fill(QDate(2017, 7, 1)), QString("10975.00|-0.12|50|40|12.5|522.62|200|150|10452.5|"));
        // The stored hamali is 4 on this day too, yet 3.50 x 10 = 35 is charged. The taxable value
        // falls to 10097.5, its VAT is 201.95, and the total 10649.45 rounds to 10649. The next
        // day is back to 40.
        QCOMPARE(fill(QDate(2016, 1, 9)), QString("10649.00|-0.45|50|35|12.5|201.95|200|150|10097.5|2"));
        QCOMPARE(fill(QDate(2016, 1, 10)), QString("10655.00|0.45|50|40|12.5|202.05|200|150|10102.5|2"));
    }

    // An item the firm has no rates of is priced at the day's default rates, which the
    // rate loader stores without opening any window; the list comes with its figures.
    void an_item_without_rates_takes_the_default_rates()
    {
        const qint64 agent = seed::account("Ravi Traders", 1, 21, "Rerovo");
        const QDate day = d(7, 3);
        const qint64 lot = seed::lot(agent, day, item, 1, rs("1000"), 10, {{"quintal", 10.0}});
        seed::bag(lot, seed::Bag::gunny, 1000);
        int rate_forms = 0;
        ui::seam().on_modal = [&](Form* f) {
            ++rate_forms;
            f->unload();
        };
        DayListRequest req;
        req.date = day;
        req.fid = fx->fid;
        req.it_id = item;
        const DayList list = build_day_list(session_books(), req);
        QCOMPARE(rate_forms, 0);
        QCOMPARE(int(list.rows.size()), 1);
        QVERIFY(list.figures[0].computed);
        // The test stores no rates itself, so the one row with commission 2 for this day and item
        // is the one the list's rate loading put there.
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM rate_master WHERE fid = ? AND it_id = ? AND tr_dt = ? AND cmn = ?",
                            {fx->fid, item, day, Money(2)})
                     .toInt(),
                 1);
    }

    // The commodity list stops at an agent whose lots' weights disagree with their bags;
    // the name search re-weighs the agent's unposted lots once and lists them.
    void weight_check_of_the_day()
    {
        const qint64 agent = seed::account("Ravi Traders", 1, 21, "Rerovo");
        const QDate day = d(7, 3);
        rates_row(day);
        // The lot says 9 quintals, 900 kg, while its two bags make 600 + 400.5 = 1000.5 kg. This
        // gap is what the two kinds of list treat differently.
        const qint64 lot = seed::lot(agent, day, item, 1, rs("1000"), 2, {{"quintal", 9.0}, {"kg", 0.0}});
        seed::bag(lot, seed::Bag::gunny, 600);
        seed::bag(lot, seed::Bag::andgi, 400.5);
        DayListRequest req;
        req.date = day;
        req.fid = fx->fid;
        req.it_id = item;
        DayList list = build_day_list(session_books(), req);
        QCOMPARE(list.weight_mismatch.value_or(0), agent);
        QVERIFY(list.rows.empty());

        // Setting name is what turns the request into a name search. The lot is then rewritten
        // from its bags as 10 quintals and 0.5 kg with wt_set 1, so this call changes stored data.
        req.name = QString("Ra");
        list = build_day_list(session_books(), req);
        QVERIFY(!list.weight_mismatch);
        QCOMPARE(list.lots_reweighed, 1);
        QCOMPARE(int(list.rows.size()), 1);
        QCOMPARE(list.rows[0].weight, 1000.5);
        const auto stored = c().first("SELECT quintal, kg, wt_set FROM daily_entry_master WHERE lot_code = ?", {lot});
        QCOMPARE(stored->dbl("quintal"), 10.0);
        QCOMPARE(stored->dbl("kg"), 0.5);
        QCOMPARE(stored->i64("wt_set"), 1);

        // A posted lot is never re-weighed: the search lists the bill with its stored
        // weight, the commodity list names the agent and stops.
        c().exec("UPDATE daily_entry_master SET quintal = 3, purchase_bill_number = 4 WHERE lot_code = ?", {lot});
        req.verified = true;
        list = build_day_list(session_books(), req);
        QVERIFY(!list.weight_mismatch);
        QCOMPARE(list.lots_reweighed, 0);
        QCOMPARE(list.rows[0].weight, 300.5);
        req.name.reset();
        list = build_day_list(session_books(), req);
        QCOMPARE(list.weight_mismatch.value_or(0), agent);
    }

    // A day without lots gives an empty caption, not zeros. Then 150.5 kg at 1000 is 1505 and 200
    // kg at 2000 is 4000, together 5505. The second lot has a bill number, so 1505 is left as
    // pending.
    void summary_of_the_day()
    {
        const qint64 agent = seed::account("Ravi Traders", 1, 21, "Rerovo");
        const QDate day = d(7, 3);
        QCOMPARE(day_summary_caption(day_purchase_summary(c(), day, fx->fid, item)), QString());
        seed::lot(agent, day, item, 1, rs("1000"), 2, {{"quintal", 1.0}, {"kg", 50.5}});
        seed::lot(agent, day, item, 2, rs("2000"), 2, {{"quintal", 2.0}, {"purchase_bill_number", 3}});
        QCOMPARE(day_summary_caption(day_purchase_summary(c(), day, fx->fid, item)),
                 QString("Total :5505.00  Pending :1505.00"));
    }
};

QTEST_MAIN(TstVerifyBillFigures)
#include "tst_verify_bill_figures.moc"

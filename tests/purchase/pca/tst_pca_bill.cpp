/*
 * Tests the PCA bill through its widget-free calls against a fixture database. Lots seeded there,
 * or built in memory, are loaded with a set of rates into a Sheet of money boxes, where writing
 * one box can recompute others. The sheet and its grid rows then go into a SaveRequest, and the
 * tests read back the stored lines, the billed marks, the number register and the cash book. The
 * database tests rely on init having cleared the tables and made the item and the accounts. Two
 * lots, 24000.00 and 5000.25, and one set of rates feed many expected figures, so changing either
 * moves expectations in several tests.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/journal/mdl_posting.h"
#include "screens/platform/forms/form.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include "engine/purchase/pca/mdl_pca_bill.h"
#include "support/bill_rows.h"
#include "support/fixture.h"
#include "support/weight_compare.h"
#include "support/seed_year.h"
#include "support/workstations.h"
#include <QTest>
#include <set>

using seed::rs;
using pca::Box;

namespace {

// The boxes by the names the tests write them with.
const std::map<QString, Box>& box_names()
{
    // The names are the scripts' own and some differ from the enum: "vat" is sales_tax, "wt" is
    // the weighing fee while "weight" is the weight, and "first", "second", "grand" and "final"
    // are four separate totals. Lookups use at(), so a misspelt name throws instead of passing
    // quietly.
    static const std::map<QString, Box> m{
        {"total", Box::total},         {"dd", Box::dd},
        {"asso", Box::asso},           {"packing", Box::packing},
        {"vat", Box::sales_tax},       {"cess", Box::cess},
        {"hamali", Box::hamali},       {"wt", Box::weighing_fee},
        {"first", Box::first_grand},   {"tds", Box::tds},
        {"round_off", Box::round_off}, {"second", Box::second_grand},
        {"amt1", Box::amt1},           {"amt2", Box::amt2},
        {"amt7", Box::amt7},           {"grand", Box::grand_total},
        {"rate", Box::cmn_rate},       {"cmn", Box::cmn},
        {"rndf", Box::rndf},           {"final", Box::final_grand},
        {"bags", Box::total_bags},     {"ttla", Box::ttla},
        {"weight", Box::weight},
    };
    return m;
}

// Runs "box=text" writes and "enter:box" keys, separated by ";".
void run_script(pca::Sheet& s, const QString& script)
{
    // Steps run strictly left to right, and the order matters: a write recomputes other boxes at
    // once, so the same writes in another order can end in different totals.
    for (const QString& step : script.split(';', Qt::SkipEmptyParts)) {
        if (step.startsWith("enter:")) {
            s.enter(box_names().at(step.mid(6)));
            continue;
        }
        // Only the first "=" splits the step. Nothing after it is an empty text, which is how
        // "second=" empties a box.
        const qsizetype eq = step.indexOf('=');
        s.write(box_names().at(step.left(eq)), step.mid(eq + 1));
    }
}

// "box=text" for each named box.
QString texts_of(const pca::Sheet& s, const QStringList& names)
{
    // The result follows the order of the names passed in, not that of the map, so an expected
    // string must list its boxes in the same order.
    QStringList out;
    for (const QString& n : names) out << n + "=" + s.text(box_names().at(n));
    return out.join(';');
}

// Rates of the figures table. Commission, association fee, cess and VAT are percentages; packing,
// weighing fee and hamali are amounts a bag, with separate packing and hamali for andgi bags. So
// 12 gunny and 4 andgi bags give packing 12 x 2 + 4 x 1.50 = 30 and hamali 12 x 3.50 + 4 x 1 = 46.
pca::LotRates table_rates()
{
    pca::LotRates r;
    r.day.commission = rs("1.5");
    r.day.association_fee = rs("0.1");
    r.day.cess = Money(1);
    r.day.vat = Money(4);
    r.day.packing = Money(2);
    r.day.andgi_packing = rs("1.5");
    r.day.weighing_fee = rs("0.50");
    r.day.hamali = rs("3.5");
    r.day.andgi_hamali = Money(1);
    r.bag_farmer_hamali = Money(3);
    return r;
}

// The two lots of the figures table: 24000.00 in 12 gunny bags and 5000.25 in 4 andgi.
std::vector<pca::PcaLot> table_lots(int type = 1)
{
    // The rate is for 100 kg, and in both lots the posted amount equals weight times rate: 1200 kg
    // at 2000 is 24000.00, and 250 kg at 2000.10 is 5000.25. A load working from either amount
    // therefore gives the same figures here.
    pca::PcaLot a;
    a.lot_code = 101;
    a.counts[2] = 12;
    a.weight = Weight::kg(1200);
    a.rate = Money(2000);
    a.posted_amount = Money(24000);
    a.agent = "Ravi";
    a.type = type;
    pca::PcaLot b;
    b.lot_code = 102;
    b.counts[0] = 4;
    b.weight = Weight::kg(250);
    b.rate = rs("2000.10");
    b.posted_amount = rs("5000.25");
    b.agent = "Somu";
    b.type = type;
    // Only this lot carries a VAT rate of its own. The interstate row depends on it: 2 % is then
    // charged on the total of both lots.
    b.vat_rt = Money(2);
    return {a, b};
}

}  // namespace

// The PCA bill without widgets: the rules of its money boxes, its figures by lot type,
// its loads, and the save, re-save and cancel with their voucher.
class TstPcaBill : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Ids filled by init. They are made anew for every test and every data row, so no test may
    // keep one from an earlier run.
    qint64 item = 0, ravi = 0, somu = 0, buyer = 0, other = 0, freight = 0;
    const QDate day = seed::d(6, 5);

    db::Connection& c() { return fx->db(); }
    // The table and the condition are pasted into the SQL as they stand; values go through the
    // parameters. Without a condition it counts the rows of every firm, which the "nothing
    // written" checks want.
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // A checked lot of the agent bought for `party`: its bags marked through the checking
    // form's writer, its purchase bill number on it.
    qint64 bought_lot(qint64 agent, qint64 party, Money rate, Money posted, int n, seed::Bag kind, double kg,
                      const seed::Columns& extra = {}, const QDate& on = QDate())
    {
        const QDate date = on.isValid() ? on : day;
        seed::Columns cols{{"agnt_amt", posted}, {"purchase_bill_number", 7}};
        // seed::lot is given n as its plain bag count. For the other kinds that column is set to
        // null and the count goes into the column of the kind, so such a lot shows no gunny bags.
        if (kind != seed::Bag::gunny) {
            cols.push_back({"no_of_bags", db::Param()});
            cols.push_back({kind == seed::Bag::andgi ? "ans" : kind == seed::Bag::bodh ? "bodhs" : "plsts", n});
        }
        // The extra columns come last so that a test can override a default: the unchecked lot of
        // the entry test passes a null purchase_bill_number after the 7 set above.
        cols.insert(cols.end(), extra.begin(), extra.end());
        const qint64 code = seed::lot(agent, date, item, 1, rate, n, cols);
        // Every lot made here has lot number 1, so bags can be matched to lots by lot code only.
        // The kilograms are shared evenly, and the bags must exist before the lot is marked for
        // the party. A party of 0 leaves them unmarked.
        for (int i = 0; i < n; ++i) seed::bag(code, kind, kg / n);
        if (party) mark_lots_for_buying(c(), {code}, party, 5);
        return code;
    }
    // Leaves the recalled number and the revision unset, so the save behaves as for a number typed
    // in, not for a bill opened earlier. With take_next the number passed is not used.
    pca::SaveRequest request(const pca::Sheet& boxes, const std::vector<pca::GridRow>& rows, qint64 party,
                             qint64 number, bool take_next = false)
    {
        pca::SaveRequest q;
        q.date = day;
        q.party = party;
        q.it_id = item;
        q.take_next = take_next;
        q.number = number;
        q.rows = rows;
        q.boxes = boxes;
        return q;
    }
    // The Done-when bill of `party`, loaded from its two lots, with an expense of 100 and a
    // second round-off of -0.02.
    pca::SaveRequest table_bill(qint64 party, qint64 number, std::vector<qint64>* codes = nullptr)
    {
        // Seeds real lots and reads them back through party_lots, so the rows carry true lot codes
        // and agent names. The charges come from table_rates, not from rates stored in the
        // database.
        const qint64 a = bought_lot(ravi, party, Money(2000), Money(24000), 12, seed::Bag::gunny, 1200);
        const qint64 b = bought_lot(somu, party, rs("2000.10"), rs("5000.25"), 4, seed::Bag::andgi, 250);
        if (codes) *codes = {a, b};
        const pca::PartyLots read = pca::party_lots(c(), {day, fx->fid, party, item, std::nullopt});
        pca::Sheet s;
        s.write(Box::cmn_rate, "2");
        const pca::BillState bill = pca::show_party_lots(s, read.lots, table_rates(), false, 0);
        // The amount must come before the second round-off. Writing an amount works the final
        // total out without the round-off, 31101.00 + 622.02 = 31723.02; writing -0.02 afterwards
        // brings it to 31723.00.
        s.write(Box::amt1, "100");
        s.write(Box::rndf, "-0.02");
        pca::SaveRequest q = request(s, bill.rows, party, number);
        q.expense_names[0] = "Freight";
        return q;
    }
    // One text a cash book row, in voucher order, as account, side, amount and particulars. A null
    // credit marks a debit row. The query does not filter by firm, so it suits tests where one
    // firm has a bill of that number.
    QStringList voucher_rows(qint64 number)
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.credit, b.debit, b.prt FROM cash_book b JOIN head_master h"
                                          " ON h.hd_id = b.hd_id WHERE b.inv_no = ? AND b.pca_sales = 1 ORDER BY b.sr_no",
                                          {number}))
            out << r.text("hd_nm") + (r.is_null("credit") ? "|Dr|" + r.money("debit").to_string(2)
                                                           : "|Cr|" + r.money("credit").to_string(2)) +
                       "|" + r.text("prt");
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    // Qt runs this before each test function and again before each data row, so no row sees what
    // another has stored. The item and accounts are made after the clearing, which would otherwise
    // remove the item again.
    void init()
    {
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "qntr_master", "buying_bill_no_master", "sale_bill_no_master"});
        item = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
        ravi = seed::account("Ravi", 1, 21);
        somu = seed::account("Somu", 1, 21);
        buyer = seed::account("Buyer", 1, 22);
        other = seed::account("Other Buyer", 1, 22);
        freight = seed::account("Freight", 3, 24);
        // The same user id 5 is passed when lots are marked for buying and is expected in edit_id
        // after a save or a cancel. The year limits match the dates the tests pass when they look
        // for a stored bill.
        session().current_user_id = 5;
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
    }
    void cleanup() { forms::unload_all(); }

    // The rules of the money boxes, each with its own terms, run at once by the writes.
    void rules_data()
    {
        // Each row gives a script, the boxes to read afterwards and their expected texts. Texts
        // are compared rather than amounts because the rules differ in format too: 1234.5 is a
        // copied value, 1234.50 a formatted one.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("R1 ends in a plain copy") << "total=1234.50;round_off=00.00" << QStringList{"second", "grand"}
                                               << "second=1234.50;grand=1234.5";
        QTest::newRow("R4 then formats it") << "total=1234.50;round_off=00.00;amt1=0" << QStringList{"grand"}
                                           << "grand=1234.50";
        QTest::newRow("below a rupee") << "total=0.5;round_off=0" << QStringList{"second"} << "second=.50";
        // The commission is taken on the total after expenses: 1000 + 100 = 1100, 2 % of it is
        // 22.00, and the final total is 1122.00. The next row ends with enter on the rate, which
        // takes 2 % of the second total, 20.00, and still adds it to 1100.
        QTest::newRow("R4 commission on the grand total")
            << "second=1000;rate=2;amt1=100" << QStringList{"grand", "cmn", "final"}
            << "grand=1100.00;cmn=22.00;final=1122.00";
        QTest::newRow("C2 commission on the second total")
            << "second=1000;rate=2;amt1=100;enter:rate" << QStringList{"grand", "cmn", "final"}
            << "grand=1100.00;cmn=20.00;final=1120.00";
        // Here the round-off is part of the final total: 1000 + 20.00 - 0.40 = 1019.60.
        QTest::newRow("C2 adds the second round-off")
            << "second=1000;rate=2;rndf=-0.40;enter:rate" << QStringList{"cmn", "final"}
            << "cmn=20.00;final=1019.60";
        QTest::newRow("R5 after the amounts")
            << "second=1000;rate=2;amt1=100;rndf=-0.40" << QStringList{"final", "rndf"}
            << "final=1121.60;rndf=-0.40";
        // The round-off box keeps its text while the total ignores it: writing amt2 works out 1100
        // + 22 = 1122.00 although rndf still reads -0.40. A caller that changes an expense has to
        // run the round-off box again to have it counted.
        QTest::newRow("R4 drops the second round-off")
            << "second=1000;rate=2;amt1=100;rndf=-0.40;amt2=0" << QStringList{"final", "rndf"}
            << "final=1122.00;rndf=-0.40";
        QTest::newRow("C1 without the second round-off")
            << "second=1000;rndf=-0.40;cmn=20" << QStringList{"grand", "final"} << "grand=1000.00;final=1020.00";
        // A late change of the first round-off renews only the second total and its copy in the
        // grand total. The expense of 100 drops out of the grand total, 1000.3, while commission
        // and final total stay at the 22.00 and 1122.00 worked out from 1100.
        QTest::newRow("R1 after the expenses keeps the commission")
            << "total=1000;round_off=0;rate=2;amt1=100;round_off=0.3" << QStringList{"second", "grand", "cmn", "final"}
            << "second=1000.30;grand=1000.3;cmn=22.00;final=1122.00";
        // The second total takes one of the two terms, depending on which box ran last: enter on
        // the TDS gives 1000 + 50 = 1050.00 without the 0.30, and writing the round-off again, as
        // in the next row, gives 1000.30 without the 50.
        QTest::newRow("R2 takes the TDS, not the round-off")
            << "total=1000;round_off=0.30;tds=50;enter:tds" << QStringList{"second"} << "second=1050.00";
        QTest::newRow("R1 takes the round-off, not the TDS")
            << "total=1000;round_off=0.30;tds=50;enter:tds;round_off=0.3" << QStringList{"second"}
            << "second=1000.30";
        QTest::newRow("typing the TDS alone recomputes nothing")
            << "total=1000;round_off=0;tds=50" << QStringList{"second"} << "second=1000.00";
        QTest::newRow("emptied second total reads 0") << "second=5;second=" << QStringList{"grand"} << "grand=0";
        // The text is read up to its first non-numeric character, so "12abc" counts as 12 and the
        // grand total is 1012.00.
        QTest::newRow("a leading number only") << "second=1000;rate=2;amt1=12abc" << QStringList{"grand"}
                                              << "grand=1012.00";
    }
    void rules()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, shown);
        QFETCH(QString, expected);
        pca::Sheet s;
        run_script(s, script);
        QCOMPARE(texts_of(s, shown), expected);
    }

    // The bill's figures from its lots by lot type: the day's charges for RD, the tax of
    // the type for the others; each load's own term in the second total.
    void figures_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("whole_day");
        QTest::addColumn<QString>("extr");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("expected");
        const QStringList rd{"total", "dd", "asso", "hamali", "cess", "packing", "wt", "first", "vat", "second",
                             "round_off", "grand", "final"};
        // The first total is 29000.25 + 29.00 + 46 + 30 + 6.00 = 29111.25, leaving out commission
        // and cess. VAT is 4 % of that, 1164.45. Adding VAT, commission 435.00 and cess 290.00
        // gives 31000.70, and the round-off of 0.30 lifts it to the whole rupee, 31001.00. The
        // weighing fee counts the 12 gunny bags only.
        QTest::newRow("RD") << 1 << false << ""
                            << rd
                            << "total=29000.25;dd=435.00;asso=29.00;hamali=46;cess=290.00;packing=30;wt=6.00;"
                               "first=29111.25;vat=1164.45;second=31001.00;round_off=00.30;grand=31001.00;final=31001.00";
        QTest::newRow("RD, whole day: the same") << 1 << true << "" << QStringList{"vat", "second", "round_off"}
                                                  << "vat=1164.45;second=31001.00;round_off=00.30";
        // Outside RD the tax is on the bare lot total, with no charges in it: 4 % of 29000.25 is
        // 1160.01. The commission box stays empty.
        QTest::newRow("Builty: the day's VAT") << 4 << false << "" << QStringList{"total", "vat", "second", "dd"}
                                               << "total=29000.25;vat=1160.01;second=30160.26;dd=";
        QTest::newRow("stock transfer: the day's VAT") << 6 << false << "" << QStringList{"vat", "second"}
                                                       << "vat=1160.01;second=30160.26";
        QTest::newRow("type 2: none") << 2 << false << "" << QStringList{"vat", "second"}
                                      << "vat=.00;second=29000.25";
        QTest::newRow("URD: none") << 3 << false << "" << QStringList{"vat", "second"} << "vat=.00;second=29000.25";
        // 2 % of 29000.25 is 580.005, exactly between two paise; half to even gives 580.00, where
        // rounding half up would give 580.01.
        QTest::newRow("interstate: the lots' rate, half to even") << 5 << false << "" << QStringList{"vat", "second"}
                                                                  << "vat=580.00;second=29580.25";
        QTest::newRow("paise load: the round-off counts") << 3 << false << "0.35"
                                                          << QStringList{"round_off", "tds", "second"}
                                                          << "round_off=0.35;tds=;second=29000.60";
        // The same lot field reaches a different box by its value: 150 shows as TDS and is added,
        // while 0.35 in the next row shows as round-off and is left out of the second total, which
        // stays at 29000.25.
        QTest::newRow("whole day: the TDS counts") << 3 << true << "150"
                                                   << QStringList{"round_off", "tds", "second"}
                                                   << "round_off=;tds=150;second=29150.25";
        QTest::newRow("whole day: the round-off does not") << 3 << true << "0.35"
                                                           << QStringList{"round_off", "second"}
                                                           << "round_off=0.35;second=29000.25";
    }
    void figures()
    {
        QFETCH(int, type);
        QFETCH(bool, whole_day);
        QFETCH(QString, extr);
        QFETCH(QStringList, shown);
        QFETCH(QString, expected);
        std::vector<pca::PcaLot> lots = table_lots(type);
        if (!extr.isEmpty()) lots[0].extr = rs(qPrintable(extr));
        pca::Sheet s;
        s.write(Box::tds, "99");  // a load empties what an earlier bill left
        s.write(Box::round_off, "9");
        // Has to run before the load. Otherwise the 99 and the 9 would remain in the two boxes,
        // and the rows expecting an empty TDS or round-off would fail.
        pca::clear_for_load(s, whole_day);
        const pca::BillState b = pca::show_party_lots(s, lots, table_rates(), whole_day, 0);
        QCOMPARE(b.lot_type, type);
        QCOMPARE(texts_of(s, shown), expected);
    }

    // The lot rows: per-bag charges, the fee once a lot, the PCA amount, the agent; an
    // RD bill then completed by hand as the operator does.
    void lot_rows_and_the_completed_bill()
    {
        pca::Sheet s;
        s.write(Box::cmn_rate, "2");
        const pca::BillState b = pca::show_party_lots(s, table_lots(), table_rates(), false, 0);
        QCOMPARE(b.rows.size(), size_t(2));
        const auto charges = [](const pca::GridRow& r) {
            return QStringList{r[pca::col_packing], r[pca::col_hamali], r[pca::col_weighing_fee], r[pca::col_fee],
                               r[pca::col_pca_amount], r[pca::col_agent]};
        };
        // The PCA amount is the lot's amount plus its own four charges: 24000 + 24 + 42 + 6 + 24 =
        // 24096, and 5000.25 + 6 + 4 + 2 + 5 = 5017.25. The fee is 0.1 % of the amount, so 5.00025
        // becomes 5. The andgi row has a weighing fee of 2 although the bill's weighing box counts
        // gunny bags only.
        QCOMPARE(charges(b.rows[0]), (QStringList{"24", "42", "6", "24", "24096", "Ravi"}));
        QCOMPARE(charges(b.rows[1]), (QStringList{"6", "4", "2", "5", "5017.25", "Somu"}));
        QCOMPARE(b.rows[0][pca::col_weight], QString("1200.0"));
        QCOMPARE(b.rows[0][pca::col_amount], QString("24000.00"));
        QCOMPARE(b.rows[1][pca::col_andgi], QString("4"));
        QVERIFY(b.rows[1][pca::col_bags].isEmpty());
        // Column 15: VAT on the gunny bags' charges (packing, fee, farmer hamali, fee rate) and the amount.
        QCOMPARE(b.rows[0][pca::col_tax], QString("24002.69"));
        // Gunny and andgi bags are totalled in separate boxes, while the weight covers both lots,
        // 1200 + 250 kg.
        QCOMPARE(texts_of(s, {"bags", "ttla", "weight"}), QString("bags=12;ttla=4;weight=1450.0"));

        // The rate of 2 was written before the load, so this one write is enough to work out the
        // commission: 2 % of 31101.00 is 622.02.
        s.write(Box::amt1, "100");
        QCOMPARE(texts_of(s, {"grand", "cmn", "final"}), QString("grand=31101.00;cmn=622.02;final=31723.02"));
        s.write(Box::rndf, "-0.02");
        QCOMPARE(s.text(Box::final_grand), QString("31723.00"));

        // Two kinds in one lot: the association fee once.
        pca::PcaLot mixed = table_lots()[0];
        // 10 andgi and 5 gunny bags in one lot. The fee depends on the amount, not the bags, so it
        // must stay at 0.1 % of 24000 = 24 and not double to 48. A null rates pointer, as in the
        // first call, leaves the fee empty.
        mixed.counts[0] = 10;
        mixed.counts[2] = 5;
        const pca::GridRow r = pca::lot_row(mixed, Money(24000), nullptr);
        QVERIFY(r[pca::col_fee].isEmpty());
        const pca::LotRates rates = table_rates();
        QCOMPARE(pca::lot_row(mixed, Money(24000), &rates)[pca::col_fee], QString("24"));
        // No bags of any kind: no charges at all.
        pca::PcaLot bare = table_lots()[0];
        // With every count at zero even the fee on the amount is left out, so the PCA amount is
        // the plain 100.
        bare.counts = {};
        const pca::GridRow none = pca::lot_row(bare, Money(100), &rates);
        QVERIFY(none[pca::col_packing].isEmpty() && none[pca::col_fee].isEmpty());
        QCOMPARE(none[pca::col_pca_amount], QString("100"));
    }

    // Which worked columns each load fills: the paise load the lot's PCA amount (13) and
    // column 15, rounded to paise once from the exact VAT on the gunny bags' charges and
    // the amount (81 bags of charges 5.77 at 13.5 % is 63.09495); the whole day's load no
    // column 15; the lot entry neither.
    void worked_columns_by_load_data()
    {
        QTest::addColumn<int>("load");
        QTest::addColumn<QString>("pca_amount");
        QTest::addColumn<QString>("tax");
        // The paise load starts from the posted amount: 443410.72 + packing 162 + hamali 283.50 +
        // weighing 34.02 + fee 443.41 = 444333.65. Column 15 is 443410.72 + 63.09495 =
        // 443473.81495, which gives 443473.81; rounding to three places first would end in .82.
        QTest::newRow("paise load: column 15 rounded once") << int(pca::RowLoad::paise) << "444333.65" << "443473.81";
        // The result is 0.52 lower because the whole day's figure agrees with weight times rate,
        // 81 quintals at 5474.20 = 443410.20, and not with the posted 443410.72.
        QTest::newRow("whole day: no VAT column") << int(pca::RowLoad::whole_day) << "444333.13" << "";
        QTest::newRow("lot entry: no PCA amount, no VAT column") << int(pca::RowLoad::entry) << "" << "";
    }
    void worked_columns_by_load()
    {
        QFETCH(int, load);
        QFETCH(QString, pca_amount);
        QFETCH(QString, tax);
        pca::LotRates rates = table_rates();
        rates.day.vat = rs("13.5");
        rates.day.weighing_fee = rs("0.42");
        rates.bag_farmer_hamali = rs("3.25");
        pca::PcaLot lot = table_lots()[0];
        lot.lot_code = 103;
        lot.counts[2] = 81;
        lot.weight = Weight::kg(8100);
        lot.rate = rs("5474.20");
        lot.posted_amount = rs("443410.72");
        pca::Sheet s;
        pca::BillState bill;
        // An entry lot is added to a bill already loaded, so the whole day's lots are shown first
        // and the lot is appended. The checks below read the last row for that reason.
        if (pca::RowLoad(load) == pca::RowLoad::entry) {
            bill = pca::show_party_lots(s, table_lots(), rates, true, 0);
            pca::add_entry_lot(s, bill, lot, rates);
        } else {
            bill = pca::show_party_lots(s, {lot}, rates, pca::RowLoad(load) == pca::RowLoad::whole_day, 0);
        }
        const pca::GridRow& row = bill.rows.back();
        QCOMPARE(row[pca::col_pca_amount], pca_amount);
        QCOMPARE(row[pca::col_tax], tax);
        // The charges of the row are there whichever load brought it.
        QCOMPARE(row[pca::col_weighing_fee], QString("34.02"));
    }

    // A weighed amount from bag weights whose float sum has a tail.
    void weighed_amount_takes_the_kilograms_as_kept()
    {
        pca::PcaLot l;
        l.rate = Money(2000);
        // At 2000 for 100 kg, 300.3 kg is exactly 6006. Without the conversion to a Weight, the
        // float tail would put the product just below it.
        l.weight = Weight::from_double(100.1 + 200.2);  // 300.29999999999995 as a column sums it
        QCOMPARE(pca::weighed_amount(l), Money(6006));
        // A lot without a rate has a weighed amount of zero, not an error.
        l.rate.reset();
        QCOMPARE(pca::weighed_amount(l), Money());
    }

    // A saved bill opened again: its figures from the stored charges and rows.
    void a_stored_bill_is_totalled_again()
    {
        pca::StoredBill b;
        b.hml = Money(20);
        b.wtf = Money(5);
        b.pkng = Money(10);
        b.pcacmn = rs("22.5");
        b.secondrndf = rs("-0.40");
        b.particulars[0] = "Freight";
        b.amounts[0] = Money(0);
        pca::PcaLot l;
        l.lot_code = 5;
        l.weight = Weight::from_double(1234.5);
        l.rate = Money(50);
        // The last argument is the PCA amount kept with the line. With no rates given it cannot be
        // worked out again, and the row must show the stored 760.00.
        b.rows.push_back(pca::lot_row(l, Money(750), nullptr, Money(760)));
        l.lot_code = 6;
        l.weight = Weight::kg(100);
        b.rows.push_back(pca::lot_row(l, rs("250"), nullptr, Money(255)));
        pca::Sheet s;
        // Left over from an earlier bill. Opening a stored bill must empty it and keep the stored
        // commission of 22.5; 2 % of 1035.00 would give 20.70 instead.
        s.write(Box::cmn_rate, "2");
        pca::show_stored_bill(s, b);
        // 750 + 250 = 1000.00, plus the stored charges 20 + 5 + 10 gives 1035.00, and 1035.00 +
        // 22.5 - 0.40 = 1057.10. The commission keeps its stored text "22.5", unformatted.
        QCOMPARE(texts_of(s, {"weight", "total", "first", "second", "grand", "cmn", "final", "rate", "amt1"}),
                 QString("weight=1334.5;total=1000.00;first=1035.00;second=1035.00;grand=1035.00;cmn=22.5;"
                         "final=1057.10;rate=;amt1=0"));
        QCOMPARE(b.rows[0][pca::col_pca_amount], QString("760.00"));
        // A subtotal of 1000.00 with the same commission and round-off.
        pca::Sheet t;
        b.hml = b.wtf = b.pkng = Money();
        pca::show_stored_bill(t, b);
        QCOMPARE(texts_of(t, {"grand", "final"}), QString("grand=1000.00;final=1022.10"));
    }

    // The day's lists and loads: the paise of the party's checked, unbilled lots (bags to
    // lots by lot code), the lots of the item, of one paise value, or all of them.
    void loads_the_partys_lots()
    {
        // With no lots to bill the date is a null QDate, so callers have to expect one.
        QCOMPARE(pca::first_billing_date(c(), fx->fid), QDate());
        const qint64 a = bought_lot(ravi, buyer, rs("1234.25"), Money(100), 2, seed::Bag::gunny, 100);
        bought_lot(ravi, buyer, rs("1200.25"), Money(100), 2, seed::Bag::gunny, 100);
        const qint64 c50 = bought_lot(somu, buyer, rs("1250.50"), Money(100), 2, seed::Bag::gunny, 100);
        // Not the party's: another agent's lot of the same lot number, and a lot not checked.
        bought_lot(somu, other, rs("1300.75"), Money(100), 2, seed::Bag::gunny, 100);
        const qint64 unchecked = bought_lot(ravi, buyer, rs("1300.10"), Money(100), 2, seed::Bag::gunny, 100);
        c().exec("UPDATE daily_entry_master SET purchase_bill_number = NULL WHERE lot_code = ?", {unchecked});
        const qint64 cumin = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Cumin"}, "it_id");
        const qint64 other_item = bought_lot(ravi, buyer, rs("1000.25"), Money(100), 1, seed::Bag::gunny, 50);
        c().exec("UPDATE daily_entry_master SET it_id = ? WHERE lot_code = ?", {cumin, other_item});

        QCOMPARE(pca::first_billing_date(c(), fx->fid), day);
        // Two lots end in .25 and give one entry. The .10 of the unchecked lot and the .75 of the
        // other party must not appear.
        QCOMPARE(pca::party_paise_codes(c(), fx->fid, day, buyer), (QStringList{"0.25", "0.50"}));

        pca::PartyLots all = pca::party_lots(c(), {day, fx->fid, buyer, item, std::nullopt});
        QVERIFY(all.any);
        std::vector<qint64> codes;
        for (const pca::PcaLot& l : all.lots) codes.push_back(l.lot_code);
        // Counts on lot codes being handed out one after another: a + 1 is the second lot, whose
        // code was not kept. Seeding anything between the two would break this line. The unchecked
        // lot and the lot of the other item are absent.
        QCOMPARE(codes, (std::vector<qint64>{a, a + 1, c50}));
        QCOMPARE(all.lots[0].weight, 100.0);
        QCOMPARE(all.lots[2].agent, QString("Somu"));
        QCOMPARE(pca::party_lots(c(), {day, fx->fid, buyer, item, QString("0.50")}).lots.size(), size_t(1));

        // Billed lots are gone; a party with only unchecked lots has lots but none to take.
        c().exec("UPDATE daily_entry_master SET billed = 1 WHERE lot_code <> ?", {unchecked});
        const pca::PartyLots left = pca::party_lots(c(), {day, fx->fid, buyer, item, std::nullopt});
        // "any" tells of unbilled lots marked for the party, checked or not, so a caller can tell
        // "nothing checked yet" from "nothing at all". The other party's only lot is billed by
        // now, so it gets false.
        QVERIFY(left.any);
        QVERIFY(left.lots.empty());
        QVERIFY(!pca::party_lots(c(), {day, fx->fid, other, item, std::nullopt}).any);
    }

    // The lot entry takes a checked, unbilled lot of the firm and the bill date only.
    void lot_entry_takes_only_a_billable_lot()
    {
        const qint64 own = bought_lot(ravi, 0, Money(1000), Money(500), 2, seed::Bag::gunny, 50);
        const auto e = pca::lot_for_entry(c(), fx->fid, day, own);
        QVERIFY(e);
        QVERIFY(!e->first_bag_party);
        QCOMPARE(e->lot.weight, 50.0);
        const qint64 marked = bought_lot(ravi, other, Money(1000), Money(500), 2, seed::Bag::gunny, 50);
        QCOMPARE(pca::lot_for_entry(c(), fx->fid, day, marked)->first_bag_party, std::optional<qint64>(other));

        // From here each lot breaks one condition: the date, billed already, not checked, another
        // firm, no bags. The loop below also asks for code 0, which matches no lot.
        const qint64 other_day = bought_lot(ravi, 0, Money(1000), Money(500), 1, seed::Bag::gunny, 50, {}, day.addDays(1));
        const qint64 billed = bought_lot(ravi, 0, Money(1000), Money(500), 1, seed::Bag::gunny, 50, {{"billed", 1}});
        const qint64 unchecked =
            bought_lot(ravi, 0, Money(1000), Money(500), 1, seed::Bag::gunny, 50, {{"purchase_bill_number", db::Param()}});
        const qint64 firm2 = fx->add_firm("Second Firm", "Byadgi", false);
        const qint64 foreign = seed::lot(ravi, day, item, 9, Money(1000), 1, {{"purchase_bill_number", 3}}, firm2);
        seed::bag(foreign, seed::Bag::gunny, 50);
        const qint64 bagless = seed::lot(ravi, day, item, 9, Money(1000), 1, {{"purchase_bill_number", 3}});
        for (qint64 code : {other_day, billed, unchecked, foreign, bagless, qint64(0)})
            QVERIFY2(!pca::lot_for_entry(c(), fx->fid, day, code), qPrintable(QString::number(code)));
    }

    // The save of the figures table: lines, billed marks, register and the voucher, whose
    // debits exceed its credits by the share the checked bills credited.
    void save_writes_the_bill_and_its_voucher()
    {
        std::vector<qint64> codes;
        pca::SaveRequest q = table_bill(buyer, 12, &codes);
        const pca::SaveResult r = pca::save_pca_bill(session_books().on(c()), q);
        QCOMPARE(int(r.kind), int(pca::SaveResult::saved));
        QCOMPARE(r.lines, 2);
        QCOMPARE(count("invoice_details_master", "invoice_number = 12 AND tp = 3 AND hid = ? AND fid = ?", {buyer, fx->fid}), 2);
        // The bill's own figures are repeated on every line: this is the andgi lot, whose own
        // hamali is 4, yet hml holds the bill's 46. The column firstgrnd keeps the grand total
        // after expenses, 31101.00, and not the first total of 29111.25.
        const auto line = c().first("SELECT * FROM invoice_details_master WHERE lot_code = ?", {codes[1]});
        QCOMPARE(line->money("pcaamt"), rs("5017.25"));
        QCOMPARE(line->text("agnt"), QString("Somu"));
        QCOMPARE(line->dbl("andgi"), 4.0);
        QVERIFY(line->is_null("no_of_bags"));
        QCOMPARE(line->text("des"), QString("2000.10"));
        QCOMPARE(line->money("grnd_ttl"), rs("31723.00"));
        QCOMPARE(line->money("firstgrnd"), rs("31101.00"));
        QCOMPARE(line->money("secondrndf"), rs("-0.02"));
        QCOMPARE(line->money("hml"), Money(46));
        QCOMPARE(line->text("prt1"), QString("Freight"));
        QCOMPARE(line->text("prt2"), QString());
        QCOMPARE(count("daily_entry_master", "billed = 1 AND edit_id = 5"), 2);
        QCOMPARE(count("buying_bill_no_master", "bl_no = 12 AND fid = ?", {fx->fid}), 1);
        const QString collected = " Collected from PCA Sales-Invoice No-12";
        // The order is part of the check. A negative round-off is a debit of its magnitude, and
        // the expense and the party carry other particulars than the collected amounts. The space
        // at the start of "collected" is in the stored text.
        QCOMPARE(voucher_rows(12), (QStringList{"VAT Account|Cr|1164.45|" + collected,
                                                "Commission Account(Buying)|Cr|622.02|" + collected,
                                                "Round Off Account|Dr|0.02|" + collected, "Freight|Cr|100.00|Inv No-12",
                                                "Buyer|Dr|31723.00|Inv No-12"}));
        const auto sums = c().first("SELECT SUM(debit) AS dr, SUM(credit) AS cr, COUNT(DISTINCT q_id) AS v FROM cash_book"
                                    " WHERE inv_no = 12 AND pca_sales = 1 AND entr_tp = 0 AND tr_dt = ?",
                                    {day});
        // Debits are 31723.00 + 0.02 and credits 1164.45 + 622.02 + 100.00, so 31723.02 - 1886.47
        // = 29836.55. That is the second total less VAT, 31001.00 - 1164.45. All rows must share
        // one q_id, the one the save returns.
        QCOMPARE(sums->money("dr") - sums->money("cr"), rs("29836.55"));
        QCOMPARE(sums->i64("v"), qint64(1));
        QCOMPARE(r.q_id, c().scalar("SELECT MAX(q_id) FROM cash_book").toLongLong());

        // Printed from its stored lines, by number, firm and kind.
        QCOMPARE(pca::bill_report_formula(12, fx->fid),
                 QString("{invoice_Details_master.invoice_number}=12 and  {invoice_Details_master.fid}=%1 and "
                         " {invoice_Details_master.tp}=3")
                     .arg(fx->fid));
        QCOMPARE(pca::bill_report_name(3), QString("buying_bill"));
        QCOMPARE(pca::bill_report_name(4), QString("bbill"));
    }

    // A negative expense line lowers the party's total and is debited to its account by
    // its magnitude, never credited: the voucher still declares the goods' share alone.
    void a_negative_expense_line_is_debited()
    {
        std::vector<qint64> codes;
        pca::SaveRequest q = table_bill(buyer, 12, &codes);
        q.boxes.write(Box::amt6, "-25.63");
        // Writing amt6 has just worked out the final total without the second round-off. Enter on
        // that box counts it again: 31075.37 + 621.51 - 0.02 = 31696.86.
        q.boxes.enter(Box::rndf);
        q.expense_names[5] = "Freight";
        QCOMPARE(texts_of(q.boxes, {"grand", "cmn", "final"}), QString("grand=31075.37;cmn=621.51;final=31696.86"));
        QCOMPARE(int(pca::save_pca_bill(session_books().on(c()), q).kind), int(pca::SaveResult::saved));
        const QString collected = " Collected from PCA Sales-Invoice No-12";
        QCOMPARE(voucher_rows(12), (QStringList{"VAT Account|Cr|1164.45|" + collected,
                                                "Commission Account(Buying)|Cr|621.51|" + collected,
                                                "Round Off Account|Dr|0.02|" + collected, "Freight|Cr|100.00|Inv No-12",
                                                "Freight|Dr|25.63|Inv No-12", "Buyer|Dr|31696.86|Inv No-12"}));
        const auto sums = c().first("SELECT SUM(debit) AS dr, SUM(credit) AS cr FROM cash_book WHERE inv_no = 12", {});
        // The same share as without the negative line: the 25.63 lowers the party's debit and
        // returns as a debit of its own, and the commission falls by the same 0.51 on both sides.
        QCOMPARE(sums->money("dr") - sums->money("cr"), rs("29836.55"));
        const auto line = c().first("SELECT * FROM invoice_details_master WHERE lot_code = ?", {codes[0]});
        QCOMPARE(line->money("amt6"), rs("-25.63"));
        QCOMPARE(line->text("prt6"), QString("Freight"));
        QCOMPARE(line->money("grnd_ttl"), rs("31696.86"));
    }

    // A bill saved while its final total is still empty is totalled before it is posted.
    void an_unfinished_bill_is_totalled_first()
    {
        const qint64 a = bought_lot(ravi, buyer, Money(2000), Money(24000), 12, seed::Bag::gunny, 1200, {{"type", 4}});
        const pca::PartyLots read = pca::party_lots(c(), {day, fx->fid, buyer, item, std::nullopt});
        pca::Sheet s;
        s.write(Box::cmn_rate, "2");
        const pca::BillState bill = pca::show_party_lots(s, read.lots, table_rates(), false, 0);
        // The load of a type 4 lot stops short of the final total, so the save itself has to
        // finish the sum.
        QCOMPARE(s.text(Box::final_grand), QString());
        QCOMPARE(int(pca::save_pca_bill(session_books().on(c()), request(s, bill.rows, buyer, 3)).kind), int(pca::SaveResult::saved));
        // 24000 + VAT 960 = 24960, commission 499.20.
        QCOMPARE(voucher_rows(3), (QStringList{"VAT Account|Cr|960.00| Collected from PCA Sales-Invoice No-3",
                                               "Commission Account(Buying)|Cr|499.20| Collected from PCA Sales-Invoice No-3",
                                               "Buyer|Dr|25459.20|Inv No-3"}));
        QCOMPARE(count("daily_entry_master", "billed = 1 AND lot_code = ?", {a}), 1);
    }

    // Saving again replaces the earlier save whole, whatever its date; the register keeps
    // one row; lots left off the bill are billable again.
    void a_re_save_replaces_the_earlier_bill()
    {
        std::vector<qint64> codes;
        pca::SaveRequest q = table_bill(buyer, 12, &codes);
        q.date = day.addDays(-1);
        QCOMPARE(int(pca::save_pca_bill(session_books().on(c()), q).kind), int(pca::SaveResult::saved));
        QVERIFY(pca::pca_bill_exists(c(), fx->fid, 12, QDate(2017, 4, 1), QDate(2018, 3, 31)));
        pca::SaveRequest again = q;
        again.date = day;
        // Only the row goes; the boxes still hold the figures of both lots. The voucher therefore
        // has its five rows again, while one invoice line is left and the second lot's billed mark
        // is set back to null.
        again.rows.pop_back();
        QCOMPARE(int(pca::save_pca_bill(session_books().on(c()), again).kind), int(pca::SaveResult::saved));
        QCOMPARE(count("invoice_details_master", "invoice_number = 12 AND tp = 3"), 1);
        QCOMPARE(count("invoice_details_master", "invoice_number = 12 AND tranct_date = ?", {day}), 1);
        QCOMPARE(count("cash_book", "inv_no = 12 AND pca_sales = 1 AND tr_dt <> ?", {day}), 0);
        QCOMPARE(count("cash_book", "inv_no = 12 AND pca_sales = 1"), 5);
        QCOMPARE(count("buying_bill_no_master", "bl_no = 12"), 1);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND billed = 1", {codes[0]}), 1);
        QCOMPARE(count("daily_entry_master", "lot_code = ? AND billed IS NULL AND edit_id = 5", {codes[1]}), 1);
    }

    // Refusals write nothing: another party's number, a name that is no account, no party.
    void refusals_write_nothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("another party's number") << int(pca::SaveResult::other_party);
        QTest::newRow("an expense that is no account") << int(pca::SaveResult::unknown_account);
        // The added 100 marks the case where the unknown name stands on a negative line. It works
        // as long as the SaveResult kinds themselves stay below 100.
        QTest::newRow("a negative expense that is no account") << int(pca::SaveResult::unknown_account) + 100;
        QTest::newRow("no party") << int(pca::SaveResult::no_party);
    }
    void refusals_write_nothing()
    {
        QFETCH(int, kind);
        // The negative line is line 6.
        const bool negative_line = kind > 100;
        if (negative_line) kind -= 100;
        std::vector<qint64> codes;
        pca::SaveRequest first = table_bill(other, 12, &codes);
        QCOMPARE(int(pca::save_pca_bill(session_books().on(c()), first).kind), int(pca::SaveResult::saved));
        // Counted after the first bill is saved, so that the refused save is measured against a
        // database that already holds a bill and its voucher.
        const qint64 rows = count("cash_book"), lines = count("invoice_details_master"), vouchers = count("qntr_master");
        pca::SaveRequest q = first;
        q.party = buyer;
        q.number = 13;
        if (kind == pca::SaveResult::other_party) q.number = 12;
        if (kind == pca::SaveResult::unknown_account && !negative_line) q.expense_names[0] = "No Such Account";
        if (negative_line) {
            q.boxes.write(Box::amt6, "-25.63");
            q.expense_names[5] = "No Such Account";
        }
        if (kind == pca::SaveResult::no_party) q.party = 0;
        const pca::SaveResult r = pca::save_pca_bill(session_books().on(c()), q);
        QCOMPARE(int(r.kind), kind);
        if (kind == pca::SaveResult::unknown_account) QCOMPARE(r.line, negative_line ? 6 : 1);
        QCOMPARE(count("cash_book"), rows);
        QCOMPARE(count("invoice_details_master"), lines);
        QCOMPARE(count("qntr_master"), vouchers);
        QCOMPARE(count("buying_bill_no_master"), 1);
        QCOMPARE(count("invoice_details_master", "hid = ?", {other}), 2);
    }

    // A failure part-way (a final total that cannot be posted) leaves nothing written.
    void a_failure_mid_save_leaves_nothing()
    {
        pca::SaveRequest q = table_bill(buyer, 12);
        // Written last and directly, so no rule works it out again, and since the box is not empty
        // the save does not total the bill afresh. The -1 reaches the posting, which throws, and
        // the lines, register, cash book and billed marks must all be as they were.
        q.boxes.write(Box::final_grand, "-1");
        try {
            pca::save_pca_bill(session_books().on(c()), q);
            QFAIL("the save went through");
        } catch (const posting::PostingError& e) {
            QCOMPARE(int(e.reason()), int(posting::PostingError::Reason::bad_amount));
        }
        QCOMPARE(count("invoice_details_master"), 0);
        QCOMPARE(count("buying_bill_no_master"), 0);
        QCOMPARE(count("cash_book"), 0);
        QCOMPARE(count("daily_entry_master", "billed IS NOT NULL"), 0);
    }

    // A proposal is taken inside the save: above the register and the stored bills.
    void a_proposal_takes_the_next_free_number()
    {
        c().exec("INSERT INTO buying_bill_no_master (bl_no, fid) VALUES (4, ?)", {fx->fid});
        // The 1 passed here is ignored because of take_next; the register's highest number, 4,
        // leads to 5.
        pca::SaveRequest q = table_bill(buyer, 1);
        q.take_next = true;
        QCOMPARE(pca::save_pca_bill(session_books().on(c()), q).number, qint64(5));
        c().exec("DELETE FROM buying_bill_no_master");
        // With the register emptied, only the stored lines of bill 5 keep that number from being
        // given again. The request has no rows and is still saved under number 6.
        pca::SaveRequest empty = request(pca::Sheet(), {}, other, 0, true);
        QCOMPARE(pca::save_pca_bill(session_books().on(c()), empty).number, qint64(6));
    }

    // Two workstations saving proposals at once never share a number.
    void two_workstations_never_share_a_number()
    {
        // The bills are prepared on the main connection beforehand, one party and one lot each, so
        // that the workers run nothing but the save and do not compete for lots.
        std::vector<pca::SaveRequest> bills;
        for (int i = 0; i < 6; ++i) {
            const qint64 party = seed::account(QString("Party %1").arg(i), 1, 22);
            const qint64 code = bought_lot(ravi, party, Money(1000), Money(500), 1, seed::Bag::gunny, 50);
            const pca::PartyLots read = pca::party_lots(c(), {day, fx->fid, party, item, std::nullopt});
            QCOMPARE(read.lots.size(), size_t(1));
            QCOMPARE(read.lots[0].lot_code, code);
            pca::Sheet s;
            const pca::BillState b = pca::show_party_lots(s, read.lots, table_rates(), false, 0);
            bills.push_back(request(s, b.rows, party, 0, true));
        }
        std::vector<qint64> numbers[2];
        // Worker 0 saves bills 0, 2 and 4, worker 1 the others, each on its own connection and
        // into its own vector, so the two need no lock between them.
        const auto errors = run_two_workstations(fx->db().link().target(), "yb_pca", [&](int w, db::Connection& wc) {
            for (size_t i = size_t(w); i < bills.size(); i += 2) numbers[w].push_back(pca::save_pca_bill(session_books().on(wc), bills[i]).number);
        });
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        // A shared number would fall together in the set and leave fewer than six entries; a
        // skipped one would show as a number above 6.
        std::set<qint64> all(numbers[0].begin(), numbers[0].end());
        all.insert(numbers[1].begin(), numbers[1].end());
        QCOMPARE(all, (std::set<qint64>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(count("buying_bill_no_master"), 6);
        QCOMPARE(count("invoice_details_master", "tp = 3"), 6);
    }

    // Cancel finds the bill by number, firm and kind, whoever the party shown; another
    // firm's bill of the number stays.
    void cancel_takes_the_bill_back_whole()
    {
        std::vector<qint64> codes;
        QCOMPARE(int(pca::save_pca_bill(session_books().on(c()), table_bill(buyer, 12, &codes)).kind), int(pca::SaveResult::saved));
        const qint64 firm2 = fx->add_firm("Second Firm", "Byadgi", false);
        c().exec("INSERT INTO buying_bill_no_master (bl_no, fid) VALUES (12, ?)", {firm2});
        c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, inv_no, pca_sales, entr_tp) VALUES (?, ?, ?, ?, 12, 1, 0)",
                 {firm2, buyer, day, Money(5)});
        // Cancelling is given no party, only the books and the number. The second firm's register
        // and cash book rows with number 12 are there to show that the firm narrows the deletion.
        QVERIFY(pca::cancel_pca_bill(session_books().on(c()), 12));
        QCOMPARE(count("invoice_details_master"), 0);
        QCOMPARE(count("cash_book", "fid = ?", {fx->fid}), 0);
        QCOMPARE(count("cash_book", "fid = ?", {firm2}), 1);
        QCOMPARE(count("buying_bill_no_master", "fid = ?", {fx->fid}), 0);
        QCOMPARE(count("buying_bill_no_master", "fid = ?", {firm2}), 1);
        QCOMPARE(count("daily_entry_master", "billed IS NULL AND edit_id = 5"), 2);
        // A second cancel finds nothing and returns false; it does not throw.
        QVERIFY(!pca::cancel_pca_bill(session_books().on(c()), 12));
    }

    // The stored bill as the opening reads it back, and the agents bill's rows.
    void reads_a_saved_bill_and_fills_the_agents_bill()
    {
        std::vector<qint64> codes;
        pca::SaveRequest q = table_bill(buyer, 12, &codes);
        // The spaces around the text are there to be trimmed: the stored bill gives back "Godown
        // 4".
        q.address = {" Godown 4 ", "", "", ""};
        pca::save_pca_bill(session_books().on(c()), q);
        const auto b = pca::stored_bill(c(), fx->fid, 12, QDate(2017, 4, 1), QDate(2018, 3, 31));
        QVERIFY(b);
        QCOMPARE(b->party_name, QString("Buyer"));
        QCOMPARE(b->item_name, QString("Dry Chillies"));
        QCOMPARE(b->date, day);
        QCOMPARE(b->rows.size(), size_t(2));
        QCOMPARE(b->rows[1][pca::col_andgi], QString("4"));
        QCOMPARE(b->rows[1][pca::col_weight], QString("250.0"));
        QCOMPARE(b->rows[1][pca::col_pca_amount], QString("5017.25"));
        QCOMPARE(b->address[0], std::optional<QString>("Godown 4"));
        pca::Sheet s;
        pca::show_stored_bill(s, *b);
        QCOMPARE(texts_of(s, {"second", "grand", "final", "cmn"}),
                 QString("second=31001.00;grand=31101.00;final=31723.00;cmn=622.02"));
        // The number alone does not find a bill: the same number asked for in the next year gives
        // none.
        QVERIFY(!pca::stored_bill(c(), fx->fid, 12, QDate(2018, 4, 1), QDate(2019, 3, 31)));

        // What an earlier print left goes first.
        pca::fill_agents_bill(c(), fx->fid, buyer, day, b->rows);
        pca::fill_agents_bill(c(), fx->fid, buyer, day, b->rows);
        const db::Rows rows = c().query("SELECT * FROM tmp_agents_bill");
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].text("no_of_bags"), QString("12"));
        // The weight is split into quintals of 100 kg and the rest: 1200 kg is 12 and 0, 250 kg is
        // 2 and 50.
        QCOMPARE(rows[0].text("quintal"), QString("12"));
        QCOMPARE(rows[0].text("kg"), QString("0"));
        QCOMPARE(rows[1].text("quintal"), QString("2"));
        QCOMPARE(rows[1].text("kg"), QString("50"));
        QCOMPARE(rows[1].money("rate"), rs("2000.10"));
        QCOMPARE(rows[1].text("lot_number"), QString("1"));
        QCOMPARE(rows[1].text("tranct_date"), day.toString("dd-MM-yyyy"));
        QCOMPARE(rows[1].i64("hd_id"), buyer);
    }
    // Copies A and B open PCA bill 12; A then saves it again with a lot fewer, cancels it,
    // leaves it or saves bill 13, and B saves its bill 12 again as it opened it, on its own
    // connection: refused after A's save or cancel (lines, lots and journal as A left
    // them), else saved, and saved again after that; a save of the number typed without
    // opening the bill (the question answered Yes) replaces it as before.
    void saved_again_after_another_copy_data()
    {
        QTest::addColumn<QString>("elsewhere");  // change, cancel, nothing, another
        QTest::addColumn<QString>("refusal");
        QTest::newRow("changed") << "change"
                                 << "Bill No 12 Was Changed On Another Computer After It Was Opened: Open It Again.";
        QTest::newRow("cancelled") << "cancel" << "Bill No 12 Was Deleted On Another Computer After It Was Opened.";
        QTest::newRow("left alone") << "nothing" << "";
        QTest::newRow("another bill saved") << "another" << "";
    }
    void saved_again_after_another_copy()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        const pca::SaveRequest first = table_bill(buyer, 12);
        QCOMPARE(int(pca::save_pca_bill(session_books().on(c()), first).kind), int(pca::SaveResult::saved));
        const auto a = pca::stored_bill(c(), fx->fid, 12, QDate(2017, 4, 1), QDate(2018, 3, 31));
        // Copy B works on a second connection to the same database. Within this test the name
        // hides the account id "other" of the class.
        db::Connection other("yb_copy_b", c().link().target(), false);
        const auto b = pca::stored_bill(other, fx->fid, 12, QDate(2017, 4, 1), QDate(2018, 3, 31));
        QVERIFY(a && b);
        // An opened bill is the first request plus the number it was recalled by and the revision
        // read at opening. The save compares that revision with the stored one; "first" itself
        // carries neither and so replaces the bill without this check.
        const auto opened = [&](qint64 revision) {
            pca::SaveRequest q = first;
            q.recalled = 12;
            q.revision = revision;
            return q;
        };
        if (elsewhere == "change") {
            pca::SaveRequest q = opened(a->revision);
            q.rows.pop_back();
            QCOMPARE(int(pca::save_pca_bill(session_books().on(c()), q).kind), int(pca::SaveResult::saved));
        } else if (elsewhere == "cancel") {
            QVERIFY(pca::cancel_pca_bill(session_books().on(c()), 12));
        } else if (elsewhere == "another") {
            pca::SaveRequest q = first;
            q.number = 13;
            // Bill 13 takes no lots, so both stay with bill 12 and nothing about bill 12 changes.
            // Copy B's revision must therefore still hold.
            q.rows.clear();
            QCOMPARE(int(pca::save_pca_bill(session_books().on(c()), q).kind), int(pca::SaveResult::saved));
        }
        const QStringList lines = table_rows(c(), "invoice_details_master"),
                          lots = table_rows(c(), "daily_entry_master"), journal = table_rows(c(), "cash_book");

        pca::SaveResult r;
        // The result is assigned inside the call, so after a refusal r was never filled; its kind
        // is looked at only further down, where no refusal is expected.
        QCOMPARE(refusal_of([&] { r = pca::save_pca_bill(session_books().on(other), opened(b->revision)); }), refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(table_rows(c(), "invoice_details_master"), lines);
            QCOMPARE(table_rows(c(), "daily_entry_master"), lots);
            QCOMPARE(table_rows(c(), "cash_book"), journal);
            QCOMPARE(int(pca::save_pca_bill(session_books().on(other), first).kind), int(pca::SaveResult::saved));
            return;
        }
        QCOMPARE(int(r.kind), int(pca::SaveResult::saved));
        // Each save moves the revision on and returns the new one, which lets the same copy save
        // again without opening the bill anew. Copy A still holds the revision from before these
        // two saves and is refused.
        QCOMPARE(refusal_of([&] { pca::save_pca_bill(session_books().on(other), opened(r.revision)); }), QString());
        QCOMPARE(refusal_of([&] { pca::save_pca_bill(session_books().on(c()), opened(a->revision)); }),
                 QString("Bill No 12 Was Changed On Another Computer After It Was Opened: Open It Again."));
    }
};

// The test class has Q_OBJECT and is defined in this .cpp, so the moc output has to be included
// after it or the program would not link.
QTEST_MAIN(TstPcaBill)
#include "tst_pca_bill.moc"

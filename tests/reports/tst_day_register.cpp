/*
 * Drives the day-register code end to end on one fixture database. A test seeds accounts, lots and
 * cash_book rows, runs a build or a form, then reads back the journal, the scratch tables or the
 * laid-out text of a report design. The fixture lives for the whole run, while user, rights and
 * seeded data are set again before every test. Form tests put their answers into ui::seam() before
 * a click that asks something, and read the reports and messages recorded there afterwards. The
 * report designs have to be copied beside the fixture before a layout can be built.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_report.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/report/report_engine.h"
#include "engine/platform/settings.h"
#include "screens/reports/day_registers/frm_new_nonda.h"
#include "screens/reports/day_registers/frm_nonda_final.h"
#include "engine/reports/day_registers/mdl_day_register.h"
#include "support/fixture.h"
#include "support/refusing_trigger.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPrintPreviewDialog>
#include <QTest>

using namespace day_register;
using seed::rs;

// The day registers: the day-balance correction, the purchase-and-sales register's and the
// day register's scratch tables and report choices, Print All's check, the text file, and
// both forms driven by keys.
class TstDayRegister : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // The day most tests seed, 10 April 2017. Tests that need several days call seed::d with month
    // and day themselves.
    const QDate day = seed::d(4, 10);

    db::Connection& c() { return fx->db(); }
    // Reads the first value of any query as a whole number, so it also serves to read a single
    // column, as the check on nd in day_register_build does. QVariant turns a NULL into 0 here, so
    // use it where a missing value and 0 may count as the same.
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    QString money_at(const QString& sql, const db::Params& p = {})
    {
        // A NULL or invalid value becomes the word "null" instead of 0.00, so a check on an amount
        // cannot pass because the amount was absent.
        const QVariant v = c().scalar(sql, p);
        return v.isValid() && !v.isNull() ? Money::from_db(v).to_string(2) : "null";
    }
    // Takes the whole cash_book, every firm included, as one string: number, credit, debit and
    // editing user of each row in sr_no order. Two equal strings mean that no row came or went and
    // none of these four columns changed; a change to another column does not show.
    QString journal_fingerprint()
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT sr_no, credit, debit, edit_id FROM cash_book ORDER BY sr_no"))
            out << r.text("sr_no") + ":" + r.money("credit").to_string(2) + ":" + r.money("debit").to_string(2) + ":" +
                       r.text("edit_id");
        return out.join(' ');
    }
    QString lay_out_text(const QString& name, const QString& formula)
    {
        // The day goes in as a dd-MM-yyyy text parameter, while the formula picks the rows. An
        // empty formula suits the purchase-and-sales register; the day-register designs get
        // day_register_formula.
        const report::Layout l =
            report::build_report(report::design_path(name), c(), formula, {{"day", day.toString("dd-MM-yyyy")}});
        return report::to_text(l);
    }

private slots:
    // Runs once, before the first test. The designs must be in place by then, because both the
    // layout helper and the forms load them by name.
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        // The designs as the program reads them, beside the program.
        QDir(fx->folder()).mkpath("Reports");
        // YB_SOURCE_DIR has to name the source tree: unset, the path would shrink to "/reports"
        // and no design would be found there.
        for (const QFileInfo& f : QDir(qEnvironmentVariable("YB_SOURCE_DIR") + "/reports").entryInfoList({"*.json"}))
            QFile::copy(f.filePath(), fx->path("Reports/" + f.fileName()));
    }
    void cleanupTestCase() { fx.reset(); }
    // Qt Test calls this before every test function and again for each data row, so no row sees
    // the postings or the rights left by the one before.
    void init()
    {
        seed::begin_test(fx->fid);
        // User 7 is the mark that correction() looks for: a revised journal row must carry it in
        // edit_id.
        session().current_user_id = 7;
        // Every right is granted first, so that a test can take away the single one it is about,
        // as new_nonda_form does.
        set_all_rights(true);
    }
    // Qt Test also runs this after a failed test, so a window left open by an early return does
    // not stand in the way of the next one.
    void cleanup() { forms::unload_all(); }

    // In these cases the day's credits are other_cr plus the 500.00 commission, and its debits are
    // other_dr plus the chili rows. The gap between the two sums decides whether a chili debit,
    // the commission credit or nothing is changed.
    void correction_data()
    {
        QTest::addColumn<QString>("chili");       // the chili account's debits of one bill
        QTest::addColumn<QString>("other_cr");    // the agent's credit
        QTest::addColumn<QString>("other_dr");    // another account's debit
        QTest::addColumn<QString>("chili_after");
        QTest::addColumn<QString>("commission_after");  // commission credit, 500.00 before
        // Credits 9500.40 + 500.00 = 10000.40 against debits 9000.00 + 1000.00 = 10000.00. The
        // surplus of 0.40 is added to the chili debit, giving 1000.40.
        QTest::newRow("credit surplus on the chili debit") << "1000.00" << "9500.40" << "9000.00" << "1000.40" << "500.00";
        // The same surplus of 0.40 with no chili row to take it: the commission credit drops from
        // 500.00 to 499.60 instead.
        QTest::newRow("no chili bill: commission lowered") << "" << "9500.40" << "10000.00" << "" << "499.60";
        // A chili debit of exactly 1.00 is too small to be used, although it exists; the 0.40
        // again comes off the commission.
        QTest::newRow("chili debit of 1: commission lowered") << "1.00" << "9500.40" << "9999.00" << "1.00" << "499.60";
        // Debits of 10000.30 against credits of 10000.00: here the chili debit is lowered by 0.30,
        // to 999.70.
        QTest::newRow("debit surplus under a rupee") << "1000.00" << "9500.00" << "9000.30" << "999.70" << "500.00";
        // Debits exceed credits by 25.00. A gap of that size is no rounding matter, so both
        // accounts keep their amounts.
        QTest::newRow("debit surplus of 25: left") << "1000.00" << "9500.00" << "9025.00" << "1000.00" << "500.00";
        // The upper edge: a credit surplus of exactly 1.00 is already too large to correct.
        QTest::newRow("credit surplus of 1.00: left") << "1000.00" << "9501.00" << "9000.00" << "1000.00" << "500.00";
        // With two candidates the whole 0.40 goes to the row with the lower sr_no; it is not
        // shared between them.
        QTest::newRow("two chili rows: the first alone") << "600.00,400.00" << "9500.40" << "9000.00" << "600.40,400.00"
                                                         << "500.00";
        // Debits of 10000.20 exceed credits by 0.20, the full amount of the chili row. Lowering
        // that row would leave it at zero, so the commission credit is raised to 500.20.
        QTest::newRow("debit surplus at the row: commission raised") << "0.20" << "9500.00" << "10000.00"
                                                                       << "0.20" << "500.20";
    }
    void correction()
    {
        QFETCH(QString, chili);
        QFETCH(QString, other_cr);
        QFETCH(QString, other_dr);
        QFETCH(QString, chili_after);
        QFETCH(QString, commission_after);
        // The accounts are found through the constants of the register code, so the seeded names
        // follow if a constant is changed.
        const qint64 ch = seed::account(kChiliAccount, 100, 24);
        const qint64 cm = seed::account(kBuyingCommissionAccount, 100, 24);
        const qint64 agent = seed::account("Agent One");
        const qint64 stock = seed::account("Stock Account", 3, 24);
        seed::credit(day, agent, Money::from_text(other_cr), 0, {{"p_bl_no", 5}});
        seed::debit(day, stock, Money::from_text(other_dr), 0, {{"p_bl_no", 5}});
        // An empty text seeds no chili row at all. Several amounts are posted in the order
        // written, which fixes their sr_no and so which one counts as the first.
        if (!chili.isEmpty())
            for (const QString& a : chili.split(',')) seed::debit(day, ch, Money::from_text(a), 0, {{"p_bl_no", 5}});
        // The commission hangs on an invoice number while the other rows hang on purchase bill 5;
        // the correction has to balance the day across both kinds of document.
        seed::credit(day, cm, Money(500), 0, {{"inv_no", 9}});
        // Another firm's day out of balance stays as it is.
        const qint64 other_firm = fx->add_firm("Other Firm", "Byadgi", false);
        // The other firm's credit exceeds its debit by 0.40, a gap small enough to be corrected. A
        // correction that reached beyond its own firm could therefore show up in the 10.10 read
        // back below.
        const qint64 other_ch = seed::account(kChiliAccount, 100, 24, "Byadgi", {}, other_firm);
        seed::debit(day, other_ch, rs("10.10"), 0, {{"p_bl_no", 6}}, other_firm);
        seed::credit(day, other_ch, rs("10.50"), 0, {{"p_bl_no", 6}}, other_firm);

        // The firm comes in with the books and the day as an argument; the accounts to change are
        // left for the function to find.
        correct_day_balance(session_books().on(c()).of_firm(fx->fid), day);
        // The chili debits are joined in sr_no order in the same comma form as the test data.
        // Without a chili account row the result is an empty string, which is what the second case
        // expects.
        QStringList after;
        for (const db::Row& r : c().query("SELECT debit FROM cash_book WHERE hd_id = ? ORDER BY sr_no", {ch}))
            after << r.money("debit").to_string(2);
        QCOMPARE(after.join(','), chili_after);
        QCOMPARE(money_at("SELECT credit FROM cash_book WHERE hd_id = ?", {cm}), commission_after);
        QCOMPARE(money_at("SELECT debit FROM cash_book WHERE hd_id = ?", {other_ch}), QString("10.10"));
        // Whatever was revised carries the user; nothing else does.
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE edit_id = 7"),
                 qint64(after.join(',') != chili ? 1 : 0) + (commission_after != "500.00" ? 1 : 0));
    }

    // Seeds two purchase lots and two invoice lines on the day plus some rows that must stay out,
    // then follows the figures from the scratch tables into the printed text.
    void purchase_and_sales_register()
    {
        const qint64 agent = seed::account("Agent One");
        const qint64 buyer = seed::account("Buyer One");
        const qint64 cm = seed::account(kBuyingCommissionAccount, 100, 24);
        const qint64 sales = seed::account("Chili Sales", 3, 24);
        // One quintal and 25.5 kg make 125.5 kg, and at 600 a quintal the lot comes to 753.00.
        // This lot alone carries the agent's bill number and the extra charge of 12.
        seed::lot(agent, day, 1, 1, Money(600), 3, {{"quintal", 1.0}, {"kg", 25.5}, {"purchase_bill_number", 11},
                                                   {"agents_bill_number", "A7"}, {"extr", Money(12)}});
        // The same weight at 601 gives 754.255, which the register has to show as 754.26. It
        // belongs to the same bill 11 but has no extra charge or agent's bill number of its own.
        seed::lot(agent, day, 1, 2, Money(601), 3, {{"quintal", 1.0}, {"kg", 25.5}, {"purchase_bill_number", 11}});
        // A lot of the next day; were the day filter lost, it would turn up as a third row of
        // tmp_nd.
        seed::lot(agent, day.addDays(1), 1, 3, Money(601), 3, {{"quintal", 1.0}, {"purchase_bill_number", 12}});
        // Two lines of invoice 40 that differ in frt_les and sr_no alone, so the register must
        // keep both and not merge them. Each is worth 101.5 kg at 2500 a quintal, 2537.50.
        for (int i = 0; i < 2; ++i)
            c().insert_row("invoice_details_master", {{"fid", fx->fid}, {"tranct_date", day}, {"hid", buyer},
                                                      {"invoice_number", 40}, {"no_of_bags", 10.0}, {"rate", Money(2500)},
                                                      {"wt", 101.5}, {"tp", 1}, {"cmn_rate", Money(2)},
                                                      {"frt_les", i == 0}, {"sr_no", i + 1}});
        // The commission and its opposite debit carry the invoice number, which is how the 150.00
        // finds its way to the lines of bill 40.
        seed::credit(day, cm, Money(150), 0, {{"inv_no", 40}});
        seed::debit(day, sales, Money(150), 0, {{"inv_no", 40}});
        // Account 3 gets a credit that no debit answers. If it were counted, the day's credit
        // would read 249.00 instead of 150.00.
        seed::credit(day, 3, Money(99), 0);

        // The build tells through its flags which sides the day has, and register_report turns
        // those flags into the name of a design.
        const RegisterFlags f = build_purchase_and_sales_register(c(), fx->fid, day);
        QVERIFY(f.p_yes && f.s_yes && !f.show_all);
        QCOMPARE(register_report(f), QString("nd_final_new"));
        QStringList nd;
        for (const db::Row& r : c().query("SELECT tp, blno, lt, wt, rt, extr, bast, v_hml FROM tmp_nd ORDER BY lt"))
            nd << QStringList{r.text("tp"), r.text("blno"), r.text("lt"), r.text("wt"), r.text("rt"),
                              r.money("extr").to_string(2), r.money("bast").to_string(2), r.money("v_hml").to_string(2)}
                      .join('|');
        // The 12.00 charge appears on both lots of the bill although one lot alone was seeded with
        // it, while the agent's bill number stays with its own lot: the second field of the second
        // row is empty.
        QCOMPARE(nd, QStringList({"2|A7|1|125.5|600|12.00|753.00|0.00", "2||2|125.5|601|12.00|754.26|0.00"}));
        QStringList sale;
        for (const db::Row& r : c().query("SELECT bast, cmn_rate, tp, sub_tp, frt_les FROM tmp_nd_sales ORDER BY frt_les"))
            sale << r.money("bast").to_string(2) + "|" + r.money("cmn_rate").to_string(2) + "|" + r.text("tp") + "|" +
                        r.text("sub_tp") + "|" + r.text("frt_les");
        // The cmn_rate column of the scratch table holds the commission posted for the invoice,
        // 150.00, and not the rate of 2 from the invoice line. It stands in full on both lines, so
        // adding the lines up would count it twice.
        QCOMPARE(sale, QStringList({"2537.50|150.00|2|1|0", "2537.50|150.00|2|1|1"}));
        // Type-3 accounts in the summaries; account 3 in neither the summaries nor the totals.
        QCOMPARE(count("SELECT COUNT(*) FROM tmp_nd_cr_smry"), qint64(0));
        QCOMPARE(money_at("SELECT dr FROM tmp_nd_debit_smry WHERE hid = ?", {sales}), QString("150.00"));
        QCOMPARE(money_at("SELECT ttl_cr_for_a_day FROM tmp_ttl_cr_for_a_day"), QString("150.00"));
        QCOMPARE(money_at("SELECT ttl_dr_for_a_day FROM tmp_ttl_dr_for_a_day"), QString("150.00"));

        // No formula is passed: the scratch tables were filled for this firm and day already.
        const QString text = lay_out_text("nd_final_new", QString());
        // These figures must survive the layout too. The design groups thousands, hence "2,537.50"
        // where the table gave 2537.50.
        for (const char* figure : {"753.00", "754.26", "2,537.50", "Bill 40: buying commission 150.00", "Debit Summary"})
            QVERIFY2(text.contains(figure), figure);
    }

    void report_choices_data()
    {
        // Each letter of this text switches on one flag: p, s, v and b for the kinds of the day, o
        // for show_all. The same text feeds both choosers, each of which uses the letters it
        // knows.
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("register_name");  // show_all, p_yes, s_yes
        QTest::addColumn<QString>("nonda");     // p, s, v, b
        QTest::newRow("none") << "" << "" << "";
        QTest::newRow("p") << "p" << "ndponly" << "ndp";
        QTest::newRow("s") << "s" << "ndsonly" << "nds";
        QTest::newRow("ps") << "ps" << "nd_final_new" << "ndps";
        // show_all picks the combined design even when neither a purchase nor a sale flag is set;
        // the day register has no such flag and names no report.
        QTest::newRow("older layout") << "o" << "nd_final_new" << "";
        QTest::newRow("psb") << "psb" << "nd_final_new" << "ndpsb";
        // A day with nothing but v has no purchase-and-sales register, so the first name is empty
        // while the day register still has its own design.
        QTest::newRow("v") << "v" << "" << "ndv";
        QTest::newRow("psvb") << "psvb" << "nd_final_new" << "ndpsvb";
    }
    void report_choices()
    {
        QFETCH(QString, kinds);
        QFETCH(QString, register_name);
        QFETCH(QString, nonda);
        // The flags are set by hand here and not by a build, so every combination in the table can
        // be tried without seeding a day for it.
        RegisterFlags f;
        f.show_all = kinds.contains('o');
        f.p_yes = kinds.contains('p');
        f.s_yes = kinds.contains('s');
        QCOMPARE(register_report(f), register_name);
        DayKinds k;
        k.p = kinds.contains('p');
        k.s = kinds.contains('s');
        k.v = kinds.contains('v');
        k.b = kinds.contains('b');
        // The name is "nd" followed by the letters of the kinds that are present, in the order p,
        // s, v, b. A day without kinds gives an empty name and not a bare "nd".
        QCOMPARE(day_register_report(k), nonda);
        // Each design reads as the engine takes it, its sections named in its base.
        for (const QString& name : {register_name, nonda})
            if (!name.isEmpty()) QVERIFY(!report::load_design(report::design_path(name)).sections.empty());
    }

    // Builds the day register for a day with one purchase bill and one open v-bill, and checks the
    // scratch tables, the totals, the printed text and that the lots themselves are left as they
    // were.
    void day_register_build()
    {
        const qint64 agent = seed::account("Agent One");
        const qint64 tds = seed::account(kTdsAccount, 100, 24);
        const qint64 cmn = seed::account("Commission Account", 100, 24);
        const qint64 item = seed::account(kItemAccount, 3, 24);
        const qint64 stock = seed::account("Chili Stock", 3, 24);
        // The agnt_amt of 1 and the nd of 5 are marks planted in the base table. The build works
        // out an agent amount of its own, and these marks show afterwards that it did not store it
        // here.
        const qint64 a = seed::lot(agent, day, 1, 4, Money(150), 5, {{"quintal", 2.0}, {"kg", 50.0},
                                                                    {"purchase_bill_number", 21}, {"buy", 0},
                                                                    {"agnt_amt", Money(1)}, {"nd", 5}});
        // A second lot at another rate under the same purchase bill 21. The two must come back as
        // a single row of tmp_nd_lots.
        seed::lot(agent, day, 1, 4, Money(170), 5, {{"quintal", 2.0}, {"kg", 50.0}, {"purchase_bill_number", 21}});
        seed::credit(day, agent, Money(700), 0, {{"p_bl_no", 21}});
        seed::credit(day, tds, Money(100), 0, {{"p_bl_no", 21}});
        seed::credit(day, cmn, Money(100), 0, {{"p_bl_no", 21}});
        seed::debit(day, item, Money(400), 0, {{"p_bl_no", 21}});
        seed::debit(day, stock, Money(500), 0, {{"p_bl_no", 21}});
        // This credit alone brings the v kind into the day: it has a v-bill number and no lot
        // behind it, and it prints under "Open V-Bills".
        seed::credit(day, agent, Money(40), 0, {{"v_bl_no", 3}});

        // The kinds returned by the build choose the design, here "ndpv" for purchases and
        // v-bills.
        const DayKinds k = build_day_register(session_books().on(c()).of_firm(fx->fid), day);
        QCOMPARE(day_register_report(k), QString("ndpv"));
        QCOMPARE(money_at("SELECT agnt_amt FROM tmp_nd_lots WHERE purchase_bill_number = 21"), QString("750.00"));
        QCOMPARE(count("SELECT COUNT(*) FROM tmp_nd_lots"), qint64(1));
        // The rows seeded above add up to 940.00 in credits and 900.00 in debits. Both totals of
        // the register stand 100.00 lower, so they are not plain sums of the journal and still
        // differ by the 40.00 of the open v-bill.
        QCOMPARE(money_at("SELECT ttl_cr_for_a_day FROM tmp_ttl_cr_for_a_day"), QString("840.00"));
        QCOMPARE(money_at("SELECT ttl_dr_for_a_day FROM tmp_ttl_dr_for_a_day"), QString("800.00"));
        QCOMPARE(count("SELECT COUNT(*) FROM tmp_nd_cr_smry"), qint64(2));   // TDS and commission
        QCOMPARE(count("SELECT COUNT(*) FROM tmp_nd_debit_smry"), qint64(1));  // the stock, not the item account
        // The build writes no base column.
        QCOMPARE(money_at("SELECT agnt_amt FROM daily_entry_master WHERE lot_code = ?", {a}), QString("1.00"));
        // count() is used here to read the value of nd, not to count rows.
        QCOMPARE(count("SELECT nd FROM daily_entry_master WHERE lot_code = ?", {a}), qint64(5));

        // Unlike the purchase-and-sales register, this design needs the formula for firm and day
        // to pick its rows.
        const QString text = lay_out_text("ndpv", day_register_formula(day, fx->fid));
        for (const char* figure : {"750.00", "Open V-Bills", "40.00", "840.00", "800.00"})
            QVERIFY2(text.contains(figure), figure);
    }

    // Covers the farmer side (v-bill 7) and the buyer side (k-bill 9) of one day. The seeded
    // amounts differ from one another, so that a figure in the scratch tables points to the
    // posting it came from.
    void commission_sides()
    {
        const qint64 farmer = seed::account("Farmer One");
        const qint64 buyer = seed::account("Buyer One");
        const qint64 round_off = seed::account(kRoundOffAccount, 100, 24);
        const qint64 commission = seed::account("Commission Account", 100, 24);
        // Two lots on v-bill 7. They share the bill, so each of their rows in tmpp is expected to
        // repeat the bill's amounts.
        for (int lot : {1, 2})
            c().insert_row("daily_master", {{"fid", fx->fid}, {"hd_id", farmer}, {"tr_dt", day}, {"lot_no", lot},
                                            {"bgs", 2}, {"rt", Money(100)}, {"v_no", 7.0}});
        // A third lot without a bill number; tmpp must not list it.
        c().insert_row("daily_master", {{"fid", fx->fid}, {"hd_id", farmer}, {"tr_dt", day}, {"lot_no", 3},
                                        {"bgs", 1}, {"rt", Money(100)}});
        // Three weighings for two lots: lot 1 is weighed twice and comes to 100, lot 2 once and
        // comes to 50. The buyer's lines must still be one a lot.
        for (int lot : {1, 1, 2})
            c().insert_row("ind_wt_master_cmn", {{"fid", fx->fid}, {"tr_dt", day}, {"lot_no", lot}, {"wt", 50.0},
                                                 {"k_bl_no", 9}, {"m_id", buyer}});
        seed::credit(day, farmer, Money(500), 0, {{"v_bl_no", 7}});
        seed::credit(day, commission, Money(20), 0, {{"v_bl_no", 7}});
        seed::debit(day, buyer, Money(1000), 0, {{"k_bl_no", 9}});
        // Three round-off rows of different size and side, so that a mix-up shows: k-bill 9 has
        // 0.40 in credit and 0.10 in debit, v-bill 7 has 0.35 in debit.
        seed::credit(day, round_off, rs("0.40"), 0, {{"k_bl_no", 9}});
        seed::debit(day, round_off, rs("0.10"), 0, {{"k_bl_no", 9}});
        seed::debit(day, round_off, rs("0.35"), 0, {{"v_bl_no", 7}});
        // This check reads the seeded tables alone, as it runs before anything has been built.
        QVERIFY(has_commission_sides(c(), fx->fid, day));

        // The rates are passed in by the caller. The first of them, 5, is what comes back as
        // pk_val on each farmer lot.
        const CommissionRates rates{Money(5), Money(4), Money(2), Money(), Money(2), rs("1.5"), rs("1.25")};
        build_day_register(session_books().on(c()).of_firm(fx->fid), day, rates);
        QStringList farmers;
        for (const db::Row& r : c().query("SELECT lt, wt, ttl, dd, ttl_farmer_jamaa, v_no, pk_val, rndf FROM tmpp ORDER BY lt"))
            farmers << QStringList{r.text("lt"), QString::number(r.dbl("wt")), r.money("ttl").to_string(2),
                                   r.money("dd").to_string(2), r.money("ttl_farmer_jamaa").to_string(2), r.text("v_no"),
                                   r.money("pk_val").to_string(2), r.money("rndf").to_string(2)}
                           .join('|');
        // The bill's 500.00 and 20.00 stand in full on both lots, so these columns must not be
        // added up over the lots of a bill. The last figure, 0.30, is the k-bill's round-off
        // credit of 0.40 less its debit of 0.10.
        QCOMPARE(farmers, QStringList({"1|100|500.00|20.00|500.00|7|5.00|0.30", "2|50|500.00|20.00|500.00|7|5.00|0.30"}));
        QStringList bills;
        for (const db::Row& r : c().query("SELECT blno, lt, dbamt, ttl_kharchu, cmn_val, rndf, rndf_karchu "
                                          "FROM tmp_nonda_kharchu ORDER BY lt"))
            bills << QStringList{r.text("blno"), r.text("lt"), r.money("dbamt").to_string(2),
                                 r.money("ttl_kharchu").to_string(2), r.money("cmn_val").to_string(2),
                                 r.money("rndf").to_string(2), r.money("rndf_karchu").to_string(2)}
                         .join('|');
        // The k-bill's own round-off as the bill lines carry it (its credit row).
        QCOMPARE(bills, QStringList({"9|1|1000.00|1000.00|2.00|0.40|0.35", "9|2|1000.00|1000.00|2.00|0.40|0.35"}));
        // However many lots the day has, for_final gets one row for it.
        QCOMPARE(count("SELECT COUNT(*) FROM for_final WHERE dt = ?", {day}), qint64(1));
        QVERIFY(lay_out_text("ndv", day_register_formula(day, fx->fid)).contains("Farmer Lots (V-Bills)"));
    }

    // Checks which days are offered for printing and which of them balance: days with bill
    // postings alone are listed, in date order.
    void bill_posting_days_check()
    {
        const qint64 a = seed::account("Agent One");
        // The credit belongs to a purchase bill and the debit to an invoice. The day balances as a
        // whole, so it passes although neither document balances by itself.
        seed::credit(seed::d(4, 1), a, Money(10), 0, {{"p_bl_no", 1}});
        seed::debit(seed::d(4, 1), a, Money(10), 0, {{"inv_no", 1}});
        // A difference of 0.01 is enough to mark the day as out of balance; no rounding is
        // forgiven here.
        seed::credit(seed::d(4, 3), a, rs("10.01"), 0, {{"p_bl_no", 1}});
        seed::debit(seed::d(4, 3), a, Money(10), 0, {{"p_bl_no", 1}});
        // A credit with no debit at all: the day is still listed, as unbalanced.
        seed::credit(seed::d(4, 5), a, Money(10), 0, {{"k_bl_no", 1}});
        // The 2nd has nothing but a hand voucher and a row without a document, so it must be
        // missing from the list and not appear as unbalanced.
        seed::credit(seed::d(4, 2), a, Money(10), 1, {{"p_bl_no", 1}});  // a hand voucher
        seed::credit(seed::d(4, 2), a, Money(10), 0);                    // no document
        QStringList out;
        for (const DayBalance& d : bill_posting_days(c(), fx->fid, session().year_from, session().year_to))
            out << d.day.toString("dd-MM") + (d.balanced ? "=" : "!");
        // "=" stands for a balanced day and "!" for one that is not.
        QCOMPARE(out, QStringList({"01-04=", "03-04!", "05-04!"}));
    }

    void text_file_lines()
    {
        // The bill is filled in by hand, so the text layout is tested without the database.
        TextBill b;
        b.agent = "Agent One";
        b.agents_bill_number = "A7";
        // The weights are in kilograms and the rates for a quintal: 520 kg at 2500 gives 13000.00
        // and 25 kg gives 625.00. The second lot number fills its column of five characters, the
        // first has to be padded.
        b.lots = {{"7", 10, Weight::kg(520), Money(2500)}, {"12345", 120, Weight::kg(25), Money(2500)}};
        b.pkng = Money(25);
        b.dal = rs("12.5");
        b.roundoff = rs("-0.4");
        const QStringList l = text_lines({b});
        // Two lots give two lines; the other eleven belong to the heading, the charges and the
        // rules.
        QCOMPARE(l.size(), 13);
        QCOMPARE(l[0], QString("Amount2.00  Agent One"));
        QCOMPARE(l[1], QString(12, ' ') + "A7");
        QCOMPARE(l[2], QString(12, ' ') + "   7    10  520.0  2500.00    13000.00");
        QCOMPARE(l[3], QString(12, ' ') + "12345   120   25.0  2500.00      625.00");
        // This rule is 56 dashes and a space, while the closing one is 58 dashes. The spaces are
        // part of the format, so both are compared exactly.
        QCOMPARE(l[4], QString(56, '-') + " ");
        // The totals of the two lots: 10 + 120 bags, 520 + 25 kg and 13000 + 625 in money, without
        // decimals.
        QCOMPARE(l[5], QString(19, ' ') + " 130  545 " + QString(8, ' ') + " 13625 ");
        // Charges that were not set print as 0 and keep their place, so the columns do not shift.
        QCOMPARE(l[7], QString(10, ' ') + " 25 " + QString(6, ' ') + " 0 " + QString(6, ' ') + " 0 ");
        QCOMPARE(l[9], QString(10, ' ') + " 0 " + QString(6, ' ') + " 0 " + QString(6, ' ') + " 12.5 ");
        // The minus sign takes the place of the leading blank that a positive figure has, which
        // keeps the column aligned.
        QCOMPARE(l[11], QString(10, ' ') + " 0 " + QString(6, ' ') + " 0 " + QString(6, ' ') + "-0.4 ");
        QCOMPARE(l[12], QString(58, '-'));
        // A text longer than the width comes back whole: six characters in a field of five are not
        // cut.
        QCOMPARE(pad_left("1000.0", 5), QString("1000.0"));
    }

    // The same out-of-balance day is printed twice, once by a user who may edit cash entries and
    // once by one who may not.
    void new_nonda_form_data()
    {
        QTest::addColumn<bool>("may_edit");
        QTest::newRow("with Edit Cash/Bank Entry") << true;
        QTest::newRow("without it") << false;
    }
    void new_nonda_form()
    {
        QFETCH(bool, may_edit);
        const qint64 ch = seed::account(kChiliAccount, 100, 24);
        const qint64 agent = seed::account("Agent One");
        // 125.5 kg at 600 a quintal is 753.00, but the agent is credited with 753.40 below. That
        // leaves the 0.40 which the form may correct before it prints.
        seed::lot(agent, day, 1, 1, Money(600), 3, {{"quintal", 1.0}, {"kg", 25.5}, {"purchase_bill_number", 11}});
        seed::credit(day, agent, rs("753.40"), 0, {{"p_bl_no", 11}});
        seed::debit(day, ch, Money(753), 0, {{"p_bl_no", 11}});
        // init() has granted every right, so this line makes the difference between the two cases.
        right_value(Right::cash_ed) = may_edit;
        const QString before = journal_fingerprint();

        auto* f = forms::get<frm_new_nonda>();
        f->show_modeless();
        // Typing starts at the cursor, so it is put at the left edge first. The digits are typed
        // without separators.
        f->Text1->setCursorPosition(0);
        QTest::keyClicks(f->Text1, day.toString("ddMMyyyy"));
        QTest::keyClick(f->Text1, Qt::Key_Return);
        // Return prints in both cases: lacking the right stops the correction, not the report.
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        QCOMPARE(ui::seam().reports[0].name, QString("ndponly"));
        QVERIFY(ui::seam().reports[0].text.contains("753.00"));
        // With the right the chili debit rises to match the credit, 753.40; without it the row
        // keeps its 753.00.
        QCOMPARE(money_at("SELECT debit FROM cash_book WHERE hd_id = ?", {ch}), QString(may_edit ? "753.40" : "753.00"));
        if (!may_edit) QCOMPARE(journal_fingerprint(), before);
        // A form that closes itself may be gone already or still be on its way out, so either
        // state is accepted.
        QVERIFY(!forms::find<frm_new_nonda>() || forms::find<frm_new_nonda>()->is_unloading());
    }

    // A correction that the database refuses must leave the journal untouched, print nothing and
    // show one error.
    void new_nonda_correction_failing()
    {
        const qint64 cm = seed::account(kBuyingCommissionAccount, 100, 24);
        const qint64 agent = seed::account("Agent One");
        // There is no chili debit in this day, so the surplus of 0.40 has to be taken from the
        // commission credit. That makes the correction an UPDATE of a row with a credit, which is
        // what the trigger below refuses.
        seed::credit(day, cm, Money(100), 0, {{"inv_no", 4}});
        seed::debit(day, agent, rs("99.60"), 0, {{"inv_no", 4}});
        const QString before = journal_fingerprint();
        // Set after the seeding and kept until the test ends, so it is the form's own write that
        // fails.
        RefusingTrigger refuse(c(), "cash_book", "NEW.credit IS NOT NULL", "UPDATE");
        auto* f = forms::get<frm_new_nonda>();
        f->show_modeless();
        f->Text1->setText(day.toString("dd-MM-yyyy"));
        f->Text1->setFocus();
        QTest::keyClick(f->Text1, Qt::Key_Return);
        // The journal is compared first; the empty report list then shows that the form stopped at
        // the failed correction and did not go on to print.
        QCOMPARE(journal_fingerprint(), before);
        QVERIFY(ui::seam().reports.empty());
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QCOMPARE(ui::seam().shown[0].title, QString("Error"));
    }

    // Return in an untouched date box must end in a message, not in a report for some default day.
    void new_nonda_refuses_a_blank_date()
    {
        auto* f = forms::get<frm_new_nonda>();
        f->show_modeless();
        QTest::keyClick(f->Text1, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList({"Enter Valid Date"}));
        QVERIFY(ui::seam().reports.empty());
    }

    // Walks through Print All with its buttons: the check of the days, printing, stepping without
    // printing, and the close after the last day. The text file and a day without entries follow
    // on the same window.
    void nonda_form_print_all()
    {
        const qint64 agent = seed::account("Agent One");
        const qint64 stock = seed::account("Chili Stock", 3, 24);
        // Three balanced days with bills 31, 32 and 35. The gaps between the dates matter: the
        // panel has to step from one listed day to the next, not from one calendar day to the
        // next.
        for (int d : {1, 2, 5}) {
            seed::lot(agent, seed::d(4, d), 1, 1, Money(100), 1, {{"quintal", 1.0}, {"purchase_bill_number", 30 + d}, {"buy", 0}});
            seed::credit(seed::d(4, d), agent, Money(100), 0, {{"p_bl_no", 30 + d}});
            seed::debit(seed::d(4, d), stock, Money(100), 0, {{"p_bl_no", 30 + d}});
        }
        // The 3rd is out by 0.01. Print All has to report it and leave it out of the days it
        // offers.
        seed::credit(seed::d(4, 3), agent, rs("100.01"), 0, {{"p_bl_no", 33}});
        seed::debit(seed::d(4, 3), stock, Money(100), 0, {{"p_bl_no", 33}});
        const QString before = journal_fingerprint();

        auto* f = forms::get<frm_nonda_final>();
        f->show_modeless();
        // The answer must be in place before the click, because the question is asked while the
        // click is being handled.
        ui::seam().answers = {ui::vbYes};
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        // The first text recorded is the question itself, so it is skipped. The rest must match
        // the form's wording to the letter, trailing blanks included.
        QCOMPARE(shown_texts().mid(1), QStringList({"Nonda Differance On '03-04-2017'  "}));
        QVERIFY(f->Frame1->isVisible());
        QCOMPARE(f->lbl_date->text(), QString("Date : 01-04-2017"));
        // Printing also moves the panel on to the next day, so the label changes without a click
        // on the next button.
        QTest::mouseClick(f->Command2, Qt::LeftButton);  // prints the 1st
        QCOMPARE(f->lbl_date->text(), QString("Date : 02-04-2017"));
        // From the 2nd the next stop is the 5th, as the unbalanced 3rd was left out. This step
        // prints nothing.
        QTest::mouseClick(f->Command3, Qt::LeftButton);  // next
        QCOMPARE(f->lbl_date->text(), QString("Date : 05-04-2017"));
        QTest::mouseClick(f->Command5, Qt::LeftButton);  // previous
        QCOMPARE(f->lbl_date->text(), QString("Date : 02-04-2017"));
        // Prints the 2nd and then the 5th; as the 5th is the last listed day, the panel closes by
        // itself.
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QVERIFY(!f->Frame1->isVisible());
        QStringList printed;
        for (const ui::ShownReport& r : ui::seam().reports) printed << r.name + " " + r.formula;
        // Exactly three reports: stepping to the 5th and back did not print, and the 2nd was
        // printed once although it was shown twice.
        QCOMPARE(printed, QStringList({"ndp {nd_day.tranct_date}=#01-04-2017# and {nd_day.fid}=" + QString::number(fx->fid),
                                       "ndp {nd_day.tranct_date}=#02-04-2017# and {nd_day.fid}=" + QString::number(fx->fid),
                                       "ndp {nd_day.tranct_date}=#05-04-2017# and {nd_day.fid}=" + QString::number(fx->fid)}));
        QVERIFY(ui::seam().reports[0].text.contains("100.00"));
        // Checking and printing the days must not correct anything, the 0.01 of the 3rd included.
        QCOMPARE(journal_fingerprint(), before);

        // The right click writes the day's bills into text.txt.
        const QString path = QDir(platform::program_folder()).filePath("text.txt");
        // An old file is removed first, so that opening it below proves this click has written it.
        QFile::remove(path);
        // The point near the corner is meant to hit the form itself and not one of the controls on
        // it.
        QTest::mouseClick(f, Qt::RightButton, {}, QPoint(2, 2));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file is read as bytes, so the line ends can be checked: CR and LF after every line
        // tested, the closing rule included.
        QVERIFY(bytes.startsWith("Amount2.00  Agent One\r\n"));
        QVERIFY(bytes.endsWith(QByteArray(58, '-') + "\r\n"));

        // A day with nothing to print says so.
        ui::seam().reset();
        // The seam was emptied just before, so the message and the empty report list belong to
        // this date alone.
        f->txt_datde->setText("20-04-2017");
        f->txt_datde->setFocus();
        QTest::keyClick(f->txt_datde, Qt::Key_Return);
        QCOMPARE(shown_texts(), QStringList({"No Transaction On This Date."}));
        QVERIFY(ui::seam().reports.empty());
    }

    // Print All's last Print closes its panel while the preview stands: closed, the preview
    // gives the keys back to the nonda window all the same (to its date box), so that its
    // Esc works without a click, as after any other print.
    void keys_come_back_after_the_last_print_of_print_all()
    {
        // One balanced day is enough: its print is the first and the last at once, and so closes
        // the panel.
        const qint64 agent = seed::account("Agent One");
        const qint64 stock = seed::account("Chili Stock", 3, 24);
        seed::lot(agent, seed::d(4, 1), 1, 1, Money(100), 1, {{"quintal", 1.0}, {"purchase_bill_number", 31}, {"buy", 0}});
        seed::credit(seed::d(4, 1), agent, Money(100), 0, {{"p_bl_no", 31}});
        seed::debit(seed::d(4, 1), stock, Money(100), 0, {{"p_bl_no", 31}});
        auto* f = forms::get<frm_nonda_final>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        // Focus can be checked in an active window alone, and activation arrives through the event
        // loop, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(f));
        ui::seam().answers = {ui::vbYes};
        f->Command1_Click();
        // The panel must open with the keys on its Print button, or the Space below would go
        // elsewhere.
        QVERIFY(f->Command2->hasFocus());
        // With the seam switched off the real preview window opens instead of a recorded report.
        // It is switched on again straight after the key, so nothing later in the test shows a
        // real window.
        ui::seam().active = false;
        QTest::keyClick(f->Command2, Qt::Key_Space);
        ui::seam().active = true;
        QVERIFY(!f->Frame1->isVisible());
        QPrintPreviewDialog* preview = nullptr;
        // The form hands out no pointer to the preview, so it is looked up among the application's
        // top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) preview = d;
        QVERIFY(preview);
        // A change of the active window is reported later through the event loop; the QTRY form
        // keeps checking until it arrives, where a plain compare could come too early.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(preview));
        preview->close();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(f));
        // The button that had the keys is hidden by now, so they have to land in the date box.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->txt_datde));
    }

    // With no postings there is no day to step to: the panel shows an empty date, and a click on
    // Print must pass without a report.
    void print_all_without_balanced_days()
    {
        auto* f = forms::get<frm_nonda_final>();
        f->show_modeless();
        ui::seam().answers = {ui::vbYes};
        f->Command1_Click();
        QCOMPARE(f->lbl_date->text(), QString("Date : "));
        f->Command2_Click();
        QVERIFY(ui::seam().reports.empty());
    }
};

// The test class is declared in this .cpp, so its generated moc code has to be included here after
// it; without that the Q_OBJECT class would not link.
QTEST_MAIN(TstDayRegister)
#include "tst_day_register.moc"

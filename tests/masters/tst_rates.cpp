/*
 * Drives the rate saving and loading functions with the session's books, then reads the tables
 * back over the fixture's connection, so that both the returned values and the stored rows are
 * checked. One fixture and one second firm serve the whole run, while the tables are emptied and
 * the operator seam is reset before each test. Expected rates are not kept but computed again: the
 * same base gives the same set. Rows of the second firm are planted where a query that forgot the
 * firm would pick them up, replace them or count them.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/masters/frm_market_rates.h"
#include "engine/masters/mdl_rates.h"
#include "engine/platform/operator_seam.h"
#include "engine/common/mdl_messages.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QTest>

// Rate rows, their replacement, the carry-forward to a date without rates and the
// loaders of a date, on the current firm and beside a second firm.
class TstRates : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Set once in initTestCase and valid for the whole run, as init does not clear the table of
    // firms.
    qint64 other_fid = 0;

    // Usable only between initTestCase and cleanupTestCase, because fx is null outside them.
    db::Connection& c() { return fx->db(); }
    static Money m(const char* text) { return Money::from_text(text); }

    // Returns the new it_id. Leaving igst out stores NULL, not zero; a given value goes through
    // its text, so "5" becomes an exact amount.
    qint64 add_item(const QString& name, const QVariant& igst = QVariant())
    {
        return c().insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)",
                          {name, igst.isNull() ? db::Param() : db::Param(Money::from_text(igst.toString()))}, "it_id");
    }
    // Any negative fid stands for the current firm. The table name is joined into the SQL because
    // a name cannot be bound as a parameter, so pass only literals.
    int count(const QString& table, qint64 it_id, qint64 fid = -1)
    {
        return c().scalar("SELECT count(*) FROM " + table + " WHERE it_id = ? AND fid = ?",
                          {it_id, fid < 0 ? session().current_fid : fid}).toInt();
    }
    // Counts the rows of all firms on the date, unlike count(). Where both firms have a row, the
    // expected number is therefore 2.
    int count_on(const QString& table, qint64 it_id, const QDate& date)
    {
        return c().scalar("SELECT count(*) FROM " + table + " WHERE it_id = ? AND tr_dt = ?", {it_id, date}).toInt();
    }
    // A full set of rates whose every column differs, derived from `base`.
    static RateValues rates_from(int base)
    {
        RateValues r;
        int i = 0;
        // Base 1 gives 10100, 10200 and so on in units, base 2 starts at 20100. Two bases share no
        // value as long as there are at most 100 columns, so a comparison also catches swapped
        // columns and a row of the wrong save.
        for (const QString& column : rate_columns()) r[column] = Money::from_units(qint64(base) * 10000 + 100 * ++i);
        return r;
    }
    // Without a town the rates go to rate_master, with one to that town's table. yr is passed on
    // as given and not taken from the date, which the carry-forward test uses to mark its rows.
    MarketRatesSaved save(const QString& item, const QDate& date, const RateValues& rates,
                          std::optional<RateTown> town = std::nullopt, qint64 yr = 2018)
    {
        MarketRatesEntry e;
        e.commodity = item;
        e.date = date;
        e.yr = yr;
        e.town = town;
        e.rates = rates;
        return save_market_rates(session_books(), e);
    }
    // Inserts directly, bypassing the save code, and leaves yr and mnth unset. Only wtf varies
    // between calls, so its value tells which row a loader has read.
    void add_town_row(const QString& table, qint64 fid, qint64 it_id, const QDate& date, Money wtf)
    {
        c().insert_row(table, {{"fid", fid}, {"it_id", it_id}, {"tr_dt", date}, {"pkng", Money(7)}, {"hamali", Money(6)},
                               {"wtf", wtf}, {"cmn", Money(3)}, {"vat", Money(1)}, {"cess", Money(2)}, {"asf", Money(1)}});
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void init()
    {
        ui::seam().reset();
        // Items and accounts are emptied too: the tests reuse the same commodity names, and some
        // compare the row count of a whole table.
        seed::clear_tables({"rate_master", "hubli_rates", "gadag_rates", "item_master", "head_master"});
    }
    // Runs after a failed test as well, so its forms do not reach the next one.
    void cleanup() { forms::unload_all(); }
    void cleanupTestCase() { fx.reset(); }

    void save_replaces_only_the_firms_row()
    {
        const qint64 it = add_item("Dry Chillies");
        const QDate d(2018, 3, 1);
        save("Dry Chillies", d, rates_from(1));
        // Same item and date as the saved row, inserted between the two saves: a replacement that
        // did not look at fid would delete it.
        c().insert_row("rate_master", {{"fid", other_fid}, {"it_id", it}, {"tr_dt", d}, {"cmn", Money(9)}});
        const MarketRatesSaved s = save("Dry Chillies", d, rates_from(2));
        QCOMPARE(s.it_id, it);
        QVERIFY(!s.item_created);
        QCOMPARE(count("rate_master", it), 1);
        QCOMPARE(count("rate_master", it, other_fid), 1);
        const auto row = c().first("SELECT * FROM rate_master WHERE fid = ? AND it_id = ?", {session().current_fid, it});
        for (const QString& column : rate_columns()) QCOMPARE(row->money(column), rates_from(2)[column]);
        QCOMPARE(row->i64("yr"), qint64(2018));
        // The month comes from the date, here March, as the entry carries none.
        QCOMPARE(row->i64("mnth"), qint64(3));
        QCOMPARE(row->date("tr_dt"), d);
        QCOMPARE(s.it_id, it);
    }

    void new_commodity_gets_item_and_account()
    {
        // An account of the name exists already (names match without regard to case):
        // the item uses it rather than getting a second ledger.
        c().insert_row("head_master", {{"fid", session().current_fid}, {"hd_nm", "Cotton Purchase And Sales A/c"}, {"tp", 3}, {"gr_id", 24}});
        // Built by hand because save() passes neither a tax rate nor lstbag, which matter when the
        // item is created.
        MarketRatesEntry e;
        // The blanks around the name must not reach the item, which is stored as "Cotton".
        e.commodity = "  Cotton ";
        e.date = QDate(2017, 5, 1);
        e.new_item_tax_rate = Money(5);
        e.lstbag = 2;
        e.rates = rates_from(1);
        const MarketRatesSaved s = save_market_rates(session_books(), e);
        QVERIFY(s.item_created);
        const auto item = c().first("SELECT * FROM item_master WHERE it_id = ?", {s.it_id});
        QCOMPARE(item->text("it_nm"), QString("Cotton"));
        QCOMPARE(item->money("tax_rt"), Money(5));
        QCOMPARE(item->dbl("lstbag"), 2.0);
        // Still the one account inserted above, although its "And" differs in case from the "and"
        // of the names the save creates.
        QCOMPARE(c().scalar("SELECT count(*) FROM head_master WHERE fid = ?", {session().current_fid}).toInt(), 1);

        // No account of this name exists, so now one is created, with the same tp and gr_id as the
        // one inserted by hand.
        e.commodity = "Kapas";
        const MarketRatesSaved k = save_market_rates(session_books(), e);
        QVERIFY(k.item_created);
        const auto acc = c().first("SELECT * FROM head_master WHERE hd_nm = ?", {"Kapas Purchase and Sales A/c"});
        QVERIFY(acc);
        QCOMPARE(acc->i64("fid"), session().current_fid);
        QCOMPARE(acc->i64("tp"), qint64(3));
        QCOMPARE(acc->i64("gr_id"), qint64(24));
        // Saving again under the typed name finds the item: no second item or account.
        QVERIFY(!save_market_rates(session_books(), e).item_created);
        QCOMPARE(c().scalar("SELECT count(*) FROM item_master").toInt(), 2);
        QCOMPARE(c().scalar("SELECT count(*) FROM head_master").toInt(), 2);
    }

    // A failing insert leaves the old row, and no item or account, behind.
    void failed_save_keeps_everything()
    {
        const qint64 it = add_item("Dry Chillies");
        const QDate d(2018, 3, 1);
        save("Dry Chillies", d, rates_from(1));
        // PostgreSQL needs a function for the trigger to call, while the other branch puts the
        // refusal into the trigger itself. Either is created after the first save, which it would
        // otherwise refuse.
        if (fx->is_postgres()) {
            c().exec("CREATE OR REPLACE FUNCTION yb_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                     "END $$ LANGUAGE plpgsql");
            c().exec("CREATE TRIGGER yb_refuse_rates BEFORE INSERT ON rate_master FOR EACH ROW EXECUTE FUNCTION yb_refuse()");
        } else {
            c().exec("CREATE TRIGGER yb_refuse_rates BEFORE INSERT ON rate_master BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        // The item already has a row of this date, so the failure must also undo the removal of
        // that row.
        QVERIFY_THROWS_EXCEPTION(db::Error, save("Dry Chillies", d, rates_from(2)));
        // This commodity is unknown, so an item and an account would be created along with the
        // rates; neither may remain.
        QVERIFY_THROWS_EXCEPTION(db::Error, save("Groundnut", d, rates_from(2)));
        // PostgreSQL wants the table named when a trigger is dropped. This comes before the
        // comparisons, since a failing QCOMPARE leaves the test at once and the trigger would then
        // refuse the inserts of later tests.
        c().exec(fx->is_postgres() ? "DROP TRIGGER yb_refuse_rates ON rate_master" : "DROP TRIGGER yb_refuse_rates");
        QCOMPARE(count("rate_master", it), 1);
        // Compares the stored number with to_db(), that is, the first set's cmn and not the
        // second's.
        QCOMPARE(c().scalar("SELECT cmn FROM rate_master WHERE it_id = ?", {it}).value<qint64>(),
                 rates_from(1)["cmn"].to_db());
        QCOMPARE(c().scalar("SELECT count(*) FROM item_master").toInt(), 1);
        QCOMPARE(c().scalar("SELECT count(*) FROM head_master").toInt(), 0);
    }

    void town_save_writes_the_towns_table()
    {
        const qint64 it = add_item("Dry Chillies");
        const QDate d(2018, 1, 5);
        add_town_row("hubli_rates", other_fid, it, d, Money(9));
        save("Dry Chillies", d, rates_from(1), RateTown::Hubli);
        save("Dry Chillies", d, rates_from(2), RateTown::Hubli);
        save("Dry Chillies", d, rates_from(3), RateTown::Gadag);
        // A save for a town leaves the general table alone.
        QCOMPARE(count("rate_master", it), 0);
        QCOMPARE(count("hubli_rates", it), 1);
        QCOMPARE(count("hubli_rates", it, other_fid), 1);   // the other firm keeps its own rates
        QCOMPARE(count("gadag_rates", it), 1);
        // The second Hubli save replaced the first, so base 2 is expected.
        const RateValues r = rates_from(2);
        const auto row = c().first("SELECT * FROM hubli_rates WHERE fid = ?", {session().current_fid});
        // The town tables use shorter names: pkng holds bagpkng and hamali holds bagkhml. The
        // other five rates keep their names.
        QCOMPARE(row->money("pkng"), r.at("bagpkng"));
        QCOMPARE(row->money("hamali"), r.at("bagkhml"));
        for (const char* col : {"wtf", "cmn", "vat", "cess", "asf"}) QCOMPARE(row->money(col), r.at(col));
        QCOMPARE(row->i64("mnth"), qint64(1));
        QCOMPARE(c().first("SELECT pkng FROM gadag_rates")->money("pkng"), rates_from(3).at("bagpkng"));
        // The town text must match exactly, case included, and an unknown town gives no value.
        QVERIFY(!rate_town_from_text("hubli"));
        QVERIFY(!rate_town_from_text("Dharwad"));
    }

    void carries_the_latest_row_forward_data()
    {
        QTest::addColumn<QDate>("wanted");
        QTest::addColumn<int>("expected_base");
        // Rates of 1 March (base 1) and 10 March (base 2): the latest is copied, also
        // to a date before it.
        QTest::newRow("after both") << QDate(2018, 3, 20) << 2;
        // 5 March takes the rates of 10 March, not those of 1 March: the latest row wins, not the
        // nearest earlier one.
        QTest::newRow("between") << QDate(2018, 3, 5) << 2;
        QTest::newRow("before both") << QDate(2018, 2, 1) << 2;
        // A date with its own row is read as it is, and nothing is added.
        QTest::newRow("own row") << QDate(2018, 3, 1) << 1;
    }
    void carries_the_latest_row_forward()
    {
        QFETCH(QDate, wanted);
        QFETCH(int, expected_base);
        const qint64 it = add_item("Dry Chillies", "5");
        // The years differ from that of the dates, so the yr of a copy shows which row it came
        // from. The later date has the smaller year, so choosing the latest row by yr would give
        // base 1 and fail.
        save("Dry Chillies", QDate(2018, 3, 1), rates_from(1), std::nullopt, 2017);
        save("Dry Chillies", QDate(2018, 3, 10), rates_from(2), std::nullopt, 2016);
        // Later than every row of the current firm: a search across firms would copy this one.
        c().insert_row("rate_master", {{"fid", other_fid}, {"it_id", it}, {"tr_dt", QDate(2018, 3, 25)}, {"cmn", Money(9)}});
        const int before = count("rate_master", it);

        load_rates_of_date(session_books(), it, wanted);
        const RatesOfDate s = load_rates_of_date(session_books(), it, wanted);   // the second load finds the copy
        const int added = count("rate_master", it) - before;
        // Two loads add one row at most, and none where the date had its own.
        QCOMPARE(added, expected_base == 1 ? 0 : 1);
        const auto row = c().first("SELECT * FROM rate_master WHERE fid = ? AND it_id = ? AND tr_dt = ?",
                                   {session().current_fid, it, wanted});
        const RateValues r = rates_from(expected_base);
        for (const QString& column : rate_columns()) QCOMPARE(row->money(column), r.at(column));
        QCOMPARE(row->i64("yr"), qint64(expected_base == 1 ? 2017 : 2016));
        QCOMPARE(row->i64("mnth"), qint64(3));   // the copied row's month, not the date's

        QCOMPARE(s.rate_anfhml, r.at("anfhml"));
        QCOMPARE(s.rate_bagfhml, r.at("bagfhml"));
        QCOMPARE(s.rate_plstpkng, r.at("plstpkng"));
        QCOMPARE(s.rate_bodhfwtf, r.at("bodhfwtf"));
        QCOMPARE(s.rate_tds, r.at("tds"));
        QCOMPARE(s.rate_cmn, r.at("cmn"));
        QCOMPARE(s.rate_wtf, r.at("wtf"));
        QCOMPARE(s.rate_asf, r.at("asf"));
        QCOMPARE(s.rate_bagkhml, r.at("bagkhml"));
        QCOMPARE(s.rate_plstkhml, r.at("plstkhml"));
        // This value comes from the item, not from the rate row.
        QCOMPARE(s.item_igst, Money(5));
        QVERIFY(ui::seam().shown.empty());
    }

    void old_bag_hamali_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<Money>("farmer");
        QTest::addColumn<Money>("sales");
        // Before 10 January 2016 both bag hamali rates are read as 3.50 whatever is stored; from
        // that day the stored 4.00 and 4.25 count.
        QTest::newRow("9 January 2016") << QDate(2016, 1, 9) << m("3.50") << m("3.50");
        QTest::newRow("10 January 2016") << QDate(2016, 1, 10) << m("4.00") << m("4.25");
    }
    void old_bag_hamali()
    {
        QFETCH(QDate, date);
        QFETCH(Money, farmer);
        QFETCH(Money, sales);
        const qint64 it = add_item("Dry Chillies");   // igst NULL
        RateValues r = rates_from(1);
        // Two different amounts, so that the farmer's and the sales rate cannot be mistaken for
        // each other.
        r["bagfhml"] = m("4.00");
        r["bagkhml"] = m("4.25");
        save("Dry Chillies", date, r);
        const RatesOfDate s = load_rates_of_date(session_books(), it, date);
        QCOMPARE(s.rate_bagfhml, farmer);
        QCOMPARE(s.rate_bagkhml, sales);
        // The old rate applies to bag hamali only; other rates of the early date come back as
        // stored.
        QCOMPARE(s.rate_anfhml, r.at("anfhml"));
        // A NULL igst is read as zero.
        QCOMPARE(s.item_igst, Money());
    }

    // An item the firm has no rates of (another firm's do not count): the date gets the
    // default rates, read at once, and no window opens; a later date carries them forward.
    void no_rates_add_the_default_rates()
    {
        const qint64 it = add_item("Dry Chillies", "5");
        c().insert_row("rate_master", {{"fid", other_fid}, {"it_id", it}, {"tr_dt", QDate(2018, 2, 1)}, {"cmn", Money(9)}});
        int opened = 0;
        // Counts modal forms; the number must stay 0 over all the loads below.
        ui::seam().on_modal = [&](Form*) { ++opened; };
        const QDate wanted(2018, 2, 14);
        load_rates_of_date(session_books(), it, wanted);
        const RatesOfDate s = load_rates_of_date(session_books(), it, wanted);
        QCOMPARE(opened, 0);
        QVERIFY(!forms::find<frm_market_rates>());
        QVERIFY(ui::seam().shown.empty());
        QCOMPARE(count("rate_master", it), 1);
        const auto row = c().first("SELECT * FROM rate_master WHERE fid = ? AND it_id = ?", {session().current_fid, it});
        QCOMPARE(row->date("tr_dt"), wanted);
        QCOMPARE(row->i64("yr"), qint64(2018));
        QCOMPARE(row->i64("mnth"), qint64(2));
        // Listed in the order of rate_columns(), because stored is built by walking that list. A
        // column missing here must be zero.
        const QStringList defaults{"bagfhml=4.00", "bagpkng=5.00", "bagkhml=4.00", "wtf=1.25",    "vat=2.00",
                                   "cmn=2.00",     "cess=1.50",    "tds=10.00",   "adv_rt=3.00", "perbg=1.00"};
        QStringList stored;
        for (const QString& column : rate_columns())
            if (!row->money(column).is_zero()) stored << column + "=" + row->money(column).to_string(2);
        QCOMPARE(stored, defaults);

        QCOMPARE(s.rate_vat, m("2"));
        QCOMPARE(s.rate_cmn, m("2"));
        QCOMPARE(s.rate_bagpkng, m("5"));
        QCOMPARE(s.rate_bagkhml, m("4"));
        QCOMPARE(s.rate_wtf, m("1.25"));
        QCOMPARE(s.rate_cess, m("1.5"));
        QCOMPARE(s.rate_tds, m("10"));
        QCOMPARE(s.rate_anfhml, Money());
        QCOMPARE(s.item_igst, Money(5));

        // Another date without rates: the row of 14 February now exists and is copied, so cmn is
        // again 2.
        load_rates_of_date(session_books(), it, QDate(2018, 3, 1));
        QCOMPARE(count_on("rate_master", it, QDate(2018, 3, 1)), 1);
        QCOMPARE(c().first("SELECT cmn FROM rate_master WHERE fid = ? AND tr_dt = ?", {session().current_fid, QDate(2018, 3, 1)})
                     ->money("cmn"),
                 m("2"));
        QCOMPARE(opened, 0);
    }

    void hubli_rates_of_a_date()
    {
        const qint64 it = add_item("Dry Chillies");
        const QDate d(2018, 2, 1);
        // Another firm's row of the very date is not this firm's rates.
        add_town_row("hubli_rates", other_fid, it, QDate(2018, 2, 10), Money(8));
        add_town_row("hubli_rates", session().current_fid, it, d, Money(3));
        RatesOfDate s;
        // The town table has no columns for these three, so the values must survive the load
        // unchanged.
        s.rate_anpkng = Money(11);
        s.rate_tds = Money(10);
        s.rate_anfhml = Money(12);
        QCOMPARE(load_hubli_rates(session_books(), it, QDate(2018, 2, 10), s), TownRates::loaded);
        // One row is the other firm's and one the copy made from 1 February. The second load finds
        // that copy and adds nothing.
        QCOMPARE(count_on("hubli_rates", it, QDate(2018, 2, 10)), 2);
        QCOMPARE(load_hubli_rates(session_books(), it, QDate(2018, 2, 10), s), TownRates::loaded);
        QCOMPARE(count_on("hubli_rates", it, QDate(2018, 2, 10)), 2);
        QCOMPARE(s.rate_bagpkng, Money(7));
        // The single wtf column fills both rate_bagfwtf and rate_wtf. 3 is the firm's own rate; 8
        // would be the other firm's.
        QCOMPARE(s.rate_bagfwtf, Money(3));
        QCOMPARE(s.rate_wtf, Money(3));
        QCOMPARE(s.rate_bagkhml, Money(6));
        QCOMPARE(s.rate_cmn, Money(3));
        QCOMPARE(s.rate_vat, Money(1));
        QCOMPARE(s.rate_cess, Money(2));
        QCOMPARE(s.rate_asf, Money(1));
        QCOMPARE(s.rate_anpkng, Money(11));
        QCOMPARE(s.rate_tds, Money(10));
        QCOMPARE(s.rate_anfhml, Money(12));
        QVERIFY(ui::seam().shown.empty());
    }

    void missing_hubli_rates_cancel_the_step()
    {
        const qint64 it = add_item("Dry Chillies");
        add_town_row("hubli_rates", other_fid, it, QDate(2018, 2, 1), Money(8));
        RatesOfDate s;
        s.rate_wtf = Money(4);
        // With no row of its own to copy, the firm gets no default rates here, unlike in
        // load_rates_of_date: no row is added and s keeps its values.
        QCOMPARE(load_hubli_rates(session_books(), it, QDate(2018, 2, 1), s), TownRates::none_entered);
        show_hubli_rates_missing();
        // Exactly one message in all, counting both the load and the call that reports the missing
        // rates.
        QCOMPARE(shown_messages(), QStringList{"No Information: Please Enter Hubli Market Rates"});
        QCOMPARE(ui::seam().programs_ended, 0);
        QCOMPARE(s.rate_wtf, Money(4));
        QCOMPARE(count("hubli_rates", it), 0);
    }

    void gadag_rates_of_a_date()
    {
        const qint64 it = add_item("Dry Chillies");
        add_town_row("gadag_rates", other_fid, it, QDate(2018, 2, 1), Money(8));
        // Hubli rates would be carried from this row to 1 February; Gadag rates must not be, so
        // that date reports none_of_date and leaves s untouched.
        add_town_row("gadag_rates", session().current_fid, it, QDate(2018, 1, 1), Money(5));
        RatesOfDate s;
        s.rate_wtf = Money(4);
        QCOMPARE(load_gadag_rates(session_books(), it, QDate(2018, 2, 1), s), TownRates::none_of_date);
        QCOMPARE(s.rate_wtf, Money(4));
        QCOMPARE(c().scalar("SELECT count(*) FROM gadag_rates").toInt(), 2);   // never carried forward
        QCOMPARE(load_gadag_rates(session_books(), it, QDate(2018, 1, 1), s), TownRates::loaded);
        QCOMPARE(s.rate_wtf, Money(5));
        QCOMPARE(s.rate_bagfwtf, Money(5));
        QCOMPARE(s.rate_bagkhml, Money(6));
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the moc output has
// to be included after it, or its meta-object code would be missing at link time.
QTEST_MAIN(TstRates)
#include "tst_rates.moc"

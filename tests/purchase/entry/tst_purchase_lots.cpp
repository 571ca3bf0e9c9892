/*
 * Drives the purchase entry's save, correct, delete and read functions against a real database and
 * checks the outcome. Before every test and data row, init() resets the seeded tables and stores
 * fresh items and accounts, whose ids the fields pass on to keys(). A test calls an engine
 * function with session_books() or a changed copy of it, then mostly reads the rows back with
 * plain SQL through count(), lot_row() and bag_rows(), so a wrong return value and a wrong stored
 * row show up separately. Two tests open a second connection to check locking and interleaved
 * saves, and skip on SQLite.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/purchase/day_bill/mdl_agent_charge_rates.h"
#include "engine/purchase/entry/mdl_purchase_entry.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/workstations.h"
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

// The lot and bag rows the daily purchase entry writes, reads and corrects, without a
// window: what each save stores, the kind weighings, repeats, a failed save, the bag
// corrections, the deletions and the day's views.
class TstPurchaseLots : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // These four ids change with every init(). Qt Test calls a _data function before init(), so
    // data rows must not use them: they carry names or texts, and the test body turns those into
    // ids.
    qint64 item = 0;
    qint64 chillies = 0;
    qint64 agent = 0;
    qint64 party = 0;
    // Lots from keys() carry this date; a test that needs another day shifts it with addDays().
    const QDate day = seed::d(1, 15);

    // Reaches through the fixture, so it can be used only between initTestCase() and
    // cleanupTestCase().
    db::Connection& c() { return fx->db(); }
    // Turns the first value of the result into a whole number, so it also serves for MIN, MAX or a
    // single column, as long as the query yields an integer.
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }

    // Describes a lot of the seeded agent, item and day, so two calls with the same number clash
    // on purpose. A party_id of 0 means no buyer. Tests that need another agent, item or date
    // change the returned copy.
    LotKeys keys(qint64 lot_number, qint64 party_id = 0)
    {
        LotKeys k;
        k.date = day;
        k.agent_id = agent;
        k.item_id = item;
        k.lot_number = lot_number;
        k.type = lot_rd;
        k.party_id = party_id;
        return k;
    }
    // Dereferences the result without a check, so the lot must exist. After a deletion use count()
    // instead.
    db::Row lot_row(qint64 code) { return *c().first("SELECT * FROM daily_entry_master WHERE lot_code = ?", {code}); }
    // Sorting by sr_no gives the bags in the order they were stored, which lets tests compare them
    // by index with the list of weights.
    db::Rows bag_rows(qint64 code)
    {
        return c().query("SELECT * FROM ind_wt_master WHERE lot_code = ? ORDER BY sr_no", {code});
    }

private slots:
    void initTestCase()
    {
        // One fixture serves the whole class, so rows outlive the test that wrote them and init()
        // has to clear them.
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // the lots of the one before it.
    void init()
    {
        seed::begin_test(fx->fid);
        // Some tests insert into these tables and then count commission_master and p_reg without a
        // filter, which works only if they start empty.
        seed::clear_tables({"item_master", "commission_master", "p_reg"});
        // User 7 is the value later expected in entry_id of a new lot and in edit_id of a
        // corrected one.
        session().current_user_id = 7;
        session().current_yr_id = fx->yr_id;
        item = c().insert("INSERT INTO item_master (it_nm) VALUES ('Byadgi Chilli')", {}, "it_id");
        chillies = c().insert("INSERT INTO item_master (it_nm) VALUES ('Dry Chillies')", {}, "it_id");
        agent = seed::account("Ramesh Traders", 1, 22, "Ranebennur");
        party = seed::account("Kisan Foods", 1, 21, "Hubli");
    }

    // --- Arithmetic ---------------------------------------------------------------------

    void amounts_and_counts_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<double>("kg");
        QTest::addColumn<QString>("amount");
        // Rates are per 100 kg: 7500 x 147.7 / 100 = 11077.5.
        QTest::newRow("bags of a lot") << "7500" << 147.7 << "11077.5000";
        // 25 x 0.5 / 100 = 0.125, exactly between 0.12 and 0.13, and the even 0.12 wins. In the
        // next row 35 x 0.5 / 100 = 0.175 goes to 0.18, so neither cutting off nor always rounding
        // up would pass both.
        QTest::newRow("half a paisa goes to the even paisa") << "25" << 0.5 << "0.1200";
        QTest::newRow("and up when that is even") << "35" << 0.5 << "0.1800";
        QTest::newRow("no weight") << "4250.5" << 0.0 << "0.0000";
    }
    void amounts_and_counts()
    {
        QFETCH(QString, rate);
        QFETCH(double, kg);
        QFETCH(QString, amount);
        // Printing four places shows that the amount itself is rounded to the paisa: 0.125 would
        // appear as 0.1250 if only the display were rounded.
        QCOMPARE(lot_amount(Money::from_text(rate), kg).to_string(4), amount);
    }

    void counts_rates_and_paise()
    {
        // Halves go to the even number, so 12.5 gives 12 and 13.5 gives 14. Text after the leading
        // digits is ignored and an empty field counts as 0.
        QCOMPARE(whole_count("12.5"), qint64(12));
        QCOMPARE(whole_count("13.5"), qint64(14));
        QCOMPARE(whole_count("12ab"), qint64(12));
        QCOMPARE(whole_count(""), qint64(0));
        // The fraction of the rate as whole paise: 0.5 gives 50, not 5, and 0.567 is rounded to
        // 57.
        QCOMPARE(rate_paise(Money::from_text("1234.5")), qint64(50));
        QCOMPARE(rate_paise(Money::from_text("1234")), qint64(0));
        QCOMPARE(rate_paise(Money::from_text("1234.567")), qint64(57));
        // The item's name decides the precision: Dry Chillies keep two places (4250.57), the other
        // item three (4250.568).
        QCOMPARE(total_weight_lot_rate(Money::from_text("4250.5678"), "Dry Chillies"), Money::from_text("4250.57"));
        QCOMPARE(total_weight_lot_rate(Money::from_text("4250.5678"), "Byadgi Chilli"), Money::from_text("4250.568"));
    }

    // --- Saving a lot with its bags -------------------------------------------------------

    void saves_a_lot_with_its_bags_data()
    {
        // The bag count stays text because the save takes it as typed. From stored_bags on, the
        // columns hold what the lot row must contain.
        QTest::addColumn<QString>("bags");
        QTest::addColumn<QList<double>>("weights");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("buyer");          // "" none, a name, or "?" an unknown name
        QTest::addColumn<int>("stored_bags");
        QTest::addColumn<double>("quintal");
        QTest::addColumn<double>("kg");
        QTest::addColumn<QString>("qnm");
        QTest::addColumn<bool>("bought");
        // 45.5 + 50 + 52.25 = 147.75 kg, stored as 1 quintal of 100 kg and 47.75 kg. The quality
        // is stored in capitals.
        QTest::newRow("three bags") << "3" << QList<double>{45.5, 50, 52.25} << "fine red" << "" << 3 << 1.0 << 47.75
                                    << "FINE RED" << false;
        // Blanks alone count as no quality and are stored as three dashes; the total-weight save
        // uses two. 60 + 45 = 105 kg gives 1 quintal and 5 kg.
        QTest::newRow("empty quality, a party") << "2" << QList<double>{60, 45} << "  " << "Kisan Foods" << 2 << 1.0
                                                << 5.0 << "---" << true;
        QTest::newRow("unknown party marks none") << "1" << QList<double>{99.5} << "A" << "?" << 1 << 0.0 << 99.5
                                                  << "A" << false;
        // Four weights are given but only 50 and 40 are above zero, so the lot weighs 90 kg. The
        // bag count stays the typed 2 and is not taken from the length of the list.
        QTest::newRow("zero weights are not stored") << "2" << QList<double>{50, 0, -3, 40} << "B" << "" << 2 << 0.0
                                                     << 90.0 << "B" << false;
    }
    void saves_a_lot_with_its_bags()
    {
        QFETCH(QString, bags);
        QFETCH(QList<double>, weights);
        QFETCH(QString, quality);
        QFETCH(QString, buyer);
        QFETCH(int, stored_bags);
        QFETCH(double, quintal);
        QFETCH(double, kg);
        QFETCH(QString, qnm);
        QFETCH(bool, bought);
        // An unknown name reaches the save as party 0, the same as no buyer, so both must leave
        // the lot unbought.
        LotKeys k = keys(17, buyer.isEmpty() ? 0 : buyer == "?" ? 0 : party);
        k.book_no = 44;
        const LotSaved saved = save_lot_with_bags(session_books(), k, bags, Money::from_text("7500.5"), quality,
                                                  std::vector<double>(weights.begin(), weights.end()));
        QVERIFY(!saved.repeated);
        const db::Row lot = lot_row(saved.lot_code);
        QCOMPARE(lot.i64("fid"), fx->fid);
        QCOMPARE(lot.i64("hd_id"), agent);
        QCOMPARE(lot.i64("it_id"), item);
        QCOMPARE(lot.date("tranct_date"), day);
        QCOMPARE(lot.i64("lot_number"), qint64(17));
        QCOMPARE(lot.dbl("no_of_bags"), double(stored_bags));
        QCOMPARE(lot.money("rate"), Money::from_text("7500.5"));
        QCOMPARE(lot.money("pd_rt"), Money::from_text("7500.5"));
        // The paisa column holds the rate's fraction as a whole number: 7500.5 gives 50.
        QCOMPARE(lot.money("paisa"), Money(50));
        QCOMPARE(lot.dbl("quintal"), quintal);
        QCOMPARE(lot.dbl("kg"), kg);
        QCOMPARE(lot.text("qnm"), qnm);
        QCOMPARE(lot.i64("type"), qint64(1));
        QVERIFY(lot.is_null("vat_rt"));
        QCOMPARE(lot.i64("bkn"), qint64(44));
        // The buy mark and party_id go together: either both are set or the lot has mark 0 and a
        // null party.
        QCOMPARE(lot.i64("buy"), qint64(bought ? 1 : 0));
        QCOMPARE(lot.is_null("party_id"), !bought);
        QCOMPARE(lot.i64("entry_id"), qint64(7));
        QCOMPARE(lot.money("extr"), Money());
        // A null bill number is the unbilled state. a_billed_lot_is_not_changed() fills this
        // column to make the corrections refuse.
        QVERIFY(lot.is_null("purchase_bill_number"));

        const db::Rows stored = bag_rows(saved.lot_code);
        // Rebuilds the expected list by the rule that only weights above zero are stored, keeping
        // their order.
        std::vector<double> positive;
        for (double w : weights)
            if (w > 0) positive.push_back(w);
        // QCOMPARE leaves the function when it fails, so past this line both lists have the same
        // length and positive[i] stays in range.
        QCOMPARE(stored.size(), positive.size());
        for (size_t i = 0; i < stored.size(); ++i) {
            const db::Row& b = stored[i];
            QCOMPARE(b.dbl("ind_wt"), positive[i]);
            // The filled weight column tells the kind of bag: ind_wt for these, awt for andgis,
            // bdwt for bodhs. A gunny bag must leave the other columns null, or it would count as
            // another kind as well.
            QVERIFY(b.is_null("awt") && b.is_null("bdwt") && b.is_null("plwt"));
            // Every bag row repeats the bag count of the whole lot; it is not 1 per row.
            QCOMPARE(b.dbl("no_of_bags"), double(stored_bags));
            QCOMPARE(b.i64("lot_number"), qint64(17));
            QCOMPARE(b.money("rt"), Money::from_text("7500.5"));
            QCOMPARE(b.i64("for_buy"), qint64(bought ? 1 : 0));
            QCOMPARE(b.is_null("party_id"), !bought);
            QCOMPARE(b.i64("yr_id"), fx->yr_id);
            QCOMPARE(b.i64("it_id"), item);
        }
    }

    void saves_a_lot_by_its_total_weight_data()
    {
        QTest::addColumn<QString>("item_name");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("paisa");
        // The two rows differ in item, type and quality together, so they cover the rate's
        // precision, the vat_rt rule and the blank quality in one pass.
        QTest::newRow("dry chillies, two places") << "Dry Chillies" << int(lot_rd) << " ab " << "4250.50" << "50";
        QTest::newRow("other items, three places") << "Byadgi Chilli" << int(lot_interstate) << ""
                                                   << "4250.500" << "50";
    }
    void saves_a_lot_by_its_total_weight()
    {
        QFETCH(QString, item_name);
        QFETCH(int, type);
        QFETCH(QString, quality);
        QFETCH(QString, rate);
        QFETCH(QString, paisa);
        LotKeys k = keys(9, party);
        k.item_id = item_name == "Dry Chillies" ? chillies : item;
        k.type = type;
        // Set for both types on purpose: the row check below expects it stored for the interstate
        // lot and null for the other, so the type decides and not whether a value was given.
        k.vat_rt = Money(2);
        const LotSaved saved =
            save_lot_total_weight(session_books(), k, item_name, "10", Money::from_text("4250.5"), quality, 12, 34.5);
        const db::Row lot = lot_row(saved.lot_code);
        // The byte array from toLatin1() is a temporary that lives until the end of the full
        // expression, so constData() stays valid during the call. Do not move the pointer into a
        // variable.
        QCOMPARE(lot.money("rate"), Money::from_text(rate.toLatin1().constData()));
        QCOMPARE(lot.money("pd_rt"), Money::from_text("4250.5"));
        QCOMPARE(lot.money("paisa"), Money::from_text(paisa.toLatin1().constData()));
        QCOMPARE(lot.dbl("quintal"), 12.0);
        QCOMPARE(lot.dbl("kg"), 34.5);
        QCOMPARE(lot.dbl("no_of_bags"), 10.0);
        // A blank quality becomes two dashes here; other text is trimmed and put in capitals, so "
        // ab " is stored as AB.
        QCOMPARE(lot.text("qnm"), quality.trimmed().isEmpty() ? QString("--") : quality.trimmed().toUpper());
        QCOMPARE(lot.i64("type"), qint64(type));
        QCOMPARE(lot.is_null("vat_rt"), type != int(lot_interstate));
        QCOMPARE(lot.i64("party_id"), party);
        const db::Rows bags = bag_rows(saved.lot_code);
        // A lot given by total weight gets one bag row standing for all its bags: 12 x 100 + 34.5
        // = 1234.5 kg with a count of 10. The size check also guards the index below.
        QCOMPARE(bags.size(), size_t(1));
        QCOMPARE(bags[0].dbl("ind_wt"), 1234.5);
        QCOMPARE(bags[0].dbl("no_of_bags"), 10.0);
        QCOMPARE(bags[0].i64("for_buy"), qint64(1));
    }

    // The andgis and bodhs of a lot weighed kind by kind, then its gunny bags saved from
    // the grid: one lot row carrying every count, bags of each kind, serials after the
    // firm's highest, and the weight split from all the bags.
    void kind_weighings_then_the_gunny_save_make_one_lot()
    {
        // This firm's serial 90 is higher than any of the own firm's, so the numbering would jump
        // to 91 if the search were not limited to one firm.
        const qint64 other_firm = fx->add_firm("Other Firm", "Hubli", false);
        // An andgi with serial 41 on a lot three days older: the next serial must follow the
        // firm's highest across lots and days, not start afresh for the new lot.
        const qint64 old_lot = seed::lot(agent, day.addDays(-3), item, 1, Money(100), 1);
        seed::bag(old_lot, seed::Bag::andgi, 20, 0, {{"andgi_sr_no", 41}});
        c().insert_row("ind_wt_master", {{"fid", other_firm}, {"andgi_sr_no", 90}, {"awt", 5.0}});

        const qint64 code = save_kind_weighing(session_books(), BagKind::andgi, keys(5), 3, Money(7000), {30.5, 31, 29.5});
        // The keys carry no lot code, yet the second weighing must find the lot the first one made
        // by its date, agent and number, and return the same code.
        QCOMPARE(save_kind_weighing(session_books(), BagKind::bodh, keys(5), 2, Money(7000), {10, 12}), code);
        db::Row lot = lot_row(code);
        QCOMPARE(lot.i64("ans"), qint64(3));
        QCOMPARE(lot.i64("bodhs"), qint64(2));
        // 30.5 + 31 + 29.5 = 91 kg of andgis and 10 + 12 = 22 kg of bodhs make 113 kg, so 1
        // quintal and 13 kg.
        QCOMPARE(lot.dbl("quintal"), 1.0);
        QCOMPARE(lot.dbl("kg"), 13.0);
        QCOMPARE(c().query("SELECT andgi_sr_no FROM ind_wt_master WHERE lot_code = ? AND awt IS NOT NULL "
                           "ORDER BY sr_no", {code})
                     .size(),
                 size_t(3));
        // Three andgis after serial 41 take 42, 43 and 44.
        QCOMPARE(count("SELECT MIN(andgi_sr_no) FROM ind_wt_master WHERE lot_code = ?", {code}), qint64(42));
        QCOMPARE(count("SELECT MAX(andgi_sr_no) FROM ind_wt_master WHERE lot_code = ?", {code}), qint64(44));
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code = ? AND bdwt IS NOT NULL", {code}), qint64(2));

        LotKeys k = keys(5);
        // Names the lot the weighings opened, so the save completes that row. Lot number 5 is
        // already stored, and without this it would look like a repeat, as in
        // repeated_lot_numbers_are_refused().
        k.started_lot_code = code;
        const LotSaved saved = save_lot_with_bags(session_books(), k, "2", Money::from_text("7200"), "mixed", {50, 48});
        QVERIFY(!saved.repeated);
        QCOMPARE(saved.lot_code, code);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE hd_id = ? AND lot_number = 5", {agent}), qint64(1));
        lot = lot_row(code);
        // no_of_bags takes the gunny bags alone; the andgis keep their own count in ans, which the
        // save must not reset.
        QCOMPARE(lot.dbl("no_of_bags"), 2.0);
        QCOMPARE(lot.i64("ans"), qint64(3));
        QCOMPARE(lot.money("rate"), Money(7200));
        QCOMPARE(lot.text("qnm"), QString("MIXED"));
        // The 113 kg already weighed plus 50 + 48 make 211 kg, so 2 quintals and 11 kg. Splitting
        // only the new bags would give 0 and 98.
        QCOMPARE(lot.dbl("quintal"), 2.0);
        QCOMPARE(lot.dbl("kg"), 11.0);
        // Three andgis, two bodhs and two gunny bags.
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code = ?", {code}), qint64(7));

        // A weighing saved short of the count keeps the count; none weighed adds no bag.
        const qint64 short_code = save_kind_weighing(session_books(), BagKind::andgi, keys(6), 10, Money(), {});
        QCOMPARE(lot_row(short_code).i64("ans"), qint64(10));
        QCOMPARE(bag_rows(short_code).size(), size_t(0));
    }

    void repeated_lot_numbers_are_refused()
    {
        const qint64 stored = save_lot_with_bags(session_books(), keys(12), "1", Money(100), "", {50}).lot_code;
        // The weights differ from the first save, so it is the lot number and not the content that
        // makes a repeat. Both ways of saving a lot obey the same rule.
        QVERIFY(save_lot_with_bags(session_books(), keys(12), "1", Money(100), "", {40}).repeated);
        QVERIFY(save_lot_total_weight(session_books(), keys(12), "Byadgi Chilli", "1", Money(100), "", 0, 40).repeated);
        // Another day, or another agent, may use the number.
        LotKeys other = keys(12);
        // Any second account will do here; the party's id merely serves as a different agent.
        other.agent_id = party;
        QVERIFY(!save_lot_with_bags(session_books(), other, "1", Money(100), "", {30}).repeated);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE lot_number = 12"), qint64(2));
        // The refused saves must not have added their bags to the stored lot either.
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code = ?", {stored}), qint64(1));
    }

    // A save that fails half-way leaves neither the lot nor any of its bags.
    void a_failed_save_leaves_nothing()
    {
        // With the bag table out of reach the save cannot finish, while daily_entry_master still
        // accepts rows. A lot written outside the save's transaction would therefore be left
        // behind and counted below.
        c().exec("ALTER TABLE ind_wt_master RENAME TO ind_wt_master_away");
        bool failed = false;
        // The error is only noted here and checked after the table has its name back. A failing
        // check before that would leave the test early and take the table from the tests that
        // follow.
        try {
            save_lot_with_bags(session_books(), keys(3), "2", Money(100), "", {40, 41});
        } catch (const db::Error&) {
            failed = true;
        }
        c().exec("ALTER TABLE ind_wt_master_away RENAME TO ind_wt_master");
        QVERIFY(failed);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master"), qint64(0));
    }

    // A lot typed on one firm's copy while another copy's save of another firm holds that
    // firm's number lock is stored at once, its bags with it, and corrected at once: the
    // entry takes its own firm's lock, not every firm's.
    void a_lot_is_stored_while_another_firms_save_holds_its_lock()
    {
        if (c().is_sqlite()) QSKIP("SQLite holds one write lock for every writer");
        const qint64 other_firm = fx->add_firm("Other Firm", "Hubli", false);
        Books other_books = session_books();
        // Same user and year, but the other firm's books; its agent is seeded under that firm as
        // well.
        other_books.fid = other_firm;
        LotKeys k = keys(21);
        k.agent_id = seed::account("Hubli Agent", 1, 22, "Hubli", {}, other_firm);
        // A second connection to the same database. Advisory locks belong to a session, so one
        // taken through c() would not stand in the way of c() itself.
        db::Connection saving_copy("tst_saving_copy", c().link().target());
        db::Transaction saving(saving_copy);
        saving.lock("invoice_details_master", fx->fid);
        saving_copy.scalar("SELECT 1");
        // Proves that the lock is really held before anything is timed. The try form answers false
        // at once instead of waiting; without this check the test would pass even if no lock had
        // been taken.
        QVERIFY(!c().scalar("SELECT pg_try_advisory_xact_lock(?, ?)", {db::kFirmNumbersClass, fx->fid}).toBool());
        // A save that waited for the lock fails here instead of when the other save ends.
        c().exec("SET lock_timeout = 2000");
        // The timeout belongs to the session and later tests share c(). The guard resets it even
        // when a failed check leaves the function early.
        const auto back = qScopeGuard([this] { c().exec("RESET lock_timeout"); });
        QElapsedTimer took;
        took.start();
        LotSaved saved;
        // Catching the database error turns a lock timeout into an ordinary failure that carries
        // its text.
        try {
            saved = save_lot_with_bags(other_books, k, "2", Money(7000), "", {50, 48.5});
            QCOMPARE(change_lot_rate(other_books, saved.lot_code, Money(7100)), LotChange::done);
        } catch (const db::Error& e) {
            QFAIL(qPrintable(e.text()));
        }
        // Below the 2000 ms timeout, so this also catches a save that waited for a while and then
        // went through.
        QVERIFY(took.elapsed() < 1500);
        // Releases the lock only after both calls are timed; earlier, the test would no longer
        // show that they can run beside it.
        saving.rollback();
        QVERIFY(!saved.repeated);
        const db::Row lot = lot_row(saved.lot_code);
        QCOMPARE(lot.i64("fid"), other_firm);
        QCOMPARE(lot.money("rate"), Money(7100));
        QCOMPARE(lot.dbl("kg"), 98.5);
        QCOMPARE(bag_rows(saved.lot_code).size(), size_t(2));
    }

    // Copy B stores the agent's lot of the number between copy A's reads and A's lock: what A
    // read, read again under the lock, has moved, so A runs again and is refused (a lot
    // typed) or adds its weighing to B's lot (a kind weighed, its andgi serials going on from
    // B's): never two lots of one number, nor one serial twice.
    void a_lot_stored_by_another_copy_meanwhile_data()
    {
        // The text in "after" picks out one SQL statement of the save. It has to follow the
        // engine's wording: if that read is rewritten, change it here too, or the other copy's
        // save does not run at the intended moment.
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("after");   // A's last read before its lock
        QTest::newRow("a lot with its bags") << "bags" << "AND lot_code <> ?";
        QTest::newRow("a lot of total weight") << "total" << "AND lot_code <> ?";
        QTest::newRow("a lot's andgi weighed") << "andgi" << "MAX(andgi_sr_no)";
    }
    void a_lot_stored_by_another_copy_meanwhile()
    {
        if (c().is_sqlite()) QSKIP("SQLite holds one writer from the start of its transaction");
        QFETCH(QString, save);
        QFETCH(QString, after);
        // Both copies go through this one function with the same keys and weights, so they compete
        // for lot 31. A refused save yields lot code 0.
        const auto typed = [&](const Books& on) -> qint64 {
            if (save == "bags") return save_lot_with_bags(on, keys(31), "2", Money(100), "", {40, 41}).lot_code;
            if (save == "total")
                return save_lot_total_weight(on, keys(31), "Byadgi Chilli", "2", Money(100), "", 0, 81).lot_code;
            return save_kind_weighing(on, BagKind::andgi, keys(31), 2, Money(100), {40, 41});
        };
        db::Connection b("yb_copy_b", c().link().target(), false);
        qint64 theirs = 0, mine = 0;
        {
            // While this object lives, copy B's whole save runs once copy A has issued the
            // matching statement. The inner block ends it before the checks below send queries of
            // their own.
            const BetweenStatements between(after, [&] { theirs = typed(session_books().on(b)); });
            mine = typed(session_books());
            // Without this, a text that matches no statement would let A save alone and make the
            // test meaningless.
            QVERIFY(between.ran());
        }
        QVERIFY(theirs > 0);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE hd_id = ? AND lot_number = 31", {agent}), qint64(1));
        const db::Rows bags = bag_rows(theirs);
        if (save != "andgi") {
            // A refused lot gives no code, and the bags below are B's alone: two rows for a lot
            // with bags, one for a total weight, 81 kg either way.
            QCOMPARE(mine, qint64(0));
            QCOMPARE(bags.size(), size_t(save == "bags" ? 2 : 1));
            QCOMPARE(lot_row(theirs).dbl("kg"), 81.0);
            return;
        }
        QCOMPARE(mine, theirs);
        // Both weighings land in one lot, two bags each, with serials 1 to 4 and no gap or double.
        QCOMPARE(bags.size(), size_t(4));
        for (size_t i = 0; i < bags.size(); ++i) QCOMPARE(bags[i].i64("andgi_sr_no"), qint64(i + 1));
        // The count comes from the argument of the last weighing and is not added up: two saves of
        // 2 leave 2 although four bags are stored. The weight does cover all four: 2 x 81 = 162
        // kg, so 1 quintal and 62 kg.
        QCOMPARE(lot_row(theirs).i64("ans"), qint64(2));
        QCOMPARE(lot_row(theirs).dbl("quintal"), 1.0);
        QCOMPARE(lot_row(theirs).dbl("kg"), 62.0);
    }

    // --- Corrections -------------------------------------------------------------------

    void bag_changes_split_the_lot_weight_afresh()
    {
        const qint64 code = save_lot_with_bags(session_books(), keys(4), "3", Money(100), "", {45.5, 50, 52.2}).lot_code;
        // An andgi beside the gunny bags makes sure that a correction splits the weight of all
        // kinds and not only of ind_wt.
        seed::bag(code, seed::Bag::andgi, 10);
        const db::Rows bags = bag_rows(code);

        // The weight is rounded to one place, 45.56 to 45.6. The lot then weighs 45.6 + 50 + 52.2
        // + 10 = 157.8 kg, so 1 quintal and 57.8 kg.
        QCOMPARE(correct_bag_weight(session_books(), bags[0].i64("sr_no"), code, day, 45.56), LotChange::done);
        QCOMPARE(c().scalar("SELECT ind_wt FROM ind_wt_master WHERE sr_no = ?", {bags[0].i64("sr_no")}).toDouble(), 45.6);
        db::Row lot = lot_row(code);
        QCOMPARE(lot.dbl("quintal"), 1.0);
        // Sums of decimal weights are not exact in a double, so the kg is compared within a small
        // tolerance.
        QVERIFY(qAbs(lot.dbl("kg") - 57.8) < 1e-9);
        QCOMPARE(lot.i64("is_edited"), qint64(1));
        QCOMPARE(lot.i64("edit_id"), qint64(7));

        // The last argument is the bag count the lot is to have afterwards. Without the 50 kg bag,
        // 107.8 kg remain.
        QCOMPARE(remove_bag(session_books(), bags[1].i64("sr_no"), code, day, 2), LotChange::done);
        lot = lot_row(code);
        QCOMPARE(lot.dbl("no_of_bags"), 2.0);
        QCOMPARE(lot.dbl("quintal"), 1.0);
        QVERIFY(qAbs(lot.dbl("kg") - 7.8) < 1e-9);
        // The same bag a second time: the call must report that it is gone and not store the count
        // of 1 passed here.
        QCOMPARE(remove_bag(session_books(), bags[1].i64("sr_no"), code, day, 1), LotChange::not_found);

        AddedBag added;
        added.lot_code = code;
        added.agent_id = agent;
        added.date = day;
        added.lot_number = 4;
        added.item_id = item;
        // The count before the new bag; the add stores 2 + 1 = 3 in the lot and in the bag's own
        // row.
        added.bags = 2;
        added.rate = Money(100);
        // Chosen to land exactly on a full quintal: 107.8 + 92.2 = 200 kg must split into 2 and 0.
        // A sum falling just short of 200 through rounding must not come out as 1 quintal and
        // nearly 100 kg.
        added.weight = 92.2;
        QCOMPARE(add_bag_to_lot(session_books(), added), LotChange::done);
        lot = lot_row(code);
        QCOMPARE(lot.dbl("no_of_bags"), 3.0);
        QCOMPARE(lot.dbl("quintal"), 2.0);
        QVERIFY(qAbs(lot.dbl("kg") - 0.0) < 1e-9);
        // The highest sr_no is the bag just added. No buyer was given for it, so for_buy is 0.
        const auto last = c().first("SELECT * FROM ind_wt_master WHERE lot_code = ? ORDER BY sr_no DESC", {code});
        QCOMPARE(last->dbl("no_of_bags"), 3.0);
        QCOMPARE(last->i64("for_buy"), qint64(0));
        QCOMPARE(last->money("pd_rt"), Money(100));
    }

    void a_billed_lot_is_not_changed()
    {
        const qint64 code = save_lot_with_bags(session_books(), keys(8), "1", Money(100), "", {50}).lot_code;
        const qint64 sr = bag_rows(code)[0].i64("sr_no");
        // Sets the bill number directly, which is all the engine needs to see the lot as billed.
        // Each of the six calls below would otherwise change or delete it.
        c().exec("UPDATE daily_entry_master SET purchase_bill_number = 3 WHERE lot_code = ?", {code});
        QCOMPARE(correct_bag_weight(session_books(), sr, code, day, 40), LotChange::billed);
        QCOMPARE(remove_bag(session_books(), sr, code, day, 0), LotChange::billed);
        QCOMPARE(change_lot_rate(session_books(), code, Money(200)), LotChange::billed);
        QCOMPARE(delete_lot_of_day(session_books(), code, day), LotChange::billed);
        QCOMPARE(delete_lot_by_code(session_books(), code), LotChange::billed);
        QCOMPARE(cancel_lot_by_number(session_books(), day, agent, 8), LotChange::billed);
        // One count covers both the removal and the correction: the bag must still exist and still
        // weigh 50.
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code = ? AND ind_wt = 50", {code}), qint64(1));
        QCOMPARE(lot_row(code).money("rate"), Money(100));
    }

    void rate_quality_and_deletions()
    {
        const qint64 a = save_lot_with_bags(session_books(), keys(1), "1", Money(100), "x", {50}).lot_code;
        const qint64 b = save_lot_with_bags(session_books(), keys(2), "1", Money(100), "x", {50}).lot_code;
        LotKeys other_agent = keys(1);
        // Lots a and c2 share the day and the number 1 and differ only in the agent, so a
        // cancellation by number that ignored the agent would take both.
        other_agent.agent_id = party;
        const qint64 c2 = save_lot_with_bags(session_books(), other_agent, "1", Money(100), "x", {50}).lot_code;

        set_lot_quality(session_books(), a, " ab ");
        QCOMPARE(lot_row(a).text("qnm"), QString("AB"));
        // A new rate reaches every place that keeps it: rate and pd_rt of the lot, its paisa
        // (4200.25 gives 25) and rt of its bags.
        QCOMPARE(change_lot_rate(session_books(), a, Money::from_text("4200.25")), LotChange::done);
        QCOMPARE(lot_row(a).money("pd_rt"), Money::from_text("4200.25"));
        QCOMPARE(lot_row(a).money("paisa"), Money(25));
        QCOMPARE(bag_rows(a)[0].money("rt"), Money::from_text("4200.25"));

        QCOMPARE(cancel_lot_by_number(session_books(), day, agent, 99), LotChange::not_found);
        QCOMPARE(cancel_lot_by_number(session_books(), day, agent, 1), LotChange::done);
        // Of a and c2 one must be left; the next check shows that the bags went with the cancelled
        // lot.
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE lot_code IN (?, ?)", {a, c2}), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code = ?", {a}), qint64(0));
        // With a day that is not the lot's, the call answers done but the row stays, so the result
        // alone does not prove a deletion.
        QCOMPARE(delete_lot_of_day(session_books(), b, day.addDays(1)), LotChange::done);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE lot_code = ?", {b}), qint64(1));
        QCOMPARE(delete_lot_of_day(session_books(), b, day), LotChange::done);
        QCOMPARE(delete_lot_by_code(session_books(), c2), LotChange::done);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master"), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master"), qint64(0));
        QCOMPARE(delete_lot_by_code(session_books(), c2), LotChange::not_found);
    }

    // "Delete All" takes the firm's purchases of the day with the postings and bill-wise TDS
    // of their bills, and leaves other days, other firms, hand vouchers and sales returns.
    void deleting_a_day_keeps_what_is_not_its_purchases()
    {
        const qint64 other_firm = fx->add_firm("Other Firm", "Hubli", false);
        const qint64 lot = save_lot_with_bags(session_books(), keys(1), "1", Money(100), "", {50}).lot_code;
        // Same agent and lot number as the first lot but dated a day later, so it is no repeat and
        // must outlive the deletion.
        const qint64 next_day = save_lot_with_bags(session_books(), keys(1).date == day ? [&] {
            LotKeys k = keys(1);
            k.date = day.addDays(1);
            return k;
        }() : keys(1), "1", Money(100), "", {50}).lot_code;
        // Agent, day and lot number equal those of the deleted lot; only the firm differs.
        const qint64 foreign = seed::lot(agent, day, item, 1, Money(100), 1, {}, other_firm);
        seed::bag(foreign, seed::Bag::gunny, 40);
        // The commission row, the p_reg row of type 1 and the first TDS row belong to this firm
        // and day and must go. The other TDS rows differ in day or firm, and the p_reg row of type
        // 11 only in kind, so those stay.
        c().insert_row("commission_master", {{"hd_id", agent}, {"fid", fx->fid}, {"tr_dt", day}, {"p_bl_no", 5}});
        c().insert_row("p_reg", {{"hd_id", agent}, {"fid", fx->fid}, {"tr_dt", day}, {"tp", 1}});
        c().insert_row("bill_wise_tds_master", {{"hd_id", agent}, {"fid", fx->fid}, {"tr_dt", day}, {"p_bl_no", 5}});
        c().insert_row("bill_wise_tds_master", {{"hd_id", agent}, {"fid", fx->fid}, {"tr_dt", day.addDays(1)}, {"p_bl_no", 6}});
        c().insert_row("bill_wise_tds_master", {{"hd_id", agent}, {"fid", other_firm}, {"tr_dt", day}, {"p_bl_no", 5}});
        c().insert_row("p_reg", {{"hd_id", party}, {"fid", fx->fid}, {"tr_dt", day}, {"tp", 11}});
        // Three entries of the same day in cash_book. The first, with a bill number and 0 as its
        // fourth argument, goes. The second has the number but a 1 there, the third has 0 but no
        // number, and both stay: neither mark is enough alone.
        const qint64 posting = seed::credit(day, agent, Money(5000), 0, {{"p_bl_no", 5}});
        const qint64 voucher = seed::credit(day, agent, Money(100), 1, {{"p_bl_no", 5}});
        const qint64 unnumbered = seed::debit(day, party, Money(100), 0);
        // Five days older and for another bill, yet it goes too, because the agent's TDS is
        // withdrawn as a whole and not by day.
        const qint64 tds = seed::debit(day.addDays(-5), agent, Money(10), 0, {{"is_commission_tds", 1}, {"p_bl_no", 2}});
        // Given a value first, so that the null expected at the end shows that the deletion
        // cleared it.
        c().exec("UPDATE head_master SET tds_start_date = ? WHERE hd_id = ?", {day, agent});

        const DayCounts counts = day_purchase_counts(session_books(), day);
        // The lots of the next day and of the other firm are already stored and must not be
        // counted.
        QCOMPARE(counts.lots, qint64(1));
        QCOMPARE(counts.bags, 1.0);
        delete_day_purchases(session_books(), day);
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE lot_code = ?", {lot}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code = ?", {lot}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM daily_entry_master WHERE lot_code IN (?, ?)", {next_day, foreign}), qint64(2));
        QCOMPARE(count("SELECT COUNT(*) FROM ind_wt_master WHERE lot_code = ?", {foreign}), qint64(1));
        QCOMPARE(count("SELECT COUNT(*) FROM commission_master"), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM bill_wise_tds_master WHERE fid = ? AND tr_dt = ?", {fx->fid, day}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM bill_wise_tds_master"), qint64(2));
        QCOMPARE(count("SELECT COUNT(*) FROM p_reg"), qint64(1));
        // Exactly one row is left, as just checked, so a query without a condition reads the right
        // one.
        QCOMPARE(count("SELECT tp FROM p_reg"), qint64(11));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE sr_no = ?", {posting}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE sr_no IN (?, ?)", {voucher, unnumbered}), qint64(2));
        // The agent's TDS is taken back for working out afresh.
        QCOMPARE(count("SELECT COUNT(*) FROM cash_book WHERE sr_no = ?", {tds}), qint64(0));
        QVERIFY(c().first("SELECT tds_start_date FROM head_master WHERE hd_id = ?", {agent})->is_null("tds_start_date"));
    }

    // --- The day's views ----------------------------------------------------------------

    void the_agents_day_in_one_list()
    {
        const qint64 first = save_lot_with_bags(session_books(), keys(3), "3", Money(7500), "", {45.5, 50, 52.2}).lot_code;
        // Half a kilo at 25 gives 0.125, listed as 0.12, so the list must round as lot_amount()
        // does.
        const qint64 half = save_lot_total_weight(session_books(), keys(4), "Byadgi Chilli", "1", Money(25), "b", 0, 0.5).lot_code;
        // A lot with andgis only: no gunny bags and no quality, so the list shows its count of
        // andgis, 3, in the quality column.
        const qint64 andgis = seed::lot(agent, day, item, 5, Money(100), 0, {{"ans", 3}});
        // A null rate must come back as an empty optional with a zero amount, not as a rate of 0.
        const qint64 no_rate = seed::lot(agent, day, item, 6, Money(0), 2, {{"rate", db::Param()}});
        // This lot has another item and the next one another day; both must stay out of the list,
        // which leaves four lots.
        seed::lot(agent, day, chillies, 7, Money(100), 1);
        seed::lot(agent, day.addDays(1), item, 8, Money(100), 1);
        c().exec("UPDATE daily_entry_master SET purchase_bill_number = 1 WHERE lot_code = ?", {half});
        c().exec("UPDATE daily_entry_master SET agents_bill_number = '12' WHERE lot_code = ?", {andgis});

        const AgentDay all = agent_lots_of_day(session_books(), agent, day, item, LotFilter::all);
        QCOMPARE(all.lots.size(), size_t(4));
        QCOMPARE(all.lots[0].lot_code, first);
        QVERIFY(qAbs(all.lots[0].weight - 147.7) < 1e-9);
        QCOMPARE(all.lots[0].amount, Money::from_text("11077.50"));
        QCOMPARE(all.lots[1].amount, Money::from_text("0.12"));
        QCOMPARE(all.lots[1].quality, QString("B"));
        QCOMPARE(all.lots[2].quality, QString("3"));
        QCOMPARE(all.lots[2].agents_bill_number, QString("12"));
        QVERIFY(!all.lots[3].rate);
        QCOMPARE(all.lots[3].amount, Money());
        // 3 + 1 + 0 + 2 bags; the andgis are not counted. The amounts add up to 11077.50 + 0.12,
        // with nothing from the lot without a rate.
        QCOMPARE(all.bags, 6.0);
        QCOMPARE(all.amount, Money::from_text("11077.62"));
        QCOMPARE(agent_lots_of_day(session_books(), agent, day, item, LotFilter::without_purchase_bill).lots.size(), size_t(3));
        QCOMPARE(agent_lots_of_day(session_books(), agent, day, item, LotFilter::without_agents_bill).lots.size(), size_t(3));
        // The lot with the agent's bill drops out of the middle, so the one without a rate moves
        // from place 3 to 2.
        QCOMPARE(agent_lots_of_day(session_books(), agent, day, item, LotFilter::without_agents_bill).lots[2].lot_code, no_rate);

        const std::optional<RecentLot> recent = recent_lot(session_books());
        QVERIFY(recent);
        // Lot 8 is dated the day after, so the recent lot is not bound to the day or item being
        // listed.
        QCOMPARE(recent->lot_number, std::optional<qint64>(8));
        QCOMPARE(recent->agent_name, QString("Ramesh Traders"));
        QCOMPARE(bags_of_day(session_books(), day, item), 6.0);
    }

    void the_day_summary_by_quality()
    {
        // Ten bags of 123.45 kg make 1234.5 kg of quality B.
        save_lot_with_bags(session_books(), keys(1), "10", Money(100), "b", std::vector<double>(10, 123.45)).lot_code;
        save_lot_with_bags(session_books(), keys(2), "5", Money(100), "a", {20, 20, 20, 20, 20}).lot_code;
        LotKeys other = keys(3);
        other.item_id = chillies;
        // Another item with the same quality: the summary groups by quality alone, so B has 10 + 3
        // bags and 1234.5 + 100 kg.
        save_lot_total_weight(session_books(), other, "Dry Chillies", "3", Money(100), "b", 1, 0);
        // Would raise A from 5 to 9 bags if the summary did not keep to the day.
        seed::lot(agent, day.addDays(1), item, 9, Money(100), 4, {{"qnm", "A"}});
        const std::vector<SummaryLine> lines = GET_Purchase_Summary(session_books().of_firm(fx->fid), day);
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines[0].quality, QString("A"));
        QCOMPARE(lines[0].bags, 5.0);
        QCOMPARE(lines[0].weight, 100.0);
        QCOMPARE(lines[1].quality, QString("B"));
        QCOMPARE(lines[1].bags, 13.0);
        QVERIFY(qAbs(lines[1].weight - 1334.5) < 1e-9);
    }

    // The quality-wise report reads quintal x 100 + kg: lots with bags get it split from
    // their bags, lots without bags keep theirs.
    void the_report_weights_are_split_from_the_bags()
    {
        const qint64 weighed = seed::lot(agent, day, item, 1, Money(100), 2, {{"quintal", 3}, {"kg", 45.5}});
        seed::bag(weighed, seed::Bag::gunny, 200);
        seed::bag(weighed, seed::Bag::bodh, 45.5);
        // Dated a day later than its lot. Counted in, it would give 345.5 kg, the 3 quintals and
        // 45.5 kg the lot already holds; left out, 200 + 45.5 kg give the expected 2 and 45.5.
        seed::bag(weighed, seed::Bag::gunny, 100, 0, {{"tranct_date", day.addDays(1)}});
        // Has no bags, so a split that treated that as zero weight would wipe out its 105 kg.
        const qint64 bare = seed::lot(agent, day, item, 2, Money(100), 2, {{"quintal", 1}, {"kg", 5.0}});
        split_lot_weights_of_days(session_books(), day, day);
        QCOMPARE(lot_row(weighed).dbl("quintal"), 2.0);
        QCOMPARE(lot_row(weighed).dbl("kg"), 45.5);
        QCOMPARE(lot_row(bare).dbl("quintal"), 1.0);
        QCOMPARE(lot_row(bare).dbl("kg"), 5.0);
    }

    void closing_fixes_and_item_options()
    {
        const qint64 lot = seed::lot(agent, day, item, 1, Money(100), 1, {{"qnm", db::Param()}});
        // The bill screens' clearing leaves a lot marked removed as it is.
        const qint64 removed = seed::lot(agent, day, item, 2, Money(100), 1, {{"is_removed", 1}});
        c().exec("UPDATE daily_entry_master SET is_removed = NULL WHERE lot_code = ?", {lot});
        clear_unset_removal_marks(c());
        QCOMPARE(lot_row(lot).i64("is_removed"), qint64(0));
        QCOMPARE(lot_row(removed).i64("is_removed"), qint64(1));
        // Nulled again because the first clearing already filled it; this way the closing fixes
        // have to do it themselves.
        c().exec("UPDATE daily_entry_master SET is_removed = NULL WHERE lot_code = ?", {lot});
        purchase_entry_closing_fixes(session_books());
        QCOMPARE(lot_row(lot).text("qnm"), QString("--"));
        QCOMPARE(lot_row(lot).i64("is_removed"), qint64(0));
        QVERIFY(save_item_options(session_books(), "Byadgi Chilli", true, false, true, true));
        const auto it = c().first("SELECT pca, qlty, wt, lot FROM item_master WHERE it_id = ?", {item});
        // Each mark is 0 or 1, so the sum is 3 only if all three are set. The one passed as false
        // is checked by itself.
        QCOMPARE(it->i64("pca") + it->i64("wt") + it->i64("lot"), qint64(3));
        QCOMPARE(it->i64("qlty"), qint64(0));
        QVERIFY(!save_item_options(session_books(), "No Such Item", true, true, true, true));
    }

    void agent_charge_rates()
    {
        // A freshly seeded agent has no value yet, which reads as an empty optional.
        QVERIFY(!agent_vat_to(session_books(), agent));
        AgentOwnRates r;
        r.pkng_rate = Money::from_text("4.5");
        r.cmn_rate = Money(2);
        // Zero is a rate like any other here and gets stored; only a field without a value counts
        // as left out.
        r.hml_rate = r.wtf_rate = Money();
        r.vat_to = -1;
        QVERIFY(save_agent_charge_rates(session_books(), agent, r));
        QCOMPARE(agent_vat_to(session_books(), agent), std::optional<qint64>(-1));
        const auto row = c().first("SELECT pkng_rate, cmn_rate, hml_rate, wtf_rate FROM head_master WHERE hd_id = ?",
                                   {agent});
        QCOMPARE(row->money("pkng_rate"), Money::from_text("4.5"));
        QCOMPARE(row->money("cmn_rate"), Money(2));
        QCOMPARE(row->money("hml_rate"), Money());
        // No account has this id, so the save reports false.
        QVERIFY(!save_agent_charge_rates(session_books(), agent + 1000, r));

        // Values left out keep what is stored; the read gives back what was written.
        AgentOwnRates part;
        part.hml_rate = Money(3);
        QVERIFY(save_agent_charge_rates(session_books(), agent, part));
        // Nothing to write, yet true for an existing agent, while the last check gets false for an
        // unknown one: the result tells whether the account exists, not whether a value changed.
        QVERIFY(save_agent_charge_rates(session_books(), agent, AgentOwnRates{}));
        const auto read = agent_own_rates(c(), agent);
        QVERIFY(read);
        QCOMPARE(read->pkng_rate, std::optional<Money>(Money::from_text("4.5")));
        QCOMPARE(read->hml_rate, std::optional<Money>(Money(3)));
        // Still the zero stored at first, not empty: the two partial saves must leave it alone.
        QCOMPARE(read->wtf_rate, std::optional<Money>(Money()));
        QCOMPARE(read->cmn_rate, std::optional<Money>(Money(2)));
        QCOMPARE(read->vat_to, std::optional<qint64>(-1));
        QVERIFY(!agent_own_rates(c(), agent + 1000));
        QVERIFY(!save_agent_charge_rates(session_books(), agent + 1000, AgentOwnRates{}));
    }
};

// Supplies main() with an application object and runs the private slots. The .moc include after it
// is needed because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstPurchaseLots)
#include "tst_purchase_lots.moc"

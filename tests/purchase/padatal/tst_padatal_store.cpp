/*
 * Saves, loads and deletes padatals in a real database and checks both the returned results and
 * the rows left in the tables. One fixture database with two firms serves the whole run, and init
 * seeds the item and the agent anew before each test row. Requests are built from the session's
 * current firm and user, so cases that act for the second firm switch the session and switch it
 * back. A save writes the lines to pdtl_master, refill groups to shrtg_master and the print rows
 * to pdtl, which is why many cases look at more than one table. The last cases use further
 * connections to stand for other computers.
 */
#include "purchase/padatal_seed.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/purchase/padatal/mdl_padatal.h"
#include "support/bill_rows.h"
#include "support/fixture.h"
#include "engine/platform/schema_base.h"
#include "support/workstations.h"
#include <QTest>

using namespace padatal;
using seed::d;
using seed::rs;

// The stored padatals: what a take finds of a lot, the picks, saves and loads of both
// sheets, renames, refusals that write nothing, a failure that keeps the earlier
// version, two copies saving one name, dispatch marks, default rates and deletions.
class TstPadatalStore : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // A second firm, added once for the run. Its lots and padatals must stay out of reach of calls
    // made for fx->fid.
    qint64 other_fid = 0;
    // Both are set again by init, so no test may keep them from an earlier one.
    qint64 item = 0, agent = 0;

    db::Connection& c() { return main_db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    // Counts lines, not padatals, since each stored line is a row with the padatal's name. There
    // is no firm condition, so rows of both firms are counted.
    qint64 rows_named(const QString& name) { return count("SELECT COUNT(*) FROM pdtl_master WHERE pdtl_nm = ?", {name}); }
    // Dereferences the result at once, so it may be used only for a lot the firm owns. A case that
    // expects no lot calls lot_for_take itself.
    LotForTake take_of(qint64 code) { return *lot_for_take(c(), fx->fid, item, code); }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    // Qt Test runs this before each data row too, so the rows of a data-driven test do not see one
    // another's seeds.
    void init()
    {
        item = padatal_seed::begin_test(fx->fid);
        agent = seed::account("Ravi Traders");
    }

    // A lot of 40 bags and 1620.5 kg of which 15 bags and 610 kg are saved in a padatal,
    // pending on this sheet, or both.
    void free_of_a_lot_data()
    {
        // The four rows cover both ways a lot can be held. Each holding is 15 bags and 610 kg, so
        // with both the lot has 40 - 30 = 10 bags and 1620.5 - 1220 = 400.5 kg left.
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<double>("bags");
        QTest::addColumn<double>("kg");
        QTest::newRow("nothing held") << false << false << 40.0 << 1620.5;
        QTest::newRow("saved") << true << false << 25.0 << 1010.5;
        QTest::newRow("pending") << false << true << 25.0 << 1010.5;
        QTest::newRow("saved and pending") << true << true << 10.0 << 400.5;
    }
    void free_of_a_lot()
    {
        QFETCH(bool, saved);
        QFETCH(bool, pending);
        QFETCH(double, bags);
        QFETCH(double, kg);
        const qint64 code = padatal_seed::lot(agent, d(6, 1), item, 40, 1620.5, "12000");
        if (saved)
            QCOMPARE(save_padatal(c(), padatal_seed::request("OLD", {padatal_seed::line(code, 15, 610, "12000")})),
                     SaveResult::saved);
        // A pending take is recorded without saving a padatal; it must lower what is free just as
        // a saved line does.
        if (pending) record_takes(c(), {{code, 15, 610}});
        const LotForTake lot = take_of(code);
        QVERIFY(lot.chilli);
        // The lot reports its full size whatever is held; only free() subtracts the takes.
        QCOMPARE(lot.bags, 40.0);
        QCOMPARE(lot.weight, 1620.5);
        QCOMPARE(lot.rate, rs("12000"));
        QCOMPARE(lot.date, d(6, 1));
        QCOMPARE(lot.agent, QString("Ravi Traders"));
        QCOMPARE(lot.free().bags, bags);
        QCOMPARE(lot.free().weight, kg);
    }

    // Only the firm's lots are taken; a lot of another item is found but not a chilli lot;
    // a lot without an agent account comes from "CHI".
    void lots_of_the_firm()
    {
        const qint64 other_item = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Turmeric"}, "it_id");
        const qint64 foreign = padatal_seed::lot(agent, d(6, 1), item, 5, 100, "900", 1, other_fid);
        const qint64 turmeric = padatal_seed::lot(agent, d(6, 1), other_item, 5, 100, "900");
        // 999999 stands for an account that does not exist, which brings out the fallback agent
        // name.
        const qint64 orphan = padatal_seed::lot(999999, d(6, 1), item, 5, 100, "900");
        QVERIFY(!lot_for_take(c(), fx->fid, item, foreign));
        QVERIFY(!take_of(turmeric).chilli);
        QCOMPARE(take_of(orphan).agent, QString("CHI"));
    }

    void picks()
    {
        const qint64 a = padatal_seed::lot(agent, d(6, 1), item, 5, 100, "900");
        const qint64 b = padatal_seed::lot(agent, d(6, 1), item, 5, 100, "1000");
        const qint64 cc = padatal_seed::lot(agent, d(6, 1), item, 5, 100, "1100");
        // This lot and the next are decoys, one of another date and one of the other firm; both
        // must stay out of the lists compared below.
        padatal_seed::lot(agent, d(6, 2), item, 5, 100, "1000");
        padatal_seed::lot(agent, d(6, 1), item, 5, 100, "1000", 1, other_fid);
        c().exec("UPDATE daily_entry_master SET qnm = ? WHERE lot_code = ?", {"Teja", b});
        // Keeps the order in which the lots come back, so the comparisons check the sorting as
        // well as the choice.
        const auto codes = [&](const LotPick& p) {
            QList<qint64> out;
            for (const LotForTake& l : lots_for_take(c(), fx->fid, item, p)) out << l.lot_code;
            return out;
        };
        LotPick p;
        p.by = LotPick::By::date;
        p.date = d(6, 1);
        QCOMPARE(codes(p), (QList<qint64>{a, b, cc}));
        p.by = LotPick::By::quality;
        // The spaces around the quality are ignored when it is matched.
        p.quality = " Teja ";
        QCOMPARE(codes(p), QList<qint64>{b});
        p.quality = "--";   // a lot without a quality
        QCOMPARE(codes(p), (QList<qint64>{a, cc}));
        // The date set earlier still applies: the lot of 2 June also costs 1000 but is not listed.
        // Both ends of the range are included, 1000 and 1100.
        p.by = LotPick::By::rate_range;
        p.rate_from = rs("1000");
        p.rate_to = rs("1100");
        QCOMPARE(codes(p), (QList<qint64>{b, cc}));
        p.by = LotPick::By::code_range;
        p.code_from = b;
        p.code_to = b + 100;
        // Only the first code is compared: the range starts at b itself and leaves out the earlier
        // lot a. The upper end is wide enough to reach later lots, which this check does not name.
        QCOMPARE(codes(p).first(), b);
    }

    // A save of two lines, one with 20 kg of extra weight, and its load.
    void save_and_load()
    {
        const qint64 party = seed::account("Mahesh Exports");
        // The first line weighs 500 kg, of which 20 kg is extra weight. The second has no bags.
        // The spaces around the name are there to be trimmed.
        SaveRequest r = padatal_seed::request(" RED ONE ", {padatal_seed::line(101, 10, 500, "1200", "20"),
                                                            padatal_seed::line(100, 0, 50, "1000")});
        r.boxes.party = "Mahesh Exports";
        r.rates.association_fee = rs("0.1");
        QCOMPARE(save_padatal(c(), r), SaveResult::saved);
        const db::Rows rows = c().query("SELECT * FROM pdtl_master ORDER BY lot_code");
        QCOMPARE(int(rows.size()), 1);   // the line without bags is left out
        const db::Row& row = rows[0];
        QCOMPARE(row.text("pdtl_nm"), QString("RED ONE"));
        // pdtl_master keeps the weight without the extra, 500 - 20 = 480, and the extra in its own
        // column. The print row and the loaded line show the full 500 again.
        QCOMPARE(row.dbl("wt"), 480.0);
        QCOMPARE(row.dbl("extr"), 20.0);
        QCOMPARE(row.i64("to_id"), party);
        QCOMPARE(row.i64("entry_id"), 5);
        QVERIFY(row.is_null("edit_id") && row.is_null("lt_no") && row.is_null("disp"));
        QCOMPARE(row.money("asfper"), rs("0.1"));
        QCOMPARE(row.dbl("gbgs"), 30.0);   // the plain save stores the gunny bag count
        QCOMPARE(row.text("prt1"), QString("Hire"));
        // An expense line that was not filled in is stored as a null name with amount 0, and the
        // load then gives no box for it.
        QVERIFY(row.is_null("prt2"));
        QCOMPARE(row.dbl("amt2"), 0.0);
        // Unlike the padatal's name, this text keeps its outer spaces, both in the table and after
        // a load.
        QCOMPARE(row.text("dt2"), QString(" N2 "));
        const auto print = c().first("SELECT wt, bast, tp, rfbgs, orcmn FROM pdtl");
        QCOMPARE(print->dbl("wt"), 500.0);
        // 500 kg * 1200 / 100, so the value is taken on the full weight including the extra.
        QCOMPARE(print->dbl("bast"), 6000.0);
        QCOMPARE(print->dbl("tp"), 1.0);   // the day of the purchase date
        QCOMPARE(print->dbl("orcmn"), 30.0);

        // The name is found whatever its letter case and with spaces after it.
        const LoadedPadatal p = load_padatal(c(), fx->fid, "red one  ", PadatalKind::by_lot);
        QVERIFY(p.found);
        QCOMPARE(int(p.lines.size()), 1);
        // The comparison leaves out the first cell and covers the nine after it.
        QCOMPARE(p.lines[0].mid(1, 9),
                 (QStringList{"101", "10", "500", "1200.00", "6000.00", "01-06-2017", "7", "20", "RAVI"}));
        QCOMPARE(p.party, QString("Mahesh Exports"));
        QCOMPARE(p.vat_to, std::optional<int>(0));
        // The load returns the boxes as name and text pairs; the map lets them be looked up by
        // name whatever their order.
        const std::map<QString, QString> boxes(p.boxes.begin(), p.boxes.end());
        QCOMPARE(boxes.at("txt_date"), QString("05-06-2017"));
        QCOMPARE(boxes.at("txt_cmn_rt"), QString("3.00"));
        QCOMPARE(boxes.at("txt_prt1"), QString("Hire"));
        QCOMPARE(boxes.at("txt_amt1"), QString("100"));
        QVERIFY(!boxes.count("txt_prt2"));
        QCOMPARE(boxes.at("txt_dt2"), QString(" N2 "));
        QVERIFY(p.refill.empty());
        // A name alone is not enough: the firm and the kind of sheet must match as well, otherwise
        // nothing is found.
        QVERIFY(!load_padatal(c(), other_fid, "RED ONE", PadatalKind::by_lot).found);
        QVERIFY(!load_padatal(c(), fx->fid, "RED ONE", PadatalKind::manual).found);
    }

    // A negative expense line lowers the sheet on screen; it is stored with its name and
    // sign, so the sheet opens again with the totals it was saved and printed with.
    void negative_expense_line_is_kept()
    {
        SaveRequest r = padatal_seed::request("ALLOW", {padatal_seed::line(101, 10, 500, "1200")});
        r.boxes.prt = {" Hire ", "Allowance", "", "", "", "", ""};
        // One amount is positive and one negative, so the case shows that the sign is stored and
        // that the name of the negative line is not dropped.
        r.boxes.amt = {"100", "-13.22", "", "", "", "", ""};
        QCOMPARE(save_padatal(c(), r), SaveResult::saved);
        const auto row = c().first("SELECT prt2, amt2 FROM pdtl_master");
        QCOMPARE(row->text("prt2"), QString("Allowance"));
        QCOMPARE(row->dbl("amt2"), -13.22);
        const LoadedPadatal p = load_padatal(c(), fx->fid, "ALLOW", PadatalKind::by_lot);
        const std::map<QString, QString> boxes(p.boxes.begin(), p.boxes.end());
        QCOMPARE(boxes.at("txt_prt2"), QString("Allowance"));
        QCOMPARE(boxes.at("txt_amt2"), QString("-13.22"));
        QCOMPARE(boxes.at("txt_amt1"), QString("100"));
    }

    // The refill save keeps every line, stores the gunny amount and its groups, and a
    // re-save keeps the first user while the refill groups follow a rename.
    void refill_save_and_rename()
    {
        // The line has no bags on purpose: a plain save would leave it out, a refill save must
        // store it.
        SaveRequest r = padatal_seed::request("A", {padatal_seed::line(1, 0, 50, "1000")}, SaveKind::lot_refill);
        r.refill = {{"1", "20", "49.5", "990"}, {"2", "10", "49.5", "495"}};
        QCOMPARE(save_padatal(c(), r), SaveResult::saved);
        QCOMPARE(rows_named("A"), 1);
        // The same column holds 600, the cost of the gunny bags, after a refill save, but 30,
        // their number, after a plain one. Code that reads gbgs has to know which save wrote it.
        QCOMPARE(c().scalar("SELECT gbgs FROM pdtl_master").toDouble(), 600.0);
        // Both groups carry the same weight before refilling and the same rate, so these are
        // figures of the whole sheet repeated in each row.
        QCOMPARE(count("SELECT COUNT(*) FROM shrtg_master WHERE pdtl_nm = 'A' AND wt_bfr = 1512.5 AND pd_rt = 13394"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM tmp_shrtg"), 2);
        QCOMPARE(c().scalar("SELECT aft_cmn FROM pdtl").toDouble(), 1050.0);   // "Total Value" on the print
        QCOMPARE(c().scalar("SELECT orcmn FROM pdtl").toDouble(), 30.0);       // and the commission under it

        const LoadedPadatal p = load_padatal(c(), fx->fid, "A", PadatalKind::by_lot);
        QCOMPARE(int(p.refill.size()), 2);
        QCOMPARE(p.refill[0], (QStringList{"1", "20", "49.5", "990"}));
        // 990 + 495 from the two groups; the loss against 1512.5 kg gives the 1.8 checked next.
        QCOMPARE(p.rf_ttl_wt, QString("1485.0"));
        QCOMPARE(p.shrtg, QString("1.8"));

        // A different user saves from here on, so that the first user and the last editor can be
        // told apart.
        session().current_user_id = 8;
        // Replaces "A" although it is written "a", and is a plain save this time, so the line
        // needs bags to be kept.
        SaveRequest again = padatal_seed::request("B", {padatal_seed::line(1, 5, 50, "1000")}, SaveKind::lot_plain, "a");
        QCOMPARE(save_padatal(c(), again), SaveResult::saved);
        QCOMPARE(rows_named("A"), 0);
        QCOMPARE(rows_named("B"), 1);
        // The groups of the earlier refill save are still there and now carry the new name,
        // otherwise they would be left behind under "A".
        QCOMPARE(count("SELECT COUNT(*) FROM shrtg_master WHERE pdtl_nm = 'B'"), 2);
        const auto row = c().first("SELECT entry_id, edit_id FROM pdtl_master");
        QCOMPARE(row->i64("entry_id"), 5);
        QCOMPARE(row->i64("edit_id"), 8);
    }

    // Refusals write nothing: an empty name, a name of another firm's padatal or of
    // another padatal of the firm, a change to a saved padatal without the right.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("replaces");
        QTest::addColumn<bool>("may_edit");
        QTest::addColumn<int>("result");
        // A name of spaces counts as empty.
        QTest::newRow("empty name") << "  " << "" << true << int(SaveResult::empty_name);
        // Names are shared by all firms, so one used by another firm is refused as well.
        QTest::newRow("another firm's name") << "THEIRS" << "" << true << int(SaveResult::name_taken);
        // Without a padatal to replace, saving under an existing name is refused and does not
        // overwrite it.
        QTest::newRow("another padatal's name") << "MINE" << "" << true << int(SaveResult::name_taken);
        QTest::newRow("renamed onto another") << "THEIRS" << "MINE" << true << int(SaveResult::name_taken);
        // Saving under the same name is not a clash, so the missing right is what refuses this
        // one.
        QTest::newRow("resave without the right") << "MINE" << "MINE" << false << int(SaveResult::no_right);
        QTest::newRow("rename without the right") << "NEW" << "MINE" << false << int(SaveResult::no_right);
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, replaces);
        QFETCH(bool, may_edit);
        QFETCH(int, result);
        // The session is switched while the first padatal is built and saved, so that it belongs
        // to the other firm, and switched back before "MINE" is saved.
        session().current_fid = other_fid;
        QCOMPARE(save_padatal(c(), padatal_seed::request("THEIRS", {padatal_seed::line(2, 5, 50, "1000")})),
                 SaveResult::saved);
        session().current_fid = fx->fid;
        SaveRequest mine = padatal_seed::request("MINE", {padatal_seed::line(1, 5, 50, "1000")}, SaveKind::lot_refill);
        mine.refill = {{"1", "5", "10", "50"}};
        QCOMPARE(save_padatal(c(), mine), SaveResult::saved);
        // Clears the print rows left by the two saves above; only then does the count of 0 at the
        // end show that the refused save wrote none.
        c().exec("DELETE FROM pdtl");
        const qint64 before = count("SELECT COUNT(*) FROM pdtl_master");

        // Lot 3 is in neither padatal saved above, so any row with that code could come only from
        // the refused save.
        SaveRequest r = padatal_seed::request(name, {padatal_seed::line(3, 9, 90, "1000")}, SaveKind::lot_plain, replaces);
        r.may_edit = may_edit;
        // check_save must give the same answer as the save, so a caller can ask first without
        // writing anything.
        QCOMPARE(int(check_save(c(), r)), result);
        QCOMPARE(int(save_padatal(c(), r)), result);
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master"), before);
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master WHERE lot_code = 3"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM shrtg_master WHERE pdtl_nm = 'MINE'"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl"), 0);
    }

    // A save that fails part way keeps the padatal it was replacing.
    void failure_keeps_the_earlier_version()
    {
        // Two lines, so that a half-undone replacement would show up as a count other than 2.
        QCOMPARE(save_padatal(c(), padatal_seed::request("KEEP", {padatal_seed::line(1, 5, 50, "1000"),
                                                                  padatal_seed::line(2, 6, 60, "1000")})),
                 SaveResult::saved);
        // The trigger makes the insert of a "BOOM" row fail inside the database. PostgreSQL needs
        // a function for it, while the other branch raises the error in the trigger body itself.
        if (fx->is_postgres()) {
            c().exec("CREATE OR REPLACE FUNCTION tst_refuse_boom() RETURNS trigger AS $body$ BEGIN "
                     "IF NEW.pdtl_nm = 'BOOM' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $body$ "
                     "LANGUAGE plpgsql");
            c().exec("CREATE TRIGGER tst_refuse_boom BEFORE INSERT ON pdtl_master FOR EACH ROW "
                     "EXECUTE FUNCTION tst_refuse_boom()");
        } else {
            c().exec("CREATE TRIGGER tst_refuse_boom BEFORE INSERT ON pdtl_master WHEN NEW.pdtl_nm = 'BOOM' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        bool failed = false;
        try {
            // A rename from "KEEP" to "BOOM", so the earlier rows are being replaced when the
            // insert fails.
            save_padatal(c(), padatal_seed::request("BOOM", {padatal_seed::line(1, 5, 50, "1000")},
                                                    SaveKind::lot_plain, "KEEP"));
        } catch (const db::Error&) {
            failed = true;
        }
        // Dropped before the checks: a failing QVERIFY leaves the test at once, and the trigger
        // would then stay in the shared database.
        c().exec(fx->is_postgres() ? "DROP TRIGGER tst_refuse_boom ON pdtl_master" : "DROP TRIGGER tst_refuse_boom");
        QVERIFY(failed);
        QCOMPARE(rows_named("KEEP"), 2);
        QCOMPARE(rows_named("BOOM"), 0);
    }

    // Two copies of the program saving a new padatal under one name: one is refused.
    void two_copies_save_one_name()
    {
        const db::Target target = fx->db().link().target();
        const qint64 fid = fx->fid;
        // Each copy writes only the element with its own number.
        std::array<SaveResult, 2> results{};
        const auto errors = run_two_workstations(target, "yb_padatal", [&](int w, db::Connection& conn) {
            // Each connection gets its own call to create the scratch tables before it saves.
            schema::create_scratch_tables(conn);
            SaveRequest r = padatal_seed::request("SAME", {padatal_seed::line(w + 1, 5, 50, "1000")});
            r.fid = fid;
            results[size_t(w)] = save_padatal(conn, r);
        });
        // The copy that loses must get a result back and not an exception, so both error texts
        // have to be empty.
        QCOMPARE(errors[0], QString());
        QCOMPARE(errors[1], QString());
        // Which copy wins is not fixed, so the results are counted and not compared by position.
        QCOMPARE(int(std::count(results.begin(), results.end(), SaveResult::saved)), 1);
        QCOMPARE(int(std::count(results.begin(), results.end(), SaveResult::name_taken)), 1);
        // The winner has a single line, so one row also shows that the refused copy left nothing
        // behind.
        QCOMPARE(rows_named("SAME"), 1);
    }

    // The manual sheet keeps its own meanings of the columns and its typed lot numbers.
    void manual_save_and_load()
    {
        QStringList typed{"1", "SURESH", "", "10", "1000", "12000", "120000.00", "1", "03-06-2017"};
        // Has no bags, so the plain manual save drops it and one row remains.
        QStringList empty_bags{"2", "----", "8", "0", "50", "1000", "500.00", "1", ""};
        SaveRequest r = padatal_seed::request("HAND", {typed, empty_bags}, SaveKind::manual_plain);
        r.boxes.vat_to = 1;
        QCOMPARE(save_padatal(c(), r), SaveResult::saved);
        const auto row = c().first("SELECT * FROM pdtl_master");
        QCOMPARE(rows_named("HAND"), 1);
        // The lot number was left blank in the typed line. It is stored as an empty text, while a
        // by-lot save leaves lt_no null; lot_code is the column left null here.
        QCOMPARE(row->text("lt_no"), QString(""));
        QVERIFY(!row->is_null("lt_no") && row->is_null("lot_code") && row->is_null("to_id"));
        QCOMPARE(row->dbl("cmn"), 30.0);      // the commission amount
        QCOMPARE(row->dbl("aft_cmn"), 3.0);   // its percent
        QCOMPARE(row->i64("vat_tp"), 1);
        QCOMPARE(row->text("pur_dt"), QString("03-06-2017"));
        // The line is dated 3 June, so tp is not the day of purchase here, as it is on the print
        // of a by-lot padatal.
        QCOMPARE(c().scalar("SELECT tp FROM pdtl").toDouble(), 1.0);
        QVERIFY(!load_padatal(c(), fx->fid, "HAND", PadatalKind::by_lot).found);

        // Puts a refill group straight into the table, without a total of its own: the load has to
        // work out 3 * 33.33 = 99.99.
        c().insert_row("shrtg_master", {{"pdtl_nm", "HAND"}, {"bags", 3.0}, {"wt", 33.33}, {"shrtg", 2.0}});
        const LoadedPadatal p = load_padatal(c(), fx->fid, "HAND", PadatalKind::manual);
        // Rates come back as typed, 12000 and not 12000.00, and the cell that held "1" comes back
        // empty.
        QCOMPARE(p.lines[0].mid(1, 8),
                 (QStringList{"SURESH", "", "10", "1000", "12000", "120000.00", "", "03-06-2017"}));
        const std::map<QString, QString> boxes(p.boxes.begin(), p.boxes.end());
        QCOMPARE(boxes.at("txt_cmn_rt"), QString("3"));   // as the manual sheet shows its rates
        QCOMPARE(boxes.at("txt_cmn_amt"), QString("30.00"));
        QCOMPARE(p.vat_to, std::optional<int>(1));
        QCOMPARE(p.refill[0][3], QString("99.99"));
        QCOMPARE(p.rf_ttl_wt, QString("100.0"));   // rounded to a tenth as the entry adds it
    }

    void dispatch_marks_and_open_lists()
    {
        // Saved in reverse order, so the lists below show that names are returned sorted.
        for (const char* name : {"B", "A"})
            save_padatal(c(), padatal_seed::request(name, {padatal_seed::line(1, 5, 50, "1000")}));
        save_padatal(c(), padatal_seed::request("M", {{"1", "X", "1", "5", "50", "1000", "", "1", ""}},
                                                SaveKind::manual_plain));
        session().current_fid = other_fid;
        save_padatal(c(), padatal_seed::request("Z", {padatal_seed::line(1, 5, 50, "1000")}));
        session().current_fid = fx->fid;
        QCOMPARE(open_padatal_names(c(), fx->fid, PadatalKind::by_lot), (QStringList{"A", "B"}));
        QCOMPARE(open_padatal_names(c(), fx->fid, PadatalKind::manual), QStringList{"M"});
        QCOMPARE(open_padatal_names(c(), fx->fid), (QStringList{"A", "B", "M"}));
        // Returns the number of rows changed. The name is matched without regard to case or outer
        // spaces, and padatal "A" has one line.
        QCOMPARE(set_dispatched(c(), fx->fid, " a ", true, 9), 1);
        QCOMPARE(set_dispatched(c(), fx->fid, "Z", true, 9), 0);   // another firm's
        QCOMPARE(set_dispatched(c(), fx->fid, "  ", true, 9), 0);  // a row without a name
        // A dispatched padatal leaves the open list, while padatal_marks still returns it together
        // with its mark.
        QCOMPARE(open_padatal_names(c(), fx->fid, PadatalKind::by_lot), QStringList{"B"});
        // Marking a padatal also records the user passed in as its last editor.
        QCOMPARE(c().scalar("SELECT edit_id FROM pdtl_master WHERE pdtl_nm = 'A'").toLongLong(), 9);
        const auto marks = padatal_marks(c(), fx->fid);
        QCOMPARE(int(marks.size()), 3);
        QVERIFY(marks[0].name == "A" && marks[0].dispatched);
        QVERIFY(!marks[1].dispatched);
        // The mark can be taken back, and the padatal is then open again.
        set_dispatched(c(), fx->fid, "A", false, 9);
        QCOMPARE(open_padatal_names(c(), fx->fid, PadatalKind::by_lot), (QStringList{"A", "B"}));
    }

    void default_rates()
    {
        // Nothing is returned until rates have been saved, so a caller can tell missing defaults
        // from zero rates.
        QVERIFY(!stored_default_rates(c(), fx->fid, 0));
        DefaultRates r;
        r.cartage = rs("2.5");
        r.vat_to = 3;
        save_default_rates(c(), fx->fid, 0, r);
        r.cartage = rs("7");
        // The second save replaces the first: one row remains for the firm, with cartage 7.
        save_default_rates(c(), fx->fid, 0, r);
        // Saved last on purpose: if the firms shared a row, the cartage of 7 read below would be
        // lost.
        save_default_rates(c(), other_fid, 0, DefaultRates{});
        QCOMPARE(count("SELECT COUNT(*) FROM pdtl_rate_master WHERE fid = ?", {fx->fid}), 1);
        QCOMPARE(stored_default_rates(c(), fx->fid, 0)->cartage, rs("7"));
        // The last argument keeps separate sets of defaults, so saving set 0 does not create set
        // 1.
        QVERIFY(!stored_default_rates(c(), fx->fid, 1));
        QCOMPARE(sheet_vat_position(0), 0);
        QCOMPARE(sheet_vat_position(1), 1);
        // The stored values 2 and 3 fall on the sheet's positions 0 and 1, the same as the stored
        // values 0 and 1 do.
        QCOMPARE(sheet_vat_position(2), 0);
        QCOMPARE(sheet_vat_position(3), 1);
    }

    void quality_and_deletions()
    {
        const qint64 lot = padatal_seed::lot(agent, d(6, 1), item, 5, 100, "900");
        const qint64 foreign = padatal_seed::lot(agent, d(6, 1), item, 5, 100, "900", 1, other_fid);
        QVERIFY(set_lot_quality(c(), fx->fid, lot, " Teja ", 4));
        // A lot of another firm gives false, and its quality stays null, as the second query below
        // shows.
        QVERIFY(!set_lot_quality(c(), fx->fid, foreign, "Teja", 4));
        QCOMPARE(c().scalar("SELECT qnm FROM daily_entry_master WHERE lot_code = ?", {lot}).toString(), QString("Teja"));
        QVERIFY(c().scalar("SELECT qnm FROM daily_entry_master WHERE lot_code = ?", {foreign}).isNull());

        SaveRequest r = padatal_seed::request("DEL", {padatal_seed::line(1, 5, 50, "1000"),
                                                      padatal_seed::line(2, 5, 50, "1000")},
                                              SaveKind::lot_refill);
        r.refill = {{"1", "5", "10", "50"}};
        save_padatal(c(), r);
        // The last argument is the right to delete. Without it the call is refused even though the
        // lot is in the padatal.
        QCOMPARE(remove_lot_from_padatal(c(), fx->fid, "DEL", 1, false), DeleteResult::no_right);
        QCOMPARE(remove_lot_from_padatal(c(), other_fid, "DEL", 1, true), DeleteResult::not_found);
        // Takes out one of the two lines; the padatal goes on with the other.
        QCOMPARE(remove_lot_from_padatal(c(), fx->fid, "DEL", 1, true), DeleteResult::deleted);
        QCOMPARE(rows_named("DEL"), 1);
        QCOMPARE(delete_refill_groups(c(), other_fid, "DEL", true), DeleteResult::not_found);
        QCOMPARE(delete_padatal(c(), fx->fid, "DEL", PadatalKind::by_lot, false), DeleteResult::no_right);
        QCOMPARE(delete_padatal(c(), fx->fid, "DEL", PadatalKind::manual, true), DeleteResult::not_found);
        // Neither the missing right nor the wrong kind may have removed a row, and the refill
        // group must still be there too.
        QCOMPARE(rows_named("DEL"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM shrtg_master"), 1);
        // Deleting the padatal removes its refill groups with it, and the name may have spaces
        // around it.
        QCOMPARE(delete_padatal(c(), fx->fid, " DEL ", PadatalKind::by_lot, true), DeleteResult::deleted);
        QCOMPARE(rows_named("DEL"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM shrtg_master"), 0);

        // A new padatal drops refill groups left under its name.
        c().insert_row("shrtg_master", {{"pdtl_nm", "DEL"}, {"bags", 1.0}});
        save_padatal(c(), padatal_seed::request("DEL", {padatal_seed::line(1, 5, 50, "1000")}));
        QCOMPARE(count("SELECT COUNT(*) FROM shrtg_master"), 0);
    }
    // Copies A and B open padatal "P"; A then saves it again, deletes it or saves another,
    // and B saves its sheet over "P" as it opened it, on its own connection: refused after
    // A's save or deletion (rows and refill groups as A left them), else saved, and saved
    // again after that; a sheet that replaces "P" without having opened it replaces it as
    // it stands.
    void replaced_after_another_copy_data()
    {
        // Names what the first copy does between the two loads and the second copy's save. An
        // empty refusal means that the save must go through.
        QTest::addColumn<QString>("elsewhere");  // save, delete, another, nothing
        QTest::addColumn<QString>("refusal");
        QTest::newRow("saved again") << "save"
                                     << "Padatal P Was Changed On Another Computer After It Was Opened: Open It Again.";
        QTest::newRow("deleted") << "delete" << "Padatal P Was Deleted On Another Computer After It Was Opened.";
        QTest::newRow("another saved") << "another" << "";
        QTest::newRow("left alone") << "nothing" << "";
    }
    void replaced_after_another_copy()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        QCOMPARE(save_padatal(c(), padatal_seed::request("P", {padatal_seed::line(1, 5, 50, "1000")})), SaveResult::saved);
        const LoadedPadatal a = load_padatal(c(), fx->fid, "P", PadatalKind::by_lot);
        // A second connection to the same database, so that the other copy does not share the
        // first one's session with the server.
        db::Connection other("yb_copy_b", c().link().target(), false);
        schema::create_scratch_tables(other);
        const LoadedPadatal b = load_padatal(other, fx->fid, "P", PadatalKind::by_lot);
        QVERIFY(a.found && b.found);
        // Builds a save over "P" as one copy would send it: the name it opened and the revision it
        // read then. The rate differs from call to call, so the stored row tells whose save
        // stands.
        const auto over = [&](const char* rate, qint64 revision, const QString& opened = "P") {
            SaveRequest r = padatal_seed::request("P", {padatal_seed::line(1, 5, 50, rate)}, SaveKind::lot_plain, "P");
            r.opened = opened;
            r.revision = revision;
            return r;
        };
        if (elsewhere == "save") QCOMPARE(save_padatal(c(), over("1100", a.revision)), SaveResult::saved);
        else if (elsewhere == "delete")
            QCOMPARE(delete_padatal(c(), fx->fid, "P", PadatalKind::by_lot, true), DeleteResult::deleted);
        else if (elsewhere == "another")
            QCOMPARE(save_padatal(c(), padatal_seed::request("Q", {padatal_seed::line(2, 5, 50, "1000")})),
                     SaveResult::saved);
        // Taken after the first copy's action and before the second copy's save, so a refused save
        // can be shown to have changed nothing.
        const QStringList rows = table_rows(c(), "pdtl_master"), refills = table_rows(c(), "shrtg_master");

        // -1 is a value that no save here returns, so finding it unchanged shows that a refused
        // save does not write the revision.
        qint64 revision = -1;
        QCOMPARE(refusal_of([&] { save_padatal(other, over("1200", b.revision), &revision); }), refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(table_rows(c(), "pdtl_master"), rows);
            QCOMPARE(table_rows(c(), "shrtg_master"), refills);
            QCOMPARE(revision, qint64(-1));
            // With an empty opened name the revision is not compared, and the save goes through
            // even when "P" has been deleted meanwhile.
            QCOMPARE(save_padatal(other, over("1200", 0, QString())), SaveResult::saved);
            QCOMPARE(count("SELECT COUNT(*) FROM pdtl_master WHERE pdtl_nm = 'P' AND rt = 1200"), qint64(1));
            return;
        }
        // Each save over the padatal raises its revision by one, and the new number is handed back
        // to the caller.
        QCOMPARE(revision, b.revision + 1);
        QCOMPARE(load_padatal(c(), fx->fid, "P", PadatalKind::by_lot).revision, revision);
        // The returned revision is enough for the next save, so the sheet need not be opened again
        // after its own save.
        QCOMPARE(refusal_of([&] { save_padatal(other, over("1300", revision)); }), QString());
        // The first copy still holds the revision it loaded at the start; two saves have gone over
        // it since, so now it is the one refused.
        QCOMPARE(refusal_of([&] { save_padatal(c(), over("1400", a.revision)); }),
                 QString("Padatal P Was Changed On Another Computer After It Was Opened: Open It Again."));
    }
};

// Creates the application object and runs the slots in the order they are declared, with
// initTestCase first and cleanupTestCase last.
QTEST_MAIN(TstPadatalStore)
#include "tst_padatal_store.moc"

// Padatals over a year of purchases on the embedded database: 20,000 lots (300 of them on
// one day) and 5,000 saved padatal lines are generated; then a day's take of 300 lots
// (the set-based pick, the pending takes and the sheet's lines), the arithmetic of a
// 200-line sheet, and the save and the reopening of a 200-line padatal are timed.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include "engine/common/mdl_road_links.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/purchase/padatal/FRM_PTAL.h"
#include "engine/purchase/padatal/mdl_padatal.h"
#include <QLineEdit>
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;
using namespace padatal;

// Lots 0 to 299 of the loop in generate fall on kDay, so kDayLots is part of the 20,000 and not
// added to them.
constexpr int kYearLots = 20000;
constexpr int kDayLots = 300;
// One lot in four gets a saved line, so 20,000 lots give exactly these 5,000. Raising this number
// alone adds nothing: kYearLots has to grow with it.
constexpr int kPadatalRows = 5000;
// May not exceed kDayLots, since main copies the sheet from the first lines of the day's take.
constexpr int kSheetLines = 200;
// The same day stands as the text 15-11-2017 in generate and in the save request of main, so a
// change here has to be carried there too.
const QDate kDay(2017, 11, 15);

// Fills the tables in one pass: a lot, its three bags and, for every fourth lot, a line of a saved
// padatal, each tied to the lot by the key its insert returned. The firm, item and agent have to
// exist already, as their keys are passed in.
void generate(db::Connection& c, qint64 fid, qint64 item, qint64 agent)
{
    bench::Statement lot(c);
    lot.prepare("INSERT INTO daily_entry_master (fid, hd_id, it_id, tranct_date, lot_number, no_of_bags, rate, qnm) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    bench::Statement bag(c);
    bag.prepare("INSERT INTO ind_wt_master (fid, hd_id, it_id, tranct_date, lot_code, ind_wt) VALUES (?, ?, ?, ?, ?, ?)");
    bench::Statement line(c);
    line.prepare("INSERT INTO pdtl_master (pdtl_nm, fid, lot_code, bgs, wt, rt, dt) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // A fixed seed gives the same days, rates and weights on each run, which keeps the timings of
    // two runs comparable.
    QRandomGenerator rng(1718);
    // One transaction spans about 85,000 inserts (20,000 lots, 60,000 bags, 5,000 lines). A commit
    // for each row would make the generation far slower.
    db::Transaction tx(c);
    for (int i = 0; i < kYearLots; ++i) {
        const bool on_day = i < kDayLots;
        // bounded(364) yields 0 to 363, so the other lots lie between 1 April 2017 and 30 March
        // 2018, inside the session's year.
        QDate day = on_day ? kDay : QDate(2017, 4, 1).addDays(int(rng.bounded(364)));
        // A random day that hits kDay moves to the 16th. Without this the day would hold more than
        // kDayLots lots and the count check in main would fail.
        if (!on_day && day == kDay) day = day.addDays(1);
        const QString date_text = day.toString("yyyy-MM-dd");
        // Values are bound by position, so their order has to follow the column list of the
        // INSERT. The rate is stored as a scaled integer: 5000 to 9999 times Money::kScale.
        for (const QVariant& v : {QVariant(fid), QVariant(agent), QVariant(item), QVariant(date_text), QVariant(i + 1),
                                  QVariant(30.0), QVariant((5000 + rng.bounded(5000)) * Money::kScale),
                                  QVariant("FINE")})
            lot.addBindValue(v);
        if (!lot.exec()) fail(lot.lastError().text());
        const qint64 code = lot.lastInsertId().toLongLong();
        // Three bags of 400 to 499 each give a lot a weight of 1200 to 1497, well above the 400
        // that a saved line takes from it.
        for (int b = 0; b < 3; ++b) {
            for (const QVariant& v : {QVariant(fid), QVariant(agent), QVariant(item), QVariant(date_text),
                                      QVariant(code), QVariant(400.0 + rng.bounded(100))})
                bag.addBindValue(v);
            if (!bag.exec()) fail(bag.lastError().text());
        }
        // Saved padatals hold part of every fourth lot (of the day too).
        if (i % 4 == 0 && i / 4 < kPadatalRows) {
            // i / 40 puts ten lines under one name: lots 0, 4 up to 36 go to PADATAL 0, lot 40
            // starts PADATAL 1. Each line takes 10 of the lot's 30 bags, so the lot still has some
            // free and stays in the day's take.
            for (const QVariant& v : {QVariant(QString("PADATAL %1").arg(i / 40)), QVariant(fid), QVariant(code),
                                      QVariant(10.0), QVariant(400.0), QVariant(9000.0), QVariant("15-11-2017")})
                line.addBindValue(v);
            if (!line.exec()) fail(line.lastError().text());
        }
    }
    tx.commit();
}

// Builds the input of compute_sheet from the bags, weight and amount cells, with the same fixed
// rates and boxes for any number of lines. The day's take and the 200-line calculation both use
// it, so they differ just in their lines.
SheetInput sheet_of(const std::vector<QStringList>& lines)
{
    SheetInput in;
    for (const QStringList& l : lines) in.lines.push_back({l[lc_bags], l[lc_weight], l[lc_amount]});
    in.rates.hamali = Money(3);
    in.rates.weighing_fee = Money(1);
    in.rates.packing = Money(2);
    in.rates.commission = Money(2);
    in.rates.association_fee = Money::from_text("0.1");
    in.rates.cess = Money::from_text("1.5");
    in.crt_per_bag = "6.00";
    in.pala_per_bag = "1.00";
    in.mkdm_per_bag = "5.00";
    in.cmn_rt = "3.00";
    in.frt = "500";
    return in;
}

}

int main(int argc, char** argv)
{
    // Qt reads this variable when QApplication is constructed, so it has to be set before. The
    // form can then run without a display, and a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    // Has to come before open_connection, so that the connection is set up for the temporary
    // folder and not for the real program folder.
    platform::set_program_folder(dir.path());

    try {
        open_connection();
        db::Connection& c = main_db();
        Session& s = session();
        s.current_fid = c.insert("INSERT INTO firm_master (fnm, pls) VALUES ('Bench Traders', 'Byadgi')", {}, "fid");
        s.current_yr_id = c.insert("INSERT INTO trnct_master (yr_fr, yr_to) VALUES (?, ?)",
                                   {QDate(2017, 4, 1), QDate(2018, 3, 31)}, "yr_id");
        s.year_from = QDate(2017, 4, 1);
        s.year_to = QDate(2018, 3, 31);
        s.current_user_id = 1;
        const qint64 item = c.insert("INSERT INTO item_master (it_nm) VALUES ('Dry Chillies')", {}, "it_id");
        const qint64 agent = c.insert("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id) "
                                      "VALUES (?, 'Day Agent', 'Hubli', 1, 22)",
                                      {s.current_fid}, "hd_id");
        QElapsedTimer load;
        load.start();
        generate(c, s.current_fid, item, agent);
        // Runs after the load so that the planner's statistics describe the full tables. Its time
        // is part of the printed generation time, as the timer is read later.
        c.exec("ANALYZE");
        std::printf("generated %d lots (%d on %s) and %d saved padatal lines in %.0f ms\n", kYearLots, kDayLots,
                    qPrintable(kDay.toString("dd-MM-yyyy")), kPadatalRows, load.nsecsElapsed() / 1e6);

        // A day's take: every lot of the date with what is free of it, the pending takes
        // recorded, the sheet's lines built and worked out.
        std::vector<QStringList> lines;
        // Each round empties the pending takes and the lines before it builds them again.
        // Otherwise the lines would pile up to 1,500 over five rounds. They live outside the
        // lambda because the check and the sheet below use those of the last round.
        const double take = best_of_ms(5, [&] {
            c.exec("DELETE FROM tmp_for_padatal");
            LotPick pick;
            pick.by = LotPick::By::date;
            pick.date = kDay;
            const std::vector<LotForTake> lots = lots_for_take(c, s.current_fid, item, pick);
            std::vector<Take> takes;
            lines.clear();
            for (const LotForTake& l : lots) {
                const LotQuantity free = l.free();
                // Leaves out lots that are not chilli and lots with no bags or no weight free, so
                // a lot already used up adds neither a take nor a line.
                if (!l.chilli || !(free.bags > 0) || !(free.weight > 0)) continue;
                takes.push_back({l.lot_code, free.bags, free.weight});
                lines.push_back(lot_line_cells(l.lot_code, free.bags, free.weight, l.rate, l.date, l.lot_number, l.agent));
            }
            record_takes(c, takes);
            compute_sheet(sheet_of(lines));
        });
        // All 300 lots must come through, since the saved lines took just a part of any lot. A
        // smaller count would make the time meaningless.
        if (int(lines.size()) != kDayLots) fail(QString("the day's take gave %1 lines").arg(lines.size()));
        std::printf("\na day's take of %d lots, best of 5: %.1f ms\n", kDayLots, take);
        std::printf("  the lots of the day:\n");
        print_plan(c, "SELECT d.lot_code, (SELECT COALESCE(SUM(p.bgs), 0) FROM pdtl_master p "
                      "WHERE p.lot_code = d.lot_code) FROM daily_entry_master d WHERE d.fid = ? AND d.tranct_date = ?",
                   {s.current_fid, kDay});

        std::vector<QStringList> sheet(lines.begin(), lines.begin() + kSheetLines);
        // Built outside the timed call, so the figure covers compute_sheet alone.
        const SheetInput in = sheet_of(sheet);
        const double calc = best_of_ms(50, [&] { compute_sheet(in); });
        std::printf("\nworking out a %d-line sheet, best of 50: %.3f ms\n", kSheetLines, calc);

        SaveRequest r;
        r.kind = SaveKind::lot_plain;
        r.fid = s.current_fid;
        r.user_id = 1;
        r.may_edit = true;
        r.name = "BENCH";
        r.lines = sheet;
        r.boxes.date = "15-11-2017";
        if (save_padatal(c, r) != SaveResult::saved) fail("the first save was refused");
        // The first save, not timed, created BENCH. With replaces set, each timed round writes
        // over those 200 lines.
        r.replaces = "BENCH";
        const double save = best_of_ms(5, [&] {
            if (save_padatal(c, r) != SaveResult::saved) fail("a save was refused");
        });
        LoadedPadatal loaded;
        const double reopen = best_of_ms(5, [&] { loaded = load_padatal(c, s.current_fid, "BENCH", PadatalKind::by_lot); });
        if (int(loaded.lines.size()) != kSheetLines) fail("the reopened padatal lost lines");
        std::printf("\nsaving a %d-line padatal over its earlier version, best of 5: %.1f ms\n", kSheetLines, save);
        std::printf("reopening it, best of 5: %.1f ms\n", reopen);
        // The same day taken on the sheet itself: Enter in its purchase date (the padatal
        // saved above, which took 200 of the lots whole, gone again).
        c.exec("DELETE FROM pdtl_master WHERE pdtl_nm = 'BENCH'");
        // Messages of the form are collected in seam().shown instead of waiting for a user, and
        // are printed below if the line count is wrong.
        ui::use_test_seam();
        road_links().main_menu = [] {};
        // Gives the form a rate row for the day, with the same 3, 1, 2 and 2 that sheet_of uses.
        c.insert_row("rate_master", {{"fid", s.current_fid}, {"it_id", item}, {"tr_dt", kDay}, {"bagkhml", Money(3)},
                                     {"wtf", Money(1)}, {"bagpkng", Money(2)}, {"cmn", Money(2)}});
        auto* f = forms::get<FRM_PTAL>();
        f->show_modeless();
        // The handlers are called directly, as no event loop runs here. Clearing comes first, so
        // that each round starts from an empty sheet, and its time is included.
        const double on_sheet = best_of_ms(3, [&] {
            f->cmd_clear_all_Click();
            f->txt_date->setText(kDay.toString("dd-MM-yyyy"));
            f->txt_dt->setText(kDay.toString("dd-MM-yyyy"));
            f->txt_dt_Enter();
        });
        // The grid has one row more than it has lots, so 300 lots mean 301 rows.
        if (f->MSFlexGrid1->rows() != kDayLots + 1) {
            for (const ui::ShownMessage& m : ui::seam().shown) std::printf("  shown: %s\n", qPrintable(m.text));
            fail(QString("the sheet took %1 lines of the day's lots").arg(f->MSFlexGrid1->rows() - 1));
        }
        std::printf("the same take on the padatal form (lines, take frame, totals), best of 3: %.1f ms; "
                    "grand total %s\n", on_sheet, qPrintable(f->txt_grnd->text()));
        forms::unload_all();

        // A missed target is just printed; the program still returns 0. The take on the form has
        // no target here.
        std::printf("\ntargets: take under 300 ms: %s; sheet under 2 ms: %s; save under 100 ms: %s; "
                    "reopen under 100 ms: %s\n",
                    take < 300 ? "met" : "MISSED", calc < 2 ? "met" : "MISSED", save < 100 ? "met" : "MISSED",
                    reopen < 100 ? "met" : "MISSED");
    } catch (const db::Error& e) {
        fail(e.text());
    }
    // Comes before main returns, because dir then deletes the folder that holds the database.
    reset_connections();
    return 0;
}

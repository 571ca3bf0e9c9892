// The VAT-era sale bill on the embedded database with a year's journal (1,000,000 rows)
// and 100,000 bill lines of the VAT days: a stored bill recalled (≤ 20 ms), a 100-line
// bill worked out (≤ 5 ms), a five-line bill and a five-line sales return saved and posted
// (≤ 50 ms each), and Save All of 500 bills through the screen (≤ 30 s). Prints the best
// of a few runs.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include "engine/sales/mdl_vat_bill.h"
#include "screens/sales/sale_bill/frm_sale_bill.h"
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using bench::fail;

// Loads a sales year into a temporary database, then times the bill engine directly and, at the
// end, Save All through the real form. The first 500 bills share one party and the C-form kind, so
// they form the set that Save All works through; the timed engine saves use kind 1 and stay out of
// it. An untimed save and return come first, and the number of that saved bill is the one recalled
// later. Results are checked as well as timed, and the exit code is 1 when any figure passes its
// limit.
constexpr int kBills = 25000;
constexpr int kLinesPerBill = 4;   // 100,000 lines
constexpr int kItems = 40;
constexpr int kRuns = 5;
constexpr int kSaveAllBills = 500;
constexpr int kSaveAllKind = 2;    // the C-form bills: the run's 500
}

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is built, so it must be set first. It
    // lets the form run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded database
    ui::use_test_seam();                        // Save All's messages answer themselves

    try {
        open_connection();
        db::Connection& c = main_db();
        const qint64 fid = 1;
        const qint64 party = bench::open_sales_year_session(c, fid);
        AppState& s = app_state();
        // These accounts are added before any posting; the bill below names the Hamali one by the
        // same text.
        c.insert_row("head_master", {{"fid", fid}, {"hd_nm", "Round Off Account"}, {"tp", 3}, {"gr_id", 24}}, "hd_id");
        c.insert_row("head_master", {{"fid", fid}, {"hd_nm", "Hamali Account"}, {"tp", 3}, {"gr_id", 24}}, "hd_id");

        QRandomGenerator rng(1718);
        {
            db::Transaction tx(c);
            for (int i = 0; i < kItems; ++i)
                c.exec("INSERT INTO item_master (it_nm, uom, vat) VALUES (?, 'Kg', ?)", {QString("Item %1").arg(i), Money(5)});
            bench::Statement line(c);
            if (!line.prepare("INSERT INTO invoice_details_master (fid, invoice_number, tranct_date, hid, it_id, wt, "
                              "no_of_bags, bodh, rate, amt, tax_rt, vat, ttl_amt, grnd_ttl, tp, too, fr, ord_by, "
                              "lorry_number, lor_no) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Hubli', "
                              "'Rerovo', 'Phone', 'KA25', 'KA25')"))
                fail(line.lastError().text());
            for (int b = 1; b <= kBills; ++b) {
                // Offsets 0 to 90 cover 1 April to 30 June 2017.
                const QDate day = QDate(2017, 4, 1).addDays(rng.bounded(91));
                // Bills 1 to 500 go to the one party as kind 2, the rest to random accounts as
                // kind 1.
                const qint64 hid = b <= kSaveAllBills ? party : 1 + rng.bounded(bench::kAccounts);
                const int kind = b <= kSaveAllBills ? kSaveAllKind : 1;
                for (int l = 0; l < kLinesPerBill; ++l) {
                    const bool first = l == 0;
                    // The fixed figures agree with each other: 10 bags of 50 make the weight of
                    // 500, four amounts of 125,000,000 make the total of 500,000,000, and 5% tax
                    // of 25,000,000 brings it to 525,000,000.
                    const QVariantList v{fid, b, day.toString("yyyy-MM-dd"), hid, 1 + rng.bounded(kItems), 500.0, 10.0,
                                         50.0, qint64(25000000), qint64(125000000), qint64(50000),
                                         first ? QVariant(qint64(25000000)) : QVariant(),
                                         first ? QVariant(qint64(500000000)) : QVariant(),
                                         first ? QVariant(qint64(525000000)) : QVariant(), kind};
                    // Every place is bound again for each line, nulls included, so the totals of a
                    // first line do not carry over to the next three.
                    for (int i = 0; i < v.size(); ++i) line.bindValue(i, v[i]);
                    if (!line.exec()) fail(line.lastError().text());
                }
                c.exec("INSERT INTO sale_bill_no_master (bl_no, fid) VALUES (?, ?)", {b, fid});
            }
            bench::add_sales_year_journal(c, rng, kBills);
            tx.commit();
        }
        // Gives the planner statistics on the full tables before anything is timed.
        c.exec("ANALYZE");

        const vat_bill::Context ctx = vat_bill::Context::of(session_books());
        const vat_bill::Family fam;
        // One bill serves as the pattern for the saves, the return and the 100-line bill; each
        // takes a copy.
        vat_bill::Bill bill;
        vat_bill::Header& h = bill.header;
        // Kind 1 keeps these saves out of the kind 2 count checked after Save All.
        h.kind = 1;
        h.hid = party;
        h.date = QDate(2017, 6, 10);
        h.bill_rate = Money(5);
        h.from = "Rerovo";
        h.to = "Hubli";
        h.ord_by = "Phone";
        h.lorry_no = h.lorry.lorry_number = "KA25 1234";
        h.charges[1] = {"Hamali Account", Money(25)};
        for (int l = 0; l < 5; ++l) bill.lines.push_back(bench::vat_bench_line(1 + l, l));

        // The first saves make the item accounts; the timed ones post into them.
        vat_bill::SaveRequest first;
        first.bill = bill;
        first.number = vat_bill::next_number(c, ctx, 1);
        // The number actually saved is kept, as the recall below looks the bill up by it.
        const qint64 saved = vat_bill::save_bill(c, ctx, fam, first).number;
        vat_bill::ReturnRequest ret;
        ret.bill = bill;
        ret.bill.header.sales_return = true;
        ret.bill.header.org_inv = "12";
        ret.bill.header.org_date = QDate(2017, 5, 2);
        // No number is set here, so the same request can be saved again on each run under the next
        // free one.
        ret.take_next = true;
        vat_bill::save_return(c, ctx, fam, ret);

        // The request is built and its number looked up inside the timed part, so the figure
        // covers the whole path of saving a new bill.
        const double save_ms = bench::best_of_ms(kRuns, [&] {
            vat_bill::SaveRequest r;
            r.bill = bill;
            r.number = vat_bill::next_number(c, ctx, 1);
            r.take_next = true;
            vat_bill::save_bill(c, ctx, fam, r);
        });
        const double return_ms = bench::best_of_ms(kRuns, [&] { vat_bill::save_return(c, ctx, fam, ret); });
        std::optional<vat_bill::StoredBill> recalled;
        const double recall_ms = bench::best_of_ms(kRuns, [&] {
            // Loading and working out the totals are timed together, under one limit of 20 ms.
            recalled = vat_bill::load_bill(c, ctx, fam, 1, saved);
            if (recalled) vat_bill::bill_totals(recalled->bill, false);
        });
        // Without this check, a recall that found nothing or lost lines would show up as a very
        // good time.
        if (!recalled || recalled->bill.lines.size() != 5) fail("the saved bill was not recalled whole");

        vat_bill::Bill hundred = bill;
        hundred.lines.clear();
        for (int l = 0; l < 100; ++l) hundred.lines.push_back(bench::vat_bench_line(1 + l % kItems, l));
        // The fourth line gets a rate of 14 against the bill's 5, so the totals have to deal with
        // two rates. It must come after the lines are added, as index 3 has to exist.
        hundred.lines[3].own_rate = Money(14);
        const double compute_ms = bench::best_of_ms(kRuns, [&] { vat_bill::bill_totals(hundred, true); });

        // Save All through the screen: each of the 500 C-form bills loaded and saved again.
        s.sale_bill_type = kSaveAllKind;
        s.sales_return_mode = false;
        auto* form = forms::get<frm_sale_bill>();
        QElapsedTimer t;
        // The clock starts once the form exists, so building it is not counted. This part runs
        // once only, not as the best of several.
        t.start();
        form->Command7_Click();
        const double save_all_s = t.elapsed() / 1000.0;
        // The load above leaves edit_id unset, so a value of 1 marks lines written again. DISTINCT
        // is needed because a bill has several lines: 500 bills of four lines count as 500, not
        // 2,000.
        const qint64 resaved = c.scalar("SELECT count(DISTINCT invoice_number) FROM invoice_details_master WHERE tp = ? "
                                        "AND edit_id = 1",
                                        {kSaveAllKind})
                                   .toLongLong();
        if (resaved != kSaveAllBills) fail(QString("Save All saved %1 bills of %2").arg(resaved).arg(kSaveAllBills));
        // Forms are unloaded while the connection is still open.
        forms::unload_all();

        // Query plans are printed only on request, and after all timing, so they cannot affect the
        // figures.
        if (qEnvironmentVariableIsSet("YB_BENCH_PLANS")) {
            bench::print_plan(c, "SELECT * FROM invoice_details_master WHERE invoice_number = ? AND tp = ? AND fid = ? AND "
                                 "tranct_date >= ? AND tranct_date <= ? ORDER BY sr_no",
                              {saved, 1, fid, ctx.year_from, QDate(2017, 6, 30)});
            bench::print_plan(c, "SELECT sr_no FROM cash_book WHERE fid = ? AND inv_no = ? AND tp IS NULL AND entr_tp = ? "
                                 "AND tr_dt >= ? AND tr_dt <= ?",
                              {fid, saved, 0, ctx.year_from, QDate(2017, 6, 30)});
        }
        // Limits are inclusive: a recall of exactly 20 ms passes. One figure over is enough to
        // make the exit code 1.
        const bool ok = recall_ms <= 20 && compute_ms <= 5 && save_ms <= 50 && return_ms <= 50 && save_all_s <= 30;
        std::printf("bill recalled and worked out in   %7.2f ms (limit 20)\n", recall_ms);
        std::printf("100-line bill worked out in       %7.2f ms (limit 5)\n", compute_ms);
        std::printf("five-line bill saved and posted   %7.2f ms (limit 50)\n", save_ms);
        std::printf("five-line return saved and posted %7.2f ms (limit 50)\n", return_ms);
        std::printf("Save All of %d bills in           %7.2f s  (limit 30)\n", kSaveAllBills, save_all_s);
        std::printf(ok ? "every figure within its limit\n" : "a figure is over its limit\n");
        // Must come before main returns, when the temporary folder and the database in it are
        // deleted.
        reset_connections();
        return ok ? 0 : 1;
    } catch (const vat_bill::Refusal& r) {
        // The specific types are caught ahead of std::exception, so each failure is reported with
        // its own text.
        fail("refused: " + r.text());
    } catch (const db::Error& e) {
        fail(e.text());
    } catch (const std::exception& e) {
        fail(QString::fromStdString(e.what()));
    }
}

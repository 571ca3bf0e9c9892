// The direct-export bill on the embedded database with a year's journal (1,000,000 rows)
// and 100,000 bill lines of the year (export bills and, beside them, GST export invoices
// of the same kind): a five-line bill saved and posted (≤ 50 ms) and a stored bill
// recalled with its export details and worked out (≤ 20 ms). Prints the best of a few runs.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include "engine/sales/export_bill/mdl_export_bill.h"
#include <QApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using bench::fail;

// Bill numbers run from 1 to this count, the same range that is handed to the journal filler
// further down.
constexpr int kBills = 25000;
constexpr int kLinesPerBill = 4;   // 100,000 lines
constexpr int kItems = 40;
constexpr int kRuns = 5;
// Numbers 10, 20 and so on up to 25000 become GST export invoices, 2,500 in all. The other 22,500
// are plain export bills, and those also get a row in sale_bill_no_master.
constexpr int kGstEvery = 10;      // every tenth number a GST export invoice
}

// Fills a throwaway database, saves one bill outside the timing, then times further saves and the
// recall of that first bill. The exit status is 0 when both figures keep their limits and 1 when
// one does not, so a calling script can act on it.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set before
    // it. The offscreen plugin lets the run work on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The folder is deleted by this object's destructor. It is declared outside the try block so
    // that it outlives whatever is opened inside it.
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded database
    ui::use_test_seam();

    try {
        open_connection();
        db::Connection& c = main_db();
        const qint64 fid = 1;
        const qint64 party = bench::open_sales_year_session(c, fid);
        c.insert_row("head_master", {{"fid", fid}, {"hd_nm", "Round Off Account"}, {"tp", 3}, {"gr_id", 24}}, "hd_id");

        // The fixed seed gives the same bills and dates on each run, so that timings taken before
        // and after a change can be compared.
        QRandomGenerator rng(1718);
        {
            // One transaction spans the whole fill, so the 100,000 lines cost a single commit
            // instead of one per statement.
            db::Transaction tx(c);
            for (int i = 0; i < kItems; ++i)
                c.exec("INSERT INTO item_master (it_nm, uom, vat) VALUES (?, 'Kg', ?)", {QString("Item %1").arg(i), Money(5)});
            bench::Statement line(c);
            // Prepared once and rebound for each line. The 16 placeholders are filled by position
            // from v below, so a change to the column list needs the same change in v. Both kinds
            // of bill carry tp 10; what tells them apart is gst_type, "Export" or NULL.
            if (!line.prepare("INSERT INTO invoice_details_master (fid, invoice_number, tranct_date, hid, it_id, wt, "
                              "no_of_bags, bodh, rate, amt, tax_rt, vat, ttl_amt, grnd_ttl, tp, gst_type, too, fr, "
                              "ord_by, ship1, ship2, ship3, port_code, wt_in_mt, rate_in_dollor, amt_in_dollor, "
                              "sub_inv_no) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 10, ?, 'Hubli', 'Rerovo', "
                              "'Phone', 'Pier 4', 'Chennai', 'TN', 'INMAA1', 0.5, 4000000, 200, ?)"))
                fail(line.lastError().text());
            for (int b = 1; b <= kBills; ++b) {
                // bounded(365) gives 0 to 364, so the dates run from 1 April 2017 to 31 March 2018
                // and stay inside the year.
                const QDate day = QDate(2017, 4, 1).addDays(rng.bounded(365));
                const bool gst = b % kGstEvery == 0;
                for (int l = 0; l < kLinesPerBill; ++l) {
                    const bool first = l == 0;
                    // Amounts are whole ten-thousandths: 25000000 is a rate of 2,500 and 125000000
                    // an amount of 12,500, which is 500 kg at 2,500 per 100 kg. The weight is 10
                    // bags of 50. The four lines add up to 50,000, the 500000000 that stands as
                    // the bill's total on its first line; the other lines hold NULL there.
                    const QVariantList v{fid, b, day.toString("yyyy-MM-dd"), 1 + rng.bounded(bench::kAccounts),
                                         1 + rng.bounded(kItems), 500.0, 10.0, 50.0, qint64(25000000),
                                         qint64(125000000), qint64(0), first ? QVariant(qint64(0)) : QVariant(),
                                         first ? QVariant(qint64(500000000)) : QVariant(),
                                         first ? QVariant(qint64(500000000)) : QVariant(),
                                         gst ? QVariant("Export") : QVariant(), QString::number(b)};
                    for (int i = 0; i < v.size(); ++i) line.bindValue(i, v[i]);
                    if (!line.exec()) fail(line.lastError().text());
                }
                if (!gst) c.exec("INSERT INTO sale_bill_no_master (bl_no, fid) VALUES (?, ?)", {b, fid});
            }
            bench::add_sales_year_journal(c, rng, kBills);
            tx.commit();
        }
        // Gathers the planner's statistics from the filled tables. It must come after the fill, or
        // the plans would be chosen for tables that looked empty.
        c.exec("ANALYZE");

        const vat_bill::Context ctx = vat_bill::Context::of(session_books());
        vat_bill::Bill bill;
        vat_bill::Header& h = bill.header;
        h.kind = vat_bill::kExportKind;
        h.hid = party;
        h.date = QDate(2017, 9, 10);
        h.bill_rate = Money();
        h.from = "Rerovo";
        h.to = "Hubli";
        h.ord_by = "Phone";
        vat_bill::ExportDetails x;
        x.ship = {"Pier 4", "Chennai Port", "Tamil Nadu"};
        x.port_code = "INMAA1";
        x.cargo_date = h.date;
        // The export details are pushed in step with the bill's lines, one entry for each, so the
        // two lists pair up by position. They are complete before the family is made from them.
        for (int l = 0; l < 5; ++l) {
            bill.lines.push_back(bench::vat_bench_line(1 + l, l));
            x.lines.push_back({vat_bill::tons_of_weight(Money(500)), Money(400)});
        }
        const vat_bill::Family fam = vat_bill::export_family(x);

        // The first save makes the item accounts; the timed ones post into them.
        vat_bill::SaveRequest first;
        first.bill = bill;
        first.number = vat_bill::next_number(c, ctx, fam, vat_bill::kExportKind);
        first.take_next = true;
        // The number of this untimed save is kept, because the recall below loads this bill and
        // not one of the timed ones.
        const qint64 saved = vat_bill::save_bill(c, ctx, fam, first).number;

        // The request is built anew in each run and the number is proposed inside the timing, so
        // the figure covers proposing a number as well as saving under it.
        const double save_ms = bench::best_of_ms(kRuns, [&] {
            vat_bill::SaveRequest r;
            r.bill = bill;
            r.number = vat_bill::next_number(c, ctx, fam, vat_bill::kExportKind);
            r.take_next = true;
            vat_bill::save_bill(c, ctx, fam, r);
        });
        std::optional<vat_bill::StoredBill> recalled;
        // Follows the steps of a recall: see which kinds the number has, load the bill, then work
        // out its details and totals. The last two results are dropped, as their cost is all that
        // is wanted here.
        const double recall_ms = bench::best_of_ms(kRuns, [&] {
            if (!vat_bill::kinds_of_number(c, ctx, fam, saved).empty())
                recalled = vat_bill::load_bill(c, ctx, fam, vat_bill::kExportKind, saved);
            if (recalled) {
                vat_bill::export_details_of_rows(recalled->rows);
                vat_bill::bill_totals(recalled->bill, false, std::nullopt, vat_bill::export_rules());
            }
        });
        // A recall that found nothing or lost lines would look fast. The bill was saved with five
        // lines, so another count voids the timing.
        if (!recalled || recalled->bill.lines.size() != 5) fail("the saved bill was not recalled whole");

        // With this variable set, the plans of two lookups are printed as well. This stands
        // outside the timed calls and does not change the figures.
        if (qEnvironmentVariableIsSet("YB_BENCH_PLANS")) {
            bench::print_plan(c, "SELECT DISTINCT invoice_number FROM invoice_details_master WHERE fid = ? AND "
                                 "invoice_number >= ? AND gst_type IS NOT NULL AND COALESCE(tp, 0) <> 4 "
                                 "ORDER BY invoice_number",
                              {fid, saved});
            bench::print_plan(c, "SELECT * FROM invoice_details_master WHERE invoice_number = ? AND tp = ? AND fid = ? AND "
                                 "tranct_date >= ? AND tranct_date <= ? AND gst_type IS NULL ORDER BY sr_no",
                              {saved, 10, fid, ctx.year_from, ctx.year_to});
        }
        const bool ok = recall_ms <= 20 && save_ms <= 50;
        std::printf("export bill recalled and worked out in %7.2f ms (limit 20)\n", recall_ms);
        std::printf("five-line export bill saved and posted %7.2f ms (limit 50)\n", save_ms);
        std::printf(ok ? "every figure within its limit\n" : "a figure is over its limit\n");
        // Called while the temporary folder still exists, since its destructor runs after this
        // return.
        reset_connections();
        return ok ? 0 : 1;
    } catch (const vat_bill::Refusal& r) {
        fail("refused: " + r.text());
    } catch (const db::Error& e) {
        fail(e.text());
    } catch (const std::exception& e) {
        fail(QString::fromStdString(e.what()));
    }
}

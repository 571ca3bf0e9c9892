// The GST goods invoice on the embedded database with a year's journal (1,000,000 rows)
// and 100,000 invoice lines: a five-line bill saved and posted (≤ 50 ms), a stored bill
// recalled (≤ 20 ms), the next number proposed (≤ 5 ms); the same for a five-line service
// invoice of the family (save ≤ 50 ms, recall ≤ 20 ms); a ten-line quantity bill saved
// (≤ 50 ms) and the cash counter's day list (≤ 30 ms). Prints the best of a few runs.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/gst/mdl_gst_bill.h"
#include "screens/gst/cash_sales/frm_gst_cash_sales.h"
#include "screens/gst/qty_bill/frm_gst_sale_only_qty.h"
#include "screens/gst/service_bill/frm_gst_service_bill.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using bench::fail;

// Also the modulus that spreads the journal's bill numbers below, so those stay within the bills
// that exist.
constexpr int kBills = 25000;
constexpr int kLinesPerBill = 4;   // 100,000 lines
constexpr int kItems = 40;
constexpr int kRuns = 5;

}

// Fills the year, then builds one five-line goods bill and derives the service, quantity and cash
// bills from copies of it, so a change to that first bill reaches the others. Goods and service
// bills go through the same timing helper; the other two are measured on their own. The seven
// figures are judged together at the end and decide the exit status.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded database

    try {
        open_connection();
        db::Connection& c = main_db();
        bench::add_firms_and_accounts(c);
        const qint64 fid = 1;
        session().current_fid = fid;
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        session().current_user_id = 1;
        // The first two digits of a GSTN are the state code. Firm, party and the states row all
        // say 29, Karnataka, which agrees with the local kind of the bills and their SGST and
        // CGST.
        c.exec("UPDATE firm_master SET gstn = '29AAAFB0001A1Z1'");
        c.exec("INSERT INTO states (state_name, state_code) VALUES ('Karnataka', '29')");
        const qint64 party = c.insert_row(
            "head_master", {{"fid", fid}, {"hd_nm", "Bench Party"}, {"gr_id", 22}, {"st", "Karnataka"},
                            {"gstn", "29AAAPB1234C1Z5"}, {"pls", "Hubli"}},
            "hd_id");
        c.insert_row("head_master", {{"fid", fid}, {"hd_nm", "Round off Account"}, {"gr_id", 24}}, "hd_id");

        // A fixed seed repeats the same data on each run, which keeps the figures comparable.
        QRandomGenerator rng(1718);
        {
            db::Transaction tx(c);
            // The ids become 1 to 40 in the empty table; the test bills later fetch items 1 to 10
            // by id.
            for (int i = 0; i < kItems; ++i)
                c.exec("INSERT INTO item_master (it_nm, hsn, uom, sgst, cgst, igst) VALUES (?, ?, 'Kg', ?, ?, ?)",
                       {QString("Item %1").arg(i), QString::number(9042010 + i), Money::from_text("2.5"),
                        Money::from_text("2.5"), Money(5)});
            bench::Statement line(c);
            // The 14 placeholders follow the column list and are filled by position from v, so
            // both have to be changed together.
            if (!line.prepare("INSERT INTO invoice_details_master (fid, invoice_number, tranct_date, hid, it_id, wt, "
                              "rate, amt, sgst_rate, cgst_rate, sgst_value, cgst_value, grnd_ttl, tp) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
                fail(line.lastError().text());
            for (int b = 1; b <= kBills; ++b) {
                const QDate day = QDate(2017, 4, 1).addDays(rng.bounded(365));
                // Drawn once per bill, outside the line loop, so the lines of a bill share one
                // account, just as they share the date.
                const qint64 hid = 1 + rng.bounded(bench::kAccounts);
                for (int l = 0; l < kLinesPerBill; ++l) {
                    // In ten-thousandths, 1000000 is 100: 100 kg at 100 per 100 kg makes an amount
                    // of 100. The two tax rates of 25000 are 2.5 percent, and so each tax value is
                    // 2.5, again 25000. The grand total and tp are set on the first line and NULL
                    // on the rest.
                    const QVariantList v{fid, b, day.toString("yyyy-MM-dd"), hid, 1 + rng.bounded(kItems), 100.0,
                                         qint64(1000000), qint64(1000000), qint64(25000), qint64(25000),
                                         qint64(25000), qint64(25000), l == 0 ? QVariant(qint64(10500000)) : QVariant(),
                                         l == 0 ? QVariant(1) : QVariant()};
                    for (int i = 0; i < v.size(); ++i) line.bindValue(i, v[i]);
                    if (!line.exec()) fail(line.lastError().text());
                }
            }
            bench::CashBookWriter journal(c);
            for (int r = 0; r < bench::kRows; ++r) {
                // Whole amounts from 1 to 100,000 in ten-thousandths; the product stays below the
                // 32-bit limit.
                const qint64 amount = (1 + rng.bounded(100000)) * 10000;
                // Odd rows are credits, even rows debits, and each pair of neighbours shares a
                // number. The bill numbers are put in afterwards by an update.
                journal.add(1 + r % bench::kFirms, 1 + rng.bounded(bench::kAccounts),
                            QDate(2017, 4, 1).addDays(rng.bounded(365)), r % 2 ? std::optional<qint64>(amount) : std::nullopt,
                            r % 2 ? std::nullopt : std::optional<qint64>(amount), r / 2, 0);
            }
            // Gives a k_bl_no to the rows with sr_no 50, 100 and so on up to 39950.
            c.exec("UPDATE cash_book SET k_bl_no = sr_no WHERE sr_no % 50 = 0 AND sr_no < 40000");
            // A year's journal carries the postings of its bills: every fourth row names one of
            // the 25,000 bills, as a bill's five or so rows do (without them the planner takes the
            // bill-number index for useless and reads the firm's whole year).
            c.exec("UPDATE cash_book SET inv_no = 1 + (sr_no / 4) % ? WHERE sr_no % 4 = 0", {kBills});
            tx.commit();
        }
        // Has to follow the update of inv_no, as the statistics describe the column as it stands
        // now. Row 4 got bill 2, row 8 bill 3 and row 100000 bill 1 again, so a bill number leads
        // to a handful of rows and its index looks worth using.
        c.exec("ANALYZE");

        gst_bill::Context ctx = gst_bill::Context::of(session_books());
        ctx.copy = "bench";
        // A default family stands for the plain goods invoice. This doc serves the number
        // proposal; the timing helper makes its own from the family it is given.
        const gst_bill::Family fam;
        const gst_bill::Doc doc = gst_bill::doc_of(fam, false, false);

        gst_bill::Bill bill;
        bill.header.hid = party;
        bill.header.date = QDate(2017, 7, 10);
        bill.header.kind = gst_bill::Kind::local;
        bill.header.party_state = "Karnataka";
        bill.header.ord_by = "Phone";
        bill.header.freight = Money(40);
        bill.header.lorry.mode = gst_bill::FreightMode::party;
        // Lines with 8 to 12 bags of 50, weights from 400 to 600 and rates from 2,500 to 2,540.
        // Amount comes before tax, because the tax is worked out from it.
        for (int l = 0; l < 5; ++l) {
            const gst_bill::Item it = *gst_bill::item_by_id(c, 1 + l);
            gst_bill::Line line;
            line.it_id = it.it_id;
            line.bodh = 50;
            line.bags = 8 + l;
            line.wt = 50 * line.bags;
            line.rate = Money(2500 + 10 * l);
            line.amt = gst_bill::line_amount(line.wt, line.rate, it.uom);
            line.tax = gst_bill::line_tax(bill.header.kind, false, it, line.amt);
            bill.lines.push_back(line);
        }
        // A bill's first save makes its accounts; the timed saves post into them, then the
        // stored bill is recalled.
        struct Timing {
            // The number of the untimed first save, which is the bill that gets recalled; the
            // numbers of the timed saves are dropped.
            qint64 saved = 0;
            double save_ms = 0, recall_ms = 0;
        };
        // Takes the family and the bill so that goods and service invoices are measured by the
        // same steps. Connection and context are captured by reference and must be set up before
        // it is called.
        const auto time_bill = [&](const gst_bill::Family& f, const gst_bill::Bill& b) {
            const gst_bill::Doc d = gst_bill::doc_of(f, false, false);
            gst_bill::SaveRequest r;
            r.bill = b;
            // Each save sends the same request and lets the engine take the next number, so the
            // saves add new bills instead of replacing the first. The cash list below depends on
            // the same behaviour when it expects forty bills from forty equal requests.
            r.take_next = true;
            Timing t;
            t.saved = gst_bill::save_bill(c, ctx, f, d, r).number;
            t.save_ms = bench::best_of_ms(kRuns, [&] { gst_bill::save_bill(c, ctx, f, d, r); });
            std::optional<gst_bill::StoredBill> recalled;
            t.recall_ms = bench::best_of_ms(kRuns, [&] { recalled = gst_bill::load_bill(c, ctx, d, t.saved); });
            // Compared with the bill passed in, so the check holds for a bill of any length.
            // Without it an empty recall would count as a fast one.
            if (!recalled || recalled->bill.lines.size() != b.lines.size()) fail("the saved bill was not recalled whole");
            return t;
        };
        const Timing goods = time_bill(fam, bill);
        const qint64 saved = goods.saved;
        qint64 proposal = 0;
        // Measured after the goods bills are stored, so the search for a free number has this
        // year's full set of invoices before it.
        const double number_ms = bench::best_of_ms(kRuns, [&] { proposal = gst_bill::next_free_number(c, ctx, doc); });

        // Extra diagnosis on request: the plans of two lookups and the separate cost of two parts
        // of a save. None of it enters the verdict.
        if (qEnvironmentVariableIsSet("YB_BENCH_PLANS")) {
            bench::print_plan(c, "SELECT sr_no FROM cash_book WHERE fid = ? AND inv_no = ? AND tp IS NULL AND "
                                 "entr_tp = ? AND tr_dt >= ? AND tr_dt <= ?",
                              {fid, saved, 0, ctx.year_from, ctx.year_to});
            bench::print_plan(c, "SELECT sr_no FROM invoice_details_master WHERE invoice_number = ? AND fid = ? AND "
                                 "COALESCE(tp, 0) <> 4 AND tranct_date >= ? AND tranct_date <= ?",
                              {saved, fid, ctx.year_from, ctx.year_to});
            // Counts the rows with the same conditions as the first plan above. It changes
            // nothing, so it can be repeated freely.
            const double remove_ms = bench::best_of_ms(kRuns, [&] {
                c.scalar("SELECT COUNT(*) FROM cash_book WHERE fid = ? AND inv_no = ? AND tp IS NULL AND entr_tp = ? "
                         "AND tr_dt >= ? AND tr_dt <= ?",
                         {fid, saved, 0, ctx.year_from, ctx.year_to});
            });
            // Each run commits, so the figure includes the cost of a commit, and each run leaves a
            // row behind in qntr_master.
            const double voucher_ms = bench::best_of_ms(kRuns, [&] {
                db::Transaction tx(c, {"cash_book"});
                c.insert("INSERT INTO qntr_master (tr_dt) VALUES (?)", {QDate(2017, 7, 10)}, "id");
                tx.commit();
            });
            std::printf("posting lookup %.2f ms, voucher id %.2f ms\n", remove_ms, voucher_ms);
        }
        // A five-line service invoice: inward and outward weights at a rate a kilogram.
        const gst_bill::Family service = gst_service_bill_family();
        // A copy, so the goods bill stays as it was for the quantity and cash bills that are
        // derived from it later. The loop below changes the copy's lines in place.
        gst_bill::Bill service_bill = bill;
        for (gst_bill::Line& line : service_bill.lines) {
            const gst_bill::Item it = *gst_bill::item_by_id(c, line.it_id);
            // Reads the bag count of the goods bill, 8 to 12, and so must come before the next
            // line overwrites it with 990. The values become 1008 to 1012; with the two lines
            // swapped they would all be 1990.
            line.bodh = 1000 + line.bags;
            line.bags = 990;
            // The weight comes from the family's own rule, and 0 is used when the rule yields
            // none. The amount and then the tax build on it, so the order of these steps matters.
            line.wt = gst_bill::rule_weight(service.line, line.bodh, line.bags).value_or(0);
            line.rate = Money::from_text("1.5");
            line.amt = gst_bill::rule_amount(service.line, line.bags, line.wt, line.rate, it.uom);
            line.tax = gst_bill::line_tax(service_bill.header.kind, false, it, line.amt);
        }
        const Timing services = time_bill(service, service_bill);

        // A ten-line quantity bill of the sales side: rate × quantity, a discount, posted
        // under its kind's caption with its stock rows.
        const gst_bill::Family qty = gst_quantity_bill_family();
        // This bill is stored under the voucher type "Sales", so its doc comes from voucher_doc.
        // The timing helper calls doc_of, which is why the saves are timed separately here.
        const gst_bill::Doc qty_doc = gst_bill::voucher_doc(qty, false, "Sales", false);
        gst_bill::Bill qty_bill = bill;
        // Keeps the header of the goods bill but drops its lines, which have bags and weights that
        // this kind does not use.
        qty_bill.lines.clear();
        for (int l = 0; l < 10; ++l) {
            const gst_bill::Item it = *gst_bill::item_by_id(c, 1 + l);
            gst_bill::Line line;
            line.it_id = it.it_id;
            line.wt = 10 + l;
            line.rate = Money(100 + l);
            line.disc_amt = Money(5);
            line.amt = gst_bill::rule_amount(qty.line, 0, line.wt, line.rate, it.uom) - line.disc_amt;
            line.tax = gst_bill::line_tax(qty_bill.header.kind, false, it, line.amt);
            qty_bill.lines.push_back(line);
        }
        gst_bill::SaveRequest qty_request;
        qty_request.bill = qty_bill;
        qty_request.take_next = true;
        // Left untimed, like the first save of the other kinds, so that work done once is not
        // measured.
        gst_bill::save_bill(c, ctx, qty, qty_doc, qty_request);
        const double qty_ms = bench::best_of_ms(kRuns, [&] { gst_bill::save_bill(c, ctx, qty, qty_doc, qty_request); });
        // Shows how the number search and the posting lookup of this kind are planned; both also
        // filter by voucher type.
        if (qEnvironmentVariableIsSet("YB_BENCH_PLANS")) {
            std::printf("qty number %.2f ms\n", bench::best_of_ms(kRuns, [&] { gst_bill::next_free_number(c, ctx, qty_doc); }));
            bench::print_plan(c, "SELECT invoice_number FROM invoice_details_master WHERE fid = ? AND invoice_number IS NOT NULL AND vochtype = ? AND (bill_form = ? OR bill_form IS NULL) ORDER BY invoice_number DESC LIMIT 1", {fid, "Sales", "frm_gst_sale_only_qty"});
            bench::print_plan(c, "SELECT sr_no FROM cash_book WHERE fid = ? AND inv_no = ? AND tp IS NULL AND entr_tp = ? AND vochtype = ? AND voch_no = ? AND tr_dt >= ? AND tr_dt <= ?", {fid, 5, 0, "Sales", 5, ctx.year_from, ctx.year_to});
        }

        // The counter's day list: a day of forty cash bills among the year's lines.
        const gst_bill::Family cash = gst_cash_bill_family();
        gst_bill::Bill cash_bill = bill;
        // The copied header carries a freight of 40 borne by the party. Both settings are cleared,
        // so the cash bills are saved without freight.
        cash_bill.header.lorry = gst_bill::Lorry();
        cash_bill.header.freight = Money();
        // Keeps the first two of the five copied lines.
        cash_bill.lines.resize(2);
        gst_bill::SaveRequest cash_request;
        cash_request.bill = cash_bill;
        cash_request.take_next = true;
        // All forty bills carry the date of the copied header, 10 July 2017, the same date the
        // list is then asked for.
        for (int b = 0; b < 40; ++b) gst_bill::save_bill(c, ctx, cash, gst_bill::doc_of(cash, false, false), cash_request);
        std::vector<gst_bill::DayBill> day;
        const double day_ms =
            bench::best_of_ms(kRuns, [&] { day = gst_bill::day_bills(c, ctx, cash, cash_bill.header.date); });
        // Older unmarked bills of the day are listed with the screen's own.
        if (day.size() < 40) fail("the day's cash bills were not listed");

        // All seven figures are already measured here, so a failed comparison cuts no measurement
        // short, and the lines below print every figure either way.
        const bool ok = goods.save_ms <= 50 && goods.recall_ms <= 20 && number_ms <= 5 && services.save_ms <= 50 &&
                        services.recall_ms <= 20 && qty_ms <= 50 && day_ms <= 30;
        std::printf("five-line bill saved and posted in %6.2f ms (limit 50)\n", goods.save_ms);
        std::printf("bill recalled in                  %6.2f ms (limit 20)\n", goods.recall_ms);
        std::printf("number %lld proposed in           %6.2f ms (limit 5)\n", proposal, number_ms);
        std::printf("five-line service bill saved in   %6.2f ms (limit 50)\n", services.save_ms);
        std::printf("service bill recalled in          %6.2f ms (limit 20)\n", services.recall_ms);
        std::printf("ten-line quantity bill saved in   %6.2f ms (limit 50)\n", qty_ms);
        std::printf("cash day list of %3d bills in     %6.2f ms (limit 30)\n", int(day.size()), day_ms);
        std::printf(ok ? "every figure within its limit\n" : "a figure is over its limit\n");
        // Done before the return, ahead of the destructor that removes the temporary folder.
        reset_connections();
        return ok ? 0 : 1;
    } catch (const db::Error& e) {
        fail(e.text());
    } catch (const std::exception& e) {
        fail(QString::fromStdString(e.what()));
    }
}

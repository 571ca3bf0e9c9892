// The GST purchase screens (the GST purchase, other GST bills and the quantity purchase)
// on the embedded database with a year of 20,000 lots and 1,000,000 journal rows, each
// screen: this copy's pending lines reloaded (≤ 50 ms), a 20-line bill saved with its bag
// rows and voucher (≤ 50 ms) and recalled by its invoice number (≤ 20 ms). Prints the
// best of a few runs.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/gst/other_purchase/frm_gst_other_purchase.h"
#include "engine/gst/purchase_bill/mdl_gst_purchase.h"
#include "screens/gst/qty_purchase/frm_gst_purchase_qty_only.h"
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

constexpr int kLots = 20000;
constexpr int kJournalRows = 1000000;
constexpr int kItems = 40;
// Lines in each test bill; the checks on the reloaded and the recalled lines compare against this
// same count.
constexpr int kLines = 20;
constexpr int kRuns = 5;

}

// Fills a year of lots and journal rows, then puts three screens through the same steps: add
// pending lines, reload them, save the bill once untimed, replace it repeatedly and recall it. The
// screens share one supplier and one database, so the later ones run on what the earlier ones left
// behind. The status is 1 when a figure of any screen is over its limit.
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
        // The books and the context are made from these session values, so they are set before
        // Context::of is called. The same holds for the rights, which are read once there and
        // passed in.
        session().current_fid = fid;
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        session().current_user_id = 1;
        set_all_rights(true);
        // The supplier's state is the one given in the bill headers below, which are of the local
        // kind.
        const qint64 supplier = c.insert_row(
            "head_master", {{"fid", fid}, {"hd_nm", "Bench Supplier"}, {"gr_id", 21}, {"st", "Karnataka"}, {"dlr_type", 0}},
            "hd_id");
        c.insert_row("head_master", {{"fid", fid}, {"hd_nm", "Round off Account"}, {"gr_id", 24}}, "hd_id");

        QRandomGenerator rng(1718);
        {
            db::Transaction tx(c);
            // In the fresh table the items get the ids 1 to 40. The random it_id of the lots and
            // the item_by_id calls below count on that range. SGST and CGST of 2.5 each add up to
            // the IGST of 5.
            for (int i = 0; i < kItems; ++i)
                c.exec("INSERT INTO item_master (it_nm, hsn, uom, sgst, cgst, igst) VALUES (?, ?, 'Kg', ?, ?, ?)",
                       {QString("Item %1").arg(i), QString::number(9042010 + i), Money::from_text("2.5"),
                        Money::from_text("2.5"), Money(5)});
            bench::Statement lot(c);
            if (!lot.prepare("INSERT INTO daily_entry_master (fid, hd_id, tranct_date, it_id, lot_number, wt, rate, amt, "
                             "purchase_bill_number, type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
                fail(lot.lastError().text());
            for (int i = 1; i <= kLots; ++i) {
                // Values are bound by position, in the order of the column list above. Lots are
                // dealt round the firms, and four neighbours share a bill number: lots 4 to 7 have
                // number 1. Every third lot is of type 1, the rest of type 4. 80000000 is 8,000 in
                // ten-thousandths, so 100 kg at 8,000 per 100 kg comes to the same 8,000.
                const QVariantList v{1 + i % bench::kFirms, 1 + rng.bounded(bench::kAccounts),
                                     QDate(2017, 4, 1).addDays(rng.bounded(365)).toString("yyyy-MM-dd"),
                                     1 + rng.bounded(kItems), i, 100.0, qint64(80000000), qint64(80000000),
                                     i / 4, i % 3 ? 4 : 1};
                for (int k = 0; k < v.size(); ++k) lot.bindValue(k, v[k]);
                if (!lot.exec()) fail(lot.lastError().text());
            }
            bench::CashBookWriter journal(c);
            for (int r = 0; r < kJournalRows; ++r) {
                // Whole amounts from 1 to 100,000, held in ten-thousandths. The largest product is
                // 1,000,000,000, which still fits a 32-bit int before it is widened.
                const qint64 amount = (1 + rng.bounded(100000)) * 10000;
                // Odd rows are credits and even rows debits, and two neighbours share a number:
                // rows 0 and 1 have 0, rows 2 and 3 have 1.
                journal.add(1 + r % bench::kFirms, 1 + rng.bounded(bench::kAccounts),
                            QDate(2017, 4, 1).addDays(rng.bounded(365)), r % 2 ? std::optional<qint64>(amount) : std::nullopt,
                            r % 2 ? std::nullopt : std::optional<qint64>(amount), r / 2, 0);
            }
            tx.commit();
        }
        // Run once the tables are full, so that the planner weighs its indexes by the real row
        // counts.
        c.exec("ANALYZE");

        gst_purchase::Context ctx = gst_purchase::Context::of(session_books(), has_right(Right::pur_ed), has_right(Right::party_ed));
        // Pending lines are kept per copy of the program. The name is set before any line is
        // added, so that adding and reloading use the same one.
        ctx.copy = "bench";
        // What differs between the screens is the family, which is passed to each engine call
        // below; the name is for the printout.
        struct Screen {
            const char* name;
            gst_purchase::Family fam;
        };
        const Screen screens[] = {{"GST purchase", gst_purchase::Family()},
                                  {"other GST bills", gst_other_purchase_family()},
                                  {"quantity purchase", gst_purchase_qty_only_family()}};
        // Gathers the verdict over all screens, so a slow one does not keep the others from being
        // measured.
        bool ok = true;
        int screen_no = 0;
        for (const Screen& s : screens) {
            gst_purchase::Bill bill;
            bill.header.hd_id = supplier;
            bill.header.date = QDate(2017, 7, 10);
            // The numbers become 4711/1, 4711/2 and 4711/3. The supplier and the date are the same
            // for all three screens, and the recall searches by supplier and invoice number, so
            // the numbers must differ.
            bill.header.inv_no = QString("4711/%1").arg(++screen_no);
            bill.header.kind = gst_purchase::Kind::local;
            bill.header.state = "Karnataka";
            bill.header.tds_percent = Money(2);
            for (int l = 0; l < kLines; ++l) {
                const gst_bill::Item it = *gst_bill::item_by_id(c, 1 + l % kItems);
                gst_purchase::Line line;
                line.it_id = it.it_id;
                if (s.fam.line == gst_purchase::LineRule::typed_amount) {
                    line.amt = Money(1000 + 10 * l);
                    line.tax = gst_purchase::typed_rate_tax(bill.header.kind, Money(18), line.amt);
                } else {
                    line.bodh = 62.5;
                    line.bags = 8 + l;
                    line.wt = 62.5 * line.bags;
                    line.rate = Money(8000 + 10 * l);
                    line.amt = gst_bill::line_amount(line.wt, line.rate, it.uom);
                    line.tax = gst_purchase::line_tax(bill.header.kind, it, line.amt);
                }
                bill.lines.push_back(line);
                // Each line goes both into the bill in memory, which is saved later, and into the
                // pending lines, which are reloaded next.
                gst_purchase::add_pending_line(c, ctx, supplier, bill.header.date, line, s.fam);
            }
            std::vector<gst_purchase::Line> pending;
            // Measured before the first save, while the lines just added are still pending.
            const double reload_ms =
                bench::best_of_ms(kRuns, [&] { pending = gst_purchase::pending_lines(c, ctx, s.fam); });
            // Catches lost lines as well as lines left over from the screen before, since either
            // would change the count.
            if (int(pending.size()) != kLines) fail("the pending lines were not reloaded whole");

            // The first save makes the item accounts; the timed ones replace the bill, each at
            // the revision the one before left it.
            const gst_purchase::SaveResult first = gst_purchase::save_bill(c, ctx, bill, 0, s.fam);
            // The first save passed 0 as the number of a new bill. The number it returned makes
            // the timed saves replace that same bill.
            const qint64 number = first.number;
            qint64 revision = first.revision;
            const double save_ms = bench::best_of_ms(kRuns, [&] {
                // The old revision is read as an argument before the result overwrites it, so the
                // runs form a chain: the first save's revision goes into run one, and the revision
                // run one returns goes into run two.
                revision = gst_purchase::save_bill(c, ctx, bill, number, s.fam, revision).revision;
            });
            std::optional<gst_purchase::StoredBill> recalled;
            // Finding the bill by its invoice number is part of the recall and is timed with it.
            const double recall_ms = bench::best_of_ms(kRuns, [&] {
                recalled = gst_purchase::load_bill(
                    c, ctx, gst_purchase::find_bill(c, ctx, supplier, bill.header.inv_no, s.fam), s.fam);
            });
            // By now the bill has been replaced several times, so a count of exactly 20 also shows
            // that old lines did not pile up.
            if (!recalled || int(recalled->bill.lines.size()) != kLines) fail("the bill was not recalled whole");

            ok = ok && reload_ms <= 50 && save_ms <= 50 && recall_ms <= 20;
            std::printf("%s:\n", s.name);
            std::printf("  20 pending lines reloaded in      %6.2f ms (limit 50)\n", reload_ms);
            std::printf("  20-line bill saved and posted in  %6.2f ms (limit 50)\n", save_ms);
            std::printf("  20-line bill recalled in          %6.2f ms (limit 20)\n", recall_ms);
        }
        std::printf(ok ? "every figure within its limit\n" : "a figure is over its limit\n");
        // Comes before the return, while the temporary folder has not yet been removed.
        reset_connections();
        return ok ? 0 : 1;
    } catch (const db::Error& e) {
        fail(e.text());
    } catch (const std::exception& e) {
        fail(QString::fromStdString(e.what()));
    }
}

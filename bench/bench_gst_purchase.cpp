// The GST purchase bill on the embedded database with a year of 20,000 lots and 200,000
// journal rows: this copy's pending lines reloaded (≤ 50 ms) and a 20-line bill saved
// with its bag rows and voucher (≤ 50 ms). Prints the best of a few runs.
#include "journal_data.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/mdl_user_rights.h"
#include "gst/purchase_bill/mdl_gst_purchase.h"
#include "platform/db.h"
#include "platform/settings.h"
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
constexpr int kJournalRows = 200000;
constexpr int kItems = 40;
constexpr int kLines = 20;
constexpr int kRuns = 5;

}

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
        g().current_fid = fid;
        g().year_from = QDate(2017, 4, 1);
        g().year_to = QDate(2018, 3, 31);
        g().current_user_id = 1;
        set_all_rights(true);
        const qint64 supplier = c.insert_row(
            "head_master", {{"fid", fid}, {"hd_nm", "Bench Supplier"}, {"gr_id", 21}, {"st", "Karnataka"}, {"dlr_type", 0}},
            "hd_id");
        c.insert_row("head_master", {{"fid", fid}, {"hd_nm", "Round off Account"}, {"gr_id", 24}}, "hd_id");

        QRandomGenerator rng(1718);
        {
            db::Transaction tx(c);
            for (int i = 0; i < kItems; ++i)
                c.exec("INSERT INTO item_master (it_nm, hsn, uom, sgst, cgst, igst) VALUES (?, ?, 'Kg', ?, ?, ?)",
                       {QString("Item %1").arg(i), QString::number(9042010 + i), Money::from_text("2.5"),
                        Money::from_text("2.5"), Money(5)});
            QSqlQuery lot(c.qdb());
            if (!lot.prepare("INSERT INTO daily_entry_master (fid, hd_id, tranct_date, it_id, lot_number, wt, rate, amt, "
                             "purchase_bill_number, type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
                fail(lot.lastError().text());
            for (int i = 1; i <= kLots; ++i) {
                const QVariantList v{1 + i % bench::kFirms, 1 + rng.bounded(bench::kAccounts),
                                     QDate(2017, 4, 1).addDays(rng.bounded(365)).toString("yyyy-MM-dd"),
                                     1 + rng.bounded(kItems), i, 100.0, qint64(80000000), qint64(80000000),
                                     i / 4, i % 3 ? 4 : 1};
                for (int k = 0; k < v.size(); ++k) lot.bindValue(k, v[k]);
                if (!lot.exec()) fail(lot.lastError().text());
            }
            bench::CashBookWriter journal(c);
            for (int r = 0; r < kJournalRows; ++r) {
                const qint64 amount = (1 + rng.bounded(100000)) * 10000;
                journal.add(1 + r % bench::kFirms, 1 + rng.bounded(bench::kAccounts),
                            QDate(2017, 4, 1).addDays(rng.bounded(365)), r % 2 ? std::optional<qint64>(amount) : std::nullopt,
                            r % 2 ? std::nullopt : std::optional<qint64>(amount), r / 2, 0);
            }
            tx.commit();
        }
        c.exec("ANALYZE");

        gst_purchase::Context ctx = gst_purchase::Context::current();
        ctx.copy = "bench";
        gst_purchase::Bill bill;
        bill.header.hd_id = supplier;
        bill.header.date = QDate(2017, 7, 10);
        bill.header.inv_no = "4711";
        bill.header.kind = gst_purchase::Kind::local;
        bill.header.state = "Karnataka";
        for (int l = 0; l < kLines; ++l) {
            const gst_bill::Item it = *gst_bill::item_by_id(c, 1 + l % kItems);
            gst_purchase::Line line;
            line.it_id = it.it_id;
            line.bodh = 62.5;
            line.bags = 8 + l;
            line.wt = 62.5 * line.bags;
            line.rate = Money(8000 + 10 * l);
            line.amt = gst_bill::line_amount(line.wt, line.rate, it.uom);
            line.tax = gst_purchase::line_tax(bill.header.kind, it, line.amt);
            bill.lines.push_back(line);
            gst_purchase::add_pending_line(c, ctx, supplier, bill.header.date, line);
        }
        std::vector<gst_purchase::Line> pending;
        const double reload_ms = bench::best_of_ms(kRuns, [&] { pending = gst_purchase::pending_lines(c, ctx); });
        if (int(pending.size()) != kLines) fail("the pending lines were not reloaded whole");

        // The first save makes the item accounts; the timed ones replace the bill.
        const qint64 number = gst_purchase::save_bill(c, ctx, bill, 0).number;
        const double save_ms = bench::best_of_ms(kRuns, [&] { gst_purchase::save_bill(c, ctx, bill, number); });

        const bool ok = reload_ms <= 50 && save_ms <= 50;
        std::printf("20 pending lines reloaded in      %6.2f ms (limit 50)\n", reload_ms);
        std::printf("20-line bill saved and posted in  %6.2f ms (limit 50)\n", save_ms);
        std::printf(ok ? "every figure within its limit\n" : "a figure is over its limit\n");
        reset_connections();
        return ok ? 0 : 1;
    } catch (const db::Error& e) {
        fail(e.text());
    } catch (const std::exception& e) {
        fail(QString::fromStdString(e.what()));
    }
}

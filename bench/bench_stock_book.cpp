// The stock book of a firm over a year on the embedded database: 2,000 items with an HSN
// code and 100,000 bill lines of the four kinds (a fifth of them another firm's), as the
// stock book form computes and writes it at its load. Prints the plan of the movements'
// query and the best time of a few loads.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_invoice_side.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include "engine/reports/sales_registers/mdl_sales_registers.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kRuns = 5;
constexpr int kItems = 2000;
constexpr int kLines = 100000;
constexpr qint64 kFirm = 3;

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    // Has to come before open_connection(), so that the database is made in the temporary folder,
    // which QTemporaryDir deletes when main returns.
    platform::set_program_folder(dir.path());

    try {
        open_connection();
        db::Connection& c = main_db();
        const QDate first(2017, 4, 1), last(2018, 3, 31);
        {
            // One transaction holds all 102,000 inserts, which spares a commit for each row. The
            // block ends it and both statements before ANALYZE and the timed runs.
            db::Transaction tx(c);
            bench::Statement item(c), line(c);
            if (!item.prepare("INSERT INTO item_master (it_id, it_nm, hsn, ob_qty, recent_purchase_rate) VALUES (?, ?, '0904', ?, ?)"))
                fail(item.lastError().text());
            for (int i = 1; i <= kItems; ++i) {
                // The ids are given as 1 to 2000, so the random it_id of a bill line below always
                // has its item.
                item.addBindValue(i);
                item.addBindValue(QString("Item %1").arg(i, 5, 10, QChar('0')));
                item.addBindValue(double(i % 50));
                item.addBindValue(qint64(10000) * (i % 300 + 1));
                if (!item.exec()) fail(item.lastError().text());
            }
            if (!line.prepare("INSERT INTO invoice_details_master (fid, it_id, tranct_date, wt, voch_type, vochtype) "
                              "VALUES (?, ?, ?, ?, ?, ?)"))
                fail(line.lastError().text());
            // The order matters: the test k < 2 below puts the first two kinds on the purchase
            // side and the last two on the sale side.
            const char* kinds[] = {"Purchase", "Credit Note", "Sales", "Debit Note"};
            // A fixed seed gives the same lines at each start, so times can be compared. Adding or
            // reordering draws in the loop changes the data.
            QRandomGenerator rng(4720);
            for (int n = 0; n < kLines; ++n) {
                const int k = int(rng.bounded(4));
                line.addBindValue(rng.bounded(5) == 0 ? kFirm + 1 : kFirm);
                line.addBindValue(1 + int(rng.bounded(kItems)));
                // Offsets run from 0 to 364 and stay inside the year: 1 April 2017 plus 364 days
                // is 31 March 2018, the value of last.
                line.addBindValue(first.addDays(rng.bounded(365)).toString("yyyy-MM-dd"));
                line.addBindValue(double(1 + rng.bounded(100)));
                line.addBindValue(k < 2 ? invoice_side::purchase : invoice_side::sale);
                line.addBindValue(QString(kinds[k]));
                if (!line.exec()) fail(line.lastError().text());
            }
            tx.commit();
        }
        // Run after the load, so that the planner's statistics describe the full tables for the
        // plan and the timed runs.
        c.exec("ANALYZE");
        for (const db::Row& r : c.query("EXPLAIN QUERY PLAN SELECT it_id, voch_type, vochtype, SUM(wt) FROM "
                                        "invoice_details_master WHERE fid = ? AND tranct_date >= ? AND tranct_date <= ? "
                                        "AND it_id IS NOT NULL GROUP BY it_id, voch_type, vochtype",
                                        {kFirm, first, last}))
            std::printf("plan: %s\n", qPrintable(r.text("detail")));

        // -1 means no run yet. 0 could not, since elapsed() counts whole milliseconds and may
        // itself be 0.
        qint64 best = -1;
        size_t items = 0;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer t;
            t.start();
            const auto book = sales_registers::compute_stock_book(c, kFirm, first, last);
            sales_registers::write_stock_book(c, kFirm, book);
            const qint64 ms = t.elapsed();
            items = book.items.size();
            if (best < 0 || ms < best) best = ms;
        }
        std::printf("stock book of %zu items over %d lines: best %lld ms of %d loads (target 500 ms)\n", items, kLines,
                    best, kRuns);
    } catch (const db::Error& e) {
        fail(e.text());
    }
    // Done while dir still exists, so the connections are let go before its folder is deleted.
    reset_connections();
    return 0;
}

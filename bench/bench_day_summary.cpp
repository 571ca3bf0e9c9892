// The day summary and the purchase book on the embedded database, in a year of 20,000
// posted lots, 100,000 sale-bill lines and 1,000,000 journal rows: the summary of the
// whole year (days, sums and kinds), a day's drill, the PCA round-off check of every
// listed day (rolled back), a day's purchase-list stamps, the purchase book of the year and
// the maintenance's check of the day totals against the rows. Prints the time of each step.
#include "journal_data.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "engine/platform/schema_day_totals.h"
#include "engine/reports/day_registers/mdl_day_summary.h"
#include <QRandomGenerator>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kAgents = 100;
constexpr int kYearLots = 20000;
constexpr int kSaleLines = 100000;
constexpr int kJournalRows = 1000000;

}  // namespace

int main(int argc, char** argv)
{
    return run_on_embedded_database(argc, argv, [](db::Connection& c) {
        Session& s = session();
        const QDate year_from(2017, 4, 1), year_to(2018, 3, 31), day(2018, 3, 20);
        QRandomGenerator rng(4646);
        qint64 fid = 0;
        {
            db::Transaction tx(c);
            PurchaseYear history = add_tds_purchase_firm(
                c, year_from, year_to, kAgents, [](int) { return QString("Byadgi"); }, std::nullopt, 7,
                {"VAT Account", "Commission Account(Buying)", "Round Off Account", "Sales Account"});
            fid = history.fid;
            history.year_lots = kYearLots;
            history.journal_rows = kJournalRows;
            add_purchase_year(c, history, year_from, day, rng);
            // The year's sale lines, 10 a bill, and a weighed bag of every tenth lot bought for a party.
            bench::Statement line = prepared(c, "INSERT INTO invoice_details_master (fid, hid, tranct_date, invoice_number,"
                                         " it_id, tp, wt, rate, amt) VALUES (?, ?, ?, ?, ?, 1, 500, 2000, 10000)");
            for (int n = 0; n < kSaleLines; ++n)
                run(line, {fid, history.others[n % history.others.size()], day_text(year_from.addDays((n / 10) % 350)),
                           n / 10 + 1, history.item});
            // A PCA sale 12.50 over on every third day, to be cleared by round-off lines.
            bench::Statement pca = prepared(c, "INSERT INTO cash_book (fid, hd_id, tr_dt, credit, entr_tp, inv_no, pca_sales, q_id)"
                                        " VALUES (?, ?, ?, 125000, 0, ?, 1, ?)");
            for (int n = 0; n < 350; n += 3)
                run(pca, {fid, history.others[0], day_text(year_from.addDays(n)), 900000 + n, 900000 + n});
            c.exec("INSERT INTO ind_wt_master (fid, hd_id, tranct_date, lot_code, ind_wt, for_buy) "
                   "SELECT fid, hd_id, tranct_date, lot_code, 50, 1 FROM daily_entry_master WHERE lot_code % 10 = 0");
            tx.commit();
        }
        std::printf("generated %lld lots, %lld sale lines and %lld journal rows\n",
                    c.scalar("SELECT COUNT(*) FROM daily_entry_master").toLongLong(),
                    c.scalar("SELECT COUNT(*) FROM invoice_details_master").toLongLong(),
                    c.scalar("SELECT COUNT(*) FROM cash_book").toLongLong());
        s.current_fid = fid;
        s.year_from = year_from;
        s.year_to = year_to;
        s.current_user_id = 1;

        std::vector<day_summary::Day> days;
        const double summary_ms =
            best_of_ms(3, [&] { days = day_summary::summary_days(c, fid, year_from, year_to); });
        std::printf("day summary of the year: %d days in %.1f ms (aim 1 s)\n", int(days.size()), summary_ms);

        const double drill_ms = best_of_ms(3, [&] {
            day_summary::day_sides(c, fid, day);
            day_summary::day_invoice_sums(c, fid, day);
        });
        std::printf("a day's drill: %.1f ms\n", drill_ms);

        std::vector<day_summary::ListedDay> listed;
        for (const day_summary::Day& d : days) listed.push_back({d.date, d.shown_difference()});
        int cleared = 0;
        const Books books = session_books().on(c);
        const double pca_ms = best_of_ms(3, [&] {
            db::Transaction tx(c);
            cleared = day_summary::post_pca_round_offs(books, listed);
            tx.rollback();
        });
        std::printf("PCA round-off check of %d listed days: %d cleared in %.1f ms\n", int(listed.size()), cleared,
                    pca_ms);

        const QDate busy = c.scalar("SELECT tr_dt FROM cash_book WHERE fid = ? AND p_bl_no IS NOT NULL "
                                    "GROUP BY tr_dt ORDER BY COUNT(*) DESC LIMIT 1", {fid}).toDate();
        qint64 stamped = 0;
        const double stamp_ms = best_of_ms(3, [&] { stamped = day_summary::stamp_purchase_list(c, fid, busy); });
        std::printf("purchase list of %s: %lld rows stamped in %.1f ms\n", qPrintable(busy.toString("dd-MM-yyyy")),
                    stamped, stamp_ms);

        day_summary::PurchaseBook book;
        const double book_ms = best_of_ms(3, [&] { book = day_summary::purchase_book(c, fid, year_from, year_to); });
        std::printf("purchase book of the year: %d bills, total %s in %.1f ms (aim 500 ms)\n", book.bills,
                    qPrintable(book.bills_total.to_string(2)), book_ms);

        size_t wrong = 0;
        const double check_ms = best_of_ms(1, [&] { wrong = schema::rebuild_day_totals(c, fid).size(); });
        std::printf("day totals checked against the rows: %d differing in %.1f ms\n", int(wrong), check_ms);
    });
}

// The purchase register and the period list windows on the embedded database, in a year of
// 20,000 posted lots and 1,000,000 journal rows: the register view of a month and of the
// year (the bill credits by class, the VAT check, the bills entered twice), the breakup of
// the year into Tmp_breakup, and the purchase list window's load with no lot due for its
// weights. Prints the time of each.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include "engine/purchase/lists/mdl_purchase_lists.h"
#include "engine/purchase/lists/mdl_purchase_register.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kAgents = 100;
constexpr int kYearLots = 20000;
constexpr int kJournalRows = 1000000;

// What the register window does for a period: the rows, their cells and totals, the VAT
// check and the duplicate list.
int register_view(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    using namespace purchase_register;
    const std::vector<RegisterRow> found = register_rows(c, fid, from, to);
    std::vector<QStringList> rows;
    rows.reserve(found.size());
    for (size_t i = 0; i < found.size(); ++i) rows.push_back(register_cells(found[i], int(i) + 1));
    const QStringList totals = register_totals(rows);
    vat_check(c, fid, from, to, totals);
    duplicate_bills(c, fid, from, to);
    return int(rows.size());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded database

    try {
        open_connection();
        db::Connection& c = main_db();
        Session& s = session();
        const QDate year_from(2017, 4, 1), year_to(2018, 3, 31);
        QRandomGenerator rng(1718);

        QElapsedTimer load;
        load.start();
        PurchaseYear history;
        {
            db::Transaction tx(c);
            history = add_tds_purchase_firm(c, year_from, year_to, kAgents, [](int) { return QString("Rerovo"); },
                                            Money(5), 7, {"Dry Chillies Purchase and Sales A/c", "VAT Account"});
            history.year_lots = kYearLots;
            history.journal_rows = kJournalRows;
            add_purchase_year(c, history, year_from, year_to, rng);
            // The agents' credits as the posting writes them for the register.
            c.exec("UPDATE cash_book SET trans_type = 2, type_in_reg = 'L@5.5', taxable_value = credit, vat = 0"
                   " WHERE ddl_tp = 1");
            tx.commit();
        }
        std::printf("generated %lld lots and %lld journal rows (one year, %d agents) in %.0f ms\n",
                    c.scalar("SELECT COUNT(*) FROM daily_entry_master").toLongLong(),
                    c.scalar("SELECT COUNT(*) FROM cash_book").toLongLong(), kAgents, load.nsecsElapsed() / 1e6);
        const qint64 fid = history.fid;
        s.current_fid = fid;
        s.year_from = year_from;
        s.year_to = year_to;
        s.current_user_id = 1;

        const QString register_sql =
            "SELECT DISTINCT h.hd_nm, b.hd_id, b.bill_number, b.taxable_value, b.tr_dt FROM cash_book b"
            " INNER JOIN head_master h ON h.fid = b.fid AND h.hd_id = b.hd_id"
            " WHERE b.fid = ? AND b.tr_dt >= ? AND b.tr_dt <= ? AND b.credit > 0 AND b.trans_type = 2"
            " ORDER BY b.tr_dt, h.hd_nm";
        print_plan(c, register_sql, {fid, year_from, year_to});
        double ms = best_of_ms(3, [&] { purchase_register::register_rows(c, fid, year_from, year_to); });
        std::printf("  the year's register rows read: %.1f ms\n", ms);
        ms = best_of_ms(3, [&] { purchase_lists::Get_Purchase_Breakups_between_dates(c, year_from, fid, year_to); });
        std::printf("  the year's breakup bills read: %.1f ms\n", ms);
        int bills = 0;
        ms = best_of_ms(3, [&] { bills = register_view(c, fid, QDate(2017, 6, 1), QDate(2017, 6, 30)); });
        std::printf("register view of June: %d bills in %.1f ms (aim under 200 ms)\n", bills, ms);
        ms = best_of_ms(3, [&] { bills = register_view(c, fid, year_from, year_to); });
        std::printf("register view of the year: %d bills in %.1f ms (aim under 1000 ms)\n", bills, ms);

        ms = best_of_ms(3, [&] {
            bills = int(purchase_lists::run_breakup(c, year_from, fid, year_to, purchase_lists::BreakupKind::purchase)
                            .rows.size());
        });
        std::printf("breakup of the year: %d bills into Tmp_breakup in %.1f ms (aim under 1000 ms)\n", bills, ms);

        reweigh_posted_lots(c, fid);  // the first load derives what is due
        const Books books = session_books();
        ms = best_of_ms(3, [&] {
            last_date_in_table(books, "Daily_Entry_Master", "Tranct_Date");
            reweigh_posted_lots(c, fid);
        });
        std::printf("purchase list window's load, no lot due: %.1f ms (aim under 100 ms)\n", ms);
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
    return 0;
}

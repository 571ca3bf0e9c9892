// The stock ledger of one item over a whole year on the embedded database: an item
// whose account has journal rows on 250 days, 50,000 weighed bags of its lots, its
// sales and declared shortages, in a journal of 1,000,000 rows. Prints the plans of
// the hot queries and the best time of a few computations. BUSY_YEAR_SCALE (busy_year.h)
// measures the journal and the item's lots that many times as large beside it;
// YB_BENCH_FOLDER keeps each scale's database and uses it again.
#include "busy_year.h"
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/stock/mdl_stock_ledger_computation.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kRuns = 3;
constexpr int kItemDays = 250;
constexpr int kLotsPerDay = 20;
// At scale 1 this makes 250 x 20 x 10 = 50,000 bags. The scale multiplies the lots of a day, not
// the days or the bags of a lot.
constexpr int kBagsPerLot = 10;
constexpr qint64 kFirm = 3;

void prepare(bench::Statement& q, const QString& sql)
{
    if (!q.prepare(sql)) fail(q.lastError().text());
}

// The journal's rows and the item's lots (and so its bags) `scale` times as many, on the
// same 250 days.
void generate(db::Connection& c, int scale, const QString& item_name)
{
    const QDate first(2017, 4, 1);
    const int lots_per_day = kLotsPerDay * scale;
    QElapsedTimer load;
    load.start();
    // Everything is loaded in one transaction. run_at takes the item's row as proof that a kept
    // folder is filled, so a load cut short must not leave that row behind.
    db::Transaction tx(c);
    add_firms_and_accounts(c);
    c.exec("INSERT INTO trnct_master (yr_fr, yr_to) VALUES (?, ?)", {first, QDate(2018, 3, 31)});
    const qint64 item = c.insert("INSERT INTO item_master (it_nm) VALUES (?)", {item_name}, "it_id");
    // run_at finds this account again by its exact name, so the suffix must stay the same in both
    // places.
    const qint64 account = c.insert("INSERT INTO head_master (fid, hd_nm, tp, gr_id) VALUES (?, ?, 3, 9)",
                                    {kFirm, item_name + " Purchase and Sales A/c"}, "hd_id");
    const qint64 agent = c.insert("INSERT INTO head_master (fid, hd_nm, tp, gr_id) VALUES (?, 'Bench Agent', 1, 21)",
                                  {kFirm}, "hd_id");
    c.exec("INSERT INTO op_stk_master (fid, it_id, tr_dt, wt) VALUES (?, ?, ?, 20000)", {kFirm, item, first.addDays(-1)});

    CashBookWriter rows(c);
    QRandomGenerator rng(1718);
    for (qint64 n = 0; n < qint64(kRows) * scale; ++n) {
        const int hd = 1 + int(rng.bounded(kAccounts));
        const QDate d = first.addDays(rng.bounded(365));
        const qint64 amount = 100 + rng.bounded(100000000);
        const bool credit = rng.bounded(2) == 0;
        // Each row has either a debit or a credit, the other being null. The firm is worked out
        // from the account id alone, so an account's rows all fall to one firm. n / 3 + 1 gives
        // three rows in a row the same number: n = 0, 1, 2 give 1 and n = 3 gives 2.
        rows.add((hd % kFirms) + 1, hd, d, credit ? std::optional(amount) : std::nullopt,
                 credit ? std::nullopt : std::optional(amount), n / 3 + 1, 0);
    }

    bench::Statement lot(c), bag(c), journal(c), sale(c), shortage(c);
    prepare(lot, "INSERT INTO daily_entry_master (hd_id, tranct_date, it_id, lot_number, fid, type, "
                 "purchase_bill_number, quintal, kg) VALUES (?, ?, ?, ?, ?, 1, ?, 10, 0)");
    prepare(bag, "INSERT INTO ind_wt_master (lot_code, hd_id, tranct_date, it_id, fid, for_buy, ind_wt) "
                 "VALUES (?, ?, ?, ?, ?, 0, 100)");
    prepare(journal, "INSERT INTO cash_book (fid, hd_id, tr_dt, debit, credit, p_bl_no, entr_tp) "
                     "VALUES (?, ?, ?, ?, ?, ?, 0)");
    prepare(sale, "INSERT INTO invoice_details_master (fid, it_id, tranct_date, tp, wt) VALUES (?, ?, ?, ?, ?)");
    prepare(shortage, "INSERT INTO shortage_master (fid, it_id, tr_dt, shrtg_per) VALUES (?, ?, ?, 0.5)");
    qint64 bill = 0;
    for (int day = 0; day < kItemDays; ++day) {
        // Spreads the 250 days over the year. Multiplying before dividing matters, as 365 / 250
        // alone is 1 in integers and would bunch them at the start. Day 3 falls 1095 / 250 = 4
        // days after 1 April, and day 249 falls 363 days after, on 30 March. The step is above one
        // day, so no date comes twice.
        const QString d = day_text(first.addDays(day * 365 / kItemDays));
        for (int l = 0; l < lots_per_day; ++l) {
            // The bill number counts on through the whole year, while lot_number starts again at 1
            // each day. The journal row below uses the same bill without raising it, so each lot
            // has one debit under its own number.
            run(lot, {agent, d, item, l + 1, kFirm, ++bill});
            const qint64 lot_code = lot.lastInsertId().toLongLong();
            // The lot is entered as 10 quintals, which is 1000 kg, and its ten bags of 100 add up
            // to 1000. A change to kBagsPerLot alone would make the two disagree.
            for (int b = 0; b < kBagsPerLot; ++b) run(bag, {lot_code, agent, d, item, kFirm});
            run(journal, {kFirm, account, d, qint64(50000) * 10000, QVariant(), bill});
        }
        // At scale 1 the two invoice rows weigh 17,500 a day against 20,000 in bags (20 lots of
        // 1000). Both sides grow with the scale, so the proportion holds.
        run(sale, {kFirm, item, d, 1, 15000.0 * scale});
        run(sale, {kFirm, item, d, 8, 2500.0 * scale});
        // One credit for the day, without a bill number, so the queries on p_bl_no IS NOT NULL
        // pass over it. At scale 1 it is 9,000,000,000, too large for 32 bits, hence the qint64.
        run(journal, {kFirm, account, d, QVariant(), qint64(900000) * 10000 * scale, QVariant()});
        if (day % 5 == 0) run(shortage, {kFirm, item, d});
    }
    tx.commit();
    std::printf("generated %lld cash_book rows and an item with %d journal days, %d lots and %d bags in %.0f ms\n",
                qint64(kRows) * scale, kItemDays, kItemDays * lots_per_day, kItemDays * lots_per_day * kBagsPerLot,
                load.nsecsElapsed() / 1e6);
}

void run_at(int scale)
{
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    const QString kept = kept_folder("stock_ledger", scale);
    // Lets go of the connection of the scale before, so that open_connection() below starts from
    // the new folder.
    reset_connections();
    platform::set_program_folder(kept.isEmpty() ? dir.path() : kept);  // no cnI.ini: the embedded database

    try {
        open_connection();
        db::Connection& c = main_db();
        const QDate first(2017, 4, 1);
        const QString item_name = "Bench Chilli";
        // A kept folder's data is used again.
        if (!c.first("SELECT it_id FROM item_master WHERE it_nm = ?", {item_name})) generate(c, scale, item_name);
        // The ids are read back by name because generate() does not return them and does not run
        // at all on a kept folder.
        const qint64 item = c.scalar("SELECT it_id FROM item_master WHERE it_nm = ?", {item_name}).toLongLong();
        const qint64 account = c.scalar("SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ?",
                                        {kFirm, item_name + " Purchase and Sales A/c"})
                                   .toLongLong();
        std::printf("the journal and the item's lots at scale %d\n", scale);

        Session& s = session();
        // The ledger call below is not given a firm, so the session must hold it before
        // session_books() is called.
        s.current_fid = kFirm;
        s.current_yr_id = 1;
        s.year_from = first;
        s.year_to = QDate(2018, 3, 31);

        const QDate mid(2017, 10, 1);
        std::printf("  day purchases of the item:\n");
        // The SQL of these three plans is written out here. A change to the ledger's own queries
        // has to be copied by hand for the plans to stay true.
        print_plan(c,
                   "SELECT SUM(i.ind_wt) FROM ind_wt_master i INNER JOIN daily_entry_master d "
                   "ON d.tranct_date = i.tranct_date AND d.lot_code = i.lot_code WHERE i.it_id = ? AND i.fid = ? "
                   "AND i.tranct_date = ? AND i.for_buy = 0 AND d.purchase_bill_number IS NOT NULL",
                   {item, kFirm, mid});
        std::printf("  billed purchases of the account up to a day:\n");
        print_plan(c, "SELECT SUM(debit) FROM cash_book WHERE fid = ? AND hd_id = ? AND p_bl_no IS NOT NULL AND tr_dt <= ?",
                   {kFirm, account, mid});
        std::printf("  billed lots of the item up to a day:\n");
        print_plan(c,
                   "SELECT SUM(quintal), SUM(kg) FROM daily_entry_master WHERE fid = ? AND it_id = ? "
                   "AND purchase_bill_number IS NOT NULL AND tranct_date <= ?",
                   {kFirm, item, mid});

        // Larger than any real time, so the first run always replaces it.
        double best = 1e18;
        size_t rows = 0;
        for (int i = 0; i < kRuns; ++i) {
            QElapsedTimer t;
            t.start();
            const stock_ledger::Ledger ledger =
                stock_ledger::compute_stock_ledger(session_books(), item_name, s.year_from, s.year_to);
            // Read while the ledger is still alive, so freeing its rows is not counted.
            best = std::min(best, t.nsecsElapsed() / 1e6);
            rows = ledger.rows.size();
        }
        std::printf("stock ledger of the year (%zu rows with the total), best of %d: %.0f ms\n", rows, kRuns, best);
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
}

// A year prepared elsewhere (YB_STOCK_LEDGER_FOLDER: its folder with cnI.ini; the item
// YB_STOCK_LEDGER_ITEM, "Dry Chillies" unless set): the ledger of the item's whole year,
// each run timed, the first on a database not read yet.
void run_on_year(const QString& folder, const QString& item_name)
{
    reset_connections();
    platform::set_program_folder(folder);
    try {
        open_connection();
        db::Connection& c = main_db();
        const auto year = c.first("SELECT yr_fr, yr_to FROM trnct_master ORDER BY yr_fr LIMIT 1");
        // The firm is taken from the item's account. If several firms have an account of that
        // name, the one with the lowest hd_id wins.
        const auto firm = c.first("SELECT fid FROM head_master WHERE hd_nm = ? ORDER BY hd_id LIMIT 1",
                                  {item_name + " Purchase and Sales A/c"});
        // Both results may be empty, for instance with a misspelt item name, and are dereferenced
        // just below.
        if (!year || !firm) fail("the year or the item's account is missing");
        Session& s = session();
        s.current_fid = firm->i64("fid");
        s.current_yr_id = 1;
        s.year_from = year->date("yr_fr");
        s.year_to = year->date("yr_to");
        for (int i = 0; i < kRuns; ++i) {
            QElapsedTimer t;
            t.start();
            const stock_ledger::Ledger ledger = stock_ledger::compute_stock_ledger(session_books(), item_name, s.year_from, s.year_to);
            std::printf("stock ledger of %s's year in %s (%zu rows with the total), run %d: %.0f ms\n",
                        qPrintable(item_name), qPrintable(folder), ledger.rows.size(), i + 1, t.nsecsElapsed() / 1e6);
        }
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A folder given here replaces the generated scales altogether. Unset or empty, the benchmark
    // goes on to them.
    if (const QString folder = qEnvironmentVariable("YB_STOCK_LEDGER_FOLDER"); !folder.isEmpty()) {
        run_on_year(folder, qEnvironmentVariable("YB_STOCK_LEDGER_ITEM", "Dry Chillies"));
        return 0;
    }
    for (const int scale : busy_year::scales_asked()) run_at(scale);
    return 0;
}

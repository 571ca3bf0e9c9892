// The schema upgrade that every load of the main menu runs, on the embedded database:
// the first load of a new database (the state list is filled), a later load of the same
// database (everything in place: probes and data corrections only), and a later load
// over a year of rows, where the corrections scan the journal, lots and accounts.
// Prints the best time of a few runs of each.
#include "journal_data.h"
#include "common/mdl_schema_upgrade.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "platform/db.h"
#include "platform/settings.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kRuns = 5;
constexpr int kAccounts = 2000;
constexpr int kLots = 20000;
constexpr int kJournalRows = 200000;

void fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::exit(1);
}

double ms_of(const std::function<void()>& run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

double best_ms(const std::function<void()>& run)
{
    double best = 1e18;
    for (int i = 0; i < kRuns; ++i) best = std::min(best, ms_of(run));
    return best;
}

void menu_load_upgrade()
{
    run_schema_upgrade(UpgradeCaller::main_menu);
    finish_schema_upgrade();
}

// A new program folder with a new embedded database holding one firm.
std::unique_ptr<QTemporaryDir> new_database()
{
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) fail("cannot make a temporary folder");
    reset_connections();
    platform::set_program_folder(dir->path());  // no cnI.ini: the embedded database
    open_connection();
    g().current_fid = main_db().insert("INSERT INTO firm_master (fnm, pls) VALUES (?, ?)", {"Bench Firm", "Byadgi"}, "fid");
    return dir;
}

void fill_year(db::Connection& c)
{
    const qint64 fid = g().current_fid;
    QRandomGenerator rng(1718);
    db::Transaction tx(c);
    for (int i = 1; i <= kAccounts; ++i)
        c.exec("INSERT INTO head_master (fid, hd_nm, tin, vat_to, gr_id) VALUES (?, ?, ?, ?, ?)",
               {fid, QString("Account %1").arg(i), i % 3 ? QVariant() : QVariant(QString::number(29000 + i)),
                i % 7 ? QVariant() : QVariant(3), 21});
    for (int i = 1; i <= 200; ++i)
        c.exec("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {QString("Item %1").arg(i), Money(5)});
    const QDate first(2017, 4, 1);
    bench::Statement lot(c);
    if (!lot.prepare("INSERT INTO daily_entry_master (fid, hd_id, tranct_date, exp1, exp2) VALUES (?, ?, ?, ?, ?)"))
        fail(lot.lastError().text());
    for (int n = 0; n < kLots; ++n) {
        lot.bindValue(0, fid);
        lot.bindValue(1, 1 + int(rng.bounded(kAccounts)));
        lot.bindValue(2, first.addDays(rng.bounded(365)).toString("yyyy-MM-dd"));
        lot.bindValue(3, 1 + int(rng.bounded(20)));
        lot.bindValue(4, n % 5 ? QVariant() : QVariant(21 + int(rng.bounded(20))));
        if (!lot.exec()) fail(lot.lastError().text());
    }
    bench::Statement row(c);
    if (!row.prepare("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, debit, q_id, entr_tp, p_bl_no) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"))
        fail(row.lastError().text());
    for (int n = 0; n < kJournalRows; ++n) {
        const bool credit = n % 2 == 0;
        const qint64 amount = 100 + rng.bounded(100000000);
        row.bindValue(0, fid);
        row.bindValue(1, 1 + int(rng.bounded(kAccounts)));
        row.bindValue(2, first.addDays(rng.bounded(365)).toString("yyyy-MM-dd"));
        row.bindValue(3, credit ? QVariant(amount) : QVariant());
        row.bindValue(4, credit ? QVariant() : QVariant(amount));
        row.bindValue(5, n / 2 + 1);
        row.bindValue(6, n % 3 ? QVariant(0) : QVariant());
        row.bindValue(7, n % 3 == 1 ? QVariant(n / 6 + 1) : QVariant());
        if (!row.exec()) fail(row.lastError().text());
    }
    tx.commit();
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        double first_best = 1e18;
        for (int i = 0; i < kRuns; ++i) {
            auto dir = new_database();
            first_best = std::min(first_best, ms_of(menu_load_upgrade));
        }
        std::printf("first load of a new database (states filled), best of %d: %.1f ms\n", kRuns, first_best);

        auto dir = new_database();
        menu_load_upgrade();
        std::printf("later load, empty database, best of %d: %.1f ms\n", kRuns, best_ms(menu_load_upgrade));

        db::Connection& c = main_db();
        const double fill_ms = ms_of([&] { fill_year(c); });
        std::printf("generated %d accounts, %d lots, %d journal rows in %.0f ms\n", kAccounts, kLots, kJournalRows,
                    fill_ms);
        std::printf("first load over that year (corrections write), %.1f ms\n", ms_of(menu_load_upgrade));
        std::printf("later load over that year, best of %d: %.1f ms\n", kRuns, best_ms(menu_load_upgrade));
        std::printf("  of which run_schema_upgrade: %.1f ms, finish_schema_upgrade: %.1f ms\n",
                    best_ms([] { run_schema_upgrade(UpgradeCaller::main_menu); }), best_ms(finish_schema_upgrade));
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
    return 0;
}

// The main menu's load on the embedded database: the schema upgrade that every load runs
// on the first load of a new database (the state list is filled), a later load of the same
// database (everything in place) and a later load over a year of rows whose lots charge
// expenses, where the corrections look at the journal, lots and accounts; then the menu as
// the operator has it, closed and opened again by its road link in the program's process
// (its whole load: the upgrade, the places, the TDS rates, the styling and the menus
// shown) over that year, and over the busy year of the screen benchmarks (busy_year.h) on
// SQLite and, when a server answers, on PostgreSQL. Prints the best time of a few runs of
// each. YB_BENCH_FOLDER and YB_BENCH_TAG keep the busy year as bench_busy_year does;
// YB_BENCH_BACKENDS ("sqlite", "postgresql://" or both) chooses its backends.
#include "busy_year.h"
#include "journal_data.h"
#include "screens/app/frm_main_form_mer.h"
#include "screens/app/program_forms.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/common/mdl_schema_upgrade.h"
#include "engine/platform/schema_versions.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/masters/frm_tds_rates.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

namespace busy_year = bench::busy_year;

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

void settle()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The signed-in session of a firm and year, every right granted.
void session(qint64 fid, qint64 yr_id)
{
    Session& s = ::session();
    s.current_fid = s.fid_arg = fid;
    s.current_yr_id = yr_id;
    s.year_from = QDate(2017, 4, 1);
    s.year_to = QDate(2018, 3, 31);
    s.current_user_id = 1;
    set_all_rights(true);
}

// The main menu closed (to the firm chooser) and opened again by its road link, as a
// working form's close opens it: from the call to the menu shown with its load done.
double menu_reopened_ms()
{
    if (auto* m = forms::find<frm_main_form_mer>()) m->unload();
    forms::unload_all();
    settle();
    const double ms = ms_of([] {
        open_main_menu();
        settle();
    });
    auto* m = forms::find<frm_main_form_mer>();
    if (!m || !m->isVisible()) fail("the main menu did not open");
    return ms;
}

void time_menu(const char* what)
{
    // The rates are stored: the load asks for none.
    if (!load_tds_rates(session_books())) save_tds_rates(session_books(), {Money(100000), Money(5), Money(), Money(), Money(), Money(), Money(), Money()});
    menu_reopened_ms();
    double best = 1e18;
    for (int i = 0; i < kRuns; ++i) best = std::min(best, menu_reopened_ms());
    std::printf("the main menu closed and opened again by its road link, %s, best of %d: %.1f ms\n", what, kRuns,
                best);
    std::fflush(stdout);
    forms::unload_all();
    settle();
}

// The busy year of the screen benchmarks on `backend`, written when missing.
void time_menu_on_busy_year(const QString& backend)
{
    reset_connections();
    busy_year::use_database(backend, 1);
    open_connection();
    busy_year::Year y = busy_year::find(main_db());
    if (y.rows == 0) {
        QElapsedTimer t;
        t.start();
        y = busy_year::write(main_db(), 1);
        std::printf("generated the busy year: %lld journal rows in %.0f s\n", y.rows, t.elapsed() / 1e3);
    }
    session(y.fid, y.yr_id);
    const bool pg = backend.startsWith("postgresql://");
    time_menu(pg ? "the busy year on PostgreSQL" : "the busy year on SQLite");
    reset_connections();
}

void menu_load_upgrade()
{
    run_schema_upgrade(session_books(), UpgradeCaller::main_menu);
    finish_schema_upgrade(session_books());
}

// A new program folder with a new embedded database holding one firm.
std::unique_ptr<QTemporaryDir> new_database()
{
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) fail("cannot make a temporary folder");
    reset_connections();
    platform::set_program_folder(dir->path());  // no cnI.ini: the embedded database
    open_connection();
    ::session().current_fid = main_db().insert("INSERT INTO firm_master (fnm, pls) VALUES (?, ?)", {"Bench Firm", "Byadgi"}, "fid");
    return dir;
}

void fill_year(db::Connection& c)
{
    const qint64 fid = ::session().current_fid;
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
    busy_year::quiet_offscreen_platform();
    QApplication app(argc, argv);
    ui::use_test_seam();
    wire_program();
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
        // The program's start mends the journal rows it finds unrepaired (their taxes empty)
        // before any menu opens: the menu then finds them mended, as it does in the program.
        // Rows written as an older program wrote them: the database's versions of the start's
        // steps are set back, as such a database has them.
        schema::set_versions_back(c);
        std::printf("the start-up's repairs over that year, %.1f ms\n", ms_of([] { upgrade_database(main_db()); }));
        std::printf("first load over that year (corrections write), %.1f ms\n", ms_of(menu_load_upgrade));
        std::printf("later load over that year, best of %d: %.1f ms\n", kRuns, best_ms(menu_load_upgrade));
        std::printf("  of which run_schema_upgrade: %.1f ms, finish_schema_upgrade: %.1f ms\n",
                    best_ms([] { run_schema_upgrade(session_books(), UpgradeCaller::main_menu); }), best_ms([] { finish_schema_upgrade(session_books()); }));
        session(::session().current_fid, 1);
        time_menu("over that year");
        reset_connections();
        dir.reset();

        QStringList backends = qEnvironmentVariable("YB_BENCH_BACKENDS").split(',', Qt::SkipEmptyParts);
        if (backends.isEmpty()) backends = {"sqlite", "postgresql://"};
        for (const QString& b : backends) {
            if (b.startsWith("postgresql://") && !busy_year::reachable(b)) {
                std::printf("PostgreSQL: no server at %s, left out\n", qPrintable(b));
                continue;
            }
            time_menu_on_busy_year(b.startsWith("postgresql://") ? b : QString("sqlite"));
        }
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
    return 0;
}

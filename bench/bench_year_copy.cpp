// The next year begun from the busy firm (busy_year.h), as the operator begins a year in a
// database of its own: the firm's database (its one year, or the last of a firm of several
// years kept in one database) is the previous year's, and a new, empty database the next
// year's. Timed, each step as the operator runs it: the empty database's first opening (the
// base schema), "Copy From Old Software" (every firm's masters, linked to last year's), and the
// carry-forward of the busy firm: "Get Last Year Closing Balance" (the accounts opened since
// the copy, then every closing balance), Get again, and "&Save" (the opening day written).
//
// Then the new year is checked:
//  - every account of the firm last year has its account this year, linked by its old id;
//  - each opening balance is the account's closing balance, summed afresh from last year's
//    journal rows (not from its kept totals), and no other row stands on the opening day;
//  - the program's own readers give the same balances before the new year's first day;
//  - this year's kept totals equal its rows (each maintenance rebuild finds nothing to put right);
//  - no lot, bag or invoice line is carried (the copy moves masters only);
//  - the previous year's database is as it was (its accounts' kept totals and its accounts).
// A check that fails ends the program.
//
// BUSY_YEAR_SCALE, BUSY_YEAR_YEARS, YB_BENCH_FOLDER, YB_BENCH_TAG and YB_BENCH_BACKENDS choose
// the firms as bench_menu_year does (BUSY_YEAR_YEARS=1,5: the copy after the first year and
// after the fifth). YB_BENCH_RUNS (3) runs each copy that many times, into a new database
// each time; the medians are listed at the end.
#include "busy_year.h"
#include "journal_data.h"
#include "engine/admin/mdl_carry_forward.h"
#include "engine/admin/mdl_copy_old_year.h"
#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/db.h"
#include "engine/platform/schema_account_day_totals.h"
#include "engine/platform/schema_day_totals.h"
#include "engine/platform/schema_journal_totals.h"
#include "engine/platform/schema_weight_totals.h"
#include "engine/platform/settings.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

namespace busy_year = bench::busy_year;
using bench::fail;

double ms_of(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// The previous year's database: the firm's own, as its copy of the program leaves it.
db::Target firm_database(const QString& backend, int scale, int years)
{
    const QString folder = busy_year::use_database(backend, scale, years);
    if (!backend.startsWith("postgresql://")) {
        db::Target t;
        t.sqlite_file = QDir(folder).filePath("Q1718.sqlite");
        return t;
    }
    QString err;
    const auto t = db::target_from_path(backend, busy_year::database_names(scale, years).first, QString(), &err);
    if (!t) fail(err);
    db::Target out = *t;
    out.timeout_seconds = 3600;
    return out;
}

// The next year's database of a run on a server: one a run, as a connection made once for
// the process keeps what it learnt of a database of its name.
QString next_database(int scale, int years, int run)
{
    return busy_year::database_names(scale, years).first.replace("_cur", QString("_next%1").arg(run));
}

void drop_database(const QString& backend, const QString& name)
{
    QString err;
    const auto t = db::target_from_path(backend, "postgres", QString(), &err);
    if (!t) fail(err);
    db::Connection admin("yb_bench_admin", *t, false);
    admin.exec("DROP DATABASE IF EXISTS " + db::checked_identifier(name));
}

// The next year's program folder with no database in it (SQLite), or on a server the next
// year's database dropped: the copy begins on an empty one each run.
void use_empty_next_year(const QString& backend, int scale, int years, int run)
{
    const bool pg = backend.startsWith("postgresql://");
    const QString base = qEnvironmentVariable("YB_BENCH_FOLDER");
    const QString kind = QString(pg ? "pg" : "sqlite") + (scale > 1 ? QString("_x%1").arg(scale) : QString()) +
                         (years > 1 ? QString("_%1y").arg(years) : QString()) + "_next";
    const QString folder = base.isEmpty() ? QDir::temp().filePath("yb_bench_busy_" + kind) : base + "/" + kind;
    reset_connections();
    QDir().mkpath(folder);
    platform::set_program_folder(folder);
    const QString next = next_database(scale, years, run);
    if (pg) {
        drop_database(backend, next);
        set_catalog_names(next, next + "_none");
    } else {
        for (const char* end : {"", "-wal", "-shm"}) QFile::remove(QDir(folder).filePath(QString("Q1718.sqlite") + end));
        set_catalog_names("Q1718", "Q1617");
    }
    QFile ini(QDir(folder).filePath("cnI.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail("cannot write " + ini.fileName());
    ini.write(("[DATABASE]\r\nPATH=" + (pg ? backend : QString(".")) + "\r\nTIMEOUT=3600\r\n").toUtf8());
}

struct Figures {
    double schema_ms = 0, copy_ms = 0, get_ms = 0, get_again_ms = 0, save_ms = 0, summed_ms = 0;
    int progress_calls = 0;
    int firms = 0, accounts = 0, balances = 0, written = 0;
};

// What the previous year's database holds of the firm, to see that the copy left it as it was.
QString last_year_state(db::Connection& old, qint64 fid)
{
    const auto r = old.first("SELECT COUNT(*) AS n, COALESCE(SUM(row_count), 0) AS rows_, COALESCE(SUM(credit), 0) AS cr, "
                             "COALESCE(SUM(debit), 0) AS dr FROM cash_book_account_totals WHERE fid = ?",
                             {fid});
    const qint64 accounts = old.scalar("SELECT COUNT(*) FROM head_master").toLongLong();
    return QString("%1 accounts, %2 with rows, %3 rows, %4 Cr, %5 Dr")
        .arg(accounts)
        .arg(r->i64("n"))
        .arg(r->i64("rows_"))
        .arg(r->money("cr").to_string(), r->money("dr").to_string());
}

void check(bool ok, const QString& what)
{
    if (!ok) fail("the new year is wrong: " + what);
}

// The new year against the previous one, as the header says.
void check_new_year(db::Connection& c, db::Connection& old, qint64 old_fid, const Books& b, Figures& f)
{
    // Every closing balance, summed afresh from last year's rows.
    QHash<qint64, Money> closing;
    f.summed_ms = ms_of([&] {
        for (const db::Row& r : old.query("SELECT hd_id, COALESCE(SUM(credit), 0) - COALESCE(SUM(debit), 0) AS bal FROM "
                                          "cash_book WHERE fid = ? AND tr_dt <= ? GROUP BY hd_id",
                                          {old_fid, b.year_from}))
            if (!r.money("bal").is_zero()) closing.insert(r.i64("hd_id"), r.money("bal"));
    });
    QHash<qint64, qint64> account_of_old;
    for (const db::Row& r : c.query("SELECT hd_id, old_hid FROM head_master WHERE fid = ? AND old_hid IS NOT NULL", {b.fid}))
        account_of_old.insert(r.i64("old_hid"), r.i64("hd_id"));
    const qint64 old_accounts = old.scalar("SELECT COUNT(*) FROM head_master WHERE fid = ?", {old_fid}).toLongLong();
    check(account_of_old.size() == old_accounts,
          QString("%1 accounts linked to last year's %2").arg(account_of_old.size()).arg(old_accounts));

    const QDate opening = posting::opening_balance_date(b);
    QHash<qint64, Money> opened;   // this year's account: credit less debit
    qint64 rows_of_day = 0;
    for (const db::Row& r : c.query("SELECT hd_id, credit, debit, entr_tp, prt FROM cash_book WHERE fid = ? AND tr_dt = ?",
                                    {b.fid, opening})) {
        ++rows_of_day;
        check(r.i64("entr_tp") == 10 && r.text("prt") == "Opening Balance", "a row of the opening day is no opening balance");
        check(r.is_null("credit") != r.is_null("debit"), "an opening balance with both sides or none");
        opened[r.i64("hd_id")] += r.money("credit") - r.money("debit");
    }
    const qint64 other_rows = c.scalar("SELECT COUNT(*) FROM cash_book WHERE fid = ? AND tr_dt <> ?", {b.fid, opening}).toLongLong();
    check(other_rows == 0, QString("%1 rows off the opening day").arg(other_rows));
    int carried = 0;
    for (auto it = closing.cbegin(); it != closing.cend(); ++it) {
        const qint64 to = account_of_old.value(it.key());
        check(to != 0, QString("last year's account %1 has no account this year").arg(it.key()));
        const Money want = it.value().round(2);
        if (want.is_zero()) continue;  // less than half a paisa carries nothing
        check(opened.value(to) == want, QString("account %1 opens at %2, closed at %3")
                                            .arg(to)
                                            .arg(opened.value(to).to_string(), it.value().to_string()));
        ++carried;
    }
    check(carried == opened.size() && rows_of_day == carried,
          QString("%1 rows on the opening day for %2 balances").arg(rows_of_day).arg(carried));

    // The program's readers, from the kept totals, give the same balances before the year.
    const journal_totals::Query q = journal_totals::by_account(journal_totals::before(b.fid, b.year_from));
    int read = 0;
    for (const db::Row& r : c.query("SELECT hd_id, credit, debit FROM (" + q.sql + ") s", q.params)) {
        check(r.money("credit") - r.money("debit") == opened.value(r.i64("hd_id")), "the kept totals' balance differs");
        ++read;
    }
    check(read == opened.size(), "the kept totals list other accounts");

    check(schema::rebuild_journal_totals(c, b.fid).empty(), "the journal totals differ from the rows");
    check(schema::rebuild_account_day_totals(c, b.fid).empty(), "the accounts' day totals differ from the rows");
    check(schema::rebuild_day_totals(c, b.fid).empty(), "the day totals differ from the rows");
    check(schema::rebuild_weight_totals(c, b.fid).empty(), "the kept weights differ from the rows");
    for (const char* table : {"daily_entry_master", "ind_wt_master", "invoice_details_master", "ind_wt_master_cmn"})
        check(c.scalar(QString("SELECT COUNT(*) FROM %1").arg(table)).toLongLong() == 0,
              QString("%1 rows carried into %2").arg(c.scalar(QString("SELECT COUNT(*) FROM %1").arg(table)).toLongLong()).arg(table));
    f.balances = carried;
}

Figures copy_once(const QString& backend, int scale, const busy_year::Year& last, int run)
{
    Figures f;
    db::Connection old("yb_bench_last_year", firm_database(backend, scale, last.years), false);
    const QString before = last_year_state(old, last.fid);
    use_empty_next_year(backend, scale, last.years, run);

    f.schema_ms = ms_of([] {
        open_connection();
        main_db();
    });
    db::Connection& c = main_db();
    CopyOldYearProgress progress;
    progress.row = [&](int, int) { ++f.progress_calls; };
    CopyOldYearResult copied;
    f.copy_ms = ms_of([&] { copied = copy_old_year(c, &old, progress); });
    if (copied.outcome != CopyOldYearOutcome::copied) fail(copy_old_year_refusal_text(copied.outcome));
    f.firms = copied.firms;
    f.accounts = copied.accounts;

    const qint64 fid = c.scalar("SELECT fid FROM firm_master WHERE old_fid = ?", {last.fid}).toLongLong();
    const auto year = c.first("SELECT yr_id, yr_fr, yr_to FROM trnct_master");
    const Books b{c, fid, year->i64("yr_id"), year->date("yr_fr"), year->date("yr_to"), 1, "bench"};
    check(b.year_from == last.from.addYears(1), "the new year does not follow the last one");
    const Books last_year = b.on(old);
    carry_forward::GetResult got;
    f.get_ms = ms_of([&] { got = carry_forward::get_last_year(b, &last_year); });
    if (got.outcome != carry_forward::GetOutcome::listed) fail(carry_forward::get_refusal_text(got.outcome));
    f.get_again_ms = ms_of([&] { got = carry_forward::get_last_year(b, &last_year); });
    check(got.accounts_added == 0, "a second Get added accounts");
    carry_forward::SaveResult saved;
    f.save_ms = ms_of([&] { saved = carry_forward::save_opening_balances(b, got.balances); });
    check(saved.unmatched.isEmpty(), "balances of accounts with no account this year");
    f.written = saved.rows_written;

    check_new_year(c, old, last.fid, b, f);
    check(last_year_state(old, last.fid) == before, "the previous year's database changed");
    reset_connections();
    if (backend.startsWith("postgresql://")) drop_database(backend, next_database(scale, last.years, run));
    return f;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}

int main(int argc, char** argv)
{
    busy_year::quiet_offscreen_platform();
    QCoreApplication app(argc, argv);
    QStringList backends = qEnvironmentVariable("YB_BENCH_BACKENDS").split(',', Qt::SkipEmptyParts);
    if (backends.isEmpty()) backends = {"sqlite", "postgresql://"};
    const int runs = std::max(1, qEnvironmentVariableIntValue("YB_BENCH_RUNS") ? qEnvironmentVariableIntValue("YB_BENCH_RUNS") : 3);
    std::vector<std::pair<QString, std::vector<Figures>>> table;
    try {
        for (const QString& b : backends) {
            const bool pg = b.startsWith("postgresql://");
            if (pg && !busy_year::reachable(b)) {
                std::printf("PostgreSQL: no server at %s, left out\n", qPrintable(b));
                continue;
            }
            const QString backend = pg ? b : "sqlite";
            for (int scale : busy_year::scales_asked()) {
                for (int years : busy_year::years_asked()) {
                    const busy_year::Year last = busy_year::open_years(backend, scale, years).back();
                    reset_connections();
                    const QString name = QString(pg ? "PostgreSQL " : "SQLite ") + busy_year::year_label(scale, last) +
                                         QString(" (%1 journal rows)").arg(last.rows);
                    std::printf("%s, the year after %s:\n", qPrintable(name), qPrintable(last.to.toString("dd-MM-yyyy")));
                    std::vector<Figures> all;
                    for (int run = 0; run < runs; ++run) {
                        const Figures f = copy_once(backend, scale, last, run);
                        std::printf("  run %d: schema %.0f ms; copy %.0f ms (%d firms, %d accounts, %d progress steps); "
                                    "Get %.0f ms, again %.0f ms; Save %.0f ms (%d balances); checked: the journal summed "
                                    "afresh in %.0f ms\n",
                                    run + 1, f.schema_ms, f.copy_ms, f.firms, f.accounts, f.progress_calls, f.get_ms,
                                    f.get_again_ms, f.save_ms, f.written, f.summed_ms);
                        std::fflush(stdout);
                        all.push_back(f);
                    }
                    table.emplace_back(name, all);
                }
            }
        }
    } catch (const db::Error& e) {
        fail(e.text());
    }
    std::printf("\nthe next year's copy, medians, ms: schema, Copy From Old Software, Get, Get again, Save "
                "(the old year's journal summed afresh, for the check)\n");
    for (const auto& [name, all] : table) {
        const auto med = [&all](double Figures::*m) {
            std::vector<double> v;
            for (const Figures& f : all) v.push_back(f.*m);
            return median(v);
        };
        std::printf("%-52s %8.0f %8.0f %8.0f %8.0f %8.0f  (%.0f)\n", qPrintable(name), med(&Figures::schema_ms),
                    med(&Figures::copy_ms), med(&Figures::get_ms), med(&Figures::get_again_ms), med(&Figures::save_ms),
                    med(&Figures::summed_ms));
    }
    reset_connections();
    return 0;
}

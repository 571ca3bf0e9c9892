// The books of one large firm: a year of 1,000,000 journal rows in ONE firm over 2,357
// accounts (opening balances, hand vouchers, bill postings of 20 traded items and the
// rest), with the lots, bags and sale lines the trading statement weighs. Times, best of
// a few runs in one process with the database open: the full trial balance (as on the
// year's end and as on a day inside a month), the all-accounts trial balance details,
// the balance sheet, the payables list, the trading statement of the year, one account's
// balance before a date and the day book's opening cash balance.
//
// Run with an argument "postgresql://[host[:port]]" to load the same journal into a
// PostgreSQL database of its own (dropped at the end, unless YB_BENCH_KEEP_PG is set, for a
// look at the plans) and time the trial balance there.
// YB_BENCH_FOLDER names a program folder to keep the generated SQLite database in and to
// reuse it from on a later run.
#include "journal_data.h"
#include "engine/admin/mdl_firm_seeding.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/final_accounts/mdl_balance_sheet.h"
#include "engine/books/stock/mdl_purchase_average_rate.h"
#include "engine/books/stock/mdl_stock_ledger.h"
#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/books/final_accounts/mdl_trading_statement.h"
#include "engine/books/final_accounts/mdl_trial_balance.h"
#include "engine/books/final_accounts/mdl_trial_balance_details.h"
#include "engine/app/session.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/db.h"
#include "engine/platform/schema_journal_totals.h"
#include "engine/platform/settings.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kRuns = 3;
constexpr int kJournal = 1000000;
constexpr int kHeads = 2357;
constexpr int kItems = 20;
constexpr int kLots = 20000;
constexpr int kBagsPerLot = 10;
constexpr int kItemRows = kJournal / 5;
constexpr int kWriteVouchers = 1000;
constexpr int kWriteRuns = 5;

// The standard groups that place an account somewhere, cycled over the accounts: every
// side of the balance sheet, the trading and profit and loss groups and the parties.
const qint64 kGroups[] = {1, 3, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 27, 28};

struct Firm {
    qint64 fid = 0;
    std::vector<qint64> heads;  // every account, the item accounts first
};

Firm generate(db::Connection& c)
{
    Firm f;
    db::Transaction tx(c);
    f.fid = c.insert("INSERT INTO firm_master (fnm, pls) VALUES ('Bench Traders', 'Byadgi')", {}, "fid");
    add_standard_account_groups(c);
    const TradedItems traded = add_traded_items(c, f.fid, kItems);
    f.heads = traded.accounts;
    for (int i = 0; (int)f.heads.size() < kHeads; ++i) {
        const qint64 gr = kGroups[i % (sizeof kGroups / sizeof kGroups[0])];
        f.heads.push_back(c.insert("INSERT INTO head_master (fid, hd_nm, tp, gr_id, pls, pmt) VALUES (?, ?, 1, ?, "
                                   "'Byadgi', ?)",
                                   {f.fid, QString("Account %1").arg(i + 1, 4, 10, QChar('0')), gr,
                                    (gr == 21 || gr == 22) ? QVariant(1) : QVariant()},
                                   "hd_id"));
    }

    CashBookWriter rows(c);
    QRandomGenerator rng(1718);
    const QDate first(2017, 4, 1);
    int n = 0;
    // Every account's opening balance, the day before the year.
    for (qint64 hd : f.heads) {
        const qint64 amount = 100 + rng.bounded(100000000);
        const bool credit = rng.bounded(2) == 0;
        rows.add(f.fid, hd, QDate(2017, 3, 31), credit ? std::optional(amount) : std::nullopt,
                 credit ? std::nullopt : std::optional(amount), 0, 10);
        ++n;
    }
    for (; n < kJournal; ++n) {
        const QDate d = first.addDays(rng.bounded(365));
        const qint64 amount = 100 + rng.bounded(100000000);
        const bool credit = rng.bounded(2) == 0;
        if (n < kItemRows) {
            rows.add_item_bill_row(f.fid, f.heads[size_t(rng.bounded(kItems))], d, amount, credit, n + 1);
        } else {
            const qint64 hd = f.heads[size_t(kItems + rng.bounded(kHeads - kItems))];
            rows.add(f.fid, hd, d, credit ? std::optional(amount) : std::nullopt,
                     credit ? std::nullopt : std::optional(amount), n / 3 + 1, n % 7 == 0 ? 1 : 0);
        }
    }
    // A few rows the payables list is told to pass over.
    c.exec("UPDATE cash_book SET is_ignore = 1 WHERE sr_no % 50 = 0");

    add_billed_lots(c, f.fid, f.heads[kItems], traded.items, kLots, kBagsPerLot, rng);
    tx.commit();
    return f;
}

void trial_balances(const char* backend)
{
    std::size_t lines = 0;
    for (const QDate& as_on : {session().year_to, QDate(2017, 12, 15)}) {
        const double ms = best_of_ms(kRuns, [&] { lines = trial_balance::lines(session_books(), trial_balance::View::full, as_on).size(); });
        std::printf("%s: full trial balance as on %s: %zu lines, best of %d: %.1f ms\n", backend,
                    qPrintable(as_on.toString("dd-MM-yyyy")), lines, kRuns, ms);
    }
}

// A database of its own on the PostgreSQL server, dropped at the end.
void on_postgres(const QString& setting, const QString& folder)
{
    const QString kept = qEnvironmentVariable("YB_BENCH_PG_DB");  // a database kept by an earlier run
    const QString name = kept.isEmpty() ? QString("yb_bench_totals_%1").arg(QCoreApplication::applicationPid()) : kept;
    QFile ini(folder + "/cnI.ini");
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ini.write(("[DATABASE]\r\nPATH=" + setting + "\r\n").toUtf8());
    ini.close();
    set_catalog_names(name, name + "_old");
    try {
        open_connection();
        if (kept.isEmpty()) {
            QElapsedTimer load;
            load.start();
            const Firm f = generate(main_db());
            main_db().exec("ANALYZE");
            std::printf("PostgreSQL: loaded %d journal rows in %.0f ms\n", kJournal, load.nsecsElapsed() / 1e6);
            session().current_fid = session().fid_arg = f.fid;
        } else {
            session().current_fid = session().fid_arg = main_db().scalar("SELECT MIN(fid) FROM firm_master").toLongLong();
        }
        trial_balances("PostgreSQL, just after the load");
        // The totals' rows are rewritten by every posting: right after a bulk load most of the
        // table is dead row versions, and the journal's visibility map is empty, until the
        // server's autovacuum has passed; the same figures once it has.
        main_db().exec("VACUUM ANALYZE cash_book_totals");
        main_db().exec("VACUUM ANALYZE cash_book");
        trial_balances("PostgreSQL, vacuumed");
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
    }
    reset_connections();
    if (qEnvironmentVariableIsSet("YB_BENCH_KEEP_PG") || !kept.isEmpty()) {
        std::printf("PostgreSQL database %s kept\n", qPrintable(name));
        return;
    }
    QString err;
    const db::Target admin = *db::target_from_path(setting, "postgres", QString(), &err);
    try {
        db::Connection a("bench_admin", admin, false);
        a.exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    } catch (const db::Error&) {
    }
}

}

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    const QString kept = qEnvironmentVariable("YB_BENCH_FOLDER");
    platform::set_program_folder(kept.isEmpty() ? dir.path() : kept);
    session().year_from = QDate(2017, 4, 1);
    session().year_to = QDate(2018, 3, 31);

    if (argc > 1) {
        on_postgres(QString::fromLocal8Bit(argv[1]), dir.path());
        return 0;
    }

    try {
        open_connection();  // no cnI.ini: the embedded database
        db::Connection& c = main_db();
        Firm f;
        if (c.scalar("SELECT COUNT(*) FROM trnct_master").toLongLong() > 0) {
            f.fid = c.scalar("SELECT MIN(fid) FROM firm_master").toLongLong();
            for (const db::Row& r : c.query("SELECT hd_id FROM head_master WHERE fid = ? ORDER BY hd_id", {f.fid}))
                f.heads.push_back(r.i64("hd_id"));
            std::printf("reusing the journal kept in %s\n", qPrintable(kept));
        } else {
            QElapsedTimer load;
            load.start();
            f = generate(c);
            c.exec("ANALYZE");
            std::printf("generated %d journal rows of one firm over %d accounts (%d item accounts), %d lots, %d bags "
                        "in %.0f ms\n",
                        kJournal, kHeads, kItems, kLots, kLots * kBagsPerLot, load.nsecsElapsed() / 1e6);
            c.insert("INSERT INTO trnct_master (yr_fr, yr_to) VALUES (?, ?)", {session().year_from, session().year_to}, "yr_id");
        }
        session().current_fid = session().fid_arg = f.fid;
        session().current_yr_id = c.scalar("SELECT MIN(yr_id) FROM trnct_master").toLongLong();

        trial_balances("SQLite");
        std::size_t n = 0;
        double ms = best_of_ms(kRuns, [&] { n = tb_details::all_accounts(session_books(), session().year_from, session().year_to).listed.size(); });
        std::printf("trial balance details of every account: %zu accounts, best of %d: %.1f ms\n", n, kRuns, ms);
        ms = best_of_ms(kRuns, [&] {
            const auto s = balance_sheet::compute(session_books());
            n = s.liabilities.size() + s.assets.size();
        });
        std::printf("balance sheet: %zu lines, best of %d: %.1f ms\n", n, kRuns, ms);
        ms = best_of_ms(kRuns, [&] { n = payments::payables_list(session_books(), QString(), session().year_to, Money(-1000000000)).size(); });
        std::printf("payables list: %zu parties, best of %d: %.1f ms\n", n, kRuns, ms);
        ms = best_of_ms(kRuns, [&] {
            const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
            n = st.rows.size() + st.incomes.size() + st.expenses.size();
        });
        std::printf("trading statement of the year: %zu lines, best of %d: %.1f ms\n", n, kRuns, ms);
        // Where the time goes, over every traded item.
        std::vector<std::pair<qint64, qint64>> traded;  // item, its account
        for (const db::Row& r : c.query("SELECT it_id, it_nm FROM item_master WHERE is_trading = 1 ORDER BY it_id"))
            traded.push_back({r.i64("it_id"), c.scalar("SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ?",
                                                       {f.fid, trading::item_account_name(r.text("it_nm"))})
                                                  .toLongLong()});
        const Books books = session_books().of_firm(f.fid);
        const std::pair<const char*, std::function<void(qint64, qint64)>> parts[] = {
            {"journal figures", [&](qint64, qint64 hd) {
                 trading::item_journal_figures(main_db(), f.fid, hd, session().year_from, session().year_to); }},
            {"opening balance", [&](qint64, qint64 hd) { head_opening_balance(books, hd, session().year_from); }},
            {"opening stock weight", [&](qint64 it, qint64) {
                 item_stock_weight_on_date(books, session().year_from.addDays(-1), f.fid, it); }},
            {"weight figures (the statement reads them for all items at once)", [&](qint64 it, qint64) {
                 trading::item_weight_figures(main_db(), f.fid, it, QString(), session().year_from, session().year_to); }},
            {"closing stock", [&](qint64 it, qint64) { closing_stock_upto(books, it, session().year_to); }},
            {"average purchase rate", [&](qint64 it, qint64) { purchase_average_rate_upto(books, session().year_to, it); }},
        };
        for (const auto& [what, run] : parts) {
            const double part_ms = best_of_ms(kRuns, [&] {
                for (const auto& [it, hd] : traded) run(it, hd);
            });
            std::printf("  %s of %zu items: %.1f ms\n", what, traded.size(), part_ms);
        }
        // What the expense and income sides and the reads of all items at once cost besides.
        c.exec("UPDATE item_master SET is_trading = 0 WHERE it_id <> ?", {traded.front().first});
        ms = best_of_ms(kRuns, [&] { trading::trading_statement(session_books(), session().year_from, session().year_to); });
        c.exec("UPDATE item_master SET is_trading = 1");
        std::printf("  the statement of one traded item: %.1f ms\n", ms);

        // One account's balance before a date: many accounts and dates, each call timed.
        QRandomGenerator rng(32);
        constexpr int kCalls = 2000;
        double total = 0, worst = 0;
        for (int i = 0; i < kCalls; ++i) {
            const qint64 hd = f.heads[size_t(kItems + rng.bounded(kHeads - kItems))];
            const QDate d = session().year_from.addDays(rng.bounded(365));
            QElapsedTimer t;
            t.start();
            head_opening_balance(books, hd, d);
            const double one = t.nsecsElapsed() / 1e6;
            total += one;
            worst = std::max(worst, one);
        }
        std::printf("one account's balance before a date: %d calls, mean %.3f ms, slowest %.3f ms\n", kCalls,
                    total / kCalls, worst);
        ms = best_of_ms(kRuns, [&] { non_posting_balance_before(books, QDate(2018, 2, 20)); });
        std::printf("day book's opening cash balance (before 20-02-2018): best of %d: %.1f ms\n", kRuns, ms);

        // The totals' cost on the write side: vouchers of four lines posted through the posting
        // service (each its own transaction) and deleted again, with the totals' triggers and
        // without them (dropped for the run), in turns, best of each.
        struct Cost {
            double wall = 1e18, cpu = 1e18;
            void take(double w, double c) { wall = std::min(wall, w); cpu = std::min(cpu, c); }
        };
        const auto vouchers_posted_and_deleted = [&](Cost& post, Cost& del) {
            QRandomGenerator r(5);
            const auto some_account = [&] { return f.heads[size_t(kItems + r.bounded(kHeads - kItems))]; };
            std::vector<qint64> posted;
            QElapsedTimer t;
            t.start();
            double cpu = cpu_ms();
            for (int i = 0; i < kWriteVouchers; ++i) {
                posting::Posting p;
                p.fid = f.fid;
                p.date = session().year_from.addDays(r.bounded(365));
                p.entr_tp = 1;
                Money total;
                for (int l = 0; l < 3; ++l) {
                    const Money a = Money::from_units(100 + r.bounded(100000000));
                    total += a;
                    p.lines.push_back(posting::Line::debit(some_account(), a));
                }
                p.lines.push_back(posting::Line::credit(some_account(), total));
                posted.push_back(posting::post(session_books().on(c), p).q_id);
            }
            post.take(t.nsecsElapsed() / 1e6, cpu_ms() - cpu);
            t.restart();
            cpu = cpu_ms();
            for (qint64 q : posted) {
                db::Transaction tx(c);
                c.exec("DELETE FROM cash_book WHERE fid = ? AND q_id = ?", {f.fid, q});
                tx.commit();
            }
            del.take(t.nsecsElapsed() / 1e6, cpu_ms() - cpu);
        };
        Cost with_post, with_delete, without_post, without_delete;
        for (int run = 0; run < kWriteRuns; ++run) {
            vouchers_posted_and_deleted(with_post, with_delete);
            schema::drop_journal_totals_triggers(c);
            vouchers_posted_and_deleted(without_post, without_delete);
            schema::ensure_journal_totals(c);
        }
        const auto line = [](const char* what, const Cost& with, const Cost& without) {
            std::printf("%s, best of %d: with the totals %.0f ms (%.0f ms of processor time), without %.0f ms "
                        "(%.0f ms of processor time): %+.1f %% (processor time %+.1f %%)\n",
                        what, kWriteRuns, with.wall, with.cpu, without.wall, without.cpu,
                        100 * (with.wall / without.wall - 1), 100 * (with.cpu / without.cpu - 1));
        };
        line("posting 1,000 vouchers of 4 lines, each its own transaction", with_post, without_post);
        line("deleting them, a voucher a transaction", with_delete, without_delete);

        // The totals themselves: the check of the firm's totals against the journal, and their
        // first build when a database that has none is opened.
        ms = best_of_ms(kRuns, [&] {
            if (!schema::rebuild_journal_totals(c, f.fid).empty()) fail("the totals differed from the journal");
        });
        std::printf("check of the firm's journal totals against the journal: best of %d: %.1f ms\n", kRuns, ms);
        schema::drop_journal_totals_triggers(c);
        c.exec("DROP TABLE cash_book_totals");
        QElapsedTimer build;
        build.start();
        schema::ensure_journal_totals(c);
        std::printf("first build of the totals from %d journal rows: %.0f ms, %lld totals rows\n", kJournal,
                    build.nsecsElapsed() / 1e6, c.scalar("SELECT COUNT(*) FROM cash_book_totals").toLongLong());
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
    return 0;
}

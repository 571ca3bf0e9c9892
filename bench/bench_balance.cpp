// Balance queries over a large journal on the embedded database: the grouped
// balance of every account of a firm up to a date (as the trial balance reads it)
// and the balance of one account up to a date (as the ledgers and bills read it).
// Prints the query plans and the best time of a few runs of each.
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

namespace {

constexpr int kFirms = 5;
constexpr int kAccounts = 2000;       // over all firms
constexpr int kRows = 1000000;
constexpr int kRuns = 5;

void fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::exit(1);
}

double best_ms(const std::function<void()>& run)
{
    double best = 1e18;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

void print_plan(db::Connection& c, const QString& sql, const db::Params& params)
{
    for (const db::Row& r : c.query("EXPLAIN QUERY PLAN " + sql, params))
        std::printf("    plan: %s\n", qPrintable(r.text("detail")));
}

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

        QElapsedTimer load;
        load.start();
        {
            db::Transaction tx(c);
            for (int f = 1; f <= kFirms; ++f)
                c.exec("INSERT INTO firm_master (fnm, pls) VALUES (?, ?)", {QString("Firm %1").arg(f), "Byadgi"});
            // Account i belongs to firm (i % kFirms) + 1.
            for (int i = 1; i <= kAccounts; ++i)
                c.exec("INSERT INTO head_master (fid, hd_nm) VALUES (?, ?)", {(i % kFirms) + 1, QString("Account %1").arg(i)});
            QSqlQuery q(c.qdb());
            if (!q.prepare("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, debit, q_id, entr_tp, prt) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"))
                fail(q.lastError().text());
            QRandomGenerator rng(1718);
            const QDate first(2017, 4, 1);
            for (int n = 0; n < kRows; ++n) {
                const int hd = 1 + int(rng.bounded(kAccounts));
                const QDate d = first.addDays(rng.bounded(365));
                const qint64 amount = 100 + rng.bounded(100000000);  // ten-thousandths
                const bool credit = rng.bounded(2) == 0;
                q.bindValue(0, (hd % kFirms) + 1);
                q.bindValue(1, hd);
                q.bindValue(2, d.toString("yyyy-MM-dd"));
                q.bindValue(3, credit ? QVariant(amount) : QVariant());
                q.bindValue(4, credit ? QVariant() : QVariant(amount));
                q.bindValue(5, n / 3 + 1);
                q.bindValue(6, 0);
                q.bindValue(7, "By Cash");
                if (!q.exec()) fail(q.lastError().text());
            }
            tx.commit();
        }
        std::printf("generated %d cash_book rows (%d firms, %d accounts, one year) in %.0f ms\n",
                    kRows, kFirms, kAccounts, load.nsecsElapsed() / 1e6);

        const QDate upto(2017, 12, 31);
        const qint64 fid = 3;

        const QString grouped =
            "SELECT hd_id, COALESCE(SUM(credit), 0) - COALESCE(SUM(debit), 0) AS bal "
            "FROM cash_book WHERE fid = ? AND tr_dt <= ? GROUP BY hd_id";
        print_plan(c, grouped, {fid, upto});
        int accounts = 0;
        Money total;
        const double grouped_ms = best_ms([&] {
            const db::Rows rows = c.query(grouped, {fid, upto});
            accounts = int(rows.size());
            total = Money();
            for (const db::Row& r : rows) total += r.money("bal");
        });
        std::printf("grouped balance, firm %lld up to %s: %d accounts, net %s, best of %d: %.1f ms\n",
                    fid, qPrintable(upto.toString("dd-MM-yyyy")), accounts, qPrintable(total.to_string()),
                    kRuns, grouped_ms);

        const QString single =
            "SELECT COALESCE(SUM(credit), 0) - COALESCE(SUM(debit), 0) FROM cash_book "
            "WHERE fid = ? AND hd_id = ? AND tr_dt <= ?";
        const qint64 hd = 1002;  // an account of firm 3
        print_plan(c, single, {fid, hd, upto});
        Money balance;
        const double single_ms = best_ms([&] { balance = Money::from_db(c.scalar(single, {fid, hd, upto})); });
        std::printf("single-account balance, account %lld up to %s: %s, best of %d: %.2f ms\n",
                    hd, qPrintable(upto.toString("dd-MM-yyyy")), qPrintable(balance.to_string()), kRuns, single_ms);
        // A ledger walks many accounts in a row: the mean over 200 of them.
        QElapsedTimer many;
        many.start();
        for (int i = 0; i < 200; ++i)
            balance = Money::from_db(c.scalar(single, {fid, qint64(2 + 5 * i), upto}));
        std::printf("single-account balance, mean over 200 accounts: %.2f ms\n", many.nsecsElapsed() / 1e6 / 200);
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
    return 0;
}

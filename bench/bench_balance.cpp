// Balance queries over a large journal on the embedded database: the grouped
// balance of every account of a firm up to a date (as the trial balance reads it)
// and the balance of one account up to a date (as the ledgers and bills read it).
// Prints the query plans and the best time of a few runs of each.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

constexpr int kRuns = 5;

double best_ms(const std::function<void()>& run) { return best_of_ms(kRuns, run); }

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
            add_firms_and_accounts(c);
            CashBookWriter rows(c);
            QRandomGenerator rng(1718);
            const QDate first(2017, 4, 1);
            for (int n = 0; n < kRows; ++n) {
                const int hd = 1 + int(rng.bounded(kAccounts));
                const QDate d = first.addDays(rng.bounded(365));
                const qint64 amount = 100 + rng.bounded(100000000);  // ten-thousandths
                const bool credit = rng.bounded(2) == 0;
                rows.add((hd % kFirms) + 1, hd, d, credit ? std::optional(amount) : std::nullopt,
                         credit ? std::nullopt : std::optional(amount), n / 3 + 1, 0);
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

// The account master's heavy operations over a generated year on the embedded database:
// 20,000 accounts of one firm, a 1,000,000-row journal and 200,000 lots with a bag each.
// Times the list of accounts nothing names, the merge of an account that has 20,000
// journal rows and 2,000 lots, and the Update TIN listing of the 20,000 accounts.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/masters/frm_update_tin.h"
#include "engine/masters/mdl_account_merge.h"
#include "engine/masters/mdl_unused_accounts.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

// Counts only the generated parties; the 25 default accounts come on top.
constexpr int kHeads = 20000;
constexpr int kJournal = 1000000;
constexpr int kLots = 200000;
constexpr int kUnused = 2000;        // the last accounts have no rows at all
constexpr int kFromJournal = 20000;  // rows and lots of the account that is merged
constexpr int kFromLots = 2000;

// Times a single run, unlike a best of several: the merge changes the data and could not be
// repeated on the same rows.
double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// A time equal to the limit still passes. Going over only adds the mark to the line; the program
// carries on and its exit code does not change.
void report(const char* what, double took, double limit)
{
    std::printf("%-58s %9.1f ms  (limit %.0f ms)%s\n", what, took, limit, took <= limit ? "" : "  ** OVER **");
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded database
    ui::use_test_seam();

    try {
        open_connection();
        db::Connection& c = main_db();
        // This clock is read after ANALYZE, so the seconds printed cover that as well as the
        // inserts.
        QElapsedTimer load;
        load.start();
        std::vector<qint64> ids;
        {
            db::Transaction tx(c);
            // The statements below write fid 1 outright, which relies on this first insert into a
            // new database getting id 1.
            c.exec("INSERT INTO firm_master (fnm, pls) VALUES ('Firm 1', 'Byadgi')");
            c.exec("INSERT INTO firm_master (fnm, pls) VALUES ('Firm 2', 'Byadgi')");
            // The firm's default accounts come first.
            for (int i = 0; i < 25; ++i)
                c.exec("INSERT INTO head_master (fid, hd_nm, tp, gr_id) VALUES (1, ?, 100, 24)",
                       {i == 24 ? QString("Purchase Cess Account") : QString("Default %1").arg(i)});
            bench::Statement h(c);
            h.prepare("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id, tin) VALUES (1, ?, 'Byadgi', 1, 22, ?)");
            for (int i = 0; i < kHeads; ++i) {
                h.bindValue(0, QString("Party %1").arg(i, 5, 10, QChar('0')));
                // Every third party has an empty tin. The others get 29 and nine digits: party 7
                // has 29000000007.
                h.bindValue(1, i % 3 == 0 ? QString("") : QString("29%1").arg(i, 9, 10, QChar('0')));
                if (!h.exec()) fail(h.lastError().text());
                // ids[i] is the database id of party i. The loops below pick accounts by this
                // position, so the order of the inserts matters.
                ids.push_back(h.lastInsertId().toLongLong());
            }
            CashBookWriter w(c);
            const QDate first(2017, 4, 1);
            // Positions 0 to 17999 may get rows; 18000 to 19999 stay without any and are there for
            // the unused list to find.
            const int used = kHeads - kUnused;
            for (int i = 0; i < kJournal; ++i) {
                // The first account takes kFromJournal rows; the rest go round the used accounts.
                const qint64 hd = i < kFromJournal ? ids[0] : ids[size_t(1 + i % (used - 1))];
                // Even rows are credits and odd rows debits of the same amount, and i / 2 gives
                // both the same number: rows 4 and 5 share 2. The first account's 20,000 rows
                // therefore cancel out.
                const bool credit = i % 2 == 0;
                w.add(1, hd, first.addDays(i % 365), credit ? std::optional<qint64>(10000) : std::nullopt,
                      credit ? std::nullopt : std::optional<qint64>(10000), i / 2, 0);
            }
            bench::Statement lot(c);
            lot.prepare("INSERT INTO daily_entry_master (fid, hd_id, tranct_date, it_id, lot_number, no_of_bags, "
                        "exp1) VALUES (1, ?, ?, 1, ?, 1, ?)");
            bench::Statement bag(c);
            bag.prepare("INSERT INTO ind_wt_master (fid, hd_id, tranct_date, lot_code, ind_wt) VALUES (1, ?, ?, ?, 50)");
            for (int i = 0; i < kLots; ++i) {
                // The same sharing out as in the journal: position 0 takes the first 2,000 lots,
                // and each of the other 17,999 used accounts gets 11 or 12.
                const qint64 hd = i < kFromLots ? ids[0] : ids[size_t(1 + i % (used - 1))];
                const QString day = first.addDays(i % 365).toString("yyyy-MM-dd");
                lot.bindValue(0, hd);
                lot.bindValue(1, day);
                lot.bindValue(2, i);
                // Every 50th lot also names the second account in exp1, 4,000 lots in all; the
                // rest store NULL there.
                lot.bindValue(3, i % 50 == 0 ? QVariant(ids[1]) : QVariant());
                if (!lot.exec()) fail(lot.lastError().text());
                bag.bindValue(0, hd);
                bag.bindValue(1, day);
                // The bag points to its lot by the id just generated, so the lot has to be
                // inserted first. The bag row also carries the account itself.
                bag.bindValue(2, lot.lastInsertId());
                if (!bag.exec()) fail(bag.lastError().text());
            }
            tx.commit();
        }
        // Run after the load so that the query planner has statistics on the full tables; gathered
        // earlier, they would describe empty ones.
        c.exec("ANALYZE");
        std::printf("generated %d accounts, %d journal rows, %d lots in %.1f s\n", kHeads, kJournal, kLots,
                    load.nsecsElapsed() / 1e9);

        Session& s = session();
        s.current_fid = 1;
        s.current_user_id = 1;
        s.current_yr_id = 0;

        size_t unused = 0;
        // Listed before the merge, which takes the journal rows away from ids[0] and could change
        // the result.
        report("accounts with no transactions (listed)", ms([&] { unused = unused_accounts(session_books()).size(); }), 1000);
        std::printf("    %zu accounts listed\n", unused);

        // Looked up outside the timing, so the merge figure does not include this query.
        const qint64 cess = last_protected_account_id(session_books());
        report("merge: 20,000 journal rows and 2,000 lots",
               ms([&] {
                   // ids[0] is merged into ids[2]. Any result but merged ends in a failure, so a
                   // quick refusal is not reported as a good time.
                   if (merge_accounts(session_books(), ids[0], ids[2], cess) != AccountMergeResult::merged) fail("merge refused");
               }),
               2000);
        // Checks that the work was really done: no journal row may still name the merged account.
        if (c.scalar("SELECT count(*) FROM cash_book WHERE hd_id = ?", {ids[0]}).toLongLong() != 0)
            fail("rows left on the merged account");

        frm_update_tin* form = nullptr;
        // The time covers the whole of forms::get, the first request for this form in the process.
        report("Update TIN: listing the accounts", ms([&] { form = forms::get<frm_update_tin>(); }), 1000);
        // One row is taken off for the grid's heading row.
        std::printf("    %d rows in the grid\n", form->MSFlexGrid1->rows() - 1);
        // The forms go before the connections are reset, so no open form is left on a closed
        // database.
        forms::unload_all();
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
    return 0;
}

// The year's carry-forward on the embedded database: a previous year of 1,000,000 journal
// rows over 5,000 accounts of one firm, of which this year's copy knew the first 4,000.
// Get adds the other 1,000 and lists every closing balance; Save writes the opening day.
// Prints the plan of the grouped balance query and the time of each step.
#include "journal_data.h"
#include "engine/admin/mdl_carry_forward.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "engine/platform/schema_base.h"
#include "engine/platform/settings.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

// Accounts 1 to 4,000 exist in both years, 4,001 to 5,000 in the old one alone, and those are the
// 1,000 Get has to add. kOldAccounts also bounds the random account draw, so every journal row
// lands on an account that exists.
constexpr int kOldAccounts = 5000;
constexpr int kCopiedAccounts = 4000;
constexpr qint64 kOldFirm = 1;

// Runs the work once instead of taking the best of several: Get and Save change the database, so a
// repeat is a different case and is timed under its own label.
double time_ms(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded databases

    try {
        {
            // The old year's file needs its schema before open_old_connection() is called. The
            // block closes this first connection before the lasting one is opened, and the name
            // comes from previous_catalog() so that it is not spelled out here.
            db::Target t;
            t.sqlite_file = dir.filePath(previous_catalog() + ".sqlite");
            db::Connection made("bench_prev", t, true);
            schema::create_base_schema(made);
        }
        open_old_connection();
        db::Connection& old = old_db();
        open_connection();
        db::Connection& c = main_db();

        QElapsedTimer load;
        load.start();
        {
            // One transaction for the whole load: SQLite otherwise commits each INSERT by itself,
            // and a million commits would take far longer than the steps measured.
            db::Transaction tx(old);
            // The firm and account ids are written out, not left to the database, because this
            // year's rows point back at them through old_fid and old_hid.
            old.exec("INSERT INTO firm_master (fid, fnm, pls) VALUES (?, ?, ?)", {kOldFirm, "Firm 1", "Byadgi"});
            for (int i = 1; i <= kOldAccounts; ++i)
                old.exec("INSERT INTO head_master (hd_id, fid, hd_nm, pls, gr_id, tp) VALUES (?, ?, ?, ?, ?, 1)",
                         {i, kOldFirm, QString("Account %1").arg(i), "Byadgi", 21 + i % 2});
            CashBookWriter rows(old);
            // The fixed seed gives the same journal on every run, so times can be compared.
            // Adding, dropping or reordering a draw in the loop changes the data that follows.
            QRandomGenerator rng(1617);
            const QDate first(2016, 4, 1);
            for (int n = 0; n < kRows; ++n) {
                const int hd = 1 + int(rng.bounded(kOldAccounts));
                const qint64 amount = 100 + rng.bounded(100000000);
                const bool credit = rng.bounded(2) == 0;
                // Offsets run from 0 to 379: 365 is 1 April 2017 and 366 to 379 fall later, so the
                // query planned below leaves those rows out. One of credit and debit is set and
                // the other stays null. Rows 0 and 1 get number 1, rows 2 and 3 number 2.
                rows.add(kOldFirm, hd, first.addDays(rng.bounded(380)), credit ? std::optional(amount) : std::nullopt,
                         credit ? std::nullopt : std::optional(amount), n / 2 + 1, 0);
            }
            tx.commit();
        }
        {
            db::Transaction tx(c);
            const qint64 fid = c.insert("INSERT INTO firm_master (fnm, pls, old_fid) VALUES (?, ?, ?)",
                                        {"Firm 1", "Byadgi", kOldFirm}, "fid");
            use_year_2017_18(c, fid);
            // hd_id is left to the database here; old_hid carries last year's id and ties the two
            // accounts together.
            for (int i = 1; i <= kCopiedAccounts; ++i)
                c.exec("INSERT INTO head_master (fid, hd_nm, pls, old_hid) VALUES (?, ?, ?, ?)",
                       {fid, QString("Account %1").arg(i), "Byadgi", i});
            tx.commit();
        }
        std::printf("previous year: %d cash_book rows, %d accounts (%d known this year), made in %.0f ms\n", kRows,
                    kOldAccounts, kCopiedAccounts, load.nsecsElapsed() / 1e6);

        // The sums are grouped before the join, so head_master is matched once per account and not
        // once per journal row. Each SUM has its own COALESCE because an account with credits
        // alone has a null debit sum, which would turn the whole balance null.
        print_plan(old,
                   "SELECT h.hd_id, h.hd_nm, h.pls, s.balance FROM "
                   "(SELECT hd_id, COALESCE(SUM(credit), 0) - COALESCE(SUM(debit), 0) AS balance FROM cash_book "
                   "WHERE fid = ? AND tr_dt <= ? GROUP BY hd_id) s JOIN head_master h ON h.hd_id = s.hd_id AND h.fid = ?",
                   {kOldFirm, QDate(2017, 4, 1), kOldFirm});

        const Books books = session_books();
        const Books last_year = books.on(old);
        carry_forward::GetResult got;
        const double get_ms = time_ms([&] { got = carry_forward::get_last_year(books, &last_year); });
        std::printf("Get: %d accounts added, %zu balances listed (cash in hand %s): %.0f ms\n", got.accounts_added,
                    got.balances.size(), qPrintable(got.cash_in_hand().to_string()), get_ms);
        // Times Get on a year that already holds the added accounts. It overwrites got, so the
        // saves below work from this second list.
        const double again_ms = time_ms([&] { got = carry_forward::get_last_year(books, &last_year); });
        std::printf("Get again: %d accounts added, %zu balances listed: %.0f ms\n", got.accounts_added,
                    got.balances.size(), again_ms);

        carry_forward::SaveResult saved;
        const double save_ms = time_ms([&] { saved = carry_forward::save_opening_balances(books, got.balances); });
        std::printf("Save: %d opening balances written: %.0f ms\n", saved.rows_written, save_ms);
        // Saves the same list again, to time the replacing of rows the first save wrote.
        const double resave_ms = time_ms([&] { saved = carry_forward::save_opening_balances(books, got.balances); });
        std::printf("Save again: %lld rows replaced, %d written: %.0f ms\n", saved.rows_replaced, saved.rows_written,
                    resave_ms);
    } catch (const db::Error& e) {
        fail(e.text());
    }
    // Must run before dir is destroyed at the return: its destructor deletes the folder, and some
    // systems refuse to delete a database file that is still open.
    reset_connections();
    return 0;
}

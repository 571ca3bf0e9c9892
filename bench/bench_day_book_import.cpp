// The day-book import on the embedded database: a range of 10,000 workbook rows (5,000 as
// vouchers of two rows, 5,000 as cash rows) over 2,000 accounts with short codes, checked
// and saved in one go. Prints the best time of a few saves.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include "engine/tools/mdl_excel_import.h"
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

// Must be divisible by 4: a quarter of it is the number of two-row vouchers and half of it the
// number of cash rows, so 2,500 x 2 + 5,000 fills the range exactly.
constexpr int kRangeRows = 10000;
constexpr int kCodedAccounts = 2000;
constexpr int kRuns = 3;

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());

    try {
        open_connection();
        db::Connection& c = main_db();
        qint64 fid = 0;
        {
            db::Transaction tx(c);
            fid = c.insert("INSERT INTO firm_master (fnm, pls) VALUES (?, ?)", {"Firm 1", "Byadgi"}, "fid");
            use_year_2017_18(c, fid);
            // The short code is kept in the fax column. C1 to C2000 are written here, and the
            // first column of the grid uses the same form.
            for (int i = 1; i <= kCodedAccounts; ++i)
                c.exec("INSERT INTO head_master (fid, hd_nm, pls, fax) VALUES (?, ?, ?, ?)",
                       {fid, QString("Account %1").arg(i), "Byadgi", QString("C%1").arg(i)});
            tx.commit();
        }

        excel_import::Rows grid;
        // The heading is row 0, which is why the range saved below starts at 1 and ends at
        // kRangeRows. Data rows keep these eight columns in this order, with empty text where
        // there is no value.
        grid.push_back({"Code", "Vno", "", "Particulars", "Credit", "Debit", "Date", "Mark"});
        QRandomGenerator rng(1718);
        const QDate first(2017, 4, 1);
        // Draws 1 to 2,000, so each code in the grid belongs to an account and no row is refused
        // for an unknown one.
        auto code = [&] { return QString("C%1").arg(1 + rng.bounded(kCodedAccounts)); };
        // The remainder keeps the dates inside the year: v = 364 is 31 March 2018 and v = 365
        // starts again at 1 April 2017.
        for (int v = 1; v <= kRangeRows / 4; ++v) {
            const QString day = first.addDays(v % 365).toString("dd-MM-yyyy");
            // Made once per voucher and used on both rows, as credit and then as debit, so that
            // each voucher balances.
            const QString amount = QString::number(1 + rng.bounded(100000)) + ".50";
            grid.push_back({code(), QString::number(v), "", "To voucher", amount, "", day, "C"});
            grid.push_back({code(), QString::number(v), "", "By voucher", "", amount, day, "D"});
        }
        // Twenty rows a day over 250 days, up to 6 December 2017. The voucher number and the mark
        // stay empty, which sets these rows apart from the voucher rows.
        for (int n = 0; n < kRangeRows / 2; ++n) {
            const QString day = first.addDays(n / 20).toString("dd-MM-yyyy");
            const QString amount = QString::number(1 + rng.bounded(100000));
            const bool credit = rng.bounded(2) == 0;
            grid.push_back({code(), "", "", "Cash", credit ? amount : "", credit ? "" : amount, day, ""});
        }

        int written = 0;
        const Books books = session_books();
        // The same grid is saved in each run, so runs after the first meet the rows already
        // written. written keeps the count of the last run.
        const double ms = best_of_ms(kRuns, [&] {
            const excel_import::SaveResult r = excel_import::save_day_book(books, grid, {1, kRangeRows});
            // A refused range must end the run, or its short time could be taken as the best.
            if (r.refused()) fail(r.errors.join("\n"));
            written = r.written;
        });
        std::printf("day book: %d rows checked, %d journal rows written, best of %d: %.0f ms\n", kRangeRows, written,
                    kRuns, ms);
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
    return 0;
}

// The final accounts over a large journal on the embedded database: the full trial
// balance, the trial balance details of every account, the payables listing of every
// account and the balance sheet of one firm's year, each query with the fill of a grid,
// best of a few runs.
#include "journal_data.h"
#include "engine/admin/mdl_firm_seeding.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/final_accounts/mdl_balance_sheet.h"
#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/books/final_accounts/mdl_trial_balance.h"
#include "engine/books/final_accounts/mdl_trial_balance_details.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/settings.h"
#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kRuns = 3;

// The standard groups that place an account somewhere, cycled over the accounts.
const qint64 kGroups[] = {1, 3, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 27, 28};

}

// Fills one large journal, then measures four reports in turn, each with its query and the copying
// of its cells into a grid inside the timing. No limits are checked: the figures are for reading,
// and the status is 0 whenever the end is reached.
int main(int argc, char** argv)
{
    // Each figure is printed as it is measured, also when the output goes to a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Needed before QApplication is constructed; the grids below are then filled without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());

    try {
        open_connection();
        db::Connection& c = main_db();
        {
            db::Transaction tx(c);
            add_firms_and_accounts(c);
            add_standard_account_groups(c);
            // Walks the accounts in hd_id order through the 20 groups: the first account gets
            // group 1, the second 3, the twentieth 28 and the twenty-first 1 again. The ORDER BY
            // keeps the assignment the same on each run.
            int i = 0;
            for (const db::Row& r : c.query("SELECT hd_id FROM head_master ORDER BY hd_id"))
                c.exec("UPDATE head_master SET gr_id = ? WHERE hd_id = ?",
                       {kGroups[i++ % (sizeof kGroups / sizeof kGroups[0])], r.i64("hd_id")});
            CashBookWriter rows(c);
            QRandomGenerator rng(1718);
            const QDate first(2017, 4, 1);
            for (int n = 0; n < kRows; ++n) {
                // Account numbers are drawn from 1 to kAccounts, which relies on the accounts
                // being numbered from 1 without gaps.
                const int hd = 1 + int(rng.bounded(kAccounts));
                const QDate d = first.addDays(rng.bounded(365));
                // The added 100 keeps an amount from being zero; in ten-thousandths it is 0.01.
                const qint64 amount = 100 + rng.bounded(100000000);
                const bool credit = rng.bounded(2) == 0;
                // The firm follows from the account, so all rows of one account lie in one firm.
                // Exactly one of credit and debit is set. Three rows in a row share a number: n of
                // 0, 1 and 2 give 1, and n of 3 gives 2. Every seventh row passes 1 as its last
                // argument.
                rows.add((hd % kFirms) + 1, hd, d, credit ? std::optional(amount) : std::nullopt,
                         credit ? std::nullopt : std::optional(amount), n / 3 + 1, n % 7 == 0 ? 1 : 0);
            }
            // Parties on the payables list, and a few journal rows it is told to ignore.
            c.exec("UPDATE head_master SET pmt = 1 WHERE gr_id IN (21, 22)");
            // Marks the rows with sr_no 50, 100, 150 and so on, one in fifty.
            c.exec("UPDATE cash_book SET is_ignore = 1 WHERE sr_no % 50 = 0");
            tx.commit();
        }
        // The reports below take the firm and the year from the session through session_books(),
        // so these are set before the first measurement.
        session().current_fid = 3;
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        Grid grid;
        grid.set_cols(4);

        // Row 0 is left for the headings, hence 1 + n rows and a write to r + 1. Redrawing is off
        // while the cells are written, so that the grid does not repaint for each of them, and
        // must be turned on again at the end. The cell callback is asked for four columns in every
        // row.
        auto fill = [&](int n, const std::function<QString(int, int)>& cell) {
            grid.set_redraw(false);
            grid.set_rows(1 + n);
            for (int r = 0; r < n; ++r)
                for (int col = 0; col < 4; ++col) grid.set_text_matrix(r + 1, col, cell(r, col));
            grid.set_redraw(true);
        };

        // Shared by the four measurements: each run overwrites it inside its lambda, and the line
        // printed afterwards reads the last value.
        std::size_t n = 0;
        const double tb_ms = best_of_ms(kRuns, [&] {
            const auto lines = trial_balance::lines(session_books(), trial_balance::View::full, session().year_to);
            n = lines.size();
            fill(int(lines.size()), [&](int r, int col) {
                const auto& l = lines[r];
                return col == 0 ? QString::number(l.sno)
                       : col == 1 ? l.name
                       : col == 2 ? trial_balance::cell_text(l.credit)
                                  : trial_balance::cell_text(l.debit);
            });
        });
        std::printf("full trial balance of firm 3: %zu lines, best of %d: %.1f ms\n", n, kRuns, tb_ms);

        // This listing has its own number of columns, so it builds a new grid in each run, and
        // that construction counts in the figure.
        const double details_ms = best_of_ms(kRuns, [&] {
            const auto listed = tb_details::all_accounts(session_books(), session().year_from, session().year_to).listed;
            n = listed.size();
            Grid details;
            details.set_cols(tb_details::column_count);
            details.set_redraw(false);
            details.set_rows(1 + int(listed.size()));
            for (int r = 0; r < int(listed.size()); ++r) {
                // The cells are read by index up to column_count, so account_cells must return at
                // least that many for each account.
                const QStringList cells = tb_details::account_cells(listed[r], r + 1, tb_details::Listing::all_accounts);
                for (int col = 0; col < tb_details::column_count; ++col) details.set_text_matrix(r + 1, col, cells[col]);
            }
            details.set_redraw(true);
        });
        std::printf("all-accounts listing (trial balance details) of firm 3: %zu accounts, best of %d: %.1f ms\n", n,
                    kRuns, details_ms);

        const double list_ms = best_of_ms(kRuns, [&] {
            const auto parties = payments::payables_list(session_books(), QString(), session().year_to, Money(-1000000000));
            n = parties.size();
            // Name and balance go to columns 1 and 2. The other two are written as empty text, so
            // the fill still costs four writes a row.
            fill(int(parties.size()), [&](int r, int col) {
                return col == 1 ? parties[r].name : col == 2 ? format_00_00(parties[r].balance) : QString();
            });
        });
        std::printf("payables listing of every account: %zu parties, best of %d: %.1f ms\n", n, kRuns, list_ms);

        const double bs_ms = best_of_ms(kRuns, [&] {
            const auto sheet = balance_sheet::compute(session_books());
            n = sheet.liabilities.size() + sheet.assets.size();
            // Columns 0 to 3 are read from each line, so a line of the sheet must offer at least
            // four cells.
            fill(int(sheet.liabilities.size()), [&](int r, int col) { return sheet.liabilities[r][col]; });
        });
        std::printf("balance sheet of firm 3: %zu lines, best of %d: %.1f ms\n", n, kRuns, bs_ms);
    } catch (const db::Error& e) {
        fail(e.text());
    }
    // Stands after the try block, so the grid and the reference to the connection are already out
    // of scope, while the temporary folder still exists.
    reset_connections();
    return 0;
}

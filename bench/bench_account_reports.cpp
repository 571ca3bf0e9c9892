// The account reports over a large journal on the embedded database: the receivables of
// every place, the bill-wise statement of every listed party, the yearly ledger's fill,
// one group's balances and the year's transaction dates, each with the fill of a grid
// where the screen has one, best of a few runs.
#include "journal_data.h"
#include "engine/admin/mdl_firm_seeding.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/settings.h"
#include "engine/reports/account_reports/mdl_account_reports.h"
#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

// Each timed step runs three times and the fastest run is printed, so a step must be repeatable;
// its count or list is overwritten by each run.
constexpr int kRuns = 3;

// Parties (sundry creditors and debtors, half of the accounts), type-3 item accounts and
// ledger accounts of other groups.
qint64 group_of_account(int i) { return i % 4 == 0 ? 21 : i % 4 == 1 ? 22 : i % 4 == 2 ? 24 : 10; }

}

int main(int argc, char** argv)
{
    // Line buffering shows each result as its step ends, even when the output goes to a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Qt picks its platform while QApplication is being made, so this has to come first; the grid
    // then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());

    try {
        open_connection();
        db::Connection& c = main_db();
        {
            // The whole load is one transaction, which spares a commit for each row.
            db::Transaction tx(c);
            add_firms_and_accounts(c);
            add_standard_account_groups(c);
            int i = 0;
            for (const db::Row& r : c.query("SELECT hd_id FROM head_master ORDER BY hd_id")) {
                // The group follows the position in hd_id order, not the id itself. As 20 is a
                // multiple of 4, a place holds accounts of one group only: positions 1, 21 and 41
                // are all Place 1 in group 22.
                const qint64 gr = group_of_account(i);
                // Position splits group 24 in two: 2 gets tp 3, 6 gets tp 1, 10 gets tp 3 again.
                // The other groups have tp 1.
                c.exec("UPDATE head_master SET gr_id = ?, tp = ?, pls = ? WHERE hd_id = ?",
                       {gr, gr == 24 && i % 8 == 2 ? 3 : 1, QString("Place %1").arg(i % 20), r.i64("hd_id")});
                ++i;
            }
            CashBookWriter rows(c);
            // The fixed seed draws the same journal every time, so the times of two runs can be
            // compared.
            QRandomGenerator rng(1718);
            const QDate first(2017, 4, 1);
            for (int n = 0; n < kRows; ++n) {
                const int hd = 1 + int(rng.bounded(kAccounts));
                // Offsets 0 to 364 run from 1 April 2017 to 31 March 2018, the same year the
                // session is given below.
                const QDate d = first.addDays(rng.bounded(365));
                // Amounts count ten-thousandths: 100 to 100000099 is 0.0100 to 10000.0099, so no
                // row has a zero amount.
                const qint64 amount = 100 + rng.bounded(100000000);
                const bool credit = rng.bounded(2) == 0;
                // The first test wins: row 501 gets type 10, but row 1001 is a multiple of 7 and
                // gets type 1.
                const int entr_tp = n % 7 == 0 ? 1 : n % 500 == 1 ? 10 : 0;
                // The firm is worked out from the account, so all rows of one account stay in one
                // firm. Type 10 rows are dated 31 March 2017, the day before the year. A row has a
                // credit or a debit, never both. Rows 0 to 2 share the number 1, rows 3 to 5 the
                // number 2. The last two arguments are never filled together, and three rows in
                // five leave both empty.
                rows.add_document((hd % kFirms) + 1, hd, entr_tp == 10 ? first.addDays(-1) : d,
                                  credit ? std::optional(amount) : std::nullopt,
                                  credit ? std::nullopt : std::optional(amount), n / 3 + 1, entr_tp,
                                  n % 5 == 0 ? std::optional<qint64>(n) : std::nullopt,
                                  n % 5 == 1 ? std::optional<qint64>(n) : std::nullopt);
            }
            tx.commit();
        }
        // The timed calls below take their dates from the session, so it is filled before the
        // first of them.
        session().current_fid = 3;
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        Grid grid;
        grid.set_cols(7);
        std::size_t n = 0;

        std::vector<payments::PartyBalance> parties;
        const double list_ms = best_of_ms(kRuns, [&] {
            parties = payments::receivables_list(session_books(), QString(), session().year_to, Money(-1000000000));
            grid.set_redraw(false);
            // Row 0 is not written: party r goes to row r + 1, and an empty list still leaves one
            // row.
            grid.set_rows(1 + int(parties.size()));
            for (int r = 0; r < int(parties.size()); ++r) {
                grid.set_text_matrix(r + 1, 0, QString::number(r + 1));
                grid.set_text_matrix(r + 1, 2, parties[r].name);
                grid.set_text_matrix(r + 1, 3, format_00_00(parties[r].balance));
                grid.set_text_matrix(r + 1, 6, QString::number(parties[r].hd_id));
            }
            grid.set_redraw(true);
        });
        std::printf("receivables of every place of firm 3: %zu parties, best of %d: %.1f ms\n", parties.size(), kRuns,
                    list_ms);

        // Built from the last run's list and outside the timing, so the next figure covers the
        // bills alone.
        std::vector<qint64> ids;
        for (const payments::PartyBalance& p : parties) ids.push_back(p.hd_id);
        const double bills_ms =
            best_of_ms(kRuns, [&] { n = std::size_t(account_reports::fill_receivable_bills(session_books(), ids, session().year_to)); });
        std::printf("bill-wise statement of every listed party: %zu open bills, best of %d: %.1f ms\n", n, kRuns,
                    bills_ms);

        const double ledger_ms = best_of_ms(
            kRuns, [&] { n = std::size_t(account_reports::fill_ledger(session_books(), session().year_from, session().year_to, true)); });
        std::printf("yearly ledger fill of firm 3: %zu rows, best of %d: %.1f ms\n", n, kRuns, ledger_ms);

        const double group_ms = best_of_ms(kRuns, [&] {
            const account_reports::GroupListing l = account_reports::group_balances(session_books(), 22, session().year_from, session().year_to);
            n = l.rows.size();
            grid.set_redraw(false);
            grid.set_rows(1 + int(l.rows.size()));
            for (int r = 0; r < int(l.rows.size()); ++r) {
                grid.set_text_matrix(r + 1, 0, l.rows[r].name);
                grid.set_text_matrix(r + 1, 1, l.rows[r].credit_cell());
                grid.set_text_matrix(r + 1, 2, l.rows[r].debit_cell());
            }
            grid.set_redraw(true);
            // The sheet is written inside the timing, so this figure covers reading the balances,
            // filling the grid and the sheet together.
            account_reports::write_group_sheet(session_books(), l.rows, session().year_to);
        });
        std::printf("group-wise balances of sundry debtors with the sheet: %zu accounts, best of %d: %.1f ms\n", n,
                    kRuns, group_ms);

        const double dates_ms = best_of_ms(kRuns, [&] {
            const std::vector<QDate> dates = account_reports::transaction_dates(session_books(), session().year_from, session().year_to);
            n = dates.size();
            grid.set_redraw(false);
            // The steps share one grid, so each sets its own row count; the first run of a step
            // also pays for the change from the size the step before left.
            grid.set_rows(1 + int(dates.size()));
            for (int r = 0; r < int(dates.size()); ++r) grid.set_text_matrix(r + 1, 1, dates[r].toString("dd-MM-yyyy"));
            grid.set_redraw(true);
        });
        std::printf("transaction dates of the year: %zu days, best of %d: %.1f ms\n", n, kRuns, dates_ms);
    } catch (const db::Error& e) {
        fail(e.text());
    }
    // Connections are closed before main returns, because the temporary folder is deleted with its
    // QTemporaryDir at that point.
    reset_connections();
    return 0;
}

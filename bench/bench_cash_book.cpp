// The cash book and vouchers over a large journal on the embedded database: a voucher
// line's type-ahead and closing balance, a four-line journal voucher saved with its cash
// clean-up, the cash book editor listing a day of 50 hand-voucher rows, and the day book
// filling a year's cash book. Prints the query plans and the best time of a few runs.
#include "journal_data.h"
#include "screens/books/vouchers/frm_cash_book_details.h"
#include "screens/books/books_forms.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/vouchers/mdl_day_book.h"
#include "engine/books/vouchers/mdl_edit_cash_book.h"
#include "screens/books/vouchers/cash_book_grid.h"
#include "engine/books/vouchers/mdl_voucher_entry.h"
#include "engine/app/session.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

constexpr int kRuns = 5;

// Returns the shortest run in milliseconds. The minimum drops the runs slowed by cold caches or by
// other work on the machine, which an average would mix in. The start value of 1e18 is above any
// real time, and it is what comes back if runs is 0.
double best_ms(const std::function<void()>& run, int runs = kRuns)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

}

int main(int argc, char** argv)
{
    // Line buffering shows each result as soon as it is printed even when the output goes to a
    // pipe, where stdout is otherwise buffered in blocks; lines already printed also survive a
    // crash in a later step.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Qt reads this variable while QApplication is constructed, so it has to be set first. A value
    // already in the environment is kept, which lets the run use a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The full QApplication, not QCoreApplication, because list boxes, a grid and a form are
    // created below.
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded database
    ui::use_test_seam();                          // reports go to a PDF, nothing waits

    try {
        open_connection();
        db::Connection& c = main_db();
        // The generator gives account hd to firm (hd % kFirms) + 1. With five firms, firm 3 owns
        // accounts 2, 7, 12 and so on, and the fixed account numbers and names used below all
        // follow from that.
        const qint64 fid = 3;
        Session& s = session();
        // The session is filled before the first session_books() call, which is given no firm or
        // year of its own.
        s.current_fid = s.fid_arg = fid;
        s.year_from = QDate(2017, 4, 1);
        s.year_to = QDate(2018, 3, 31);
        s.current_user_id = 1;

        QElapsedTimer load;
        load.start();
        {
            db::Transaction tx(c);
            add_firms_and_accounts(c);
            CashBookWriter rows(c);
            // A fixed seed keeps the journal the same from run to run, so a changed time comes
            // from the code and not from the data.
            QRandomGenerator rng(1718);
            const QDate first(2017, 4, 1);
            for (int n = 0; n < kRows; ++n) {
                const int hd = 1 + int(rng.bounded(kAccounts));
                // Offsets 0 to 364 cover 1 April 2017 to 31 March 2018, exactly the session's
                // year.
                const QDate d = first.addDays(rng.bounded(365));
                const qint64 amount = 100 + rng.bounded(100000000);  // ten-thousandths
                const bool credit = rng.bounded(2) == 0;
                // Mostly postings, a fifth hand vouchers, a few opening balances.
                const int kind = int(rng.bounded(100));
                // Of the draws 0 to 99, 0 to 79 give type 0, 80 to 98 give type 1 and 99 alone
                // gives type 10: 80, 19 and 1 percent.
                const int entr_tp = kind < 80 ? 0 : kind < 99 ? 1 : 10;
                // Type 10 rows are dated 31 March 2017, the day before the year. A balance with
                // just an upper date limit counts them, while a query that starts at year_from
                // does not. Three rows in a row share a number, yet each has its own account, date
                // and amount.
                rows.add((hd % kFirms) + 1, hd, entr_tp == 10 ? first.addDays(-1) : d,
                         credit ? std::optional(amount) : std::nullopt, credit ? std::nullopt : std::optional(amount),
                         n / 3 + 1, entr_tp);
            }
            // The day the cash book editor lists: 50 hand-voucher rows of the firm.
            for (int n = 0; n < 50; ++n)
                rows.add(fid, 2 + 5 * n, QDate(2017, 9, 1), n % 2 ? std::optional<qint64>(1000000) : std::nullopt,
                         n % 2 ? std::nullopt : std::optional<qint64>(1000000), 2000000 + n / 2, 1);
            // The voucher saved below names this account in its last line, so it must be there
            // before the timing starts.
            c.exec("INSERT INTO head_master (fid, hd_nm, tp, gr_id) VALUES (?, 'Cash Account', 3, 24)", {fid});
            tx.commit();
        }
        std::printf("generated %d cash_book rows (%d firms, %d accounts, one year) in %.0f ms\n", kRows, kFirms,
                    kAccounts, load.nsecsElapsed() / 1e6);

        // A voucher line: the account's type-ahead, its closing balance, the particulars' type-ahead.
        const QDate day(2017, 9, 1);
        QLineEdit box;
        QListWidget names, places, ids, particulars;
        int found = 0;
        // Times the name search alone. The next measurement searches for the same text but also
        // fills two list boxes, so the two times show what the labels and widgets add.
        const double names_ms = best_ms([&] { found = int(head_names_like(c, fid, "Account 12", 0).size()); });
        std::printf("account type-ahead \"Account 12\": %d names, best of %d: %.2f ms\n", found, kRuns, names_ms);
        const double labels_ms = best_ms([&] { list_head_labels_like("Account 12", &names, &ids); });
        std::printf("account labels type-ahead \"Account 12\": %d labels, best of %d: %.2f ms\n", names.count(), kRuns,
                    labels_ms);
        const qint64 hd = 1002;  // an account of the firm
        // The SQL given to print_plan is written out here, apart from the timed call. If the
        // engine's query changes, this text has to be changed with it, or the printed plan
        // describes another statement.
        print_plan(c, "SELECT COALESCE(SUM(credit), 0) - COALESCE(SUM(debit), 0) FROM cash_book "
                      "WHERE fid = ? AND hd_id = ? AND tr_dt <= ?",
                   {fid, hd, day});
        Money balance;
        const Books books = session_books().of_firm(fid);
        const double balance_ms = best_ms([&] { balance = head_balance_upto(books, day, hd); });
        std::printf("closing balance of account %lld up to %s: %s, best of %d: %.2f ms\n", hd,
                    qPrintable(day.toString("dd-MM-yyyy")), qPrintable(balance.to_string()), kRuns, balance_ms);
        // The pattern has its wildcard at the end alone, so it is a prefix search. The doubled
        // backslash is one backslash in the SQL: it lets a typed % or _ be matched as a plain
        // character.
        print_plan(c, "SELECT DISTINCT prt FROM cash_book WHERE prt LIKE ? ESCAPE '\\' ORDER BY prt LIMIT 10",
                   {QString("By%")});
        const double prt_ms = best_ms([&] { list_particulars_like("By C", &particulars); });
        std::printf("particulars type-ahead \"By C\": %d entries, best of %d: %.2f ms\n", particulars.count(), kRuns,
                    prt_ms);

        // A four-line journal voucher with the cash clean-up.
        print_plan(c, "SELECT DISTINCT q_id FROM cash_book WHERE fid = ? AND hd_id = ? AND q_id IS NOT NULL",
                   {fid, qint64(2001)});
        // Counts the runs as they happen, and the count is printed in place of kRuns. Each run
        // writes to the journal, so a later one starts from the rows the earlier ones left.
        int saves = 0;
        const double save_ms = best_ms([&] {
            ++saves;
            // The voucher balances: 1000 + 500 in one amount column against 1200 + 300 in the
            // other. Changing one amount means changing the other side too. Accounts 2, 7 and 12
            // belong to firm 3.
            save_journal_voucher(session_books().on(c), day,
                                 {{"Account 2", "1000", "rent", ""},
                                  {"Account 7", "500", "rent", ""},
                                  {"Account 12", "", "rent", "1200"},
                                  {"Cash Account", "", "rent", "300"}},
                                 false);
        });
        std::printf("four-line voucher saved with the cash clean-up, best of %d: %.2f ms\n", saves, save_ms);

        // The cash book editor on the 50-row day: the listing and the grid.
        Grid grid;
        std::vector<JournalEntry> listed;
        // The left join keeps a journal row whose account is not found in head_master; an inner
        // join would drop it from the day.
        print_plan(c,
                   "SELECT c.sr_no FROM cash_book c LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
                   "WHERE c.fid = ? AND c.tr_dt = ? AND c.entr_tp = 1 ORDER BY c.sr_no",
                   {fid, day});
        // Listing and painting are timed together, as one opening of the day. The row count
        // printed is the size of listed, which can hold more than the 50 fixed rows, since random
        // hand vouchers of this firm may fall on the same day.
        const double day_ms = best_ms([&] {
            listed = entries_of_day(session_books(), day, EntrySet::hand_vouchers);
            paint_entries(&grid, EntryGrid::cash_book, listed);
        });
        std::printf("cash book editor, %s: %d rows listed and painted, best of %d: %.2f ms\n",
                    qPrintable(day.toString("dd-MM-yyyy")), int(listed.size()), kRuns, day_ms);

        // A year's cash book: the days with their balances, and the day book form's fill.
        std::vector<DayBookDay> days;
        print_plan(c,
                   "SELECT c.tr_dt, c.sr_no, c.credit, c.debit, c.prt, h.hd_nm FROM cash_book c "
                   "LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
                   "WHERE c.fid = ? AND c.entr_tp = 1 AND c.tr_dt >= ? AND c.tr_dt <= ?",
                   {fid, s.year_from, s.year_to});
        // This second query takes types 1 and 10 together and returns one sum per type and day,
        // whereas the one above returns the single type 1 rows.
        print_plan(c,
                   "SELECT entr_tp, tr_dt, SUM(credit), SUM(debit) FROM cash_book "
                   "WHERE fid = ? AND entr_tp <> 0 AND tr_dt >= ? AND tr_dt <= ? GROUP BY entr_tp, tr_dt",
                   {fid, s.year_from, s.year_to});
        const double year_ms = best_ms([&] { days = cash_book_days(session_books(), s.year_from, s.year_to, false); });
        int entries = 0;
        for (const DayBookDay& d : days) entries += int(d.entries.size());
        // back() on an empty vector is undefined, so a year without days prints an empty closing
        // balance.
        std::printf("a year's cash book read: %d days, %d entries, closing %s, best of %d: %.1f ms\n", int(days.size()),
                    entries, qPrintable(days.empty() ? QString() : days.back().closing.to_string()), kRuns, year_ms);
        auto* form = forms::get<frm_cash_book_details>();
        // Three runs here and two below instead of kRuns. Both numbers are repeated as plain text
        // in the printed lines and must be changed together with them.
        const double grid_ms = best_ms([&] { form->fill_cash_book_grid(s.year_from, s.year_to); }, 3);
        std::printf("a year's cash book filled into the day book's grid with its totals, best of 3: %.0f ms\n", grid_ms);
        // The days come from the form, so this step has to follow the grid fill above.
        const double copy_ms = best_ms([&] { fill_cash_book(session_books(), s.year_from, s.year_to, form->days()); }, 2);
        std::printf("the same book written to tmp_cshbk for its print, best of 2: %.0f ms\n", copy_ms);
    } catch (const db::Error& e) {
        fail(e.text());
    }
    // Forms go first, while the connections and the application object still exist: Qt widgets
    // must not outlive QApplication. The connections are then reset before dir deletes the folder
    // with the database.
    forms::unload_all();
    reset_connections();
    return 0;
}

// The balance of one account up to a date and the counter-account texts of a voucher
// (as the ledgers and the account statement ask them, row after row) over a
// generated 1,000,000-row journal on the embedded database in a temporary folder.
// Prints the query plans, the mean time per call and the best of a few runs.
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_hd_dtls.h"
#include "engine/common/mdl_particulars.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

constexpr int kCalls = 1000;     // calls per measured pass
constexpr int kRuns = 3;

// Mean milliseconds per call over the best of kRuns passes of kCalls calls.
double best_mean_ms(const std::function<void(int)>& call)
{
    // Higher than any real time, so the first pass always replaces it.
    double best = 1e18;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        // The index lets the caller take a different prepared input for each call, and each pass
        // repeats the same inputs.
        for (int i = 0; i < kCalls; ++i) call(i);
        best = std::min(best, t.nsecsElapsed() / 1e6 / kCalls);
    }
    return best;
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());  // no cnI.ini: the embedded database

    try {
        open_connection();
        db::Connection& c = main_db();

        // Vouchers of 2 to 4 rows: one credit and the rest debits, so every voucher
        // balances and the texts have one, or several, accounts to name.
        QElapsedTimer load;
        load.start();
        qint64 vouchers = 0;
        {
            // All rows go in under one transaction, as a commit for each voucher would dominate
            // the load.
            db::Transaction tx(c);
            add_firms_and_accounts(c);
            CashBookWriter rows(c);
            QRandomGenerator rng(1718);
            const QDate first(2017, 4, 1);
            int n = 0;
            // Counts rows, not vouchers: `n` moves on in the inner loop, so the journal ends at
            // exactly kRows.
            while (n < kRows) {
                const int firm = 1 + int(rng.bounded(kFirms));
                const QDate day = first.addDays(rng.bounded(365));
                // Two to four rows, cut to what is left of kRows. If one row is left, the voucher
                // is a single credit of 0, since it has no debits to add up.
                const int lines = std::min(2 + int(rng.bounded(3)), kRows - n);
                const int entr_tp = int(rng.bounded(3));  // 0 postings, 1 vouchers, 2 other hand vouchers
                ++vouchers;
                std::vector<qint64> debits;
                // One debit fewer than the rows, as row 0 is the credit. Debits of 500 and 700,
                // for example, give a credit of 1200 and three rows.
                for (int l = 1; l < lines; ++l) debits.push_back(100 + rng.bounded(100000000));
                qint64 total = 0;
                for (qint64 a : debits) total += a;
                for (int l = 0; l < lines; ++l, ++n) {
                    // An account of this firm; the first row is the credit of the voucher's total.
                    const int hd = int(rng.bounded(kAccounts / kFirms)) * kFirms + (firm == 1 ? kFirms : firm - 1);
                    // The account id encodes its firm: id % kFirms is firm - 1. For firm 1 that
                    // remainder is 0, so kFirms is added instead, which keeps the id from being 0.
                    // An entr_tp of 2 is stored as 0, so about two vouchers in three carry 0.
                    rows.add(firm, hd, day, l == 0 ? std::optional(total) : std::nullopt,
                             l == 0 ? std::nullopt : std::optional(debits[size_t(l - 1)]), vouchers,
                             entr_tp == 2 ? 0 : entr_tp);
                }
            }
            tx.commit();
        }
        // Run after the commit, so the planner's statistics cover the whole journal when the plans
        // are printed.
        c.exec("ANALYZE");
        std::printf("generated %d cash_book rows in %lld vouchers (%d firms, %d accounts, one year) in %.0f ms\n",
                    kRows, vouchers, kFirms, kAccounts, load.nsecsElapsed() / 1e6);

        // The inputs are drawn ahead of the measured passes, from a seed of their own, so drawing
        // them costs no measured time and they do not shift when the generator above changes.
        QRandomGenerator pick(42);
        std::vector<std::pair<qint64, qint64>> accounts;  // (fid, hd_id)
        std::vector<QDate> dates;
        std::vector<qint64> voucher_ids;
        for (int i = 0; i < kCalls; ++i) {
            const qint64 hd = 1 + pick.bounded(kAccounts);
            // Turns the account id back into its firm, the reverse of how the rows were made:
            // remainder 0 is firm 1, remainder 1 is firm 2. With another pairing the balance would
            // find no rows.
            accounts.push_back({(hd % kFirms) + 1, hd});
            dates.push_back(QDate(2017, 4, 1).addDays(pick.bounded(365)));
            // Voucher ids were handed out from 1 without gaps, so each number drawn has at least
            // one row.
            voucher_ids.push_back(1 + pick.bounded(vouchers));
        }

        std::printf("\nhead_balance_upto (one account, up to a date):\n");
        print_plan(c, "SELECT COALESCE(SUM(credit), 0) - COALESCE(SUM(debit), 0) FROM cash_book "
                      "WHERE fid = ? AND hd_id = ? AND tr_dt <= ?",
                   {accounts[0].first, accounts[0].second, dates[0]});
        const Books books = session_books();
        const double balance_ms = best_mean_ms([&](int i) {
            // The balance itself is dropped; only the time of the call matters here.
            head_balance_upto(books.of_firm(accounts[size_t(i)].first), dates[size_t(i)], accounts[size_t(i)].second);
        });
        std::printf("  %d calls over random accounts and dates, best of %d: %.3f ms per call\n", kCalls, kRuns,
                    balance_ms);

        std::printf("\nvoucher counter-account texts (entry_voucher_id, debit and credit side texts, "
                    "more-than-two-rows test):\n");
        print_plan(c, "SELECT COUNT(*) AS n, MIN(h.hd_nm) AS nm FROM cash_book c "
                      "JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid WHERE c.q_id = ? AND c.debit > ?",
                   {voucher_ids[0], Money(1)});
        std::vector<qint64> rows_of_vouchers;
        // The routines start from a journal row, as a statement does, so each voucher's lowest row
        // number is looked up beforehand, outside the timing.
        for (qint64 q : voucher_ids)
            rows_of_vouchers.push_back(c.scalar("SELECT MIN(sr_no) FROM cash_book WHERE q_id = ?", {q}).toLongLong());
        int multiple = 0;
        QString debit_text, credit_text;
        const double texts_ms = best_mean_ms([&](int i) {
            const std::optional<qint64> q = entry_voucher_id(books, rows_of_vouchers[size_t(i)]);
            // A row without a voucher has no texts to ask for, so the other three routines are
            // skipped.
            if (!q) return;
            debit_text = voucher_debit_side_text(books, *q);
            credit_text = voucher_credit_side_text(books, *q);
            if (voucher_has_many_rows(books, *q)) ++multiple;
        });
        std::printf("  %d statement rows, best of %d: %.3f ms per row (all four routines); e.g. \"%s\" / \"%s\"\n",
                    kCalls, kRuns, texts_ms, qPrintable(debit_text), qPrintable(credit_text));

        std::printf("\nparticulars_by_q_id (the newest statement's voucher particulars):\n");
        print_plan(c, "SELECT h.hd_nm, c.credit, c.debit FROM cash_book c "
                      "JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
                      "WHERE c.q_id = ? AND c.hd_id <> ? AND c.fid = ? "
                      "ORDER BY CASE WHEN c.debit IS NULL THEN 1 ELSE 0 END, c.debit DESC, c.sr_no",
                   {voucher_ids[0], 0, 1});
        QString q_id_particulars;
        const double particulars_ms = best_mean_ms([&](int i) {
            const qint64 q = voucher_ids[size_t(i)];
            auto r = c.first("SELECT fid, hd_id FROM cash_book WHERE q_id = ? ORDER BY sr_no LIMIT 1", {q});
            // The voucher's first row supplies the firm and the account whose counter-accounts are
            // wanted. `r` is used without a check because each voucher drawn has rows. The text of
            // the last call stays for the printed example.
            q_id_particulars = particulars_by_q_id(books.of_firm(r->i64("fid")), q, r->i64("hd_id"), 0).q_id_particulars;
        });
        std::printf("  %d vouchers, best of %d: %.3f ms per call (with the lookup of the voucher's firm); e.g. \"%s\"\n",
                    kCalls, kRuns, particulars_ms, qPrintable(q_id_particulars));
        std::printf("\n");
    } catch (const db::Error& e) {
        fail(e.text());
    }
    // Closes the connections while the temporary folder still exists; it is removed when main
    // returns.
    reset_connections();
    return 0;
}

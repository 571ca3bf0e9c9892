// The trading and profit and loss statement of one firm's year on the embedded database:
// a journal of 1,000,000 rows (a fifth of them bill postings on the accounts of 20 traded
// items), 200,000 weighed bags of billed lots, sale lines, and 400 direct and indirect
// expense and income accounts; the statement drawn up and laid into a grid, best of a
// few runs. BUSY_YEAR_SCALE (busy_year.h) measures the firm's data that many times as
// large beside it; YB_BENCH_FOLDER keeps each scale's database and uses it again.
#include "busy_year.h"
#include "journal_data.h"
#include "engine/admin/mdl_firm_seeding.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/stock/mdl_purchase_average_rate.h"
#include "engine/books/stock/mdl_stock_ledger.h"
#include "engine/books/final_accounts/mdl_trading_statement.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/settings.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace bench;

constexpr int kRuns = 3;
constexpr qint64 kFirm = 3;
constexpr int kItems = 20;
constexpr int kLots = 20000;
constexpr int kBagsPerLot = 10;
constexpr int kItemRows = kRows / 5;
const qint64 kExpenseGroups[] = {9, 10, 15, 19};

// The firm's data at `scale`: the journal's rows and the billed lots `scale` times as many,
// over the same items and accounts.
void generate(db::Connection& c, int scale, std::vector<qint64>& items, std::vector<qint64>& item_accounts)
{
    db::Transaction tx(c);
    add_firms_and_accounts(c);
    add_standard_account_groups(c);
    // The firm's 400 accounts go to the four groups of the statement's two sides.
    int i = 0;
    for (const db::Row& r : c.query("SELECT hd_id FROM head_master WHERE fid = ? ORDER BY hd_id", {kFirm}))
        c.exec("UPDATE head_master SET gr_id = ? WHERE hd_id = ?", {kExpenseGroups[i++ % 4], r.i64("hd_id")});
    const TradedItems traded = add_traded_items(c, kFirm, kItems);
    items = traded.items;
    item_accounts = traded.accounts;
    CashBookWriter rows(c);
    QRandomGenerator rng(1718);
    const QDate first(2017, 4, 1);
    for (qint64 n = 0; n < qint64(kRows) * scale; ++n) {
        const QDate d = first.addDays(rng.bounded(365));
        const qint64 amount = 100 + rng.bounded(100000000);
        const bool credit = rng.bounded(2) == 0;
        if (n < qint64(kItemRows) * scale) {
            rows.add_item_bill_row(kFirm, item_accounts[size_t(rng.bounded(kItems))], d, amount, credit, n + 1);
        } else {
            const int hd = 1 + int(rng.bounded(kAccounts));
            rows.add((hd % kFirms) + 1, hd, d, credit ? std::optional(amount) : std::nullopt,
                     credit ? std::nullopt : std::optional(amount), n / 3 + 1, n % 7 == 0 ? 1 : 0);
        }
    }
    add_billed_lots(c, kFirm, 1, items, kLots * scale, kBagsPerLot, rng);
    tx.commit();
    c.exec("ANALYZE");
}

void run_at(int scale)
{
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    const QString kept = kept_folder("trading", scale);
    reset_connections();
    platform::set_program_folder(kept.isEmpty() ? dir.path() : kept);
    const qint64 journal_rows = qint64(kRows) * scale;
    const int bags = kLots * kBagsPerLot * scale;

    try {
        open_connection();
        db::Connection& c = main_db();
        std::vector<qint64> items, item_accounts;
        // A kept folder's data is used again.
        for (const db::Row& r : c.query("SELECT it_id, it_nm FROM item_master WHERE is_trading = 1 ORDER BY it_id")) {
            items.push_back(r.i64("it_id"));
            item_accounts.push_back(c.scalar("SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ?",
                                             {kFirm, trading::item_account_name(r.text("it_nm"))})
                                        .toLongLong());
        }
        if (items.empty()) {
            QElapsedTimer t;
            t.start();
            generate(c, scale, items, item_accounts);
            std::printf("generated the data of scale %d in %.0f s\n", scale, t.elapsed() / 1e3);
        }
        session().current_fid = session().fid_arg = kFirm;
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);

        print_plan(c, "SELECT SUM(CASE WHEN p_bl_no IS NOT NULL THEN debit END) FROM cash_book WHERE fid = ? AND hd_id = ? "
                      "AND tr_dt >= ? AND tr_dt <= ? AND entr_tp = 0",
                   {kFirm, item_accounts[0], session().year_from, session().year_to});
        Grid grid;
        grid.set_cols(trading::kColumns);
        std::size_t lines = 0;
        const double ms = best_of_ms(kRuns, [&] {
            const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
            lines = st.rows.size() + st.incomes.size() + st.expenses.size();
            grid.set_redraw(false);
            grid.set_rows(int(st.rows.size()));
            for (size_t r = 0; r < st.rows.size(); ++r)
                for (int col = 0; col < trading::kColumns; ++col)
                    grid.set_text_matrix(int(r), col, st.rows[r].cells[size_t(col)]);
            grid.set_redraw(true);
        });
        std::printf("trading statement of firm 3 (%d items, %d bags, 400 expense and income accounts, %lld journal "
                    "rows): %zu lines, best of %d: %.1f ms\n",
                    kItems, bags, journal_rows, lines, kRuns, ms);
        // Where the time goes, over every item.
        const Books books = session_books();
        const std::pair<const char*, std::function<void(qint64, qint64, const QString&)>> parts[] = {
            {"journal figures", [](qint64, qint64 hd, const QString&) {
                 trading::item_journal_figures(main_db(), kFirm, hd, session().year_from, session().year_to); }},
            {"weight figures", [](qint64 it, qint64, const QString& nm) {
                 trading::item_weight_figures(main_db(), kFirm, it, nm, session().year_from, session().year_to); }},
            {"opening stock weight", [&books](qint64 it, qint64, const QString&) {
                 item_stock_weight_on_date(books, session().year_from.addDays(-1), kFirm, it); }},
            {"closing stock", [&books](qint64 it, qint64, const QString&) { closing_stock_upto(books, it, session().year_to); }},
            {"average purchase rate", [&books](qint64 it, qint64, const QString&) {
                 purchase_average_rate_upto(books, session().year_to, it); }},
            {"opening balance", [](qint64, qint64 hd, const QString&) {
                 head_opening_balance(session_books().of_firm(kFirm), hd, session().year_from); }},
        };
        for (const auto& [what, run] : parts) {
            const double part_ms = best_of_ms(kRuns, [&] {
                for (size_t k = 0; k < items.size(); ++k)
                    run(items[k], item_accounts[k], QString("Item %1").arg(k + 1));
            });
            std::printf("  %s of %d items: %.1f ms\n", what, kItems, part_ms);
        }
        // The statement of one traded item: what the expense and income sides cost besides.
        c.exec("UPDATE item_master SET is_trading = 0 WHERE it_id <> ?", {items.front()});
        const double one_ms = best_of_ms(kRuns, [&] { trading::trading_statement(session_books(), session().year_from, session().year_to); });
        c.exec("UPDATE item_master SET is_trading = 1");
        std::printf("  the statement of one traded item: %.1f ms\n", one_ms);
        std::fflush(stdout);
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const int scale : busy_year::scales_asked()) run_at(scale);
    return 0;
}

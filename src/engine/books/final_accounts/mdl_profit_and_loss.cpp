/*
 * Marks single accounts for the final accounts and works out one account's balance without its
 * closing rows. Both marks share one helper, which makes sure the column exists before setting it.
 */
#include "engine/books/final_accounts/mdl_profit_and_loss.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/platform/db.h"

namespace {

void set_flag(const Books& b, const char* column, qint64 hd_id)
{
    ensure_column(b.db, "head_master", column, "bit");
    heads::set_flag(b.db, column, hd_id);
}

}

void set_head_is_pl(const Books& b, qint64 hd_id) { set_flag(b, "is_pl", hd_id); }

void set_head_is_trading_acc(const Books& b, qint64 hd_id) { set_flag(b, "is_trading_Acc", hd_id); }

Money head_balance_outside_journal(const Books& b, const QDate& date, qint64 hd_id)
{
    // Every row from the journal totals, less the few marked jrnl (the year-end closing).
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    const std::optional<db::Row> marked =
        c.first("SELECT SUM(credit) AS cr, SUM(debit) AS dr FROM cash_book WHERE fid = ? AND hd_id = ? "
                "AND tr_dt <= ? AND jrnl IS NOT NULL",
                {fid, hd_id, date});
    // Closing rows cancel out a balance: with 0 left after a marked debit of 600, subtracting -600
    // gives back 600 in credit.
    return journal_totals::balance(c, journal_totals::upto(fid, date, hd_id)) -
           (marked ? marked->money("cr") - marked->money("dr") : Money());
}

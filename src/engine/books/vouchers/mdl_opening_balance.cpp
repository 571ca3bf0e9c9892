/*
 * Reads the entry type 10 rows of cash_book with the name and place of their accounts, and finds
 * an account from a name and place. Both balance lookups share one query, so they agree on row
 * order and on how absent places and amounts come out.
 */
#include "engine/books/vouchers/mdl_opening_balance.h"
#include "engine/common/mdl_account_lookups.h"

namespace {
std::vector<OpeningBalance> read(const Books& b, const QString& condition, const db::Params& more)
{
    // The firm id fills the first mark, so `more` must follow the order of the marks in
    // `condition`.
    db::Params params{b.fid};
    params.insert(params.end(), more.begin(), more.end());
    std::vector<OpeningBalance> out;
    for (const db::Row& r : b.db.query(
             "SELECT c.sr_no, c.tr_dt, c.hd_id, c.credit, c.debit, h.hd_nm, h.pls FROM cash_book c "
             "LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid WHERE c.fid = ? AND c.entr_tp = 10" +
                 condition + " ORDER BY c.sr_no",
             params)) {
        OpeningBalance o;
        o.sr_no = r.i64("sr_no");
        o.date = r.date("tr_dt");
        o.hd_id = r.i64("hd_id");
        o.name = r.text("hd_nm");
        o.place = r.text("pls").isEmpty() ? QString(" --") : r.text("pls");
        // A null amount stays nullopt, which keeps it apart from a stored zero.
        if (!r.is_null("credit")) o.credit = r.money("credit");
        if (!r.is_null("debit")) o.debit = r.money("debit");
        out.push_back(o);
    }
    return out;
}
}

std::vector<OpeningBalance> opening_balances(const Books& b) { return read(b, QString(), {}); }

std::optional<OpeningBalance> opening_balance_of(const Books& b, qint64 hd_id)
{
    const auto rows = read(b, " AND c.hd_id = ?", {hd_id});
    // Rows come by sr_no, so the front one has the lowest.
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

qint64 account_by_name_and_place(const Books& b, const QString& name, const QString& place)
{
    if (const qint64 id = head_id_by_name_and_place(b, name, place); id > 0) return id;
    return head_of_firm_named(b.db, b.fid, name).value_or(0);
}

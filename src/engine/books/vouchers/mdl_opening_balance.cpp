#include "engine/books/vouchers/mdl_opening_balance.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_connection.h"

namespace {
std::vector<OpeningBalance> read(const QString& condition, const db::Params& more)
{
    db::Params params{g().current_fid};
    params.insert(params.end(), more.begin(), more.end());
    std::vector<OpeningBalance> out;
    for (const db::Row& r : main_db().query(
             "SELECT c.sr_no, c.tr_dt, c.hd_id, c.credit, c.debit, h.hd_nm, h.pls FROM cash_book c "
             "LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid WHERE c.fid = ? AND c.entr_tp = 10" +
                 condition + " ORDER BY c.sr_no",
             params)) {
        OpeningBalance b;
        b.sr_no = r.i64("sr_no");
        b.date = r.date("tr_dt");
        b.hd_id = r.i64("hd_id");
        b.name = r.text("hd_nm");
        b.place = r.text("pls").isEmpty() ? QString(" --") : r.text("pls");
        if (!r.is_null("credit")) b.credit = r.money("credit");
        if (!r.is_null("debit")) b.debit = r.money("debit");
        out.push_back(b);
    }
    return out;
}
}

std::vector<OpeningBalance> opening_balances() { return read(QString(), {}); }

std::optional<OpeningBalance> opening_balance_of(qint64 hd_id)
{
    const auto rows = read(" AND c.hd_id = ?", {hd_id});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

qint64 account_by_name_and_place(const QString& name, const QString& place)
{
    g().found_head_id = 0;
    if (const qint64 id = head_id_by_name_and_place(session_books(), name, place); id > 0) return id;
    return head_id_by_name(session_books(), name);
}

#include "engine/common/mdl_ginning_tds.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_groups.h"

Money posting_credit_since_year_start(db::Connection& c, qint64 hd_id, const QDate& date)
{
    g().credit_total_result = Money::from_db(
        c.scalar("SELECT COALESCE(SUM(credit), 0) FROM cash_book WHERE fid = ? AND hd_id = ? AND entr_tp = 0 "
                 "AND tr_dt >= ? AND tr_dt <= ?",
                 {g().current_fid, hd_id, g().year_from, date}));
    return g().credit_total_result;
}

bool has_ginning_tds_debit(db::Connection& c, qint64 hd_id)
{
    return c.first("SELECT sr_no FROM cash_book WHERE fid = ? AND hd_id = ? AND is_ginning_tds = 1 AND entr_tp = 0 "
                   "AND debit > ? LIMIT 1",
                   {g().current_fid, hd_id, Money()})
        .has_value();
}

std::vector<posting::Line> rent_tds_lines(db::Connection& c, qint64 fid, qint64 party, Money tds)
{
    if (!(tds > Money())) return {};
    const posting::Columns marks{{"prt", "TDS Deducted"}, {"is_ginning_tds", 1}};
    const qint64 tds_account = find_or_create_head(c, fid, "TDS On Rent", 3, group_ids::others);
    return {posting::Line::credit(tds_account, tds, marks), posting::Line::debit(party, tds, marks)};
}

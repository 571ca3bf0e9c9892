#include "engine/books/payments/mdl_purchase_bill_agents.h"
#include "engine/platform/db.h"

std::optional<qint64> agent_of_purchase_bill(const Books& b, qint64 bill_no, const QDate& date)
{
    const QVariant agent = b.db.scalar("SELECT hd_id FROM daily_entry_master WHERE fid = ? AND purchase_bill_number = ? "
                                       "AND tranct_date = ? ORDER BY lot_code LIMIT 1",
                                       {b.fid, bill_no, date});
    if (!agent.isValid()) return std::nullopt;
    return agent.toLongLong();
}

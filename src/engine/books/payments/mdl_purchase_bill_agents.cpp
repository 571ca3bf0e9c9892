/*
 * Passes on the agent the lots give for a bill, turning an invalid answer into nullopt rather than
 * account 0.
 */
#include "engine/books/payments/mdl_purchase_bill_agents.h"
#include "engine/common/lots/lots.h"
#include "engine/platform/db.h"

std::optional<qint64> agent_of_purchase_bill(const Books& b, qint64 bill_no, const QDate& date)
{
    const QVariant agent = lots::agent_of_bill_on_date(b.db, b.fid, bill_no, date);
    if (!agent.isValid()) return std::nullopt;
    return agent.toLongLong();
}

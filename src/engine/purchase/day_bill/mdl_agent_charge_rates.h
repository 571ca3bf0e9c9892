#pragma once
#include <QDate>
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <map>
#include <optional>

// An agent's own charge rates on his account row: packing, hamali and weighman fee per
// bag, commission in percent of the goods amount, and the VAT basis (vat_to: 0
// "Standard", 1 "Only Bastini", -1 saved with no basis chosen). The day bills of agents
// outside the market towns are charged with them. A value absent is NULL on the row when
// read (the rates were never saved), and is left as stored when written.
struct AgentOwnRates {
    std::optional<Money> pkng_rate, hml_rate, wtf_rate, cmn_rate;
    std::optional<qint64> vat_to;
};

// The rates on the account row `hd_id`; nullopt when there is no such account.
std::optional<AgentOwnRates> agent_own_rates(db::Connection& c, qint64 hd_id);
// The same read with a step's other reads: `out` holds the rates once they are run.
void read_agent_own_rates_with(ReadsTogether& reads, qint64 hd_id, std::optional<AgentOwnRates>& out);
// The own rates of every agent with lots of the firm's day, read with a step's other reads.
void read_agents_own_rates_of_day_with(ReadsTogether& reads, qint64 fid, const QDate& date,
                                       std::map<qint64, AgentOwnRates>& out);

// Writes the values present on the books' firm's account, keeping the stored ones for
// the values absent; false when the firm has no such account (nothing written).
bool save_agent_charge_rates(const Books& b, qint64 hd_id, const AgentOwnRates& rates);

// The account's VAT basis; nullopt while its rates were never saved (or there is no
// such account of the books' firm).
std::optional<qint64> agent_vat_to(const Books& b, qint64 hd_id);

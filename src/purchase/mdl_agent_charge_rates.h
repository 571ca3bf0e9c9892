#pragma once
#include "platform/money.h"
#include <optional>

// An agent's own charge rates on his account row: packing, hamali and weighman fee per
// bag, commission in percent, and the VAT basis (vat_to: 0 "Standard", 1 "Only
// Bastini", -1 saved with no basis chosen, NULL while the rates were never saved). The
// day bills of agents outside the market towns are charged with them.
struct AgentChargeRates {
    Money packing;
    Money commission;
    Money hamali;
    Money weighman;
    qint64 vat_to = -1;
};

// Writes all five values on the current firm's account; false when the firm has no
// such account (nothing written).
bool save_agent_charge_rates(qint64 hd_id, const AgentChargeRates& rates);

// The account's VAT basis; nullopt while its rates were never saved (or there is no
// such account of the current firm).
std::optional<qint64> agent_vat_to(qint64 hd_id);

/*
 * Keeps an agent's charge rates on his head_master row, found by account id together with the firm
 * current in the global state; both functions open the connection before their statement.
 */
#include "purchase/mdl_agent_charge_rates.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"

bool save_agent_charge_rates(qint64 hd_id, const AgentChargeRates& r)
{
    open_connection();
    // The number of rows changed is the answer, so another firm's id gives false.
    return main_db().exec("UPDATE head_master SET pkng_rate = ?, cmn_rate = ?, hml_rate = ?, wtf_rate = ?, vat_to = ? "
                          "WHERE hd_id = ? AND fid = ?",
                          {r.packing, r.commission, r.hamali, r.weighman, r.vat_to, hd_id, g().current_fid}) > 0;
}

std::optional<qint64> agent_vat_to(qint64 hd_id)
{
    open_connection();
    const auto row = main_db().first("SELECT vat_to FROM head_master WHERE hd_id = ? AND fid = ?",
                                     {hd_id, g().current_fid});
    if (!row || row->is_null("vat_to")) return std::nullopt;
    return row->i64("vat_to");
}

/*
 * Reads and updates the charge rates held on head_master rows. The rate reads share one column
 * list and one row conversion, which must name the same columns. The two `_with` functions only
 * queue SQL; their callbacks fill `out` when the reads run. The rate reads select by hd_id without
 * testing the account's own fid, while the save and the VAT lookup require it to match.
 */
#include "engine/purchase/day_bill/mdl_agent_charge_rates.h"
#include <QStringList>

namespace {
const char* const kOwnRates = "SELECT hd_id, pkng_rate, hml_rate, wtf_rate, cmn_rate, vat_to FROM head_master";

AgentOwnRates own_rates_of(const db::Row* r)
{
    AgentOwnRates rates;
    // A NULL column leaves its optional empty, so a stored rate of zero stays distinct from none.
    if (!r->is_null("pkng_rate")) rates.pkng_rate = r->money("pkng_rate");
    if (!r->is_null("hml_rate")) rates.hml_rate = r->money("hml_rate");
    if (!r->is_null("wtf_rate")) rates.wtf_rate = r->money("wtf_rate");
    if (!r->is_null("cmn_rate")) rates.cmn_rate = r->money("cmn_rate");
    if (!r->is_null("vat_to")) rates.vat_to = r->i64("vat_to");
    return rates;
}
}

std::optional<AgentOwnRates> agent_own_rates(db::Connection& c, qint64 hd_id)
{
    const auto r = c.first(QString(kOwnRates) + " WHERE hd_id = ?", {hd_id});
    if (!r) return std::nullopt;
    return own_rates_of(&*r);
}

void read_agent_own_rates_with(ReadsTogether& reads, qint64 hd_id, std::optional<AgentOwnRates>& out)
{
    out.reset();
    // `out` is captured by reference and must outlive the run of `reads`.
    reads.add(QString(kOwnRates) + " WHERE hd_id = ?", {hd_id}, [&out](db::Rows&& rows) {
        if (!rows.empty()) out = own_rates_of(&rows.front());
    });
}

void read_agents_own_rates_of_day_with(ReadsTogether& reads, qint64 fid, const QDate& date,
                                       std::map<qint64, AgentOwnRates>& out)
{
    out.clear();
    reads.add(QString(kOwnRates) + " WHERE hd_id IN (SELECT hd_id FROM daily_entry_master WHERE fid = ? AND "
                                   "tranct_date = ?)",
              {fid, date}, [&out](db::Rows&& rows) {
                  // An agent whose rates are all NULL still gets an entry, with empty values.
                  for (const db::Row& r : rows) out[r.i64("hd_id")] = own_rates_of(&r);
              });
}

bool save_agent_charge_rates(const Books& b, qint64 hd_id, const AgentOwnRates& r)
{
    QStringList set;
    db::Params p;
    const auto put = [&](const char* column, const db::Param& value, bool present) {
        if (!present) return;
        set << QString(column) + " = ?";
        p.push_back(value);
    };
    put("pkng_rate", r.pkng_rate, r.pkng_rate.has_value());
    put("cmn_rate", r.cmn_rate, r.cmn_rate.has_value());
    put("hml_rate", r.hml_rate, r.hml_rate.has_value());
    put("wtf_rate", r.wtf_rate, r.wtf_rate.has_value());
    put("vat_to", r.vat_to, r.vat_to.has_value());
    const db::Params key{hd_id, b.fid};
    // With nothing to set the UPDATE would be malformed, so a count tells whether the account
    // exists.
    if (set.isEmpty())
        return b.db.scalar("SELECT COUNT(*) FROM head_master WHERE hd_id = ? AND fid = ?", key).toLongLong() > 0;
    // The key goes last to match the WHERE marks: with pkng_rate and vat_to present, the
    // parameters are pkng_rate, vat_to, hd_id, fid.
    p.insert(p.end(), key.begin(), key.end());
    return b.db.exec(
               db::writes({"head_master"}, "UPDATE head_master SET " + set.join(", ") + " WHERE hd_id = ? AND fid = ?"),
               p) > 0;
}

std::optional<qint64> agent_vat_to(const Books& b, qint64 hd_id)
{
    const auto row = b.db.first("SELECT vat_to FROM head_master WHERE hd_id = ? AND fid = ?",
                                     {hd_id, b.fid});
    if (!row || row->is_null("vat_to")) return std::nullopt;
    return row->i64("vat_to");
}

#include "engine/purchase/tds/mdl_commission_tds.h"
#include "engine/common/commission_register/commission_register.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_double_TDS.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/sql_marks.h"
#include <QStringList>
#include <algorithm>
#include <map>
#include <set>

namespace {

const char* const kTdsAccount = "TDS On Commission";

// A credit of a posted bill to an agent (a bill's own row, not a TDS pair): what the
// agent's commissions are read from.
struct BillCredit {
    qint64 p_bl_no = 0;
    QDate tr_dt;
    std::optional<Money> commission;  // the commission the row carries
};

using AgentBill = std::pair<qint64, qint64>;  // agent, purchase bill number

// Agents' bill credits of the firm dated from `from` on (to `to` when valid), with what their
// commission tables need besides: the bills' commission_master amounts (for bills posted
// without the commission on their credit), the agents' own bill numbers and their names.
// Read once for any number of agents; each agent's table is then put together from them.
class AgentCommissions {
public:
    using Reads = std::vector<std::pair<QString, db::Params>>;
    // The reads of the agents' credits dated from `from_sql` (an expression bound with
    // `from_params`) on, to `to` when valid, but the rows `gone` names (a save removes them
    // before it works the TDS out), and of what goes with them.
    // With `moved` (the first of `agents` the bill's new agent, the old one among them too):
    // the agent's own numbers of its bills are read as the move leaves its lots.
    static Reads reads(qint64 fid, const std::vector<qint64>& agents, const QString& from_sql,
                       const db::Params& from_params, const QDate& to = QDate(), const journal::Condition& gone = {},
                       const BillMovedBetween* moved = nullptr)
    {
        db::Params head{fid};
        for (const qint64 a : agents) head.push_back(a);
        const QString in_agents = " IN (" + db::marks(agents.size()) + ")";

        // The agent's rows are read by account and date ("+" keeps the entry type from
        // drawing the planner to the firm's whole year of postings).
        db::Params params = head;
        QString credits = " FROM cash_book WHERE fid = ? AND hd_id" + in_agents +
                          " AND credit IS NOT NULL AND p_bl_no IS NOT NULL AND +entr_tp = 0"
                          " AND COALESCE(is_commission_tds, 0) = 0 AND tr_dt >= " + from_sql;
        params.insert(params.end(), from_params.begin(), from_params.end());
        if (to.isValid()) {
            credits += " AND tr_dt <= ?";
            params.push_back(to);
        }
        // The bills' commission_master amounts, the agents' names and their own numbers of
        // those bills (from their lots) go with it: on a server, in the same round trip.
        db::Params own = head;
        own.insert(own.end(), params.begin(), params.end());
        // The bills' own numbers stay those of the bills read before the removals: a bill's
        // lots keep theirs.
        db::Params kept = params;
        QString kept_credits = credits;
        if (!gone.sql.isEmpty()) {
            kept_credits += " AND " + journal::not_among(gone.sql);
            kept.insert(kept.end(), gone.params.begin(), gone.params.end());
        }
        Reads out{{"SELECT hd_id, p_bl_no, tr_dt, commission" + kept_credits, kept},
                  commission_register::bill_amounts_of_agents_read(fid, agents),
                  heads::names_of_read(fid, agents),
                  {"SELECT hd_id, purchase_bill_number, MAX(agents_bill_number) AS abn FROM daily_entry_master"
                   " WHERE fid = ? AND hd_id" + in_agents + " AND agents_bill_number IS NOT NULL AND purchase_bill_number IN"
                   " (SELECT p_bl_no" + credits + ") GROUP BY hd_id, purchase_bill_number",
                   own}};
        if (moved) {
            // The agent's own numbers as its lots will give them once the day's lots moved
            // are its own: its lots, and those (their codes as the move names them).
            db::Params lots{agents.front(), fid, agents.front()};
            QString day_lots = "0 = 1";
            if (!moved->lot_codes.empty()) {
                day_lots = "tranct_date = ? AND lot_code IN (" + db::marks(moved->lot_codes.size()) + ")";
                lots.push_back(moved->date);
                for (const qint64 code : moved->lot_codes) lots.push_back(code);
            }
            lots.insert(lots.end(), params.begin(), params.end());
            out[3] = {"SELECT CAST(? AS BIGINT) AS hd_id, purchase_bill_number, MAX(agents_bill_number) AS abn"
                      " FROM daily_entry_master WHERE fid = ? AND (hd_id = ? OR (" + day_lots + "))"
                      " AND agents_bill_number IS NOT NULL AND purchase_bill_number IN (SELECT p_bl_no" + credits + ")"
                      " GROUP BY purchase_bill_number",
                      lots};
        }
        return out;
    }

    AgentCommissions() = default;
    AgentCommissions(db::Connection& c, qint64 fid, const std::vector<qint64>& agents, const QDate& from,
                     const QDate& to = QDate())
    {
        if (agents.empty()) return;
        take(c.query_together(reads(fid, agents, "?", {from}, to)));
    }
    // From the answers of reads(), in their order.
    void take(const std::vector<db::Rows>& read)
    {
        for (const db::Row& r : read[0]) {
            BillCredit b;
            b.p_bl_no = r.i64("p_bl_no");
            b.tr_dt = r.date("tr_dt");
            if (!r.is_null("commission")) b.commission = r.money("commission");
            credits_[r.i64("hd_id")].push_back(b);
        }
        for (const db::Row& r : read[1])
            if (!r.is_null("amt")) master_[{r.i64("hd_id"), r.i64("p_bl_no")}] = r.money("amt");
        for (const db::Row& r : read[2]) names_[r.i64("hd_id")] = r.text("hd_nm");
        for (const db::Row& r : read[3]) own_[{r.i64("hd_id"), r.i64("purchase_bill_number")}] = r.text("abn");
    }

    // What a bill being saved adds for its agent, as the journal, commission_master and the
    // bill's lots will hold it once its rows are written.
    void add_bill(qint64 agent, const BillCommission& bill)
    {
        std::vector<BillCredit>& credits = credits_[agent];
        for (const std::optional<Money>& commission : bill.credits) {
            BillCredit b;
            b.p_bl_no = bill.p_bl_no;
            b.tr_dt = bill.date;
            b.commission = commission;
            credits.push_back(b);
        }
        if (bill.master) {
            const auto [it, first] = master_.emplace(AgentBill{agent, bill.p_bl_no}, *bill.master);
            if (!first) it->second = (it->second + *bill.master);
        }
        if (bill.agents_bill_number) {
            const auto [it, first] = own_.emplace(AgentBill{agent, bill.p_bl_no}, *bill.agents_bill_number);
            if (!first && bill.agents_bill_number->compare(it->second, Qt::CaseInsensitive) > 0)
                it->second = *bill.agents_bill_number;
        }
    }

    // The commission_master rows of the agent's bill `from` carried to the bill `to` (a bill
    // posted again under a new number).
    void renumber_bill(qint64 agent, qint64 from, qint64 to)
    {
        const auto found = master_.find({agent, from});
        if (found == master_.end()) return;
        const Money amount = found->second;
        master_.erase(found);
        master_[{agent, to}] = amount;
    }

    // The bill `p_bl_no` moved from the agent `from` to `to`: its credits and commission_master
    // amounts (added to any `to` has of the bill, as the register's sum would hold them).
    void move_bill(qint64 from, qint64 to, qint64 p_bl_no)
    {
        std::vector<BillCredit>& left = credits_[from];
        std::vector<BillCredit>& moved = credits_[to];
        for (auto it = left.begin(); it != left.end();) {
            if (it->p_bl_no != p_bl_no) {
                ++it;
                continue;
            }
            moved.push_back(*it);
            it = left.erase(it);
        }
        if (const auto found = master_.find({from, p_bl_no}); found != master_.end()) {
            const Money amount = found->second;
            master_.erase(found);
            const auto [it, first] = master_.emplace(AgentBill{to, p_bl_no}, amount);
            if (!first) it->second = it->second + amount;
        }
    }

    // The agent's commission table over its credits that `keep` takes: one row per bill, dated
    // by its first credit, whose commission (the largest its credits carry, else the bill's
    // commission_master amount) is above 0; by date and then bill number, with the running
    // totals.
    template <typename Keep>
    CommissionTable table(qint64 agent, const Keep& keep) const
    {
        CommissionTable out;
        const auto found = credits_.find(agent);
        if (found == credits_.end()) return out;
        std::map<qint64, BillCredit> by_bill;
        for (const BillCredit& b : found->second) {
            if (!keep(b.tr_dt, b.p_bl_no)) continue;
            const auto [it, first] = by_bill.emplace(b.p_bl_no, b);
            if (first) continue;
            BillCredit& bill = it->second;
            if (b.tr_dt < bill.tr_dt) bill.tr_dt = b.tr_dt;
            if (b.commission && (!bill.commission || *b.commission > *bill.commission)) bill.commission = b.commission;
        }
        for (const auto& [p_bl_no, bill] : by_bill) {
            CommissionRow row;
            if (bill.commission) {
                row.commission = *bill.commission;
            } else if (const auto m = master_.find({agent, p_bl_no}); m != master_.end()) {
                row.commission = m->second;
            }
            if (row.commission <= Money()) continue;
            row.tr_dt = bill.tr_dt;
            row.p_bl_no = p_bl_no;
            if (const auto n = names_.find(agent); n != names_.end()) row.hd_nm = n->second;
            if (const auto own = own_.find({agent, p_bl_no}); own != own_.end()) row.agents_bill_number = own->second;
            out.push_back(row);
        }
        std::sort(out.begin(), out.end(), [](const CommissionRow& a, const CommissionRow& b) {
            return a.tr_dt != b.tr_dt ? a.tr_dt < b.tr_dt : a.p_bl_no < b.p_bl_no;
        });
        fill_running_totals(out);
        return out;
    }

private:
    std::map<qint64, std::vector<BillCredit>> credits_;
    std::map<AgentBill, Money> master_;
    std::map<AgentBill, QString> own_;
    std::map<qint64, QString> names_;
};

bool in_any_case(const QDate&, qint64) { return true; }

// The agent's position on its start date as columns last_bill and whole_day (TdsPosition),
// read from its TDS debits of that day; `start` is an SQL expression bound by
// `start_params`. Its parameters go to the end of `params`.
QString position_columns(qint64 fid, qint64 hd_id, const QString& start, const db::Params& start_params,
                         db::Params& params)
{
    const QString debits = " FROM cash_book WHERE fid = ? AND hd_id = ? AND is_commission_tds = 1"
                           " AND debit IS NOT NULL AND tr_dt = " + start;
    for (int i = 0; i < 2; ++i) {
        params.insert(params.end(), {fid, hd_id});
        params.insert(params.end(), start_params.begin(), start_params.end());
    }
    return "(SELECT COALESCE(MAX(p_bl_no), 0)" + debits + ") AS last_bill,"
           " CASE WHEN EXISTS (SELECT 1" + debits + " AND p_bl_no IS NULL) THEN 1 ELSE 0 END AS whole_day";
}

// The agent's position on its start date: the largest bill number of its TDS debits of that
// day, and whether one of them names no bill.
TdsPosition position_on(const db::Connection& c, const QDate& start, qint64 hd_id, qint64 fid)
{
    db::Params params;
    const QString columns = position_columns(fid, hd_id, "?", {start}, params);
    const auto r = c.first("SELECT " + columns, params);
    return {start, r ? r->i64("last_bill") : 0, r && r->flag("whole_day")};
}

// A commission (its date and bill) after the position, as is_after_position has it.
struct AfterPosition {
    TdsPosition pos;
    bool operator()(const QDate& day, qint64 bill) const
    {
        return day > pos.start || (day == pos.start && !pos.whole_day && bill > pos.last_bill);
    }
};

// The rows of a listing after the agent's start date.
CommissionTable listed_after_start(CommissionTable rows)
{
    for (CommissionRow& r : rows) r.after_start = true;
    return rows;
}

// One deduction to write: a credit to the TDS account and a debit to the agent of `tax`.
struct PlannedDeduction {
    QDate day;
    Money tax;
    QString particulars;
    qint64 p_bl_no = 0;
};

qint64 tds_account_of(db::Connection& c, qint64 fid)
{
    return find_or_create_head(c, fid, kTdsAccount, 3, group_ids::others);
}

posting::Posting deduction_posting(const TdsRun& run, qint64 account, const PlannedDeduction& d, qint64 q_id)
{
    posting::Posting p;
    p.fid = run.fid;
    p.date = d.day;
    p.entr_tp = 0;
    p.voucher = posting::VoucherId::given;
    p.q_id = q_id;
    p.common = {{"prt", d.particulars}, {"is_commission_tds", 1}, {"p_bl_no", d.p_bl_no}};
    // The processing form files the agent's half under no bill.
    const posting::Columns agent_half =
        run.route == TdsRoute::panel && run.processing_form ? posting::Columns{{"p_bl_no", db::Param()}}
                                                            : posting::Columns{};
    p.lines = {posting::Line::credit(account, d.tax), posting::Line::debit(run.agent, d.tax, agent_half)};
    return p;
}

void set_tds_start(db::Connection& c, const TdsRun& run, const QDate& day)
{
    heads::set_tds_start(c, run.fid, run.agent, day);
}

// Writes one deduction and moves the agent's start date to its day.
// Its rows go with the save's next wait: the run is a step of a larger save.
void write_deduction(const Books& b, const TdsRun& run, const PlannedDeduction& d, qint64 q_id)
{
    db::Connection& c = b.db;
    posting::Posting p = deduction_posting(run, tds_account_of(c, run.fid), d, q_id);
    p.sent_ahead = true;
    posting::post(b, p);
    set_tds_start(c, run, d.day);
}

// The run's voucher ids, ascending. On a server they are read from the ids' sequence (a read,
// so no number lock goes with it) and their qntr_master rows go in with the run's writes
// (store_voucher_ids); elsewhere they are taken as new_voucher_ids_on takes them.
std::vector<qint64> run_voucher_ids(db::Connection& c, const QDate& voucher_date, size_t count)
{
    if (count == 0) return {};
    if (c.is_sqlite()) return new_voucher_ids_on(c, voucher_date, count);
    return voucher_ids_from_sequence(c, count);
}

QString later_particulars(Money amount, const QString& agents_bill, bool plain)
{
    return "TDS for Commission " + (plain ? plain_number_text(amount) : format_00_00(amount)) + "-Bill No " +
           agents_bill.trimmed();
}

// A panel deduction of the row: the bill its particulars name and the number it is filed
// under.
struct PanelBill {
    QString text;
    qint64 filed = 0;
};
PanelBill panel_bill(const TdsRun& run, const CommissionRow& row)
{
    if (!run.processing_form) return {row.agents_bill_number, row.p_bl_no};
    const QString cell = processing_form_bill_cell(row);
    return {cell, read_leading_whole_number(cell)};
}

// The agent's position once a deduction of `bill` dated `day` is made (`whole_day`: one that
// names no bill on its agent's half).
void move_position(std::optional<TdsPosition>& pos, const QDate& day, qint64 bill, bool whole_day)
{
    if (pos && pos->start == day) {
        pos->last_bill = std::max(pos->last_bill, bill);
        pos->whole_day = pos->whole_day || whole_day;
    } else {
        pos = TdsPosition{day, bill, whole_day};
    }
}

// The deductions a posting-route walk of the table makes; `charged`: the agent already has
// its first TDS.
std::vector<PlannedDeduction> planned_at_posting(const TdsRun& run, const CommissionTable& table, bool charged)
{
    std::vector<PlannedDeduction> out;
    for (const CommissionRow& row : table) {
        const CommissionTdsRule& rule = commission_tds_rule(row.tr_dt);
        if (charged) {
            const Money tax = commission_tds_on(row.commission, row.tr_dt);
            if (tax <= Money()) continue;
            out.push_back({row.tr_dt, tax, later_particulars(row.commission, row.agents_bill_number, false), row.p_bl_no});
        } else if (row.running_total >= rule.threshold) {
            const Money tax = commission_tds_on(row.running_total, row.tr_dt);
            if (tax <= Money()) continue;
            // Filed under the bill being posted; a run that posts no bill files it under
            // the commission that reached the threshold, and so does a bill saved again whose
            // number is below that commission's: the agent's position on the day then knows
            // that commission taxed.
            out.push_back({row.tr_dt, tax, "First Time TDS for Commission " + format_00_00(row.running_total),
                           std::max(run.bill_in_progress, row.p_bl_no)});
            charged = true;
        }
    }
    return out;
}

int save_at_posting(const Books& b, const TdsRun& run, const CommissionTable& table, bool charged)
{
    const auto planned = planned_at_posting(run, table, charged);
    for (const PlannedDeduction& d : planned) write_deduction(b, run, d, run.voucher_id);
    return int(planned.size());
}

// Run_Tds on the posting route from the agent's state: the agent's table as
// load_agent_commissions loads it and its deductions as cmd_tds_Save works them out.
int run_at_posting(const Books& b, const TdsRun& run, const AgentTdsState& state, CommissionTable* table)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    CommissionTable rows;
    bool charged = state.charged;
    if (state.position) {
        rows = AgentCommissions(c, run.fid, {run.agent}, state.position->start).table(run.agent, AfterPosition{*state.position});
    } else {
        // TDS of the agent already in the books is taken back first, so the year is charged once.
        if (state.has_tds_rows) {
            clean_double_tds_on(c, run.agent, run.fid);
            charged = agent_has_commission_tds(c, run.agent, run.fid);
        }
        rows = GET_COMMISSION_AMOUNT(c, run.year_from, run.year_to, run.agent, run.fid);
    }
    const int written = rows.empty() ? 0 : save_at_posting(b, run, rows, charged);
    tx.commit();
    if (table) *table = std::move(rows);
    return written;
}

// One walk of the panel over an agent's table from the agent's position; `charged`: the
// agent has had a deduction.
struct PanelWalk {
    std::vector<PlannedDeduction> deductions;
    std::optional<TdsPosition> pos;  // the agent's position after them
    // A first TDS was made: it covers the rows up to its own, and the agent is loaded again
    // from its new position for the later ones.
    bool first_made = false;
    // The rule of the last commission walked (none when it walked none).
    std::optional<Money> tds_commission_minimum, tds_commission_rate;
};

// Keeps the rule of a later walk when it walked a commission.
void take_rule(TdsRunResult& out, const std::optional<Money>& minimum, const std::optional<Money>& rate)
{
    if (!minimum) return;
    out.tds_commission_minimum = minimum;
    out.tds_commission_rate = rate;
}

PanelWalk walk_on_panel(const TdsRun& run, const CommissionTable& table, std::optional<TdsPosition> pos, bool charged)
{
    const std::optional<TdsPosition> from = pos;
    PanelWalk out;
    QDate first_day;  // the processing form's first TDS's day, whose later commissions go with it
    for (const CommissionRow& row : table) {
        if (!is_after_position(from, row)) continue;
        if (out.first_made && row.tr_dt != first_day) break;
        const CommissionTdsRule& rule = commission_tds_rule(row.tr_dt);
        out.tds_commission_minimum = rule.threshold;
        out.tds_commission_rate = Money(1).times(rule.rate, 4, Money::Rounding::HalfEven);
        const bool by_itself = charged || out.first_made;
        const Money base = by_itself ? row.commission : row.running_total;
        if (!by_itself && base < rule.threshold) continue;
        const Money tax = commission_tds_on(base, row.tr_dt);
        if (tax > Money()) {
            const PanelBill bill = panel_bill(run, row);
            out.deductions.push_back({row.tr_dt, tax, later_particulars(base, bill.text, true), bill.filed});
            move_position(pos, row.tr_dt, row.p_bl_no, run.processing_form);
        }
        if (!by_itself) {
            out.first_made = tax > Money();
            // The processing form's position then takes the whole day: its later
            // commissions are taxed now or never.
            if (!out.first_made || !run.processing_form) break;
            first_day = row.tr_dt;
        }
    }
    out.pos = pos;
    return out;
}

// An agent as a panel walk starts from it: its table and where its deductions leave it.
struct PanelAgent {
    CommissionTable table;
    std::optional<TdsPosition> pos;
    bool charged = false;  // the agent has had a deduction
};

// The panel over one agent: a walk from its position and, when that walk made the agent's
// first TDS, a walk over the agent loaded again from its new position. `take(walk)` is
// handed each walk as it is made; `reload()` then gives the agent as the deductions taken
// so far leave it. `agent` ends as the last walk started from.
template <typename Take, typename Reload>
void walk_agent_on_panel(const TdsRun& run, PanelAgent& agent, const Take& take, const Reload& reload)
{
    const PanelWalk first = walk_on_panel(run, agent.table, agent.pos, agent.charged);
    take(first);
    if (!first.first_made) return;
    agent = reload();
    if (!agent.table.empty()) take(walk_on_panel(run, agent.table, agent.pos, agent.charged));
}

}

QString commission_tds_account_name() { return kTdsAccount; }

AgentTdsAhead::AgentTdsAhead(const db::Connection& c, qint64 fid, qint64 agent, const QDate& year_from)
    : c_(&c), fid_(fid), agent_(agent), with_commissions_(year_from.isValid()), answer_(std::make_shared<Answer>())
{
    // The position's day is the start date as stored (a date on either backend).
    const QString start = "(SELECT tds_start_date FROM head_master WHERE hd_id = ? AND fid = ?)";
    if (with_commissions_) {
        // Within a save: the TDS account, with the key it takes should the save make it.
        reserve_head_keys_ahead(c, fid, {kTdsAccount});
        // The commissions go first: the state's one row, answered last, tells them answered too.
        const AgentCommissions::Reads reads =
            AgentCommissions::reads(fid, {agent}, "COALESCE(" + start + ", ?)", {agent, fid, year_from});
        answer_->commissions.resize(reads.size());
        for (size_t i = 0; i < reads.size(); ++i)
            c.ahead().read_ahead(reads[i].first, reads[i].second,
                         [answer = answer_, i](db::Row&& r) { answer->commissions[i].push_back(std::move(r)); });
    }
    db::Params params{agent, fid};
    const QString position = position_columns(fid, agent, start, {agent, fid}, params);
    params.insert(params.end(), {fid, agent, agent, fid, Money()});
    c.ahead().read_ahead("SELECT " + start + " AS start_date, " + position + ","
                 " CASE WHEN EXISTS (SELECT 1 FROM cash_book WHERE fid = ? AND hd_id = ? AND is_commission_tds = 1)"
                 " THEN 1 ELSE 0 END AS tds_rows,"
                 " CASE WHEN EXISTS (SELECT 1 FROM cash_book WHERE hd_id = ? AND fid = ? AND is_commission_tds = 1"
                 " AND debit > ?) THEN 1 ELSE 0 END AS charged",
                 params,
                 [answer = answer_](db::Row&& r) {
                     AgentTdsState& s = answer->state;
                     if (!r.is_null("start_date"))
                         s.position = TdsPosition{r.date("start_date"), r.i64("last_bill"), r.flag("whole_day")};
                     s.has_tds_rows = r.flag("tds_rows");
                     s.charged = r.flag("charged");
                     answer->answered = true;
                 });
}

const AgentTdsState& AgentTdsAhead::get() const
{
    if (!answer_->answered) c_->settle();
    if (!answer_->answered) throw db::Error("The database returned no TDS state of the agent.");
    return answer_->state;
}

const std::vector<db::Rows>& AgentTdsAhead::commissions() const
{
    if (!with_commissions_) throw db::Error("The agent's commissions were not read ahead.");
    get();
    return answer_->commissions;
}

const std::vector<CommissionTdsRule>& commission_tds_rules()
{
    static const std::vector<CommissionTdsRule> rules{
        {QDate(), Money(5000), 0.1},
        {QDate(2016, 6, 1), Money(15000), 0.05},
    };
    return rules;
}

const CommissionTdsRule& commission_tds_rule(const QDate& date)
{
    const auto& rules = commission_tds_rules();
    const CommissionTdsRule* found = &rules.front();
    for (const CommissionTdsRule& r : rules)
        if (!r.from.isValid() || (date.isValid() && date >= r.from)) found = &r;
    return *found;
}

Money commission_tds_on(Money amount, const QDate& date)
{
    return amount.times(commission_tds_rule(date).rate, 0, Money::Rounding::HalfEven);
}

void fill_running_totals(CommissionTable& rows)
{
    Money total;
    for (size_t i = 0; i < rows.size(); ++i) {
        total = i == 0 ? rows[i].commission : (total + rows[i].commission).round(2, Money::Rounding::HalfEven);
        rows[i].running_total = total;
    }
}

CommissionTable GET_COMMISSION_AMOUNT(db::Connection& c, const QDate& from, const QDate& to, qint64 hd_id, qint64 fid)
{
    return AgentCommissions(c, fid, {hd_id}, from, to).table(hd_id, in_any_case);
}

std::optional<TdsPosition> agent_tds_position(db::Connection& c, qint64 hd_id, qint64 fid)
{
    const std::optional<QDate> start = heads::tds_start(c, fid, hd_id);
    if (!start) return std::nullopt;
    return position_on(c, *start, hd_id, fid);
}

CommissionTable GET_COMMISSIONS_AFTER_START_DATE(db::Connection& c, const QDate& start, qint64 hd_id, qint64 fid)
{
    const AfterPosition after{position_on(c, start, hd_id, fid)};
    return listed_after_start(AgentCommissions(c, fid, {hd_id}, start).table(hd_id, after));
}

QString processing_form_bill_cell(const CommissionRow& row)
{
    const QString own = row.agents_bill_number.trimmed();
    return row.after_start && !own.isEmpty() ? own : QString::number(row.p_bl_no);
}

bool is_after_position(const std::optional<TdsPosition>& position, const CommissionRow& row)
{
    return !position || AfterPosition{*position}(row.tr_dt, row.p_bl_no);
}

bool agent_has_commission_tds(db::Connection& c, qint64 hd_id, qint64 fid)
{
    return c.first("SELECT 1 FROM cash_book WHERE hd_id = ? AND fid = ? AND is_commission_tds = 1 AND debit > ?",
                   {hd_id, fid, Money()})
        .has_value();
}

CommissionTable load_agent_commissions(db::Connection& c, const TdsRun& run)
{
    if (const std::optional<QDate> start = heads::tds_start(c, run.fid, run.agent))
        return GET_COMMISSIONS_AFTER_START_DATE(c, *start, run.agent, run.fid);
    // TDS of the agent already in the books is taken back first, so the year is charged once.
    if (run.route == TdsRoute::posting &&
        c.first("SELECT 1 FROM cash_book WHERE fid = ? AND hd_id = ? AND is_commission_tds = 1", {run.fid, run.agent}))
        clean_double_tds_on(c, run.agent, run.fid);
    return GET_COMMISSION_AMOUNT(c, run.year_from, run.year_to, run.agent, run.fid);
}

namespace {

// The agent as the journal will hold it once the panel's deductions `planned` are written
// (load_agent_commissions read after them): its start date the last one's day, its
// position on that day the journal's with theirs, and charged once one is made.
PanelAgent panel_agent_after(db::Connection& c, const TdsRun& run, const PanelAgent& before,
                             const std::vector<PlannedDeduction>& planned)
{
    PanelAgent out;
    out.charged = before.charged || !planned.empty();
    const std::optional<QDate> start =
        planned.empty() ? heads::tds_start(c, run.fid, run.agent) : std::optional<QDate>(planned.back().day);
    if (!start) {
        out.table = GET_COMMISSION_AMOUNT(c, run.year_from, run.year_to, run.agent, run.fid);
        return out;
    }
    TdsPosition pos = position_on(c, *start, run.agent, run.fid);
    for (const PlannedDeduction& d : planned) {
        if (d.day != *start) continue;
        // The processing form files the agent's half under no bill.
        if (run.processing_form)
            pos.whole_day = true;
        else
            pos.last_bill = std::max(pos.last_bill, d.p_bl_no);
    }
    out.pos = pos;
    out.table = listed_after_start(AgentCommissions(c, run.fid, {run.agent}, *start).table(run.agent, AfterPosition{pos}));
    return out;
}

// The panel's save of the agent's table within a transaction that takes the firm's lock:
// every walk is worked out first, the agent read for a later walk as the journal will hold
// it with the earlier walks' deductions; then the deductions are written, a voucher each.
TdsRunResult save_on_panel(const Books& b, const TdsRun& run, CommissionTable& table)
{
    db::Connection& c = b.db;
    // The TDS account, with the key it takes should the save make it.
    read_heads_ahead(c, run.fid, {kTdsAccount}, {run.agent});
    reserve_head_keys_ahead(c, run.fid, {kTdsAccount});
    TdsRunResult out;
    std::vector<PlannedDeduction> planned;
    PanelAgent agent{std::move(table), agent_tds_position(c, run.agent, run.fid),
                     agent_has_commission_tds(c, run.agent, run.fid)};
    const PanelAgent before{{}, agent.pos, agent.charged};
    walk_agent_on_panel(
        run, agent,
        [&](const PanelWalk& w) {
            planned.insert(planned.end(), w.deductions.begin(), w.deductions.end());
            take_rule(out, w.tds_commission_minimum, w.tds_commission_rate);
        },
        [&] { return panel_agent_after(c, run, before, planned); });
    table = std::move(agent.table);
    if (planned.empty()) return out;

    const std::vector<qint64> vouchers = run_voucher_ids(c, run.voucher_date, planned.size());
    // Looked up before the first write: the look-up waits for the accounts read ahead, and a
    // wait after the lock went would hold it.
    const qint64 account = tds_account_of(c, run.fid);
    store_voucher_ids(c, run.voucher_date, vouchers);
    for (size_t i = 0; i < planned.size(); ++i) {
        posting::Posting p = deduction_posting(run, account, planned[i], vouchers[i]);
        p.sent_ahead = true;
        posting::post(b, p);
    }
    set_tds_start(c, run, planned.back().day);
    out.deductions = int(planned.size());
    return out;
}

}

TdsRunResult cmd_tds_Save(const Books& b, const TdsRun& run, CommissionTable& table)
{
    db::Connection& c = b.db;
    if (run.route == TdsRoute::posting) {
        db::Transaction tx(c);
        TdsRunResult out;
        out.deductions = save_at_posting(b, run, table, agent_has_commission_tds(c, run.agent, run.fid));
        tx.commit();
        return out;
    }
    // On a server everything is read first; the firm's lock goes with the deductions and
    // COMMIT, the reads read again by the server under it, and the save is worked out again
    // when another copy's save moved them.
    TdsRunResult out;
    CommissionTable left;
    db::run_save(c, [&] {
        left = table;
        db::Transaction tx(c);
        tx.lock("cash_book", run.fid);
        out = save_on_panel(b, run, left);
        tx.commit();
    });
    table = std::move(left);
    return out;
}

TdsRunResult Run_Tds(const Books& b, const TdsRun& run, CommissionTable* table)
{
    db::Connection& c = b.db;
    if (run.route == TdsRoute::posting) {
        db::Transaction tx(c);
        TdsRunResult out;
        out.deductions = run_at_posting(b, run, AgentTdsAhead(c, run.fid, run.agent).get(), table);
        tx.commit();
        return out;
    }
    // The agent's table is read under the same lock as the panel's save (cmd_tds_Save).
    CommissionTable rows;
    TdsRunResult out;
    db::run_save(c, [&] {
        out = TdsRunResult();
        db::Transaction tx(c);
        tx.lock("cash_book", run.fid);
        rows = load_agent_commissions(c, run);
        if (!rows.empty()) out = save_on_panel(b, run, rows);
        tx.commit();
    });
    if (table) *table = std::move(rows);
    return out;
}

namespace {

TdsRun bill_posting_run(qint64 fid, qint64 agent, const QDate& year_from, const QDate& year_to, qint64 p_bl_no,
                        qint64 q_id)
{
    TdsRun run;
    run.route = TdsRoute::posting;
    run.fid = fid;
    run.agent = agent;
    run.year_from = year_from;
    run.year_to = year_to;
    run.bill_in_progress = p_bl_no;
    run.voucher_id = q_id;
    return run;
}

}

int run_bill_tds(const Books& b, qint64 fid, qint64 agent, const QDate& year_from, const QDate& year_to,
                 qint64 p_bl_no, qint64 q_id, const AgentTdsAhead* state)
{
    const TdsRun run = bill_posting_run(fid, agent, year_from, year_to, p_bl_no, q_id);
    if (!state) return Run_Tds(b, run).deductions;
    if (state->fid() != fid || state->agent() != agent) throw db::Error("The TDS state read is another agent's.");
    return run_at_posting(b, run, state->get(), nullptr);
}

int run_bill_tds(const Books& b, const AgentTdsAhead& ahead, const BillCommission& bill, const QDate& year_from,
                 const QDate& year_to, qint64 q_id)
{
    db::Connection& c = b.db;
    const TdsRun run = bill_posting_run(ahead.fid(), ahead.agent(), year_from, year_to, bill.p_bl_no, q_id);
    const AgentTdsState& state = ahead.get();
    // The commissions as the journal will hold them with the bill's rows written.
    AgentCommissions commissions;
    commissions.take(ahead.commissions());
    commissions.add_bill(run.agent, bill);

    db::Transaction tx(c);
    CommissionTable rows;
    bool charged = state.charged;
    if (state.position) {
        rows = commissions.table(run.agent, AfterPosition{*state.position});
    } else {
        if (state.has_tds_rows) {
            // Taken back first, so the year is charged once: every TDS debit of the agent goes
            // (its account is the firm's: the bill's own posting refuses another's), so the
            // agent has had no deduction after it.
            clean_double_tds_on(c, run.agent, run.fid);
            charged = false;
        }
        rows = commissions.table(run.agent, [&](const QDate& day, qint64) { return day >= year_from && day <= year_to; });
    }
    const int written = rows.empty() ? 0 : save_at_posting(b, run, rows, charged);
    tx.commit();
    return written;
}

int rework_bill_tds(const Books& b, qint64 fid, qint64 agent, const QDate& year_from, const QDate& year_to,
                    qint64 p_bl_no, qint64 q_id)
{
    db::Connection& c = b.db;
    const TdsRun run = bill_posting_run(fid, agent, year_from, year_to, p_bl_no, q_id);
    db::Transaction tx(c);
    // What clean_double_tds_on takes back: the agent's position and its deductions (with
    // those of bills no longer posted); what it leaves for the run: no start date and no
    // deduction, so the year's commissions are walked from the first.
    const std::vector<qint64> taken_back = tds_rows_taken_back_of(c, {agent}, fid);
    const CommissionTable table = GET_COMMISSION_AMOUNT(c, year_from, year_to, agent, fid);
    const std::vector<PlannedDeduction> planned = planned_at_posting(run, table, false);

    std::vector<posting::Posting> postings;
    if (!planned.empty()) {
        const qint64 account = tds_account_of(c, fid);
        for (const PlannedDeduction& d : planned) postings.push_back(deduction_posting(run, account, d, q_id));
    }
    posting::replace(b, taken_back, postings);
    if (!planned.empty()) set_tds_start(c, run, planned.back().day);
    tx.commit();
    return int(planned.size());
}

namespace {

// The agent's deductions a rework takes back, as the journal will hold them once a save has
// removed the rows `gone` names and posted the bill `posted`; but those the reworks of the
// agents `reworked_before` take back before it in the same save (gone by then).
posting::ExistingRowsAhead tds_taken_back_ahead(const db::Connection& c, qint64 fid, qint64 agent,
                                                const journal::Condition& gone, qint64 posted,
                                                const std::vector<qint64>& reworked_before = {})
{
    reserve_head_keys_ahead(c, fid, {kTdsAccount});
    auto [sql, params] = journal::tds_rows_of_cancelled_bills_after(c, fid, {agent}, gone, posted);
    QString where = "sr_no IN (" + sql + ")";
    if (!reworked_before.empty()) {
        const auto [before, before_params] = journal::tds_rows_of_cancelled_bills_after(c, fid, reworked_before, gone, posted);
        where += " AND sr_no NOT IN (" + before + ")";
        params.insert(params.end(), before_params.begin(), before_params.end());
    }
    return posting::ExistingRowsAhead(c, where, params);
}

}

BillTdsReworkAhead::BillTdsReworkAhead(const db::Connection& c, qint64 fid, qint64 agent, const QDate& year_from,
                                       const journal::Condition& gone, qint64 posted)
    : c_(&c), fid_(fid), agent_(agent), year_from_(year_from), taken_back_(tds_taken_back_ahead(c, fid, agent, gone, posted)),
      answer_(std::make_shared<Answer>())
{
    read_commissions(AgentCommissions::reads(fid, {agent}, "?", {year_from}, QDate(), gone));
}

BillTdsReworkAhead::BillTdsReworkAhead(const db::Connection& c, qint64 fid, qint64 agent, const QDate& year_from,
                                       const BillMovedBetween& moved)
    : c_(&c), fid_(fid), agent_(agent), year_from_(year_from),
      // The move changes no bill's TDS rows, nor whether a bill is posted: the old agent's
      // deductions are read from the journal as it stands, the new agent's but those.
      taken_back_(agent == moved.to ? tds_taken_back_ahead(c, fid, agent, {}, 0, {moved.from})
                                    : tds_taken_back_ahead(c, fid, agent, {}, 0)),
      answer_(std::make_shared<Answer>())
{
    if (moved.from == moved.to || (agent != moved.from && agent != moved.to))
        throw db::Error("The bill moved is not moved to or from the agent.");
    if (agent == moved.to) {
        moved_in_ = moved;
        read_commissions(AgentCommissions::reads(fid, {agent, moved.from}, "?", {year_from}, QDate(), {}, &moved));
    } else {
        read_commissions(AgentCommissions::reads(fid, {agent}, "?", {year_from}, QDate(),
                                                 journal::bill_rows_of_account(fid, moved.p_bl_no, agent, false)));
    }
}

void BillTdsReworkAhead::read_commissions(const std::vector<std::pair<QString, db::Params>>& reads)
{
    answer_->commissions.resize(reads.size());
    for (size_t i = 0; i < reads.size(); ++i)
        c_->ahead().read_ahead(reads[i].first, reads[i].second,
                             [answer = answer_, i](db::Row&& r) { answer->commissions[i].push_back(std::move(r)); });
    // One row, answered last: the reads before it are answered too.
    c_->ahead().read_ahead("SELECT 1 AS answered", {}, [answer = answer_](db::Row&&) { answer->answered = true; });
}

const std::vector<db::Rows>& BillTdsReworkAhead::commissions() const
{
    if (!answer_->answered) c_->settle();
    if (!answer_->answered) throw db::Error("The database returned no commissions of the agent.");
    return answer_->commissions;
}

int rework_bill_tds(const Books& b, const BillTdsReworkAhead& ahead, const std::optional<BillCommission>& bill,
                    const QDate& year_to, qint64 p_bl_no, qint64 q_id, qint64 renumbered_from)
{
    db::Connection& c = b.db;
    const qint64 fid = ahead.fid(), agent = ahead.agent();
    const TdsRun run = bill_posting_run(fid, agent, ahead.year_from(), year_to, p_bl_no, q_id);
    // The agent's commissions as the journal holds them once the save's rows are in; with its
    // TDS taken back, no start date and no deduction: the year is walked from the first.
    AgentCommissions commissions;
    commissions.take(ahead.commissions());
    if (const auto& moved = ahead.moved_in()) commissions.move_bill(moved->from, agent, moved->p_bl_no);
    if (bill) {
        if (renumbered_from > 0) commissions.renumber_bill(agent, renumbered_from, bill->p_bl_no);
        commissions.add_bill(agent, *bill);
    }
    const CommissionTable table = commissions.table(
        agent, [&](const QDate& day, qint64) { return day >= run.year_from && day <= run.year_to; });
    const std::vector<PlannedDeduction> planned = planned_at_posting(run, table, false);

    db::Transaction tx(c);
    clear_tds_of_agents_taken_back(c, {agent}, fid);
    std::vector<posting::Posting> postings;
    if (!planned.empty()) {
        const qint64 account = tds_account_of(c, fid);
        for (const PlannedDeduction& d : planned) postings.push_back(deduction_posting(run, account, d, q_id));
    }
    posting::replace(b, ahead.taken_back(), postings);
    if (!planned.empty()) set_tds_start(c, run, planned.back().day);
    tx.commit();
    return int(planned.size());
}

TdsRunResult run_tds_afresh(const Books& b, const TdsRun& run, const std::vector<qint64>& agents, CommissionTable* last)
{
    db::Connection& c = b.db;
    // Worked out as taking the agents' TDS back and running Run_Tds for each in turn would
    // work it out, agent by agent, with the journal untouched; then the deductions taken
    // back that come out the same stay (in their new vouchers), the others go and the new
    // ones are written. On a server everything is read first (the deductions taken back
    // without marking the agents, so no account's row is locked while the firm's lock is
    // waited for); the firm's lock goes with the writes and COMMIT, the reads read again by
    // the server under it, and the run is worked out again when another copy's save moved them.
    CommissionTable table;
    TdsRunResult out;
    db::run_save(c, [&] {
        table = CommissionTable();
        out = TdsRunResult();
        db::Transaction tx(c);
        tx.lock("cash_book", run.fid);
        read_heads_ahead(c, run.fid, {kTdsAccount}, agents);
        const auto [taken_back_sql, taken_back_params] = journal::tds_rows_of_cancelled_bills_with(run.fid, agents);
        const posting::ExistingRowsAhead taken_back(c, "sr_no IN (" + taken_back_sql + ")", taken_back_params);
        const AgentCommissions commissions(c, run.fid, agents, run.year_from);
        const auto in_year = [&](const QDate& day, qint64) { return day >= run.year_from && day <= run.year_to; };

        // What the journal would say of each agent as the run goes on: its position and whether
        // it has had a deduction (none, once its TDS is taken back).
        struct Taken {
            std::optional<TdsPosition> pos;
            bool charged = false;
        };
        std::map<qint64, Taken> taken;
        std::vector<std::pair<qint64, PlannedDeduction>> planned;
        for (const qint64 agent : agents) {
            TdsRun one = run;
            one.agent = agent;
            Taken& t = taken[agent];
            // The agent as load_agent_commissions and the journal would give it.
            const auto load = [&] {
                return PanelAgent{t.pos ? listed_after_start(commissions.table(agent, AfterPosition{*t.pos}))
                                        : commissions.table(agent, in_year),
                                  t.pos, t.charged};
            };
            PanelAgent walked = load();
            if (!walked.table.empty())
                walk_agent_on_panel(
                    one, walked,
                    [&](const PanelWalk& w) {
                        for (const PlannedDeduction& d : w.deductions) planned.emplace_back(agent, d);
                        t.charged = t.charged || !w.deductions.empty();
                        t.pos = w.pos;
                        take_rule(out, w.tds_commission_minimum, w.tds_commission_rate);
                    },
                    load);
            table = std::move(walked.table);
        }

        std::vector<posting::Posting> postings;
        std::vector<qint64> vouchers;
        if (!planned.empty()) {
            vouchers = run_voucher_ids(c, run.voucher_date, planned.size());
            const qint64 account = tds_account_of(c, run.fid);
            for (size_t i = 0; i < planned.size(); ++i) {
                TdsRun one = run;
                one.agent = planned[i].first;
                postings.push_back(deduction_posting(one, account, planned[i].second, vouchers[i]));
            }
        }
        posting::replace(b, taken_back, postings);
        store_voucher_ids(c, run.voucher_date, vouchers);
        clear_tds_of_agents_taken_back(c, agents, run.fid);
        for (const auto& [agent, t] : taken) {
            if (!t.pos) continue;
            TdsRun one = run;
            one.agent = agent;
            set_tds_start(c, one, t.pos->start);
        }
        tx.commit();
        out.deductions = int(planned.size());
    });
    if (last && !agents.empty()) *last = std::move(table);
    return out;
}

CommissionTdsTotals commission_tds_totals(db::Connection& c, qint64 fid)
{
    CommissionTdsTotals out;
    const auto row = c.first("SELECT SUM(credit) AS cr, SUM(debit) AS dr FROM cash_book WHERE fid = ?"
                             " AND is_commission_tds IS NOT NULL",
                             {fid});
    if (row && !row->is_null("cr")) out.credit = row->money("cr");
    if (row && !row->is_null("dr")) out.debit = row->money("dr");
    return out;
}

std::vector<CommissionAgent> commission_agents(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    std::vector<CommissionAgent> out;
    for (const db::Row& r : c.query("SELECT h.hd_id, h.hd_nm FROM head_master h WHERE h.fid = ? AND h.hd_id IN ("
                                    "SELECT d.hd_id FROM daily_entry_master d WHERE d.fid = ? AND d.type = 1"
                                    " AND d.tranct_date >= ? AND d.tranct_date <= ?) ORDER BY h.hd_nm, h.hd_id",
                                    {fid, fid, from, to}))
        out.push_back({r.i64("hd_id"), r.text("hd_nm")});
    return out;
}

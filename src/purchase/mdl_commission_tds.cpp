/*
 * Works out the tax on an agent's commissions and writes it to cash_book in pairs, a credit to the
 * firm's TDS account and a debit to the agent. A run loads the commission rows with running
 * totals, then walks them by one of two routes: the posting route plans its deductions before
 * writing, the panel route writes as it goes. How far an agent is charged is kept in the database,
 * as tds_start_date on his account plus the bill numbers on his flagged debits, so a deduction and
 * the start date belong in one transaction.
 */
#include "purchase/mdl_commission_tds.h"
#include "common/app_state.h"
#include "common/mdl_account_lookups.h"
#include "common/mdl_double_TDS.h"
#include "common/mdl_format.h"
#include "common/mdl_groups.h"
#include "common/mdl_next_numbers.h"
#include "common/mdl_posting.h"
#include <map>

namespace {

const char* const kTdsAccount = "TDS On Commission";

// One row per posted bill of the agent: its credit to the agent (a bill's own rows, not
// the TDS pairs), with the commission that row carries or, for bills posted without it,
// the bill's commission_master amount. The agent's rows are read by account and date
// ("+" keeps the entry type from drawing the planner to the firm's whole year of postings).
const QString kCommissionsSql =
    "SELECT b.p_bl_no AS p_bl_no, MIN(b.tr_dt) AS tr_dt, COALESCE(MAX(b.commission), MAX(m.amt)) AS commission"
    " FROM cash_book b LEFT JOIN (SELECT p_bl_no, SUM(cmn_amt) AS amt FROM commission_master"
    "   WHERE fid = ? AND hd_id = ? GROUP BY p_bl_no) m ON m.p_bl_no = b.p_bl_no"
    " WHERE b.fid = ? AND b.hd_id = ? AND b.credit IS NOT NULL AND b.p_bl_no IS NOT NULL AND +b.entr_tp = 0"
    " AND COALESCE(b.is_commission_tds, 0) = 0 AND %1"
    " GROUP BY b.p_bl_no"
    " ORDER BY MIN(b.tr_dt), b.p_bl_no";

CommissionTable commission_rows(db::Connection& c, qint64 hd_id, qint64 fid, const QString& condition,
                                const db::Params& condition_params)
{
    // The order follows the question marks: two for the commission_master subquery, two for the
    // cash_book rows, then those of the condition, which stands last in the text.
    db::Params params{fid, hd_id, fid, hd_id};
    params.insert(params.end(), condition_params.begin(), condition_params.end());
    const db::Rows rows = c.query(kCommissionsSql.arg(condition), params);
    CommissionTable out;
    // Past this point there is a bill, so the IN list below has at least one mark.
    if (rows.empty()) return out;

    const QString name = c.scalar("SELECT hd_nm FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, fid}).toString();
    // The agent's own numbers of those bills, from its lots.
    std::map<qint64, QString> own_numbers;
    QStringList marks;
    db::Params own{fid, hd_id};
    for (const db::Row& r : rows) {
        marks << "?";
        own.push_back(r.i64("p_bl_no"));
    }
    for (const db::Row& r : c.query("SELECT purchase_bill_number, MAX(agents_bill_number) AS abn FROM daily_entry_master"
                                    " WHERE fid = ? AND hd_id = ? AND agents_bill_number IS NOT NULL"
                                    " AND purchase_bill_number IN (" + marks.join(",") + ") GROUP BY purchase_bill_number",
                                    own))
        own_numbers[r.i64("purchase_bill_number")] = r.text("abn");

    for (const db::Row& r : rows) {
        CommissionRow row;
        row.commission = r.money("commission");
        // A bill without a commission above zero is dropped before the totals are made, so it can
        // neither move the running total nor get a deduction.
        if (row.commission <= Money()) continue;
        row.hd_nm = name;
        row.tr_dt = r.date("tr_dt");
        row.p_bl_no = r.i64("p_bl_no");
        const auto it = own_numbers.find(row.p_bl_no);
        if (it != own_numbers.end()) row.agents_bill_number = it->second;
        out.push_back(row);
    }
    fill_running_totals(out);
    return out;
}

// One deduction to write: a credit to the TDS account and a debit to the agent of `tax`.
struct PlannedDeduction {
    QDate day;
    Money tax;
    QString particulars;
    qint64 p_bl_no = 0;
};

// Callers ask for the account only once there is a deduction to write, so a run that deducts
// nothing does not add it.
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
    // Later reads depend on these columns: the commission query leaves flagged rows out, and the
    // agent's flagged debits show that he was charged and up to which bill.
    p.common = {{"prt", d.particulars}, {"is_commission_tds", 1}, {"p_bl_no", d.p_bl_no}};
    p.lines = {posting::Line::credit(account, d.tax), posting::Line::debit(run.agent, d.tax)};
    return p;
}

void set_tds_start(db::Connection& c, const TdsRun& run, const QDate& day)
{
    c.exec("UPDATE head_master SET tds_start_date = ? WHERE hd_id = ? AND fid = ?", {day, run.agent, run.fid});
}

// Writes one deduction and moves the agent's start date to its day.
void write_deduction(db::Connection& c, const TdsRun& run, const PlannedDeduction& d, qint64 q_id)
{
    posting::post(c, deduction_posting(run, tds_account_of(c, run.fid), d, q_id));
    set_tds_start(c, run, d.day);
}

QString later_particulars(Money amount, const QString& agents_bill, bool plain)
{
    return "TDS for Commission " + (plain ? plain_number_text(amount) : format_00_00(amount)) + "-Bill No " +
           agents_bill.trimmed();
}

// The bill a panel deduction names in its particulars.
QString panel_bill_text(const TdsRun& run, const CommissionRow& row)
{
    // Without the flag a blank agent's number stays blank in the particulars.
    if (run.own_bill_else_purchase_bill && row.agents_bill_number.trimmed().isEmpty())
        return QString::number(row.p_bl_no);
    return row.agents_bill_number;
}

// Mirrors in memory what agent_tds_position would read after a write. On the same day the highest
// bill number counts; a new day starts again with its own bill.
void move_position(std::optional<TdsPosition>& pos, const QDate& day, qint64 bill)
{
    if (pos && pos->start == day) {
        pos->last_bill = std::max(pos->last_bill, bill);
    } else {
        pos = TdsPosition{day, bill};
    }
}

// The deductions a posting-route walk of the table makes; `charged`: the agent already has
// its first TDS.
std::vector<PlannedDeduction> planned_at_posting(const TdsRun& run, const CommissionTable& table, bool charged)
{
    // The walk writes nothing, so its result can be posted one by one or exchanged for older rows
    // in one go. With a threshold of 5,000 and 10%, commissions of 3,000, 2,500 and 1,200 give
    // nothing, then 550 on the running total of 5,500, then 120 on the 1,200 alone.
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
            // the commission that reached the threshold.
            out.push_back({row.tr_dt, tax, "First Time TDS for Commission " + format_00_00(row.running_total),
                           run.bill_in_progress > 0 ? run.bill_in_progress : row.p_bl_no});
            // The running total up to this row is now taxed, so the following rows are taxed on
            // their own commission.
            charged = true;
        }
    }
    return out;
}

int save_at_posting(db::Connection& c, const TdsRun& run, const CommissionTable& table)
{
    const auto planned = planned_at_posting(run, table, agent_has_commission_tds(c, run.agent, run.fid));
    // All deductions of this route share the voucher id handed in with the run; the panel draws a
    // new one for each.
    for (const PlannedDeduction& d : planned) write_deduction(c, run, d, run.voucher_id);
    return int(planned.size());
}

// One walk of the panel over its table; `first_made` tells the caller to reload.
int save_on_panel(db::Connection& c, const TdsRun& run, const CommissionTable& table, bool& first_made)
{
    AppState& s = g();
    first_made = false;
    int written = 0;
    std::optional<TdsPosition> pos = agent_tds_position(c, run.agent, run.fid);
    // Read once, before anything is written: the first deduction ends this walk, so the value
    // stays right for every row that is reached.
    const bool charged = agent_has_commission_tds(c, run.agent, run.fid);
    for (const CommissionRow& row : table) {
        // The position moves with each write, so a row at or before the last charged bill is
        // passed over even when the table still holds it.
        if (!is_after_position(pos, row)) continue;
        const CommissionTdsRule& rule = commission_tds_rule(row.tr_dt);
        // These two globals are left at the rule of the last row looked at, also when that row
        // gets no deduction.
        s.tds_commission_minimum = rule.threshold;
        s.tds_commission_rate = Money(1).times(rule.rate, 4, Money::Rounding::HalfEven);
        // An agent not yet charged pays on everything added up so far, a charged one on this row
        // alone: with rows of 9,000 and 7,000 in July 2016 the first deduction is 5% of 16,000,
        // which is 800.
        const Money base = charged ? row.commission : row.running_total;
        if (!charged && base < rule.threshold) continue;
        const Money tax = commission_tds_on(base, row.tr_dt);
        if (tax > Money()) {
            // The id is drawn for the run's voucher date, while the posting itself is dated on the
            // bill's day.
            const qint64 q_id = new_voucher_id_on(c, run.voucher_date);
            write_deduction(c, run, {row.tr_dt, tax, later_particulars(base, panel_bill_text(run, row), true), row.p_bl_no},
                            q_id);
            move_position(pos, row.tr_dt, row.p_bl_no);
            ++written;
        }
        if (!charged) {
            // The first deduction covers the rows up to here; the later ones come from the
            // agent's reload.
            first_made = tax > Money();
            break;
        }
    }
    return written;
}

}

const std::vector<CommissionTdsRule>& commission_tds_rules()
{
    // The undated rule must stay first and the others in rising date order, because the lookup
    // keeps the last one that fits.
    static const std::vector<CommissionTdsRule> rules{
        {QDate(), Money(5000), 0.1},
        {QDate(2016, 6, 1), Money(15000), 0.05},
    };
    return rules;
}

// 31-05-2016 finds 10% from 5,000 and 01-06-2016 finds 5% from 15,000. An invalid date fits only
// the undated rule.
const CommissionTdsRule& commission_tds_rule(const QDate& date)
{
    const auto& rules = commission_tds_rules();
    const CommissionTdsRule* found = &rules.front();
    for (const CommissionTdsRule& r : rules)
        if (!r.from.isValid() || (date.isValid() && date >= r.from)) found = &r;
    return *found;
}

// Rounds to whole rupees: at 5%, 1,234 gives 61.70 and so 62, while 8 gives 0.40 and so 0. Callers
// therefore test for a tax above zero before they write.
Money commission_tds_on(Money amount, const QDate& date)
{
    return amount.times(commission_tds_rule(date).rate, 0, Money::Rounding::HalfEven);
}

// Expects the rows in date and bill order and counts from the table's own first row, so a table
// loaded after a start date does not include earlier commissions.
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
    return commission_rows(c, hd_id, fid, "b.tr_dt >= ? AND b.tr_dt <= ?", {from, to});
}

// A date alone cannot tell which bills of that day are done, so the highest bill deducted on it
// decides: with bill 43 as the last, bill 44 of the same day is returned and bill 43 is not.
CommissionTable GET_COMMISSIONS_AFTER_START_DATE(db::Connection& c, const QDate& start, qint64 hd_id, qint64 fid)
{
    const qint64 last = c.scalar("SELECT COALESCE(MAX(p_bl_no), 0) FROM cash_book WHERE fid = ? AND hd_id = ?"
                                 " AND is_commission_tds = 1 AND debit IS NOT NULL AND tr_dt = ?",
                                 {fid, hd_id, start})
                            .toLongLong();
    return commission_rows(c, hd_id, fid, "(b.tr_dt > ? OR (b.tr_dt = ? AND b.p_bl_no > ?))", {start, start, last});
}

// Without a start date there is no position, and is_after_position then accepts every row.
std::optional<TdsPosition> agent_tds_position(db::Connection& c, qint64 hd_id, qint64 fid)
{
    const auto head = c.first("SELECT tds_start_date FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, fid});
    if (!head || head->is_null("tds_start_date")) return std::nullopt;
    TdsPosition pos;
    pos.start = head->date("tds_start_date");
    pos.last_bill = c.scalar("SELECT COALESCE(MAX(p_bl_no), 0) FROM cash_book WHERE fid = ? AND hd_id = ?"
                             " AND is_commission_tds = 1 AND debit IS NOT NULL AND tr_dt = ?",
                             {fid, hd_id, pos.start})
                        .toLongLong();
    return pos;
}

// Must order rows just as the condition in GET_COMMISSIONS_AFTER_START_DATE does; if the two
// differed, the panel would pass over rows that the load had returned.
bool is_after_position(const std::optional<TdsPosition>& position, const CommissionRow& row)
{
    if (!position) return true;
    return row.tr_dt > position->start || (row.tr_dt == position->start && row.p_bl_no > position->last_bill);
}

// Looks at the deductions themselves, not at the start date: an agent with a start date but no TDS
// debit above zero still has to reach the threshold.
bool agent_has_commission_tds(db::Connection& c, qint64 hd_id, qint64 fid)
{
    return c.first("SELECT 1 FROM cash_book WHERE hd_id = ? AND fid = ? AND is_commission_tds = 1 AND debit > ?",
                   {hd_id, fid, Money()})
        .has_value();
}

// A start date makes the load carry on from there; the year's bounds are used only for an agent
// without one.
CommissionTable load_agent_commissions(db::Connection& c, const TdsRun& run)
{
    const auto start =
        c.first("SELECT tds_start_date FROM head_master WHERE hd_id = ? AND fid = ?", {run.agent, run.fid});
    if (start && !start->is_null("tds_start_date"))
        return GET_COMMISSIONS_AFTER_START_DATE(c, start->date("tds_start_date"), run.agent, run.fid);
    // TDS of the agent already in the books is taken back first, so the year is charged once.
    if (run.route == TdsRoute::posting &&
        c.first("SELECT 1 FROM cash_book WHERE fid = ? AND hd_id = ? AND is_commission_tds = 1", {run.fid, run.agent}))
        clean_double_tds_on(c, run.agent, run.fid);
    return GET_COMMISSION_AMOUNT(c, run.year_from, run.year_to, run.agent, run.fid);
}

int cmd_tds_Save(db::Connection& c, const TdsRun& run, CommissionTable& table)
{
    db::Transaction tx(c);
    int written = 0;
    if (run.route == TdsRoute::posting) {
        written = save_at_posting(c, run, table);
    } else {
        bool first_made = false;
        written = save_on_panel(c, run, table, first_made);
        if (first_made) {
            // The first deduction has set the start date, so this load returns just the rows after
            // it, and the second walk finds the agent charged and taxes them singly. The caller's
            // table is replaced by these rows.
            table = load_agent_commissions(c, run);
            if (!table.empty()) written += save_on_panel(c, run, table, first_made);
        }
    }
    tx.commit();
    return written;
}

int Run_Tds(db::Connection& c, const TdsRun& run, CommissionTable* table)
{
    db::Transaction tx(c);
    CommissionTable rows = load_agent_commissions(c, run);
    const int written = rows.empty() ? 0 : cmd_tds_Save(c, run, rows);
    tx.commit();
    // Handed over after the commit, so a run that throws leaves the caller's table as it was.
    // After a first deduction on the panel it holds the reloaded rows.
    if (table) *table = std::move(rows);
    return written;
}

namespace {

// The voucher date and the bill text choice are not set, since only the panel route reads them.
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

// Carries on from the agent's start date when he has one, whereas rework_bill_tds plans the whole
// year again.
int run_bill_tds(db::Connection& c, qint64 fid, qint64 agent, const QDate& year_from, const QDate& year_to,
                 qint64 p_bl_no, qint64 q_id)
{
    return Run_Tds(c, bill_posting_run(fid, agent, year_from, year_to, p_bl_no, q_id));
}

int rework_bill_tds(db::Connection& c, qint64 fid, qint64 agent, const QDate& year_from, const QDate& year_to,
                    qint64 p_bl_no, qint64 q_id)
{
    const TdsRun run = bill_posting_run(fid, agent, year_from, year_to, p_bl_no, q_id);
    db::Transaction tx(c);
    // What clean_double_tds_on takes back: the agent's position and its deductions (with
    // those of bills no longer posted); what it leaves for the run: no start date and no
    // deduction, so the year's commissions are walked from the first.
    set_tds_date_null_for_a_hid_on(c, agent, fid);
    const std::vector<qint64> taken_back = tds_rows_in_cancel_on(c, fid);
    c.exec("UPDATE head_master SET is_cancelled = NULL WHERE is_cancelled IS NOT NULL");
    const CommissionTable table = GET_COMMISSION_AMOUNT(c, year_from, year_to, agent, fid);
    // The old deductions may still be in cash_book here. They do not disturb the plan, because the
    // commission query skips flagged rows and the agent is passed as not yet charged.
    const std::vector<PlannedDeduction> planned = planned_at_posting(run, table, false);

    std::vector<posting::Posting> postings;
    if (!planned.empty()) {
        const qint64 account = tds_account_of(c, fid);
        for (const PlannedDeduction& d : planned) postings.push_back(deduction_posting(run, account, d, q_id));
    }
    // Runs with an empty plan too, as when the year no longer reaches the threshold and the old
    // rows have nothing to take their place.
    posting::replace(c, taken_back, postings);
    // The plan follows the date order of the table, so its last entry has the latest day. With no
    // plan the start date stays cleared.
    if (!planned.empty()) set_tds_start(c, run, planned.back().day);
    tx.commit();
    return int(planned.size());
}

int run_tds_afresh(db::Connection& c, const TdsRun& run, const std::vector<qint64>& agents, CommissionTable* last)
{
    db::Transaction tx(c);
    // Every listed agent is cleared before the first run starts, inside the same transaction, so a
    // failure at a later agent undoes the clearing as well.
    clean_double_tds_of(c, agents, run.fid);
    int written = 0;
    for (const qint64 agent : agents) {
        TdsRun one = run;
        one.agent = agent;
        // Each agent overwrites `last`, which ends up with the rows of the final one; an empty
        // list leaves it untouched.
        written += Run_Tds(c, one, last);
    }
    tx.commit();
    return written;
}

CommissionTdsTotals commission_tds_totals(db::Connection& c, qint64 fid)
{
    CommissionTdsTotals out;
    const auto row = c.first("SELECT SUM(credit) AS cr, SUM(debit) AS dr FROM cash_book WHERE fid = ?"
                             " AND is_commission_tds IS NOT NULL",
                             {fid});
    // A sum over no rows is NULL, and the total then keeps its initial value.
    if (row && !row->is_null("cr")) out.credit = row->money("cr");
    if (row && !row->is_null("dr")) out.debit = row->money("dr");
    return out;
}

// The IN test yields an agent once however many lots he has in the period, and the id settles the
// order of equal names.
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

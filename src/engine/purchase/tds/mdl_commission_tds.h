#pragma once
#include "engine/common/books.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// TDS on the commission of the commission agents. A firm that deducts it (firm_is_tds)
// withholds tax from each agent's commission of the financial year: nothing until the
// agent's commission, added up bill by bill in date order, reaches the threshold in
// force; then once on the whole amount reached (the first TDS); from then on on every
// further commission by itself (a later TDS). A deduction is a pair of journal rows
// marked is_commission_tds, a credit to "TDS On Commission" and a debit to the agent,
// and moves the agent's head_master.tds_start_date to the date of the commission taxed.
//
// The agent's TDS position is that date together with the largest purchase bill number
// of the agent's TDS debits of that day: a commission is after the position when it is
// dated later, or dated that day with a larger bill number. A second bill of the start
// date is so taxed once, and a bill already taxed never again. A deduction of the TDS
// processing form files its agent's half under no bill and takes every commission of its
// day: a start date that such a deduction names leaves nothing of its day to tax.
//
// Two callers share the engine: the posting of purchase bills, which runs Run_Tds for
// the agent inside the bill's own transaction and voucher, and the commission TDS panel
// of the main menu and of the TDS processing form, which takes a voucher per deduction.
// Their differences are the TdsRoute of a run.

// One line of the dated rule table: from `from` (invalid: from the beginning) on, the
// first TDS waits for `threshold` and every deduction is `rate` (a fraction) of its base.
struct CommissionTdsRule {
    QDate from;
    Money threshold;
    double rate = 0;
};
const std::vector<CommissionTdsRule>& commission_tds_rules();
const CommissionTdsRule& commission_tds_rule(const QDate& date);
// The deduction on an amount dated `date`: amount x rate, rounded to whole rupees with a
// half going to the even rupee.
Money commission_tds_on(Money amount, const QDate& date);

// One commission: one posted purchase bill of the agent. The running total is the sum of
// the commissions of the table down to this row, each step rounded to two decimals.
struct CommissionRow {
    QString hd_nm;
    QDate tr_dt;
    Money commission;
    Money running_total;
    qint64 p_bl_no = 0;
    QString agents_bill_number;  // the agent's own number of that bill; "" when none
    bool after_start = false;    // listed after the agent's TDS start date
};
using CommissionTable = std::vector<CommissionRow>;

// The agent's commissions of the period: one row per posted purchase bill of the agent
// dated within [from, to] whose commission is above 0 (the commission carried by the
// bill's credit to the agent, else the bill's commission_master amount), by date and then
// bill number, with the agent's own bill numbers and the running totals filled in.
CommissionTable GET_COMMISSION_AMOUNT(db::Connection& c, const QDate& from, const QDate& to, qint64 hd_id, qint64 fid);
// The same for the commissions after the agent's TDS position on `start` (see above),
// each marked after_start.
CommissionTable GET_COMMISSIONS_AFTER_START_DATE(db::Connection& c, const QDate& start, qint64 hd_id, qint64 fid);
void fill_running_totals(CommissionTable& rows);

struct TdsPosition {
    QDate start;
    qint64 last_bill = 0;  // largest p_bl_no of the agent's TDS debits dated `start`; 0: none
    bool whole_day = false;  // a TDS debit of the agent dated `start` names no bill
};
// The agent's position; nullopt while its tds_start_date is empty (or there is no account).
std::optional<TdsPosition> agent_tds_position(db::Connection& c, qint64 hd_id, qint64 fid);
bool is_after_position(const std::optional<TdsPosition>& position, const CommissionRow& row);
// Whether the agent has a commission-TDS debit in the firm.
bool agent_has_commission_tds(db::Connection& c, qint64 hd_id, qint64 fid);

enum class TdsRoute {
    // Inside a bill's posting: the deductions join the bill's voucher; the first TDS is
    // filed under the bill being posted and reads "First Time TDS for Commission ..."
    // with the amount as "00.00"; a table of the whole year walks every row.
    posting,
    // The main menu's panel: a voucher per deduction, taken for `voucher_date`; each
    // deduction is filed under its own commission's bill and its particulars carry the
    // amount as a plain number; the first TDS stops the walk and the agent is loaded
    // again from its new position; a row not after the agent's position is never taxed.
    // The TDS processing form (TdsRun::processing_form) walks on to the first TDS's
    // day's later commissions before it loads the agent again.
    panel,
};

struct TdsRun {
    TdsRoute route = TdsRoute::posting;
    qint64 fid = 0;
    qint64 agent = 0;
    QDate year_from, year_to;
    qint64 bill_in_progress = 0;  // posting: the purchase bill being posted (0: none, a bill was taken away)
    qint64 voucher_id = 0;        // posting: the bill's voucher
    QDate voucher_date;           // panel: the date its vouchers are taken for
    // panel: the TDS processing form. Each deduction names its commission's bill-number
    // cell (processing_form_bill_cell) in its particulars and is filed under that cell's
    // number, its agent's half under no bill; a first TDS takes the later commissions of
    // its day with it, each by itself, so that its day is done whole. Otherwise (the main
    // menu's panel) the particulars name the agent's own number or nothing, and both halves
    // are filed under the commission's purchase bill.
    bool processing_form = false;
};

// The TDS processing form's bill-number cell of a commission: the agent's own number of
// the bill when the commission was listed after the agent's start date and has one, else
// the purchase bill number.
QString processing_form_bill_cell(const CommissionRow& row);

// What a run wrote: the number of deductions, and on the panel route the commission TDS
// rule of the last commission it walked (tds_commission_minimum: the running total a first
// deduction needs; tds_commission_rate: the rate, 0.05 for 5 %); none when it walked none.
struct TdsRunResult {
    int deductions = 0;
    std::optional<Money> tds_commission_minimum;
    std::optional<Money> tds_commission_rate;
};

// cmd_tds_Save_Click: walks the table and writes the deductions due (see TdsRoute), in one
// transaction joining the caller's. A deduction that comes to 0 rupees writes nothing.
// On the panel route a first TDS is followed by the agent's reload and a second walk;
// `table` then holds the reloaded rows. The panel route reads first and works both walks
// out (the reload as the journal will hold it with the first walk's deductions); on a server
// the firm's lock then goes with the deductions and COMMIT, in one batch (db::run_save).
TdsRunResult cmd_tds_Save(const Books& b, const TdsRun& run, CommissionTable& table);

// The agent's table as a run loads it: the commissions after the agent's position when
// it has a TDS start date, else those of the financial year. On the posting route a
// whole-year load first takes the agent's earlier TDS back (clean_double_tds), so the year
// is charged once.
CommissionTable load_agent_commissions(db::Connection& c, const TdsRun& run);

// Run_Tds: loads the agent's table and, when it has rows, saves it; `table` (when given)
// receives the rows the run worked on. On the panel route the load is among the save's reads.
TdsRunResult Run_Tds(const Books& b, const TdsRun& run, CommissionTable* table = nullptr);
// The firm's account the deductions credit ("TDS On Commission"), made on first use: a save
// that reads its accounts ahead names it with them.
QString commission_tds_account_name();

// What a bill's save writes that its agent's TDS reads: the bill's credits to the agent
// (entry type 0, not TDS) with the commission each carries (nullopt: none), the
// commission_master amount it writes (nullopt: none) and the agent's own number it stamps
// on the bill's lots (nullopt: no lot stamped).
struct BillCommission {
    qint64 p_bl_no = 0;
    QDate date;
    std::vector<std::optional<Money>> credits;
    std::optional<Money> master;
    std::optional<QString> agents_bill_number;
};

// What a run on the posting route reads of the agent before its commissions: its position
// (nullopt while it has no TDS start date), whether it has commission-TDS rows (a run
// without a start date takes them back first) and whether it has had a deduction.
struct AgentTdsState {
    std::optional<TdsPosition> position;
    bool has_tds_rows = false;
    bool charged = false;
};
// The agent's state, read in one statement. Within a transaction on a server the read goes
// with the transaction's next statement that waits (a save sends it once it holds its number
// lock, so no other save of the agent comes between it and the deductions); get() waits for
// it only when no such statement was answered since.
// Given the financial year, the agent's commissions a run reads (from its TDS start date,
// else from the year's first day) go with it, so that a save works out its bill's TDS from
// them and the bill's own part (BillCommission) without a wait of its own; with them goes the
// key the TDS account takes should the save make it (the firm's first deduction).
class AgentTdsAhead {
public:
    AgentTdsAhead(const db::Connection& c, qint64 fid, qint64 agent, const QDate& year_from = QDate());
    const AgentTdsState& get() const;
    qint64 fid() const { return fid_; }
    qint64 agent() const { return agent_; }
    // The commissions read ahead (with the year's first day given), as reads() lists them.
    const std::vector<db::Rows>& commissions() const;
private:
    struct Answer {
        bool answered = false;
        AgentTdsState state;
        std::vector<db::Rows> commissions;
    };
    const db::Connection* c_;
    qint64 fid_, agent_;
    bool with_commissions_ = false;
    std::shared_ptr<Answer> answer_;
};

// Run_Tds on the posting route for the bill `p_bl_no` being posted in voucher `q_id`; from
// the agent's state read ahead when given (of that firm and agent).
int run_bill_tds(const Books& b, qint64 fid, qint64 agent, const QDate& year_from, const QDate& year_to,
                 qint64 p_bl_no, qint64 q_id, const AgentTdsAhead* state = nullptr);
// The same within a bill's save from what was read ahead with the year's first day (its
// commissions as they stood before the save) and the bill's own part: the deductions come
// out as run_bill_tds would make them once the bill's rows are in the journal, and are sent
// with the save's rows, with no read of their own. A bill new to the journal (its number
// carries no rows yet).
int run_bill_tds(const Books& b, const AgentTdsAhead& ahead, const BillCommission& bill, const QDate& year_from,
                 const QDate& year_to, qint64 q_id);

// clean_double_tds_on for the agent followed by run_bill_tds, leaving the journal as those
// two would (row for row, sr_no aside) while writing only what changes: the year's
// deductions are worked out without touching the journal, then the deductions taken back
// that come out the same stay (moved to voucher `q_id`), the others go and the new ones
// are written (posting::replace). Returns the number of deductions the year carries.
int rework_bill_tds(const Books& b, qint64 fid, qint64 agent, const QDate& year_from, const QDate& year_to,
                    qint64 p_bl_no, qint64 q_id);

// A posted bill a save moves from one agent's account to another's: the bill's rows of the
// journal on the old agent (but its TDS rows), its commission_master rows of the old agent and
// the lots `lot_codes` of the day `date` go to the new agent.
struct BillMovedBetween {
    qint64 from = 0, to = 0, p_bl_no = 0;
    QDate date;
    std::vector<qint64> lot_codes;
};
// What rework_bill_tds reads, read by a bill's save with its first reads, before its removals
// and rows: the deductions it takes back and the agent's commissions from the year's first
// day, as the journal will hold them once the save has removed the rows `gone` names (a
// condition on cash_book; none when empty) and posted the bill `posted` (0: none, or a bill
// new to the journal), and the key the TDS account takes should the save make it (the save
// reads its accounts, that one among them, itself). The reads go with the transaction's next
// statement that waits (the save's first wait).
class BillTdsReworkAhead {
public:
    BillTdsReworkAhead(const db::Connection& c, qint64 fid, qint64 agent, const QDate& year_from,
                       const journal::Condition& gone, qint64 posted);
    // The same for a save that moves a bill between two agents (`agent` either of them) and
    // then works each one's year out again, the old agent's first: the journal, the registers
    // and the lots as the move leaves them; the new agent's deductions to take back are those
    // the old agent's rework leaves.
    BillTdsReworkAhead(const db::Connection& c, qint64 fid, qint64 agent, const QDate& year_from,
                       const BillMovedBetween& moved);
    qint64 fid() const { return fid_; }
    qint64 agent() const { return agent_; }
    const QDate& year_from() const { return year_from_; }
    const posting::ExistingRowsAhead& taken_back() const { return taken_back_; }
    // The commissions, in the order AgentCommissions reads them; the deductions taken back
    // are answered with them.
    const std::vector<db::Rows>& commissions() const;
    // The bill moved to the agent, its commissions read on the old agent (none: no bill moved in).
    const std::optional<BillMovedBetween>& moved_in() const { return moved_in_; }

private:
    void read_commissions(const std::vector<std::pair<QString, db::Params>>& reads);

    const db::Connection* c_;
    qint64 fid_, agent_;
    QDate year_from_;
    posting::ExistingRowsAhead taken_back_;
    std::optional<BillMovedBetween> moved_in_;
    struct Answer {
        bool answered = false;
        std::vector<db::Rows> commissions;
    };
    std::shared_ptr<Answer> answer_;
};
// rework_bill_tds within the save that read `ahead`, from what it read and the bill's own part
// as the save posts it (`bill`; none: the save posts no bill of the agent), with no read of its
// own: the journal is left as rework_bill_tds would leave it run after the save's rows. The
// commission_master rows of the bill `renumbered_from` (0: none) count as `bill`'s (the bill
// posted again under a new number carries them there).
int rework_bill_tds(const Books& b, const BillTdsReworkAhead& ahead, const std::optional<BillCommission>& bill,
                    const QDate& year_to, qint64 p_bl_no, qint64 q_id, qint64 renumbered_from = 0);

// The run for all agents of the TDS processing form: the TDS of each of `agents` is taken
// back (clean_double_tds_of) and worked out afresh on the panel route from its commissions
// of the year (Run_Tds for each in turn); the firm's other accounts keep theirs. The journal
// is left as those steps would leave it, row for row (sr_no aside), vouchers included, while
// only what changes is written: a deduction taken back that comes out the same stays,
// moved to its new voucher. One transaction: a failure leaves every agent as it was.
// Gives the deductions the agents carry; `last` (when given) receives the rows the run
// worked on for the last agent.
TdsRunResult run_tds_afresh(const Books& b, const TdsRun& run, const std::vector<qint64>& agents,
                            CommissionTable* last = nullptr);

// The sums of the firm's commission-TDS rows (is_commission_tds not NULL); a side without
// rows is nullopt.
struct CommissionTdsTotals {
    std::optional<Money> credit, debit;
};
CommissionTdsTotals commission_tds_totals(db::Connection& c, qint64 fid);

// The agents of the commission TDS panel: every agent with RD lots (type 1) of the firm
// dated within [from, to], by name (agents of one name stay apart by their ids).
struct CommissionAgent {
    qint64 hd_id = 0;
    QString name;
};
std::vector<CommissionAgent> commission_agents(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

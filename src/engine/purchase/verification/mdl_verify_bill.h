#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/masters/mdl_rates.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include "engine/purchase/day_bill/mdl_agent_charge_rates.h"
#include "engine/purchase/verification/mdl_purchase_journal.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>
#include <vector>

// Purchase bill verification and posting, without widgets: what the verification screen
// (frm_verify_bill) and its companions compute, read and write. Each day the firm lists
// the commission agents' lots of a date and commodity as one bill per agent and lot type,
// with the charges of the bill; keys the agent's own bill number against it; and posts
// the bills to the journal under new purchase bill numbers, withholding TDS on commission
// where the firm deducts it. Postings can be taken back and posted again.
//
// Every function works on the connection it is given, for the firm it is given; the
// writing ones run in one transaction (joining the caller's), so a failure leaves nothing
// half-written.

// --- The screen's opening -------------------------------------------------------------

// Adds the columns the verification reads to an older database (current-year database).
void ensure_verify_bill_columns(db::Connection& c);
// Lots left out of a bill being edited (is_removed 1) count again: the firm's marks go.
void clear_left_out_marks(db::Connection& c, qint64 fid);
// The firm's empty expense amounts read 0, and no account stays marked cancelled.
void fix_verify_bill_data(db::Connection& c, qint64 fid);

// A date with lots not yet posted, and the number of agents of that date whose lots
// still lack the agent's own bill number (posted or not).
struct PendingDate {
    QDate date;
    qint64 agents_without_bill_no = 0;
};
std::vector<PendingDate> pending_dates(db::Connection& c, qint64 fid);
// The earliest date with a lot not yet posted; invalid when there is none.
QDate earliest_pending_date(db::Connection& c, qint64 fid);
// The largest URD bill number of the firm's lots (0 when none).
qint64 largest_urd_bill_no(db::Connection& c, qint64 fid);

// What the screen opens with, read in one wait: the pending dates, the earliest of them and
// the largest URD bill number; the left-out marks cleared and the data repairs made first,
// only where a row needs them (looked at in the same read's wait before).
struct VerifyOpening {
    std::vector<PendingDate> dates;
    QDate earliest;
    qint64 urd_bill_no = 0;
};
// The caller's reads (`with`) go with the repairs' looks; `unposted_weights`, filled by one
// of them (read_unposted_weights_with), has the lots that disagree with their bags
// rewritten in the repairs' one transaction.
void clear_marks_and_fix_data(db::Connection& c, qint64 fid, ReadsTogether with = {},
                              const db::Rows* unposted_weights = nullptr);
VerifyOpening read_verify_opening(db::Connection& c, qint64 fid);
void read_verify_opening_with(ReadsTogether& reads, qint64 fid, VerifyOpening& o);

// Every unposted lot of the firm gets its quintals and kilograms from its bag weights
// (all bag kinds, any date) and wt_set 1; lots already so are left alone. Returns the
// number of lots rewritten. A lot without bags becomes 0 quintals and 0 kg.
int reweigh_unposted_lots(db::Connection& c, qint64 fid);
// The same in two steps: the lots and their bags' weights read with a step's other reads,
// then the lots that disagree rewritten.
void read_unposted_weights_with(ReadsTogether& reads, qint64 fid, db::Rows& lots);
int write_unposted_weights(db::Connection& c, const db::Rows& lots);
// Every posted lot of the firm that is due (kilograms of 100 or more, or never derived)
// gets its quintals and kilograms from its bag weights of the firm and wt_set 1, in one
// transaction. A posted lot without bags keeps its weights. Returns the lots rewritten.
int reweigh_posted_lots(db::Connection& c, qint64 fid);
// The posted lots due read with a step's other reads, for write_unposted_weights to rewrite
// those that disagree (nothing written, no transaction, when none does).
void read_posted_weights_with(ReadsTogether& reads, qint64 fid, db::Rows& lots);
// The same for the given lots.
int reweigh_lots(db::Connection& c, qint64 fid, const std::vector<qint64>& lot_codes);
// The agent's unposted lots of the firm, of any date.
std::vector<qint64> unposted_lots_of_agent(db::Connection& c, qint64 fid, qint64 hd_id);

// --- The day's agent list ---------------------------------------------------------------

// One agent's bill of the day: its lots of one lot type (one purchase bill, for bills
// already posted).
struct AgentBillRow {
    qint64 hd_id = 0;
    QString partyname;
    QString place;
    qint64 lots = 0;
    double total_bags = 0;
    Weight weight;         // quintals x 100 + kg
    Money amount;          // the lots' value: each lot's rate x weight / 100, rounded to paise (half even)
    int tp = 0;            // lot type
    qint64 lot_code = 0;   // the bill's first lot by code (the list's hidden column 22)
    Money amt1, amt2, amt3, amt4;  // the bill's expense amounts (of the first lot)
    std::optional<QString> agents_bill_number;
    Money vat_rt;          // the typed interstate rate (of the first lot)
    qint64 p_bl_no = 0;    // bills already posted: their purchase bill number
    Money expenses() const { return amt1 + amt2 + amt3 + amt4; }
};
using AgentBillRows = std::vector<AgentBillRow>;

// The unposted lots (not left out of a bill) of the date, firm and item, one row per
// agent and lot type, by agent name and then lot type. `name` keeps the agents whose name
// begins with it (any case; wildcard signs match themselves; empty: every agent).
AgentBillRows Verify_Bill(db::Connection& c, const QDate& date, qint64 fid, qint64 it_id);
AgentBillRows Verify_Bill_of_a_like_name(db::Connection& c, const QDate& date, qint64 fid, qint64 it_id,
                                         const QString& name);
// The posted lots of the date, firm and item, one row per purchase bill; the name as above.
AgentBillRows display_verified_Bills(db::Connection& c, const QDate& date, qint64 fid, qint64 it_id,
                                     const std::optional<QString>& name = std::nullopt);

// The agents among `agents` whose lot weight of the date (all items) differs from the
// weight of those lots' weighed bags of that date.
std::set<qint64> agents_with_weight_difference(db::Connection& c, const QDate& date, qint64 fid,
                                               const std::set<qint64>& agents);

// The charge rates a bill is figured with: packing, hamali and weighing fee per bag,
// commission, cess and VAT in percent, and the item's IGST percent; and, for the checked
// bills, the association fee in percent and the packing and hamali of the other bag
// kinds (andgi, bodh, plastic bag).
struct ChargeRates {
    Money packing, hamali, weighing_fee, commission, cess, vat, igst;
    Money association_fee;
    Money andgi_packing, bodh_packing, plastic_packing;
    Money andgi_hamali, bodh_hamali, plastic_hamali;
};
// The charge rates of a date's rates (load_rates_of_date, with a town's over them).
ChargeRates charge_rates_of(const RatesOfDate& rates);
// A bill's percentage figure (commission, cess, VAT, GST): Round(amount x pct / 100, 2)
// with a half to the even paisa, rounded once from the exact product.
Money bill_percent(Money amount, Money pct);
// A charge per bag (packing, hamali, weighing fee): bags x rate, not taken to paise.
Money bill_per_bag(Money rate, double bags);

// Which figures a list computes: the commodity list's (by era, with GST on GST days) or
// the name search's of VAT days (the agents of other places at 2 % VAT and 1.5 % cess).
enum class FigureRule { commodity_list, name_search };

struct FigureSources {
    bool gst_era = false;
    FigureRule rule = FigureRule::commodity_list;
    const ChargeRates* day = nullptr;    // the day's market rates; null: not to be had
    const ChargeRates* hubli = nullptr;  // the day's Hubli rates; null: not to be had
    const std::map<qint64, AgentOwnRates>* agents = nullptr;
};

// A bill's figures. Not `computed`: the bill gets none (its lot type has no charges, its
// agent has no rates, or the rates could not be had).
struct BillFigures {
    bool computed = false;
    Money packing, hamali, weighing_fee, tax, commission, cess;
    Money grand_total;          // before rounding to rupees
    Money rounded_total;        // rounded to rupees (half even): the agent's credit
    Money round_off;            // rounded_total - grand_total, to paise
    Money taxable_value;
    std::optional<Money> vat_rate_shown;
    std::optional<Money> gst_half;  // GST RD bills: each of SGST and CGST
};
BillFigures agent_bill_figures(const AgentBillRow& row, const FigureSources& sources);

// The 23 cells of a list row (serial from 1): shown columns, the figures (empty when not
// computed), and the hidden agent id, bill number, expenses and first lot code.
QStringList agent_list_cells(int serial, const AgentBillRow& row, const BillFigures& figures);
inline constexpr int kAgentListColumns = 23;

// A whole fill: the rows, their figures, and where it stopped.
struct DayListRequest {
    QDate date;
    qint64 fid = 0;
    qint64 it_id = 0;
    bool verified = false;               // the bills already posted
    std::optional<QString> name;         // the name search (else the commodity list)
};
struct DayList {
    AgentBillRows rows;
    std::vector<BillFigures> figures;
    // An agent whose lots' weights do not agree with their bags: the fill stops there
    // and lists nothing (the name search first re-weighs the agent's unposted lots once).
    std::optional<qint64> weight_mismatch;
    int lots_reweighed = 0;
    std::optional<Money> last_gst_half;  // the halves of the last GST RD bill figured
    int urd_rows = 0;
    // A Hubli agent's bills wanted the market's rates and the firm has none of the item:
    // the screen tells the operator (show_hubli_rates_missing).
    bool hubli_rates_missing = false;
};
// Builds the list on the current-year database: the day's rates are loaded once (a rate
// loader that fails leaves the bills that need its rates without figures). The day's lots,
// weights and rates and the agents' own rates are read in one wait, with the caller's own
// reads (`also`).
DayList build_day_list(const Books& b, const DayListRequest& request, ReadsTogether also = {});

// The day's value of the item's lots ((quintal x 100 + kg) x rate / 100), and of those not
// yet posted; nullopt when there is none.
struct DaySummary {
    std::optional<Money> total;
    std::optional<Money> pending;
};
DaySummary day_purchase_summary(db::Connection& c, const QDate& date, qint64 fid, qint64 it_id);
void read_day_purchase_summary_with(ReadsTogether& reads, const QDate& date, qint64 fid, qint64 it_id, DaySummary& out);
// "Total :" and "  Pending :" with their values as "00.00".
QString day_summary_caption(const DaySummary& s);

// --- The agent's own bill number ----------------------------------------------------------

struct AgentBillNumberResult {
    enum Kind { cleared, stored, refused } kind = cleared;
    QDate used_on;  // refused: the other day whose posted lots carry the number
    qint64 lots = 0;
};
// Enter on the agent's "Bill No": a text reading 0 (or empty) clears the number on the
// agent's unposted lots of the date, lot type and item; any other is refused when the
// agent's posted lots of another day of the year [year_from, year_to] carry it, else
// stored (as typed) on the agent's unposted lots of the date and lot type, every item.
AgentBillNumberResult store_agents_bill_number(db::Connection& c, qint64 fid, const QDate& date, qint64 hd_id,
                                               int lot_type, qint64 it_id, const QDate& year_from,
                                               const QDate& year_to, const QString& text);

// --- Posting -------------------------------------------------------------------------------

// One list row as a posting reads it (each figure cell by its leading number).
struct ListBill {
    QString party_name;
    int lot_type = 0;
    double bags = 0;
    Weight weight;
    Money basic_value;       // "Bastani"
    Money grand_total;       // rounded to rupees
    QString agents_bill_number;
    qint64 hd_id = 0;
    Money round_off, packing, hamali, weighing_fee, tax, commission, cess, taxable_value;
    std::optional<Money> vat_rate;
    Money other_expenses;
};
ListBill list_bill_from_cells(const QStringList& cells);

// A bill goes to the journal only with the agent's bill number, without other expenses
// and when it is not interstate: those go through the agent day bill.
bool bill_is_ready(const ListBill& bill);

struct PostingDay {
    QDate date;
    qint64 fid = 0;
    qint64 it_id = 0;
    QString item_name;
    bool firm_is_tds = false;
    QDate year_from, year_to;
    qint64 user_id = 0;
};

enum class PostRoute {
    post_amounts,  // "Post Amounts": charges on the bill's figures lot, full register figures, TDS on RD bills
    range,         // the older range posting: figures on every lot, commission and register rows
};

struct PostedBill {
    qint64 p_bl_no = 0;
    qint64 q_id = 0;
    int tds_deductions = 0;
};

// Posts one bill in one transaction: the next purchase bill number, the stamp of the
// bill's unposted lots, its charges, its voucher and (RD bills of a TDS firm, on the
// first route) the agent's TDS. A bill whose stamp numbers no lot (posted already, or a
// list out of date) is passed over: nullopt, no number used, nothing written. A failure
// throws and leaves nothing of the bill.
std::optional<PostedBill> post_list_bill(const Books& b, const PostingDay& day, const ListBill& bill,
                                         PostRoute route);

// The first row (index) whose grand total is 0 / whose agent bill number reads 0.
std::optional<size_t> first_unreviewed_bill(const std::vector<ListBill>& bills);
std::optional<size_t> first_unverified_bill(const std::vector<ListBill>& bills);

// The range boxes of the older route: the range trimmed to rows 1..last, and the next
// range after posting one (20 rows at a time).
struct RowRange {
    int from = 0;
    int to = 0;
};
RowRange trimmed_range(RowRange r, int last);
RowRange next_range(RowRange posted, int last);

// --- Taking postings back ----------------------------------------------------------------

// "Cancel Posting": every posted RD bill of the date loses its journal rows, commission,
// bill-wise TDS and register rows, and its lots their purchase bill number; the TDS of
// its agents is taken back so the next posting charges their year once. Returns the
// number of bills cancelled.
int cancel_posting_of_date(db::Connection& c, qint64 fid, const QDate& date, qint64 user_id);
// One posted purchase bill taken back by its number and firm, whatever the dates of its
// rows: its journal rows, commission, bill-wise TDS and register rows go; its lots are
// unbilled, cleared of the save's stamp, or deleted with their bags; and the agent's
// commission TDS is taken back (clean_double_tds) so the next posting charges his year
// once. A number of 0 takes nothing back.
enum class BillLots {
    unbilled,  // the purchase bill number goes; the agent's bill number and figures stay
    cleared,   // also chk and the agent's bill number, the round-off back to 0 (the bill is saved again)
    deleted,   // the lots and their bags are deleted
};
struct BillTakeBack {
    qint64 fid = 0;
    qint64 p_bl_no = 0;
    qint64 agent = 0;                // whose TDS is taken back; 0: none
    qint64 user_id = 0;
    BillLots lots = BillLots::unbilled;
    bool keep_cash_payment = false;  // the DD-less cash payment (entry type 1) stays
};
void take_back_purchase_bill(db::Connection& c, const BillTakeBack& take_back);
// "Undo Posting": the same for every bill the given agents have in the journal on the
// date (each agent's lots of the date of every type unposted); agents without one are
// left alone. Returns the number of agents whose postings were taken back.
int undo_posting_of_agents(db::Connection& c, qint64 fid, const QDate& date, const std::vector<qint64>& agents,
                           qint64 user_id);

// --- Bills with differing figures ---------------------------------------------------------

// Each posted bill of the day: the agent's credit, the net debit of its other rows, its
// voucher and the agent of its lots (0 when no lot carries the number any more).
struct DiffBill {
    std::optional<Money> agent_credit;
    std::optional<Money> other_debit;
    qint64 p_bl_no = 0;
    qint64 q_id = 0;
    qint64 hd_id = 0;
};
std::vector<DiffBill> show_diff_Bills(db::Connection& c, const QDate& date, qint64 fid);

enum class DiffCancel { cancelled, no_vat_row };
// Cancels the bill's posting when its voucher has a debit on the VAT account: the
// voucher's rows, its register, commission and bill-wise TDS rows go, every lot of the bill
// loses its purchase bill number and the agent's TDS is taken back. Without that debit
// (or without a voucher) nothing changes.
DiffCancel cancel_diff_bill(db::Connection& c, qint64 fid, const QDate& date, const DiffBill& bill, qint64 user_id);

// --- Repeated agent bill numbers ----------------------------------------------------------

struct RepeatedBillNumber {
    qint64 hd_id = 0;
    qint64 billno = 0;
    qint64 count = 0;
};
// The agent bill numbers the firm's purchase register holds more than once for one agent.
std::vector<RepeatedBillNumber> repeated_agent_bill_numbers(db::Connection& c, qint64 fid);

// --- Prints ----------------------------------------------------------------------------------

// The selection formulas of the day's bag report and purchase list.
QString bags_report_formula(const QDate& date, qint64 fid);
QString purchase_list_formula(const QDate& date, qint64 fid);

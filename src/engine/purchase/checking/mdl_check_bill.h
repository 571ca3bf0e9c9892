#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_display_wts.h"
#include "engine/masters/mdl_rates.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include "engine/purchase/day_bill/mdl_show_bill.h"
#include "engine/purchase/day_bill/mdl_show_bill_corrections.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// Purchase bill checking without widgets: a commission agent's lots of one day and item
// checked as one purchase bill (frm_lot_details). An agent's several bills of a day are
// told apart by the paise of their lots' rates (the paise code "0.35" of a rate 7250.35)
// until they are saved; a saved ("checked") bill carries the firm's purchase bill number
// and the agent's own bill number on its lots, and its journal, commission and register
// rows carry the purchase bill number (p_bl_no).
//
// The bill is a value: its lots with their weights and amounts, the day's rates and the
// rules it is figured by; its figures come from day_bill_figures' checking route. Every
// writing function runs in one transaction (joining the caller's): a refusal writes
// nothing and a failure leaves nothing half-written.

// --- The bill ------------------------------------------------------------------------------

struct CheckBillKey {
    QDate date;
    qint64 fid = 0;
    qint64 hd_id = 0;  // the agent
    qint64 it_id = 0;
    bool operator==(const CheckBillKey&) const = default;
};

enum class CheckLoad {
    paise_code,   // bills to be checked: the agent's unbilled lots of the item whose rates have the paise code
    agents_bill,  // bills already checked: the agent's lots of the item that carry the agent's bill number
    whole_day,    // Enter in the paise codes: every unbilled lot of the agent, day and item, one bill
};

// "0." and the last two digits of the rate shown "00.00" (7250.35 -> "0.35", 7250 -> "0.00").
QString paise_code(Money rate);

struct CheckBillRow {
    ShowBillRow row;                // the lot, its weight split and its amount
    std::optional<double> bodhs, plastics;
    int type = 0;
    std::optional<qint64> purchase_bill_number;
    std::optional<Money> rndf;      // the round-off stored on a checked bill
    bool for_buying = false;        // a bag of the lot is bought for a party
};

// The part of the bill bought for parties (for_buy bags): billed on to them by the PCA
// bill; the figures are its charges, the round-off to the rupee its "Round Off".
struct PcaPart {
    Money amount;
    Weight weight;
    double andgi = 0, bodh = 0, bags = 0, plastic = 0;  // bag counts by kind
    DayBillFigures figures;
    // Amount, packing, hamali, weighing fee, association fee, VAT, DD, cess: the PCA total.
    Money total() const;
};

// What a checked bill was figured with by hand, beyond its lots, the day's rates and its
// expense lines: the save keeps it on every lot of the bill, and the bill opened again is
// figured with it. A bill saved before it was kept has none of it and opens as it did.
struct CheckedBillEntries {
    std::optional<Money> hamali_per_bag;   // F5
    std::optional<Money> taxable_expense;  // the taxable-expense mode's expense
    bool round_off_typed = false;          // the round-off taken as it stands
    bool all_lots = false;                 // loaded by Enter in the paise codes (the whole day's lots)
    bool sub_total_refreshed = false;      // that load's "Sub Total" refreshed by an expense line
};

struct CheckBill {
    CheckBillKey key;
    CheckLoad load = CheckLoad::paise_code;
    QString code;                   // the paise code, or the agent's bill number
    QString place;                  // the agent's place as stored
    std::vector<CheckBillRow> rows;
    ShowBillTotals totals;          // gunny bags, weight, amount
    double lots = 0, bodhs = 0, plastics = 0;  // plastic bags: counted by the whole day's load only
    int tp = 0;                     // the lot type of the bill's last lot
    int purchase_type = 0;          // 3: an unregistered dealer's (URD) bill
    Money lot_vat_rate;             // an interstate lot's typed rate
    QString agents_bill_number;     // as the lots carry it ("" none)
    qint64 p_bl_no = 0;             // the purchase bill number; 0: never saved
    std::optional<Money> stored_round_off;
    // Expense lines stored on the lots (the whole day's load shows them).
    std::array<std::optional<Money>, 4> expense_amounts;
    std::array<qint64, 4> expense_accounts{};
    std::array<QString, 4> expense_names;
    ChargeRates rates;              // the day's rates (the Hubli rates over them for a Hubli agent)
    bool hubli = false;
    // A Hubli agent's bill wanted the market's rates and the firm has none of the item: the
    // screen tells the operator (show_hubli_rates_missing).
    bool hubli_rates_missing = false;
    CheckingRules rules;
    PcaPart pca;
    int ddl_tp = 0;                 // the "D D Less" choice a saved bill was posted with
    // The return codes an interstate bill was saved with, as their lists name them.
    std::optional<QString> trantype, purpose;
    CheckedBillEntries kept;        // what a checked bill was saved with (loaded by its agent's bill number)
    // Figured as the whole day's lots: loaded so, or a checked bill saved from that load.
    bool whole_day() const { return load == CheckLoad::whole_day || kept.all_lots; }
    qint64 revision = 0;            // a saved bill: the revision its lots stood at (common/mdl_document_revision)
    std::vector<qint64> lot_codes() const;
};

struct CheckBillRequest {
    CheckBillKey key;
    CheckLoad load = CheckLoad::paise_code;
    QString code;
    QString place;
};

// Loads the bill on the current-year database: its lots and their bag weights, the day's
// rates of the item (the Hubli rates for an RD bill of an agent of exactly "Hubli"), the
// bought part and the "D D Less" choice of a saved bill. A day without rates loads them
// as load_rates_of_date does.
// `ahead`: the same reads sent with an earlier wait of the step (send_check_bill_reads_ahead),
// taken instead of reading again when they are exactly the load's.
CheckBill load_check_bill(const Books& b, const CheckBillRequest& request, ReadsAhead* ahead = nullptr);
// The reads load_check_bill makes for `request`, sent with `reads`.
void send_check_bill_reads_ahead(const Books& b, ReadsTogether& reads, const CheckBillRequest& request,
                                 const std::shared_ptr<ReadsAhead>& ahead);

// The hand entries a freshly loaded bill starts with: the stored round-off of a bill
// dated on or before the cut-off (that total was never rounded) or typed, the expense
// lines the lots carry, and what a checked bill kept of F5 and the taxable expense.
CheckingEntries initial_check_entries(const CheckBill& bill);

// What the save keeps of the entries the bill is figured with.
CheckedBillEntries entries_to_keep(const CheckBill& bill, const CheckingEntries& entries);

// The bill's figures with the operator's entries.
DayBillFigures check_bill_figures(const CheckBill& bill, const CheckingEntries& entries);

// The bill without some of its lots (dropped from the screen): totals and counts of the
// rows left; rates, rules and bought part as loaded.
CheckBill without_rows(const CheckBill& bill, const std::vector<qint64>& dropped_lot_codes);

// --- The day --------------------------------------------------------------------------------

// The agent's bills of the day and item, as the "Paisa/Bill No" list offers them: the
// paise codes of the unbilled lots' rates (each once, in rate order), or the agent's bill
// numbers of the checked lots.
QStringList agent_bill_codes(db::Connection& c, const CheckBillKey& key, bool checked);
void read_agent_bill_codes_with(ReadsTogether& reads, const CheckBillKey& key, bool checked, QStringList& out);

struct AgentDetails {
    QString tin, pan, place;
    QString phones;  // "Ph No -  <mob>  <office>  <residence> "; empty without a number
};
AgentDetails agent_details(db::Connection& c, qint64 hd_id);
void read_agent_details_with(ReadsTogether& reads, qint64 hd_id, AgentDetails& out);

// One bill of the day's list, figured from its own lots.
struct CheckListRow {
    qint64 hd_id = 0;
    QString agent;
    qint64 it_id = 0;
    QString item;
    QString code;                 // paise code, or agent's bill number (checked bills)
    double bags = 0;
    Weight weight;
    Money sub_total;              // "Bastani Amt"
    Money total;                  // "Grand Total"
    QString agents_bill_number;   // "Bill No"
};
enum class ListSearch { none, bags, sub_total };
struct CheckListRequest {
    QDate date;
    qint64 fid = 0;
    bool checked = false;
    std::optional<qint64> it_id;  // none: every item of the day
    // The day's one item, when its lots are all of one item (no bill when they are of
    // several): the list read before the item is known (it_id is not used then).
    bool sole_item_of_day = false;
    ListSearch search = ListSearch::none;
    Money value;                  // the searched bags or sub total
};
// The day's bills by agent name, item and code, on the current-year database: one
// grouped read of the lots and their weights, with the day's rates of every item.
struct CheckList {
    std::vector<CheckListRow> rows;
    // The Hubli agents' bills figured without the market's rates, the firm having none of
    // the item: the screen tells the operator once for each (show_hubli_rates_missing).
    int hubli_rates_missing = 0;
};
CheckList check_bill_list(const Books& b, const CheckListRequest& request);
// The same read with a step's other reads, then the list figured from it.
struct CheckListRead {
    db::Rows lots;
    RatesOfDay rates;
};
void read_check_bill_list_with(const Books& b, ReadsTogether& reads, const CheckListRequest& request,
                               CheckListRead& read);
CheckList check_bill_list_of(const Books& b, const CheckListRequest& request, CheckListRead& read);
// The day's one item (0 when its lots are of several items, or it has none), read with a
// step's other reads.
void read_sole_item_of_day_with(ReadsTogether& reads, qint64 fid, const QDate& date, qint64& it_id);

// The firm's dates whose lots are of more than one item, with the number of items (F10).
struct DateItems {
    QDate date;
    qint64 items = 0;
};
std::vector<DateItems> dates_with_several_items(db::Connection& c, qint64 fid);

// --- Saving --------------------------------------------------------------------------------

struct CheckedBillSave {
    CheckBillKey key;
    std::vector<CheckBillRow> rows;      // the lots on the screen, with their weights and amounts
    int tp = 0;
    int purchase_type = 0;
    qint64 p_bl_no = 0;                  // 0: a first save
    QString agents_bill_number;          // as typed
    QString item_name;
    QString tin, pan;
    // The figures as the boxes show them.
    Money goods, packing, hamali, weighing_fee, association_fee, vat, commission, cess, others, round_off, total,
        sub_total;
    double bags = 0;
    Weight weight;                       // "Weight"
    bool taxable_expense_mode = false;   // PK, HAMALI, WT, AF, DD and CESS are not the bill's then
    CheckedBillEntries entries;          // kept on the lots
    // The bought part as its boxes show it.
    Money pca_amount, pca_packing, pca_hamali, pca_weighing_fee, pca_association_fee, pca_vat, pca_commission,
        pca_cess, pca_round_off;
    std::array<QString, 4> expense_names;
    std::array<Money, 4> expense_amounts{};
    bool return_codes_shown = false;     // interstate: the two lists are shown
    std::optional<QString> trantype, purpose;
    int ddl = 0;                         // "D D Less": 0 None, 1 Cheque, 2 Cash
    Money rate_vat;                      // the day's VAT rate
    QDate year_from, year_to;
    qint64 user_id = 0;
    qint64 revision = 0;                 // a bill saved before: the revision it was loaded at
};

// The save of a bill as its figures stand: the lots, the figures worked with `entries`
// (without them: the entries the bill was loaded with, as the form's boxes show it after
// a load), the entries to keep and the bought part; the caller adds the agent's bill
// number, the names, and who saves it.
CheckedBillSave bill_save_of(const CheckBill& bill, const DayBillFigures& figures, const CheckingEntries& entries);
CheckedBillSave bill_save_of(const CheckBill& bill, const DayBillFigures& figures);

// The save's answer: saved (number, voucher; no TDS deductions), or refused as the agent day
// bill's save refuses (a bill number used, an expense line without an account, the
// interstate codes, lots numbered meanwhile).
using CheckedBillResult = DayBillSaveResult;

inline constexpr const char* kCommissionAccountBuying = "Commission Account(Buying)";

// The purchase-and-sales account of an item's checked bills: "Cotten Purchase and Sales
// A/c" for the item "Cotten" (exactly) or "Kapas" (trimmed), else "<item> Purchase and Sales A/c".
QString checked_bill_purchase_account(const QString& item_name);

// Saves the bill (numbered, stamped, registered and posted, with the DD-less cash payment),
// or refuses it writing nothing. It deducts no TDS (the TDS processing form, or the agent's
// next bill whose save works the agent's TDS out, taxes its commission). A save of a bill
// saved before takes that save back first, with the agent's commission TDS and start date,
// and keeps its number; it is refused (bill::Refusal) when another copy saved or cancelled
// the bill since it stood at `revision`.
CheckedBillResult save_checked_bill(const Books& b, const CheckedBillSave& bill);
// A checked bill's key (its firm and purchase bill number), by which a save of it left
// unconfirmed is known again (platform/forms/unconfirmed_saves).
QString checked_bill_key(qint64 fid, qint64 p_bl_no);

// The journal data of a saved bill (rows A to H of its voucher) and the share of it that
// is bought for parties; exposed for the tests of the figures.
struct CheckedBillPosting {
    PurchaseJournal journal;
    PurchaseJournalOptions options;
};
CheckedBillPosting checked_bill_posting(const CheckedBillSave& bill, const std::array<qint64, 4>& expense_accounts,
                                        qint64 p_bl_no);

// The firm's next unregistered dealer's bill number: the largest urd_bill_no plus 1.
qint64 next_urd_bill_no(db::Connection& c, qint64 fid);

// --- Commands --------------------------------------------------------------------------------

// Cancel Bill: the bill's journal, commission, bill-wise TDS and register rows go and its
// lots are unbilled again; the agent's commission TDS is taken back. Nothing without a
// bill number. Returns whether a bill was taken back.
bool cancel_checked_bill(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 agent, qint64 user_id);
// Delete Bill: as Cancel Bill, and the lots of the grid are deleted with their bags.
bool delete_checked_bill(db::Connection& c, const BillScope& scope, qint64 p_bl_no, qint64 agent,
                         const std::vector<qint64>& lot_codes);
// Cancel All: Cancel Bill for every checked bill of the day. Returns the bills taken back.
int cancel_checked_bills_of_date(db::Connection& c, qint64 fid, const QDate& date, qint64 user_id);
// Forced Delete: the bill of the agent, day and agent's own bill number found in the
// purchase register; its journal rows of entry type 0, commission, bill-wise TDS and
// register rows, and its lots with their bags, go. False when the register has no such bill.
bool forced_delete_bill(db::Connection& c, qint64 fid, qint64 agent, const QDate& date, qint64 agents_bill_number,
                        qint64 user_id);

// Change Date and Transfer Bill of a checked bill (moves with its number's rows when it
// has one), with the agent's commission TDS taken back, in one transaction.
void redate_checked_bill(const Books& books, const BillScope& scope, const std::vector<qint64>& lot_codes,
                         const QDate& new_date, qint64 p_bl_no, qint64 agent);
BillMoveResult transfer_checked_bill(const Books& books, const BillMove& move);
// The lot's agent's name; nullopt when there is no such lot (or its agent has no account).
std::optional<QString> lot_agent_name(db::Connection& c, qint64 lot_code);

// The buying mark of every bag of the lots: for a party (for_buy 1, party_id) or taken off.
void mark_lots_for_buying(db::Connection& c, const std::vector<qint64>& lot_codes, qint64 party, qint64 user_id);
void unmark_lots_for_buying(db::Connection& c, const std::vector<qint64>& lot_codes, qint64 user_id);

// Whether any lot of these is in a checked bill (its purchase bill number when so).
std::optional<qint64> checked_bill_of_lots(db::Connection& c, qint64 fid, const std::vector<qint64>& lot_codes);

// The agent's TIN or PAN as typed (trimmed); false when there is nothing to store.
bool store_agent_tin(db::Connection& c, qint64 hd_id, const QString& tin, qint64 user_id);
bool store_agent_pan(db::Connection& c, qint64 hd_id, const QString& pan, qint64 user_id);

// The lot codes of the bill the checking form shows: the form fills them before it opens
// the lot-transfer form, which takes only these codes.
void set_checking_lot_codes(const std::vector<qint64>& lot_codes);
const std::vector<qint64>& checking_lot_codes();

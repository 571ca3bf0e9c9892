#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_document_revision.h"
#include "engine/common/mdl_return_codes.h"
#include "engine/platform/db.h"
#include "engine/masters/mdl_rates.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace document_save {
class Ahead;
}

// The agent day bill without widgets: one commission agent's lots of one day, item and
// lot type as a bill. The lots come from the database with their bag weights; the figures
// are a pure function of the bill's totals, the route (lot type and place), the era and
// the rates; the save numbers the lots, writes the voucher through the purchase journal
// and deducts the agent's TDS, all in one transaction.

// Which bill: the agent's lots of a day, firm, item and lot type.
struct ShowBillKey {
    QDate date;
    qint64 fid = 0;
    qint64 hd_id = 0;
    qint64 it_id = 0;
    int lot_type = lot_rd;
};

// One lot of the bill as the lot queries return it.
struct ShowBillLot {
    qint64 lot_number = 0;
    double bags = 0;
    qint64 lot_code = 0;
    Money rate;                                  // rupees a quintal
    Money vat_rt;                                // an interstate lot's tax rate
    std::array<std::optional<qint64>, 4> exp{};  // expense line accounts
    std::array<Money, 4> amt{};                  // expense line amounts
    bool is_edited = false;
    QString agents_bill_number;
};
using ShowBillLots = std::vector<ShowBillLot>;

// The agent's lots of the day, firm, item and lot type that have no purchase bill number
// and are not taken out of the bill (is_removed 1), by lot number.
ShowBillLots show_Bill(db::Connection& c, const ShowBillKey& key);
// The agent's lots of the day, item and type whose agent bill number reads as `bill_no`,
// posted or not, not taken out, by lot number.
ShowBillLots show_Bill_by_bill_no(db::Connection& c, const ShowBillKey& key, qint64 bill_no);

// Each lot's weight: the sum of its bag weights of `date` (lots without bags are absent).
std::map<qint64, Weight> bill_lot_weights(db::Connection& c, const QDate& date, const std::vector<qint64>& lot_codes);

// A grid row of the bill: the weight split into whole quintals and kilograms, and the
// amount rate x weight / 100 to paise (half even).
struct ShowBillRow {
    ShowBillLot lot;
    double quintals = 0;  // whole quintals
    Weight kg;
    Money amount;
    Weight weight() const { return Weight::quintals(qint64(quintals)) + kg; }
};
struct ShowBillTotals {
    double bags = 0;
    double quintals = 0;  // regular: kilograms below 100
    Weight kg;
    Money amount;
    Weight weight() const { return Weight::quintals(qint64(quintals)) + kg; }
};
ShowBillRow show_bill_row(const ShowBillLot& lot, Weight weight);
// A column's sum of bag weights as read.
inline ShowBillRow show_bill_row(const ShowBillLot& lot, double weight_kg)
{
    return show_bill_row(lot, Weight::from_double(weight_kg));
}
// The sums of the rows, the weight made regular again.
ShowBillTotals show_bill_totals(const std::vector<ShowBillRow>& rows);

// The checked bills' route (the purchase bill checking form, and the part of its bill
// bought for a party): which charges the bill carries and how each figure is rounded.
// Each figure is rounded once from its exact value: Round (half to even) for the
// commission, the association fee, the weighing fee and the VAT; half away from zero, as
// their boxes show them, for the cess, the packing and the hamali.
enum class CheckingVatBase {
    charges,            // goods + hamali + weighing fee + packing
    goods_and_packing,  // goods + packing (an agent of "Gadag"; the whole day's load on or before 30-11-2008)
    charges_and_fee,    // charges + the association fee (the bought part after 30-11-2008)
};
struct CheckingRules {
    bool andgi_per_lot = true;     // the andgi rates per lot (the bill), or per andgi bag (the bought part)
    CheckingVatBase vat_base = CheckingVatBase::charges;
    bool sub_total_is_vat_base = false;  // the whole day's load: "Sub Total" is the VAT base
    bool rupee_rounding = true;    // the total rounded to the rupee, a half to the even rupee
    int packing_places = 2;        // the whole day's load shows the packing to one place
    int hamali_places = 2;         // the PCA bill keeps the packing and the hamali unrounded (4)
    bool weighing_fee_as_shown = false;  // the bought part: the fee as its box shows it
    bool stock_transfer_taxed = false;   // the whole day's load: a stock-transfer bill keeps the day's VAT
    // A bill without charges shows its goods as "Sub Total"; the whole day's load leaves
    // that box to the first change of an expense line.
    bool goods_sub_total = true;
};
// What the operator adds to a checked bill by hand.
struct CheckingEntries {
    Money others;                          // the four expense lines
    std::optional<Money> taxable_expense;  // taxable-expense mode: an expense taxed with the goods
    std::optional<Money> round_off;        // typed (or kept by a bill of before the cut-off): taken as it is
    std::optional<Money> hamali_per_bag;   // F5: the hamali of a bag instead of the rates, on any bill
    // An expense amount changed (or a lot was dropped) since the load: "Sub Total" is then
    // the goods with hamali, weighing fee, packing and the taxable expense, whatever the
    // load had shown there.
    bool sub_total_refreshed = false;
};

// The last day whose purchase bills are not rounded to the rupee: 30-11-2008.
QDate rupee_rounding_cutoff();

// The rules of the agent bills that are not checked bills: the agent day bill's own (the
// defaults), and those of the posted agent bills opened from a ledger, which figure a bill
// as their older screens did (verified_bill_rules and the others below).
struct AgentBillRules {
    bool hubli_table = true;             // RD bills of "Hubli": the Hubli rates over the day's
    bool market_keeps_round_off = false;  // RD bills of the market towns: the total plus the stored round-off, unrounded
    bool halves_total_at_hubli_only = false;  // GST RD bills of the market towns show the halves; only "Hubli" totals on them
    bool vat_only = false;               // VAT whatever the day
    // Agents of other places: a fixed cess percent (none: the day's), and the VAT of 2 %
    // (on the goods alone when vat_to is 1, never split) with the taxable value by vat_to
    // (goods and charges at vat_to 0, else the goods) instead of the day's tax by the era.
    std::optional<Money> other_cess;
    bool other_fixed_vat = false;
    // Agents of other places whose rates were never kept (no packing rate): a commission
    // percent (none: no commission), and whether the cess is charged all the same.
    std::optional<Money> unrated_commission;
    bool unrated_cess = false;
    bool builty_on_igst = false;         // Builty bills taxed at the item's IGST percent (else the day's VAT)
    // Loading: an RD bill's total takes the expense-line totals even without a stored line,
    // or (rd_leaves_expenses_out) never: the lines join it once one is changed; a bill
    // left without figures shows none, its stored round-off, or its stored figures.
    bool rd_totals_always = false;
    bool rd_leaves_expenses_out = false;
    enum class Unfigured { empty, stored_round_off, stored_figures } unfigured = Unfigured::empty;
};
// The verified GST agent bill loaded from a ledger line; the same bill loaded by its
// purchase bill number (a list's hand-over); the checked agent bill of the VAT era.
AgentBillRules verified_bill_rules();
AgentBillRules verified_by_number_rules();
AgentBillRules checked_bill_rules();

// What the figures are worked from.
struct DayBillInput {
    int lot_type = lot_rd;
    QString place;                 // exact: "Rerovo" and "Hubli" are the market routes
    bool gst_era = false;
    Money amount;                  // the purchase value (totals row)
    double bags = 0;
    std::optional<ChargeRates> rates;    // the day's market (or, at "Hubli", Hubli) rates; none: not to be had
    std::optional<AgentOwnRates> agent;  // the agent's own rates (agent-rate route); none: no account
    Money interstate_rate;         // vat_rt of the last lot read
    // The checking route: given, the figures follow it (the rates then need the andgi,
    // bodh and plastic-bag rates and the association fee). `bags` are the gunny bags.
    std::optional<CheckingRules> checking;
    double lots = 0, andgi_bags = 0, bodh_bags = 0, plastic_bags = 0;
    CheckingEntries entries;
    // The route of the other agent bills (not checking), and the round-off stored on a
    // posted bill's lots (their sum) that a market bill of some of them keeps.
    AgentBillRules rules;
    Money stored_round_off;
};

struct DayBillFigures {
    bool computed = false;
    Money packing, hamali, weighing_fee, commission, cess, tax;
    std::optional<Money> sgst, cgst;  // GST RD bills: each half
    Money grand_total;                // rounded to rupees (unless round_off_kept)
    Money round_off;
    bool total_on_halves = false;     // the total adds the two rounded halves, not the tax
    bool round_off_kept = false;      // the stored round-off added to the total, unrounded
    Money taxable_value;
    Money others;                     // the expense lines added by add_other_expenses
    // The checking route: the association fee, "Sub Total" (has_sub_total: the bill shows
    // one), and whether the total was rounded to the rupee here (grand_total is the bill's
    // "Total" either way).
    Money association_fee;
    Money sub_total;
    bool has_sub_total = false;
    bool rounded = false;
};

// The bill's figures: charges by the route, tax by the era, the grand total rounded to
// rupees (half even) with its round-off, the taxable value.
DayBillFigures day_bill_figures(const DayBillInput& in);
// Adds the expense lines to a grand total above 0 (rounded total + expenses).
void add_other_expenses(DayBillFigures& f, Money amount, const std::array<Money, 4>& amounts);

// --- Loading ------------------------------------------------------------------------------

struct DayBillRequest {
    ShowBillKey key;
    QString place;       // the agent's place: the charge route of an RD bill
    qint64 bill_no = 0;  // the agent's own bill number; 0: the agent's unposted lots
};

struct LoadedDayBill {
    std::vector<ShowBillRow> rows;
    ShowBillTotals totals;
    DayBillFigures figures;               // not computed: the figure boxes stay empty
    std::array<qint64, 4> expense_accounts{};
    std::array<QString, 4> expense_names;
    std::array<Money, 4> expense_amounts{};
    bool expenses_added = false;          // add_other_expenses ran
    Money rate_vat;                       // the VAT rate the load read; 0 on a route that reads none
    bool rates_read = false;              // the day's (or the market's) rates were had
    // A Hubli agent's bill wanted the market's rates and the firm has none of the item: the
    // screen tells the operator (show_hubli_rates_missing).
    bool hubli_rates_missing = false;
    // Read with the bill (load_day_bill), for its screen's opening; none: the screen reads
    // them itself.
    std::optional<ReturnCodeLists> return_codes;
    std::optional<QString> agent_mobile;
    std::optional<quint64> lists_since;   // the firm's accounts and the items checked after this moment
};

// Loads the bill on the current-year database: its lots, their bag weights, the day's
// rates by the route and the figures; stored expense lines always count in the total.
// A read kept for it (keep_day_bill_read) is taken instead of reading again.
LoadedDayBill load_day_bill(const Books& b, const DayBillRequest& request);

// What the bill is loaded from, read in one wait: its lots, their bags' weights and, where
// the bill's route takes them, the day's rates of every item and the agent's own rates; and
// what its screen opens with: the interstate return codes' lists, the agent's mobile number
// and the firm's accounts and the items checked (master_lists), so that neither the
// expense lines' names nor the save's item wait. The lots never marked either way are
// marked kept (unset_removal_marks_repair) after that wait, where there are any.
struct DayBillRead {
    DayBillRequest request;
    ShowBillLots lots;
    std::map<qint64, Weight> weights;   // by lot, its bags of the day
    bool rates_read = false;            // the route takes the day's rates: they were read
    RatesOfDay rates;
    std::optional<AgentOwnRates> agent;
    ReturnCodeLists return_codes;
    QString agent_mobile;
    quint64 lists_since = 0;
};
DayBillRead read_day_bill(const Books& b, const DayBillRequest& request);
LoadedDayBill load_day_bill(const Books& b, const DayBillRequest& request, const DayBillRead& read);
// The day list tells an emptied row by its read and hands the read to the bill it opens:
// kept for the next load of the same bill, put down once the bill is open.
void keep_day_bill_read(DayBillRead read);
void put_down_day_bill_read();

// --- Posted bills -----------------------------------------------------------------------------

// The figures a posted bill carries on its figures lot (common/mdl_bill_figures).
struct StoredBillFigures {
    std::optional<Money> packing, hamali, weighing_fee, vat, commission, cess, round_off;
};

// A lot of a posted bill, with its type, item, agent (his name and place), day and the
// figures stored on it.
struct PostedBillLot {
    ShowBillLot lot;
    int type = 0;
    qint64 it_id = 0;
    qint64 hd_id = 0;
    QDate date;
    QString hd_nm, pls;
    StoredBillFigures stored;
    bool figures_lot = false;   // the lot the bill's figures are read from
    qint64 bill_revision = 0;   // the revision the bill's lots stood at, read with them
};

// The firm's lots of a purchase bill number, by lot number, those taken out of the bill
// (is_removed 1) apart; with `within`, only those of that day, agent, item and lot type.
std::vector<PostedBillLot> purchase_bill_details(db::Connection& c, qint64 fid, qint64 p_bl_no,
                                                 const std::optional<ShowBillKey>& within = std::nullopt);

struct PostedBillRequest {
    qint64 fid = 0;
    qint64 p_bl_no = 0;
    QDate date;          // the ledger line's day and account: the bill's while it has no lots
    qint64 agent = 0;
    AgentBillRules rules;
    std::optional<ShowBillKey> within;  // a load by number: the lots of that day, agent, item and type
};

struct LoadedPostedBill : LoadedDayBill {
    ShowBillKey key;              // the bill's day, firm, agent, item and lot type, from its (last) lot
    QString agent_name, place;    // the agent's account
    QString agents_bill_number;   // the last the lots carry ("" none)
    StoredBillFigures stored;     // as its figures lot carries them
    std::optional<Money> stored_round_off;  // the round-off its figures lot carries
    qint64 revision = 0;          // the revision its lots stood at (common/mdl_document_revision)
};

// Loads a posted bill on the current-year database: its lots, their bag weights of the
// bill's day, the rates by the route and the figures by the rules given; the expense
// lines stored on the lots count in the total.
LoadedPostedBill load_posted_bill(const Books& b, const PostedBillRequest& request);

// --- Saving ---------------------------------------------------------------------------------

struct DayBillSave {
    ShowBillKey key;
    QString agents_bill_number;       // as typed
    QString item_name;
    Money grand_total, taxable_value, packing, hamali, weighing_fee, vat, sgst, cgst, commission, cess,
        round_off, others;
    std::array<QString, 4> expense_names;
    std::array<Money, 4> expense_amounts{};
    std::vector<qint64> lot_codes;    // grid rows 1 .. Rows - 2, in order
    ShowBillTotals totals;
    Money rate_vat;
    bool return_codes_shown = false;  // interstate: the two code lists are shown
    std::optional<QString> trantype;  // chosen descriptions
    std::optional<QString> purpose;
    bool firm_is_tds = false;
    QDate year_from, year_to;
    qint64 user_id = 0;
    qint64 revision = 0;              // a posted bill saved again: the revision it was opened at
};

struct DayBillSaveResult {
    enum Kind {
        saved,
        no_information,      // grand total 0
        no_purpose,
        no_tran_type,
        expense_account,     // `line` (1-4) has an amount and no account
        bill_number_used,    // `used_on`
        already_posted,      // `p_bl_no` the earlier posting
        return_code_missing, // the chosen description has no code
    } kind = saved;
    int line = 0;
    QDate used_on;
    qint64 p_bl_no = 0;
    qint64 q_id = 0;
    int tds_deductions = 0;
    qint64 revision = 0;     // a posted bill saved again: the revision it now stands at
};

// Checks in order and, when they pass, numbers, stamps and posts the bill in one
// transaction. A refusal writes nothing; a failure throws and leaves nothing.
DayBillSaveResult save_day_bill(const Books& b, const DayBillSave& bill);

// The lots of the firm's purchase bill `p_bl_no`, whose revision a save of the bill again
// checks, with the lots of the screen (`lot_codes`) where a save elsewhere may have given
// them another number (the verified bill's); and the bill's name in the refusal
// ("Purchase Bill No 12").
revision::DocumentRows purchase_bill_lots(qint64 fid, qint64 p_bl_no, const std::vector<qint64>& lot_codes = {});
QString purchase_bill_name(qint64 p_bl_no);
// The revision of the purchase bill a lot `d` of daily_entry_master belongs to (NULL for a
// lot of no bill), as a column of the query that reads the lots: read in the same statement
// as they are, another copy's save cannot come between the lots and their revision.
QString purchase_bill_revision_column();
// The day bill's key (its firm, day, agent, item and lot type), by which a save of it left
// unconfirmed is known again (platform/forms/unconfirmed_saves).
QString day_bill_key(const ShowBillKey& key);

// The steps the saves of an agent's bill share (the day bill's and the posted bills').
// The boxes' refusals, before anything is read: no total (with `total_above_zero`, none
// above 0), the interstate codes not chosen.
std::optional<DayBillSaveResult> refused_by_boxes(const DayBillSave& bill, bool total_above_zero);
// What the checks inside the save's transaction found.
struct BillSaveFound {
    std::array<qint64, 4> accounts{};  // the expense lines' accounts (0 for a line of 0)
    posting::Columns codes;            // interstate: the return codes of the agent's row
};
// The refusals inside the transaction, in order: an expense line without an account,
// the agent's bill number on a posted bill of another day, (with `unposted_lots`) a lot
// numbered meanwhile, the interstate codes not found. Nullopt: the save goes on. The
// accounts the save names later (`accounts_named`) are read ahead with the checks.
std::optional<DayBillSaveResult> refused_in_save(db::Connection& c, const DayBillSave& bill, bool unposted_lots,
                                                 BillSaveFound& found, const QStringList& accounts_named = {});
// The same checks as a document's save declares them with its first reads (the accounts it
// names later among them), and the refusal on their answers once that wait is answered.
class BillSaveChecksAhead {
public:
    BillSaveChecksAhead(document_save::Ahead& ahead, const DayBillSave& bill, bool unposted_lots,
                        const QStringList& accounts_named);
    std::optional<DayBillSaveResult> refused(db::Connection& c, BillSaveFound& found) const;

private:
    struct Checks;
    const DayBillSave& bill_;
    std::shared_ptr<const Checks> checks_;
    std::vector<std::shared_ptr<db::Rows>> read_;
};
// The bill's figures on its first lot (bill_figures::Layout::first_lot: its other lots
// cleared of them, a lot that carried them before included): the halves on a GST day, the
// VAT otherwise. The bill's lots carry `p_bl_no` already.
void stamp_bill_figures(const Books& books, const DayBillSave& bill, qint64 p_bl_no);
// The bill's lots numbered `p_bl_no`, checked (chk 1) and given the agent's bill number.
void stamp_bill_lots(db::Connection& c, const DayBillSave& bill, qint64 p_bl_no);
// The expense lines with an amount on every lot of the bill numbered `p_bl_no`; with
// `clear_zero_lines` a line of 0 is cleared there too (amount 0, no account).
void stamp_expense_lines(db::Connection& c, const DayBillSave& bill, const std::array<qint64, 4>& accounts,
                         qint64 p_bl_no, bool clear_zero_lines);
// The voucher's data of the bill (a new voucher: q_id 0).
PurchaseJournal bill_journal(const Books& books, const DayBillSave& bill, const BillSaveFound& found, qint64 p_bl_no);
// The day bill's voucher: no stock-transfer mark, an interstate bill's total to the
// purchase account alone, both GST rows also of 0, the round-off's bill number trimmed.
PurchaseJournalOptions day_bill_journal_options(int lot_type);
// Lots taken out of the agent's bills count again as his pending lots (not after an
// interstate bill).
void return_taken_out_lots(db::Connection& c, const ShowBillKey& key);

// The message of a refused save of an agent's bill, as the bill forms show it in a plain
// box (empty for a save, and for "no information", which has a box of its own).
QString bill_save_refusal_text(const DayBillSaveResult& r);

// The checks the saves of an agent's bill share.
// The day of a posted bill of the agent dated within [year_from, year_to] but not `date`
// whose lots carry the agent's bill number `number` (as typed); nullopt when none.
std::optional<QDate> agents_bill_number_used_on(db::Connection& c, qint64 hd_id, const QString& number,
                                                const QDate& date, const QDate& year_from, const QDate& year_to);
// The same as a read a save declares with its others, and the day its rows tell.
std::pair<QString, db::Params> agents_bill_number_read(qint64 hd_id, const QString& number, const QDate& date,
                                                       const QDate& year_from, const QDate& year_to);
std::optional<QDate> agents_bill_number_used_on(const db::Rows& read);
// The accounts of the expense lines that have an amount: line 1's is found or added (type
// 3, group "Others"), those of lines 2 to 4 must exist; a blank name never makes an
// account. `failed_line` (1-4): the first line left without one.
struct ExpenseAccounts {
    std::array<qint64, 4> ids{};
    int failed_line = 0;
};
ExpenseAccounts expense_line_accounts(db::Connection& c, qint64 fid, const std::array<QString, 4>& names,
                                      const std::array<Money, 4>& amounts);

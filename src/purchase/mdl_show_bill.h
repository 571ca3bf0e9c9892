#pragma once
#include "platform/db.h"
#include "platform/money.h"
#include "purchase/mdl_verify_bill.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <vector>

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
// The lots a day list hands the bill: by the agent's bill number when one is given (not 0),
// else the agent's lots of the day not yet billed.
ShowBillLots day_bill_lots(db::Connection& c, const ShowBillKey& key, qint64 bill_no);

// Each lot's weight: the sum of its bag weights of `date` (lots without bags are absent).
std::map<qint64, double> bill_lot_weights(db::Connection& c, const QDate& date, const std::vector<qint64>& lot_codes);

// A grid row of the bill: the weight split into whole quintals and kilograms, and the
// amount rate x weight / 100 to paise (half even).
struct ShowBillRow {
    ShowBillLot lot;
    double quintals = 0;
    double kg = 0;
    Money amount;
};
struct ShowBillTotals {
    double bags = 0;
    double quintals = 0;  // regular: kilograms below 100
    double kg = 0;
    Money amount;
    double weight() const { return quintals * 100 + kg; }
};
ShowBillRow show_bill_row(const ShowBillLot& lot, double weight_kg);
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
    bool weighing_fee_as_shown = false;  // the bought part: the fee as its box shows it
};
// What the operator adds to a checked bill by hand.
struct CheckingEntries {
    Money others;                          // the four expense lines
    std::optional<Money> taxable_expense;  // taxable-expense mode: an expense taxed with the goods
    std::optional<Money> round_off;        // typed (or kept by a bill of before the cut-off): taken as it is
    std::optional<Money> hamali_per_bag;   // F5: the hamali of a bag instead of the rates
};

// The last day whose purchase bills are not rounded to the rupee: 30-11-2008.
QDate rupee_rounding_cutoff();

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
};

struct DayBillFigures {
    bool computed = false;
    Money packing, hamali, weighing_fee, commission, cess, tax;
    std::optional<Money> sgst, cgst;  // GST RD bills: each half
    Money grand_total;                // rounded to rupees
    Money round_off;
    Money taxable_value;
    Money others;                     // the expense lines added by add_other_expenses
    // The checking route: the association fee, "Sub Total", and whether the total was
    // rounded to the rupee here (grand_total is the bill's "Total" either way).
    Money association_fee;
    Money sub_total;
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
    Money rate_vat;                       // the VAT rate the load read
};

// Loads the bill on the current-year database: its lots, their bag weights, the day's
// rates by the route and the figures; stored expense lines always count in the total.
LoadedDayBill load_day_bill(const DayBillRequest& request);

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
};

// Checks in order and, when they pass, numbers, stamps and posts the bill in one
// transaction. A refusal writes nothing; a failure throws and leaves nothing.
DayBillSaveResult save_day_bill(db::Connection& c, const DayBillSave& bill);

// The message of a refused save of an agent's bill, as the bill forms show it in a plain
// box (empty for a save, and for "no information", which has a box of its own).
QString bill_save_refusal_text(const DayBillSaveResult& r);

// The checks the saves of an agent's bill share.
// The day of a posted bill of the agent dated within [year_from, year_to] but not `date`
// whose lots carry the agent's bill number `number` (as typed); nullopt when none.
std::optional<QDate> agents_bill_number_used_on(db::Connection& c, qint64 hd_id, const QString& number,
                                                const QDate& date, const QDate& year_from, const QDate& year_to);
// The accounts of the expense lines that have an amount: line 1's is found or added (type
// 3, group "Others"), those of lines 2 to 4 must exist; a blank name never makes an
// account. `failed_line` (1-4): the first line left without one.
struct ExpenseAccounts {
    std::array<qint64, 4> ids{};
    int failed_line = 0;
};
ExpenseAccounts expense_line_accounts(db::Connection& c, qint64 fid, const std::array<QString, 4>& names,
                                      const std::array<Money, 4>& amounts);

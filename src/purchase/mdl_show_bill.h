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
};

struct DayBillFigures {
    bool computed = false;
    Money packing, hamali, weighing_fee, commission, cess, tax;
    std::optional<Money> sgst, cgst;  // GST RD bills: each half
    Money grand_total;                // rounded to rupees
    Money round_off;
    Money taxable_value;
    Money others;                     // the expense lines added by add_other_expenses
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

#pragma once
// This folder holds the PCA bill: lots bought on a buying party's behalf, billed to that
// party.

#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include "engine/purchase/day_bill/mdl_show_bill.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// The PCA bill without widgets: a buying party billed for the lots the firm bought on its
// behalf at the agents' bills of one day (bags marked for the party, lots checked and not
// yet billed). The lots come onto the bill priced at their posted amounts (or weighed
// amounts) with per-bag charges from the day's rates of the item; the money boxes of the
// bill form a chain of totals kept current by small rules, each with its own terms; the
// bill is saved as lines of bill kind 3, its lots marked billed, its number registered and
// its amounts posted under one voucher. Every writing function runs in one transaction
// (joining the caller's): a refusal writes nothing and a failure leaves nothing.
namespace pca {

inline constexpr int kBillKind = 3;                              // tp of a PCA bill's lines
inline constexpr const char* kNumberRegister = "buying_bill_no_master";
inline constexpr const char* kInvalidLotCode = "Sorry,Invalid Lot Code";
inline constexpr const char* kDuplicateLot = "Sorry Duplicate Entry";
inline constexpr const char* kKeyLegend = "F3   = Set Focus To Round Off";

// --- The money boxes -----------------------------------------------------------------------

// The boxes of the bill that hold figures, as the form names them: the totals row, the
// charges, the taxes and the expense block.
enum class Box : int {
    ttla, ttlbd, total_bags, ttlpl, weight,     // bag totals by kind, total weight (Text5)
    total,                                       // goods total
    hamali, weighing_fee, packing, asso, first_grand,
    dd, sales_tax, cess, tds, round_off, second_grand,
    amt1, amt2, amt3, amt4, amt5, amt6, amt7,
    grand_total, cmn_rate, cmn, rndf, final_grand,
    count
};
inline constexpr int kBoxes = int(Box::count);
Box amount_box(int line);  // line 1..7

// The boxes' texts and the rules that keep the totals current. A box is read as the
// number its text begins with (0 for none). Writing a box, by code or by the operator,
// runs that box's rule at once when its text changes, before the writer's next step;
// three boxes also act on Enter. Each rule uses exactly its own terms:
//  - R1, change of the first round-off: second total = goods + DD + AF + PK + VAT + CESS +
//    HAMALI + WT + first round-off (no TDS), to paise, ".00";
//  - R2, Enter in the TDS box: the same with the TDS in place of the first round-off;
//  - R3, change of the second total: the grand total is its plain copy;
//  - R4, change of an expense amount: grand total = second total + the seven amounts
//    ("00.00"), commission = rate % of that grand total to paise, final = grand total +
//    commission (no second round-off);
//  - R5, change of the second round-off or Enter in it: final = grand total + commission +
//    second round-off;
//  - C1, change of the commission: grand total as R4, final = grand total + commission;
//  - C2, Enter in the commission rate: commission = rate % of the second total to paise,
//    then final = grand total + commission + second round-off.
// What the boxes show therefore depends on which rule ran last, as on the old screen.
class Sheet {
public:
    Sheet();
    const QString& text(Box b) const { return texts_[size_t(b)]; }
    Money value(Box b) const;
    void write(Box b, const QString& text);
    void clear(Box b) { write(b, QString()); }
    // Enter in a box: R2 in the TDS box, R5 in the second round-off, C2 in the rate.
    void enter(Box b);
    // The boxes whose text changed since the last call, each once, in box order.
    std::vector<Box> take_changed();
    // A bill whose final total box is still empty (a bill not charged by the day's rates,
    // saved straight after it was loaded) has its totals worked out as an expense amount
    // does, then the second round-off added, before it is saved.
    void settle_for_save();

private:
    void run_rule(Box b);
    void expense_rule();
    void second_total_with(Box last_term);
    std::array<QString, kBoxes> texts_;
    std::array<bool, kBoxes> changed_{};
};

// --- The lot grid ----------------------------------------------------------------------------

// 16 columns: 0 lot code, 1-4 bags by kind (andgi, bodh, gunny, plastic), 5 weight in kg,
// 6 "Kg" (never filled), 7 rate a quintal, 8 amount, 9-12 the lot's packing, hamali,
// weighing fee and association fee, 13 the lot's PCA amount (8 to 12 added), 14 the agent,
// 15 the amount with VAT on the gunny bags' charges.
inline constexpr int kGridCols = 16;
inline constexpr int kWholeDayGridCols = 15;   // the whole day's load lays out no column 15
enum GridCol : int {
    col_lot_code = 0, col_andgi, col_bodh, col_bags, col_plastic, col_weight, col_kg, col_rate, col_amount,
    col_packing, col_hamali, col_weighing_fee, col_fee, col_pca_amount, col_agent, col_tax,
};
using GridRow = std::array<QString, kGridCols>;
const QStringList& grid_headings();       // columns 0-8; the rest without heading
const std::array<int, kGridCols>& grid_widths();  // twips; -1 the default width

// The day's rates a lot row and the bill are charged by.
struct LotRates {
    ChargeRates day;
    Money bag_farmer_hamali;  // the farmer bill's hamali of a gunny bag (column 15)
};

// A lot as the bill takes it.
struct PcaLot {
    qint64 lot_code = 0;
    std::array<std::optional<double>, 4> counts{};  // andgi, bodh, gunny, plastic; none: no bags of the kind
    Weight weight;                                   // weighed on the bill date
    std::optional<Money> rate;                       // a quintal
    Money posted_amount;                             // as posted on the agent's bill
    QString agent;                                   // the agent's account name
    std::optional<QString> agents_bill_number;
    std::optional<qint64> purchase_bill_number;
    std::optional<Money> extr;                       // the posted bill's extra: TDS above 1, else round-off
    std::optional<Money> vat_rt;                     // an interstate lot's rate
    int type = 0;                                    // lot type; 0 when none is stored
};

// The lot's value weighed on the bill date: rate x weight / 100 to paise (half even).
Money weighed_amount(const PcaLot& lot);

// Which load a lot row comes by, and so which of its worked columns it fills: the paise
// load every one; the whole day's load (Enter in the Decimals) no column 15, its row
// having no VAT column; the lot entry only the charges 9-12, leaving the PCA amount (13)
// and column 15 empty.
enum class RowLoad { paise, whole_day, entry };

// One lot row of the grid, with `amount` as the lot's amount. With the day's rates the
// charge columns 9-12 (the association fee once a lot), its PCA amount and column 15 are
// worked out as `load` fills them; a stored line (a bill opened again) brings its PCA
// amount instead. Column 15 is Round(VAT % of the gunny bags' charges + amount) to
// paise, rounded once.
GridRow lot_row(const PcaLot& lot, Money amount, const LotRates* rates,
                std::optional<Money> stored_pca_amount = std::nullopt, RowLoad load = RowLoad::paise);

// The bill on the screen besides its boxes.
struct BillState {
    std::vector<GridRow> rows;
    int lot_type = 0;                 // the type of the last lot taken (0 before any load)
    Money interstate_rate;            // the vat_rt of the last lot that has one
    QString agents_bill_number;       // hidden boxes of the header
    QString purchase_bill_number;
};

// How a road totals a bill that is not charged by the day's rates: the paise load adds
// the first round-off to the second total, the whole day's load and the lot entry the TDS.
enum class SecondTotalTerm { round_off, tds };

// The column totals over every row and the bill's charges and totals, written to the
// boxes in order: by the day's rates for lot type 1 (RD), else the goods and the tax of
// the lot type (the day's VAT; none for types 2 and 3; the lots' own rate for type 5).
void total_the_bill(Sheet& s, const BillState& bill, const LotRates& rates, SecondTotalTerm term);

// The figures of an RD bill by the day's rates: the checking route of the day bill with
// the PCA bill's rules (andgi per bag, hamali and packing unrounded, the weighing fee on
// gunny bags, VAT on the first total, the total rounded to the rupee).
CheckingRules pca_bill_rules();

// --- Loads ---------------------------------------------------------------------------------

// The firm's earliest day with a checked, unbilled lot that has a bag marked for buying;
// invalid when there is none.
QDate first_billing_date(db::Connection& c, qint64 fid);
void read_first_billing_date_with(ReadsTogether& reads, qint64 fid, QDate& date);

// The paise codes ("0.25") of the party's checked, unbilled lots of the day, each once, in
// rate order.
QStringList party_paise_codes(db::Connection& c, qint64 fid, const QDate& date, qint64 party);

struct PartyLotsRequest {
    QDate date;
    qint64 fid = 0;
    qint64 party = 0;
    qint64 it_id = 0;
    std::optional<QString> paise_code;  // none: every paise value (Enter in the Decimals)
};
struct PartyLots {
    bool any = false;               // the party has unbilled lots of the day and item at all
    std::vector<PcaLot> lots;       // those checked (and of the paise code), by lot code
};
// The party's unbilled lots of the day and item with their weights of the day (one query
// each for the lots and the weights).
PartyLots party_lots(db::Connection& c, const PartyLotsRequest& request);

// A load of the party's lots onto an emptied bill: the boxes the loads empty first (the
// TDS and the first round-off too), each lot's row and extra amount, then the totals.
// `whole_day`: the lots' amounts weighed on the date (Enter in the Decimals), else their
// posted amounts. `previous_type` stays the bill's type when no lot is taken.
BillState show_party_lots(Sheet& s, const std::vector<PcaLot>& lots, const LotRates& rates, bool whole_day,
                          int previous_type);
// The boxes a load empties before its lots come.
void clear_for_load(Sheet& s, bool whole_day);

// The lot entry: a lot of the firm dated the bill date, checked and not billed, with its
// weighed bags; `first_bag_party` the buying mark of its first bag (none: the firm's own).
struct EntryLot {
    PcaLot lot;
    std::optional<qint64> first_bag_party;
};
std::optional<EntryLot> lot_for_entry(db::Connection& c, qint64 fid, const QDate& date, qint64 lot_code);
// Adds the lot's row (its amount weighed on the bill date) and totals the bill again.
void add_entry_lot(Sheet& s, BillState& bill, const PcaLot& lot, const LotRates& rates);

// --- A saved bill ----------------------------------------------------------------------------

struct StoredBill {
    QDate date;
    qint64 hid = 0;
    QString party_name;
    qint64 it_id = 0;
    QString item_name;
    Money dal, asf, pkng, cess, hml, wtf, rndf, secondrndf, vat, pcacmn;
    std::array<std::optional<QString>, 4> address;
    std::array<std::optional<QString>, 7> particulars;
    std::array<Money, 7> amounts{};
    std::vector<GridRow> rows;     // in the order they were saved
    qint64 revision = 0;           // the revision its lines stood at (common/mdl_document_revision)
};
// The firm's PCA bill of that number within the year; none when there is no such bill.
std::optional<StoredBill> stored_bill(db::Connection& c, qint64 fid, qint64 number, const QDate& year_from,
                                      const QDate& year_to);
// The stored figures written to the boxes as the opening of a saved bill writes them; the
// totals are worked again from the rows and the stored charges.
void show_stored_bill(Sheet& s, const StoredBill& bill);

// --- Saving and cancelling ------------------------------------------------------------------

// What the screen holds of a bill; the firm, the year and the user are the books it is saved in.
struct SaveRequest {
    QDate date;
    qint64 party = 0;                   // 0: the name is no account
    qint64 it_id = 0;
    bool take_next = false;             // the number box still shows the proposal
    qint64 number = 0;
    // The bill recalled on the screen and the revision it stood at then: saving it again is
    // refused when another copy has saved or cancelled it since.
    qint64 recalled = 0;
    qint64 revision = 0;
    std::vector<GridRow> rows;
    Sheet boxes;
    std::array<QString, 7> expense_names;
    std::array<QString, 4> address;
};
// A PCA bill's key among the documents a save left unconfirmed remembers.
QString pca_bill_key(qint64 fid, qint64 number);

struct SaveResult {
    enum Kind {
        saved,
        no_party,         // the party is no account of the firm
        other_party,      // the number is another party's PCA bill
        unknown_account,  // an expense line with an amount names no account (`line`)
    } kind = saved;
    int line = 0;
    qint64 number = 0;
    qint64 q_id = 0;
    int lines = 0;
    qint64 revision = 0;                // the revision the bill now stands at
};
// Whether the firm has a PCA bill of that number in the year.
bool pca_bill_exists(db::Connection& c, qint64 fid, qint64 number, const QDate& year_from, const QDate& year_to);
// Saves the bill in one transaction: an earlier save of the number is taken back whole
// (lines, billed marks, postings, register row), the number registered, one line per lot
// with a weight written and those lots marked billed, and the voucher posted: VAT and
// commission credited, the expense lines and the second round-off each on the side of
// its sign (a negative expense line, an allowance that lowered the party's total, is a
// debit to its account), the party debited with the final total. The goods are credited
// by the checking bills, so the voucher declares the difference.
SaveResult save_pca_bill(const Books& b, const SaveRequest& request);
// Cancels the firm's PCA bill of that number in the year, whole, in one transaction.
// Returns whether a bill was there.
bool cancel_pca_bill(const Books& b, qint64 number);

// --- Printing --------------------------------------------------------------------------------

// The design of the stored bill: "buying_bill" for items up to id 3, "bbill" above.
QString bill_report_name(qint64 it_id);
// The record-selection formula of the stored bill of that number.
QString bill_report_formula(qint64 number, qint64 fid);
// Fills tmp_agents_bill (emptied first) with the grid's lots: lot number, gunny bags,
// quintals and kilograms of the weight, rate; the party and the bill date on each row.
void fill_agents_bill(db::Connection& c, qint64 fid, qint64 party, const QDate& date,
                      const std::vector<GridRow>& rows);

}  // namespace pca

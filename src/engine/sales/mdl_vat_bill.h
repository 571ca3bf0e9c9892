#pragma once
#include "engine/common/mdl_bill_common.h"
#include "engine/common/mdl_groups.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// The VAT-era sale bill family without widgets: the bill kinds and what each decides, the
// arithmetic of lines, tax, freight and totals, the texts a bill composes (narration, SMS),
// the reading of stored rows back into a bill, and (mdl_vat_bill_store.cpp) the numbers,
// the recall, the save with its posting, the sales return, the cancelling and the forced
// delete. The bill lives in its screen until the save: nothing is stored while it is typed.
//
// The local, C-form, without-C-form, H-form, E1, cash-sale, stock-transfer and
// purchase-return bills and the sales returns of VAT, CST and H-form bills are one screen
// (sales/sale_bill/frm_sale_bill). The direct-export bill (kind 10) and the proforma derive
// from the same family: they name their own Family (a proforma table that is never posted,
// the extra columns they store) and keep everything else; the consignment bill (kind 4),
// the delivery challan and the VAT debit note reuse its pieces.
namespace vat_bill {

using bill::Context;
using bill::PrintChoice;
using bill::Refusal;
using bill::TradeCodes;
using bill::trade_codes;

// The last day of the VAT era: a bill dated after it belongs to the GST bills.
QDate last_vat_day();
// The last day a VAT-era bill of the working year may carry: the year's last day or the
// last VAT day, whichever comes first. Recall, kind checks, Save All and removals see the
// rows dated from the year's first day to this day.
QDate vat_period_end(const Context& ctx);

// ---- Kinds ---------------------------------------------------------------------------

// Where a kind's proposed number comes from and what a new number is checked against.
enum class NumberSource {
    register_table,     // the largest number of the kind's register plus one; used when the register holds it
    own_lines,          // the largest number of the kind's own lines plus one; used when they hold it
};
// The rate a new bill of the kind starts with.
enum class RatePreset {
    item_default,       // the first item's VAT rate (2 when it has none)
    last_cash_sale,     // the firm's latest cash-sale line's rate, else the item default
    fixed,              // preset_rate as written ("" leaves the box empty)
};

// One bill kind (sale_bill_type) as the family handles it. Kinds above 6 carry their kind
// as tp on their journal rows; kinds 1 to 6 leave it NULL. A sales return of kind k is
// stored with tp k + 10.
struct KindInfo {
    int kind = 0;
    QString caption;            // the kind's caption on the screen
    QString recall_caption;     // how a recall names a number stored under this kind
    RatePreset preset = RatePreset::fixed;
    QString preset_rate;        // with RatePreset::fixed
    NumberSource numbers = NumberSource::register_table;
    QString register_table;     // the bill-number register the number is recorded in
    QString tax_account;        // credited with the bill's tax
    bool dc_button = false;     // "Genarate DC" offered
    bool tax_list = false;      // the tax list follows a line's rate
};
// The kinds: 1 local, 2 C form, 4 F form (consignment), 5 H form, 6 without C form, 7 cash
// sale, 8 stock transfer, 9 E1, 10 export, 11 purchase return. Any other kind gets the
// row of an unknown kind (no caption, "Error" in a recall's message, the sale register).
const KindInfo& kind_info(int kind);
// The journal tp of a kind's posting: the kind above 6, else NULL.
std::optional<int> journal_tp(int kind);

// A sales return of a returned kind (1 VAT, 2 CST, 3 H form).
int return_tp(int returned_kind);                    // kind + 10
QString return_caption(int returned_kind);           // "Sales Return VAT" / "Sales Return CST"
QString return_tax_account(int returned_kind);       // "VAT Account" for 1, else "C.S.T Account"
QString return_register_type(int returned_kind);     // "LSR", "CSR", "HSR"; "" for another kind
inline constexpr int kFirstReturnTp = 11;
inline constexpr int kLastReturnTp = 13;

// "This is" and the captions of the kinds a number is stored under in the year
// ("This is - CST Bill - Cash Sales").
QString other_kinds_text(const std::vector<int>& tps);

// ---- The line grid ---------------------------------------------------------------------

// The 11 columns of a bill's line grid: headings and widths in twips (a width of 0
// hides the column; "Andgis" is 2 twips wide, as good as hidden).
enum Col { c_sno = 0, c_item, c_andgi, c_bodh, c_bags, c_plst, c_weight, c_rate, c_amount, c_des, c_own_rate };
struct GridColumn {
    const char* heading;
    int width;
};
inline constexpr int kGridColumns = 11;
const std::array<GridColumn, kGridColumns>& grid_layout();

// ---- The bill ----------------------------------------------------------------------------

// An item counted in pieces: its rate is per piece, else per quintal of 100 kg.
inline constexpr const char* kByNumberUnit = "No";

struct Line {
    QString item;                   // the item's name as the line shows it
    qint64 it_id = 0;               // 0: no item has that name
    QString uom;                    // the item's unit
    // Counts and weights as typed (exact decimals, held as Money's ten-thousandths).
    Money andgi, bodh, bags, plst;
    Money weight;                   // kilograms (pieces by number); bags × weight per bag when that is given
    Money rate;
    std::optional<Money> own_rate;  // the line's own tax rate (the tax list, a recall); 0 "Exempted"
    QString des;
};

// Option1 "Own Lorry Frieght" takes the freight balance off the bill; Option2 "Party
// Lorry Frieght" adds the advance to it.
enum class FreightMode { none, less, plus };

struct Charge {
    QString head;                   // the particulars: an account's name
    Money amount;                   // as typed; taken to the paisa
};
inline constexpr int kCharges = 7;
inline constexpr const char* kRoundOffHead = kRoundOffAccount;
inline constexpr const char* kAmcHead = "AMC";

struct Lorry {
    QString transport, lorry_number, owner, driver, dlno, checkpost;
    Money per_bag;
    Money freight;                  // typed; follows bags × per bag while a per-bag rate is given
    Money advance;
};

struct Header {
    int kind = 1;                   // the bill kind; for a sales return the returned kind (1, 2, 3)
    bool sales_return = false;
    qint64 hid = 0;                 // the party's account
    QDate date;
    std::optional<Money> bill_rate; // the bill's tax rate; nullopt: the box is empty
    Money insurance;
    std::array<Charge, kCharges> charges;
    std::array<QString, 6> notes;
    std::array<QString, 4> address;
    QString ord_by, remarks, from, to, po;
    QString narration;              // the dispatch narration
    QString lorry_no;               // the bill's lorry number box
    FreightMode mode = FreightMode::none;
    Money freight_box;              // the bill's freight box as it stands (read when no option is chosen)
    Lorry lorry;
    // A recalled bill keeps the tax it was saved with until a line, a rate or an amount
    // changes: taxing its lines again could move a posted tax by a paisa.
    std::optional<Money> kept_tax;
    // A sales return: the number and date of the bill it takes back.
    QString org_inv;
    QDate org_date;
};

struct Bill {
    Header header;
    std::vector<Line> lines;
};

// ---- Arithmetic -----------------------------------------------------------------------------

// What a screen of the family computes differently: the sale bills keep the defaults.
enum class FreightRule {
    lorry_panel,    // less takes the lorry panel's balance off, plus adds its advance
    freight_box,    // less takes the bill's freight box off, plus adds it (a proforma)
};
enum class RoundOffRule {
    after_freight,  // line 1 rounds the amount after freight (line 7 under the RMC setting)
    after_tax,      // line 1 rounds goods + tax, no AMC; with whole rupees it keeps an amount
                    // of 1 or more (a net-rate difference) and is emptied otherwise
};
struct Rules {
    bool pieces = true;             // an item counted in pieces ("No") is priced a piece
    bool computed_charges = true;   // the AMC under the RMC setting and the round-off line
    FreightRule freight = FreightRule::lorry_panel;
    RoundOffRule round_off = RoundOffRule::after_freight;
};

// A line as the bill shows and prices it: the weight to one decimal and the rate to the
// paisa (as the cells show them, half away from zero), so that pricing it again never
// changes it; the amount = weight × rate ÷ 100 (÷ 1 for an item counted in pieces when
// the rules price pieces), to the paisa, half to even.
struct LineFigures {
    Money weight;
    Money rate;
    Money amount;
};
// A line's weight from its bags and the kilograms a bag holds, exact to the ten-thousandth
// (half to even); what the line shows and prices is that weight to one place.
Money bags_weight(Money bags, Money per_bag);
LineFigures line_figures(const Line& l, const Rules& rules = {});

// The tax: each line with its own rate and an amount above 0 is taxed at that rate, and
// the rest of the goods (the lines without one) at the bill's rate when above 0; every
// figure rounded once, to the paisa, half to even.
Money bill_tax(const std::vector<Line>& lines, const std::vector<LineFigures>& figures, Money bill_rate);

// The round-off of a charge line from a base: only a line that is empty or reads
// "Round Off Account" takes it; whole rupees empty it, else it reads "Round Off Account"
// and an amount below 1 becomes what raises the base (sign ignored) to the next rupee.
void round_off_line(Charge& line, Money base);
// The same under RoundOffRule::after_tax: whole rupees keep an amount of 1 or more.
void round_off_keeping(Charge& line, Money base);

// The lorry panel's freight and balance: freight = total bags × per bag while a per-bag
// rate is given (else as typed), balance = freight − advance; each to the paisa.
struct LorryFreight {
    Money freight;
    Money balance;
};
LorryFreight lorry_freight(const Lorry& lorry, Money total_bags);

// The grand total: the amount after freight, the insurance and the seven charges, each
// taken to the paisa.
Money grand_total(Money after_freight, Money insurance, const std::array<Money, kCharges>& charges);

struct Totals {
    std::vector<LineFigures> lines;
    Money andgi, bodh, bags, plst;  // column totals
    Money weight;                   // one decimal
    Money goods;
    Money tax;
    LorryFreight lorry;
    Money freight;                  // the bill's freight: the balance (less), the advance (plus), else the box
    Money after_freight;
    Money insurance;                // to the paisa
    std::array<Charge, kCharges> charges;  // to the paisa, the AMC and round-off written
    Money grand;
};
// The whole bill: lines, column totals, tax (the kept tax while there is one), freight by
// the option (`preview` stands for the option the screen shows when none is chosen),
// with the RMC setting on the AMC (1 % of the goods) on charge line 1 and the round-off of
// tax + goods + AMC on line 7, else the round-off of the amount after freight on line 1
// (neither when the rules compute no charges); the grand total = after freight +
// insurance + the seven charges.
Totals bill_totals(const Bill& b, bool rmc, std::optional<FreightMode> preview = std::nullopt, const Rules& rules = {});

// ---- Texts ------------------------------------------------------------------------------------

// The dispatch narration from the lines' items and bags (up to four names; every later
// item counts under the fourth): "Invoice of 40 Bags of Chilli Dispatched from Rerovo to
// Hubli". No line: empty; lines without item names: `current` unchanged.
QString narration(const std::vector<std::pair<QString, Money>>& item_bags, const QString& from, const QString& to,
                  const QString& current);

// The dispatch message of a saved bill from its total bags and its first line.
QString sms_text(Money total_bags, const QString& first_des, const QString& first_weight_cell, Money first_rate,
                 Money number);
inline constexpr const char* kSmsNotSent = "Mesaage Not Sent";

// ---- Recall --------------------------------------------------------------------------------------

// Whole clock hours between two moments: the hour boundaries crossed from `from` to `to`.
qint64 clock_hours_between(const QDateTime& from, const QDateTime& to);
// A bill saved more than this many clock hours ago is printed by Enter, not loaded.
inline constexpr qint64 kRecallHours = 48;

// A bill as its rows store it. The party's name and place come with it.
struct StoredBill {
    qint64 number = 0;
    Bill bill;                      // kept_tax: the tax stored with it
    QString party_name, party_place;
    QDateTime bill_time;            // invalid: none stored
    Money grand;                    // as stored
    db::Rows rows;                  // the rows themselves, for the columns a variant keeps
    qint64 revision = 0;            // the revision its rows stood at (common/mdl_document_revision)
};

// What reading rows back needs to look up: an account's name, an item's name and unit.
struct Names {
    std::function<QString(qint64 hd_id)> head;
    std::function<std::pair<QString, QString>(qint64 it_id)> item;
};
// A bill from its rows in entry order: the header from the first row, one line per row.
// The sale rows keep their charge lines by account, else by particulars; a return's only
// by account. Options come from the stored flag, a NULL rate leaves the rate empty, and
// the bill's lorry number is lor_no, else the lorry panel's. Amounts are read as the
// table's columns store them.
Bill bill_of_rows(const db::Rows& rows, bool sales_return, const Names& names,
                  const QString& table = "invoice_details_master");

// ---- Printing ---------------------------------------------------------------------------------------

// The invoice of a saved bill: "invoice" when every line's stored rate is 1, else
// "invoice_Multiple"; nothing when the bill has no line. Restricted to the number, firm,
// kind and date.
PrintChoice invoice_print(const std::vector<std::optional<Money>>& rates, qint64 number, qint64 fid, int kind,
                          const QDate& date);
// The party's sales summary "inv_smry", across the page: every saved line of the party.
PrintChoice party_summary_print(qint64 hid, qint64 fid);
// The cash-sale invoice "invoice_a6" of a number (kind 7, whatever the screen's kind).
PrintChoice cash_sale_invoice_print(qint64 number, qint64 fid);
// A proforma "pro_inv" by its number, firm and date; the design reads pro_invoice_master
// under the name invoice_Details_master.
PrintChoice proforma_print(qint64 number, qint64 fid, const QDate& date);
// A party's proformas "pro_inv_smry", across the page.
PrintChoice proforma_party_print(qint64 hid, qint64 fid);
// The firm's proformas "pro_inv_list".
PrintChoice proforma_list_print(qint64 fid);

// ---- The family ------------------------------------------------------------------------------------------

using Columns = std::vector<std::pair<QString, db::Param>>;

inline constexpr const char* kNumberUsed = "This Invoice Number Is Already Used.       ";
inline constexpr const char* kNoSuchBill = "No Such Bill.";
inline constexpr const char* kSelectSavedAccount = "Select Saved Account.";
inline constexpr const char* kSelectChargeAccount = "Select Account For Expences. ";
inline constexpr const char* kRaiseInGst = "Raise Bill In GST Section";
inline constexpr const char* kInvalidItem = "Invalid Item";

// What one screen of the family stores. The sale bill keeps the defaults.
struct Family {
    QString table = "invoice_details_master";          // the bill's lines
    QString number_column = "invoice_number";
    QString journal_column = "inv_no";                  // empty: the bill is never posted (a proforma)
    QString return_table = "sales_return_master";       // a sales return's lines
    QString return_journal_column = "sr_inv_no";
    QString lorry_table = "invoice_details_master";     // where earlier lorries are looked up
    QString address_table = "invoice_details_master";   // where a party's earlier delivery addresses are
    bool posted() const { return !journal_column.isEmpty(); }
    // The bill kind is stored on the rows (tp) and finds them; a bill without one (a
    // proforma) is its firm's rows of the number.
    bool kinded = true;
    // Numbers from the kind's bill-number register, or, without one, the firm's largest
    // number in the table plus one (a typed number refused when any row holds it).
    bool registered = true;
    // Only the VAT days (to 30-06-2017) are the family's; else any day of the year.
    bool vat_days_only = true;
    // The charge lines name accounts of the firm (checked; their ids stored); else their
    // particulars are text.
    bool charge_accounts = true;
    // The lorry number the save requires is the lorry panel's; else the bill's own box.
    bool lorry_panel = true;
    // Recall and Save All ask the sales edit right.
    bool edit_right = true;
    // A GST bill sharing the table is one that names its gst_type (else one dated after the
    // VAT days); the family's bills then are the rows naming none, on any day of the year.
    bool gst_by_type = false;
    // The save composes the dispatch narration from the lines' items and bags.
    bool narration = true;
    // Enter on the number prints a bill saved more than kRecallHours ago instead of loading
    // it, and a recalled bill shows when it was saved.
    bool old_bills_print = true;
    // The totals and charges stand on every row of a bill, not only on its first.
    bool totals_on_every_row = false;
    // The particulars of the party's posting ("Inv No-" and the number when empty: as the
    // voucher's other rows).
    QString party_particulars;
    // The boxes a variant requires after the Order By, each a Refusal when empty; without
    // it the lorry number is required (the panel's or the bill's own, by lorry_panel).
    std::function<void(const Bill& bill)> required;
    // The refusal of a new bill's number that is taken.
    QString number_used_text = kNumberUsed;
    // What the operator calls one of its documents ("Bill No 3" when saved again after
    // another copy saved it).
    QString document_word = "Bill";
    Rules rules;
    // The columns the table keeps: the store writes only these (empty: every column).
    QStringList columns;
    // The last day a bill of the working year may carry.
    QDate period_end(const Context& ctx) const;
    // The date a new bill proposes, from today's day in the working year: that day while a
    // bill may carry it, else the last day one may (30-06-2017 in a year that runs on into
    // the GST days), so that the proposal is a date the screen takes.
    QDate proposed_date(const Context& ctx, const QDate& day_in_year) const;
    // Columns a variant stores beyond the family's on every line row of a bill it saves
    // (the export bill's shipping details, say): called once per row with the bill and the
    // line, `row` holding the bill's number column; a column named here replaces the
    // family's of the same name.
    std::function<void(const Bill& bill, const Line& line, Columns& row)> extra_columns;
};

// ---- Store (mdl_vat_bill_store.cpp) -------------------------------------------------------------------


// The first item's VAT rate (lowest item id), 2 when there is none.
Money default_item_rate(db::Connection& c);
// The rate a new bill of the kind starts with; nullopt for an empty box.
std::optional<Money> preset_rate(db::Connection& c, const Context& ctx, int kind);

// The number a new bill of the kind proposes: its series' largest plus one, stepping past
// numbers a GST bill of the firm holds; for a family without a register, the firm's
// largest number in its table plus one.
qint64 next_number(db::Connection& c, const Context& ctx, int kind);
qint64 next_number(db::Connection& c, const Context& ctx, const Family& fam, int kind);
// Whether a new bill of the kind may not take the number: its register (a purchase
// return: its own lines) holds it, or a GST bill of the firm does; for a family without a
// register, any row of the firm in its table.
bool number_used(db::Connection& c, const Context& ctx, int kind, qint64 number);
bool number_used(db::Connection& c, const Context& ctx, const Family& fam, int kind, qint64 number);
// One above the firm's largest sales-return number (GST credit notes left out).
qint64 next_return_number(db::Connection& c, const Context& ctx);
// The number the screen proposes when it opens or is cleared (a sales return's, or the
// kind's next), read in one wait with the checks of the lists its boxes offer (the items
// and the firm's accounts), so that their first keys wait on nothing.
qint64 read_screen_start(db::Connection& c, const Context& ctx, const Family& fam, int kind, bool sales_return);

// The kinds (tp) a number is stored under in the year's VAT days, in the order stored.
std::vector<int> kinds_of_number(db::Connection& c, const Context& ctx, const Family& fam, qint64 number);
std::optional<StoredBill> load_bill(db::Connection& c, const Context& ctx, const Family& fam, int kind, qint64 number);
// A number's recall in one wait: the kinds it is stored under (as kinds_of_number) and the
// bill of `kind` under it (as load_bill), with the accounts and items its names are shown from.
struct Recalled {
    std::vector<int> kinds;
    std::optional<StoredBill> bill;
};
Recalled recall_bill(db::Connection& c, const Context& ctx, const Family& fam, int kind, qint64 number);
// A return of the party and number in the year (tp 11 to 13).
std::optional<StoredBill> load_return(db::Connection& c, const Context& ctx, const Family& fam, qint64 hid,
                                      qint64 number);
// The kind's numbers of the year's VAT days, ascending: what Save All saves again.
std::vector<qint64> save_all_numbers(db::Connection& c, const Context& ctx, const Family& fam, int kind);
// The distinct rates stored on a saved bill's lines of that date (the invoice's layout).
std::vector<std::optional<Money>> stored_rates(db::Connection& c, const Context& ctx, const Family& fam, int kind,
                                               qint64 number, const QDate& date);
// The owner and driver of the latest bill of a lorry (every firm); nullopt when none.
std::optional<std::pair<QString, QString>> lorry_people(db::Connection& c, const Family& fam,
                                                        const QString& lorry_number);
// The party's earlier delivery addresses.
std::vector<std::array<QString, 4>> delivery_addresses(db::Connection& c, const Family& fam, qint64 hid);

// The save of a bill. The screen asks its questions; everything else is checked here, in
// this order, before anything is written, each check a Refusal with its text, title, icon
// and the control that takes the focus: the date (silently), the GST cut-over, the number
// (a whole number above 0; for a new bill free in its series), the party, the charge lines'
// accounts, the delivery from and to, the order by and the lorry number, the financial
// year, the freight option, the items, a line with an amount and a grand total above 0.
struct SaveRequest {
    Bill bill;
    bool rmc = false;               // the RMC setting the screen computed with
    qint64 number = 0;              // the number in the box
    bool take_next = false;         // a new bill still showing the proposal: take the next free number
    qint64 recalled = 0;            // the number recalled (or saved) on the screen: saving it is a re-save
    qint64 revision = 0;            // the revision the recalled bill stood at then
    bool cash_receipt = false;      // F9: the bill's cash receipt too
    QDateTime saved_at;             // the bill time; invalid: now
};
struct SaveResult {
    qint64 number = 0;
    qint64 q_id = 0;
    Totals totals;
    int rows = 0;
    qint64 receipt = 0;             // the receipt's sr_no (F9)
    qint64 revision = 0;            // the revision the document now stands at
};
// A bill's key among its screen's (its table, kind and number), by which a save of it left
// unconfirmed is known again (platform/forms/unconfirmed_saves).
QString document_key(const Family& fam, int kind, qint64 number);
// The read-only checks up to the party (date, GST cut-over, number, party), for the
// screen to ask its re-save question after them.
void check_bill_head(db::Connection& c, const Context& ctx, int kind, const SaveRequest& r);
void check_bill_head(db::Connection& c, const Context& ctx, const Family& fam, int kind, const SaveRequest& r);
// The same, and the kinds the number is stored under (kinds_of_number) for that question:
// their reads in one wait. A new bill still showing the proposal (take_next) gets none: its
// save takes the next free number, so the lines another copy saved under the proposal
// meanwhile never make it a re-save.
std::vector<int> check_bill_head_and_kinds(db::Connection& c, const Context& ctx, const Family& fam, int kind,
                                           const SaveRequest& r);
// Checks, removes the bill's earlier copy (a re-save), records the number, writes one
// line row per line with an amount (header on every row, totals and charges on the first)
// and posts the bill as one voucher; the cash receipt too when asked. One transaction
// under the register's lock: a refusal or failure writes nothing and leaves the stored
// bill as it was. An unbalanced voucher is refused ("Debit And Credit Totals Do Not Match."),
// and so is a re-save of a bill that another copy saved or removed since it was recalled.
SaveResult save_bill(db::Connection& c, const Context& ctx, const Family& fam, const SaveRequest& r);

// A sales return by its identity: firm, party and number (tp 11 to 13, in the year).
struct ReturnId {
    qint64 hid = 0;
    qint64 number = 0;
};
// A sales return's key among the documents a save left unconfirmed remembers.
QString return_key(const Family& fam, const ReturnId& id);
struct ReturnRequest {
    Bill bill;
    bool rmc = false;
    qint64 number = 0;
    bool take_next = false;
    std::optional<ReturnId> recalled;   // the return recalled on the screen: removed first
    qint64 revision = 0;                // the revision the recalled return stood at then
};
// Checks (charge accounts, the returned bill's date, the year, the numbers, the party, the
// freight option, items, lines, total, the recalled return not saved or removed by another
// copy since it was recalled), removes the recalled return, checks the number
// free for the party, writes the lines, the register row and the reversed voucher. One
// transaction under the returns' lock.
SaveResult save_return(db::Connection& c, const Context& ctx, const Family& fam, const ReturnRequest& r);

// Removes a bill (firm, kind, number, the year's VAT days): its lines, its posting, its
// cash receipt and, when no other bill of its register still has lines of the number,
// its register entry. One transaction; kNoSuchBill when it has no lines.
void cancel_bill(db::Connection& c, const Context& ctx, const Family& fam, int kind, qint64 number);
void force_delete_bill(db::Connection& c, const Context& ctx, const Family& fam, int kind, qint64 number);
// Removes an unposted document by its number, party and date (a proforma's cancel), in
// the firm; kNoSuchBill when it has no rows. One transaction.
void cancel_document(db::Connection& c, const Context& ctx, const Family& fam, qint64 number, qint64 hid,
                     const QDate& date);
// Removes a return by its identity: its lines, its vouchers and its register rows.
void cancel_return(db::Connection& c, const Context& ctx, const Family& fam, const ReturnId& id);

}

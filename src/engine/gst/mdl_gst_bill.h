#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_bill_common.h"
#include "engine/common/mdl_bill_print_texts.h"
#include "engine/common/mdl_program_copy.h"
#include "engine/common/mdl_pending_lines.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// The GST bill family without widgets: bill kinds and their codes, the arithmetic of
// lines and totals, the pending lines a bill is typed into, and a bill's rows, posting,
// recall, numbers, cancelling and printing choice. The goods invoice, the debit note,
// the service, quantity and cash-sale invoices and the purchase-side GST bills all work
// through here; each names its Family (kind value, table, number columns).
namespace gst_bill {

enum class Kind { none, local, interstate, export_invoice, bill_of_supply };

// How a line's weight and amount follow its quantities: by the item's unit (weight a bag
// × bags; amount by weight or by number), or a service charged by weight (the shortage,
// inward less outward; the amount on the outward weight at a rate a kilogram), or by
// quantity (rate × quantity whatever the unit).
enum class LineRule { unit, service, quantity };
// How the foot is taxed: per rate, freight and charges 1 to 3 joining the largest line's
// rate (the goods and service invoices); or the lines' own taxes, freight and charges
// untaxed, the shown sub total being goods and tax (the debit note); or the lines' own
// taxes with charge 1 in the taxable amount at the largest line's rates, charges 2 and 3
// and the freight untaxed, the grand total to the nearest rupee (the quantity bill).
enum class FootRule { per_rate, line_taxes, charge_one };
// How a line with a discount is stored: no discount (the line amount is the taxable
// value); the net in amt (the quantity bill); the gross in amt and the net in net_amt
// (the cash bill). With a discount the columns disc_perc and disc_amt are written too.
enum class DiscountStore { none, net_in_amt, gross_in_amt };
// Which accounts a posting credits with the goods: one per item ("<item> Purchase and
// Sales A/c" with its quantity); one named by the bill kind's caption; one per tax rate
// ("Sales @ 5%" with its quantity), the discount debited apart.
enum class GoodsAccounts { per_item, by_kind, per_rate };

inline constexpr const char* kRoundOffHead = "Round off Account";

// A screen's own print table: the report of each kind for freight 0 or more and below 0,
// the copies, and the table the selection formula names. An empty table leaves the goods
// invoice's choice.
struct PrintRow {
    Kind kind = Kind::none;
    QString plus, less;
};
struct PrintTable {
    std::vector<PrintRow> rows;
    int copies = 3;
    QString table = "INVOICE_dETAILS_MASTER";
};
// The pieces every sale bill family shares (common/mdl_bill_common).
using bill::amount_print_text;
using bill::Context;
using bill::net_rate;
using bill::NetRate;
using bill::PrintChoice;
using bill::program_copy;
using bill::Refusal;
using bill::trade_codes;
using bill::TradeCodes;
using bill::weight_print_text;
using bill::words_print_text;

// What one screen of the family stores. The goods invoice: kind value 6, lines in
// invoice_details_master numbered by invoice_number (debit_note_no in debit-note mode),
// proformas in profarma_master.
struct Family {
    int kind_value = 6;                                 // decides trantype/saletype; journal tp when above 6
    QString table = "invoice_details_master";
    QString number_column = "invoice_number";
    QString debit_note_column = "debit_note_no";
    QString proforma_table = "profarma_master";
    QString journal_number_column = "inv_no";           // the bill number on its journal rows
    QString journal_debit_note_column = "debit_note_no";
    QString register_table = "sale_bill_no_master";     // the bill-number register of the forced delete
    QString party_column = "hid";                       // the party's account on a line row
    // Where the lorry panel's lists look: the table, its row key (newest first) and
    // whether the lorries of every firm are offered.
    QString lorry_table = "invoice_details_master";
    QString lorry_key = "sr_no";
    bool lorries_of_every_firm = false;
    // The screen that writes the rows, stored in bill_form on every row, proforma row and
    // pending line. A screen finds, replaces, prints and removes only its own documents
    // and unmarked older ones; its pending lines are its own alone.
    QString bill_form = "frm_gst_sale_bill";
    LineRule line = LineRule::unit;
    FootRule foot = FootRule::per_rate;
    PrintTable print;
    // Alt+D (debit-note mode) and F10 (proforma mode) on the screen.
    bool debit_note_key = true;
    bool proforma_key = true;
    DiscountStore discount = DiscountStore::none;
    GoodsAccounts goods = GoodsAccounts::per_item;
    // Documents of a voucher kind (vochtype "Sales", "Debit Note", "Purchase"): numbered in
    // a series per kind among the screen's own rows, found and replaced within their kind;
    // the posting carries the kind with voch_no, and the save writes one stock_book row per
    // item. The other screens' postings carry no kind and never take rows that do.
    bool voucher_kinds = false;
    // The round-off line's account (found or made, type 3, group 24) and the text every
    // row's prt4 takes when the line is empty (none: the line's own text).
    QString round_off_head = kRoundOffHead;
    QString round_off_filler = QString();
    // The bill's grand total in bill_amount of its first row (0 on the others when the
    // screen keeps a customer row); the customer's name, place, mobile, referrer and card
    // on every row.
    bool bill_amount = false;
    bool customer = false;
};

// The document a command works on, by the screen's modes.
struct Doc {
    QString table;
    QString number_column;
    QString journal_column;     // empty: the document is never posted (proformas)
    bool proforma = false;
    bool debit_note = false;
    QString bill_form;          // the screen's mark
    PrintTable print;
    QString vochtype;           // the voucher kind of a family that has them
    // A supplier's bill: kept under the supplier and the supplier's bill number (a text,
    // in party_invoice_number), posted with input taxes on the mirrored sides.
    bool purchase = false;
    DiscountStore discount = DiscountStore::none;
    bool posted() const { return !journal_column.isEmpty(); }
};
Doc doc_of(const Family& f, bool proforma, bool debit_note);
// A document of a family with voucher kinds: a bill (or proforma) of the kind, of the
// sales or the purchase side. A purchase-side proforma is numbered like any proforma.
Doc voucher_doc(const Family& f, bool proforma, const QString& vochtype, bool purchase);

// ---- Kinds ------------------------------------------------------------------------

// "Local Sale", "Interstate Sale", "Export Invoice", "Bill Of Supply"; "" for none.
QString caption_of(Kind k);
// The same for a supplier's bill: "Local Purchase", "Interstate Purchase" for the two
// taxed kinds.
QString caption_of(Kind k, bool purchase);
// The kind of a caption (of either side), compared exactly; none for any other text.
Kind kind_of_caption(const QString& caption);

// The home state's name and its test: letter case and blanks do not count, as in the
// state list.
inline constexpr const char* kHomeState = "Karnataka";
bool is_home_state(const QString& state);
// A country other than India; an empty country is none.
bool is_foreign_country(const QString& country);
// The kind an account's state and country give; nullopt when the account has no state
// (the kind then stays as it was).
std::optional<Kind> kind_of_party(const QString& state, const QString& country);
// The stored kind code tp: local 1, interstate 6, export 10, bill of supply 1 or 6 by
// the party's state; none for no kind.
std::optional<int> tp_code(Kind k, const QString& party_state);
// The kind a stored row gives back: gst_type when set, else by tp (1 local, 6 interstate).
std::optional<Kind> kind_of_stored(const QVariant& tp, const QString& gst_type);

// ---- Lines --------------------------------------------------------------------------

// An item with its GST data, as a line takes it.
struct Item {
    qint64 it_id = 0;
    QString name;
    QString uom;
    QString hsn;
    std::optional<Money> sgst, cgst, igst;
};

// Sold by weight: the unit "Kg" or no unit. Anything else is sold by number.
bool sold_by_weight(const QString& uom);
// Weight × rate ÷ 100 by weight, quantity × rate by number; to the paisa, half to even.
Money line_amount(double weight, Money rate, const QString& uom);
// The weight a line's first two quantities give by the rule: weight a bag × bags, or a
// service's shortage, inward less outward; nullopt while the first is not above 0 (the
// weight then stays as it is).
std::optional<double> rule_weight(LineRule rule, double bodh, double bags);
// The line's amount by the rule: the unit rule on the weight, or a service's rate a
// kilogram × the outward weight; to the paisa, half to even.
Money rule_amount(LineRule rule, double bags, double weight, Money rate, const QString& uom);

// The tax of one line: the rates it stores (nullopt: the column stays NULL) and values.
struct LineTax {
    std::optional<Money> sgst_rate, cgst_rate, igst_rate;
    Money sgst, cgst, igst;
};
inline constexpr double kDeemedExportIgst = 0.10;
// Deemed export: IGST 0.10 % only; local: SGST and CGST at the item's rates;
// interstate: IGST at the item's rate; export: IGST 0; bill of supply and none: no tax.
LineTax line_tax(Kind k, bool deemed, const Item& item, Money amount);
// rate % of the amount, to the paisa, half to even, rounded once.
Money tax_value(Money amount, Money rate);
// A line's discount of `percent` % of its gross amount, to the paisa, half to even.
Money discount_of(Money gross, Money percent);
// The rate before tax of a rate that includes `tax_percent` % (the item's full rate for
// the bill's kind), to the paisa, half to even: 105 at 5 % is 100.
Money rate_before_tax(Money rate, Money tax_percent);
// A line tax's full rate: SGST + CGST + IGST.
Money full_rate(const LineTax& t);
// The account a bill that credits its goods per tax rate credits the lines of a full rate
// to: "Sales @ 5%".
QString rate_goods_account(Money rate);
// The same name in SQL, of the line row `prefix` ("l.") from its stored rates, so that a
// reader ties each line to the goods row of its own rate: a bill of two rates has two
// such rows, and each line belongs to one of them.
QString rate_goods_account_sql(const QString& prefix);

struct Line {
    qint64 sr_no = 0;
    qint64 it_id = 0;
    QString item_name;
    double bodh = 0;        // weight per bag, or pieces per packing
    double bags = 0;        // bags, or quantity
    double wt = 0;          // total weight in kg, or total quantity
    Money rate;
    Money amt;              // the taxable value: the net after any discount
    QString des;
    LineTax tax;
    Money disc_perc;        // the line's discount (a screen with discounts)
    Money disc_amt;
    bool pending = false;   // a pending line (invoice_details_master), not a stored bill's row
    Money gross() const { return amt + disc_amt; }
};

// A line read back from a row of a line table; the tables name the line's key, its item's
// name and its description differently, the quantities and taxes alike.
struct LineColumns {
    const char* key;
    const char* item_name;
    const char* des;
};
Line line_of(const db::Row& r, const LineColumns& columns);

// ---- Totals --------------------------------------------------------------------------

// Whose lorry freight it is: none chosen, the firm's own (deducted), the party's (billed).
enum class FreightMode { none, own, party };

struct TotalsInput {
    std::vector<Line> lines;
    FreightMode mode = FreightMode::none;
    Money freight;                  // the bill's freight in the party mode (and with none chosen)
    Money lorry_balance;            // freight less advance, deducted in the own mode
    std::array<Money, 3> charges;   // other charges 1 to 3
    FootRule foot = FootRule::per_rate;
};

struct Totals {
    double bags = 0;
    Weight weight;
    Money goods;                    // the line amounts (after their discounts)
    Money discount;                 // the lines' discounts
    Money freight;                  // the bill's freight: -balance in the own mode
    std::array<Money, 4> charges;   // 1 to 3 as given (to the paisa), 4 the round-off
    Money taxable;
    Money sub_total;                // as the screen shows it: the taxable amount, or goods and tax
    Money sgst, cgst, igst, tax;
    Money grand;                    // a whole number of rupees
    Money round_off() const { return charges[3]; }
};
// Taxes per rate: each rate's base is its lines' amounts; with the party's freight (or no
// mode chosen) the freight and charges 1 to 3 join the base of the largest line's rate.
// By the lines' taxes: the taxes are the sums of the lines' own, freight and charges go
// untaxed. The grand total goes up to the next whole rupee (a negative one towards zero)
// and the difference is charge 4. By charge 1: the lines' own taxes and charge 1's at the
// largest line's rates, the grand total to the nearest rupee, half to even, the signed
// difference charge 4.
Totals bill_totals(const TotalsInput& in);

// ---- Print texts -----------------------------------------------------------------------

// "Phone" or nothing: "---".
QString po_number(const QString& ord_by);

// ---- The bill on the screen -------------------------------------------------------------

struct Lorry {
    QString transport, lorry_no, owner, driver, dlno, checkpost;
    FreightMode mode = FreightMode::none;
    Money per_bag, freight, advance, balance;
};

// The lorry's columns of a stored document's header (a sale's or a supplier's bill), its
// texts trimmed; `amount` binds each amount column (the freight per bag, the total freight,
// the advance and the balance) as the document keeps it.
void add_lorry_columns(std::vector<std::pair<QString, db::Param>>& header, const Lorry& lorry,
                       const std::function<db::Param(const QString& column, Money amount)>& amount);

struct Header {
    qint64 hid = 0;
    QDate date;
    Kind kind = Kind::none;
    QString party_state;            // decides the code of a bill of supply
    QString eway, ord_by, to, from, del_state, del_state_code;
    std::array<QString, 4> address;
    std::array<QString, 6> notes;
    std::array<QString, 4> heads;   // other-charge heads (4: the round-off's)
    Lorry lorry;
    Money freight;                  // the freight box (party mode)
    std::array<Money, 3> charges;   // other charges 1 to 3
    // The walk-in customer of a cash bill; a bill paid by card has card details.
    QString customer_name, customer_place, cell_no, ref_by, card;
};

struct Bill {
    Header header;
    std::vector<Line> lines;
    TotalsInput totals_input() const;
};

inline constexpr const char* kNumberExists = "Invoice Number Already Exists.";
inline constexpr const char* kInvalidItem = "Invalid Item";
inline constexpr const char* kNoSuchBill = "No Such Bill.";
inline constexpr const char* kSaveFirst = "Save This Bill First.";
// A correction of the party's account with no party chosen (the form was cleared).
inline constexpr const char* kChooseParty = "Select The Party First.";
inline constexpr const char* kNoLayout = "No Print Layout For This Document.";

// ---- Pending lines -----------------------------------------------------------------------

// A line being typed is stored at once as a pending line (invoice number 0) of the firm,
// this copy and the screen (the family's mark); only that screen of this copy sees,
// changes or discards it.
qint64 add_pending_line(db::Connection& c, const Context& ctx, qint64 hid, const QDate& date, const Line& l,
                        const Family& fam = Family());
// As add_pending_line, without waiting for its answer on a server (bill::send_pending_line):
// `answered` is called once it is taken.
std::shared_ptr<bill::PendingLineWrite> send_pending_line(db::Connection& c, const Context& ctx, qint64 hid,
                                                          const QDate& date, const Line& l, const Family& fam,
                                                          std::function<void()> answered = {});
// Writes a line back (a pending line, or a line of the recalled bill in its own table)
// by its key, or deletes it.
// The line add_pending_line stored under `sr_no`, as pending_lines reads it back.
Line stored_pending_line(const Line& l, qint64 sr_no, const Family& fam = Family());
void update_line(db::Connection& c, const Context& ctx, const QString& table, const Line& l,
                 const Family& fam = Family());
void delete_line(db::Connection& c, const Context& ctx, const QString& table, qint64 sr_no);
std::vector<Line> pending_lines(db::Connection& c, const Context& ctx, const Family& fam = Family());
db::Changed discard_pending_lines(db::Connection& c, const Context& ctx, const Family& fam = Family());
// The first pending line's party and date, when there is one.
struct PendingHead {
    qint64 hid = 0;
    QDate date;
};
std::optional<PendingHead> pending_head(db::Connection& c, const Context& ctx, const Family& fam = Family());

// ---- Stored bills ---------------------------------------------------------------------------

struct StoredBill {
    qint64 number = 0;
    QString supplier_number;         // a supplier's bill: its number as the supplier wrote it
    Bill bill;
    Money grand;                     // as stored
    qint64 revision = 0;             // the revision its rows stood at (common/mdl_document_revision)
};
// The rows of a document number of the firm (consignment rows left out), by entry order.
std::optional<StoredBill> load_bill(db::Connection& c, const Context& ctx, const Doc& doc, qint64 number);
// The rows of a supplier's bill: the supplier and its bill number (trimmed).
std::optional<StoredBill> load_supplier_bill(db::Connection& c, const Context& ctx, const Doc& doc, qint64 supplier,
                                             const QString& supplier_number);
// A number that a bill of another family carries in the firm's table: one with neither a
// screen's mark nor a GST kind (a VAT-days bill, a direct export; consignment and PCA
// bills, numbered on their own, left out), or, for a bill (not a proforma), one that
// another GST screen marked as its own (a GST cash sale, a GST debit note). The refusal
// of its recall names the menu entry that keeps it ("Bill No 2 Belongs To Sale Bills -
// Direct Export.", "Bill No 8 Belongs To GST Sale Bills - Cash Sales."); nullopt when no
// such bill has the number. A GST screen never recalls, re-saves or removes such a bill.
std::optional<Refusal> other_family_refusal(db::Connection& c, const Context& ctx, const Doc& doc, qint64 number);
// The leading number of a supplier's bill number ("102/17" is 102, "A-102" 0): the bill's
// voch_no on its postings and stock rows.
qint64 supplier_number_value(const QString& supplier_number);

// A document's key among its screen's (its table, kind and number; a supplier's bill: its
// supplier and number), by which a save of it left unconfirmed is known again
// (platform/forms/unconfirmed_saves).
QString document_key(const Doc& doc, qint64 number, qint64 supplier = 0, const QString& supplier_number = QString());
// The document as the operator knows it: "Bill No 5", "Debit Note No 2", "Profarma Bill No
// 3"; a supplier's bill by the number the supplier wrote.
QString document_name(const Doc& doc, qint64 number, const QString& supplier_number = QString());

// The next free number: bills one above the largest of the firm's bills (consignment
// left out) and journal bill numbers; debit notes and proformas one above their own. Taken
// under the number-taking lock (the save's, when the caller's transaction is one).
qint64 next_free_number(db::Connection& c, const Context& ctx, const Doc& doc);
// The same number as a screen proposes it: read without the lock, so a screen opens while
// another copy saves (the save takes its number under the lock). The read on its own (to go
// with a screen's other reads; none for a supplier's bill, which proposes nothing) and the
// number its rows give.
qint64 proposed_number(db::Connection& c, const Context& ctx, const Doc& doc);
std::optional<std::pair<QString, db::Params>> proposed_number_read(const Context& ctx, const Doc& doc);
qint64 proposed_number_of(const Context& ctx, const Doc& doc, const db::Rows& rows);

struct SaveRequest {
    Bill bill;
    qint64 number = 0;              // the number in the box
    bool take_next = false;         // a new bill still showing the proposal: take the next free number
    qint64 owned = 0;               // the number of the bill recalled or saved here (0: none)
    // A supplier's bill: the supplier's number typed (its party is the header's), and the
    // supplier and number of the bill recalled or saved here (0 and empty: none).
    QString supplier_number;
    qint64 owned_supplier = 0;
    QString owned_supplier_number;
    // The revision the bill recalled or saved here stood at then: saving it again is refused
    // when another copy has saved or deleted it since.
    qint64 revision = 0;
};
struct SaveResult {
    qint64 number = 0;
    qint64 q_id = 0;
    Totals totals;
    int rows = 0;
    qint64 revision = 0;            // the revision the bill now stands at
    // The bill as stored, read in the commit's own wait.
    std::optional<StoredBill> stored;
};
// Replaces the document's rows in the year by the bill's lines (header on every row,
// totals and charges on the first), removes this copy's pending lines, and posts a bill
// or debit note, all in one transaction under the table's lock. Refusals (Refusal): a date
// outside the year, an unknown item, a number owned by another stored bill (of any
// screen), a total not above 0, a charge head naming no account (the round-off's account
// is made when missing), the bill recalled or saved here saved again after another copy
// saved or deleted it; a posting the journal refuses throws posting::PostingError.
SaveResult save_bill(db::Connection& c, const Context& ctx, const Family& fam, const Doc& doc, const SaveRequest& r);

// Removes the document's rows of the number in the year and their posting (and the
// bill's cash receipt; a family with voucher kinds: its stock rows) in one transaction.
// Refusal kNoSuchBill when nothing matched.
void cancel_bill(db::Connection& c, const Context& ctx, const Family& fam, const Doc& doc, qint64 number);
// The same for a supplier's bill.
void cancel_supplier_bill(db::Connection& c, const Context& ctx, const Family& fam, const Doc& doc, qint64 supplier,
                          const QString& supplier_number);

// A day's bills of the screen, highest number first: number, grand total and whether it
// was paid by card.
struct DayBill {
    qint64 number = 0;
    Money grand;
    bool card = false;
};
std::vector<DayBill> day_bills(db::Connection& c, const Context& ctx, const Family& fam, const QDate& date);
// Removes a bill of the screen in the year whatever the screen shows: its lines (local,
// interstate, export), its posting and receipt and its register entry (a family without a
// register has none), in one transaction.
void force_delete_bill(db::Connection& c, const Context& ctx, const Family& fam, qint64 number);

// The cash receipt of a saved bill: one journal row crediting the bill's party with its
// grand total on the bill's date, replacing the bill's earlier receipt.
qint64 book_cash_receipt(db::Connection& c, const Context& ctx, const Family& fam, qint64 number);

// The period of the proforma list: this copy's report period (tmp_dtss) is the firm's
// financial year.
void stage_proforma_list(db::Connection& c, const Context& ctx);

// The firm's account "Cash Sales" of the counter bills, made (type 3, group 24) when missing.
qint64 cash_sales_account(db::Connection& c, const Context& ctx);

// The party's saved bills dated on or after `from`, for Save All.
std::vector<qint64> party_bill_numbers(db::Connection& c, const Context& ctx, const Family& fam, qint64 hid,
                                       const QDate& from);

// The number of another stored bill of any firm that carries the e-way bill number, the
// firm's bill `own` left out; nullopt when none does.
std::optional<qint64> eway_used_by(db::Connection& c, const Context& ctx, const QString& eway, qint64 own);

// The distinct delivery addresses of a party's earlier bills (every firm).
std::vector<std::array<QString, 4>> delivery_addresses(db::Connection& c, const Family& fam, qint64 hid);
// The distinct non-empty values of a lorry column (transporter, lorry_number) of the
// family's bills, in order: the books' firm's, or every firm's where the family's lorries
// are shared.
QStringList lorry_column_values(const Books& b, const Family& fam, const QString& column);
// The owner and driver stored with the lorry number (trimmed) on the latest such bill;
// nullopt when no bill has it.
std::optional<std::pair<QString, QString>> lorry_owner_and_driver(const Books& b, const Family& fam,
                                                                  const QString& lorry_number);

// ---- Master data the bill repairs ---------------------------------------------------------

// An item by its name (as typed, without regard to case) or id.
std::optional<Item> item_by_name(db::Connection& c, const QString& name);
std::optional<Item> item_by_id(db::Connection& c, qint64 it_id);
// An item by its code (as typed, trimmed, without regard to case).
std::optional<Item> item_by_code(db::Connection& c, const QString& code);
// The two-digit code of a state of the state list, its name trimmed and without regard to
// case; nullopt for a name the list does not have.
std::optional<QString> state_code_of(db::Connection& c, const QString& state);
QStringList state_names(db::Connection& c);
// A party's state and GSTN, the code of a state, the firm's GSTN: trimmed, as typed.
// False when the firm has no such party (none chosen): nothing is written.
bool set_party_state(db::Connection& c, const Context& ctx, qint64 hid, const QString& state);
bool set_party_gstn(db::Connection& c, const Context& ctx, qint64 hid, const QString& gstn);
void set_state_code(db::Connection& c, const QString& state, const QString& code);
void set_firm_gstn(db::Connection& c, qint64 fid, const QString& gstn);
// The firm's GSTN; nullopt when it has none.
std::optional<QString> firm_gstn(db::Connection& c, qint64 fid);

// ---- What a screen reads to open --------------------------------------------------------------

// What a screen of the family shows when it opens or begins a new bill.
struct ScreenStart {
    qint64 proposed = 0;              // the number it proposes (0: none, a supplier's bill)
    std::vector<Line> pending;        // this copy's pending lines of the screen
    std::optional<PendingHead> head;  // the first pending line's party and date
    std::optional<QString> firm_gstn;
};
// Reads it in one wait on a server: the proposed number (without the save's lock), the
// pending lines, the firm's GSTN, and the checks of the lists the screen looks names up in
// while the operator types (the firm's accounts, the items, the states; see
// common/mdl_master_lists), all together.
ScreenStart read_screen_start(db::Connection& c, const Context& ctx, const Family& fam, const Doc& doc);

// Lookups in those lists as kept for the session (checked once when not yet): what the
// database would answer, without a wait. A name or key the kept list lacks (made since the
// check) is asked of the database.
std::optional<Item> listed_item_by_name(db::Connection& c, const QString& name);
std::optional<Item> listed_item_by_id(db::Connection& c, qint64 it_id);
std::optional<QString> listed_state_code(db::Connection& c, const QString& state);
QStringList listed_state_names(db::Connection& c);
bool listed_items_with_hsn(db::Connection& c);
// A firm's account by its key: the row as the firm's accounts list reads it (hd_id, hd_nm,
// pls, tp, gr_id, st, gstn, country, add1, add2, prct).
std::optional<db::Row> listed_account(db::Connection& c, const Context& ctx, qint64 hd_id);

// ---- Printing ---------------------------------------------------------------------------------

enum class PrintButton { print, quantity_print };
// The report of a document: proforma, debit note, deemed export, or by kind and the sign
// of the freight; three copies of an invoice, one of a proforma. A screen with its own
// print table takes the report from it and selects its own rows by their mark (and
// voucher kind).
PrintChoice print_choice(PrintButton button, const Doc& doc, bool deemed, Kind kind, Money freight, qint64 number,
                         qint64 fid, const QDate& date);
// The selection of a document's own rows in a report formula on `table`: its voucher kind
// and the screen's mark, each joined with " and  "; empty for a document without a kind.
QString own_rows_formula(const Doc& doc, const QString& table);
// The selection of the screen's bills of a day in the day's list, all of them or those
// paid by card (true) or in cash (false).
QString day_list_formula(const Family& fam, qint64 fid, const QDate& date, std::optional<bool> card = std::nullopt);
// The copy's label: "Original", "Duplicate", "Triplicate".
QString copy_label(int copy);

}

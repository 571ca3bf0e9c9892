#pragma once
#include "engine/common/books.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/gst/mdl_gst_bill.h"
#include "engine/platform/report/report_control.h"
#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// The GST purchase bill without widgets: a supplier's bill bought under GST (and its
// credit note), kept as lines in daily_entry_master (lot type 4) with one bag row each in
// ind_wt_master, and posted as one journal voucher. Three screens keep their bills here,
// each described by its Family: the GST purchase (the defaults), the other purchase
// (services and other goods at a typed rate and amount, TDS on rent) and the quantity
// purchase (quantities at the item's rates, charges to the paisa). A credit note's lines
// are also kept in sales_return_master (tp 200) under the supplier's number as typed.
namespace gst_purchase {

using gst_bill::FreightMode;
using gst_bill::Item;
using gst_bill::Line;
using gst_bill::LineTax;
using gst_bill::Lorry;
using gst_bill::Refusal;

// Where a command runs: the firm, the year, this copy of the program and the user. Its
// own type, so that calls pick this module's functions over the sale bill's namesakes.
struct Context : gst_bill::Context {
    Context() = default;
    Context(const gst_bill::Context& c) : gst_bill::Context(c) {}
    static Context of(const Books& b) { return gst_bill::Context::of(b); }
    // The books, and the user's rights as the screen holds them.
    static Context of(const Books& b, bool may_edit_purchases, bool may_edit_parties)
    {
        Context x = of(b);
        x.may_edit_purchases = may_edit_purchases;
        x.may_edit_parties = may_edit_parties;
        return x;
    }
    // "Edit Purchase Entry": a stored bill is saved again, changed or removed only with it.
    bool may_edit_purchases = false;
    // "Edit Party": the supplier's and the firm's master data are corrected from the bill only with it.
    bool may_edit_parties = false;
};

// ---- The family ---------------------------------------------------------------------

// How a keyed line is kept: by its item's unit (weight x rate / 100 by weight, quantity
// x rate by number; in the VAT era taxed at the day's VAT rate of its items), or as a
// typed amount (weight 1, the rate the amount, no bags, "---" for no description; in
// the VAT era untaxed).
enum class LineRule { unit, typed_amount };
// How the foot is taxed and rounded:
//  - per_rate: each rate's lines at that rate; with the party's lorry (or none chosen)
//    charges 1 to 3 are taxable with the largest line's rate; up to the next rupee, the
//    difference being charge 4;
//  - line_taxes: the lines' own taxes; charges 1 to 3 added untaxed and shown in the
//    taxable amount (the first only while "Apply GST" is ticked); up to the next rupee,
//    the difference being charge 4;
//  - quantity: each rate's lines at that rate, the party's freight (or the freight with
//    no lorry chosen) with the largest line's rate; charges 1 to 4 added untaxed; to the
//    paisa, charge 4 an ordinary charge.
enum class FootRule { per_rate, line_taxes, quantity };
// How the dealer type names a supplier's bills: an unregistered dealer of the home state
// buys "URD Purchase" (a registered one "Local Purchase", one without a dealer type
// "Interstate Purchase"); or every unregistered dealer's bill is a "Bill Of Supply" and
// the home state is local whatever the dealer type.
enum class SupplierKinds { urd, bill_of_supply };

// What one purchase screen stores. The GST purchase keeps the defaults.
struct Family {
    // The screen that writes the rows, stored in bill_form on every line, pending line and
    // bag row. A screen recalls, replaces, lists, prints and removes only its own bills
    // and unmarked older ones; its pending lines are its own alone.
    QString bill_form = "frm_GST_Purchase";
    // An item's purchase account: its name and this suffix (type 3, group 26).
    QString account_suffix = " Purchase and Sales A/c";
    LineRule line = LineRule::unit;
    FootRule foot = FootRule::per_rate;
    SupplierKinds kinds = SupplierKinds::urd;
    // The supplier row's total_wt and purchase_qty: the bill's weight, or 0.
    bool register_weights = true;
    // A narration for the voucher's particulars and TDS on rent deducted from the supplier.
    bool narration_and_rent_tds = false;
};

// ---- Kinds ------------------------------------------------------------------------

enum class Kind { none, local, urd, interstate, export_invoice, bill_of_supply };
// "Local Purchase", "URD Purchase", "Interstate Purchase", "Export Invoice",
// "Bill Of Supply"; "-" for none.
QString caption_of(Kind k);
Kind kind_of_caption(const QString& caption);
// The kind a supplier's state, dealer type (0 registered, 1 unregistered) and country
// give by the screen's naming; nullopt when the supplier has no state. The home state is
// told as the sale bill tells it (gst_bill::is_home_state: letter case and blanks do not
// count).
std::optional<Kind> kind_of_supplier(const QVariant& state, const QVariant& dlr_type, const QVariant& country,
                                     SupplierKinds kinds = SupplierKinds::urd);
// The supplier's account as the bill shows it; a NULL column is nullopt.
struct Supplier {
    std::optional<QString> add1, add2, place, state, country;
    std::optional<qint64> dlr_type;
    QString gstn;
};
// The account of that id (whichever firm's); nullopt when there is none.
std::optional<Supplier> supplier_of(const Books& b, qint64 hd_id);
// The supplier's own kind (kind_of_supplier); none without a supplier or its state.
Kind supplier_kind(const std::optional<Supplier>& s, SupplierKinds kinds);
// tp of the stored lines: interstate 6, local 1, export 10, bill of supply 1 or 6 by the
// supplier's state; none for an unregistered dealer's bill.
std::optional<int> tp_code(Kind k, const QString& supplier_state);

// The tax of a line from its own item's rates by the supplier's kind: local SGST and
// CGST, interstate IGST, any other kind none.
LineTax line_tax(Kind supplier_kind, const Item& item, Money amount);

// The tax of a line at a typed GST rate by the supplier's kind: local SGST and CGST at half
// the rate each, interstate IGST at the rate, any other kind none.
LineTax typed_rate_tax(Kind supplier_kind, Money gst_rate, Money amount);
// Half a GST rate, as the local halves take it.
Money half_rate(Money gst_rate);

// An item whose SGST is 0 makes the bill a "Bill Of Supply".
bool makes_bill_of_supply(const Item& item);
// A keyed line: its amount by the item's unit (weight x rate / 100 by weight, quantity x
// rate by number, to the paisa, half to even) and its own item's taxes for the kind.
Line make_line(const Item& item, Kind supplier_kind, double bodh, double bags, double wt, Money rate,
               const QString& des);

// The bill date's era: after the GST start date (the last day before GST) a bill is taxed
// under GST, on or before it VAT.
bool is_gst_era(const QDate& gst_start_date, const QDate& bill_date);

// ---- The foot ---------------------------------------------------------------------

struct FootInput {
    std::vector<Line> lines;
    QDate date;                      // decides the era
    QDate gst_start_date = QDate(2017, 6, 30);   // the books' last day before GST
    FreightMode mode = FreightMode::none;
    Money freight;                   // the freight box (party lorry, or none chosen)
    Money lorry_balance;             // deducted with the own lorry
    std::array<Money, 4> charges;    // other charges; the fourth counts by the quantity rule only
    bool apply_gst = true;           // the first charge inside the taxable value
    Money vat_total;                 // a VAT-era bill's tax, from its lines
    FootRule foot = FootRule::per_rate;
};

struct Foot {
    double bags = 0;
    Weight weight;
    Money goods;
    Money freight;
    std::array<Money, 4> charges;    // 4 is the round-off (0 when none is needed), or charge 4
    Money taxable;                   // as the screen shows it
    Money sgst, cgst, igst, tax;
    Money grand;                     // a whole number of rupees, or to the paisa (quantity rule)
    Money round_off() const { return charges[3]; }
};

// The foot by the rule (FootRule). With the own lorry the lorry balance is deducted and
// nothing else is taxed with the lines; a rupee total rises to the next whole rupee (a
// negative one towards zero).
Foot bill_foot(const FootInput& in);

// ---- The voucher ------------------------------------------------------------------

// The accounts of a bill's voucher, found or created by the save.
struct Accounts {
    qint64 supplier = 0;
    qint64 input_sgst = 0, input_igst = 0, input_cgst = 0;
    qint64 freight = 0, freight_advance = 0;
    qint64 vat = 0;                  // VAT era only
    std::array<qint64, 4> charges{};
};
struct ItemSum {
    qint64 it_id = 0;
    qint64 account = 0;              // the item's purchase-and-sales account
    Money amt;
    Weight wt;
};
struct VoucherInput {
    Foot foot;
    std::vector<ItemSum> items;
    bool gst_era = true;
    Money lorry_freight, lorry_advance;   // the own lorry's freight and advance
    Accounts acc;
};
// The voucher's lines in their order: goods per item, input SGST, IGST, CGST, freight
// (debit; or the own lorry's freight credit and advance debit), charges 1 and 2, VAT,
// charges 3 and 4, the supplier's credit of the grand total. Zero amounts are left out.
std::vector<posting::Line> voucher_lines(const VoucherInput& in);

// ---- Stored bills ---------------------------------------------------------------------

struct Header {
    qint64 hd_id = 0;
    QDate date;
    QString inv_no;                  // the supplier's invoice number as typed
    Kind kind = Kind::none;          // the caption: Bill Of Supply when an exempt item set it
    QString state;                   // the supplier's state
    bool credit_note = false;
    QString ord_by = "Phone", eway;
    std::array<QString, 4> address;
    std::array<QString, 6> notes;
    std::array<QString, 4> heads;    // accounts of other charges; the fourth by the quantity rule only
    Lorry lorry;
    QString narration;               // the voucher's particulars when not blank
    Money tds_percent;               // TDS on rent, percent of the goods
};
struct Bill {
    Header header;
    std::vector<Line> lines;         // it_id, bodh, bags, wt, rate, amt, des, tax
    Money freight;                   // the freight box (party lorry)
    std::array<Money, 4> charges;    // the fourth by the quantity rule only
    bool apply_gst = true;
    Money vat_rate;                  // a VAT-era bill's rate, as the day's rates gave it
    FootInput foot_input(const QDate& gst_start_date, const Family& fam = Family()) const;
};

// The leading number of an invoice number: "102/17" is 102, "A-102" 0.
qint64 invoice_value(const QString& inv_no);
// ord_by "Phone" or nothing: "---"; else the trimmed text.
QString po_number(const QString& ord_by);

struct SaveResult {
    qint64 number = 0;               // the firm's purchase bill number
    qint64 q_id = 0;
    Foot foot;
    Money tds;                       // TDS on rent deducted (0: none)
    std::vector<qint64> lot_codes;   // of the lines written, in order
    qint64 revision = 0;             // the revision the bill now stands at
};
// Replaces the stored bill `owned` (0: a new bill) by this one in one transaction: the
// old lines, bag rows, credit-note lines and voucher go, this copy's pending lines of the
// screen go, the number is kept on a re-save or taken as the next purchase bill number
// under its lock, and lines, bag rows, credit-note lines, item accounts and the voucher
// (with TDS on rent when the family deducts it) are written. Refusals (Refusal) write
// nothing: no lines, an unknown item, a charge naming no account of the firm (the
// round-off's "Round off Account" is made when missing), a VAT-era tax without "Vat
// Account", a grand total not above 0, the stored bill saved again after another copy
// saved or removed it since it stood at `revision` here. Re-saving, removing or editing a
// stored bill (and the removals below) needs "Edit Purchase Entry" (ctx.may_edit_purchases);
// without it they are refused before anything is read.
SaveResult save_bill(db::Connection& c, const Context& ctx, const Bill& bill, qint64 owned,
                     const Family& fam = Family(), qint64 revision = 0);

// Removes the screen's stored bill of that number (lines, bag rows, credit-note lines,
// voucher and cash row) in one transaction; false when it had no lines.
bool remove_bill(db::Connection& c, const Context& ctx, qint64 number, const Family& fam = Family());
// The one bill of the screen in the firm's year whose trimmed invoice number is
// `inv_no`, removed. Refusal "No Such Bill." when none, a Refusal naming the count when
// several.
void force_delete_bill(db::Connection& c, const Context& ctx, const QString& inv_no, const Family& fam = Family());
// Every purchase posting, purchase line and bag row of the firm's date, in one
// transaction; returns the lines removed.
qint64 delete_purchases_of_date(db::Connection& c, const Context& ctx, const QDate& date);

// The stored bill of a number, its lines in entry order.
struct StoredBill {
    qint64 number = 0;
    Bill bill;
    Foot foot;                        // as stored
    qint64 revision = 0;              // the revision its lines stood at (common/mdl_document_revision)
};
// The screen's stored bill of a number, with its TDS percent and narration.
std::optional<StoredBill> load_bill(db::Connection& c, const Context& ctx, qint64 number,
                                    const Family& fam = Family());
// The screen's newest stored bill of the supplier with that trimmed invoice number in
// the year; 0 when none.
qint64 find_bill(db::Connection& c, const Context& ctx, qint64 hd_id, const QString& inv_no,
                 const Family& fam = Family());

// The supplier's earlier bills, newest first.
struct PreviousBill {
    qint64 number = 0;
    QDate date;
    QString inv_no;
    Money grand;
};
std::vector<PreviousBill> previous_bills(db::Connection& c, const Context& ctx, qint64 hd_id,
                                        const Family& fam = Family());

// ---- Pending lines ---------------------------------------------------------------------

// A keyed line is stored at once, kept by the family's line rule, as a pending line
// (invoice number '0') of the firm, this copy and the screen; returns its lot code.
qint64 add_pending_line(db::Connection& c, const Context& ctx, qint64 hd_id, const QDate& date, const Line& l,
                        const Family& fam = Family());
// As add_pending_line, without waiting for its answer on a server (bill::send_pending_line):
// `answered` is called once it is taken.
std::shared_ptr<bill::PendingLineWrite> send_pending_line(db::Connection& c, const Context& ctx, qint64 hd_id,
                                                          const QDate& date, const Line& l, const Family& fam,
                                                          std::function<void()> answered = {});
// The line add_pending_line stored under `lot_code`, as pending_lines reads it back.
Line stored_pending_line(const Line& l, qint64 lot_code, const Family& fam = Family());
std::vector<Line> pending_lines(db::Connection& c, const Context& ctx, const Family& fam = Family());
// Removes the screen's pending lines; within a save the count is waited for only if read.
db::Changed discard_pending_lines(db::Connection& c, const Context& ctx, const Family& fam = Family());
// Writes back (by the family's line rule) or removes a line (pending or stored) by its
// lot code; a removed stored line takes its bag row with it.
void update_line(db::Connection& c, const Context& ctx, const Line& l, const Family& fam = Family());
void remove_line(db::Connection& c, const Context& ctx, qint64 lot_code);

// The item or service of that name for a line at a typed GST rate: the item when one has
// the trimmed name, else a new service ("Service", unit "No", HSN "-", the rate as IGST
// and half of it as SGST and CGST) added to the items. Refusal "Invalid Item" for a blank
// name.
Item item_or_new_service(db::Connection& c, const QString& name, Money gst_rate);

// ---- Master data the bill corrects ----------------------------------------------------

// Corrections made from the bill, each needing "Edit Party" (ctx.may_edit_parties, else a Refusal): the
// supplier's dealer type (0 registered, 1 unregistered), state, GSTN (which makes it a
// registered dealer), the code of a state and the firm's GSTN; texts trimmed.
enum class MasterFix { dealer_type, state, gstn, state_code, firm_gstn };
void fix_master(db::Connection& c, const Context& ctx, MasterFix what, qint64 hd_id, const QString& value,
                const QString& state = QString());

// ---- Printing ---------------------------------------------------------------------------

// The stored bill's lines, found by the firm and its purchase bill number.
QString print_formula(qint64 fid, qint64 number);
// Prints the stored bill ("urd_bill") in the preview.
void print_bill(const Books& b, report::ReportControl& control, qint64 fid, qint64 number);

// ---- The cash row ---------------------------------------------------------------------

// Replaces the stored bill's cash row (entry type 1) by a credit of its grand total to
// the supplier. Refusal "Save This Bill First." for an unsaved bill.
qint64 book_cash_row(db::Connection& c, const Context& ctx, qint64 number, const Family& fam = Family());

}

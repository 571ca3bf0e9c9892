#pragma once
#include "common/mdl_posting.h"
#include "gst/mdl_gst_bill.h"
#include "platform/report/report_control.h"
#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// The GST purchase bill without widgets: a supplier's bill bought under GST (and its
// credit note), kept as lines in daily_entry_master (lot type 4) with one bag row each in
// ind_wt_master, and posted as one journal voucher. The other and quantity purchase
// screens share these lines and this posting.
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
    static Context current() { return gst_bill::Context::current(); }
};

// ---- Kinds ------------------------------------------------------------------------

enum class Kind { none, local, urd, interstate, export_invoice, bill_of_supply };
// "Local Purchase", "URD Purchase", "Interstate Purchase", "Export Invoice",
// "Bill Of Supply"; "-" for none.
QString caption_of(Kind k);
Kind kind_of_caption(const QString& caption);
// The kind a supplier's state, dealer type (0 registered, 1 unregistered) and country
// give; nullopt when the supplier has no state. The home state is told as the sale
// bill tells it (gst_bill::is_home_state: letter case and blanks do not count).
std::optional<Kind> kind_of_supplier(const QVariant& state, const QVariant& dlr_type, const QVariant& country);
// tp of the stored lines: interstate 6, local 1, export 10, bill of supply 1 or 6 by the
// supplier's state; none for an unregistered dealer's bill.
std::optional<int> tp_code(Kind k, const QString& supplier_state);

// The tax of a line from its own item's rates by the supplier's kind: local SGST and
// CGST, interstate IGST, any other kind none.
LineTax line_tax(Kind supplier_kind, const Item& item, Money amount);

// An item whose SGST is 0 makes the bill a "Bill Of Supply".
bool makes_bill_of_supply(const Item& item);
// A keyed line: its amount by the item's unit (weight x rate / 100 by weight, quantity x
// rate by number, to the paisa, half to even) and its own item's taxes for the kind.
Line make_line(const Item& item, Kind supplier_kind, double bodh, double bags, double wt, Money rate,
               const QString& des);

// The bill date's era: after this date a bill is taxed under GST, on or before it VAT.
QDate gst_start_date();
bool is_gst_era(const QDate& bill_date);

// ---- The foot ---------------------------------------------------------------------

struct FootInput {
    std::vector<Line> lines;
    QDate date;                      // decides the era
    FreightMode mode = FreightMode::none;
    Money freight;                   // the freight box (party lorry, or none chosen)
    Money lorry_balance;             // deducted with the own lorry
    std::array<Money, 3> charges;    // other charges 1 to 3
    bool apply_gst = true;           // the first charge inside the taxable value
    Money vat_total;                 // a VAT-era bill's tax, from its lines
};

struct Foot {
    double bags = 0;
    double weight = 0;
    Money goods;
    Money freight;
    std::array<Money, 4> charges;    // 4 is the round-off, 0 when none is needed
    Money taxable;
    Money sgst, cgst, igst, tax;
    Money grand;                     // a whole number of rupees
    Money round_off() const { return charges[3]; }
};

// Taxes per rate on that rate's lines; with the party's lorry (or none chosen) charges 1
// to 3 are taxable and go with the largest line's rate, with the own lorry they are added
// untaxed and the lorry balance is deducted. The grand total rises to the next whole
// rupee (a negative one towards zero); the difference is the round-off.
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
    double wt = 0;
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
    std::array<QString, 3> heads;    // accounts of other charges 1 to 3
    Lorry lorry;
};
struct Bill {
    Header header;
    std::vector<Line> lines;         // it_id, bodh, bags, wt, rate, amt, des, tax
    Money freight;                   // the freight box (party lorry)
    std::array<Money, 3> charges;
    bool apply_gst = true;
    Money vat_rate;                  // a VAT-era bill's rate, as the day's rates gave it
    FootInput foot_input() const;
};

// The leading number of an invoice number: "102/17" is 102, "A-102" 0.
qint64 invoice_value(const QString& inv_no);
// ord_by "Phone" or nothing: "---"; else the trimmed text.
QString po_number(const QString& ord_by);

struct SaveResult {
    qint64 number = 0;               // the firm's purchase bill number
    qint64 q_id = 0;
    Foot foot;
    std::vector<qint64> lot_codes;   // of the lines written, in order
};
// Replaces the stored bill `owned` (0: a new bill) by this one in one transaction: the
// old lines, bag rows, credit-note lines and voucher go, this copy's pending lines go,
// the number is kept on a re-save or taken as the next purchase bill number under its
// lock, and lines, bag rows, credit-note lines, item accounts and the voucher are
// written. Refusals (Refusal) write nothing: no lines, an unknown item, a charge naming
// no account of the firm, a VAT-era tax without "Vat Account", a grand total not above 0.
// Re-saving, removing or editing a stored bill (and the removals below) needs "Edit
// Purchase Entry"; without it they are refused before anything is read.
SaveResult save_bill(db::Connection& c, const Context& ctx, const Bill& bill, qint64 owned);

// Removes the stored bill of that number (lines, bag rows, credit-note lines, voucher and
// cash row) in one transaction; false when it had no lines.
bool remove_bill(db::Connection& c, const Context& ctx, qint64 number);
// The one bill of the firm's year whose trimmed invoice number is `inv_no`, removed.
// Refusal "No Such Bill." when none, a Refusal naming the count when several.
void force_delete_bill(db::Connection& c, const Context& ctx, const QString& inv_no);
// Every purchase posting, purchase line and bag row of the firm's date, in one
// transaction; returns the lines removed.
qint64 delete_purchases_of_date(db::Connection& c, const Context& ctx, const QDate& date);

// The stored bill of a number, its lines in entry order.
struct StoredBill {
    qint64 number = 0;
    Bill bill;
    Foot foot;                        // as stored
};
std::optional<StoredBill> load_bill(db::Connection& c, const Context& ctx, qint64 number);
// The newest stored bill of the supplier with that trimmed invoice number; 0 when none.
qint64 find_bill(db::Connection& c, const Context& ctx, qint64 hd_id, const QString& inv_no);

// The supplier's earlier bills, newest first.
struct PreviousBill {
    qint64 number = 0;
    QDate date;
    QString inv_no;
    Money grand;
};
std::vector<PreviousBill> previous_bills(db::Connection& c, const Context& ctx, qint64 hd_id);

// ---- Pending lines ---------------------------------------------------------------------

// A keyed line is stored at once as a pending line (invoice number '0') of the firm and
// this copy; returns its lot code.
qint64 add_pending_line(db::Connection& c, const Context& ctx, qint64 hd_id, const QDate& date, const Line& l);
std::vector<Line> pending_lines(db::Connection& c, const Context& ctx);
qint64 discard_pending_lines(db::Connection& c, const Context& ctx);
// Writes back or removes a line (pending or stored) by its lot code; a removed stored
// line takes its bag row with it.
void update_line(db::Connection& c, const Context& ctx, const Line& l);
void remove_line(db::Connection& c, const Context& ctx, qint64 lot_code);

// ---- Master data the bill corrects ----------------------------------------------------

// Corrections made from the bill, each needing "Edit Party" (else a Refusal): the
// supplier's dealer type (0 registered, 1 unregistered), state, GSTN (which makes it a
// registered dealer), the code of a state and the firm's GSTN; texts trimmed.
enum class MasterFix { dealer_type, state, gstn, state_code, firm_gstn };
void fix_master(db::Connection& c, const Context& ctx, MasterFix what, qint64 hd_id, const QString& value,
                const QString& state = QString());

// ---- Printing ---------------------------------------------------------------------------

// The stored bill's lines, found by the firm and its purchase bill number.
QString print_formula(qint64 fid, qint64 number);
// Prints the stored bill ("urd_bill") in the preview.
void print_bill(report::ReportControl& control, qint64 fid, qint64 number);

// ---- The cash row ---------------------------------------------------------------------

// Replaces the stored bill's cash row (entry type 1) by a credit of its grand total to
// the supplier. Refusal "Save This Bill First." for an unsaved bill.
qint64 book_cash_row(db::Connection& c, const Context& ctx, qint64 number);

}

#pragma once
#include "engine/common/books.h"
#include "engine/platform/weight.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <vector>

// The day summary, its PCA round-off journal, the day's purchase list and the purchase
// book, without widgets. Every list is read with one grouped query over the period (never
// one query per day or bill); every action that writes runs in one transaction and
// changes nothing when it fails part-way.
namespace day_summary {

// --- The day summary -------------------------------------------------------------------------

// One bill-posting day: the sums of its entr_tp 0 rows (without bill-payment rows and
// TDS-on-commission rows) and the kinds of business done that day.
struct Day {
    QDate date;
    Money credit, debit;
    bool own_purchase = false;   // "OP"
    bool own_sales = false;      // "OS"
    bool pca = false;            // "PCA"
    bool selling_agency = false; // "SCA"
    bool sales_return = false;   // "SR"

    Money difference() const { return credit - debit; }
    // The difference as the grid writes it, to two places; a day differs when that is not 0.
    Money shown_difference() const;
    bool differs() const { return !shown_difference().is_zero(); }
    QString types() const;
};

// The codes in their order, joined by two blanks: "OP  OS  PCA".
QString type_codes(bool op, bool os, bool pca, bool sca, bool sr);

// The firm's bill-posting days from `from` to `to`, in date order.
std::vector<Day> summary_days(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

// The running totals under the grid: credit, debit and the sum of the differences as shown.
struct Totals {
    Money credit, debit, difference;
};
Totals summary_totals(const std::vector<Day>& days);

// A double-clicked day: the sums of its purchase-bill rows and of its sale-invoice rows
// (every entry type).
struct DaySides {
    Money purchase_credit, purchase_debit;
    Money sale_credit, sale_debit;
};
DaySides day_sides(const db::Connection& c, qint64 fid, const QDate& day);
// "Purchase : Credit=.. Debit=.." for purchases that differ, followed at once by "Sales :
// Credit=.. Debit=.." for sales that differ; empty when both balance.
QString balance_text(const DaySides& s);
bool sales_differ(const DaySides& s);

struct InvoiceSums {
    qint64 inv_no = 0;
    Money credit, debit;
};
// The day's sale-invoice rows summed per invoice.
std::vector<InvoiceSums> day_invoice_sums(const db::Connection& c, qint64 fid, const QDate& day);

// --- The PCA round-off journal -----------------------------------------------------------------

inline constexpr const char* kPcaRoundOff = "PCA Round Off";
inline constexpr const char* kPcaParticulars = "Being Amount Transfer";
inline constexpr int kPcaJournalMark = 2;  // cash_book.jrnl of the round-off lines

struct ListedDay {
    QDate date;
    Money difference;  // as the summary shows it
};

// "PCA Nonda": a round-off line on "PCA Round Off" (added to the firm's accounts when
// missing) for each listed day whose difference is not 0, whose agency, k-bill and own-sale
// rows balance and which has PCA sale rows. The line joins the voucher of the day's last
// PCA sale row (highest sr_no), carries its invoice number and PCA mark, and is declared
// one-sided to the posting service: a difference above 0 becomes a debit, below 0 a credit.
// One transaction for all days, under the firm's number lock: on a server the days' rows
// and the account are read first and the lock goes with the lines and COMMIT. Returns the
// days cleared.
int post_pca_round_offs(const Books& b, const std::vector<ListedDay>& days);

// "Delete PCA Nonda": every round-off line of the firm, of every date. Returns the rows.
qint64 delete_pca_round_offs(const Books& b, const QDate& any_day);

// "Set PCA": the lots' bought-for-a-party flag recomputed from the bag marks in every firm:
// 1 for a lot with a marked bag, 0 for every other lot. Returns the lots flagged 1.
qint64 set_pca_flags(db::Connection& c);

// --- The day's purchase list -------------------------------------------------------------------

// The figures the list stamps on a posted bill's credit rows of the day.
struct BillStamp {
    qint64 p_bl_no = 0;
    qint64 bags = 0;          // the bags of the bill's own lots of the day
    Weight weight;            // the weighed kilograms of the bill's lots of the day
    qint64 agents_bill = 0;   // the agent's own bill number of the bill's first lot, 0 for none
};
// The day's posted purchase bills (credit rows above 100) with their figures, read with
// one query.
std::vector<BillStamp> purchase_list_stamps(const db::Connection& c, qint64 fid, const QDate& day);
// Works the figures out and writes them on the bills' credit rows of the day above 100, in
// one transaction. Returns the rows stamped.
qint64 stamp_purchase_list(db::Connection& c, qint64 fid, const QDate& day);
// The list's record selection: the day's rows of the firm that carry bags and a credit
// above 10.
QString purchase_list_formula(const QDate& day, qint64 fid);

// --- The purchase book ---------------------------------------------------------------------------

// The period's totals over its purchase bills (a bill: a purchase bill number on a date,
// with at least one lot carrying the agent's bill number; its charges are its first lot's).
struct PurchaseBook {
    int bills = 0;
    Money packing, hamali, weighing_fee, vat, cess, commission, others, round_off;
    Money goods;        // every lot's weight x rate / 100, not rounded
    Money bills_total;  // each bill's goods plus charges, to the rupee half to even, summed
};
PurchaseBook purchase_book(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to);
// The totals row the design reads (tmp_hd_dtls, emptied first).
void write_purchase_book_totals(db::Connection& c, qint64 fid, const QDate& from, const QDate& to,
                                const PurchaseBook& book);
QString purchase_book_formula(const QDate& from, const QDate& to, qint64 fid);

// --- The sales summary ---------------------------------------------------------------------------

QString sales_summary_formula(const QDate& from, const QDate& to, qint64 fid);

}

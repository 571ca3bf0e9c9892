#pragma once
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>


// Totals of the charge and commission accounts and of the market-commission lots
// (daily_master, ind_wt_master_cmn: one lot is firm, date and lot number), for the
// day registers, the TDS forms and the purchase-bill checking. Each routine gives its
// answer as its result, named in its comment as the forms know it; nothing found gives 0.

// --- TDS rate and agents' commission ---------------------------------------------

// rate_tds: the firm's TDS rate, the tds of its latest rate row dated on or before
// `date` that carries one; 0 when none.
Money load_tds_rate(const Books& b, const QDate& date);
// found_dal_total: commission (dal) of the agent's type-1 bills of the firm over the
// books' year, each bill's as its figures lot carries it (common/mdl_bill_figures), once
// however many of its lots carry it; a lot on no bill carries none.
Money year_dal_total(const Books& b, qint64 hd_id);
// found_dal_total: the same from `from` to `to`, both included.
Money dal_total_between(const Books& b, qint64 hd_id, const QDate& from, const QDate& to);

// --- Credits of the charge accounts on a date --------------------------------------

// A charge account's credit of a day and the account.
struct ChargeCredit {
    Money day_credit;          // day_hamali_credit, day_commission_credit, ...
    qint64 found_head_id = 0;  // the account; 0 when the firm has none
};
// Gross credit (debits not looked at) to the books' firm's account of that name on the
// date, rows of firm `fid`. A firm without such an account gives 0 and gets none.
ChargeCredit hamali_credit_on_date(const Books& b, const QDate& date, qint64 fid);           // "Hamali Account"
ChargeCredit commission_credit_on_date(const Books& b, const QDate& date, qint64 fid);       // "Commission Account"
ChargeCredit association_fee_credit_on_date(const Books& b, const QDate& date, qint64 fid);  // "Association Fee Account"
ChargeCredit vat_credit_on_date(const Books& b, const QDate& date, qint64 fid);              // "Vat Account"
ChargeCredit cess_credit_on_date(const Books& b, const QDate& date, qint64 fid);             // "Cess Account"
ChargeCredit weighing_fee_credit_on_date(const Books& b, const QDate& date, qint64 fid);     // "Weighing Fee Account"
// day_party_credit_total: credits to party accounts (tp 1) of the firm on the date.
Money party_credit_total_on_date(const Books& b, const QDate& date);

// --- Market-commission bills --------------------------------------------------------

// v_bill_credit: credit of the seller's bill on the date, leaving out account id 1.
Money credit_of_v_bill(const Books& b, qint64 v_bl_no, const QDate& date);
// The buyer's bill's debit and the firm's round-off account.
struct BuyerBillDebit {
    Money k_bill_debit;        // the first debit row that is not the round-off account's
    qint64 found_head_id = 0;  // the "Round Off Account"; 0 when the firm has none
};
BuyerBillDebit debit_of_k_bill(const Books& b, qint64 k_bl_no, const QDate& date);
// k_bill_packing_credit / k_bill_vat_credit: credit of the buyer's bill (rows of firm
// `fid`) to "Packing Account" / "Vat Account" (created when missing).
Money packing_credit_of_k_bill(const Books& b, qint64 k_bl_no, qint64 fid, const QDate& date);
Money vat_credit_of_k_bill(const Books& b, qint64 k_bl_no, qint64 fid, const QDate& date);
// invoice_buying_commission: credit of the invoice to "Commission Account(buying)"
// (created when missing).
Money buying_commission_of_invoice(const Books& b, qint64 inv_no, const QDate& date);
// found_v_bill_no: seller's bill number of the account's first credit posting
// (entr_tp 0) of the date, as text; "0" when none.
QString v_bill_no_of_head_on_date(const Books& b, const QDate& date, qint64 hd_id);

// --- Market-commission lots ---------------------------------------------------------

// found_commission_lot_bags: bags recorded for the lot in daily_master.
qint64 commission_lot_bags(const Books& b, qint64 lot_no, const QDate& date);
// found_commission_lot_bags: weighed-bag rows of the lot billed to the buyer.
qint64 commission_lot_weighed_bags(const Books& b, qint64 lot_no, const QDate& date, qint64 buyer_id);
// found_commission_lot_weight: kilograms of the lot, every buyer's rows.
double commission_lot_weight(const Books& b, const QDate& date, qint64 lot_no);
// found_commission_lot_rate: rate of the lot in daily_master.
Money commission_lot_rate(const Books& b, const QDate& date, qint64 lot_no);
// Whether the lot's weight is recorded as one total-weight row (ttl_wt) rather than
// bag by bag.
bool commission_lot_is_total_weight(const Books& b, const QDate& date, qint64 lot_no);

// --- Commission bills grid of a buyer -----------------------------------------------

// One row per lot of each of the buyer's bills of the date (the books' firm), as the
// day register copies them into its report: 0 the bill's debit (".00" pattern),
// 1 buyer id, 2 lot number, 3 bags, 4 kilograms, 5 rate, 6 date, 7 bill number,
// 17 the bill's round-off (credit, or minus the debit; empty without a round-off
// row); 8 to 16 empty. Bills and lots in ascending order. A total-weight lot shows the
// bags of daily_master and the weight of all its rows; a lot weighed bag by bag shows
// the buyer's own bag rows and their weight.
std::vector<QStringList> commission_bill_rows(const Books& b, qint64 buyer_id, const QDate& date);

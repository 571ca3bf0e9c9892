#pragma once
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>


// Totals of the charge and commission accounts and of the market-commission lots
// (daily_master, ind_wt_master_cmn: one lot is firm, date and lot number), for the
// day registers, the TDS forms and the purchase-bill checking. Each routine returns
// its answer and leaves it in its named value of g(); nothing found gives 0.

// --- TDS rate and agents' commission ---------------------------------------------

// The current firm's TDS rate: the tds of its latest rate row dated on or before
// `date` that carries one; 0 when none. Sets rate_tds.
Money load_tds_rate(const QDate& date);
// Commission (dal) of the agent's type-1 bills of firm fid_arg over the financial year,
// each bill's as its figures lot carries it (common/mdl_bill_figures), once however many
// of its lots carry it; a lot on no bill carries none. Sets found_dal_total.
Money year_dal_total(qint64 hd_id);
// The same from `from` to `to`, both included. Sets found_dal_total.
Money dal_total_between(qint64 hd_id, const QDate& from, const QDate& to);

// --- Credits of the charge accounts on a date --------------------------------------

// Gross credit (debits not looked at) to the current firm's account of that name on
// the date, rows of firm `fid`. A firm without such an account gives 0 and gets none.
// The account's id (0 when none) is left in found_head_id.
Money hamali_credit_on_date(const QDate& date, qint64 fid);            // "Hamali Account"
Money commission_credit_on_date(const QDate& date, qint64 fid);        // "Commission Account"
Money association_fee_credit_on_date(const QDate& date, qint64 fid);   // "Association Fee Account"
Money vat_credit_on_date(const QDate& date, qint64 fid);               // "Vat Account"
Money cess_credit_on_date(const QDate& date, qint64 fid);              // "Cess Account"
Money weighing_fee_credit_on_date(const QDate& date, qint64 fid);      // "Weighing Fee Account"
// Credits to party accounts (tp 1) of the firm on the date. Sets day_party_credit_total.
Money party_credit_total_on_date(const QDate& date, qint64 fid);

// --- Market-commission bills --------------------------------------------------------

// Credit of the seller's bill on the date (current firm), leaving out account id 1.
// Sets v_bill_credit.
Money credit_of_v_bill(qint64 v_bl_no, const QDate& date);
// Amount debited to the buyer on the buyer's bill (the first debit row that is not
// the "Round Off Account"). Sets k_bill_debit; found_head_id is the round-off account.
Money debit_of_k_bill(qint64 k_bl_no, const QDate& date);
// Credit of the buyer's bill to "Packing Account" / "Vat Account" (created when
// missing). Set k_bill_packing_credit / k_bill_vat_credit.
Money packing_credit_of_k_bill(qint64 k_bl_no, qint64 fid, const QDate& date);
Money vat_credit_of_k_bill(qint64 k_bl_no, qint64 fid, const QDate& date);
// Credit of the invoice to "Commission Account(buying)" (created when missing).
// Sets invoice_buying_commission.
Money buying_commission_of_invoice(qint64 inv_no, const QDate& date);
// Seller's bill number of the account's first credit posting (entr_tp 0) of the date,
// as text; "0" when none. Sets found_v_bill_no.
QString v_bill_no_of_head_on_date(const QDate& date, qint64 fid, qint64 hd_id);

// --- Market-commission lots ---------------------------------------------------------

// Bags recorded for the lot in daily_master (current firm). Sets found_commission_lot_bags.
qint64 commission_lot_bags(qint64 lot_no, const QDate& date);
// Weighed-bag rows of the lot billed to the buyer (current firm). Sets found_commission_lot_bags.
qint64 commission_lot_weighed_bags(qint64 lot_no, const QDate& date, qint64 buyer_id);
// Kilograms of the lot, every buyer's rows. Sets found_commission_lot_weight.
double commission_lot_weight(const QDate& date, qint64 fid, qint64 lot_no);
// Rate of the lot in daily_master. Sets found_commission_lot_rate.
Money commission_lot_rate(const QDate& date, qint64 fid, qint64 lot_no);
// Whether the lot's weight is recorded as one total-weight row (ttl_wt) rather than
// bag by bag.
bool commission_lot_is_total_weight(const QDate& date, qint64 fid, qint64 lot_no);

// --- Commission bills grid of a buyer -----------------------------------------------

// One row per lot of each of the buyer's bills of the date (current firm), as the
// day register copies them into its report: 0 the bill's debit (".00" pattern),
// 1 buyer id, 2 lot number, 3 bags, 4 kilograms, 5 rate, 6 date, 7 bill number,
// 17 the bill's round-off (credit, or minus the debit; empty without a round-off
// row); 8 to 16 empty. Bills and lots in ascending order. A total-weight lot shows the
// bags of daily_master and the weight of all its rows; a lot weighed bag by bag shows
// the buyer's own bag rows and their weight.
std::vector<QStringList> commission_bill_rows(qint64 buyer_id, const QDate& date);

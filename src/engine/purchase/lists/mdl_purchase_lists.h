#pragma once
// This folder holds the purchase lists and registers: the day's posted bills, their
// breakup, the purchase register, cancelled bills and commission details.

#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The purchase list windows without widgets: the prints of a day's posted bills, and one
// posted bill of an agent taken back so it can be posted again.
namespace purchase_lists {

// "Print List": the agents' rows of the purchase bills posted on the date (the only rows
// of a posting that carry the bill's bags).
QString posted_bills_list_formula(const QDate& date, qint64 fid);

// "Print Chopada": the lot-wise book of the date's posted lots. From the GST start date
// on it is "GST_Chopada" over every posted lot; before it "Purchase_bill_all" over the
// posted lots that carry the agent's bill number.
struct Print {
    QString report;
    QString formula;
};
Print chopada_print(const QDate& date, qint64 fid, const QDate& gst_start);

// --- Taking one posting back ----------------------------------------------------------------

// One posted bill of a party on a date, as the cancel window lists it: the party's credit
// row of the bill's voucher (commission-TDS rows never).
struct PartyBill {
    Money credit;
    qint64 q_id = 0;
    qint64 hd_id = 0;
    qint64 p_bl_no = 0;
};
std::vector<PartyBill> posted_bills_of_party(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& date);

enum class CancelOutcome {
    cancelled,
    refused,    // the user may not edit posted purchases: nothing written
    not_found,  // the voucher has no credit row of the party with a bill number (taken back meanwhile)
};
// Takes back the bill whose voucher holds the party's credit row: its journal rows, its
// commission, bill-wise TDS and register rows go, its lots lose that purchase bill number
// (lots of the party's other bills keep theirs) and the party's commission TDS is taken
// back, all in one transaction. The bill's number is read from the voucher's own row.
// `may_edit_posted` is the user's right to edit posted purchases: without it nothing is
// read or written and the answer is `refused`.
CancelOutcome cancel_purchase_posting(db::Connection& c, qint64 fid, qint64 q_id, qint64 hd_id, qint64 user_id,
                                      bool may_edit_posted);

// --- The breakup of a period -------------------------------------------------------------------

// One posted purchase bill of the period. An agent's bill: its goods value is each lot's
// rate by its weight to the paise, half to even, as the day's list figures it, and its
// charges are those its charge lot (the bill's smallest lot code) carries. A bill keyed on
// a purchase bill screen (GST, other and quantity purchases): its goods are its lines'
// amounts, its tax, charges, freight and round-off those its first line stores.
struct BreakupBill {
    QDate date;
    qint64 p_bl_no = 0;
    QString partyname;
    std::optional<QString> pan;
    Money amount, pkng, hml, wtf, asf;
    Money vat;  // VAT, or a GST bill's SGST and CGST
    Money dal, ces, amt1, amt2, amt3, amt4, rndf;
    Money freight;  // counted among the other charges
    qint64 hd_id = 0, it_id = 0;
    std::optional<QString> agents_bill_number;
    int lot_type = 0;
    QString place;  // the party's place: the day bill's charge route
};
// The firm's posted purchase bills dated from..to (both included), by date then bill
// number, in one read.
std::vector<BreakupBill> Get_Purchase_Breakups_between_dates(db::Connection& c, const QDate& from, qint64 fid,
                                                             const QDate& to);

// The purchase breakup lists every column; the commission details show the agent's bill
// number in column 3 and of the figures only the commission.
enum class BreakupKind { purchase, commission };
inline constexpr int kBreakupColumns = 22;
// Hidden columns the drill-down reads besides the account (13) and item (14).
inline constexpr int kBreakupLotTypeColumn = 15;
inline constexpr int kBreakupAgentsBillColumn = 16;
inline constexpr int kBreakupPlaceColumn = 17;
QStringList breakup_headings(BreakupKind kind);  // columns 0 to 12
std::vector<int> breakup_widths(BreakupKind kind);  // twips, all 22 columns
// A bill's 22 cells as the list shows them (row `number`).
QStringList breakup_cells(const BreakupBill& bill, int number, BreakupKind kind);
// The totals row of shown rows: "Total" in column 3 and the sums of columns 4 to 12 read
// from the cells; Goods Value and Commission as plain numbers, the rest "00.00".
QStringList breakup_totals(const std::vector<QStringList>& rows);

// A run over a period: the bills, their cells and the totals row; Tmp_breakup holds one
// row per bill afterwards (emptied first, written at once). The commission run's rows
// carry the agent's bill number (when it is a whole number) and `title`.
struct BreakupRun {
    std::vector<BreakupBill> bills;
    std::vector<QStringList> rows;
    QStringList totals;
};
BreakupRun run_breakup(db::Connection& c, const QDate& from, qint64 fid, const QDate& to, BreakupKind kind,
                       const QString& title = QString());
// Empties the scratch tables of the list windows (Tmp_breakup and Tmp_purchase_List).
void clear_breakup_scratch(db::Connection& c);
QString commission_title(const QString& from_text, const QString& to_text);

}

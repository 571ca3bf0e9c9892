#pragma once
#include <QStringList>
#include "engine/common/books.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/purchase/tds/mdl_commission_tds.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The journal rows of a commission agent's purchase bill: one voucher headed by the
// agent's credit for the bill's grand total, with debits to the item's purchase-and-sales
// account, the input tax accounts and, on VAT days, the purchase commission and cess
// accounts, the bill's expense lines, and last a round-off row for whatever difference
// is left, so the voucher always balances. Every route that posts an agent's bill (the
// day list's "Post Amounts", its range posting, the agent day bill) writes through here;
// what differs between them is data: the figures, the expense lines, and the options.

// Lot types of daily_entry_master (column type), also the kind of an agent's day bill.
enum LotTypeCode : int { lot_rd = 1, lot_urd = 3, lot_builty = 4, lot_interstate = 5, lot_stock_transfer = 6 };

// A day after the books' GST start date (30-06-2017 unless set otherwise) is a GST day;
// that day and earlier, VAT.
bool is_gst_era(const Books& b, const QDate& date);

struct ExpenseLine {
    qint64 hd_id = 0;
    Money amount;  // above 0 a debit, below 0 a credit of its magnitude
};

// The system accounts a purchase bill's voucher may name (its taxes, commission, cess and
// round-off), for a save that reads its accounts ahead.
QStringList purchase_journal_account_names();
// The purchase-and-sales account of an item that a bill's voucher debits by default.
QString item_purchase_account(const QString& item_name);

struct PurchaseJournal {
    qint64 fid = 0;          // 0: the current firm
    QDate date;
    qint64 p_bl_no = 0;
    qint64 q_id = 0;         // 0: a new voucher id for the date
    qint64 agent = 0;
    int lot_type = lot_rd;
    qint64 it_id = 0;
    QString item_name;
    QString agents_bill_number;  // as keyed: it goes into every row's particulars
    bool gst_era = false;

    Money grand_total;       // the agent's credit
    Money taxable_value;     // the register's taxable value, and the purchase account's debit
    std::optional<Money> purchase_debit;  // the purchase account's debit where it is not the taxable value
    Money vat;               // VAT days: the VAT debit
    Money sgst, cgst;        // GST days: the two input tax debits
    Money commission, cess;  // VAT days: their debits (a credit when below 0)
    // The agent row's commission where it is not the commission debit (a checked bill's
    // buying-commission line, or the part a party's PCA bill carries): what its TDS reads.
    std::optional<Money> register_commission;
    Money packing, hamali, weighing_fee, round_off, basic_value, others;
    double bags = 0;
    Weight weight;
    std::optional<Money> tax_rate;  // the bill's VAT rate (none on GST RD bills)
    std::vector<ExpenseLine> expenses;
    posting::Columns agent_columns;  // further columns of the agent's row
    // The purchase-and-sales account debited; empty: the item's ("<item> Purchase and Sales A/c").
    QString purchase_account;
};

enum class RegisterFigures {
    full,       // the purchase register's figures on the agent row, item and weight on the purchase row
    bags_only,  // only bags, weight and the agent's bill number on the agent row (the range posting)
};

struct PurchaseJournalOptions {
    RegisterFigures register_figures = RegisterFigures::full;
    bool mark_stock_transfer = true;     // stk_trns 1 on every row of a Stock Transfer bill
    bool single_purchase_debit = false;  // the grand total to the purchase account alone (interstate)
    bool gst_rows_at_zero = false;       // GST days: both input tax rows, also of 0
    bool trimmed_round_off_number = false;  // the round-off row's particulars carry the bill number trimmed
    int agent_ddl_tp = 1;                 // ddl_tp of the agent's row (the checked bills: the "D D Less" choice)
    bool blank_before_bill_number = false;  // the other rows read " Bill No-<number>", with the leading blank
    // The part of the agent's credit bought for a party, posted by that party's PCA bill:
    // declared to the posting service, and the round-off row balances the rest.
    Money pca_share;
    // The voucher's rows go with the save's next wait (posting::Posting::sent_ahead).
    bool sent_ahead = false;
};

// type_in_reg of the agent row: "L@<rate>" for RD bills and Builty bills taxed above 0
// ("L@0" for an RD bill without a rate), "EXEM" for an untaxed Builty bill, "URD",
// "INTR" for interstate; "" (not written) for the others.
QString purchase_register_kind(int lot_type, const std::optional<Money>& rate);

// The particulars of the agent's credit and of the other rows.
QString purchase_agent_particulars(const QString& item_name, const QString& agents_bill_number);
QString purchase_bill_particulars(const QString& agents_bill_number, bool leading_blank = false);

// Writes the bill's voucher through the posting service (joining the caller's
// transaction); missing system accounts are created. Returns the posting's result (its
// q_id is the voucher the bill's TDS deductions then join). Zero lines are left out.
posting::Result post_purchase_bill_journal(const Books& b, const PurchaseJournal& bill,
                                           const PurchaseJournalOptions& options = {});

// What the bill's voucher carries that its agent's commission TDS reads: the agent's
// credits and the commission each carries (agents_bill_number and master left to the save).
BillCommission purchase_journal_commission(const PurchaseJournal& bill, const PurchaseJournalOptions& options = {});

// The records of a posted bill beside its journal: the agent's commission
// (commission_master) and the purchase register's row (p_reg). The range posting of the
// day list and the save of a checked bill write them.
struct PurchaseRegisterEntry {
    qint64 fid = 0;
    qint64 hd_id = 0;
    QDate date;
    qint64 p_bl_no = 0;
    Money commission;            // commission_master.cmn_amt
    qint64 billno = 0;           // the agent's bill number as a number
    Money tax_amt, tax_rt;
    int tp = 0;
    Money expns, ttl, bamt, bvat, vat;
    qint64 it_id = 0;
    Weight ttl_wt;
    std::optional<QString> trantype;  // interstate bills: the return codes
    std::optional<qint64> purpose;
};
void write_purchase_register(db::Connection& c, const PurchaseRegisterEntry& e);

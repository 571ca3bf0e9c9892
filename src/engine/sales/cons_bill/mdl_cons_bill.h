#pragma once
#include "engine/common/mdl_bill_common.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The consignment (F form) bill without widgets: goods sent to a party under an F form, a
// bill of kind 4 (its code and caption from the VAT bill family's kind table) stored in
// invoice_details_master one row per line, the header repeated on every row, and posted
// as one voucher. A bill is its firm's rows of one party and number of kind 4 dated
// within the financial year; two parties may each have a bill of the same number.
namespace cons_bill {

using bill::Context;
using bill::Refusal;

inline constexpr int kKind = 4;

struct Line {
    QString item;           // the item's name as the line shows it
    qint64 it_id = 0;       // 0: no item has that name
    Money bags;
    Money weight;           // kilograms
    Money rate;             // a quintal
};

// The charge boxes of the bill, each read as a currency amount.
struct Charges {
    Money less_expenses;
    Money cst, freight_advance, others, postage, round_off;
};

struct Bill {
    QDate date;
    qint64 hid = 0;
    std::vector<Line> lines;
    Charges charges;
};

// A line's amount: kilograms × rate ÷ 100, to the paisa, half to even.
Money line_amount(const Line& l);

struct Totals {
    std::vector<Money> amounts;     // one per line
    Money bags, weight, goods;
    Money grand;
};
// The lines' amounts and totals, and the one grand total = goods + CST + freight advance +
// others + postage + round off − less expenses.
Totals totals(const Bill& b);

// The posting accounts, made when the firm has none (system accounts).
inline constexpr const char* kSalesAccount = "Dry Chillies Purchase And Sales A/c";
inline constexpr const char* kExpensesAccount = "Consignment Expenses A/C";
inline constexpr const char* kSelectItem = "Select Item From List.   ";
inline constexpr const char* kResaveQuestion = "Do You Want To Resave This Invoice? ";

// The particulars of the bill's journal rows.
QString particulars(qint64 number);

// A stored bill with its grand total and form number as stored.
struct Stored {
    qint64 number = 0;
    Bill bill;
    Money grand;
    QString cno;
    qint64 revision = 0;    // the revision its rows stood at (common/mdl_document_revision)
};
std::optional<Stored> load(db::Connection& c, const Context& ctx, qint64 hid, qint64 number);
bool exists(db::Connection& c, const Context& ctx, qint64 hid, qint64 number);

struct SaveResult {
    qint64 q_id = 0;
    Totals totals;
    int rows = 0;
    qint64 revision = 0;    // the revision the bill now stands at
};
// The bill recalled (or saved) on the screen, by party and number, and the revision it
// stood at then.
struct Recalled {
    qint64 hid = 0, number = 0, revision = 0;
};
// The refusals of a save, in this order: the number (a whole number above 0), every
// line's item, the party (an account of the firm), the date (valid, in the year), a grand
// total above 0.
void check(db::Connection& c, const Context& ctx, const Bill& b, qint64 number);
// Checks, then replaces the party's bill of the number (its lines and its voucher, the
// form number and the first saver kept) with the lines and posts it: the sales account
// credited with grand total + less expenses, the expenses account with the less expenses
// by sign, the party debited with the grand total; particulars "Consignment Inv No-"
// and the number on every row. One transaction. The recalled bill saved again after another
// copy saved or removed it is refused.
SaveResult save(db::Connection& c, const Context& ctx, const Bill& b, qint64 number, const Recalled& recalled = {});
// Removes the party's bill of the number with its voucher; "No Such Bill." when none.
void remove(db::Connection& c, const Context& ctx, qint64 hid, qint64 number);
// Stores the F form number received for the party's bill; "No Such Bill." when none.
void set_form_number(db::Connection& c, const Context& ctx, qint64 hid, qint64 number, const QString& cno);

}

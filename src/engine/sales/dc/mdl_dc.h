#pragma once
#include "engine/common/mdl_bill_common.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include "engine/sales/mdl_challan_lines.h"
#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// The delivery challan without widgets: a numbered note of goods sent to a party by lorry,
// stored in dc_master one row per goods line with bags (the header repeated on every
// row) and printed with the design "dc". It posts nothing. The challan form and the
// export bill's print keep their challans here.
namespace dc {

using bill::Context;
using bill::PrintChoice;
using bill::Refusal;

struct Challan {
    QDate date;
    qint64 hid = 0;                         // the party's account
    QString lorry, owner, driver;
    Money per_bag;
    Money freight;                          // as typed; follows bags × per bag while a per-bag rate is given
    Money advance;
    std::array<QString, 4> address;         // "Delivery At"
    QString from, to, note;
    std::vector<challan::Line> lines;       // the grid's lines; those with bags are stored
};

// The freight and the amount still to pay: the VAT bill family's lorry rule over the
// challan's bags (freight = bags × per bag while a per-bag rate is given, else as typed;
// to pay = freight − advance).
struct Freight {
    Money freight;
    Money to_pay;
};
Freight freight_of(const Challan& ch);

// A stored challan with the party's name, its freight and to-pay as stored.
struct Stored {
    qint64 number = 0;
    Challan challan;
    Money to_pay;
    QString party_name;
    qint64 revision = 0;        // the revision its rows stood at (common/mdl_document_revision)
};

// The firm's largest challan number plus one (1 for the first).
qint64 next_number(db::Connection& c, const Context& ctx);
// The firm's challan of the number, lines in the order written; nullopt when none.
std::optional<Stored> load(db::Connection& c, const Context& ctx, qint64 number);

inline constexpr const char* kNoGoods = "Enter The Items Of This Bill.";

struct SaveRequest {
    Challan challan;
    qint64 number = 0;          // the number in the box
    bool take_next = false;     // a new challan still showing the proposal: the next free number is taken
    qint64 recalled = 0;        // the challan recalled or printed on the screen: saving it replaces it
    qint64 revision = 0;        // the revision the recalled challan stood at then
};
struct SaveResult {
    qint64 number = 0;
    int rows = 0;
    qint64 revision = 0;        // the revision the challan now stands at
};
// Checks, in this order, before anything is written: the From and To places, the date, the
// party (an account of the firm), a line with bags, the number (a whole number above 0;
// for a new challan one no stored challan holds; a recalled one that another copy has not
// saved or removed since). Then replaces the challan of the number with the lines that have
// bags. One transaction, the number taken under the table's lock.
SaveResult save(db::Connection& c, const Context& ctx, const SaveRequest& r);

// The challan of a bill: the firm's challan whose lines carry the bill's number (inv_no),
// its party and its date, replaced by `ch` as save() does (checks first; the first
// challan of the bill takes the next free number). One transaction; its number.
qint64 save_bill_challan(db::Connection& c, const Context& ctx, qint64 bill_number, const Challan& ch);

// Removes the firm's challan of the number; "No Such Bill." when it has none. One transaction.
void cancel(db::Connection& c, const Context& ctx, qint64 number);

// The print of a challan: "dc", its rows known to the design as tmp_inv_vat_extr.
PrintChoice print_choice(qint64 number, qint64 fid, const QDate& date);

}

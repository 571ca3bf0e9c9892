#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>

struct Books;

// Production challans: a weight of one item sent for production and a weight of another
// received back, with one value for the whole movement. A challan is one prcs_master row
// and one voucher of four journal rows (prcs 1, production_dc_no the challan number):
// the value leaves the sent item's purchase-and-sales account, passes through
// "Production Account" and enters the received item's account. Challans are numbered
// per firm; saving under a number replaces the firm's challan of that number.

inline constexpr const char* kProductionAccount = "Production Account";
inline constexpr const char* kSameItemBothPlaces = "Sorry,You Have Selected Same Item in Both The Place";

struct ProductionChallan {
    qint64 dc_no = 0;
    QDate date;
    QString sent_item;       // names as typed; trimmed on saving
    double qty_sent = 0;     // kilograms
    Money value;
    QString received_item;
    double qty_rcd = 0;      // kilograms
};

enum class ChallanCheck { ok, bad_date, bad_number, unknown_sent_item, unknown_received_item, same_item };

// The refusals of a save, in the order the window reports them (the items by name; the
// same name twice, letter case counting, is refused).
ChallanCheck check_challan(db::Connection& c, const ProductionChallan& ch);

// The firm's next challan number: its largest plus one, 1 for the first.
qint64 next_challan_number(db::Connection& c, qint64 fid);

struct ChallanSaved {
    ChallanCheck check = ChallanCheck::ok;
    qint64 dc_no = 0;   // the number saved under
    qint64 q_id = 0;    // the voucher of its journal rows
};

// Checks and saves the challan of the books' firm in one transaction, its voucher posted
// for the books' user: the firm's earlier challan of that number and its journal rows go,
// the new row and its voucher are written, and the accounts are added when the firm lacks
// them. With `take_next_number` the number is
// taken afresh inside the transaction (the operator kept the proposed one), so two
// workstations saving new challans at once get two numbers.
ChallanSaved save_challan(const Books& b, ProductionChallan ch, bool take_next_number);

// The particulars of the journal rows: "Value of Item Sent For Production(Weight :1250.0)".
QString challan_sent_particulars(double qty_sent);
QString challan_received_particulars(double qty_rcd);

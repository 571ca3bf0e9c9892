#pragma once
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <vector>

// The ginning bill: a party charged for ginning done by the firm. A bill is the
// ginning_master rows of one firm and bill number (inv_no), one per line; its posting is
// the journal rows carrying the bill number in ginning_inv_no: a party bill credits
// "Ginning Rent Account" and debits the party under a new voucher of the bill date; a cash
// bill (party "Cash Sales(Ginning)") is one cash entry crediting that account.

inline constexpr const char* kGinningRentAccount = "Ginning Rent Account";
inline constexpr const char* kGinningCashAccount = "Cash Sales(Ginning)";
inline constexpr qint64 kGinningCashGroup = 9;

// One line as the grid shows it and the table stores it: the quantities as shown "00.0",
// the rate and the amount as shown "00.00".
struct GinningLine {
    double in_qty = 0;
    double qty = 0;
    Money rate;
    Money amount;
};

// The amount of a line: the billed quantity as typed times the rate as typed, to paise
// with a half going to the even paisa (12.34 x 100.00 is 1234.00).
Money ginning_amount(const QString& billed_qty, const QString& rate);
// A line from its boxes: the quantities kept as "00.0" shows them (12.34 is 12.3), the rate
// as "00.00" shows it, the amount as the amount box holds it.
GinningLine ginning_line(const QString& inward_qty, const QString& billed_qty, const QString& rate,
                         const QString& amount);
// Inward less billed quantity (negative when more was billed than came in).
double ginning_shortage(const GinningLine& line);
// The bill total: the amounts added line by line, each step to paise.
Money ginning_total(const std::vector<GinningLine>& lines);

struct GinningBillSave {
    qint64 fid = 0;
    qint64 inv_no = 0;
    QString number_text;   // the bill-number box as typed: the posting's particulars repeat it
    QDate date;            // invalid: the box held no date
    QDate year_from;       // the open financial year: a date outside it is refused
    QDate year_to;
    QString party_name;    // the party box as it stands
    qint64 party_id = 0;   // the account last highlighted for the box (0: none)
    std::vector<GinningLine> lines;
    Money total;
    bool recalled = false; // the bill of this number was recalled: saving replaces it
};

struct GinningSaveResult {
    enum Kind {
        saved,
        invalid_date,      // no date, or one outside the open year: nothing is written
        invalid_account,   // the party box names no account of the firm
        number_used,       // a new bill whose number another bill took meanwhile
    } kind = saved;
    qint64 next_number = 0;  // number_used: the firm's next free number
};

// Saves the bill in one transaction: its earlier lines and posting replaced by the new
// ones. The party is the firm's account named in the party box (the highlighted account
// when it bears that name, else the first of that name), or "Cash Sales(Ginning)" (made
// in group 9 when missing); "Ginning Rent Account" is made when missing. A refusal or a
// failure writes nothing and leaves an earlier bill of the number as it was.
GinningSaveResult save_ginning_bill(const Books& b, const GinningBillSave& bill);

// The firm's next bill number: its largest inv_no plus 1.
qint64 next_ginning_number(db::Connection& c, qint64 fid);

// GET_GINNING_BILL_DETAILS: the lines of the firm's bill of that number as stored, with
// the bill's date and party; none when there is no such bill.
struct GinningRecallLine {
    GinningLine line;
    QDate tr_dt;
    qint64 hd_id = 0;
    QString hd_nm;
};
std::vector<GinningRecallLine> GET_GINNING_BILL_DETAILS(db::Connection& c, qint64 inv_no, qint64 fid);

// Deletes the bill's lines and posting in one transaction; false when there was nothing.
bool delete_ginning_bill(db::Connection& c, qint64 fid, qint64 inv_no);

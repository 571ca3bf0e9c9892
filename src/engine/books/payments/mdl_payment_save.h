#pragma once
#include "engine/books/payments/mdl_cheque_issue.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <stdexcept>
#include <vector>

// Posting a payment list: one voucher per paid grid row, a credit to the bank and a debit
// to the party carrying the cheque number, the bank and the row's batch number (the
// largest of the date and firm plus one, so every payment of a day has its own). The whole
// list posts in one transaction, after every check has passed: nothing is written when
// any row would be refused.
namespace payments {

enum class ListKind {
    payables,  // the payables and stemless lists: particulars "Cheque No : ..." on both rows
    ddl,       // the DD-less list: one row per purchase bill, marked paid as it is posted
};

struct PaymentRow {
    qint64 hd_id = 0;   // the listed account; 0 for a row added by name
    QString name;       // the row's name, for a row without account
    QString to_pay;     // the cells as the grid holds them
    QString cheque_no;
    QString particulars;
    QString ac_pay;
    qint64 p_bl_no = 0;  // the purchase bill of a DD-less row
};

struct PaymentList {
    ListKind kind = ListKind::payables;
    QDate paid_date;
    qint64 bank_id = 0;
    QString prefix;
    std::vector<PaymentRow> rows;
};

// A refused save, with the text the form shows ("Notice").
class PaymentRefused : public db::Error {
public:
    using db::Error::Error;
};

// The one text of a cheque number already used (engine/books/payments/mdl_cheque_issue.h).
using ::kChequeAlreadyIssued;

struct PostedPayment {
    int grid_row = 0;  // index into PaymentList::rows
    qint64 q_id = 0;
    qint64 batch_no = 0;
};

// Posts the paid rows (is_paid_row) of the list in the books. Rows of one party may share a cheque
// number (prefix joined): one cheque paying several bills. Refuses, before writing anything,
// a paid row whose account is not the firm's (by id, else by name: "Account Not Found : "
// and the name), and a cheque number given to two parties in the list or to a party other
// than the one it was issued to before on the bank (kChequeAlreadyIssued, then a line that
// names the rows and the parties). Returns the payments posted, in grid order.
std::vector<PostedPayment> post_payment_list(const Books& b, const PaymentList& list);

}

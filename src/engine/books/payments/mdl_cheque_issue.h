#pragma once
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <optional>
#include <utility>

// One cheque drawn on one of the firm's bank accounts to one party: posted as a hand
// voucher of two rows (the bank credited, the party debited) and printed on the bank's
// own cheque layout.

struct ChequeIssue {
    qint64 bank_id = 0;
    qint64 party_id = 0;
    QString cheque_no;     // as typed (digits); the particulars keep it so
    Money amount;
    QDate date;            // the paid date
    qint64 bill_no = 0;    // the purchase bill the cheque pays (frm_issue_cheque)
    bool mark_bill = false;
};

inline constexpr const char* kChequeAlreadyIssued = "Cheque No Already Issued.";

// The parties a cheque number was issued to before on a bank (its journal rows other than
// the bank's own), each once with its name: the read, for a save to send with its others.
std::pair<QString, db::Params> cheque_parties_read(qint64 fid, qint64 bank_id, const QString& chno);
// The one rule of a cheque number used before on the bank: one cheque may pay a party again
// (another bill of the same agent), never another party. The name of the first other party
// that read found, none when the number may be issued to `party`.
std::optional<QString> cheque_issued_to_another(const db::Rows& issued, qint64 party);
inline constexpr const char* kBillAlreadyPaid = "This Bill Is Already Paid.";

// The cheque number as a number (the typed digits; 0 when none).
qint64 cheque_number(const QString& typed);

// Posts the cheque in one transaction under a new voucher id: the bank row first, then
// the party row with the amount in words, batch 0 and, when the bill's credit row of that
// amount was marked paid, is_ignore. With mark_bill the bill's credit rows of the amount
// are marked first (is_ignore), so the payables list counts neither. Refused (nothing
// written, posting::PostingError): a bank or party that is not the firm's ("Select
// Proper Account."), an amount not above 0, a cheque number issued before on that bank to
// another party (kChequeAlreadyIssued, then a line naming that party), a bill already marked
// paid (kBillAlreadyPaid). Returns the voucher id.
qint64 issue_cheque(const Books& b, const ChequeIssue& cheque);

// The record-selection formula that picks the cheque's party row, built from parsed
// values only.
QString cheque_formula(qint64 party_id, const QDate& date, qint64 fid, Money amount, qint64 cheque_no);
// The layout of the firm's bank at `position` (1 for the first bank of the list).
QString cheque_layout_name(qint64 fid, int position);

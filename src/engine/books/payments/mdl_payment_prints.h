#pragma once
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <vector>

// What the payment lists print: the cheque layouts (one per firm and bank position), the
// selection formulas of the cheque prints and lists, the bank stamp on a day's cheque
// vouchers, and the scratch rows of the payment list and of the bill-wise list.
namespace payments {

// "cheque_print<fid>_<position>": the layout of the bank at that position (from 1) of the
// bank list.
QString cheque_layout(qint64 fid, int bank_position);

// The clauses of the cheque prints, joined by " and "; the batch clause only for a batch
// text that is not empty (read as its leading number). Cheque numbers are text in the
// journal, so the range compares the numbers typed as texts.
QString day_cheques_formula(qint64 bank_id, const QDate& date, qint64 fid, const QString& batch);
QString cheque_range_formula(qint64 fid, qint64 bank_id, const QString& from_no, const QString& to_no,
                             const QString& batch);
QString cheque_list_formula(const QDate& date, qint64 fid, const QString& batch);
QString cheque_list_formula(const QDate& from, const QDate& to, qint64 fid, const QString& batch);

// Names the bank on every row of the firm's vouchers that have a row of the bank on that
// date with a cheque number, in one transaction. Returns the number of vouchers; 0 means
// no cheque was issued on the bank that day (nothing written).
int stamp_bank_on_day_cheques(const Books& b, qint64 bank_id, const QDate& date);

// One grid row of the payment list print, as its cells read.
struct ListedPayment {
    QString name;
    QString amount;   // column 3
    QString tds;      // column 4
    QString balance;  // column 5
    QString to_pay;   // column 7
};
// Refills tmp_yadi_mer with the rows whose amount is above the threshold (the account
// found by name, 0 when none). Returns the rows written.
int fill_payment_list_print(const Books& b, const std::vector<ListedPayment>& rows, Money above, const QDate& list_date);

// Refills tmpyadi with each named party's bills not yet covered by its payments (first in,
// first out, from the opening balance before the year through the rows up to `as_of`),
// one party per name in the given order. Returns the rows written.
int fill_bill_wise(const Books& b, const std::vector<QString>& names, const QDate& as_of);

}

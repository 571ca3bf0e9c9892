#pragma once
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>

// Adds one journal row without a voucher id through the posting service (mdl_posting):
// `amount` in credit when side is 1, in debit when side is 0, neither for another side.
// The account must be the firm's and the amount above 0. Returns the new row's sr_no.
qint64 add_cash_book_entry(const Books& b, const QDate& date, qint64 hd_id, const QString& particulars,
                           int entry_type, Money amount, int side);

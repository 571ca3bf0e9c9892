/*
 * Passes one journal row unchanged to posting::add_cash_book_entry_on and hands its result
 * straight back to the caller.
 */
#include "engine/common/journal/mdl_cash_book_entry.h"
#include "engine/common/journal/mdl_posting.h"

qint64 add_cash_book_entry(const Books& b, const QDate& date, qint64 hd_id, const QString& particulars,
                           int entry_type, Money amount, int side)
{
    return posting::add_cash_book_entry_on(b, date, hd_id, particulars, entry_type, amount, side);
}

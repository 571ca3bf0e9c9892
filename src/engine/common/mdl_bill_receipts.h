#pragma once
#include "engine/common/mdl_bill_common.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>

namespace bill {

// The cash receipt of a saved bill: one journal row (entry type 1, no voucher, cash being
// the other side) crediting the bill's party with its grand total on the bill's date,
// particulars "Cash Sales. Inv No -" and the number, the number in `journal_column`.
// The removal names the earlier receipts it replaces: the number's receipts, only the
// party's when `hid` is given.
posting::Removal cash_receipt_of(const QString& journal_column, qint64 number, qint64 hid = 0);
// Removes the firm's journal rows the removal names (joining the caller's transaction);
// returns how many went.
db::Changed remove_journal_rows(db::Connection& c, const Context& ctx, const posting::Removal& r);

// The receipt's posting, as book_cash_receipt writes it (without a removal).
posting::Posting cash_receipt_posting(const Context& ctx, const QString& journal_column, qint64 number,
                                      const QDate& date, qint64 hid, Money grand);
// Writes the receipt, the rows `replacing` names removed first (joining the caller's
// transaction), and gives its sr_no to `receipt`: at once on SQLite and outside a
// transaction; on a server within one the row goes with the transaction's next wait (within
// a save, its last batch) with its key read back in the same batch, and `receipt` is set
// once that wait is answered (at the latest by COMMIT), so that nothing waits for the key
// while the save's lock is held. `receipt` must outlive that wait.
void book_cash_receipt(db::Connection& c, const Context& ctx, const QString& journal_column, qint64 number,
                       const QDate& date, qint64 hid, Money grand, const posting::Removal& replacing, qint64& receipt);

}

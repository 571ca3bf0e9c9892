#include "engine/common/mdl_bill_receipts.h"

namespace bill {

posting::Removal cash_receipt_of(const QString& journal_column, qint64 number, qint64 hid)
{
    posting::Removal r;
    r.where = {{journal_column, number}, {"entr_tp", 1}};
    if (hid > 0) r.where.push_back({"hd_id", hid});
    return r;
}

db::Changed remove_journal_rows(db::Connection& c, const Context& ctx, const posting::Removal& r)
{
    if (r.empty()) return 0;
    posting::Posting p;
    p.fid = ctx.fid;
    p.date = ctx.year_from.isValid() ? ctx.year_from : QDate::currentDate();
    p.voucher = posting::VoucherId::none;
    p.remove = r;
    return posting::post(ctx.on(c), p).removed;
}

posting::Posting cash_receipt_posting(const Context& ctx, const QString& journal_column, qint64 number,
                                      const QDate& date, qint64 hid, Money grand)
{
    posting::Posting p;
    p.fid = ctx.fid;
    p.date = date;
    p.entr_tp = 1;
    p.voucher = posting::VoucherId::none;
    p.balance = posting::Balance::single_sided_cash;
    p.common = {{journal_column, number}, {"prt", "Cash Sales. Inv No -" + QString::number(number)}};
    p.lines = {posting::Line::credit(hid, grand)};
    return p;
}

void book_cash_receipt(db::Connection& c, const Context& ctx, const QString& journal_column, qint64 number,
                       const QDate& date, qint64 hid, Money grand, const posting::Removal& replacing, qint64& receipt)
{
    posting::Posting p = cash_receipt_posting(ctx, journal_column, number, date, hid, grand);
    p.remove = replacing;
    // Only a transaction of the save's own (one level deep) commits before the save hands
    // back its result; in a caller's transaction the key would come with the caller's
    // COMMIT, after `receipt` is gone, so there the row is written and its key waited for.
    if (c.is_sqlite() || c.transaction().transaction_depth() != 1) {
        receipt = posting::post(ctx.on(c), p).sr_nos.front();
        return;
    }
    // The row takes its key from the journal's sequence as it goes in, sent with the
    // transaction's next wait rather than waited for; the key is read back in that batch.
    p.sent_ahead = true;
    posting::post(ctx.on(c), p);
    c.ahead().read_ahead("SELECT currval(pg_get_serial_sequence('cash_book', 'sr_no')) AS k", {},
                         [&receipt](db::Row&& r) { receipt = r.i64("k"); });
}

}

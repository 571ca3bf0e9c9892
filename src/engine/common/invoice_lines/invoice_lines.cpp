/*
 * Queries invoice_details_master for dates, invoice numbers, item quantities, rates and pending
 * lines, keeping no state between calls. The existence checks ask whether any row came back and
 * ignore its contents. Lines with invoice_number 0 are pending ones, told apart by firm,
 * pending_copy and bill_form; one function finds the first of such a set and another deletes the
 * whole set, so their conditions must stay alike.
 */
#include "engine/common/invoice_lines/invoice_lines.h"
#include "engine/common/mdl_invoice_side.h"

namespace invoice_lines {

QDate last_date(db::Connection& c, qint64 fid)
{
    return db::to_date(c.scalar("SELECT max(tranct_date) FROM invoice_details_master WHERE fid = ?", {fid}));
}

QDate last_date_between(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    return db::to_date(c.scalar(
        "SELECT MAX(tranct_date) FROM invoice_details_master WHERE fid = ? AND tranct_date >= ? AND tranct_date <= ?",
        {fid, from, to}));
}

// Takes no firm: a match in any firm counts, and both end dates are included.
bool number_exists_for_head(db::Connection& c, qint64 invoice_number, const QDate& from, const QDate& to,
                            qint64 hd_id)
{
    return c
        .first("SELECT invoice_number FROM invoice_details_master WHERE invoice_number = ? "
               "AND tranct_date BETWEEN ? AND ? AND hid = ?",
               {invoice_number, from, to, hd_id})
        .has_value();
}

bool number_exists_of_type(db::Connection& c, qint64 invoice_number, qint64 fid, int tp)
{
    return c
        .first("SELECT invoice_number FROM invoice_details_master WHERE invoice_number = ? AND fid = ? AND tp = ?",
               {invoice_number, fid, tp})
        .has_value();
}

bool has_lines_of_day(const db::Connection& c, qint64 fid, const QDate& day)
{
    // A line whose tp is NULL is not counted either, since NULL <> 3 is not true in SQL.
    return c.first("SELECT 1 FROM invoice_details_master WHERE fid = ? AND tranct_date = ? AND tp <> 3 LIMIT 1",
                   {fid, day})
        .has_value();
}

db::Rows item_movements(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    // Quantities are not netted: purchase lines of 10 and 5 with a credit note of 2 give two rows,
    // 15 and 2. An item has at most four rows, and other pairings of the two type columns are left
    // out.
    return c.query(
        "SELECT it_id, voch_type, vochtype, SUM(wt) AS qty FROM invoice_details_master "
        "WHERE fid = ? AND tranct_date >= ? AND tranct_date <= ? AND it_id IS NOT NULL "
        "AND ((voch_type = ? AND vochtype IN (?, ?)) OR (voch_type = ? AND vochtype IN (?, ?))) "
        "GROUP BY it_id, voch_type, vochtype",
        {fid, from, to, invoice_side::purchase, "Purchase", "Credit Note", invoice_side::sale, "Sales",
         "Debit Note"});
}

std::optional<Money> last_cash_sale_rate(db::Connection& c, qint64 fid)
{
    // Lines without a rate are skipped, so an older line may answer; within a day the highest
    // sr_no wins.
    const auto r = c.first("SELECT tax_rt FROM invoice_details_master WHERE tp = 7 AND fid = ? AND tax_rt IS NOT NULL "
                           "ORDER BY tranct_date DESC, sr_no DESC LIMIT 1",
                           {fid});
    // None means no rate was found, which differs from a stored rate of zero.
    if (!r) return std::nullopt;
    return r->money("tax_rt");
}

std::optional<db::Row> first_pending_line(db::Connection& c, qint64 fid, const QString& copy,
                                          const QString& bill_form)
{
    return c.first("SELECT hid, tranct_date FROM invoice_details_master WHERE fid = ? AND invoice_number = 0 "
                   "AND pending_copy = ? AND bill_form = ? ORDER BY sr_no LIMIT 1",
                   {fid, copy, bill_form});
}

db::Changed discard_pending_lines(db::Connection& c, qint64 fid, const QString& copy, const QString& bill_form)
{
    // The invoice_number = 0 condition keeps numbered invoices from being deleted.
    return c.exec(db::writes({"invoice_details_master"},
                             "DELETE FROM invoice_details_master WHERE fid = ? AND invoice_number = 0 AND pending_copy = ? "
                             "AND bill_form = ?"),
                  {fid, copy, bill_form});
}

} // namespace invoice_lines

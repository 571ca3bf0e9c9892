/*
 * Questions invoice_details_master in two ways: the latest tranct_date of a firm, and whether an
 * invoice number is taken, found by fetching one matching line.
 */
#include "engine/common/invoices/invoices.h"

namespace invoices {

QDate last_date(db::Connection& c, qint64 fid)
{
    // max() over no rows still gives one row, holding NULL, which becomes the invalid date.
    return db::to_date(c.scalar("SELECT max(tranct_date) FROM invoice_details_master WHERE fid = ?", {fid}));
}

QDate last_date_between(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    return db::to_date(c.scalar(
        "SELECT MAX(tranct_date) FROM invoice_details_master WHERE fid = ? AND tranct_date >= ? AND tranct_date <= ?",
        {fid, from, to}));
}

bool number_exists_for_head(db::Connection& c, qint64 invoice_number, const QDate& from, const QDate& to,
                            qint64 hd_id)
{
    // Both end days count, as BETWEEN is inclusive, and the head alone narrows the search, with no
    // firm condition.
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

} // namespace invoices

#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <optional>

// The invoices' own reads and writes: invoice_details_master, one row per line of a sale or
// purchase invoice (key sr_no; the invoice by fid, tp and invoice_number). Each routine runs
// on the connection given, inside the caller's transaction when there is one; statements
// that also read another concept's tables stay with their readers, and a document's own
// rows are written by its store.
namespace invoice_lines {

// The date of the firm's latest invoice line (invalid when none).
QDate last_date(db::Connection& c, qint64 fid);
// The date of the firm's latest invoice line in the days from..to (invalid when none).
QDate last_date_between(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);
// Whether the party has an invoice of that number in the days from..to.
bool number_exists_for_head(db::Connection& c, qint64 invoice_number, const QDate& from, const QDate& to,
                            qint64 hd_id);
// Whether the firm has an invoice of that number and type (tp).
bool number_exists_of_type(db::Connection& c, qint64 invoice_number, qint64 fid, int tp);
// Whether the firm has invoice lines of the day other than type 3.
bool has_lines_of_day(const db::Connection& c, qint64 fid, const QDate& day);
// The weight of the firm's lines of the days from..to by item, side and kind word, of the
// purchase side's "Purchase" and "Credit Note" and the sale side's "Sales" and "Debit
// Note": it_id, voch_type, vochtype, qty.
db::Rows item_movements(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to);
// The tax rate of the firm's latest cash sale line that has one.
std::optional<Money> last_cash_sale_rate(db::Connection& c, qint64 fid);

// --- Pending lines (a bill's lines kept, unnumbered, while its screen is open) ------------

// The first pending line of the copy and bill form: hid, tranct_date.
std::optional<db::Row> first_pending_line(db::Connection& c, qint64 fid, const QString& copy,
                                          const QString& bill_form);
// Deletes the pending lines of the copy and bill form.
db::Changed discard_pending_lines(db::Connection& c, qint64 fid, const QString& copy, const QString& bill_form);

} // namespace invoice_lines

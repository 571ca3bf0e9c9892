#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Reads of the journal alone (cash_book, no other table) that the day registers, the day
// summary and the account reports make. Each runs on the connection given, inside the caller's transaction when
// there is one, and names the columns of its rows in its comment.
namespace journal {

// The bill-posting rows: the condition of the journal's documents index, written the same
// way in every query that should read through that index.
extern const char* const kDocumentRows;

// --- The day register ----------------------------------------------------------------------

// The purchase bill of the firm's first bill posting (entr_tp 0) of the day on the account
// that carries one, by sr_no; with `debit_over`, of the first whose debit is above it.
std::optional<qint64> first_bill_on_account(const db::Connection& c, qint64 fid, const QDate& day, qint64 hd_id,
                                            const std::optional<Money>& debit_over);
// The first debit row of that bill on the account that day: sr_no, debit.
std::optional<db::Row> first_bill_debit_row(const db::Connection& c, qint64 fid, const QDate& day, qint64 hd_id,
                                            qint64 p_bl_no);
// The first credit row of the day's bill postings on the account: sr_no, credit.
std::optional<db::Row> first_posting_credit_row(const db::Connection& c, qint64 fid, const QDate& day, qint64 hd_id);
// The debits of the day's bill postings of agency bills and k-bills, but on the two
// accounts given.
Money agency_bill_debits_of_day(const db::Connection& c, qint64 fid, const QDate& day, qint64 except_hd_id,
                                qint64 also_except_hd_id);
// The account's sums of the day over the rows that carry the column `link`: cr, dr.
std::optional<db::Row> account_day_sums_of_link(const db::Connection& c, qint64 fid, const QDate& day, qint64 hd_id,
                                                const QString& link);
// Per day of from..to, the sums of the bill postings (purchase, sale, agency and k-bills):
// tr_dt, cr, dr.
db::Rows bill_posting_sums_by_day(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

// --- The day summary -----------------------------------------------------------------------

// The day's purchase-bill and sale-invoice sums: pc, pd (p_bl_no set), sc, sd (inv_no set).
std::optional<db::Row> bill_and_invoice_sums_of_day(const db::Connection& c, qint64 fid, const QDate& day);
// Per sale invoice of the day: inv_no, cr, dr.
db::Rows invoice_sums_of_day(const db::Connection& c, qint64 fid, const QDate& day);
// Per day of from..to, the sums of the document rows other than purchase bills and PCA
// sales (agency bills, k-bills, own sales): tr_dt, cr, dr.
db::Rows other_document_sums_by_day(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to);
// Per day of from..to, its last PCA sale row by sr_no: tr_dt, q_id, inv_no, pca_sales.
db::Rows last_pca_sale_rows(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

// --- The account reports -------------------------------------------------------------------

// The rows of the accounts dated from..to, in account, date and journal order:
// hd_id, tr_dt, credit, debit.
db::Rows account_rows_of_period(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to,
                                const std::vector<qint64>& hd_ids);
// The journal's first and last row numbers, of every firm: lo, hi (NULL when it is empty).
db::Row row_number_span(const db::Connection& c);
// Per day of from..to that holds rows of the account, their count and sums: tr_dt, n, cr, dr.
void each_account_day_sums(const db::Connection& c, qint64 fid, qint64 hd_id, const QDate& from, const QDate& to,
                           const std::function<bool(db::Row&)>& each);
// The days of from..to that hold rows of the account, in order, one row each (day), found a
// day after another through the index of account and date.
void each_account_day(const db::Connection& c, qint64 fid, qint64 hd_id, const QDate& from, const QDate& to,
                      const std::function<bool(db::Row&)>& each);
// The number of the account's rows of the day.
qint64 account_rows_of_day(const db::Connection& c, qint64 fid, qint64 hd_id, const QDate& day);

} // namespace journal

/*
 * Runs SELECT statements over cash_book and hands the result back as a row set, a single row or
 * amount, or one callback per day for the two walks of an account's days. No function writes or
 * keeps state between calls, so they can be called in any order. Each read but the row-number span
 * is limited to one firm, and day ranges include both ends. Sums are plain SQL sums: they skip
 * NULL amounts and come out NULL when there was nothing to add, unless a query turns that into 0.
 */
#include "engine/common/journal/mdl_journal_reads.h"
#include <QStringList>

namespace journal {

// The outer parentheses keep the OR list whole when it is joined to other conditions with AND. The
// column names carry no table alias, so inside a subquery they refer to that subquery's own
// cash_book.
const char* const kDocumentRows = "(p_bl_no IS NOT NULL OR inv_no IS NOT NULL OR v_bl_no IS NOT NULL OR "
                                  "k_bl_no IS NOT NULL OR sr_inv_no IS NOT NULL)";

// --- The day register ----------------------------------------------------------------------

std::optional<qint64> first_bill_on_account(const db::Connection& c, qint64 fid, const QDate& day, qint64 hd_id,
                                            const std::optional<Money>& debit_over)
{
    db::Params p{fid, day, hd_id};
    QString floor;
    if (debit_over) {
        // The comparison is strict, and a NULL debit fails it: with a floor of 500, a row of 500
        // is passed over and one of 501 is taken. This placeholder stands last in the statement,
        // so its value must be pushed last.
        floor = " AND debit > ?";
        p.push_back(*debit_over);
    }
    const QVariant bill = c.scalar("SELECT p_bl_no FROM cash_book WHERE fid = ? AND tr_dt = ? AND entr_tp = 0 "
                                   "AND hd_id = ? AND p_bl_no IS NOT NULL" + floor + " ORDER BY sr_no LIMIT 1",
                                   p);
    // The query admits only rows with a bill number, so an empty value here means that no row
    // matched.
    if (!bill.isValid() || bill.isNull()) return std::nullopt;
    return bill.toLongLong();
}

std::optional<db::Row> first_bill_debit_row(const db::Connection& c, qint64 fid, const QDate& day, qint64 hd_id,
                                            qint64 p_bl_no)
{
    // A debit of 0 still counts as a debit row; only NULL is skipped.
    return c.first("SELECT sr_no, debit FROM cash_book WHERE fid = ? AND tr_dt = ? AND entr_tp = 0 AND hd_id = ? "
                   "AND p_bl_no = ? AND debit IS NOT NULL ORDER BY sr_no LIMIT 1",
                   {fid, day, hd_id, p_bl_no});
}

std::optional<db::Row> first_posting_credit_row(const db::Connection& c, qint64 fid, const QDate& day, qint64 hd_id)
{
    return c.first("SELECT sr_no, credit FROM cash_book WHERE fid = ? AND tr_dt = ? AND entr_tp = 0 "
                   "AND hd_id = ? AND credit IS NOT NULL ORDER BY sr_no LIMIT 1",
                   {fid, day, hd_id});
}

Money agency_bill_debits_of_day(const db::Connection& c, qint64 fid, const QDate& day, qint64 except_hd_id,
                                qint64 also_except_hd_id)
{
    // A day without such rows gives 0 rather than NULL. A row with no account at all is left out
    // too, since NULL <> ? is not true.
    return Money::from_db(c.scalar(
        "SELECT COALESCE(SUM(debit), 0) FROM cash_book WHERE fid = ? AND tr_dt = ? AND entr_tp = 0 "
        "AND (k_bl_no IS NOT NULL OR v_bl_no IS NOT NULL) AND hd_id <> ? AND hd_id <> ?",
        {fid, day, except_hd_id, also_except_hd_id}));
}

std::optional<db::Row> account_day_sums_of_link(const db::Connection& c, qint64 fid, const QDate& day, qint64 hd_id,
                                                const QString& link)
{
    // A column name cannot be bound as a parameter, so it is put into the text after passing
    // checked_identifier. Without GROUP BY the query yields one row even when nothing matches,
    // with cr and dr NULL. Entry types are not filtered here.
    return c.first(QString("SELECT SUM(credit) AS cr, SUM(debit) AS dr FROM cash_book WHERE fid = ? AND tr_dt = ? "
                           "AND hd_id = ? AND %1 IS NOT NULL").arg(db::checked_identifier(link)),
                   {fid, day, hd_id});
}

db::Rows bill_posting_sums_by_day(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    // The OR tests each row once, so a row carrying two document numbers is added once. Days
    // without postings get no row.
    return c.query(
        "SELECT tr_dt, SUM(credit) AS cr, SUM(debit) AS dr FROM cash_book WHERE fid = ? AND entr_tp = 0 "
        "AND tr_dt >= ? AND tr_dt <= ? AND (p_bl_no IS NOT NULL OR inv_no IS NOT NULL OR v_bl_no IS NOT NULL "
        "OR k_bl_no IS NOT NULL) GROUP BY tr_dt ORDER BY tr_dt",
        {fid, from, to});
}

// --- The day summary -----------------------------------------------------------------------

std::optional<db::Row> bill_and_invoice_sums_of_day(const db::Connection& c, qint64 fid, const QDate& day)
{
    // A CASE without ELSE gives NULL, which SUM skips, so one pass fills both pairs. A row with
    // both numbers counts in both.
    return c.first(
        "SELECT SUM(CASE WHEN p_bl_no IS NOT NULL THEN credit END) AS pc, "
        "SUM(CASE WHEN p_bl_no IS NOT NULL THEN debit END) AS pd, "
        "SUM(CASE WHEN inv_no IS NOT NULL THEN credit END) AS sc, "
        "SUM(CASE WHEN inv_no IS NOT NULL THEN debit END) AS sd "
        "FROM cash_book WHERE fid = ? AND tr_dt = ?",
        {fid, day});
}

db::Rows invoice_sums_of_day(const db::Connection& c, qint64 fid, const QDate& day)
{
    return c.query("SELECT inv_no, SUM(credit) AS cr, SUM(debit) AS dr FROM cash_book "
                   "WHERE fid = ? AND tr_dt = ? AND inv_no IS NOT NULL GROUP BY inv_no ORDER BY inv_no",
                   {fid, day});
}

db::Rows other_document_sums_by_day(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    // The last condition already implies kDocumentRows, which therefore changes no result and
    // serves the index. pca_sales is tested only for inv_no: a row with v_bl_no or k_bl_no counts
    // whatever it holds. The days come in no promised order.
    return c.query("SELECT tr_dt, SUM(credit) AS cr, SUM(debit) AS dr FROM cash_book "
                   "WHERE fid = ? AND tr_dt >= ? AND tr_dt <= ? AND " + QString(kDocumentRows) +
                       " AND (v_bl_no IS NOT NULL OR k_bl_no IS NOT NULL OR "
                       "(inv_no IS NOT NULL AND pca_sales IS NULL)) GROUP BY tr_dt",
                   {fid, from, to});
}

db::Rows last_pca_sale_rows(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    // The subquery finds the highest sr_no among the PCA rows of the same firm and day. With PCA
    // rows 10 and 14 and a plain invoice row 15, row 14 is returned; without the pca_sales test
    // inside, 15 would be the maximum and the day would vanish.
    return c.query(
        "SELECT b.tr_dt, b.q_id, b.inv_no, b.pca_sales FROM cash_book b WHERE b.fid = ? AND b.tr_dt >= ? "
        "AND b.tr_dt <= ? AND " + QString(kDocumentRows) + " AND b.pca_sales IS NOT NULL "
        "AND b.sr_no = (SELECT MAX(l.sr_no) FROM cash_book l WHERE l.fid = b.fid AND l.tr_dt = b.tr_dt "
        "AND " + kDocumentRows + " AND l.pca_sales IS NOT NULL)",
        {fid, from, to});
}

// --- The account reports -------------------------------------------------------------------

db::Rows account_rows_of_period(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to,
                                const std::vector<qint64>& hd_ids)
{
    db::Params p{fid, from, to};
    for (const qint64 hd_id : hd_ids) p.push_back(hd_id);
    // One placeholder per account, so three ids give "?, ?, ?"; their values follow fid, from and
    // to in the parameters.
    const QString marks = QStringList(int(hd_ids.size()), "?").join(", ");
    return c.query("SELECT hd_id, tr_dt, credit, debit FROM cash_book WHERE fid = ? AND tr_dt >= ? "
                   "AND tr_dt <= ? AND hd_id IN (" + marks + ") ORDER BY hd_id, tr_dt, sr_no",
                   p);
}

db::Row row_number_span(const db::Connection& c)
{
    // MIN and MAX without GROUP BY return a row even for an empty table, so there is a row to
    // dereference.
    return *c.first("SELECT MIN(sr_no) AS lo, MAX(sr_no) AS hi FROM cash_book");
}

void each_account_day_sums(const db::Connection& c, qint64 fid, qint64 hd_id, const QDate& from, const QDate& to,
                           const std::function<bool(db::Row&)>& each)
{
    c.each_row("SELECT tr_dt, COUNT(*) AS n, SUM(credit) AS cr, SUM(debit) AS dr FROM cash_book WHERE "
               "fid = ? AND hd_id = ? AND tr_dt >= ? AND tr_dt <= ? GROUP BY tr_dt",
               {fid, hd_id, from, to}, each);
}

void each_account_day(const db::Connection& c, qint64 fid, qint64 hd_id, const QDate& from, const QDate& to,
                      const std::function<bool(db::Row&)>& each)
{
    // The step from one day to the next: the earliest later day of the account up to the end date,
    // or NULL when none is left.
    const QString next = "SELECT MIN(c.tr_dt) FROM cash_book c WHERE c.fid = ? AND c.hd_id = ? AND c.tr_dt > d.day "
                         "AND c.tr_dt <= ?";
    // The first SELECT seeds the earliest day, and each round adds the next. With rows on days 3,
    // 9 and 20 and a range of 1 to 15, it yields 3, 9, then NULL; the inner NULL test ends the
    // recursion and the outer one drops that last row. Parameters follow the text: four for the
    // seed, then three for the step.
    c.each_row("WITH RECURSIVE d(day) AS (SELECT MIN(c.tr_dt) FROM cash_book c WHERE c.fid = ? AND c.hd_id = ? "
               "AND c.tr_dt >= ? AND c.tr_dt <= ? UNION ALL SELECT (" + next + ") FROM d WHERE d.day IS NOT "
               "NULL) SELECT day FROM d WHERE day IS NOT NULL",
               {fid, hd_id, from, to, fid, hd_id, to}, each);
}

qint64 account_rows_of_day(const db::Connection& c, qint64 fid, qint64 hd_id, const QDate& day)
{
    return c.scalar("SELECT COUNT(*) FROM cash_book WHERE fid = ? AND hd_id = ? AND tr_dt = ?", {fid, hd_id, day})
        .toLongLong();
}

} // namespace journal

#include "engine/common/mdl_next_numbers.h"
#include "engine/common/invoice_lines/invoice_lines.h"
#include "engine/platform/db.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/sql_marks.h"
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
// A largest stored number as a whole number; some numbered columns are floats.
qint64 whole_number(const QVariant& v)
{
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok) return n;
    const double d = v.toDouble(&ok);
    if (!ok) throw db::Error(QString("The largest stored number \"%1\" is not a number.").arg(v.toString()));
    return qint64(std::llround(d));
}

// The read of the largest number the firm's counted rows hold.
std::pair<QString, db::Params> largest_number_read(qint64 fid, const QString& table, const QString& column,
                                                   NumberRows rows, const QString& vochtype)
{
    QString sql = "SELECT MAX(" + db::checked_identifier(column) + ") FROM " + db::checked_identifier(table) +
                  " WHERE fid = ?";
    db::Params params{fid};
    switch (rows) {
    case NumberRows::all: break;
    case NumberRows::except_tp4: sql += " AND tp <> 4"; break;
    case NumberRows::of_vochtype:
        sql += " AND vochtype = ?";
        params.push_back(vochtype);
        break;
    }
    return {sql, params};
}

qint64 after_largest(const QVariant& largest)
{
    if (largest.isNull() || !largest.isValid()) return 1;
    return whole_number(largest) + 1;
}
}

qint64 next_number_on(db::Connection& c, qint64 fid, const QString& table, const QString& column,
                      NumberRows rows, const QString& vochtype)
{
    const auto [sql, params] = largest_number_read(fid, table, column, rows, vochtype);
    // Outside a transaction the number is only shown (a form's proposed number): the save
    // that stores a number reads it again under its own lock, so no lock is taken for it.
    if (c.transaction().transaction_depth() == 0) return after_largest(c.scalar(sql, params));
    db::Transaction tx(c, {table});
    const QVariant largest = c.scalar(sql, params);
    tx.commit();
    return after_largest(largest);
}

void read_shown_next_number_with(ReadsTogether& reads, qint64 fid, const QString& table, const QString& column,
                                 qint64& number)
{
    const auto [sql, params] = largest_number_read(fid, table, column, NumberRows::all, QString());
    reads.add(sql, params, [&number](db::Rows&& rows) {
        number = after_largest(rows.empty() ? QVariant() : rows.front().value(0));
    });
}

qint64 shown_next_number(db::Connection& c, qint64 fid, const QString& table, const QString& column)
{
    ReadsTogether reads;
    qint64 number = 0;
    read_shown_next_number_with(reads, fid, table, column, number);
    reads.run(c);
    return number;
}

NumberAhead next_number_ahead(db::Connection& c, qint64 fid, const QString& table, const QString& column,
                              NumberRows rows, const QString& vochtype)
{
    const auto [sql, params] = largest_number_read(fid, table, column, rows, vochtype);
    NumberAhead out;
    out.c_ = &c;
    out.answer_ = std::make_shared<NumberAhead::Answer>();
    db::Transaction tx(c, {table});
    c.ahead().read_ahead(sql, params, [answer = out.answer_](db::Row&& r) {
        answer->largest = r.value(0);
        answer->answered = true;
    });
    tx.commit();
    return out;
}

qint64 NumberAhead::value() const
{
    if (!answer_) throw db::Error("No number was read.");
    if (!answer_->answered) c_->settle();
    if (!answer_->answered) throw db::Error("The database returned no largest number.");
    return after_largest(answer_->largest);
}

namespace {
qint64 firm_next(const Books& b, const QString& table, const QString& column, NumberRows rows,
                 const QString& vochtype = {})
{
    return next_number_on(b.db, b.fid, table, column, rows, vochtype);
}
}

qint64 next_number(const Books& b, const QString& table, const QString& column)
{
    return firm_next(b, table, column, NumberRows::all);
}

qint64 next_number_except_tp4(const Books& b, const QString& table, const QString& column)
{
    return firm_next(b, table, column, NumberRows::except_tp4);
}

qint64 next_number_of_vochtype(const Books& b, const QString& table, const QString& column, const QString& vochtype)
{
    return firm_next(b, table, column, NumberRows::of_vochtype, vochtype);
}

std::vector<qint64> voucher_ids_from_sequence(db::Connection& c, size_t count)
{
    std::vector<qint64> ids;
    if (c.is_sqlite() || count == 0) return ids;
    for (const db::Row& r : c.query("SELECT nextval(pg_get_serial_sequence('qntr_master', 'id')) AS id"
                                    " FROM generate_series(1, ?) n ORDER BY id",
                                    {qint64(count)}))
        ids.push_back(r.i64("id"));
    if (ids.size() != count) throw db::Error("The database returned no voucher id.");
    return ids;
}

void store_voucher_ids(db::Connection& c, const QDate& posting_date, const std::vector<qint64>& ids)
{
    if (c.is_sqlite()) return;
    // A few hundred rows a statement: the backends' limits on bound values.
    db::for_chunks(ids.size(), 500, [&](size_t from, size_t n) {
        db::Params values;
        for (size_t i = from; i < from + n; ++i) {
            values.push_back(ids[i]);
            values.push_back(posting_date);
        }
        c.exec(db::writes({"qntr_master"}, "INSERT INTO qntr_master (id, tr_dt) VALUES " + db::listed("(?, ?)", n)),
               values);
    });
}

namespace {
// On a server, within a transaction that asked for its number lock: the ids read from their
// sequence (a read, so no lock goes with it) and their qntr_master rows sent without a wait,
// so that in a save whose lock goes with its first write (db::run_save) the lock, the rows
// and COMMIT reach the server in one batch. Empty elsewhere.
std::vector<qint64> voucher_ids_sent_ahead(db::Connection& c, const QDate& posting_date, size_t count)
{
    if (!c.transaction().writers_held_off()) return {};
    std::vector<qint64> ids = voucher_ids_from_sequence(c, count);
    store_voucher_ids(c, posting_date, ids);
    return ids;
}
}

qint64 new_voucher_id_on(db::Connection& c, const QDate& posting_date)
{
    if (const std::vector<qint64> ids = voucher_ids_sent_ahead(c, posting_date, 1); !ids.empty()) return ids.front();
    // The ids' sequence keeps them unique and growing; the id is taken as numbers are,
    // joining the save's lock (or, alone, under the database's).
    db::Transaction tx(c, {"qntr_master"});
    const qint64 id = c.insert(db::writes({"qntr_master"}, "INSERT INTO qntr_master (tr_dt) VALUES (?)"), {posting_date}, "id");
    tx.commit();
    return id;
}

std::vector<qint64> new_voucher_ids_on(db::Connection& c, const QDate& posting_date, size_t count)
{
    if (std::vector<qint64> ids = voucher_ids_sent_ahead(c, posting_date, count); !ids.empty()) return ids;
    std::vector<qint64> ids;
    ids.reserve(count);
    db::Transaction tx(c, {"qntr_master"});
    // A few hundred rows a statement: the backends' limits on bound values.
    db::for_chunks(count, 500, [&](size_t, size_t n) {
        const db::Params dates(n, posting_date);
        for (const db::Row& r :
             c.query("INSERT INTO qntr_master (tr_dt) VALUES " + db::listed("(?)", n) + " RETURNING id", dates))
            ids.push_back(r.i64("id"));
    });
    tx.commit();
    // The rows are alike, so which id went to which row does not matter; the order does.
    std::sort(ids.begin(), ids.end());
    return ids;
}

qint64 new_voucher_id(const Books& b, const QDate& posting_date) { return new_voucher_id_on(b.db, posting_date); }

bool invoice_number_exists_for_head(const Books& b, qint64 invoice_number, qint64 hd_id)
{
    return invoice_lines::number_exists_for_head(b.db, invoice_number, b.year_from, b.year_to, hd_id);
}

bool invoice_number_exists_for_type(const Books& b, const QString& invoice_number, int sale_bill_type)
{
    bool ok = false;
    const qint64 number = invoice_number.trimmed().toLongLong(&ok);
    if (!ok) return false;
    return invoice_lines::number_exists_of_type(b.db, number, b.fid, sale_bill_type);
}

bool value_exists(const db::Connection& c, const QString& table, const QString& column, const QString& value)
{
    const QString col = db::checked_identifier(column);
    return c.first("SELECT " + col + " FROM " + db::checked_identifier(table) + " WHERE " + col + " = ?", {value})
        .has_value();
}

namespace {
std::pair<QString, db::Params> last_date_read(qint64 fid, const QString& table, const QString& column)
{
    return {"SELECT MAX(" + db::checked_identifier(column) + ") FROM " + db::checked_identifier(table) + " WHERE fid = ?",
            {fid}};
}

QDate take_last_date(const QVariant& v)
{
    if (v.isValid() && !v.isNull()) {
        const QDate d = db::to_date(v);
        if (d.isValid()) return d;
    }
    return QDate(1899, 12, 31);
}
}

QDate last_date_in_table(const Books& b, const QString& table, const QString& column)
{
    const auto [sql, params] = last_date_read(b.fid, table, column);
    return take_last_date(b.db.scalar(sql, params));
}

void read_last_date_in_table_with(ReadsTogether& reads, qint64 fid, const QString& table, const QString& column,
                                  QDate& date)
{
    const auto [sql, params] = last_date_read(fid, table, column);
    reads.add(sql, params,
              [&date](db::Rows&& rows) { date = take_last_date(rows.empty() ? QVariant() : rows.front().value(0)); });
}

#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>


// Document numbers and voucher ids.
//
// A document number is the largest number the books' firm has stored in the
// document's table plus one (1 for the first). A form shows it when asked and it
// becomes taken when the form stores its row; to issue it safely the form asks again
// inside its save transaction, which the lock on the table's name then serialises
// against other workstations until the save commits.
//
// Table and column names come from the calling code and are checked as identifiers.

// Which of the firm's rows count.
enum class NumberRows {
    all,           // every row of the firm
    except_tp4,    // consignment bills (tp 4) do not count
    of_vochtype,   // only rows whose vochtype equals the given voucher type
};

// The next number on a given connection, for a given firm; sets no global value.
// Within a transaction, runs in one locked on the table's name, joining the caller's;
// outside one (a number only shown) it is a read alone, under no lock.
qint64 next_number_on(db::Connection& c, qint64 fid, const QString& table, const QString& column,
                      NumberRows rows = NumberRows::all, const QString& vochtype = QString());

// The next number a screen shows before its save, read without the number lock: showing
// it takes nothing (the save takes its number under the lock), so it needs no transaction
// and goes with a step's other reads (one wait for all).
void read_shown_next_number_with(ReadsTogether& reads, qint64 fid, const QString& table, const QString& column,
                                 qint64& number);
qint64 shown_next_number(db::Connection& c, qint64 fid, const QString& table, const QString& column);

// A next number read ahead (next_number_ahead): within a transaction on a server its read
// goes to the server with the transaction's next statement that waits (the number lock
// with it); value() waits for it only when no such statement was answered since.
class NumberAhead {
public:
    NumberAhead() = default;
    qint64 value() const;
private:
    friend NumberAhead next_number_ahead(db::Connection&, qint64, const QString&, const QString&, NumberRows,
                                         const QString&);
    struct Answer {
        bool answered = false;
        QVariant largest;
    };
    const db::Connection* c_ = nullptr;
    std::shared_ptr<Answer> answer_;
};
// next_number_on, its read sent ahead. Runs in a transaction locked on the table's name,
// joining the caller's (take the lock first, with Transaction::lock, so it is not waited for).
NumberAhead next_number_ahead(db::Connection& c, qint64 fid, const QString& table, const QString& column,
                              NumberRows rows = NumberRows::all, const QString& vochtype = QString());

// next_number_result: the books' firm's next number.
qint64 next_number(const Books& b, const QString& table, const QString& column);
inline qint64 next_number_2(const Books& b, const QString& table, const QString& column)
{
    return next_number(b, table, column);
}
inline qint64 next_number_3(const Books& b, const QString& table, const QString& column)
{
    return next_number(b, table, column);
}
qint64 next_number_except_tp4(const Books& b, const QString& table, const QString& column);
qint64 next_number_of_vochtype(const Books& b, const QString& table, const QString& column, const QString& vochtype);

// Adds one qntr_master row for the posting date and returns its id, read from the
// insert itself. Ids only grow and are never reused. On a server, within a transaction that
// asked for its number lock, the id is read from the ids' sequence first and the row sent
// without a wait (within db::run_save, with the save's first write and its lock).
qint64 new_voucher_id_on(db::Connection& c, const QDate& posting_date);
// `count` such ids at once, ascending: the ids as many calls of new_voucher_id_on in a row
// would take them, for a run that posts many vouchers.
std::vector<qint64> new_voucher_ids_on(db::Connection& c, const QDate& posting_date, size_t count);
// On a server, `count` voucher ids read from their sequence, ascending (a read: no lock goes
// with it), and their qntr_master rows written later, with the save's writes; empty and
// nothing written on SQLite.
std::vector<qint64> voucher_ids_from_sequence(db::Connection& c, size_t count);
void store_voucher_ids(db::Connection& c, const QDate& posting_date, const std::vector<qint64>& ids);
// current_voucher_id: the same on the books' database. Every cash_book row of one
// posting carries this id as q_id.
qint64 new_voucher_id(const Books& b, const QDate& posting_date);

// True when the account `hd_id` (the account found last) has an invoice of that number
// dated in the books' year.
bool invoice_number_exists_for_head(const Books& b, qint64 invoice_number, qint64 hd_id);
// True when the books' firm has an invoice of that number of the bill kind
// `sale_bill_type`. A text that is not a whole number matches no invoice.
bool invoice_number_exists_for_type(const Books& b, const QString& invoice_number, int sale_bill_type);

// True when any row of the table has that value in the column (every firm).
bool value_exists(const db::Connection& c, const QString& table, const QString& column, const QString& value);

// last_table_date: the largest date of the column over the books' firm's rows;
// 31-12-1899 when there is none.
QDate last_date_in_table(const Books& b, const QString& table, const QString& column);
// The same over firm `fid`'s rows with a step's other reads (one wait for all).
void read_last_date_in_table_with(ReadsTogether& reads, qint64 fid, const QString& table, const QString& column,
                                  QDate& date);

#pragma once
// A busy firm's year for the screen benchmarks: one firm of about 2,400 accounts whose
// journal of 2017-18 holds about 990,000 rows, written in the shapes the program's
// writers give them: GST purchase bills (the supplier's credit, the item's purchase
// account, Input SGST and Input CGST), GST sale bills with their invoice lines (the
// party's debit, the item's sales account and the output taxes), hand vouchers between
// the parties and the cash and bank accounts, and the opening balances. "Input SGST"
// is the busiest account: one row a purchase bill, 120,000 of them.
#include "platform/db.h"
#include <QString>

namespace bench::busy_year {

constexpr int kPurchaseBills = 120000;
constexpr int kSaleBills = 55000;
constexpr int kVouchers = 145000;
constexpr int kSuppliers = 700;
constexpr int kParties = 1600;

struct Year {
    qint64 fid = 0;
    qint64 yr_id = 0;
    qint64 busiest = 0;     // Input SGST
    QString busiest_name;
    qint64 rows = 0;        // journal rows of the firm
};

// Writes the year into an empty database (the base schema in place), in one transaction.
Year write(db::Connection& c);
// The year already written (rows 0 when there is none).
Year find(db::Connection& c);

// The program folder and database of a benchmark on the backend named: "sqlite", or a
// PostgreSQL server's "postgresql://..." whose databases are named after `tag`. The year
// is written on the first run and kept: YB_BENCH_FOLDER keeps the SQLite folder, the
// PostgreSQL databases stay on the server. Returns the folder used.
QString use_database(const QString& backend, const QString& tag);

}

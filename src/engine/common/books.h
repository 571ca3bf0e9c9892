#pragma once
#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// The books a routine works on: the year's database, the firm, the year and the user
// who signed in. An engine routine takes them as its first parameter (by const
// reference) and gives its answer as its result; it finds neither its connection nor
// its firm anywhere else. The program's session makes one for the current firm and
// year (`session_books`); a test makes its own.
struct Books {
    db::Connection& db;
    qint64 fid = 0;             // the firm (firm_master.fid)
    qint64 yr_id = 0;           // the year (trnct_yr.yr_id)
    QDate year_from{};          // 1 April of the year
    QDate year_to{};            // 31 March of the next
    qint64 user_id = 0;         // the signed-in user (0 when none)
    QString user_name{};
    QDate gst_start_date = QDate(2017, 6, 30);   // the last day before GST

    // The same books of another firm (a routine that walks the firms, a transfer).
    Books of_firm(qint64 other_fid) const
    {
        Books b = *this;
        b.fid = other_fid;
        return b;
    }
    // The same firm and year on another connection (the previous year's database).
    Books on(db::Connection& other) const
    {
        return Books{other, fid, yr_id, year_from, year_to, user_id, user_name, gst_start_date};
    }
};

#pragma once
// A busy firm's year for the screen benchmarks: one firm of about 2,400 accounts whose
// journal of 2017-18 holds about 990,000 rows, written in the shapes the program's
// writers give them: GST purchase bills (the supplier's credit, the purchase account of
// the traded item Dry Chillies, Input SGST and Input CGST), GST sale bills with their invoice lines (the
// party's debit, the item's sales account and the output taxes), hand vouchers between
// the parties and the cash and bank accounts, and the opening balances. "Input SGST"
// is the busiest account: one row a purchase bill, 120,000 of them.
//
// A year `scale` times as busy has that many times the bills and vouchers over the same
// accounts (at 10, about 9.8 million rows and 1,200,000 lines of Input SGST).
//
// A firm of several years keeps them in one database, as the program does when the operator
// adds the next financial year: each later year is the first year's rows again, a year on
// (its vouchers, bills and invoices numbered on from the year before's, a few suppliers and
// parties opened in it taking a share of the first ones' bills), no opening balances of its
// own (the books go on from the year before) and its year in trnct_master.
#include "engine/platform/db.h"
#include <QString>
#include <vector>

namespace bench::busy_year {

constexpr int kPurchaseBills = 120000;
constexpr int kSaleBills = 55000;
constexpr int kVouchers = 170000;
constexpr int kSuppliers = 700;
constexpr int kParties = 1600;

// The scales BUSY_YEAR_SCALE asks for, smallest first: the year of scale 1 always, and the
// scale named beside it ("10"), or each of a list ("1,10,20"); with BUSY_YEAR_SCALE_ALONE=1
// the scales named only. A text that is no whole number from 1 to 100 ends the program.
std::vector<int> scales_asked();
// The firms' lengths BUSY_YEAR_YEARS asks for, in years: each of a list ("1,5"), 1 when
// it names none. A text that is no whole number from 1 to 10 ends the program.
std::vector<int> years_asked();
constexpr int kNewSuppliersAYear = 35;
constexpr int kNewPartiesAYear = 80;

struct Year {
    qint64 fid = 0;
    qint64 yr_id = 0;
    qint64 busiest = 0;     // Input SGST
    QString busiest_name;
    qint64 rows = 0;        // journal rows of the firm, every year's
    QDate from = QDate(2017, 4, 1), to = QDate(2018, 3, 31);
    int number = 1;         // the firm's first year is 1
    int years = 1;          // the years the database holds
};

// Writes the first year into an empty database (the base schema in place), a batch of
// rows a transaction.
Year write(db::Connection& c, int scale = 1);
// Writes the firm's next year after `last` (its latest year) into the same database. On
// SQLite its kept totals are left to be built afresh from the rows, as the next opening of
// the database builds them, once every year is in (open_years builds them).
Year add_year(db::Connection& c, int scale, const Year& last);
// The first year already written (rows 0 when there is none).
Year find(db::Connection& c);
// Every year written, first to last (empty when there is none).
std::vector<Year> find_years(db::Connection& c);

// The program folder and database of the year of `scale` on the backend named: "sqlite",
// or a PostgreSQL server's "postgresql://...". The year is written on the first run and
// kept: YB_BENCH_FOLDER keeps the SQLite folders, the PostgreSQL databases stay on the
// server, named after the scale and YB_BENCH_TAG (database_names), so runs of two
// developers on one server keep apart. Returns the folder used.
QString use_database(const QString& backend, int scale, int years = 1);
// The database of `years` years at `scale` opened as the current year's (use_database),
// the years missing written first: a firm of several years begins from a copy of the
// database of its first year where one is kept whole. Returns the years, first to last.
std::vector<Year> open_years(const QString& backend, int scale, int years);
// The PostgreSQL databases of the year of `scale` (current year, previous year):
// "yb_bench_busy[_x<scale>][_<years>y][_<tag>]_cur" and "..._old", the tag YB_BENCH_TAG in
// lower case with anything but letters, digits and '_' taken out.
std::pair<QString, QString> database_names(int scale, int years = 1);
// "1M", "10M": the year's size as the figures name it; "10M, year 5 of 5" for the last
// year of a firm of five.
QString scale_label(int scale);
QString year_label(int scale, const Year& y);
// The program's session on the year, as the operator has it after choosing the firm: its
// firm and year current, the operator signed in with every right.
void take_the_year(const Year& y);
// The offscreen platform by default, its notes on what it cannot do left out of the figures.
void quiet_offscreen_platform();
// Whether a PostgreSQL server answers at `backend` ("postgresql://...").
bool reachable(const QString& backend);

}

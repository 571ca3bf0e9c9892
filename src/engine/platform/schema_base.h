#pragma once
#include "engine/platform/db.h"
#include <functional>
#include <memory>
#include <vector>

namespace schema {

struct ColumnDef {
    const char* name;
    const char* type;   // old type text: "money", "varchar(50)", "datetime", "bit", ...
    bool identity;      // key assigned by the database on insert
    const char* default_value = nullptr;  // SQL literal a row takes when an insert names no value
    bool key = false;   // the table's key, given by the program (no two rows share it)
};

struct TableDef {
    const char* name;
    bool scratch;       // report/staging table, private to each connection
    std::vector<ColumnDef> columns;
};

const std::vector<TableDef>& base_tables();
const TableDef* find_table(const QString& name);

// The declared length of a text column ("varchar(250)" -> 250); 0 for a column without
// one, of another type, of a scratch table (whose texts may be of any length) or not in the
// base schema. Names match without regard to case.
int text_length(const QString& table, const QString& column);

// Some amount columns are money in one table and real numbers in another (older tables
// keep their types): an amount is bound and read as its column stores it. A column the
// base schema does not know is taken for money.
db::Param amount_param(const QString& table, const QString& column, Money m);
Money amount_of(const db::Row& row, const QString& table, const QString& column);

// The amount columns of a table that the start-up sets to 0 where they are empty, and
// the condition of a row with one of them empty. The base schema keeps an index of the
// rows that meet it (`index`, keyed by `key`), so the start-up reads only those.
struct ZeroRepair {
    const char* table;
    const char* index;
    const char* key;
    std::vector<const char*> columns;
    QString empty_condition() const;
};
const std::vector<ZeroRepair>& zero_repairs();
// A row about to be written to `table` with those amounts as the start-up would leave them:
// each of them that `values` leaves out or gives as NULL becomes 0 (bound as its column
// stores it), so a start over the program's own rows finds none to mend.
void with_amounts_kept(const QString& table, std::vector<std::pair<QString, db::Param>>& values);

// The start-up's other repairs of the invoice lines, each over the lines a condition
// names; the base schema keeps an index of those lines (`index`, keyed by the line's
// sr_no), so each repair reads only the few lines it mends. The side of the books a line
// stands on (its voch_type) is `side` in the repair's own statement ("?", bound) and the
// number itself in its index.
constexpr int kPurchaseSide = 1;   // purchases and credit notes
constexpr int kSaleSide = 2;       // sales and debit notes
// GST lines (those with a kind) with a tax rate or value empty.
QString gst_lines_to_repair();
// Lines of a purchase (no invoice number, the supplier's number) not yet of the purchase
// side, and lines of a sale (no supplier's number) not yet of the sale side.
QString purchase_lines_to_mark(const QString& side);
QString sale_lines_to_mark(const QString& side);

// The sale lines of the GST days that hold their invoice numbers against the VAT-era bills
// (those naming a GST kind, or dated after the last VAT day, 30 June 2017), but delivery
// challans' (tp 4): a condition on the lines' own columns, unqualified, whose lines the
// base schema keeps in an index by firm and number, so a query that names it as written
// reads their numbers from that index alone.
inline constexpr const char* kGstHeldNumbers =
    "COALESCE(tp, 0) <> 4 AND (gst_type IS NOT NULL OR tranct_date > '2017-06-30')";

// The journal rows whose amount is not in whole paise (100 ten-thousandths) or not above 0,
// or that carry both sides: a condition on cash_book's own columns, unqualified, which an
// index of the base schema keeps (by firm, account and date), so a query that names it
// reads those few rows alone.
inline constexpr const char* kOddJournalAmounts =
    "credit % 100 <> 0 OR debit % 100 <> 0 OR credit <= 0 OR debit <= 0 OR (credit IS NOT NULL AND debit IS NOT NULL)";

// CREATE TABLE text for one table on a backend (scratch tables as TEMPORARY).
QString create_table_sql(db::Backend b, const TableDef& t);

// A scratch table's rows keep the order they were written in: each carries a key the
// database gives it as it is written, one above the last (SQLite's row id, an identity on
// a server, which otherwise gives a table's rows in an order of its own). A report over a
// scratch table reads its rows by it after its own order.
inline constexpr const char* kWriteOrder = "write_order";

// Creates every missing base table (never alters an existing one) and the indexes of
// the hot queries. Runs once per opened database; cheap when all is in place.
// `before_long_work`, when given, is called once before an existing database (one that
// holds the journal) gains indexes: over a long year that is the one wait of an upgrade.
// `looked`: its look at the catalog, sent ahead with a new session's first batch and
// answered (read_catalog_ahead; else the look is a wait of its own here).
struct CatalogLook;
void create_base_schema(db::Connection& c, const std::function<void()>& before_long_work = {},
                        CatalogLook* looked = nullptr);
// On a server, within a transaction: the catalog's look sent ahead with its statements
// (Connection::read_ahead), for create_base_schema once they are answered. Null on SQLite.
std::shared_ptr<CatalogLook> read_catalog_ahead(db::Connection& c);

// A digest of every table and index the base schema creates on a backend: equal
// digests mean equal empty databases (tests clone a prepared database by it).
QString schema_signature(db::Backend b);

// Creates this connection's private scratch tables. `reads_with`, when given, sends the
// reads the new session wants with them (Connection::read_ahead, after the tables are made).
void create_scratch_tables(db::Connection& c, const std::function<void(db::Connection&)>& reads_with = {});

}

#pragma once
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Bringing a firm's books in from outside: categories, accounts, opening balances and
// day-book rows kept in workbooks and a comma-separated file, into the current firm and
// year. The import form shows each file in its grid first; the saves read the grid's
// texts, rows numbered as the grid numbers them (from 0).
//
// Every save checks all its rows before it writes: a refusal lists every faulty row
// ("Row 12: Date Is Not Valid") and writes nothing; otherwise the rows are written in one
// transaction, journal rows through the posting service.
namespace excel_import {

using Rows = std::vector<QStringList>;

// The workbooks the form loads, in the program folder.
inline constexpr const char* kCategoryWorkbook = "cat.xlsx";
inline constexpr const char* kAccountWorkbook = "ob.xlsx";
inline constexpr const char* kDayBookWorkbook = "ac.xlsx";
inline constexpr const char* kStatementWorkbook = "acst.xlsx";

// Where the form finds the workbook `name`: <program folder>/<name>. Its used range, read
// as excel::read_used_range reads it, is what the form shows.
QString workbook_path(const QString& name);

// An amount cell: a number as it is; empty, or a text that does not begin with a number
// (a heading), 0; a text that begins with a number but is not one ("1500/-") nullopt.
std::optional<Money> amount_cell(const QString& text);

// A name as accounts are stored: trimmed, rid of signs (strip_special_chars), proper case.
QString clean_account_name(const QString& name);

// What a save did, or why it wrote nothing.
struct SaveResult {
    QStringList errors;          // not empty: refused, nothing written
    int added = 0;               // categories or accounts added
    int skipped = 0;             // rows passed over (empty, or stored already)
    int written = 0;             // journal rows written
    std::vector<int> rows_done;  // grid rows written, for the form to mark
    bool refused() const { return !errors.isEmpty(); }
};

// Categories (cat.xlsx): the first cell of every row, trimmed, as a category with cat_id
// 1. Empty names, and names stored already or earlier in the sheet, are skipped.
SaveResult save_categories(const Books& b, const Rows& grid);

// Accounts (ob.xlsx, two heading rows): from row 2 on, each row with a name that the firm
// has no account of (by the cleaned name it is stored under) becomes an account with its
// PAN, TIN, CST number, address, place, state, phone, group (by name, else "Others") and
// short code; the others are skipped.
SaveResult save_workbook_accounts(const Books& b, const Rows& grid);

// The opening-balance file as the grid shows it: row 0 empty, file line i in row i (name,
// credit and debit as "00.00" where they are numbers, the debit as in the file, the rest
// of the line), or, when the file cannot be loaded, the reasons and no rows. Lines end at
// LF (a CR before it is dropped); a comma always separates; the first line's field count
// F, at least 4, is every non-empty line's.
struct OpeningBalanceFile {
    Rows grid;
    QStringList errors;
};
OpeningBalanceFile read_opening_balance_file(const QByteArray& utf8_text);

// Opening balances from that grid: each named row's account (added with placeholder
// details when the firm has none) gets its balance of the opening date replaced: the
// credit when above 0, else the debit; a debit of 0 only removes the earlier balance.
SaveResult save_opening_balance_rows(const Books& b, const Rows& grid);

// The range of grid rows the two boxes of the day book name: their leading numbers,
// a half to the even neighbour.
struct RowRange {
    int first = 0;
    int last = 0;
};
RowRange day_book_range(const QString& first_text, const QString& last_text);

// Day book (ac.xlsx) rows first..last: per row the account by short code, the voucher
// number, particulars, credit, debit, date and mark. Rows marked exactly "C" or "D" of
// one voucher number become one voucher under a new voucher id (entry type 0); the other
// rows are single-sided cash rows (entry type 1, no voucher). Rows without an amount are
// passed over. An empty range (last below first) writes nothing.
SaveResult save_day_book(const Books& b, const Rows& grid, const RowRange& range);

// Account statement (acst.xlsx): from row 1 on, each debit above 0 as a cash row (entry
// type 1) of the firm's account "Hamali Account", dated by column 0, particulars column 3.
SaveResult save_account_statement(const Books& b, const Rows& grid);

// Every journal row of the firm but its opening balances, in one transaction. Returns
// the rows deleted.
qint64 delete_cash_book(const Books& b);

}

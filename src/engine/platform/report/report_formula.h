#pragma once
#include "engine/platform/db.h"
#include "engine/platform/report/report_types.h"
#include <QDate>

// Record-selection formulas, in the syntax the printing forms write:
//   {table.column} field references (table and column names without regard to case),
//   comparisons = <> < > <= >=, and / or / not, parentheses, isnull({t.c}),
//   {t.c} in A to B (both ends included), true / false,
//   numbers (12, 12.50, -3), texts 'x' or "x" (the quote doubled inside),
//   dates between # signs: #2017-04-01# (year first), #01-04-2017# (day first, the
//   program's own dd-mm-yyyy) and #4/1/2017# (slashes: month first, the formula
//   language's own reading).
// A formula is parsed, never spliced: every literal becomes a bound parameter, and
// every field must be a column of one of the data source's tables. A number compared
// with a money column is bound as Money, a date as a date, true/false against a bit
// column as 1/0.
namespace report {

struct Condition {
    QString sql;            // empty for an empty formula
    db::Params params;      // one per "?" in `sql`, in order
};

// Parses `formula` against the data source's tables. Throws Error with a clear text
// (and the character position) when the formula cannot be used.
Condition parse_formula(const QString& formula, const std::vector<SourceTable>& tables,
                        const ColumnResolver& resolve);

// The tables a formula's fields name ({table.column}), as written, in order of first
// use; texts between quotes are skipped.
QStringList formula_tables(const QString& formula);

// A date as a formula literal, in the program's own day-first form: "#01-04-2017#".
QString date_literal(const QDate& d);

}

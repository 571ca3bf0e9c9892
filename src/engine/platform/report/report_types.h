#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace db { class Connection; }

// The report engine: designs in <program folder>/Reports/<name>.json, record-selection
// formulas turned into parameterised SQL, paginated layout, PDF, print and preview.
namespace report {

// A report failure (missing design, bad design, formula the engine rejects); its text
// is what the operator sees in the "Error" box.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }
private:
    QString text_;
};

// The rows of a report read or laid out so far, told every few thousand rows; false stops
// the report, which then throws Cancelled.
using RowProgress = std::function<bool(qint64 rows)>;
struct Cancelled {};

// What a column holds, as far as binding a literal against it matters.
enum class ColumnKind { Unknown, Text, Integer, Real, Money, Date, Bit };

// Kind of an old type text ("money", "varchar(50)", "datetime", "bit" ...).
ColumnKind kind_of_type(const QString& old_type);

struct ColumnInfo {
    QString name;          // the column's own spelling
    ColumnKind kind = ColumnKind::Unknown;
};

// Finds a column of a real table; nullopt when the table has no such column.
using ColumnResolver = std::function<std::optional<ColumnInfo>(const QString& table, const QString& column)>;

// The base schema's columns; with a connection, also columns the schema does not list
// (added to an older database later), of unknown kind.
ColumnResolver schema_resolver(const db::Connection* c = nullptr);

// A table of a report's data source: `ref` is the name formulas and the design's SQL
// use for it, `table` the real table (the same unless the design aliases it).
struct SourceTable {
    QString ref;
    QString table;
};

// Values the caller hands to a report for its title lines (firm name, place ...).
using Values = std::map<QString, QString>;

}

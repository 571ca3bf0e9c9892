// The connection's interface (see db.h): the values bound and read, the reads and writes
// callers make (each through the statement runner, db_statements.cpp), the catalog probes
// and the dialect helpers.
#include "engine/platform/db.h"
#include "engine/platform/db_session.h"
#include "engine/platform/db_text_lengths.h"
#include "engine/platform/sql_marks.h"
#include <QRegularExpression>
#include <cmath>

namespace db {

Param Param::on_server(const QString& expression, const Param& proposed, const std::vector<Param>& bound)
{
    // One QVariantList carries the three parts by position: 0 the proposed value, 1 the SQL
    // expression, 2 the values of its marks. `on_server_` is what tells this list from an ordinary
    // value, so the accessors test it before they unpack.
    Param p;
    QVariantList values;
    for (const Param& b : bound) values << b.value();
    p.v_ = QVariantList{proposed.v_, expression, values};
    p.null_ = proposed.null_;
    p.on_server_ = true;
    return p;
}

QString Param::expression() const { return on_server_ ? v_.toList().value(1).toString() : QString(); }

std::vector<Param> Param::bound() const
{
    // A NULL among the bound values was stored as an invalid QVariant, and `value()` gives it back
    // as one, so it survives the repacking without its own null flag.
    std::vector<Param> out;
    if (on_server_)
        for (const QVariant& v : v_.toList().value(2).toList()) out.emplace_back(v);
    return out;
}

QVariant Param::value() const
{
    // The proposed value is wrapped in a plain Param and asked in turn, so the NULL rule below
    // applies to it in the same way.
    if (on_server_) {
        Param proposed;
        proposed.v_ = v_.toList().value(0);
        proposed.null_ = null_;
        return proposed.value();
    }
    // Both tests are needed: an invalid date sits in a QVariant that is itself valid, and only
    // `null_` says that it is to bind as NULL.
    if (null_ || !v_.isValid()) return QVariant();
    return v_;
}

QVariant Param::to_variant(Backend b) const { return detail::dialect_of(b).bind(*this); }

const std::vector<QString>& Row::names() const
{
    // A default-constructed Row has no name list. The static empty one lets the function still
    // return a reference that outlives the call.
    static const std::vector<QString> none;
    return names_ ? *names_ : none;
}

int Row::index_of(const QString& column) const
{
    const std::vector<QString>& names = this->names();
    // The first match wins, so when a result has two columns of one name the later one can be
    // reached by position only. Callers that read many rows can look the index up once and use
    // `at()`.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].compare(column, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QVariant Row::value(const QString& column) const
{
    const int i = index_of(column);
    // An unknown name throws, so a misspelt column is not mistaken for a NULL. Access by position
    // differs: `value(int)` gives an invalid QVariant when out of range.
    if (i < 0) throw Error(QString("Item cannot be found in the collection: no column \"%1\"").arg(column));
    return values_[size_t(i)];
}

bool Row::is_null(const QString& column) const { return value(column).isNull(); }
QString Row::text(const QString& column) const { const QVariant v = value(column); return v.isNull() ? QString() : v.toString(); }

qint64 Row::i64(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull()) return 0;
    bool ok = false;
    // Text holding a fraction fails the integer conversion and is rounded instead: "12.6" gives
    // 13. Text that is no number at all ends as 0.
    qint64 n = v.toLongLong(&ok);
    if (ok) return n;
    return qint64(std::llround(v.toDouble()));
}

double Row::dbl(const QString& column) const { const QVariant v = value(column); return v.isNull() ? 0.0 : v.toDouble(); }
Money Row::money(const QString& column) const { return Money::from_db(value(column)); }
Weight Row::weight(const QString& column) const { return Weight::from_db(value(column)); }
QDate Row::date(const QString& column) const { return to_date(value(column)); }

QDateTime Row::date_time(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull()) return {};
    // Typed values are taken first, then text from the most exact form to the loosest: date with
    // time, ISO, and last a date alone, read by `to_date` and set to the start of its day.
    // "05-03-2024" is readable only by that last step.
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    QDateTime dt = QDateTime::fromString(v.toString(), "yyyy-MM-dd HH:mm:ss");
    if (!dt.isValid()) dt = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (!dt.isValid()) { QDate d = to_date(v); if (d.isValid()) dt = d.startOfDay(); }
    return dt;
}

QDate to_date(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    // The stored form "yyyy-MM-dd" (and "dd-MM-yyyy") read directly: a report of a year's
    // rows reads a date a row.
    const auto digits = [&s](int at, int n) {
        // Gives -1 at the first character that is not a digit, which the callers test with `>= 0`.
        // It does no bounds check of its own and relies on the length test below.
        int x = 0;
        for (int i = at; i < at + n; ++i) {
            const QChar ch = s.at(i);
            if (ch < u'0' || ch > u'9') return -1;
            x = x * 10 + (ch.unicode() - u'0');
        }
        return x;
    };
    // Ten characters are needed before any fixed position is looked at. The hyphens pick the form:
    // "2024-03-05 10:00" has them at 4 and 7 and gives 5 March 2024, while "05-03-2024" has them
    // at 2 and 5 and gives the same day. What follows the tenth character is ignored.
    if (s.size() >= 10) {
        if (s.at(4) == u'-' && s.at(7) == u'-') {
            const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
            if (y >= 0 && m >= 0 && d >= 0 && QDate::isValid(y, m, d)) return QDate(y, m, d);
        }
        if (s.at(2) == u'-' && s.at(5) == u'-') {
            const int d = digits(0, 2), m = digits(3, 2), y = digits(6, 4);
            if (y >= 0 && m >= 0 && d >= 0 && QDate::isValid(y, m, d)) return QDate(y, m, d);
        }
    }
    // Reached by text that is short, has other separators or names an impossible day. If neither
    // form fits, the invalid date returned is the only sign of it.
    QDate d = QDate::fromString(s.left(10), "yyyy-MM-dd");
    if (!d.isValid()) d = QDate::fromString(s.left(10), "dd-MM-yyyy");
    return d;
}

Rows Connection::query(const QString& sql, const Params& params) const
{
    Rows rows;
    const std::function<bool(Row&&)> keep = [&rows](Row&& r) {
        rows.push_back(std::move(r));
        return true;
    };
    run(sql, params, &keep);
    return rows;
}

void Connection::each_row(const QString& sql, const Params& params, const std::function<bool(Row&)>& each) const
{
    // The row arrives as an rvalue and is handed on as an lvalue, so `each` may move it away. Its
    // result goes back to `run` unchanged, and false stops the reading.
    const std::function<bool(Row&&)> hand = [&each](Row&& r) { return each(r); };
    run(sql, params, &hand);
}

std::optional<Row> Connection::first(const QString& sql, const Params& params) const
{
    // The whole result is read before its first row is taken, so a statement that can match many
    // rows should carry its own LIMIT.
    Rows r = query(sql, params);
    if (r.empty()) return std::nullopt;
    return std::move(r.front());
}

QVariant Connection::scalar(const QString& sql, const Params& params) const
{
    QVariant value;
    bool got = false;
    const std::function<bool(Row&&)> take = [&](Row&& r) {
        // Later rows are passed over but still read, because `take` keeps returning true.
        if (!got) value = r.value(0);
        got = true;
        return true;
    };
    run(sql, params, &take);
    return value;
}

Changed Connection::exec(const Sql& sql, const Params& params)
{
    // Must stay alive until the statement has been run or sent: while it does, the tables written
    // are taken from the declaration instead of being read from the text.
    const Declaring declaring(*this, sql);
    // Within a transaction a statement is sent with the others (the file runs it at once);
    // COMMIT and ROLLBACK are waited for.
    const QString& text = sql.text();
    // The comparison is exact, so transaction ends must be spelled just "COMMIT" and "ROLLBACK" to
    // be waited for.
    if (tx_.depth > 0 && text != "COMMIT" && text != "ROLLBACK") return send_ahead(text, params);
    return run(text, params, nullptr);
}

qint64 Connection::exec_many(const Sql& sql, const std::vector<Params>& param_sets)
{
    std::vector<Changed> each;
    each.reserve(param_sets.size());
    // All the statements are issued before any count is read. Adding up in this loop would wait
    // for each answer, and on a server cost a round trip per parameter set.
    for (const Params& params : param_sets) each.push_back(exec(sql, params));
    qint64 changed = 0;
    for (const Changed& n : each) changed += n;
    return changed;
}

qint64 Connection::insert(const Sql& sql, const Params& params, const QString& key_column)
{
    // The clause is added at the end, so `sql` must have neither a closing semicolon nor a
    // RETURNING of its own. `with_text` keeps the declared tables for the longer statement.
    const Sql full = sql.with_text(sql.text() + " RETURNING " + checked_identifier(key_column));
    // Declared here because `scalar` calls `run` directly and does not pass through `exec`.
    const Declaring declaring(*this, full);
    const QVariant key = scalar(full.text(), params);
    // No key means no row came back, as when an INSERT from a SELECT finds nothing to insert.
    if (!key.isValid() || key.isNull()) throw Error("The database returned no key for the new row.\n" + sql.text());
    return key.toLongLong();
}

qint64 Connection::insert_row(const QString& table, const std::vector<std::pair<QString, Param>>& values,
                              const QString& key_column)
{
    QStringList cols, marks;
    Params params;
    // Column, mark and value are added in the same step, which keeps the three lists in one order.
    for (const auto& [c, v] : values) {
        cols << checked_identifier(c);
        marks << "?";
        params.push_back(v);
    }
    const Sql sql = writes_table(table, "INSERT INTO " + checked_identifier(table) + " (" + cols.join(",") +
                                       ") VALUES (" + marks.join(",") + ")");
    // Without a key column nothing has to come back, so the statement can be sent ahead within a
    // server transaction; asking for the key always waits.
    if (key_column.isEmpty()) { exec(sql, params); return 0; }
    return insert(sql, params, key_column);
}

void Connection::insert_rows(const QString& table, const QStringList& columns, const std::vector<Params>& rows)
{
    if (rows.empty()) return;
    QStringList cols;
    for (const QString& c : columns) cols << checked_identifier(c);
    const QString head = "INSERT INTO " + checked_identifier(table) + " (" + cols.join(",") + ") VALUES ";
    const QString one_row = "(" + db::marks(size_t(columns.size())) + ")";
    // Every row is checked before the first statement goes out, so a bad row near the end does not
    // leave earlier chunks written.
    for (const Params& row : rows) {
        if (row.size() != size_t(columns.size())) throw Error("A row does not hold one value per column.\n" + head + one_row);
        check_text_lengths(head + one_row, row, backend());
    }
    // Many rows a statement: on a server each statement is a round trip. The file's driver
    // looks each value's place up among all of its statement's, so there a statement's cost
    // grows as the square of its values: fewer a statement, the same statement each time.
    const size_t values_per_statement = backend() == Backend::SQLite ? 300 : 2000;
    // The limit counts values, so rows per statement follow from the column count: with 7 columns,
    // 300 / 7 = 42 rows on SQLite and 2000 / 7 = 285 on a server. The `max` keeps an empty column
    // list from dividing by zero.
    for_chunks(rows.size(), values_per_statement / size_t(std::max<qsizetype>(1, columns.size())), [&](size_t from, size_t n) {
        Params values;
        values.reserve(n * size_t(columns.size()));
        // Values are laid out row after row, matching the mark groups that `listed` repeats `n`
        // times.
        for (size_t r = from; r < from + n; ++r)
            for (const Param& v : rows[r]) values.push_back(v);
        exec(writes_table(table, head + listed(one_row, n)), values);
    });
}

bool Catalog::table_exists(const QString& table) const
{
    const auto [sql, params] = detail::dialect_of(c_.backend()).tables_named(table);
    return c_.scalar(sql, params).toLongLong() > 0;
}

QStringList Catalog::columns_of(const QString& table) const
{
    // Called only for its throw; the name it returns is not used.
    checked_identifier(table);
    QStringList out;
    // The file's driver knows them without a statement.
    const_cast<Connection&>(c_).ensure_open("SELECT the columns of " + table);
    // The session is asked directly and not through `run`, which is why the connection had to be
    // opened by hand just before. An empty optional means that this session cannot tell, and the
    // server's catalog is queried.
    if (std::optional<QStringList> known = c_.session_->columns_known(table)) return *known;
    // The table this session sees by the name (its own scratch table before a stored one).
    for (const Row& r : c_.query("SELECT a.attname FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                              "WHERE c.relname = lower(?) AND c.relkind IN ('r','p','v') AND "
                              "pg_catalog.pg_table_is_visible(c.oid) AND a.attnum > 0 AND NOT a.attisdropped "
                              "ORDER BY a.attnum",
                              {table}))
        out << r.text("attname");
    return out;
}

bool Catalog::column_exists(const QString& table, const QString& column) const
{
    // A table that yields no columns gives false here and not an error; a malformed table name
    // still throws.
    for (const QString& name : columns_of(table))
        if (name.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool is_identifier(const QString& name)
{
    // ASCII letters, digits and underscores only, not starting with a digit. A qualified name such
    // as "a.b" is refused, so schema and table cannot be passed as one identifier.
    static const QRegularExpression re("^[A-Za-z_][A-Za-z0-9_]*$");
    return re.match(name).hasMatch();
}

QString checked_identifier(const QString& name)
{
    // Identifiers cannot be bound as parameters, so this check stands in for binding. It returns
    // the name so that it can be used inside the expression that builds the SQL.
    if (!is_identifier(name)) throw Error(QString("\"%1\" is not a valid table or column name.").arg(name));
    return name;
}

QString year_of(const Connection& c, const QString& expr)
{
    return detail::dialect_of(c.backend()).year_of(expr);
}

QString month_of(const Connection& c, const QString& expr)
{
    return detail::dialect_of(c.backend()).month_of(expr);
}

QString text_order(const Connection& c, const QString& column)
{
    return detail::dialect_of(c.backend()).text_order(column);
}

QString like_escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        // The backslash is escaped along with the wildcards; otherwise text ending in one would
        // turn the "%" added by `like_prefix` into a literal. "5%_a" becomes "5\%\_a".
        if (ch == '\\' || ch == '%' || ch == '_') out += '\\';
        out += ch;
    }
    return out;
}

QString like_contains(const QString& text) { return "%" + like_escape(text) + "%"; }
QString like_prefix(const QString& text) { return like_escape(text) + "%"; }

QString column_type(Backend b, const QString& old_type)
{
    using detail::ColumnKind;
    // The comparisons below are exact and in lower case, so " Money " has to be brought to "money"
    // first.
    const QString t = old_type.trimmed().toLower();
    const auto type = [b](ColumnKind k) { return detail::dialect_of(b).type_of(k); };
    if (t == "money" || t == "smallmoney") return type(ColumnKind::money);
    if (t == "bigint") return type(ColumnKind::bigint);
    if (t == "int" || t == "integer") return type(ColumnKind::integer);
    if (t == "smallint" || t == "tinyint") return type(ColumnKind::smallint);
    if (t == "bit") return type(ColumnKind::bit);
    // Matched by prefix because these types may carry a precision, as in "decimal(18,2)".
    if (t == "float" || t == "real" || t.startsWith("decimal") || t.startsWith("numeric")) return type(ColumnKind::real);
    if (t == "datetime" || t == "date" || t == "smalldatetime") return type(ColumnKind::date);
    if (t == "timestamp") return type(ColumnKind::timestamp);
    // A length is accepted but dropped, since only the kind is passed on: "varchar(50)",
    // "nvarchar(max)" and plain "text" all give the same column type. "text(50)" fits neither
    // alternative and ends in the error below.
    static const QRegularExpression text_re("^(n?varchar|n?char)\\s*\\(\\s*(\\d+|max)\\s*\\)$|^(n?text|n?varchar|n?char)$");
    if (text_re.match(t).hasMatch()) return type(ColumnKind::text);
    throw Error(QString("Column, parameter, or variable : Cannot find data type %1.").arg(old_type));
}

}

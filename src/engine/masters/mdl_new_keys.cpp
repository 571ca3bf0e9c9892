/*
 * Reserves row keys ahead of the insert on a server and leaves them to the database on SQLite. A
 * caller takes a key first and hands it to the insert, where 0 means none was reserved and the
 * generated one must be waited for.
 */
#include "engine/masters/mdl_new_keys.h"
#include "engine/platform/db_text_lengths.h"
#include "engine/platform/sql_marks.h"

namespace new_keys {

std::vector<qint64> taken(const db::Connection& c, const QString& table, const QString& key_column, qint64 count)
{
    std::vector<qint64> out;
    // An empty list is therefore a normal answer here, which the single-key form turns into 0.
    if (c.is_sqlite() || count <= 0) return out;
    // nextval runs once per generated row, so a count of 3 draws three distinct keys. A drawn key
    // does not go back to the sequence when the save is abandoned, so gaps can appear.
    for (const db::Row& r : c.query("SELECT k FROM (SELECT nextval(pg_get_serial_sequence('" +
                                        db::checked_identifier(table) + "', '" + db::checked_identifier(key_column) +
                                        "')) AS k FROM generate_series(1, ?)) n ORDER BY k",
                                    {count}))
        out.push_back(r.i64("k"));
    if (qint64(out.size()) != count) throw db::Error("The database returned no key for the new row.");
    return out;
}

qint64 one(const db::Connection& c, const QString& table, const QString& key_column)
{
    const std::vector<qint64> keys = taken(c, table, key_column, 1);
    return keys.empty() ? 0 : keys.front();
}

void check_lengths(const db::Connection& c, const QString& table, const std::vector<std::pair<QString, db::Param>>& values)
{
    QStringList cols;
    db::Params params;
    for (const auto& [column, value] : values) {
        cols << db::checked_identifier(column);
        params.push_back(value);
    }
    // This statement is only text for the length check; its columns and params must stay in the
    // same order.
    db::check_text_lengths("INSERT INTO " + db::checked_identifier(table) + " (" + cols.join(",") + ") VALUES (" +
                               db::marks(size_t(cols.size())) + ")",
                           params, c.backend());
}

qint64 insert(db::Connection& c, const QString& table, std::vector<std::pair<QString, db::Param>> values,
              const QString& key_column, qint64 key)
{
    if (key <= 0) return c.insert_row(table, values, key_column);
    // The key joins the row as an ordinary column, so the caller's values must not already name
    // it.
    values.insert(values.begin(), {key_column, key});
    c.insert_row(table, values);
    return key;
}

}

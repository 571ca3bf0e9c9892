/*
 * Each line becomes one INSERT with RETURNING, handed to commit_ahead together with a callback
 * that fills a shared PendingLineWrite. A caller can go on with other work and ask key() later, or
 * do both at once through store_pending_line. The callback holds its own shared_ptr, so the write
 * outlives a caller that drops the returned one.
 */
#include "engine/common/mdl_pending_lines.h"
#include <QStringList>

namespace bill {

qint64 PendingLineWrite::key(db::Connection& c)
{
    // Settling takes the outstanding answers, which runs the callback that fills answer_; hence
    // the second test.
    if (!answered()) c.ahead().settle_commits_ahead();
    if (!answered()) throw db::Error("The database did not answer for the new line.");
    if (answer_->fate != db::AheadAnswer::Fate::Stored) throw *answer_->error;
    // No returned row counts as key 0 and is refused below like any key under 1.
    const qint64 id = answer_->rows.empty() ? 0 : answer_->rows.front().value(0).toLongLong();
    if (id <= 0) throw db::Error("The database returned no key for the new line.");
    return id;
}

std::shared_ptr<PendingLineWrite> send_pending_line(db::Connection& c, const QString& table,
                                                    const std::vector<std::pair<QString, db::Param>>& values,
                                                    const QString& key, std::function<void()> answered)
{
    QStringList columns;
    db::Params params;
    for (const auto& [column, value] : values) {
        columns << db::checked_identifier(column);
        params.push_back(value);
    }
    // Names cannot be bound, so each passes checked_identifier; columns a and b give "(a,b) VALUES
    // (?,?)".
    const QString sql = "INSERT INTO " + db::checked_identifier(table) + " (" + columns.join(",") + ") VALUES (" +
                        QStringList(columns.size(), "?").join(",") + ") RETURNING " + db::checked_identifier(key);
    auto write = std::make_shared<PendingLineWrite>();
    // On a server the row and its mark go without waiting: a line's Enter waits for nothing.
    // An answer that never comes is asked about by the mark.
    c.ahead().commit_ahead(sql, params, {"the line", table + ":pending", 0, 0},
                   [write, answered = std::move(answered)](db::AheadAnswer&& a) {
                       // Taken first, so that `answered` already finds the answer in place.
                       write->take(std::move(a));
                       if (answered) answered();
                   });
    return write;
}

qint64 store_pending_line(db::Connection& c, const QString& table,
                          const std::vector<std::pair<QString, db::Param>>& values, const QString& key)
{
    return send_pending_line(c, table, values, key)->key(c);
}

}

#pragma once
// The scratch tables of a connection: the TEMPORARY tables its session made (writes to
// them are no document's), and the rows of them that went with a session lost under the
// program (a read of those fails as the loss did, until the table is emptied again).
#include <QSet>
#include <QString>
#include <QStringList>

namespace db::detail {

class ScratchTables {
public:
    // Notes `sql` when it makes a TEMPORARY table; true when it does.
    bool note_made(const QString& sql);
    bool contains(const QString& table) const { return tables_.contains(table); }
    // Notes a write of scratch tables: `sql` writes `tables`.
    void note_write(const QStringList& tables, const QString& sql);
    // A read of a scratch table whose rows went with a session lost under the program fails
    // as the loss did, until the table is emptied again: a report gathered before the loss
    // is never printed or exported empty after it.
    void refuse_gone_rows(const QString& sql, const QString& connection_lost) const;
    bool any_gone() const { return !gone_.isEmpty(); }
    // A new session: it has made no TEMPORARY table yet.
    void session_opened() { tables_.clear(); }
    // The session was lost under the program: what it wrote to its scratch tables went with it.
    void session_lost();
    // Opened afresh by its owner: nothing of the earlier sessions is asked about.
    void forget_rows();
private:
    // This session's TEMPORARY tables (lower case).
    QSet<QString> tables_;
    // The scratch tables this session wrote, and those whose rows went with a lost one.
    QSet<QString> written_;
    QSet<QString> gone_;
};

}

#pragma once
// Two faces of a connection apart from its statements: the catalog (which tables and columns
// the database has, and the counters that tell a reader of them when what it cached may be
// out of date) and the save marks (whether a save whose COMMIT went unanswered is stored).
// Each is reached from its connection (Connection::catalog(), Connection::marks()).
#include <QString>
#include <QStringList>
#include <optional>

namespace db {

class Connection;

class Catalog {
public:
    explicit Catalog(const Connection& c) : c_(c) {}
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    // Probes that never fail a statement, so an open transaction is safe; `table` must be an
    // identifier (else Error). A missing table has no columns.
    bool table_exists(const QString& table) const;
    bool column_exists(const QString& table, const QString& column) const;
    QStringList columns_of(const QString& table) const;
    // Counts the statements this connection sent that make or drop a stored table or take a
    // column away (CREATE TABLE, DROP, ALTER ... DROP or RENAME): what a reader of the catalog
    // cached may be out of date once it changes.
    quint64 schema_changes() const;
    // Counts the statements this connection sent that write the stored table, as the
    // statement declared its tables (db::Sql) or else as its text names them (a statement
    // whose table is not named, as ALTER, counts for every table): what a reader cached of
    // the table may be out of date once it changes.
    quint64 writes_to(const QString& table) const;

private:
    const Connection& c_;
};

class SaveMarks {
public:
    explicit SaveMarks(Connection& c) : c_(c) {}
    SaveMarks(const SaveMarks&) = delete;
    SaveMarks& operator=(const SaveMarks&) = delete;

    // Whether the save that stored the commit marker `mark` is stored (a save whose COMMIT
    // went unanswered, see Transaction), on the server that takes writes and, where the
    // server keeps a synchronous standby, on that standby too; nullopt when the server
    // cannot tell yet (the save still under way, a standby that does not confirm) or on
    // SQLite. A save stored whose number the server took (ProposedNumber) tells it in `taken`.
    std::optional<bool> save_stored(qint64 mark, std::optional<qint64>* taken = nullptr);
    // Whether the server this connection is on holds the save that stored `mark` (committed
    // there, whatever its synchronous standby holds): one read, which waits for no standby.
    // False on SQLite and while the server holds no such save.
    bool save_held(qint64 mark) const;

private:
    Connection& c_;
};

}

#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace db {

class Connection;

// The connection's cache of what it read (the lists the screens look names up in while the
// operator types, a list box's whole list, the firm's GSTN a screen checked): one cache per
// connection, with one invalidation rule: an entry is used only while the database says
// that nothing it was read from has changed since, whoever changed it.
//
// - PostgreSQL notifies (LISTEN/NOTIFY): the triggers of the tables read this way notify
//   the channel kChangesChannel with the table's name as the writing transaction commits,
//   every connection LISTENs, and before an entry is used the connection takes what has
//   already arrived on its socket (no wait, no round trip). Each notified table invalidates
//   the entries read from it.
// - What a notice cannot tell is told by the reads that bring what is kept, once a screen
//   (schema::told_columns, with the screen's first reads): whether the session still
//   listens (told(): when it does not, everything is read again and the session listens
//   anew), whether the tables' triggers are in place (a read of a table without them is not
//   kept) and a stamp of the tables and their triggers, which a restore, a table made again
//   or a load with the triggers disabled moves (told(): everything is read again).
// - SQLite: PRAGMA data_version, read at no cost, moves when another connection committed
//   to the file; then every entry is invalidated.
// - This connection's own writes (Catalog::writes_to, its schema changes) invalidate the
//   entries of the tables written at once, inside a transaction too: what is read again
//   there shows the transaction's own rows.
// - An entry read inside a transaction is kept once that transaction commits; when it
//   rolls back (or its connection goes) the entry is dropped, with the rows it saw.
// - A connection opened again (after a loss, on another database) starts with an empty
//   cache: the notifications in between were missed. A session that does not listen (its
//   LISTEN refused, or to be sent again) keeps nothing.
class Cache {
public:
    explicit Cache(const Connection& c) : c_(c) {}
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // The value cached under `key`, or nullptr when none is cached or it was invalidated.
    template <class T> std::shared_ptr<const T> find(const QString& key)
    {
        return std::static_pointer_cast<const T>(find_any(key));
    }
    // Caches `value`, read from `tables` (their names; a table the database sends no
    // notification for is invalidated only by this connection's own writes of it and a
    // reopened connection).
    void keep(const QString& key, std::shared_ptr<const void> value, const QStringList& tables);
    void invalidate(const QString& key) { entries_.remove(key); }
    void invalidate_all() { entries_.clear(); }
    // The transaction `serial` committed: what was read inside it stays cached.
    void committed(quint64 serial);
    // PostgreSQL: what a read that brings an entry told (schema::take_told): the stamp of
    // the told tables and their triggers, and whether the session listens. Everything kept
    // is dropped when the session does not listen (it listens again from its next
    // statement outside a transaction) or when the stamp moved since the last read told it;
    // at the session's first, what was read from tables.
    void told(qint64 stamp, bool listening);

private:
    struct Entry {
        std::shared_ptr<const void> value;
        QStringList tables;     // lower case
        quint64 own_writes = 0; // this connection's writes of the tables when it was read
        quint64 schema_changes = 0;
        quint64 serial = 0;     // the transaction it was read in, until it committed
    };
    std::shared_ptr<const void> find_any(const QString& key);
    // Takes in the change notifications since the last look and invalidates what they name.
    void refresh();
    quint64 own_writes(const QStringList& tables) const;

    // A new session: nothing it kept before is known current.
    void forget_session();

    const Connection& c_;
    QHash<QString, Entry> entries_;
    quint64 generation_ = 0;
    std::optional<qint64> told_stamp_;   // the stamp the last read told in this session
};

// The channel the tables' triggers notify on PostgreSQL (the payload: the table's name).
inline constexpr char kChangesChannel[] = "yb_changes";

}

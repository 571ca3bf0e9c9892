#include "engine/platform/db_cache.h"
#include "engine/platform/db.h"

namespace db {

quint64 Cache::own_writes(const QStringList& tables) const
{
    quint64 n = 0;
    for (const QString& t : tables) n += c_.catalog().writes_to(t);
    return n;
}

void Cache::forget_session()
{
    entries_.clear();
    told_stamp_.reset();
    generation_ = c_.link().generation();
}

void Cache::keep(const QString& key, std::shared_ptr<const void> value, const QStringList& tables)
{
    // Not refreshed here: a notification that arrived while the value was read is taken at
    // the next look, and invalidates it.
    if (generation_ != c_.link().generation()) forget_session();
    // A change committed while the session does not listen would be told to no one.
    if (!c_.listening()) return;
    Entry e;
    e.value = std::move(value);
    for (const QString& t : tables) e.tables << t.toLower();
    e.own_writes = own_writes(e.tables);
    e.schema_changes = c_.catalog().schema_changes();
    e.serial = c_.transaction().transaction_serial();
    entries_.insert(key, std::move(e));
}

void Cache::committed(quint64 serial)
{
    for (Entry& e : entries_)
        if (e.serial == serial) e.serial = 0;
}

void Cache::told(qint64 stamp, bool listening)
{
    if (generation_ != c_.link().generation()) forget_session();
    if (!listening) {
        entries_.clear();
        told_stamp_.reset();
        c_.listen_again();
        return;
    }
    if (!told_stamp_) {
        // The session's first: what was read from tables before it cannot be known current
        // (what the session knows of the catalog, read with its opening, stays).
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (!it->tables.isEmpty()) it = entries_.erase(it);
            else ++it;
        }
    } else if (*told_stamp_ != stamp) {
        entries_.clear();
    }
    told_stamp_ = stamp;
}

void Cache::refresh()
{
    if (generation_ != c_.link().generation()) forget_session();
    const quint64 serial = c_.transaction().transaction_serial();
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Read inside a transaction that ended without committing.
        if (it->serial != 0 && it->serial != serial) it = entries_.erase(it);
        else ++it;
    }
    if (entries_.isEmpty()) {
        // Nothing to invalidate: what arrived is only taken off the socket.
        c_.changes_told();
        return;
    }
    const QStringList notified = c_.changes_told();
    if (notified.contains("*")) {
        entries_.clear();
        return;
    }
    for (const QString& table : notified)
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->tables.contains(table)) it = entries_.erase(it);
            else ++it;
        }
}

std::shared_ptr<const void> Cache::find_any(const QString& key)
{
    refresh();
    const auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    if (it->own_writes != own_writes(it->tables) || it->schema_changes != c_.catalog().schema_changes()) {
        entries_.erase(it);
        return nullptr;
    }
    return it->value;
}

}

#include "engine/platform/schema_versions.h"
#include "engine/platform/db_catalog.h"
#include "engine/platform/schema_base.h"
#include <map>
#include <mutex>

namespace schema {

namespace {

// What a session of a connection knows of its database's versions: read with the catalog at
// the database's first opening, and added to as this program applies sets. A connection
// opened again (its generation moved: after a loss, another database, a restore) reads them
// afresh. Another copy that applies a set meanwhile is seen at the next start: until then
// this one may apply it again, which finds nothing to do.
struct Known {
    quint64 generation = 0;
    bool table = false;   // the versions' table is there
    std::map<QString, int> versions;
    // Applied in this session with nothing written, their versions not yet written.
    std::map<QString, int> later;
    // Being written with the transaction under way (applied() takes them as written).
    std::map<QString, int> writing;
};

struct Store {
    std::mutex m;
    std::map<const db::Connection*, Known> of;
};

Store& store()
{
    static Store s;
    return s;
}

constexpr const char* kRead = "SELECT name, version FROM schema_versions";

void keep(const db::Connection& c, bool table, const db::Rows* rows)
{
    Known k;
    k.generation = c.link().generation();
    k.table = table;
    if (rows)
        for (const db::Row& r : *rows) k.versions[r.text("name").toLower()] = int(r.i64("version"));
    std::lock_guard lock(store().m);
    store().of[&c] = std::move(k);
}

// The session's knowledge of `c`, read now when it has none.
Known& known(db::Connection& c)
{
    {
        std::lock_guard lock(store().m);
        const auto it = store().of.find(&c);
        if (it != store().of.end() && it->second.generation == c.link().generation()) return it->second;
    }
    if (!c.catalog().table_exists(kSchemaVersions)) {
        keep(c, false, nullptr);
    } else {
        const db::Rows rows = c.query(kRead);
        keep(c, true, &rows);
    }
    std::lock_guard lock(store().m);
    return store().of[&c];
}

void write(db::Connection& c, const QString& name, int version)
{
    Known& k = known(c);
    if (!k.table) {
        if (const TableDef* t = find_table(kSchemaVersions)) c.exec(create_table_sql(c.backend(), *t));
        k.table = true;
    }
    c.exec(db::writes({kSchemaVersions}, "INSERT INTO schema_versions (name, version) VALUES (?, ?) "
                                         "ON CONFLICT (name) DO UPDATE SET version = excluded.version"),
           {name.toLower(), qint64(version)});
}

}

std::pair<QString, db::Params> versions_look() { return {kRead, {}}; }

void note_versions(const db::Connection& c, const db::Rows& rows) { keep(c, true, &rows); }

void note_no_versions(const db::Connection& c) { keep(c, true, nullptr); }

bool is_current(db::Connection& c, const StepSet& s)
{
    const Known& k = known(c);
    std::lock_guard lock(store().m);
    const QString name = QString::fromLatin1(s.name).toLower();
    for (const std::map<QString, int>* m : {&k.versions, &k.later, &k.writing})
        if (const auto it = m->find(name); it != m->end() && it->second >= s.version) return true;
    return false;
}

void record_version(db::Connection& c, const StepSet& s)
{
    std::map<QString, int> later;
    {
        Known& k = known(c);
        std::lock_guard lock(store().m);
        later = k.later;
    }
    for (const auto& [name, version] : later) write(c, name, version);
    if (s.name) write(c, QString::fromLatin1(s.name), s.version);
    std::lock_guard lock(store().m);
    Known& k = store().of[&c];
    for (const auto& [name, version] : later) {
        k.writing[name] = version;
        k.later.erase(name);
    }
}

void applied(const db::Connection& c, const StepSet& s)
{
    std::lock_guard lock(store().m);
    const auto it = store().of.find(&c);
    if (it == store().of.end() || it->second.generation != c.link().generation()) return;
    Known& k = it->second;
    if (s.name) k.versions[QString::fromLatin1(s.name).toLower()] = s.version;
    for (const auto& [name, version] : k.writing) k.versions[name] = version;
    k.writing.clear();
}

void applied_later(const db::Connection& c, const StepSet& s)
{
    std::lock_guard lock(store().m);
    const auto it = store().of.find(&c);
    if (it == store().of.end() || it->second.generation != c.link().generation()) return;
    it->second.later[QString::fromLatin1(s.name).toLower()] = s.version;
}

void write_later_versions(db::Connection& c)
{
    {
        Known& k = known(c);
        std::lock_guard lock(store().m);
        if (k.later.empty()) return;
    }
    record_alone(c, StepSet{nullptr, 0});
}

void record_alone(db::Connection& c, const StepSet& s)
{
    db::Transaction tx(c);
    record_version(c, s);
    // A version, no document: its statement and COMMIT go together.
    tx.commit_in_one_wait();
    applied(c, s);
}

void set_version_back(db::Connection& c, const QString& name, int version)
{
    write(c, name, version);
    std::lock_guard lock(store().m);
    Known& k = store().of[&c];
    k.versions[name.toLower()] = version;
    k.later.erase(name.toLower());
    k.writing.erase(name.toLower());
}

void set_versions_back(db::Connection& c)
{
    Known& k = known(c);
    if (k.table) c.exec(db::writes({kSchemaVersions}, "DELETE FROM schema_versions"));
    std::lock_guard lock(store().m);
    k.versions.clear();
    k.later.clear();
    k.writing.clear();
}

}

#include "engine/common/mdl_master_lists.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/common/mdl_session_check.h"
#include "engine/platform/schema_change_counts.h"
#include <QStringList>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace master_lists {

namespace {

struct Def {
    const char* table;      // the counted table it is read from
    const char* columns;
    const char* where;      // with its parameters first (the firm's for the accounts)
    const char* order;      // columns of the list, in order
    const char* key;        // a column no real row leaves NULL
    const char* name;       // the column names are found by
};

const Def& def_of(Which w)
{
    static const Def accounts{"head_master", "hd_id, hd_nm, pls, tp, gr_id, st, gstn, country, add1, add2, prct",
                              "fid = ?", "hd_nm, hd_id", "hd_id", "hd_nm"};
    static const Def user_accounts{"head_master", "hd_id, hd_nm, pls", "prct = ? AND tp > 2 AND hd_id > 18",
                                   "hd_nm, pls, hd_id", "hd_id", "hd_nm"};
    static const Def items{"item_master", "it_id, it_nm, uom, hsn, sgst, cgst, igst, vat, item_code", "", "it_nm, it_id",
                           "it_id", "it_nm"};
    static const Def states{"states", "state_name, state_code", "state_name IS NOT NULL", "state_name, state_code",
                            "state_name", "state_name"};
    switch (w) {
    case Which::accounts: return accounts;
    case Which::user_accounts: return user_accounts;
    case Which::items: return items;
    case Which::states: return states;
    }
    return accounts;
}

db::Params where_params(Which w, qint64 fid)
{
    if (w == Which::accounts) return {fid};
    if (w == Which::user_accounts) return {Money()};
    return {};
}

struct Kept {
    std::shared_ptr<const List> list;
    qint64 changes = -1;    // the table's count the list was read at (-1: none)
    quint64 checked = 0;
    quint64 own_writes = 0; // this connection's writes of the table when it was checked
};

// Whether the kept list still stands for a lookup that asks about the moment `since`:
// checked after it, and the table not written on this connection since the check (a
// screen that writes the table itself sees its own change at once).
bool stands(const db::Connection& c, Which w, const Kept& k, quint64 since)
{
    return k.list && k.checked > since && c.writes_to(def_of(w).table) == k.own_writes;
}

// The kept lists of one session of one connection; a new session starts afresh.
struct Cache {
    SessionCheck session;
    std::map<std::pair<int, qint64>, Kept> kept;
    std::optional<bool> counted;   // whether the database keeps the counts
};

std::mutex m;
quint64 clock_ = 0;

Cache& cache_of(const db::Connection& c)
{
    static Cache cache;
    if (!cache.session.done(c)) {
        cache = Cache();
        cache.session.note(c);
    }
    return cache;
}

std::pair<int, qint64> key_of(Which w, qint64 fid) { return {int(w), w == Which::accounts ? fid : 0}; }

bool counted(db::Connection& c)
{
    {
        std::lock_guard lock(m);
        const Cache& cache = cache_of(c);
        if (cache.counted) return *cache.counted;
    }
    const bool there = has_column(c, schema::kChangeCounts, "changes");
    std::lock_guard lock(m);
    cache_of(c).counted = there;
    return there;
}

// The check's statement: the list's rows, each with the table's count, only when the count
// differs from `known`; else one row of the count alone (its list columns NULL).
std::pair<QString, db::Params> check_read(db::Connection& c, Which w, qint64 fid, qint64 known)
{
    const Def& d = def_of(w);
    db::Params params = where_params(w, fid);
    const QString where = QString(d.where).isEmpty() ? QString() : QString(" WHERE ") + d.where;
    if (!counted(c))
        return {QString("SELECT -1 AS yb_changes, %1 FROM %2%3 ORDER BY %4").arg(d.columns, d.table, where, d.order),
                params};
    QStringList order;
    for (const QString& col : QString(d.order).split(',')) order << "l." + col.trimmed();
    params.push_back(known);
    const QString sql = QString("SELECT t.changes AS yb_changes, l.* FROM %1 t LEFT JOIN (SELECT %2 FROM %3%4%5 "
                                "(SELECT c2.changes FROM %1 c2 WHERE c2.table_name = '%3') <> ?) l ON 1 = 1 "
                                "WHERE t.table_name = '%3' ORDER BY %6")
                            .arg(schema::kChangeCounts, d.columns, d.table, where, where.isEmpty() ? " WHERE " : " AND ",
                                 order.join(", "));
    return {sql, params};
}

std::shared_ptr<const List> list_of(Which w, db::Rows&& rows)
{
    auto l = std::make_shared<List>();
    const Def& d = def_of(w);
    l->rows = std::move(rows);
    for (size_t i = 0; i < l->rows.size(); ++i) {
        const db::Row& r = l->rows[i];
        if (w != Which::states) l->keys.emplace(r.i64(d.key), i);
        // As the database compares a name: without regard to case, blanks and all.
        const QString name = r.text(d.name).toCaseFolded();
        if (!l->names.contains(name)) l->names.insert(name, i);
    }
    return l;
}

// Takes a check's rows into the kept list.
void take(const db::Connection& c, Which w, qint64 fid, db::Rows&& rows)
{
    const Def& d = def_of(w);
    qint64 changes = -1;
    bool unchanged = false;
    if (!rows.empty()) {
        changes = rows.front().i64("yb_changes");
        // The count alone: the list as kept is current.
        unchanged = rows.size() == 1 && rows.front().is_null(d.key) && changes >= 0;
    }
    std::lock_guard lock(m);
    Kept& k = cache_of(c).kept[key_of(w, fid)];
    if (!unchanged || !k.list || k.changes != changes) {
        // A table without its count row (or a list without the counts) reads whole.
        if (unchanged) rows.clear();
        if (!rows.empty() && rows.front().is_null(d.key)) rows.clear();
        k.list = list_of(w, std::move(rows));
        k.changes = changes;
    }
    k.checked = ++clock_;
    k.own_writes = c.writes_to(d.table);
}

}

const db::Row* List::by_key(qint64 key) const
{
    const auto it = keys.find(key);
    return it == keys.end() ? nullptr : &rows[it->second];
}

const db::Row* List::by_name(const QString& name) const
{
    const auto it = names.find(name);
    return it == names.end() ? nullptr : &rows[*it];
}

QString name_key(Which w, const QString& name)
{
    // A state is looked up by its name as typed, blanks simplified; an item or account by
    // its name trimmed (as the lookups of the database are given them).
    return (w == Which::states ? name.simplified() : name.trimmed()).toCaseFolded();
}

quint64 tick()
{
    std::lock_guard lock(m);
    return clock_;
}

void check_with(ReadsTogether& reads, db::Connection& c, Which which, qint64 fid)
{
    qint64 known = -1;
    {
        std::lock_guard lock(m);
        const auto it = cache_of(c).kept.find(key_of(which, fid));
        if (it != cache_of(c).kept.end() && it->second.list) known = it->second.changes;
    }
    const auto [sql, params] = check_read(c, which, fid, known);
    db::Connection* conn = &c;
    reads.add(sql, params, [conn, which, fid](db::Rows&& rows) { take(*conn, which, fid, std::move(rows)); });
}

std::shared_ptr<const List> list(db::Connection& c, Which which, qint64 fid, quint64 since)
{
    {
        std::lock_guard lock(m);
        const auto it = cache_of(c).kept.find(key_of(which, fid));
        if (it != cache_of(c).kept.end() && stands(c, which, it->second, since)) return it->second.list;
    }
    ReadsTogether reads;
    check_with(reads, c, which, fid);
    reads.run(c);
    return kept(c, which, fid);
}

std::shared_ptr<const List> kept(const db::Connection& c, Which which, qint64 fid)
{
    std::lock_guard lock(m);
    const auto it = cache_of(c).kept.find(key_of(which, fid));
    return it == cache_of(c).kept.end() ? nullptr : it->second.list;
}

namespace {
// The list as kept, checked once when the session has never checked it.
std::shared_ptr<const List> ever_checked(db::Connection& c, Which which, qint64 fid = 0)
{
    return list(c, which, fid, 0);
}
QString select_of(Which which)
{
    const Def& d = def_of(which);
    return QString("SELECT %1 FROM %2").arg(d.columns, d.table);
}
}

std::optional<db::Row> listed_account(db::Connection& c, qint64 fid, qint64 hd_id)
{
    if (const db::Row* r = ever_checked(c, Which::accounts, fid)->by_key(hd_id)) return *r;
    return c.first(select_of(Which::accounts) + " WHERE hd_id = ? AND fid = ?", {hd_id, fid});
}

std::optional<db::Row> listed_account(db::Connection& c, qint64 fid, const QString& name)
{
    if (const db::Row* r = ever_checked(c, Which::accounts, fid)->by_name(name_key(Which::accounts, name))) return *r;
    return c.first(select_of(Which::accounts) + " WHERE fid = ? AND hd_nm = ? ORDER BY hd_id", {fid, name});
}

std::optional<db::Row> listed_item(db::Connection& c, const QString& name)
{
    if (const db::Row* r = ever_checked(c, Which::items)->by_name(name_key(Which::items, name))) return *r;
    return c.first(select_of(Which::items) + " WHERE it_nm = ? ORDER BY it_id LIMIT 1", {name.trimmed()});
}

std::optional<db::Row> listed_item(db::Connection& c, qint64 it_id)
{
    if (const db::Row* r = ever_checked(c, Which::items)->by_key(it_id)) return *r;
    return c.first(select_of(Which::items) + " WHERE it_id = ?", {it_id});
}

namespace {

bool offered(const db::Row& r, Accounts which)
{
    if (which == Accounts::all) return true;
    const qint64 tp = r.i64("tp");
    const bool party = !r.is_null("tp") && (tp == 1 || tp == 2 || tp == 5);
    switch (which) {
    case Accounts::all: return true;
    case Accounts::others: return !r.is_null("tp") && tp > 2;
    case Accounts::parties: return party;
    case Accounts::debtor_creditor_parties: return party && (r.i64("gr_id") == 21 || r.i64("gr_id") == 22);
    }
    return false;
}

}

std::vector<Entry> accounts_like(const List& accounts, const QString& prefix, Accounts which, bool distinct_places,
                                 db::Backend backend)
{
    std::vector<Entry> out;
    for (const db::Row& r : accounts.rows) {
        const QString name = r.text("hd_nm");
        if (!name.startsWith(prefix, Qt::CaseInsensitive) || !offered(r, which)) continue;
        out.push_back({name, r.text("pls"), r.is_null("pls"), r.i64("hd_id")});
    }
    if (!distinct_places) return out;
    // The rows come by name: a run of one name (without regard to case) sorted by place,
    // each name and place once.
    std::vector<Entry> distinct;
    for (size_t from = 0; from < out.size();) {
        size_t to = from + 1;
        while (to < out.size() && out[to].name.compare(out[from].name, Qt::CaseInsensitive) == 0) ++to;
        std::vector<Entry> run(out.begin() + qsizetype(from), out.begin() + qsizetype(to));
        const bool nulls_first = backend == db::Backend::SQLite;
        std::stable_sort(run.begin(), run.end(), [nulls_first](const Entry& a, const Entry& b) {
            if (a.place_null != b.place_null) return nulls_first ? a.place_null : b.place_null;
            return a.place.compare(b.place, Qt::CaseInsensitive) < 0;
        });
        std::set<QString> seen;
        for (Entry& e : run)
            if (seen.insert(e.place_null ? QString("\n") : "=" + e.place.toCaseFolded()).second)
                distinct.push_back(std::move(e));
        from = to;
    }
    return distinct;
}

QStringList item_names_like(const List& items, const QString& prefix, bool with_hsn)
{
    QStringList out;
    for (const db::Row& r : items.rows) {
        const QString name = r.text("it_nm");
        if (r.is_null("it_nm") || !name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        if (with_hsn && r.is_null("hsn")) continue;
        out << name;
    }
    return out;
}

}

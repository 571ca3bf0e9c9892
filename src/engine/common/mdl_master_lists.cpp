#include "engine/common/mdl_master_lists.h"
#include "engine/platform/schema_change_counts.h"
#include <QStringList>
#include <atomic>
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

// What the cache holds of a list: its rows, the table's count they were read at (none:
// not known) and the tick of its last check.
struct CachedList {
    std::shared_ptr<const List> list;
    std::optional<qint64> changes;
    quint64 checked = 0;
};

std::atomic<quint64> clock_{0};

QString key_of(Which w, qint64 fid)
{
    return QString("master_lists:%1:%2").arg(int(w)).arg(w == Which::accounts ? fid : 0);
}

std::shared_ptr<const CachedList> cached_entry(const db::Connection& c, Which w, qint64 fid)
{
    return c.cache().find<CachedList>(key_of(w, fid));
}

// SQLite: whether the database keeps the counts (an older one, or one restored from an
// older backup, may not). A server's lists need none.
bool counted(const db::Connection& c)
{
    if (!c.is_sqlite()) return true;
    static const QString key = "master_lists:counted";
    if (const auto there = c.cache().find<bool>(key)) return *there;
    // Asked of the database itself: the catalog a session read may be older than its file.
    const bool there = c.catalog().column_exists(schema::kChangeCounts, "changes");
    c.cache().keep(key, std::make_shared<const bool>(there), {schema::kChangeCounts});
    return there;
}

// What the check compares: on SQLite the table's change count; on a server, which tells
// every change, the stamp of the told tables and their triggers (a restore, a table made
// again, a load with the triggers disabled move it), read once with the told columns (`s`),
// so the check needs no table of its own there.
QString stamp_of(const db::Connection& c, const Def& d)
{
    if (c.is_sqlite())
        return QString("(SELECT c2.changes FROM %1 c2 WHERE c2.table_name = '%2')").arg(schema::kChangeCounts, d.table);
    return "s.yb_told_stamp";
}

// The check's statement. With `known` (a cached list still valid): the list's rows, each
// with the stamp, only when the stamp differs from it (or, on a server, the session no
// longer listens), else one row of the stamp alone (its list columns NULL). Without: the
// list whole, with its stamp. Each row also tells what schema::told_columns tell (on a
// server: whether the table's changes are told, and the session still listens).
std::pair<QString, db::Params> check_read(const db::Connection& c, Which w, qint64 fid, std::optional<qint64> known)
{
    const Def& d = def_of(w);
    db::Params params = where_params(w, fid);
    const QString where = QString(d.where).isEmpty() ? QString() : QString(" WHERE ") + d.where;
    const QString told = schema::told_columns(c.backend(), {d.table});
    if (!counted(c))
        return {QString("SELECT NULL AS yb_changes, %1, %2 FROM %3%4 ORDER BY %5")
                    .arg(told, d.columns, d.table, where, d.order),
                params};
    QStringList order;
    for (const QString& col : QString(d.order).split(',')) order << "l." + col.trimmed();
    QString differs;
    if (known) {
        params.push_back(*known);
        differs = QString("%1EXISTS (SELECT 1 FROM t WHERE t.yb_changes IS NULL OR t.yb_changes <> ? OR t.yb_listening "
                          "= 0)")
                      .arg(where.isEmpty() ? " WHERE " : " AND ");
    }
    const QString sql = QString("WITH s AS (SELECT %1), t AS (SELECT %2 AS yb_changes, s.* FROM s) SELECT t.*, l.* FROM t "
                                "LEFT JOIN (SELECT %3 FROM %4%5%6) l ON 1 = 1 ORDER BY %7")
                            .arg(told, stamp_of(c, d), d.columns, d.table, where, differs, order.join(", "));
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

// Takes a check's rows: the list they bring (or the cached one, when they say it is
// current), cached where the database notifies its table's changes.
std::shared_ptr<const List> take(const db::Connection& c, Which w, qint64 fid,
                                 std::shared_ptr<const CachedList> before, db::Rows&& rows)
{
    const Def& d = def_of(w);
    auto k = std::make_shared<CachedList>();
    // On a server a list is cached while its table's changes are told; SQLite's
    // data_version tells of every change.
    bool keep = c.is_sqlite();
    if (!rows.empty()) {
        const db::Row& first = rows.front();
        if (!first.is_null("yb_changes")) k->changes = first.i64("yb_changes");
        keep = schema::take_told(c, first);
    }
    // The count alone: the cached list is current.
    if (before && rows.size() == 1 && rows.front().is_null(d.key) && k->changes && k->changes == before->changes) {
        k->list = before->list;
    } else {
        if (!rows.empty() && rows.front().is_null(d.key)) rows.clear();
        k->list = list_of(w, std::move(rows));
    }
    k->checked = ++clock_;
    if (keep) c.cache().keep(key_of(w, fid), k, {d.table});
    else c.cache().invalidate(key_of(w, fid));
    return k->list;
}

// Adds the check to `reads`; the list it brings goes to `out` when given.
void add_check(ReadsTogether& reads, const db::Connection& c, Which which, qint64 fid,
               std::shared_ptr<std::shared_ptr<const List>> out)
{
    const std::shared_ptr<const CachedList> before = cached_entry(c, which, fid);
    const auto [sql, params] = check_read(c, which, fid, before ? before->changes : std::nullopt);
    const db::Connection* conn = &c;
    reads.add(sql, params, [conn, which, fid, before, out](db::Rows&& rows) {
        auto l = take(*conn, which, fid, before, std::move(rows));
        if (out) *out = std::move(l);
    });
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

quint64 tick() { return clock_; }

void check_with(ReadsTogether& reads, db::Connection& c, Which which, qint64 fid)
{
    add_check(reads, c, which, fid, nullptr);
}

std::shared_ptr<const List> list(db::Connection& c, Which which, qint64 fid, quint64 since)
{
    // Cached and valid (as far as the notifications go), and revalidated by its count once
    // after the moment `since` (a database restored on a server notifies no one).
    if (const auto k = cached_entry(c, which, fid); k && k->checked > since) return k->list;
    ReadsTogether reads;
    auto out = std::make_shared<std::shared_ptr<const List>>();
    add_check(reads, c, which, fid, out);
    reads.run(c);
    return *out;
}

std::shared_ptr<const List> kept(const db::Connection& c, Which which, qint64 fid)
{
    const auto k = cached_entry(c, which, fid);
    return k ? k->list : nullptr;
}

namespace {
// The cached list, revalidated once when the session has never checked it.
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
    const auto accounts = ever_checked(c, Which::accounts, fid);
    if (const db::Row* r = accounts->by_key(hd_id)) return *r;
    return c.first(select_of(Which::accounts) + " WHERE hd_id = ? AND fid = ?", {hd_id, fid});
}

std::optional<db::Row> listed_account(db::Connection& c, qint64 fid, const QString& name)
{
    const auto accounts = ever_checked(c, Which::accounts, fid);
    if (const db::Row* r = accounts->by_name(name_key(Which::accounts, name))) return *r;
    return c.first(select_of(Which::accounts) + " WHERE fid = ? AND hd_nm = ? ORDER BY hd_id", {fid, name});
}

std::optional<db::Row> listed_item(db::Connection& c, const QString& name)
{
    const auto items = ever_checked(c, Which::items);
    if (const db::Row* r = items->by_name(name_key(Which::items, name))) return *r;
    return c.first(select_of(Which::items) + " WHERE it_nm = ? ORDER BY it_id LIMIT 1", {name.trimmed()});
}

std::optional<db::Row> listed_item(db::Connection& c, qint64 it_id)
{
    const auto items = ever_checked(c, Which::items);
    if (const db::Row* r = items->by_key(it_id)) return *r;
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

namespace {

// The rows come by name: each run of one name (without regard to case) sorted by place as
// the database sorts it (an empty place first on SQLite, last on a server).
void sort_runs_by_place(std::vector<Entry>& entries, db::Backend backend, bool distinct)
{
    std::vector<Entry> sorted;
    for (size_t from = 0; from < entries.size();) {
        size_t to = from + 1;
        while (to < entries.size() && entries[to].name.compare(entries[from].name, Qt::CaseInsensitive) == 0) ++to;
        std::vector<Entry> run(entries.begin() + qsizetype(from), entries.begin() + qsizetype(to));
        const bool nulls_first = backend == db::Backend::SQLite;
        std::stable_sort(run.begin(), run.end(), [nulls_first](const Entry& a, const Entry& b) {
            if (a.place_null != b.place_null) return nulls_first ? a.place_null : b.place_null;
            return a.place.compare(b.place, Qt::CaseInsensitive) < 0;
        });
        std::set<QString> seen;
        for (Entry& e : run)
            if (!distinct || seen.insert(e.place_null ? QString("\n") : "=" + e.place.toCaseFolded()).second)
                sorted.push_back(std::move(e));
        from = to;
    }
    entries = std::move(sorted);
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
    if (distinct_places) sort_runs_by_place(out, backend, true);
    return out;
}

std::vector<Entry> accounts_by_name_and_place(const List& accounts, const QString& prefix, db::Backend backend)
{
    std::vector<Entry> out = accounts_like(accounts, prefix, Accounts::all, false, backend);
    sort_runs_by_place(out, backend, false);
    return out;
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

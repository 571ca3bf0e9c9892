#include "engine/common/mdl_account_lookups.h"
#include "engine/common/lots/lots.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_master_lists.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/sql_marks.h"
#include <QHash>
#include <memory>
#include <QSet>
#include "engine/common/mdl_messages.h"

namespace {

// What read_heads_ahead prefetched, for the transaction it was read in.
struct HeadsReadAhead {
    const db::Connection* c = nullptr;
    quint64 serial = 0;
    qint64 fid = 0;
    QHash<QString, std::optional<qint64>> by_name;   // lower case; nullopt: the firm has none
    QSet<qint64> ids;
    bool answered = true;   // false while its read is pipelined and not yet answered
    // Names (lower case) the firm had no account of when read while the transaction kept
    // every other writer out: none can have been added since but by the transaction itself.
    QSet<QString> absent_under_lock;
    // On a server, the keys taken ahead for the items' accounts the firm has none of (lower
    // case names): an account made with its key goes in with the save's rows, no wait of its
    // own.
    QHash<QString, qint64> reserved;
};
// A copy of the program works its saves on one thread; the suites run two copies on two.
HeadsReadAhead& heads_ahead()
{
    thread_local HeadsReadAhead h;
    return h;
}
const HeadsReadAhead* heads_ahead_for(const db::Connection& c, qint64 fid)
{
    HeadsReadAhead& h = heads_ahead();
    if (h.c != &c || h.serial == 0 || h.serial != c.transaction().transaction_serial() || h.fid != fid) return nullptr;
    // What was pipelined is waited for before anything is looked up in it.
    if (!h.answered) {
        c.settle();
        h.answered = true;
    }
    return &h;
}

std::optional<qint64> head_named_in_database(const db::Connection& c, qint64 fid, const QString& name)
{
    return heads::first_of_name(c, fid, name);
}
}

std::optional<qint64> head_of_firm_named(const db::Connection& c, qint64 fid, const QString& name)
{
    if (const HeadsReadAhead* h = heads_ahead_for(c, fid))
        if (const auto found = h->by_name.constFind(name.toLower()); found != h->by_name.constEnd()) return *found;
    return head_named_in_database(c, fid, name);
}

void read_heads_ahead(const db::Connection& c, qint64 fid, const QStringList& names, const std::vector<qint64>& ids,
                      const ItemAccounts& named_after)
{
    if (c.transaction().transaction_serial() == 0) return;
    HeadsReadAhead& h = heads_ahead();
    if (!heads_ahead_for(c, fid)) h = HeadsReadAhead{&c, c.transaction().transaction_serial(), fid, {}, {}};
    QStringList wanted;
    for (const QString& n : names)
        if (!n.isEmpty() && !h.by_name.contains(n.toLower()) && !wanted.contains(n, Qt::CaseInsensitive)) wanted << n;
    std::vector<qint64> wanted_ids;
    for (qint64 id : ids)
        if (id > 0 && !h.ids.contains(id)) wanted_ids.push_back(id);
    if (wanted.isEmpty() && wanted_ids.empty() && named_after.items.empty()) return;
    db::Params params{fid};
    QStringList either;
    if (!wanted.isEmpty()) {
        either << "hd_nm IN (" + db::marks(size_t(wanted.size())) + ")";
        for (const QString& n : wanted) params.push_back(n);
    }
    if (!wanted_ids.empty()) {
        either << "hd_id IN (" + db::marks(wanted_ids.size()) + ")";
        for (qint64 id : wanted_ids) params.push_back(id);
    }
    for (const QString& n : wanted) h.by_name.insert(n.toLower(), std::nullopt);
    const bool locked = c.transaction().writers_held_off();
    if (locked)
        for (const QString& n : wanted) h.absent_under_lock.insert(n.toLower());
    // Sent with the save's next statement that waits; the first look in it waits for it.
    h.answered = false;
    try {
        if (!either.isEmpty())
            c.ahead().read_ahead("SELECT hd_id, hd_nm FROM head_master WHERE fid = ? AND (" + either.join(" OR ") +
                             ") ORDER BY hd_id",
                         params, [&h](db::Row&& r) {
                             const qint64 id = r.i64("hd_id");
                             h.ids.insert(id);
                             // The first account of a name, as a look by name finds it.
                             std::optional<qint64>& by_name = h.by_name[r.text("hd_nm").toLower()];
                             if (!by_name) by_name = id;
                         });
        // The items' accounts by the items' stored names (compared as an account's name is,
        // without regard to case): a name the firm has no account of is known as such.
        if (!named_after.items.empty()) {
            db::Params p{named_after.suffix, fid, named_after.suffix};
            for (qint64 id : named_after.items) p.push_back(id);
            c.ahead().read_ahead("SELECT i.it_nm || ? AS hd_nm, h.hd_id FROM item_master i LEFT JOIN head_master h ON h.fid = ? "
                         "AND h.hd_nm = CAST(i.it_nm || ? AS CITEXT) WHERE i.it_id IN (" +
                             db::marks(named_after.items.size()) + ") ORDER BY h.hd_id",
                         p, [&h, locked](db::Row&& r) {
                             const QString name = r.text("hd_nm").toLower();
                             if (r.is_null("hd_id")) {
                                 if (!h.by_name.contains(name)) {
                                     h.by_name.insert(name, std::nullopt);
                                     if (locked) h.absent_under_lock.insert(name);
                                 }
                                 return;
                             }
                             const qint64 id = r.i64("hd_id");
                             h.ids.insert(id);
                             std::optional<qint64>& by_name = h.by_name[name];
                             if (!by_name) by_name = id;
                         });
            // Their keys, should the save make them (a key not used is never used).
            if (locked && !c.is_sqlite())
                c.ahead().read_ahead("SELECT i.it_nm || ? AS hd_nm, nextval(pg_get_serial_sequence('head_master', 'hd_id')) AS "
                             "k FROM item_master i WHERE i.it_id IN (" + db::marks(named_after.items.size()) +
                                 ") AND NOT EXISTS (SELECT 1 FROM head_master h WHERE h.fid = ? AND h.hd_nm = "
                                 "CAST(i.it_nm || ? AS CITEXT))",
                             [&] {
                                 db::Params keys{named_after.suffix};
                                 for (qint64 id : named_after.items) keys.push_back(id);
                                 keys.push_back(fid);
                                 keys.push_back(named_after.suffix);
                                 return keys;
                             }(),
                             [&h](db::Row&& r) { h.reserved.insert(r.text("hd_nm").toLower(), r.i64("k")); });
        }
    } catch (...) {
        h = HeadsReadAhead{};
        throw;
    }
}

void reserve_head_keys_ahead(const db::Connection& c, qint64 fid, const QStringList& names)
{
    const quint64 serial = c.transaction().transaction_serial();
    if (c.is_sqlite() || serial == 0 || !c.transaction().writers_held_off()) return;
    // The transaction's look-ups are kept as they are (a look in them now would wait for the
    // reads they sent).
    HeadsReadAhead& h = heads_ahead();
    if (h.c != &c || h.serial != serial || h.fid != fid) h = HeadsReadAhead{&c, serial, fid, {}, {}};
    for (const QString& n : names) {
        const QString lower = n.toLower();
        if (n.isEmpty() || h.reserved.contains(lower)) continue;
        h.reserved.insert(lower, 0);
        c.ahead().read_ahead("SELECT nextval(pg_get_serial_sequence('head_master', 'hd_id')) AS k WHERE NOT EXISTS"
                             " (SELECT 1 FROM head_master WHERE fid = ? AND hd_nm = ?)",
                             {fid, n}, [&h, lower](db::Row&& r) { h.reserved.insert(lower, r.i64("k")); });
    }
}

std::vector<qint64> heads_not_read_ahead(const db::Connection& c, qint64 fid, const std::vector<qint64>& ids)
{
    const HeadsReadAhead* h = heads_ahead_for(c, fid);
    if (!h) return ids;
    std::vector<qint64> out;
    for (qint64 id : ids)
        if (!h->ids.contains(id)) out.push_back(id);
    return out;
}

void settle_with_heads(const db::Connection& c, qint64 fid)
{
    // Every read sent ahead, not only the accounts' (a save that asked for no account but
    // its other reads went ahead too).
    c.settle();
    heads_ahead_for(c, fid);
}

qint64 head_id_by_name(const Books& b, const QString& name) { return head_of_firm_named(b.db, b.fid, name).value_or(0); }

qint64 listed_head_id_by_name(const Books& b, const QString& name)
{
    const auto r = master_lists::listed_account(b.db, b.fid, name);
    return r ? r->i64("hd_id") : 0;
}

qint64 head_id_by_name_and_place(const Books& b, const QString& name, const QString& place)
{
    auto row = b.db.first("SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ? AND pls = ? ORDER BY hd_id",
                          {b.fid, name, place});
    return row ? row->i64("hd_id") : 0;
}

qint64 head_id_and_type_by_name(const Books& b, const QString& name) { return head_id_by_name(b, name); }

QString head_name_by_id(const Books& b, qint64 hd_id)
{
    return heads::name_of(b.db, b.fid, hd_id).value_or(QString());
}

std::optional<QString> head_place_and_mobile(const Books& b, qint64 hd_id)
{
    auto row = b.db.first("SELECT pls FROM head_master WHERE hd_id = ? AND fid = ? AND pls IS NOT NULL", {hd_id, b.fid});
    if (!row) return std::nullopt;
    return row->text("pls");
}

HeadDetails load_head_details(const Books& b, qint64 hd_id, HeadDetails before)
{
    return load_head_details_from(
        b.db.first("SELECT hd_nm, pls, add1, st, gstn FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, b.fid}),
        std::move(before));
}

HeadDetails load_head_details_from(const std::optional<db::Row>& row, HeadDetails before)
{
    HeadDetails d = std::move(before);
    d.found_head_state.clear();
    d.found_head_gstn.clear();
    if (!row) return d;
    d.found_head_name = row->text("hd_nm");
    d.found_head_place = row->is_null("pls") ? " --" : row->text("pls");
    d.found_head_address = row->is_null("add1") ? " --" : row->text("add1");
    d.found_head_state = row->text("st");
    d.found_head_gstn = row->text("gstn");
    return d;
}

QString head_tin_by_id(const Books& b, qint64 hd_id)
{
    auto row = b.db.first("SELECT tin FROM head_master WHERE hd_id = ?", {hd_id});
    return row && !row->is_null("tin") ? row->text("tin") : QString("----");
}

QString place_of_head(const Books& b, qint64 hd_id)
{
    const QVariant v = b.db.scalar("SELECT pls FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, b.fid});
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

VoucherHead load_voucher_head(const Books& b, qint64 v_no, VoucherHead before)
{
    VoucherHead v = std::move(before);
    v.voucher_head_id = 0;
    try {
        const std::optional<qint64> agent = lots::old_lot_agent_of_voucher(b.db, b.fid, v_no);
        if (!agent) return v;
        v.voucher_head_id = *agent;
        static_cast<HeadDetails&>(v) = load_head_details(b, v.voucher_head_id, std::move(static_cast<HeadDetails&>(v)));
        v.account_place = place_of_head(b, v.voucher_head_id);
    } catch (const db::Error& e) {
        show_error(e);
    }
    return v;
}

qint64 lookup_id_by_value(const Books& b, const QString& table, const QString& column, const QString& value,
                          const QString& result_column)
{
    auto row = b.db.first("SELECT " + db::checked_identifier(result_column) + " FROM " + db::checked_identifier(table) +
                              " WHERE " + db::checked_identifier(column) + " = ?",
                          {value});
    return row ? row->i64(result_column) : 0;
}

qint64 find_or_create_head(db::Connection& c, qint64 fid, const QString& name, int tp, qint64 gr_id)
{
    if (auto id = head_of_firm_named(c, fid, name)) return *id;
    gr_id = group_of_new_account(name, gr_id);
    // Look again under the firm's lock, so that no other writer adds the account between the
    // look and the add, unless the transaction found it missing while it already kept them
    // out. On a server, in a transaction of its own, the look and the new account's key
    // (from its sequence) are read first and the lock goes with the account's row and
    // COMMIT, the look read again under it (db::run_save).
    const QString lower = name.toLower();
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("head_master", fid);
        const HeadsReadAhead* ahead = heads_ahead_for(c, fid);
        const bool absent_under_lock = ahead && ahead->absent_under_lock.contains(lower);
        if (!absent_under_lock)
            if (auto id = head_named_in_database(c, fid, name)) {
                tx.commit();
                return *id;
            }
        // An account made here has no TIN or GSTIN: an unregistered dealer (1), as the
        // start-up would mark it. One whose key was taken ahead goes with the save's next
        // statements.
        qint64 id = absent_under_lock ? ahead->reserved.value(lower, 0) : 0;
        if (id > 0) heads_ahead().reserved.remove(lower);
        else if (!c.is_sqlite())
            id = c.scalar("SELECT nextval(pg_get_serial_sequence('head_master', 'hd_id'))").toLongLong();
        if (id > 0)
            c.exec(heads::sql("INSERT INTO head_master (hd_id, fid, hd_nm, tp, gr_id, dlr_type) VALUES (?, ?, ?, ?, ?, ?)"),
                   {id, fid, name, tp, gr_id, 1});
        else
            id = c.insert(heads::sql("INSERT INTO head_master (fid, hd_nm, tp, gr_id, dlr_type) VALUES (?, ?, ?, ?, ?)"),
                          {fid, name, tp, gr_id, 1}, "hd_id");
        tx.commit();
        if (heads_ahead_for(c, fid)) {
            heads_ahead().by_name.insert(lower, id);
            heads_ahead().ids.insert(id);
        }
        return id;
    });
}

qint64 make_head_unless_named(db::Connection& c, qint64 fid, const QString& name, int tp, qint64 gr_id)
{
    // The firm's lock goes with the add, the read of the account and COMMIT, in one batch:
    // nothing waits for it before.
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("head_master", fid);
        // An account made here has no TIN or GSTIN: an unregistered dealer (1), as the
        // start-up would mark it.
        c.exec(heads::sql("INSERT INTO head_master (fid, hd_nm, tp, gr_id, dlr_type) SELECT ?, ?, ?, ?, ? "
                          "WHERE NOT EXISTS (SELECT 1 FROM head_master WHERE fid = ? AND hd_nm = ?)"),
               {fid, name, tp, group_of_new_account(name, gr_id), 1, fid, name});
        auto id = std::make_shared<qint64>(0);
        const auto [by_name, by_name_params] = heads::first_of_name_read(fid, name);
        c.ahead().read_ahead(by_name, by_name_params, [id](db::Row&& r) {
            if (*id == 0) *id = r.i64("hd_id");
        });
        tx.commit();
        return *id;
    });
}

qint64 head_id_by_name_or_create(const Books& b, const QString& name)
{
    return find_or_create_head(b.db, b.fid, name, 100, group_ids::others);
}

qint64 head_id_by_name_or_create_tp3(const Books& b, const QString& name)
{
    return find_or_create_head(b.db, b.fid, name, 3, group_ids::others);
}

qint64 cash_account_id(const Books& b) { return head_id_by_name_or_create_tp3(b, kCashAccount); }

qint64 make_cash_account(const Books& b) { return make_head_unless_named(b.db, b.fid, kCashAccount, 3, group_ids::others); }

void cash_account_read_with(const Books& b, ReadsTogether& reads, std::function<void(qint64)> found)
{
    const auto [sql, params] = heads::first_of_name_read(b.fid, QString(kCashAccount));
    reads.add(sql, params, [found = std::move(found)](db::Rows&& rows) {
        found(rows.empty() ? 0 : rows.front().i64("hd_id"));
    });
}

qint64 head_id_by_name_or_create_in_group(const Books& b, const QString& name, qint64 gid)
{
    return find_or_create_head(b.db, b.fid, name, 3, gid);
}

QStringList head_names_like(db::Connection& c, qint64 fid, const QString& prefix, quint64 since)
{
    QStringList names;
    const auto accounts = master_lists::list(c, master_lists::Which::accounts, fid, since);
    for (const master_lists::Entry& e : master_lists::accounts_like(*accounts, prefix, master_lists::Accounts::all, false,
                                                                     c.backend()))
        if (names.isEmpty() || names.last().compare(e.name, Qt::CaseInsensitive) != 0) names << e.name;
    return names;
}

QStringList accounts_named_like(db::Connection& c, qint64 fid, const QString& prefix, quint64 since)
{
    QStringList out;
    const auto accounts = master_lists::list(c, master_lists::Which::accounts, fid, since);
    for (const master_lists::Entry& e : master_lists::accounts_by_name_and_place(*accounts, prefix, c.backend()))
        out << e.name + "--" + e.place;
    return out;
}

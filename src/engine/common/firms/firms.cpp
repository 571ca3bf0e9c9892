/*
 * Holds the statements on firm_master, trnct_master and states, split into the namespaces firms
 * and states. Functions ending in `_read` only hand back a statement with its values for a batch;
 * the others run at once on the connection given or on that of the books. Updates name the table
 * they change through db::writes.
 */
#include "engine/common/firms/firms.h"

namespace firms {

db::Rows ids_and_names(db::Connection& c) { return c.query("SELECT fid, fnm FROM firm_master ORDER BY fid"); }

std::pair<QString, db::Params> any_read() { return {"SELECT fid FROM firm_master LIMIT 1", {}}; }

std::optional<qint64> id_of_exact_name(db::Connection& c, const QString& name)
{
    const auto r = c.first("SELECT fid FROM firm_master WHERE fnm = ?", {name});
    if (!r) return std::nullopt;
    return r->i64("fid");
}

std::optional<db::Row> report_heading(const Books& b)
{
    return b.db.first("SELECT fnm, pls, ttl, adrs, pan, gstn, tin FROM firm_master WHERE fid = ?", {b.fid});
}

bool bills_by_quantity(const Books& b)
{
    const auto r = b.db.first("SELECT qty_billing FROM firm_master WHERE fid = ?", {b.fid});
    // A firm without a row and a firm with the flag off give the same answer.
    return r && r->flag("qty_billing");
}

QVariant previous_year_id(db::Connection& c, qint64 fid)
{
    return c.scalar("SELECT old_fid FROM firm_master WHERE fid = ?", {fid});
}

std::optional<db::Row> state_row(db::Connection& c, qint64 fid)
{
    return c.first("SELECT st FROM firm_master WHERE fid = ?", {fid});
}

std::pair<QString, db::Params> gstn_read(qint64 fid) { return {"SELECT gstn FROM firm_master WHERE fid = ?", {fid}}; }

std::optional<db::Row> gstn_row(db::Connection& c, qint64 fid)
{
    // Takes its statement from gstn_read, so the lone read and the batched one cannot drift apart.
    const auto [sql, params] = gstn_read(fid);
    return c.first(sql, params);
}

// The result of the update is dropped here and in the two setters below, so a caller is not told
// when no firm has this id.
void set_gstn(db::Connection& c, qint64 fid, const QString& gstn)
{
    c.exec(db::writes({"firm_master"}, "UPDATE firm_master SET gstn = ? WHERE fid = ?"), {gstn, fid});
}

void set_short_code(db::Connection& c, qint64 fid, const QString& code)
{
    c.exec(db::writes({"firm_master"}, "UPDATE firm_master SET short_code = ? WHERE fid = ?"), {code, fid});
}

void set_recent_backup(db::Connection& c, qint64 fid, const QString& text)
{
    c.exec(db::writes({"firm_master"}, "UPDATE firm_master SET recent_backup = ? WHERE fid = ?"), {text, fid});
}

std::optional<db::Row> latest_year(db::Connection& c)
{
    // Years lacking either day are passed over, and the latest is judged by the last day, not by
    // the order in which years were added.
    return c.first("SELECT yr_fr, yr_to FROM trnct_master WHERE yr_fr IS NOT NULL AND yr_to IS NOT NULL "
                   "ORDER BY yr_to DESC LIMIT 1");
}

qint64 add(db::Connection& c, const std::vector<std::pair<QString, db::Param>>& values, const QString& key_column)
{
    return c.insert_row("firm_master", values, key_column);
}

}  // namespace firms

namespace states {

std::optional<QString> code_of(db::Connection& c, const QString& name)
{
    const auto r = c.first("SELECT state_code FROM states WHERE state_name = ? ORDER BY state_code LIMIT 1", {name});
    if (!r) return std::nullopt;
    return r->text("state_code");
}

std::optional<db::Row> lowest_code_row(db::Connection& c, const QString& name)
{
    // MIN without grouping gives one row even when nothing matches, so callers must test the value
    // for null, not the row for absence. code_of gives nullopt in that case.
    return c.first("SELECT MIN(state_code) AS state_code FROM states WHERE state_name = ?", {name});
}

namespace {
QStringList names_of(const db::Rows& rows)
{
    QStringList out;
    for (const db::Row& r : rows) out << r.text("state_name");
    return out;
}
}

QStringList names_sorted(db::Connection& c)
{
    return names_of(c.query("SELECT DISTINCT state_name FROM states ORDER BY state_name"));
}

// Without an ORDER BY the order may change from one call to the next.
QStringList names(const Books& b) { return names_of(b.db.query("SELECT DISTINCT state_name FROM states")); }

std::pair<QString, db::Params> named_read()
{
    return {"SELECT DISTINCT state_name FROM states WHERE state_name IS NOT NULL ORDER BY state_name", {}};
}

void set_code(db::Connection& c, const QString& name, const QString& code)
{
    // Changes every row of that name, and adds none when the name is not stored.
    c.exec(db::writes({"states"}, "UPDATE states SET state_code = ? WHERE state_name = ?"), {code, name});
}

}  // namespace states

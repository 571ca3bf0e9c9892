#include "engine/common/lots/lots.h"
#include "engine/common/mdl_chili_account.h"
#include <QStringList>

namespace lots {

// --- Bags -------------------------------------------------------------------------------

void insert_bags(db::Connection& c, const std::vector<Columns>& rows)
{
    if (rows.empty()) return;
    QStringList names;
    for (const auto& col : rows.front()) names << db::checked_identifier(col.first);
    std::vector<db::Params> params;
    params.reserve(rows.size());
    for (const Columns& row : rows) {
        db::Params p;
        p.reserve(row.size());
        for (const auto& col : row) p.push_back(col.second);
        params.push_back(std::move(p));
    }
    c.exec_many("INSERT INTO ind_wt_master (" + names.join(",") + ") VALUES (" +
                    QStringList(QList<QString>(names.size(), "?")).join(",") + ")",
                params);
}

void insert_bag(db::Connection& c, const Columns& columns) { c.insert_row("ind_wt_master", columns); }

Weight bags_weight_of_day(db::Connection& c, qint64 lot_code, const QDate& date)
{
    return Weight::from_db(c.scalar("SELECT " + bag_weight_sum_sql() + " FROM ind_wt_master WHERE lot_code = ? "
                                    "AND tranct_date = ?",
                                    {lot_code, date}));
}

qint64 largest_andgi_serial(db::Connection& c, qint64 fid)
{
    return c.scalar("SELECT COALESCE(MAX(andgi_sr_no), 0) FROM ind_wt_master WHERE fid = ?", {fid}).toLongLong();
}

int set_bag_weight(db::Connection& c, qint64 sr_no, qint64 lot_code, double weight, qint64 edit_id)
{
    return c.exec("UPDATE ind_wt_master SET ind_wt = ?, edit_id = ? WHERE sr_no = ? AND lot_code = ?",
                  {weight, edit_id, sr_no, lot_code});
}

int delete_bag(db::Connection& c, qint64 sr_no, qint64 lot_code)
{
    return c.exec("DELETE FROM ind_wt_master WHERE sr_no = ? AND lot_code = ?", {sr_no, lot_code});
}

db::Rows bag_weights_of_days(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    return c.query(
        "SELECT d.lot_code, d.tranct_date, " + bag_weight_sum_sql("b") + " AS wt "
        "FROM daily_entry_master d JOIN ind_wt_master b ON b.lot_code = d.lot_code AND b.tranct_date = d.tranct_date "
        "WHERE d.fid = ? AND d.tranct_date >= ? AND d.tranct_date <= ? GROUP BY d.lot_code, d.tranct_date",
        {fid, from, to});
}

// --- A lot ------------------------------------------------------------------------------

int update_lot(db::Connection& c, qint64 fid, qint64 lot_code, const Columns& figures)
{
    QStringList sets;
    db::Params params;
    for (const auto& [col, value] : figures) {
        sets << db::checked_identifier(col) + " = ?";
        params.push_back(value);
    }
    params.push_back(lot_code);
    params.push_back(fid);
    return c.exec("UPDATE daily_entry_master SET " + sets.join(", ") + " WHERE lot_code = ? AND fid = ?", params);
}

std::optional<bool> is_billed(db::Connection& c, qint64 lot_code)
{
    const auto row = c.first("SELECT purchase_bill_number FROM daily_entry_master WHERE lot_code = ?", {lot_code});
    if (!row) return std::nullopt;
    return !row->is_null("purchase_bill_number");
}

std::optional<qint64> first_lot_code(db::Connection& c, qint64 fid, const QDate& date, qint64 agent_id,
                                     qint64 lot_number)
{
    const auto stored = c.first("SELECT lot_code FROM daily_entry_master WHERE tranct_date = ? AND hd_id = ? "
                                "AND lot_number = ? AND fid = ? ORDER BY lot_code LIMIT 1",
                                {date, agent_id, lot_number, fid});
    if (!stored) return std::nullopt;
    return stored->i64("lot_code");
}

std::optional<db::Row> find_by_number(db::Connection& c, qint64 fid, const QDate& date, qint64 agent_id,
                                      qint64 lot_number)
{
    return c.first("SELECT no_of_bags, lot_code, rate FROM daily_entry_master WHERE tranct_date = ? "
                   "AND hd_id = ? AND fid = ? AND lot_number = ? ORDER BY lot_code LIMIT 1",
                   {date, agent_id, fid, lot_number});
}

db::Rows lots_by_number(db::Connection& c, qint64 fid, const QDate& date, qint64 agent_id, qint64 lot_number)
{
    return c.query("SELECT lot_code, purchase_bill_number FROM daily_entry_master WHERE tranct_date = ? "
                   "AND lot_number = ? AND hd_id = ? AND fid = ?",
                   {date, lot_number, agent_id, fid});
}

void set_weight(db::Connection& c, qint64 lot_code, double quintals, double kg, qint64 edit_id)
{
    c.exec("UPDATE daily_entry_master SET quintal = ?, kg = ?, edit_id = ? WHERE lot_code = ?",
           {quintals, kg, edit_id, lot_code});
}

void set_count(db::Connection& c, qint64 lot_code, const QString& count_column, qint64 count, qint64 edit_id)
{
    c.exec("UPDATE daily_entry_master SET " + db::checked_identifier(count_column) + " = ?, edit_id = ? WHERE lot_code = ?",
           {count, edit_id, lot_code});
}

void set_bag_count(db::Connection& c, qint64 lot_code, double bags)
{
    c.exec("UPDATE daily_entry_master SET no_of_bags = ? WHERE lot_code = ?", {bags, lot_code});
}

void set_quality(db::Connection& c, qint64 fid, qint64 lot_code, const QString& quality, qint64 edit_id)
{
    c.exec("UPDATE daily_entry_master SET qnm = ?, edit_id = ? WHERE lot_code = ? AND fid = ?",
           {quality, edit_id, lot_code, fid});
}

void set_rate(db::Connection& c, qint64 fid, qint64 lot_code, Money rate, Money paisa, qint64 edit_id)
{
    c.exec("UPDATE daily_entry_master SET rate = ?, pd_rt = ?, paisa = ?, edit_id = ? WHERE lot_code = ? AND fid = ?",
           {rate, rate, paisa, edit_id, lot_code, fid});
    c.exec("UPDATE ind_wt_master SET rt = ?, pd_rt = ?, edit_id = ? WHERE lot_code = ? AND fid = ?",
           {rate, rate, edit_id, lot_code, fid});
}

void mark_edited(db::Connection& c, qint64 lot_code)
{
    c.exec("UPDATE daily_entry_master SET is_edited = 1 WHERE lot_code = ?", {lot_code});
}

void delete_lot(db::Connection& c, qint64 lot_code)
{
    c.exec("DELETE FROM ind_wt_master WHERE lot_code = ?", {lot_code});
    c.exec("DELETE FROM daily_entry_master WHERE lot_code = ?", {lot_code});
}

void delete_lot_of_day(db::Connection& c, qint64 fid, const QDate& date, qint64 lot_code)
{
    c.exec("DELETE FROM daily_entry_master WHERE tranct_date = ? AND fid = ? AND lot_code = ?", {date, fid, lot_code});
    c.exec("DELETE FROM ind_wt_master WHERE tranct_date = ? AND fid = ? AND lot_code = ?", {date, fid, lot_code});
}

void delete_by_number(db::Connection& c, qint64 fid, const QDate& date, qint64 agent_id, qint64 lot_number)
{
    const db::Params where{date, lot_number, agent_id, fid};
    c.exec("DELETE FROM daily_entry_master WHERE tranct_date = ? AND lot_number = ? AND hd_id = ? AND fid = ?", where);
    c.exec("DELETE FROM ind_wt_master WHERE tranct_date = ? AND lot_number = ? AND hd_id = ? AND fid = ?", where);
}

// --- A day's lots -----------------------------------------------------------------------

db::Rows agent_lots_of_day(db::Connection& c, qint64 fid, qint64 agent_id, const QDate& date, qint64 item_id,
                           const QString& condition)
{
    return c.query(
        "SELECT d.lot_code, d.lot_number, d.no_of_bags, d.rate, d.qnm, d.ans, d.agents_bill_number, "
        "(SELECT " + bag_weight_sum_sql("b") + " FROM ind_wt_master b WHERE b.lot_code = d.lot_code "
        "AND b.tranct_date = d.tranct_date) AS wt "
        "FROM daily_entry_master d WHERE d.hd_id = ? AND d.tranct_date = ? AND d.fid = ? AND d.it_id = ?" +
            condition + " ORDER BY d.lot_code",
        {agent_id, date, fid, item_id});
}

db::Rows day_summary_by_quality(db::Connection& c, qint64 fid, const QDate& date)
{
    // Each lot's bags are found by its code, so the day's summary reads only the day's bags.
    return c.query(
        "SELECT COALESCE(SUM(d.no_of_bags), 0) AS bags, "
        "COALESCE(SUM((SELECT " + bag_weight_sum_sql("b") + " FROM ind_wt_master b WHERE b.lot_code = d.lot_code "
        "AND b.tranct_date = d.tranct_date)), 0) AS wt, COALESCE(d.qnm, '') AS qnm "
        "FROM daily_entry_master d WHERE d.fid = ? AND d.tranct_date = ? "
        "GROUP BY COALESCE(d.qnm, '') ORDER BY COALESCE(d.qnm, '')",
        {fid, date});
}

double bags_of_day(db::Connection& c, qint64 fid, const QDate& date, qint64 item_id)
{
    return c
        .scalar("SELECT COALESCE(SUM(no_of_bags), 0) FROM daily_entry_master WHERE fid = ? AND tranct_date = ? "
                "AND it_id = ?",
                {fid, date, item_id})
        .toDouble();
}

std::optional<db::Row> day_counts(db::Connection& c, qint64 fid, const QDate& date)
{
    return c.first("SELECT COUNT(*) AS lots, COALESCE(SUM(no_of_bags), 0) AS bags "
                   "FROM daily_entry_master WHERE fid = ? AND tranct_date = ?",
                   {fid, date});
}

void delete_bags_of_date(db::Connection& c, qint64 fid, const QDate& date)
{
    c.exec("DELETE FROM ind_wt_master WHERE fid = ? AND tranct_date = ?", {fid, date});
}

void delete_lots_of_date(db::Connection& c, qint64 fid, const QDate& date)
{
    c.exec("DELETE FROM daily_entry_master WHERE fid = ? AND tranct_date = ?", {fid, date});
}

void fill_empty_quality(db::Connection& c, qint64 edit_id)
{
    c.exec("UPDATE daily_entry_master SET qnm = ?, edit_id = ? WHERE qnm IS NULL", {QString("--"), edit_id});
}

}

#include "engine/common/mdl_lot_lookups.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_connection.h"
#include "engine/platform/schema_base.h"

QStringList lot_agent_names(const QDate& date, qint64 fid, qint64 item_id, bool with_purchase_bill)
{
    open_connection();
    const db::Rows rows = main_db().query(
        QString("SELECT DISTINCT hd_nm FROM head_master WHERE hd_id IN ("
                "SELECT hd_id FROM daily_entry_master WHERE fid = ? AND tranct_date = ? AND it_id = ? "
                "AND purchase_bill_number IS %1) ORDER BY hd_nm")
            .arg(with_purchase_bill ? "NOT NULL" : "NULL"),
        {fid, date, item_id});
    QStringList names;
    for (const db::Row& r : rows) names << r.text("hd_nm");
    return names;
}

void read_lot_agent_names_of_day_with(ReadsTogether& reads, const QDate& date, qint64 fid, bool with_purchase_bill,
                                      std::map<qint64, QStringList>& by_item)
{
    by_item.clear();
    reads.add(QString("SELECT DISTINCT d.it_id, h.hd_nm FROM head_master h JOIN daily_entry_master d ON d.hd_id = "
                      "h.hd_id WHERE d.fid = ? AND d.tranct_date = ? AND d.purchase_bill_number IS %1 ORDER BY h.hd_nm")
                  .arg(with_purchase_bill ? "NOT NULL" : "NULL"),
              {fid, date}, [&by_item](db::Rows&& rows) {
                  for (const db::Row& r : rows) by_item[r.i64("it_id")] << r.text("hd_nm");
              });
}

QStringList weighed_party_names_not_billed(const QDate& date, qint64 fid, qint64 item_id)
{
    open_connection();
    const db::Rows rows = main_db().query(
        "SELECT DISTINCT hd_nm FROM head_master WHERE hd_id IN ("
        "SELECT w.party_id FROM ind_wt_master w JOIN daily_entry_master d ON d.lot_code = w.lot_code "
        "WHERE w.fid = ? AND w.tranct_date = ? AND w.it_id = ? AND w.for_buy = 1 AND d.billed IS NULL) "
        "ORDER BY hd_nm",
        {fid, date, item_id});
    QStringList names;
    for (const db::Row& r : rows) names << r.text("hd_nm");
    return names;
}

qint64 max_lot_code()
{
    open_connection();
    const QVariant v = main_db().scalar("SELECT MAX(lot_code) FROM daily_entry_master");
    if (v.isValid() && !v.isNull()) g().last_lot_code = v.toLongLong();
    return g().last_lot_code;
}

qint64 insert_lot(const std::vector<std::pair<QString, db::Param>>& values)
{
    open_connection();
    std::vector<std::pair<QString, db::Param>> row = values;
    schema::with_amounts_kept("daily_entry_master", row);
    const qint64 code = main_db().insert_row("daily_entry_master", row, "lot_code");
    g().last_lot_code = code;
    return code;
}

qint64 head_id_of_lot(qint64 lot_code)
{
    open_connection();
    const auto r = main_db().first("SELECT hd_id FROM daily_entry_master WHERE lot_code = ?", {lot_code});
    if (r) g().lot_head_id = r->i64("hd_id");
    return g().lot_head_id;
}

void load_head_details_of_lot(qint64 lot_code)
{
    head_id_of_lot(lot_code);
    g().lot_head_name = load_head_details(session_books(), g().lot_head_id).found_head_name;
}

bool lot_number_taken(qint64 lot_number, qint64 agent_id, const QDate& date, qint64 except_lot_code)
{
    open_connection();
    return main_db()
        .first("SELECT lot_number FROM daily_entry_master WHERE tranct_date = ? AND lot_number = ? AND hd_id = ? "
               "AND lot_code <> ?",
               {date, lot_number, agent_id, except_lot_code})
        .has_value();
}

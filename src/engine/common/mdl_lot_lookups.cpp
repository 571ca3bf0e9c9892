/*
 * Reads lots from daily_entry_master and the accounts tied to them, and hands new lots on to
 * lots::add_lot. The agents can be read for one item, or for a whole day in a batch that groups
 * them by item. Filling in a lot's account goes in two steps, from lot code to account id and from
 * that id to the name.
 */
#include "engine/common/mdl_lot_lookups.h"
#include "engine/common/lots/lots.h"
#include "engine/common/mdl_account_lookups.h"

QStringList lot_agent_names(const Books& b, const QDate& date, qint64 item_id, bool with_purchase_bill)
{
    // The null test is part of the SQL grammar and cannot be bound as a parameter, so one of two
    // fixed words is inserted.
    const db::Rows rows = b.db.query(
        QString("SELECT DISTINCT hd_nm FROM head_master WHERE hd_id IN ("
                "SELECT hd_id FROM daily_entry_master WHERE fid = ? AND tranct_date = ? AND it_id = ? "
                "AND purchase_bill_number IS %1) ORDER BY hd_nm")
            .arg(with_purchase_bill ? "NOT NULL" : "NULL"),
        {b.fid, date, item_id});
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
                  // The rows come sorted by name, so each item's list is in name order too. An
                  // item without a matching lot gets no key in the map.
                  for (const db::Row& r : rows) by_item[r.i64("it_id")] << r.text("hd_nm");
              });
}

QStringList weighed_party_names_not_billed(const Books& b, const QDate& date, qint64 item_id)
{
    // The weighing supplies the party and the lot supplies the billed state, joined on lot_code. A
    // party with several such weighings is listed once.
    const db::Rows rows = b.db.query(
        "SELECT DISTINCT hd_nm FROM head_master WHERE hd_id IN ("
        "SELECT w.party_id FROM ind_wt_master w JOIN daily_entry_master d ON d.lot_code = w.lot_code "
        "WHERE w.fid = ? AND w.tranct_date = ? AND w.it_id = ? AND w.for_buy = 1 AND d.billed IS NULL) "
        "ORDER BY hd_nm",
        {b.fid, date, item_id});
    QStringList names;
    for (const db::Row& r : rows) names << r.text("hd_nm");
    return names;
}

std::optional<qint64> max_lot_code(const Books& b)
{
    const QVariant v = b.db.scalar("SELECT MAX(lot_code) FROM daily_entry_master");
    // MAX over an empty table still returns a row, holding NULL, so the null test is what
    // recognises that there are no lots.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

qint64 insert_lot(const Books& b, const std::vector<std::pair<QString, db::Param>>& values)
{
    return lots::add_lot(b.db, values);
}

std::optional<qint64> head_id_of_lot(const Books& b, qint64 lot_code)
{
    const auto r = b.db.first("SELECT hd_id FROM daily_entry_master WHERE lot_code = ?", {lot_code});
    if (!r) return std::nullopt;
    return r->i64("hd_id");
}

LotHead load_head_details_of_lot(const Books& b, qint64 lot_code, LotHead before)
{
    LotHead h = std::move(before);
    // When the lot is not found the id passed in stays, and the name is then looked up for that
    // id.
    h.lot_head_id = head_id_of_lot(b, lot_code).value_or(h.lot_head_id);
    HeadDetails kept;
    // The earlier name goes in as the starting value for the account lookup.
    kept.found_head_name = h.lot_head_name;
    h.lot_head_name = load_head_details(b, h.lot_head_id, std::move(kept)).found_head_name;
    return h;
}

bool lot_number_taken(const Books& b, qint64 lot_number, qint64 agent_id, const QDate& date, qint64 except_lot_code)
{
    // Leaving out except_lot_code lets a lot keep its own number: lot code 40 with number 5 does
    // not clash with itself.
    return b.db
        .first("SELECT lot_number FROM daily_entry_master WHERE tranct_date = ? AND lot_number = ? AND hd_id = ? "
               "AND lot_code <> ?",
               {date, lot_number, agent_id, except_lot_code})
        .has_value();
}

bool lot_code_belongs_to_party(const Books& b, qint64 lot_code, qint64 hd_id)
{
    // The query selects a constant, so a valid value means only that a row matched.
    return b.db
        .scalar("SELECT 1 FROM daily_entry_master WHERE lot_code = ? AND hd_id = ? LIMIT 1", {lot_code, hd_id})
        .isValid();
}

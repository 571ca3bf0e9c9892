#include "engine/masters/mdl_account_reads.h"
#include "engine/platform/db.h"
#include "engine/platform/schema_change_counts.h"

namespace {

const char* const kFirmPlaces =
    "SELECT DISTINCT pls FROM head_master WHERE fid = ? AND pls IS NOT NULL AND TRIM(pls) <> '' ORDER BY pls";

QStringList firm_places_of(const db::Rows& rows)
{
    QStringList out;
    for (const db::Row& r : rows) out << r.text("pls");
    return out;
}

std::optional<QString> column_or_none(const db::Row& r, const char* column)
{
    if (r.is_null(column)) return std::nullopt;
    return r.text(column);
}

}

QStringList AccountAddress::lines() const
{
    QStringList out;
    for (const std::optional<QString>& line : {add1, add2, place})
        if (line) out << *line;
    return out;
}

std::optional<AccountAddress> account_address(const Books& b, qint64 hd_id)
{
    const auto r = b.db.first("SELECT add1, add2, pls FROM head_master WHERE hd_id = ?", {hd_id});
    if (!r) return std::nullopt;
    return AccountAddress{column_or_none(*r, "add1"), column_or_none(*r, "add2"), column_or_none(*r, "pls")};
}

std::optional<QString> account_place(const Books& b, qint64 hd_id)
{
    const auto r = b.db.first("SELECT pls FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, b.fid});
    if (!r) return std::nullopt;
    return r->text("pls");
}

QStringList firm_places(const Books& b) { return firm_places_of(b.db.query(kFirmPlaces, {b.fid})); }

void read_firm_places_with(const Books& b, ReadsTogether& reads, std::optional<QStringList>& places)
{
    reads.add(kFirmPlaces, {b.fid}, [&places](db::Rows&& rows) { places = firm_places_of(rows); });
}

std::shared_ptr<const db::Rows> journal_accounts_kept(const Books& b, bool with_place, const QString& key)
{
    // One probe of the journal's account index per account, however many rows it has.
    const QString cols = with_place ? "h.hd_nm, h.pls" : "h.hd_nm, h.hd_id";
    return schema::read_to_keep(b.db, key,
                                "SELECT DISTINCT " + cols + " FROM head_master h WHERE h.fid = ? AND "
                                "EXISTS (SELECT 1 FROM cash_book c WHERE c.fid = h.fid AND c.hd_id = h.hd_id) ORDER BY " +
                                    cols,
                                {b.fid}, {"head_master", "cash_book"});
}

QStringList non_buyer_party_names(const Books& b)
{
    QStringList out;
    for (const db::Row& r : b.db.query("SELECT hd_nm FROM head_master WHERE fid = ? AND tp = 1 ORDER BY hd_nm", {b.fid}))
        out << r.text("hd_nm");
    return out;
}

QStringList cash_and_bank_account_names(const Books& b)
{
    QStringList out;
    for (const db::Row& r : b.db.query("SELECT hd_nm FROM head_master WHERE fid = ? AND gr_id < 4 ORDER BY hd_id", {b.fid}))
        out << r.text("hd_nm");
    return out;
}

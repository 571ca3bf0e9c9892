/*
 * Sums and marks one item's lots in a rate band through the lots module, and refills the print's
 * scratch table with the bands.
 */
#include "engine/purchase/lists/mdl_purchase_info.h"
#include "engine/common/lots/lots.h"

namespace purchase_info {

std::optional<BandSums> band_sums(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to,
                                  Money rate_from, Money rate_to)
{
    const auto r = lots::rate_band_sums(c, fid, it_id, from, to, rate_from, rate_to);
    // A row whose bags are null counts as an empty band, the same as no row.
    if (!r || r->is_null("bags")) return std::nullopt;
    // 3 quintals and 25 kg give 325 kg.
    return BandSums{qint64(r->dbl("bags")), r->weight("quintal").times_int(100) + r->weight("kg")};
}

qint64 stamp_band(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to, Money rate_from,
                  Money rate_to, const QString& mark)
{
    if (it_id <= 0) return 0;
    return lots::mark_rate_band(c, fid, it_id, from, to, rate_from, rate_to, mark.trimmed());
}

Money next_rate_from(Money rate_to) { return rate_to + Money(1); }

void write_print_bands(db::Connection& c, qint64 fid, const QDate& from, const QDate& to,
                       const std::vector<Band>& bands)
{
    std::vector<db::Params> rows;
    for (const Band& b : bands) rows.push_back({fid, from, to, b.rate_from, b.rate_to, b.bags, b.weight_kg});
    // Emptying and refilling commit together, so a failed insert does not leave the table without
    // bands.
    db::Transaction tx(c);
    c.exec(db::scratch_writes({"tmp_print"}, "DELETE FROM tmp_print"));
    if (!rows.empty()) c.insert_rows("tmp_print", {"fid", "fdt", "tdt", "frm", "tor", "bags", "wt"}, rows);
    tx.commit();
}

}

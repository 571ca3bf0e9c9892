#include "engine/admin/mdl_default_rates.h"
#include "engine/masters/mdl_rates.h"

namespace {
// The default row's item: a fixed id, "Dry Chillies" in a database the new firm form seeded.
constexpr qint64 kDefaultRateItem = 3;
}

void seed_default_rates(db::Connection& c, qint64 fid, const QDate& year_from)
{
    db::Transaction tx(c, {"rate_master"});
    c.exec("DELETE FROM rate_master WHERE fid = ?", {fid});
    add_default_rates(c, fid, kDefaultRateItem, year_from);
    c.exec("UPDATE item_master SET vat = ?, cst = ?", {Money(2), Money(2)});
    tx.commit();
}

void seed_default_rates(const Books& b)
{
    seed_default_rates(b.db, b.fid, b.year_from);
}

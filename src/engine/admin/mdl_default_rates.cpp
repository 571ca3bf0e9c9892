#include "engine/admin/mdl_default_rates.h"
#include "engine/masters/mdl_rates.h"

namespace {
// The default row's item: a fixed id, "Dry Chillies" in a database the new firm form seeded.
constexpr qint64 kDefaultRateItem = 3;
}

void seed_default_rates(db::Connection& c, qint64 fid, const QDate& year_from)
{
    // Every item's taxes change with the firm's rates: the database's lock, sent with the
    // writes and COMMIT in one batch (db::run_save); nothing is read.
    db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("rate_master");
        delete_firm_rates(c, fid);
        add_default_rates(c, fid, kDefaultRateItem, year_from);
        set_sales_tax_of_all_items(c, Money(2), Money(2));
        tx.commit();
    });
}

void seed_default_rates(const Books& b)
{
    seed_default_rates(b.db, b.fid, b.year_from);
}

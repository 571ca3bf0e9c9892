#include "admin/mdl_default_rates.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"

namespace {
// The default row's item: a fixed id, "Dry Chillies" in a database the new firm form seeded.
constexpr qint64 kDefaultRateItem = 3;
}

void seed_default_rates(db::Connection& c, qint64 fid, const QDate& year_from)
{
    db::Transaction tx(c, {"rate_master"});
    c.exec("DELETE FROM rate_master WHERE fid = ?", {fid});
    const Money zero(0);
    // The rates form finds a month's rates by yr and mnth, so the row carries both.
    c.insert_row("rate_master", {
        {"fid", fid}, {"it_id", kDefaultRateItem}, {"tr_dt", year_from},
        {"yr", qint64(year_from.year())}, {"mnth", qint64(year_from.month())},
        {"anfhml", zero}, {"bagfhml", Money(4)}, {"bodhfhml", zero}, {"plstfhml", zero},
        {"ankhml", zero}, {"bagkhml", Money(4)}, {"bodhkhml", zero}, {"plstkhml", zero},
        {"anpkng", zero}, {"bagpkng", Money(5)}, {"bodhpkng", zero}, {"plstpkng", zero},
        {"anfwtf", zero}, {"bagfwtf", zero}, {"bodhfwtf", zero}, {"plstfwtf", zero},
        {"cmn", Money(2)}, {"vat", Money(2)}, {"tds", Money(10)},
        {"cess", Money::from_units(15000)}, {"wtf", Money::from_units(12500)}, {"asf", zero},
        {"adv_rt", Money(3)}, {"perbg", Money(1)}, {"unld", zero}, {"rnd_to", zero},
    });
    c.exec("UPDATE item_master SET vat = ?, cst = ?", {Money(2), Money(2)});
    tx.commit();
}

void seed_default_rates()
{
    open_connection();
    seed_default_rates(main_db(), g().current_fid, g().year_from);
    close_connection();
}

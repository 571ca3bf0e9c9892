#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

// The charge rates of an item on a date. rate_master holds one row per firm, item and
// date; hubli_rates and gadag_rates hold the shorter set of the two market towns, one
// row per firm, item and date as well. A date without its own row uses the latest
// rates entered before it is needed: the loaders copy them forward to that date.

// The rate columns of rate_master that the market rates form enters and the carry-
// forward copies: the farmer's-bill hamali, the packing and the weighman fee per bag
// kind (andgi, bag, bodh, plastic bag), the sales-bill hamali per bag kind, the
// percentages and fees (asf, wtf, vat, cmn, cess, tds), and the stored extras adv_rt,
// perbg, unld and rnd_to that no bill computes with.
const QStringList& rate_columns();
// The columns of a town table, and the rate_master column each is entered from.
const QStringList& town_rate_columns();
QString town_column_source(const QString& town_column);

// Rates by column name; a column that is missing counts as 0.
using RateValues = std::map<QString, Money>;
Money rate_value(const RateValues& rates, const QString& column);

// The rates that a fresh market rates form shows (columns not named are empty, 0).
RateValues default_market_rates();

enum class RateTown { Hubli, Gadag };
// "Hubli" or "Gadag", compared exactly; nullopt for any other text.
std::optional<RateTown> rate_town_from_text(const QString& text);
QString rate_town_table(RateTown town);

// The month stored with a saved row: the month of its date.
int rate_row_month(const QDate& date);

// --- The market rates form's writes ---------------------------------------------------

struct MarketRatesEntry {
    QString commodity;            // the item's name; surrounding blanks are ignored
    QDate date;
    qint64 yr = 0;                // the year stored with the row
    QString group_name;           // item group of a new item ("" = none)
    std::optional<double> lstbag; // the item's last bag kind; nullopt keeps the stored one
    Money new_item_tax_rate;      // tax_rt of a new item (the form's VAT(%))
    std::optional<RateTown> town; // nullopt: the firm's own rates (rate_master)
    RateValues rates;
};

struct MarketRatesSaved {
    qint64 it_id = 0;
    bool item_created = false;
};

// Saves one date's rates of an item for the books' firm, in one transaction: a
// commodity that is no item yet is created with its purchase-and-sales account, the
// item's lstbag is set, and the firm's row of the item and date in rate_master (or in
// the town's table) is replaced by the new one. Throws db::Error; then nothing stays.
MarketRatesSaved save_market_rates(const Books& b, const MarketRatesEntry& entry);

// The books' firm's latest rate row of the item (largest tr_dt): every rate column
// with its value, nullopt for a NULL. nullopt when the firm has no row of the item.
std::optional<std::map<QString, std::optional<Money>>> last_rates_of_item(const Books& b, qint64 it_id);

// The item's own settings that the market rates form shows and keeps.
struct ItemRateSettings {
    bool found = false;
    qint64 it_id = 0;
    qint64 grp_id = 0;            // 0 when the item has no group
    bool is_trading = false;
    double lstbag = 0;
    std::optional<Money> vat;     // sales VAT, nullopt when NULL
    std::optional<Money> cst;     // sales CST, nullopt when NULL
};
ItemRateSettings item_rate_settings(const Books& b, const QString& name);

// is_trading of the items of that name. Returns the number of items changed.
int set_item_inventory_flag(const Books& b, const QString& name, bool on);
// vat and cst of every item (the VAT-era sale bills read them per item). Writes through `c`
// in the caller's transaction when it has one.
void set_sales_tax_of_all_items(const Books& b, Money vat, Money cst);
void set_sales_tax_of_all_items(db::Connection& c, Money vat, Money cst);
// Deletes every rate_master row of the firm (the town rates stay).
void delete_firm_rates(db::Connection& c, qint64 fid);

// --- Carrying rates forward --------------------------------------------------------

// Adds the firm's rate_master row of the item dated `date` with the default rates, its
// year and month those of the date. Writes through `c`; the caller's transaction holds it.
void add_default_rates(db::Connection& c, qint64 fid, qint64 it_id, const QDate& date);

// Adds a rate_master row dated `date` for the books' firm and the item, copied from
// the firm's row of the item's latest date (before or after `date`); an item the firm
// has no rates of yet gets the default rates (default_market_rates) for the date. Adds
// nothing when the date already has a row. Shows nothing: an operator who is to enter
// rates is sent to the market rates form by the screen that wants it.
void copy_latest_rates_to_date(const Books& b, qint64 it_id, const QDate& date);
// The same for the firm's Hubli rates. False when the firm has no Hubli rates of the item
// (nothing is added).
bool copy_latest_town_rates_to_date(const Books& b, qint64 it_id, const QDate& date);

// --- The rates of a date --------------------------------------------------------------

// The charge rates of an item on a date, one per rate_master column under the names the
// bill computations know them by, and the item's IGST percent (item_igst). A town's rates
// (load_hubli_rates, load_gadag_rates) replace a part of them.
struct RatesOfDate {
    Money rate_anfhml, rate_bagfhml, rate_bodhfhml, rate_plstfhml;   // farmer's bill hamali
    Money rate_anpkng, rate_bagpkng, rate_bodhpkng, rate_plstpkng;   // packing
    Money rate_anfwtf, rate_bagfwtf, rate_bodhfwtf, rate_plstfwtf;   // weighman fee
    Money rate_ankhml, rate_bagkhml, rate_bodhkhml, rate_plstkhml;   // sales bill hamali
    Money rate_cmn, rate_vat, rate_cess, rate_wtf, rate_asf, rate_tds;
    Money item_igst;
};

// The books' firm's rates of the item `it_id` on `date`, with the item's igst (0 when NULL);
// a date without a row first gets the latest rates copied to it, or the default rates when
// the firm has none of the item. For a date before 10-01-2016 the bag hamali of both bills
// reads 3.50. Opens no window. A database error is thrown to the caller.
RatesOfDate load_rates_of_date(const Books& b, qint64 it_id, const QDate& date);
// The same for a date found without its row (by a read of the day's rates): the row is made,
// then read.
RatesOfDate load_missing_rates_of_date(const Books& b, qint64 it_id, const QDate& date);
// The same read with a step's other reads, when the date has its row: once they are run,
// `rates` holds them, or nullopt when the date had no row (load_rates_of_date makes it).
void read_rates_of_date_with(const Books& b, ReadsTogether& reads, qint64 it_id, const QDate& date,
                             std::optional<RatesOfDate>& rates);
// The books' firm's rates of every item on one date, read with a step's other reads (a list
// of the day's bills over several items waits once for all of them).
struct RatesOfDay {
    QDate date;
    std::map<qint64, db::Row> rows;   // by item: the date's row
    std::map<qint64, Money> igst;     // by item, for the items with a row
};
void read_rates_of_day_with(const Books& b, ReadsTogether& reads, const QDate& date, RatesOfDay& day);
// The item's rates of that day, as load_rates_of_date gives them; nullopt when the day has no
// row of the item (load_missing_rates_of_date makes it).
std::optional<RatesOfDate> take_rates_of_day(const RatesOfDay& day, qint64 it_id);
// The books' firm's Hubli rates of the item on `date` over a part of `rates` (bag packing,
// weighman and weighing fee, commission, VAT, cess, association fee, sales-bill bag hamali);
// the others, item_igst among them, keep what the date's own rates gave. A date without a
// row gets the latest Hubli rates copied to it. Anything but `loaded` leaves `rates`
// unchanged; `none_entered` (the firm has no Hubli rates of the item) is the one the
// operator is told of: "Please Enter Hubli Market Rates".
enum class TownRates { loaded, none_entered, none_of_date };
TownRates load_hubli_rates(const Books& b, qint64 it_id, const QDate& date, RatesOfDate& rates);
// The same from the firm's Gadag rates, never carried forward: a date without a row gives
// `none_of_date`, which the operator is told as "No Market Rate Details for the Year And
// Month You Entered". A database error is thrown to the caller.
TownRates load_gadag_rates(const Books& b, qint64 it_id, const QDate& date, RatesOfDate& rates);

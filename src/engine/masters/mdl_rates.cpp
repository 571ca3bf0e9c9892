#include "engine/masters/mdl_rates.h"
#include "engine/common/items/items.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/masters/mdl_items.h"
#include "engine/masters/mdl_new_keys.h"
#include "engine/platform/db.h"

namespace {

// Before this day the market charged 3.50 a bag of hamali in both bills, whatever
// the rows of those days hold.
const QDate kBagHamaliChange(2016, 1, 10);
const Money kOldBagHamali = Money::from_units(35000);

// A database value as a bound parameter, NULL kept NULL.
db::Param param_of(const db::Row& row, const QString& column)
{
    if (row.is_null(column)) return db::Param();
    return db::Param(row.value(column));
}

// The firm's row of the item on the date.
std::pair<QString, db::Params> rate_row_read(const QString& table, qint64 fid, qint64 it_id, const QDate& date)
{
    return {"SELECT * FROM " + db::checked_identifier(table) + " WHERE tr_dt = ? AND it_id = ? AND fid = ?",
            {date, it_id, fid}};
}

std::optional<db::Row> rate_row_of_date(const Books& b, const QString& table, qint64 it_id, const QDate& date)
{
    const auto [sql, params] = rate_row_read(table, b.fid, it_id, date);
    return b.db.first(sql, params);
}

// The firm's row of the item at its latest date.
std::pair<QString, db::Params> latest_rate_row_read(const QString& table, qint64 fid, qint64 it_id)
{
    const QString t = db::checked_identifier(table);
    return {"SELECT * FROM " + t + " WHERE fid = ? AND it_id = ? AND tr_dt = (SELECT MAX(tr_dt) FROM " + t +
                " WHERE fid = ? AND it_id = ?)",
            {fid, it_id, fid, it_id}};
}

// Adds a copy of `source` dated `date`; `columns` are taken from it unchanged.
void add_copy(db::Connection& c, const QString& table, const db::Row& source, const QStringList& columns,
              const QDate& date)
{
    std::vector<std::pair<QString, db::Param>> values;
    values.emplace_back("tr_dt", date);
    for (const char* key : {"fid", "it_id", "yr", "mnth"}) values.emplace_back(key, param_of(source, key));
    for (const QString& column : columns) values.emplace_back(column, param_of(source, column));
    c.insert_row(table, values);
}

// Adds the firm's row of the item dated `date` to `table`, holding `yr` and the month of
// the date. rate_master's columns take the rates of their names; a town table's columns
// take the rates they are entered from.
void add_rate_row(db::Connection& c, const QString& table, qint64 fid, qint64 it_id, const QDate& date, qint64 yr,
                  const RateValues& rates)
{
    std::vector<std::pair<QString, db::Param>> values{
        {"fid", fid}, {"it_id", it_id}, {"tr_dt", date}, {"yr", yr}, {"mnth", rate_row_month(date)},
    };
    if (table == "rate_master") {
        for (const QString& column : rate_columns()) values.emplace_back(column, rate_value(rates, column));
    } else {
        for (const QString& column : town_rate_columns())
            values.emplace_back(column, rate_value(rates, town_column_source(column)));
    }
    c.insert_row(table, values);
}

// Copies the firm's latest row of the item to `date` unless the date has its own row.
// Returns false when the firm has no row of the item to copy. With `or_defaults`, an
// item the firm has no rates of gets the default rates for the date instead.
bool copy_latest_row(const Books& b, const QString& table, const QStringList& columns, qint64 it_id, const QDate& date,
                     bool or_defaults = false)
{
    db::Connection& c = b.db;
    // Two workstations of the firm loading the same date add one row between them: the
    // date's own row and the latest are read first, then the firm's lock goes with the copy
    // and COMMIT, the reads read again under it (db::run_save).
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock(table, b.fid);
        std::optional<db::Row> own, latest;
        ReadsTogether reads;
        const auto [own_sql, own_params] = rate_row_read(table, b.fid, it_id, date);
        reads.add(own_sql, own_params, [&own](db::Rows&& rows) {
            if (!rows.empty()) own = std::move(rows.front());
        });
        const auto [latest_sql, latest_params] = latest_rate_row_read(table, b.fid, it_id);
        reads.add(latest_sql, latest_params, [&latest](db::Rows&& rows) {
            if (!rows.empty()) latest = std::move(rows.front());
        });
        reads.run(c);
        if (own) {
            tx.commit_in_one_wait();
            return true;
        }
        if (latest) add_copy(c, table, *latest, columns, date);
        else if (or_defaults) add_default_rates(c, b.fid, it_id, date);
        else return false;
        tx.commit_in_one_wait();
        return true;
    });
}

void apply_town_row(const db::Row& r, RatesOfDate& rates)
{
    rates.rate_bagpkng = r.money("pkng");
    rates.rate_bagfwtf = r.money("wtf");
    rates.rate_cmn = r.money("cmn");
    rates.rate_vat = r.money("vat");
    rates.rate_cess = r.money("cess");
    rates.rate_wtf = r.money("wtf");
    rates.rate_asf = r.money("asf");
    rates.rate_bagkhml = r.money("hamali");
}

}

const QStringList& rate_columns()
{
    static const QStringList columns{
        "anfhml", "bagfhml", "bodhfhml", "plstfhml",   // farmer's bill hamali
        "anpkng", "bagpkng", "bodhpkng", "plstpkng",   // packing
        "anfwtf", "bagfwtf", "bodhfwtf", "plstfwtf",   // weighman fee
        "ankhml", "bagkhml", "bodhkhml", "plstkhml",   // sales bill hamali
        "asf", "wtf", "vat", "cmn", "cess", "tds",
        "adv_rt", "perbg", "unld", "rnd_to",
    };
    return columns;
}

const QStringList& town_rate_columns()
{
    static const QStringList columns{"pkng", "hamali", "wtf", "cmn", "vat", "cess", "asf"};
    return columns;
}

QString town_column_source(const QString& town_column)
{
    if (town_column == "pkng") return "bagpkng";
    if (town_column == "hamali") return "bagkhml";
    return town_column;
}

Money rate_value(const RateValues& rates, const QString& column)
{
    const auto it = rates.find(column);
    return it == rates.end() ? Money() : it->second;
}

RateValues default_market_rates()
{
    return {
        {"bagfhml", Money(4)}, {"bagpkng", Money(5)}, {"bagkhml", Money(4)},
        {"cmn", Money(2)}, {"vat", Money(2)}, {"tds", Money(10)},
        {"cess", Money::from_units(15000)}, {"wtf", Money::from_units(12500)}, {"asf", Money()},
        {"adv_rt", Money(3)}, {"perbg", Money(1)}, {"rnd_to", Money()},
    };
}

std::optional<RateTown> rate_town_from_text(const QString& text)
{
    if (text == "Hubli") return RateTown::Hubli;
    if (text == "Gadag") return RateTown::Gadag;
    return std::nullopt;
}

QString rate_town_table(RateTown town) { return town == RateTown::Hubli ? "hubli_rates" : "gadag_rates"; }

int rate_row_month(const QDate& date) { return date.month(); }

MarketRatesSaved save_market_rates(const Books& b, const MarketRatesEntry& entry)
{
    const QString name = entry.commodity.trimmed();
    if (name.isEmpty()) throw db::Error("Enter Item Name");
    if (!entry.date.isValid()) throw db::Error("Enter Valid Date");
    const QString table = entry.town ? rate_town_table(*entry.town) : QString("rate_master");

    db::Connection& c = b.db;
    // An item added, or its last bag changed, is every firm's: the database's lock; else the
    // firm's rate rows alone change, under the firm's lock. What the save reads (the item,
    // its group, the new item's account and keys) is read first, then the lock goes with the
    // writes and COMMIT, the reads read again under it (db::run_save). An item gone since
    // the lock was chosen is saved again under the database's.
    for (bool items_change = entry.lstbag || !item_row_by_name(c, name);; items_change = true) {
        const std::optional<MarketRatesSaved> done = db::run_save(c, [&]() -> std::optional<MarketRatesSaved> {
            MarketRatesSaved saved;
            db::Transaction tx(c);
            if (items_change) tx.lock("item_master");
            else tx.lock(table, b.fid);
            const auto item = item_row_by_name(c, name);
            if (!item && !items_change) return std::nullopt;
            if (item) {
                saved.it_id = item->i64("it_id");
                if (entry.lstbag)
                    c.exec(items::sql("UPDATE item_master SET lstbag = ? WHERE it_id = ?"), {*entry.lstbag, saved.it_id});
            } else {
                const qint64 group = entry.group_name.isEmpty() ? 0 : item_group_id_by_name(b, entry.group_name);
                const std::vector<std::pair<QString, db::Param>> added{{"it_nm", name},
                                                                       {"grp_id", group},
                                                                       {"lstbag", entry.lstbag.value_or(0)},
                                                                       {"tax_rt", entry.new_item_tax_rate}};
                new_keys::check_lengths(c, "item_master", added);
                const qint64 key = new_keys::one(c, "item_master", "it_id");
                find_or_create_head(c, b.fid, item_account_name(name), 3, group_ids::others);
                saved.it_id = new_keys::insert(c, "item_master", added, "it_id", key);
                saved.item_created = true;
            }

            c.exec(db::writes({table}, "DELETE FROM " + table + " WHERE tr_dt = ? AND it_id = ? AND fid = ?"),
                   {entry.date, saved.it_id, b.fid});
            add_rate_row(c, table, b.fid, saved.it_id, entry.date, entry.yr, entry.rates);
            tx.commit();
            return saved;
        });
        if (done) return *done;
    }
}

std::optional<std::map<QString, std::optional<Money>>> last_rates_of_item(const Books& b, qint64 it_id)
{
    const auto row = b.db.first(
        "SELECT * FROM rate_master WHERE it_id = ? AND fid = ? AND tr_dt IS NOT NULL ORDER BY tr_dt DESC LIMIT 1",
        {it_id, b.fid});
    if (!row) return std::nullopt;
    std::map<QString, std::optional<Money>> rates;
    for (const QString& column : rate_columns())
        rates[column] = row->is_null(column) ? std::nullopt : std::optional<Money>(row->money(column));
    return rates;
}

ItemRateSettings item_rate_settings(const Books& b, const QString& name)
{
    ItemRateSettings s;
    const auto row = item_row_by_name(b.db, name);
    if (!row) return s;
    s.found = true;
    s.it_id = row->i64("it_id");
    s.grp_id = row->i64("grp_id");
    s.is_trading = row->flag("is_trading");
    s.lstbag = row->dbl("lstbag");
    if (!row->is_null("vat")) s.vat = row->money("vat");
    if (!row->is_null("cst")) s.cst = row->money("cst");
    return s;
}

int set_item_inventory_flag(const Books& b, const QString& name, bool on)
{
    const qint64 changed =
        b.db.exec(items::sql("UPDATE item_master SET is_trading = ? WHERE it_nm = ?"), {on ? 1 : 0, name.trimmed()});
    return int(changed);
}

void set_sales_tax_of_all_items(const Books& b, Money vat, Money cst) { set_sales_tax_of_all_items(b.db, vat, cst); }

void set_sales_tax_of_all_items(db::Connection& c, Money vat, Money cst)
{
    c.exec(items::sql("UPDATE item_master SET vat = ?, cst = ?"), {vat, cst});
}

void delete_firm_rates(db::Connection& c, qint64 fid)
{
    c.exec(db::writes({"rate_master"}, "DELETE FROM rate_master WHERE fid = ?"), {fid});
}

void add_default_rates(db::Connection& c, qint64 fid, qint64 it_id, const QDate& date)
{
    add_rate_row(c, "rate_master", fid, it_id, date, date.year(), default_market_rates());
}

void copy_latest_rates_to_date(const Books& b, qint64 it_id, const QDate& date)
{
    copy_latest_row(b, "rate_master", rate_columns(), it_id, date, true);
}

bool copy_latest_town_rates_to_date(const Books& b, qint64 it_id, const QDate& date)
{
    return copy_latest_row(b, "hubli_rates", town_rate_columns(), it_id, date);
}

namespace {
// A rate row of the date as the bill computations take it (the item's igst apart).
RatesOfDate rates_of_row(const db::Row& r, const QDate& date)
{
    RatesOfDate s;
    s.rate_anfhml = r.money("anfhml");
    s.rate_bagfhml = r.money("bagfhml");
    s.rate_bodhfhml = r.money("bodhfhml");
    s.rate_plstfhml = r.money("plstfhml");
    s.rate_anpkng = r.money("anpkng");
    s.rate_bagpkng = r.money("bagpkng");
    s.rate_bodhpkng = r.money("bodhpkng");
    s.rate_plstpkng = r.money("plstpkng");
    s.rate_anfwtf = r.money("anfwtf");
    s.rate_bagfwtf = r.money("bagfwtf");
    s.rate_bodhfwtf = r.money("bodhfwtf");
    s.rate_plstfwtf = r.money("plstfwtf");
    s.rate_tds = r.money("tds");
    s.rate_cmn = r.money("cmn");
    s.rate_vat = r.money("vat");
    s.rate_cess = r.money("cess");
    s.rate_wtf = r.money("wtf");
    s.rate_asf = r.money("asf");
    s.rate_ankhml = r.money("ankhml");
    s.rate_bagkhml = r.money("bagkhml");
    s.rate_bodhkhml = r.money("bodhkhml");
    s.rate_plstkhml = r.money("plstkhml");
    if (date < kBagHamaliChange) s.rate_bagfhml = s.rate_bagkhml = kOldBagHamali;
    return s;
}
}

RatesOfDate load_rates_of_date(const Books& b, qint64 it_id, const QDate& date)
{
    // The date's row and the item's IGST in one wait.
    ReadsTogether reads;
    std::optional<RatesOfDate> rates;
    read_rates_of_date_with(b, reads, it_id, date, rates);
    reads.run(b.db);
    if (!rates) rates = load_missing_rates_of_date(b, it_id, date);
    return *rates;
}

RatesOfDate load_missing_rates_of_date(const Books& b, qint64 it_id, const QDate& date)
{
    copy_latest_rates_to_date(b, it_id, date);
    ReadsTogether reads;
    std::optional<RatesOfDate> rates;
    read_rates_of_date_with(b, reads, it_id, date, rates);
    reads.run(b.db);
    if (!rates) throw db::Error("No Market Rates of the Item for " + date.toString("dd-MM-yyyy"));
    return *rates;
}

void read_rates_of_date_with(const Books& b, ReadsTogether& reads, qint64 it_id, const QDate& date,
                             std::optional<RatesOfDate>& rates)
{
    rates.reset();
    const auto [sql, params] = rate_row_read("rate_master", b.fid, it_id, date);
    reads.add(sql, params, [date, &rates](db::Rows&& rows) {
        if (!rows.empty()) rates = rates_of_row(rows.front(), date);
    });
    reads.add("SELECT igst FROM item_master WHERE it_id = ?", {it_id}, [&rates](db::Rows&& rows) {
        if (rates && !rows.empty()) rates->item_igst = rows.front().money("igst");
    });
}

void read_rates_of_day_with(const Books& b, ReadsTogether& reads, const QDate& date, RatesOfDay& day)
{
    const qint64 fid = b.fid;
    day = RatesOfDay{};
    day.date = date;
    reads.add("SELECT * FROM rate_master WHERE tr_dt = ? AND fid = ?", {date, fid}, [&day](db::Rows&& rows) {
        // An item's first row, as a read of the one item takes it.
        for (db::Row& r : rows) day.rows.try_emplace(r.i64("it_id"), std::move(r));
    });
    reads.add("SELECT it_id, igst FROM item_master WHERE it_id IN (SELECT it_id FROM rate_master WHERE tr_dt = ? AND "
              "fid = ?)",
              {date, fid}, [&day](db::Rows&& rows) {
                  for (const db::Row& r : rows) day.igst[r.i64("it_id")] = r.money("igst");
              });
}

std::optional<RatesOfDate> take_rates_of_day(const RatesOfDay& day, qint64 it_id)
{
    const auto row = day.rows.find(it_id);
    if (row == day.rows.end()) return std::nullopt;
    RatesOfDate rates = rates_of_row(row->second, day.date);
    if (const auto igst = day.igst.find(it_id); igst != day.igst.end()) rates.item_igst = igst->second;
    return rates;
}

TownRates load_hubli_rates(const Books& b, qint64 it_id, const QDate& date, RatesOfDate& rates)
{
    auto row = rate_row_of_date(b, "hubli_rates", it_id, date);
    if (!row) {
        if (!copy_latest_town_rates_to_date(b, it_id, date)) return TownRates::none_entered;
        row = rate_row_of_date(b, "hubli_rates", it_id, date);
        if (!row) return TownRates::none_of_date;
    }
    apply_town_row(*row, rates);
    return TownRates::loaded;
}

TownRates load_gadag_rates(const Books& b, qint64 it_id, const QDate& date, RatesOfDate& rates)
{
    const auto row = rate_row_of_date(b, "gadag_rates", it_id, date);
    if (!row) return TownRates::none_of_date;
    apply_town_row(*row, rates);
    return TownRates::loaded;
}

#include "engine/purchase/entry/mdl_purchase_entry.h"
#include "engine/common/commission_register/commission_register.h"
#include "engine/common/items/items.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/common/mdl_document_save.h"
#include "engine/common/mdl_double_TDS.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_lot_lookups.h"
#include "engine/common/lots/lots.h"
#include "engine/common/purchase_register/purchase_register.h"
#include "engine/common/tds_register/tds_register.h"
#include "engine/platform/db.h"
#include <QStringList>
#include <utility>

namespace {

using Columns = std::vector<std::pair<QString, db::Param>>;

// Every write takes the firm's number lock, keyed on the lot table: lots are found by agent,
// day and number before they are added, and two workstations must not both add the same one.
const QString kLotLock = "daily_entry_master";

// Runs `work` (given the transaction; it commits it when it stores, a refusal returns without)
// under the firm's lock, as a save runs (db::run_save): what it reads first, then the lock
// with its writes and COMMIT in one batch the server reads whole, what was read read again by
// the server under the lock and the work run again from its start when another copy's save
// moved it. Another copy's entry of the firm waits for it; no other firm's does.
template <typename Work>
auto under_lot_lock(const Books& b, Work&& work)
{
    db::Connection& c = b.db;
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock(kLotLock, b.fid);
        return work(tx);
    });
}

const char* count_column(BagKind kind)
{
    switch (kind) {
    case BagKind::andgi: return "ans";
    case BagKind::gunny: return "no_of_bags";
    case BagKind::bodh: return "bodhs";
    case BagKind::plastic: return "plsts";
    }
    return "no_of_bags";
}

// The lot's quintal and kg split afresh from the weight of its bags of the day, every kind:
// those stored, read before the save writes, with the save's own.
void split_lot_weight(const Books& b, qint64 lot_code, Weight bags_weight)
{
    const QuintalWeight split = weight_in_quintals(bags_weight);
    lots::set_weight(b.db, lot_code, split.weight_quintals, split.weight_kg, b.user_id);
}

// What a lot's save reads before it writes: the new row's key (on a server, from the lots'
// key sequence; none on SQLite, where the insert gives it), the row it completes and the
// weight of that row's bags of the day.
struct LotSaveRead {
    std::shared_ptr<db::Rows> key;
    qint64 stored_code = 0;       // the row the save completes (0: it adds one)
    Weight bags_weight;           // of the stored row's bags of the day
};

// Asks for the key of a new lot, answered with the transaction's next wait.
std::shared_ptr<db::Rows> new_lot_key(db::Connection& c, db::Transaction& tx)
{
    return document_save::Ahead(c, tx).keys_of_new_rows("daily_entry_master", "lot_code", 1);
}

// Adds a lot row, under the key read before (no wait for its key with the lock held).
qint64 add_lot_row(const Books& b, const std::shared_ptr<db::Rows>& key, const Columns& cols)
{
    if (!key) return insert_lot(b, cols);
    if (key->empty()) b.db.settle();
    if (key->size() != 1) throw db::Error("The database returned no key for the new row.");
    const qint64 code = key->front().i64("k");
    lots::add_lot_under_key(b.db, code, cols);
    return code;
}

bool lot_number_taken(const Books& b, const LotKeys& k)
{
    return ::lot_number_taken(b, k.lot_number, k.agent_id, k.date, k.started_lot_code);
}

// The party mark of a lot or a bag: the party and 1, or 0 and no party.
void add_party_mark(Columns& cols, qint64 party_id, const char* mark_column)
{
    cols.push_back({mark_column, party_id > 0 ? 1 : 0});
    if (party_id > 0) cols.push_back({"party_id", party_id});
}

// The columns every new lot row writes from its keys.
Columns lot_key_columns(const Books& b, const LotKeys& k)
{
    Columns cols{{"fid", b.fid},
                 {"hd_id", k.agent_id},
                 {"it_id", k.item_id},
                 {"tranct_date", k.date},
                 {"lot_number", k.lot_number},
                 {"sold", 0},
                 {"extr", Money()},
                 {"entry_id", b.user_id}};
    return cols;
}

// The columns a lot save writes, whether it adds the row or completes a started one.
Columns lot_terms_columns(const LotKeys& k, Money rate, Money pd_rt)
{
    Columns cols{{"rate", rate}, {"pd_rt", pd_rt}, {"paisa", Money(rate_paise(pd_rt))}};
    if (k.type != 0) cols.push_back({"type", k.type});
    if (k.type == lot_interstate) cols.push_back({"vat_rt", k.vat_rt});
    if (k.book_no) cols.push_back({"bkn", *k.book_no});
    cols.push_back({"buy", k.party_id > 0 ? 1 : 0});
    if (k.party_id > 0) cols.push_back({"party_id", k.party_id});
    return cols;
}

Columns bag_columns(const Books& b, const LotKeys& k, qint64 lot_code)
{
    Columns cols{{"fid", b.fid},       {"hd_id", k.agent_id},        {"it_id", k.item_id},
                 {"tranct_date", k.date}, {"lot_number", k.lot_number}, {"lot_code", lot_code},
                 {"yr_id", b.yr_id}, {"entry_id", b.user_id}};
    add_party_mark(cols, k.party_id, "for_buy");
    return cols;
}

// Reads what a save of the lot `k` needs before it writes: whether the row a kind weighing
// started still stands (when it is gone, deleted meanwhile, the lot is added afresh), the
// weight of its bags of the day, and else the new row's key.
LotSaveRead read_lot_row(const Books& b, db::Transaction& tx, const LotKeys& k)
{
    db::Connection& c = b.db;
    LotSaveRead r;
    if (k.started_lot_code > 0 && lots::purchase_bill_of(c, b.fid, k.started_lot_code)) {
        r.stored_code = k.started_lot_code;
        r.bags_weight = lots::bags_weight_of_day(c, r.stored_code, k.date);
    } else {
        r.key = new_lot_key(c, tx);
    }
    return r;
}

// Adds the lot row, or completes the row a kind weighing started; returns its code.
qint64 write_lot_row(const Books& b, const LotKeys& k, const LotSaveRead& read, Columns figures)
{
    if (read.stored_code > 0) {
        figures.push_back({"edit_id", b.user_id});
        lots::update_lot(b.db, b.fid, read.stored_code, figures);
        return read.stored_code;
    }
    Columns cols = lot_key_columns(b, k);
    for (auto& f : figures) cols.push_back(std::move(f));
    return add_lot_row(b, read.key, cols);
}

QString quality_text(const QString& typed, const QString& when_empty)
{
    const QString q = typed.trimmed();
    return q.isEmpty() ? when_empty : q.toUpper();
}

std::optional<double> optional_double(const db::Row& r, const QString& col)
{
    if (r.is_null(col)) return std::nullopt;
    return r.dbl(col);
}

LotChange refuse_billed(db::Connection& c, qint64 lot_code)
{
    const std::optional<bool> billed = lots::is_billed(c, lot_code);
    if (!billed) return LotChange::not_found;
    if (*billed) return LotChange::billed;
    return LotChange::done;
}

}

// --- Arithmetic -------------------------------------------------------------------------

Money lot_amount(Money rate, double kg) { return rate.percent(kg, 2, Money::Rounding::HalfEven); }
Money lot_amount(Money rate, Weight kg) { return lot_amount(rate, kg.to_double()); }

qint64 whole_count(const QString& text) { return read_leading_whole_number(text, Money::Rounding::HalfEven); }

qint64 rate_paise(Money rate)
{
    const qint64 units = rate.round(2).abs().units();
    return (units % Money::kScale) / 100;
}

Money total_weight_lot_rate(Money rate, const QString& item_name)
{
    return rate.round(item_name == "Dry Chillies" ? 2 : 3);
}

// --- Saves ----------------------------------------------------------------------------

namespace {

// The two saves of a lot typed with its bags or by its total weight: the lot number's guard,
// the row completed or the new row's key and the stored bags' weight read first, then the lot
// row, its bags (`bag_figures` each, in order, weighing `bags_weight` in all) and, completing
// a started row, its weight split afresh, with the firm's lock and COMMIT.
LotSaved save_typed_lot(const Books& b, const LotKeys& keys, const Columns& figures, const std::vector<Columns>& bag_figures,
                  Weight bags_weight)
{
    return under_lot_lock(b, [&](db::Transaction& tx) -> LotSaved {
        const LotSaveRead read = read_lot_row(b, tx, keys);
        if (lot_number_taken(b, keys)) return {0, true};
        const qint64 code = write_lot_row(b, keys, read, figures);
        std::vector<Columns> rows;
        for (const Columns& f : bag_figures) {
            Columns cols = bag_columns(b, keys, code);
            cols.insert(cols.end(), f.begin(), f.end());
            rows.push_back(std::move(cols));
        }
        lots::insert_bags(b.db, rows);
        if (keys.started_lot_code > 0) split_lot_weight(b, code, read.bags_weight + bags_weight);
        tx.commit();
        return {code, false};
    });
}

}

LotSaved save_lot_with_bags(const Books& b, const LotKeys& keys, const QString& bags_text, Money rate, const QString& quality,
                            const std::vector<double>& weights)
{
    const qint64 bags = whole_count(bags_text);
    Weight total;
    for (double w : weights)
        if (w > 0) total += Weight::from_double(w);
    const QuintalWeight split = weight_in_quintals(total);
    Columns figures{{"no_of_bags", double(bags)},
                    {"quintal", split.weight_quintals},
                    {"kg", split.weight_kg},
                    {"qnm", quality_text(quality, "---")}};
    for (auto& col : lot_terms_columns(keys, rate, rate)) figures.push_back(std::move(col));
    std::vector<Columns> bag_figures;
    for (double w : weights) {
        if (w <= 0) continue;
        bag_figures.push_back({{"no_of_bags", double(bags)}, {"ind_wt", w}, {"rt", rate}, {"pd_rt", rate}});
    }
    return save_typed_lot(b, keys, figures, bag_figures, total);
}

LotSaved save_lot_total_weight(const Books& b, const LotKeys& keys, const QString& item_name, const QString& bags_text, Money rate,
                               const QString& quality, double quintals, double kilograms)
{
    const qint64 bags = whole_count(bags_text);
    Columns figures{{"no_of_bags", double(bags)},
                    {"quintal", quintals},
                    {"kg", kilograms},
                    {"qnm", quality_text(quality, "--")}};
    for (auto& col : lot_terms_columns(keys, total_weight_lot_rate(rate, item_name), rate)) figures.push_back(std::move(col));
    const double weight = quintals * 100 + kilograms;
    return save_typed_lot(b, keys, figures, {{{"no_of_bags", double(bags)}, {"ind_wt", weight}, {"rt", rate}, {"pd_rt", rate}}},
                    Weight::from_double(weight));
}

qint64 save_kind_weighing(const Books& b, BagKind kind, const LotKeys& keys, qint64 count, Money rate,
                          const std::vector<double>& weights)
{
    db::Connection& c = b.db;
    const QString count_col = count_column(kind);
    // The agent's lot of the number (or the new row's key), the firm's largest andgi serial
    // and the lot's bags of the day read first, then the writes with the firm's lock.
    return under_lot_lock(b, [&](db::Transaction& tx) {
        const std::optional<qint64> stored = lots::first_lot_code(c, b.fid, keys.date, keys.agent_id, keys.lot_number);
        const std::shared_ptr<db::Rows> key = stored ? nullptr : new_lot_key(c, tx);
        const qint64 first_serial = kind == BagKind::andgi ? lots::largest_andgi_serial(c, b.fid) : 0;
        Weight bags_weight = stored ? lots::bags_weight_of_day(c, *stored, keys.date) : Weight();
        qint64 code = 0;
        if (stored) {
            code = *stored;
            lots::set_count(c, code, count_col, count, b.user_id);
        } else {
            Columns cols = lot_key_columns(b, keys);
            cols.push_back({count_col, count});
            for (auto& col : lot_terms_columns(keys, rate, rate)) cols.push_back(std::move(col));
            code = add_lot_row(b, key, cols);
        }

        qint64 serial = first_serial;
        std::vector<Columns> rows;
        for (double w : weights) {
            Columns cols = bag_columns(b, keys, code);
            cols.push_back({bag_weight_column(kind), w});
            if (kind == BagKind::andgi) cols.push_back({"andgi_sr_no", ++serial});
            rows.push_back(std::move(cols));
            bags_weight += Weight::from_double(w);
        }
        lots::insert_bags(c, rows);
        split_lot_weight(b, code, bags_weight);
        tx.commit();
        return code;
    });
}

// --- Reads ----------------------------------------------------------------------------

AgentDay agent_lots_of_day(const Books& b, qint64 agent_id, const QDate& date, qint64 item_id, LotFilter filter)
{
    QString condition;
    if (filter == LotFilter::without_purchase_bill) condition = " AND d.purchase_bill_number IS NULL";
    if (filter == LotFilter::without_agents_bill) condition = " AND d.agents_bill_number IS NULL";
    const db::Rows rows = lots::agent_lots_of_day(b.db, b.fid, agent_id, date, item_id, condition);
    AgentDay day;
    day.lots.reserve(rows.size());
    for (const db::Row& r : rows) {
        DayLot l;
        l.lot_code = r.i64("lot_code");
        l.lot_number = r.i64("lot_number");
        l.bags = optional_double(r, "no_of_bags");
        if (!r.is_null("rate")) l.rate = r.money("rate");
        if (!r.is_null("qnm")) l.quality = r.text("qnm");
        else if (!r.is_null("ans")) l.quality = QString::number(r.i64("ans"));
        l.agents_bill_number = r.text("agents_bill_number");
        l.weight = r.dbl("wt");
        l.amount = l.rate ? lot_amount(*l.rate, l.weight) : Money();
        if (l.bags) day.bags += *l.bags;
        day.weight += Weight::from_double(l.weight);
        day.amount += l.amount;
        day.lots.push_back(std::move(l));
    }
    return day;
}

namespace {
// Read from the newest lot back until one of the firm: by the firm's index the planner
// would sort the firm's every lot for the newest.
const char* const kRecentLot = "SELECT d.lot_number, d.no_of_bags, d.tranct_date, d.lot_code, d.bkn, d.hd_id, h.hd_nm "
                               "FROM daily_entry_master d LEFT JOIN head_master h ON h.hd_id = d.hd_id AND h.fid = d.fid "
                               "WHERE +d.fid = ? ORDER BY d.lot_code DESC LIMIT 1";

std::optional<RecentLot> recent_lot_of(const db::Rows& rows)
{
    if (rows.empty()) return std::nullopt;
    const db::Row& r = rows.front();
    RecentLot lot;
    if (!r.is_null("lot_number")) lot.lot_number = r.i64("lot_number");
    lot.agent_name = r.text("hd_nm");
    lot.bags = optional_double(r, "no_of_bags");
    lot.date = r.date("tranct_date");
    lot.lot_code = r.i64("lot_code");
    if (!r.is_null("bkn")) lot.book_no = r.i64("bkn");
    return lot;
}
}

std::optional<RecentLot> recent_lot(const Books& b)
{
    return recent_lot_of(b.db.query(kRecentLot, {b.fid}));
}

void read_recent_lot_with(ReadsTogether& reads, qint64 fid, std::optional<RecentLot>& lot)
{
    reads.add(kRecentLot, {fid}, [&lot](db::Rows&& rows) { lot = recent_lot_of(rows); });
}

std::vector<SummaryLine> GET_Purchase_Summary(const Books& b, const QDate& date)
{
    const db::Rows rows = lots::day_summary_by_quality(b.db, b.fid, date);
    std::vector<SummaryLine> lines;
    for (const db::Row& r : rows) lines.push_back({r.dbl("bags"), r.dbl("wt"), r.text("qnm")});
    return lines;
}

double bags_of_day(const Books& b, const QDate& date, qint64 item_id)
{
    return lots::bags_of_day(b.db, b.fid, date, item_id);
}

// --- Corrections -----------------------------------------------------------------------

bool lot_is_billed(const Books& b, qint64 lot_code)
{
    return refuse_billed(b.db, lot_code) == LotChange::billed;
}

void set_lot_quality(const Books& b, qint64 lot_code, const QString& quality)
{
    lots::set_quality(b.db, b.fid, lot_code, quality.trimmed().toUpper(), b.user_id);
}

// Each correction reads first (the lot's bill, the bag and the lot's bags of the day) and
// sends its writes with the firm's lock and COMMIT (see under_lot_lock).

LotChange change_lot_rate(const Books& b, qint64 lot_code, Money rate)
{
    return under_lot_lock(b, [&](db::Transaction& tx) {
        const LotChange state = refuse_billed(b.db, lot_code);
        if (state != LotChange::done) return state;
        lots::set_rate(b.db, b.fid, lot_code, rate, Money(rate_paise(rate)), b.user_id);
        tx.commit();
        return LotChange::done;
    });
}

LotChange delete_lot_of_day(const Books& b, qint64 lot_code, const QDate& date)
{
    return under_lot_lock(b, [&](db::Transaction& tx) {
        const LotChange state = refuse_billed(b.db, lot_code);
        if (state != LotChange::done) return state;
        lots::delete_lot_of_day(b.db, b.fid, date, lot_code);
        tx.commit();
        return LotChange::done;
    });
}

LotChange delete_lot_by_code(const Books& b, qint64 lot_code)
{
    return under_lot_lock(b, [&](db::Transaction& tx) {
        const LotChange state = refuse_billed(b.db, lot_code);
        if (state != LotChange::done) return state;
        lots::delete_lot(b.db, lot_code);
        tx.commit();
        return LotChange::done;
    });
}

LotChange cancel_lot_by_number(const Books& b, const QDate& date, qint64 agent_id, qint64 lot_number)
{
    return under_lot_lock(b, [&](db::Transaction& tx) {
        const db::Rows found = lots::lots_by_number(b.db, b.fid, date, agent_id, lot_number);
        if (found.empty()) return LotChange::not_found;
        for (const db::Row& r : found)
            if (!r.is_null("purchase_bill_number")) return LotChange::billed;
        lots::delete_by_number(b.db, b.fid, date, agent_id, lot_number);
        tx.commit();
        return LotChange::done;
    });
}

namespace {
// A bag of the lot about to change and the weight of the lot's bags of the day, read before
// the change's writes.
struct BagChangeRead {
    LotChange state = LotChange::done;
    bool of_day = false;          // the bag is of the day
    // Its weight, all its kinds' and its gunny one's (0 when it is of another day).
    Weight bag_weight;
    Weight gunny_weight;
    Weight day_weight;            // of the lot's bags of the day
};
BagChangeRead read_bag_to_change(const Books& b, qint64 sr_no, qint64 lot_code, const QDate& date)
{
    BagChangeRead r;
    r.state = refuse_billed(b.db, lot_code);
    if (r.state != LotChange::done) return r;
    const std::optional<db::Row> bag = lots::bag_of_lot(b.db, sr_no, lot_code);
    if (!bag) {
        r.state = LotChange::not_found;
        return r;
    }
    r.of_day = bag->date("tranct_date") == date;
    if (r.of_day) {
        r.gunny_weight = bag->weight("ind_wt");
        r.bag_weight = r.gunny_weight + bag->weight("awt") + bag->weight("bdwt") + bag->weight("plwt");
    }
    r.day_weight = lots::bags_weight_of_day(b.db, lot_code, date);
    return r;
}
}

LotChange correct_bag_weight(const Books& b, qint64 sr_no, qint64 lot_code, const QDate& date, double weight)
{
    const double one_decimal = Money::from_double(weight).round(1).to_double();
    return under_lot_lock(b, [&](db::Transaction& tx) {
        const BagChangeRead read = read_bag_to_change(b, sr_no, lot_code, date);
        if (read.state != LotChange::done) return read.state;
        lots::set_bag_weight(b.db, sr_no, lot_code, one_decimal, b.user_id);
        // The bag's gunny weight is the one written (its other kinds' stay), of the day when it is.
        const Weight day_weight =
            read.of_day ? read.day_weight - read.gunny_weight + Weight::from_double(one_decimal) : read.day_weight;
        split_lot_weight(b, lot_code, day_weight);
        lots::mark_edited(b.db, lot_code);
        tx.commit();
        return LotChange::done;
    });
}

LotChange remove_bag(const Books& b, qint64 sr_no, qint64 lot_code, const QDate& date, double bags_left)
{
    return under_lot_lock(b, [&](db::Transaction& tx) {
        const BagChangeRead read = read_bag_to_change(b, sr_no, lot_code, date);
        if (read.state != LotChange::done) return read.state;
        lots::delete_bag(b.db, sr_no, lot_code);
        lots::set_bag_count(b.db, lot_code, bags_left);
        split_lot_weight(b, lot_code, read.day_weight - read.bag_weight);
        tx.commit();
        return LotChange::done;
    });
}

std::optional<FoundLot> find_lot(const Books& b, const QDate& date, qint64 agent_id, qint64 lot_number)
{
    const auto r = lots::find_by_number(b.db, b.fid, date, agent_id, lot_number);
    if (!r) return std::nullopt;
    return FoundLot{r->i64("lot_code"), r->dbl("no_of_bags"), r->money("rate")};
}

LotChange add_bag_to_lot(const Books& b, const AddedBag& bag)
{
    db::Connection& c = b.db;
    return under_lot_lock(b, [&](db::Transaction& tx) {
        const LotChange state = refuse_billed(c, bag.lot_code);
        if (state != LotChange::done) return state;
        const Weight day_weight = lots::bags_weight_of_day(c, bag.lot_code, bag.date);
        const double bags = bag.bags + 1;
        lots::insert_bag(c, {{"fid", b.fid},
                             {"hd_id", bag.agent_id},
                             {"tranct_date", bag.date},
                             {"no_of_bags", bags},
                             {"ind_wt", bag.weight},
                             {"lot_number", bag.lot_number},
                             {"rt", bag.rate},
                             {"pd_rt", bag.rate},
                             {"lot_code", bag.lot_code},
                             {"yr_id", b.yr_id},
                             {"for_buy", 0},
                             {"it_id", bag.item_id},
                             {"entry_id", b.user_id}});
        lots::set_bag_count(c, bag.lot_code, bags);
        split_lot_weight(b, bag.lot_code, day_weight + Weight::from_double(bag.weight));
        tx.commit();
        return LotChange::done;
    });
}

QString day_purchases_question(const Books& b, const QDate& date)
{
    const DayCounts counts = day_purchase_counts(b, date);
    return QString("Are You Sure to Delete All Purchase Amounts of this Date?\n\nDate: %1\nLots: %2\nBags: %3")
        .arg(date.toString("dd-MM-yyyy"))
        .arg(counts.lots)
        .arg(plain_number_text(counts.bags));
}

DayCounts day_purchase_counts(const Books& b, const QDate& date)
{
    const auto r = lots::day_counts(b.db, b.fid, date);
    return r ? DayCounts{r->i64("lots"), r->dbl("bags")} : DayCounts{};
}

void delete_day_purchases(const Books& b, const QDate& date)
{
    db::Connection& c = b.db;
    // The agents of the day's bills read first, then the deletes with the firm's lock.
    under_lot_lock(b, [&](db::Transaction& tx) {
        const qint64 fid = b.fid;
        const std::vector<qint64> agents = commission_register::agents_of_date(c, fid, date);
        journal::delete_purchase_postings_of_date(c, fid, date);
        lots::delete_bags_of_date(c, fid, date);
        commission_register::delete_of_date(c, fid, date);
        // The TDS filed under the day's bills goes with them, as their commission rows do.
        tds_register::delete_of_date(c, fid, date);
        // The register also keeps the rows of sales returns (tp above 10): those stay.
        purchase_register::delete_purchases_of_date(c, fid, date);
        lots::delete_lots_of_date(c, fid, date);
        for (const qint64 a : agents) clean_double_tds_on(c, a, fid);
        tx.commit();
    });
}

void split_lot_weights_of_days(const Books& b, const QDate& from, const QDate& to)
{
    under_lot_lock(b, [&](db::Transaction& tx) {
        for (const db::Row& r : lots::bag_weights_of_days(b.db, b.fid, from, to))
            split_lot_weight(b, r.i64("lot_code"), r.weight("wt"));
        tx.commit();
    });
}

Repair unset_removal_marks_repair()
{
    return {"UPDATE daily_entry_master SET is_removed = 0", {}, "daily_entry_master", "is_removed IS NULL", {}};
}

void clear_unset_removal_marks(db::Connection& c)
{
    const Repair r = unset_removal_marks_repair();
    c.exec(r.sql(), r.params());
}

void purchase_entry_closing_fixes(const Books& b)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    clear_unset_removal_marks(c);
    lots::fill_empty_quality(c, b.user_id);
    tx.commit();
}

bool save_item_options(const Books& b, const QString& item_name, bool pca, bool quality, bool total_weight, bool auto_lot_no)
{
    return items::set_entry_options(b.db, item_name, pca, quality, total_weight, auto_lot_no) > 0;
}

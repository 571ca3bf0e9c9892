#include "engine/purchase/checking/mdl_check_bill.h"
#include "engine/common/mdl_return_codes.h"
#include "engine/common/heads/heads.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/platform/sql_marks.h"
#include <QHash>
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_bill_figures.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/common/mdl_document_save.h"
#include "engine/platform/db.h"
#include "engine/common/lots/lots.h"
#include "engine/common/purchase_register/purchase_register.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_lot_queries.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/masters/mdl_rates.h"
#include "engine/common/mdl_double_TDS.h"
#include <map>

namespace {

bool after_cutoff(const QDate& date) { return date > rupee_rounding_cutoff(); }

// The lot columns the bill reads, with whether a bag of the lot is bought for a party.
const QString kCheckLotColumns =
    "SELECT d.lot_code, d.lot_number, d.bodhs, d.no_of_bags, d.plsts, d.rate, d.agents_bill_number,"
    " d.purchase_bill_number, d.rndf, d.vat_rt, d.type, d.amt1, d.amt2, d.amt3, d.amt4, d.exp1, d.exp2, d.exp3,"
    " d.exp4, d.hd_id, d.it_id, d.chk_hml_bag, d.chk_tax_exp, d.chk_rndf_typed, d.chk_all_lots,"
    " d.chk_sub_total_refreshed, CASE WHEN EXISTS (SELECT 1 FROM ind_wt_master w WHERE w.lot_code = d.lot_code"
    " AND w.for_buy = 1) THEN 1 ELSE 0 END AS for_buying, CASE WHEN " + bill_figures::is_figures_lot("d") +
    " THEN 1 ELSE 0 END AS figures_lot";

struct LotRead {
    CheckBillRow row;
    qint64 hd_id = 0;
    qint64 it_id = 0;
    std::array<std::optional<Money>, 4> amt;
    std::array<std::optional<qint64>, 4> exp;
    std::optional<Money> vat_rt;
    CheckedBillEntries kept;
    bool figures_lot = false;   // the lot its purchase bill's figures are read from
    qint64 bill_revision = 0;   // the revision of the lot's purchase bill, read with the lot
};

LotRead lot_from_row(const db::Row& r, Weight weight)
{
    LotRead l;
    ShowBillLot lot;
    lot.lot_number = r.i64("lot_number");
    lot.bags = r.dbl("no_of_bags");
    lot.lot_code = r.i64("lot_code");
    lot.rate = r.money("rate");
    lot.vat_rt = r.money("vat_rt");
    lot.agents_bill_number = r.text("agents_bill_number");
    l.row.row = show_bill_row(lot, weight);
    if (!r.is_null("bodhs")) l.row.bodhs = r.dbl("bodhs");
    if (!r.is_null("plsts")) l.row.plastics = r.dbl("plsts");
    l.row.type = int(r.i64("type"));
    if (!r.is_null("purchase_bill_number")) l.row.purchase_bill_number = r.i64("purchase_bill_number");
    if (!r.is_null("rndf")) l.row.rndf = r.money("rndf");
    l.figures_lot = r.flag("figures_lot");
    l.row.for_buying = r.i64("for_buying") != 0;
    if (!r.is_null("vat_rt")) l.vat_rt = r.money("vat_rt");
    l.hd_id = r.i64("hd_id");
    l.it_id = r.i64("it_id");
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        if (!r.is_null("amt" + n)) l.amt[size_t(i)] = r.money("amt" + n);
        if (!r.is_null("exp" + n)) l.exp[size_t(i)] = r.i64("exp" + n);
    }
    if (!r.is_null("chk_hml_bag")) l.kept.hamali_per_bag = r.money("chk_hml_bag");
    if (!r.is_null("chk_tax_exp")) l.kept.taxable_expense = r.money("chk_tax_exp");
    l.kept.round_off_typed = r.i64("chk_rndf_typed") != 0;
    l.kept.all_lots = r.i64("chk_all_lots") != 0;
    l.kept.sub_total_refreshed = r.i64("chk_sub_total_refreshed") != 0;
    if (r.has("bill_revision")) l.bill_revision = r.i64("bill_revision");
    return l;
}

// Totals and counts of the bill's rows: gunny bags, weight and amount, the lots, the
// bodhs and plastic bags of the grid. Only the whole day's load counts the plastic bags:
// a bill of one paise code or agent's bill number charges none (its plastic total is 0).
void count_rows(CheckBill& b)
{
    std::vector<ShowBillRow> rows;
    b.bodhs = b.plastics = 0;
    for (const CheckBillRow& r : b.rows) {
        rows.push_back(r.row);
        b.bodhs += r.bodhs.value_or(0);
        if (b.whole_day()) b.plastics += r.plastics.value_or(0);
    }
    b.totals = show_bill_totals(rows);
    b.lots = double(b.rows.size());
}

// The bill's own lots (`lots` in reading order) into the bill: rows, totals, the lot type
// and the stamps the lots carry; a checked bill (by its agent's bill number) what it was
// figured with and its expense lines (a line of 0 is none: the save keeps no such line).
void take_lots(CheckBill& b, const std::vector<LotRead>& lots, bool with_expenses)
{
    const bool checked = b.load == CheckLoad::agents_bill;
    for (const LotRead& l : lots) {
        b.rows.push_back(l.row);
        b.tp = l.row.type;
        if (l.vat_rt) b.lot_vat_rate = *l.vat_rt;
        if (!l.row.row.lot.agents_bill_number.isEmpty()) b.agents_bill_number = l.row.row.lot.agents_bill_number;
        b.p_bl_no = l.row.purchase_bill_number.value_or(0);
        b.revision = l.bill_revision;
        // A bill's round-off as its figures lot keeps it, whichever layout its save left.
        if (l.row.rndf && (l.figures_lot || !l.row.purchase_bill_number)) b.stored_round_off = l.row.rndf;
        if (checked && b.p_bl_no > 0) b.kept = l.kept;
        if (!with_expenses) continue;
        for (size_t i = 0; i < 4; ++i) {
            if (!l.amt[i] || (checked && l.amt[i]->is_zero())) continue;
            b.expense_amounts[i] = l.amt[i];
            b.expense_accounts[i] = l.exp[i].value_or(0);
        }
    }
    if (!lots.empty()) {
        const int first = lots.front().row.type;
        b.purchase_type = (b.whole_day() ? b.tp : first) == lot_urd ? lot_urd : 0;
    }
    count_rows(b);
}

// The rules of the bill (not of its bought part) by the load, the place and the date.
CheckingRules bill_rules(const CheckBill& b)
{
    CheckingRules r;
    r.rupee_rounding = after_cutoff(b.key.date);
    if (b.whole_day()) {
        r.packing_places = 1;
        r.stock_transfer_taxed = true;
        r.goods_sub_total = false;
        if (!after_cutoff(b.key.date)) {
            r.vat_base = CheckingVatBase::goods_and_packing;
            r.sub_total_is_vat_base = true;
        }
    } else if (!b.hubli && b.place.trimmed() == "Gadag") {
        r.vat_base = CheckingVatBase::goods_and_packing;
    }
    return r;
}

CheckingRules pca_rules(const QDate& date)
{
    CheckingRules r;
    r.andgi_per_lot = false;
    r.vat_base = after_cutoff(date) ? CheckingVatBase::charges_and_fee : CheckingVatBase::goods_and_packing;
    r.rupee_rounding = true;
    r.weighing_fee_as_shown = true;
    return r;
}

Weight weight_in(const std::map<qint64, Weight>& weights, qint64 code)
{
    const auto w = weights.find(code);
    return w == weights.end() ? Weight() : w->second;
}

}  // namespace

QString paise_code(Money rate) { return "0." + format_00_00(rate).right(2); }

Money PcaPart::total() const
{
    const DayBillFigures& f = figures;
    return amount + f.packing + f.hamali + f.weighing_fee + f.association_fee + f.tax + f.commission + f.cess;
}

std::vector<qint64> CheckBill::lot_codes() const
{
    std::vector<qint64> out;
    for (const CheckBillRow& r : rows) out.push_back(r.row.lot.lot_code);
    return out;
}

namespace {
// What the bill is loaded from, as its reads take it.
struct CheckBillReads {
    std::optional<RatesOfDate> rates_of_date;
    BuyingTotals buying;
    db::Rows rows;
};

// The day's rates, the part bought for parties and the bill's revision with its lots and
// their weights (one statement: what a bill is saved against is read at one moment), to be
// read in one wait.
void gather_check_bill_reads(const Books& b, ReadsTogether& reads, const CheckBillRequest& req, CheckBillReads& into)
{
    const CheckBillKey& k = req.key;
    QString where = " FROM daily_entry_master d WHERE d.hd_id = ? AND d.fid = ? AND d.tranct_date = ? AND d.it_id = ?";
    db::Params p{k.hd_id, k.fid, k.date, k.it_id};
    switch (req.load) {
    case CheckLoad::paise_code:
        where += " AND d.lot_number IS NOT NULL AND d.purchase_bill_number IS NULL AND d.rate IS NOT NULL";
        break;
    case CheckLoad::agents_bill:
        where += " AND d.agents_bill_number = ?";
        p.push_back(req.code);
        break;
    case CheckLoad::whole_day:
        where += " AND d.lot_number IS NOT NULL AND d.purchase_bill_number IS NULL";
        break;
    }
    read_rates_of_date_with(b, reads, k.it_id, k.date, into.rates_of_date);
    switch (req.load) {
    case CheckLoad::paise_code: read_agent_lot_totals_by_paisa_with(reads, k.it_id, k.date, k.hd_id, Money::from_text(req.code), into.buying); break;
    case CheckLoad::agents_bill: read_agent_lot_totals_by_agents_bill_with(reads, k.it_id, k.date, k.hd_id, req.code, into.buying); break;
    case CheckLoad::whole_day: read_agent_lot_totals_of_unbilled_with(reads, k.it_id, k.date, k.hd_id, into.buying); break;
    }
    db::Params lot_params{k.date};
    lot_params.insert(lot_params.end(), p.begin(), p.end());
    reads.add(kCheckLotColumns + ", " + purchase_bill_revision_column() + " AS bill_revision, (SELECT " +
                  bag_weight_sum_sql("b") +
                  " FROM ind_wt_master b WHERE b.lot_code = d.lot_code AND b.tranct_date = ?) AS bag_weight" + where +
                  " ORDER BY d.lot_code",
              lot_params, [&into](db::Rows&& r) { into.rows = std::move(r); });
}
}  // namespace

void send_check_bill_reads_ahead(const Books& b, ReadsTogether& reads, const CheckBillRequest& req,
                                 const std::shared_ptr<ReadsAhead>& ahead)
{
    // Gathered as the load gathers them; their takers are the load's, run when it takes the rows.
    ReadsTogether later;
    CheckBillReads unused;
    gather_check_bill_reads(b, later, req, unused);
    send_ahead(reads, later, ahead);
}

CheckBill load_check_bill(const Books& books, const CheckBillRequest& req, ReadsAhead* ahead)
{
    CheckBill b;
    b.key = req.key;
    b.load = req.load;
    b.code = req.code;
    b.place = req.place;
    const CheckBillKey& k = req.key;
    db::Connection& c = books.db;

    ReadsTogether reads;
    CheckBillReads read;
    gather_check_bill_reads(books, reads, req, read);
    run_or_take(reads, c, ahead);
    const db::Rows& rows = read.rows;
    std::map<qint64, Weight> weights;
    for (const db::Row& r : rows)
        if (!r.is_null("bag_weight")) weights[r.i64("lot_code")] = r.weight("bag_weight");
    // A date without its rates gets them now (the latest copied to it).
    RatesOfDate rates = read.rates_of_date ? *read.rates_of_date : load_rates_of_date(books, k.it_id, k.date);
    b.rates = charge_rates_of(rates);
    const ChargeRates day = b.rates;
    std::vector<LotRead> lots;
    for (const db::Row& r : rows) {
        LotRead l = lot_from_row(r, weight_in(weights, r.i64("lot_code")));
        if (req.load == CheckLoad::paise_code && paise_code(l.row.row.lot.rate) != req.code) continue;
        lots.push_back(l);
    }
    take_lots(b, lots, req.load != CheckLoad::paise_code);
    for (size_t i = 0; i < 4; ++i)
        if (b.expense_accounts[i]) {
            const auto r = heads::name_of(c, k.fid, b.expense_accounts[i]);
            if (r) b.expense_names[i] = *r;
        }

    // Agents of the Hubli market are charged by its own rates, over the day's.
    if (!b.whole_day() && b.tp == lot_rd && b.place == "Hubli") {
        const TownRates town = load_hubli_rates(books, k.it_id, k.date, rates);
        if (town == TownRates::loaded) {
            b.rates = charge_rates_of(rates);
            b.hubli = true;
        }
        b.hubli_rates_missing = town == TownRates::none_entered;
    }
    b.rules = bill_rules(b);

    // The part bought for parties, by the bill's own selection (read above), with the day's rates.
    b.pca.amount = read.buying.buying_total_amount;
    b.pca.weight = Weight::from_double(read.buying.buying_total_weight);
    b.pca.bags = double(read.buying.buying_total_bags);
    b.pca.andgi = double(read.buying.buying_andgi_count);
    b.pca.bodh = double(read.buying.buying_bodh_count);
    b.pca.plastic = double(read.buying.buying_plastic_count);
    DayBillInput in;
    in.lot_type = lot_rd;
    in.amount = b.pca.amount;
    in.bags = b.pca.bags;
    in.andgi_bags = b.pca.andgi;
    in.bodh_bags = b.pca.bodh;
    in.plastic_bags = b.pca.plastic;
    in.rates = day;
    in.checking = pca_rules(k.date);
    b.pca.figures = day_bill_figures(in);

    if (b.p_bl_no > 0) {
        const auto r = c.first("SELECT ddl_tp FROM cash_book WHERE fid = ? AND p_bl_no = ? AND ddl_tp IS NOT NULL"
                               " ORDER BY sr_no",
                               {k.fid, b.p_bl_no});
        if (r) b.ddl_tp = int(r->i64("ddl_tp"));
        const auto codes = c.first("SELECT t.disc AS trantype, pp.disc AS purpose FROM p_reg r"
                                   " LEFT JOIN trantype t ON t.code = r.trantype"
                                   " LEFT JOIN purpose_master pp ON pp.code = r.purpose"
                                   " WHERE r.fid = ? AND r.p_bl_no = ? ORDER BY r.p_bl_no",
                                   {k.fid, b.p_bl_no});
        if (codes && !codes->is_null("trantype")) b.trantype = codes->text("trantype");
        if (codes && !codes->is_null("purpose")) b.purpose = codes->text("purpose");
    }
    return b;
}

CheckingEntries initial_check_entries(const CheckBill& bill)
{
    CheckingEntries e;
    for (const auto& amount : bill.expense_amounts) e.others += amount.value_or(Money());
    const CheckedBillEntries& kept = bill.kept;
    if ((!bill.rules.rupee_rounding || kept.round_off_typed) && bill.stored_round_off)
        e.round_off = bill.stored_round_off;
    e.hamali_per_bag = kept.hamali_per_bag;
    e.taxable_expense = kept.taxable_expense;
    e.sub_total_refreshed = kept.sub_total_refreshed;
    return e;
}

CheckedBillEntries entries_to_keep(const CheckBill& bill, const CheckingEntries& e)
{
    CheckedBillEntries k;
    k.hamali_per_bag = e.hamali_per_bag;
    k.taxable_expense = e.taxable_expense;
    k.round_off_typed = e.round_off.has_value();
    k.all_lots = bill.whole_day();
    // Only the whole day's figures tell a refreshed "Sub Total" from another.
    k.sub_total_refreshed = k.all_lots && e.sub_total_refreshed;
    return k;
}

DayBillFigures check_bill_figures(const CheckBill& bill, const CheckingEntries& entries)
{
    DayBillInput in;
    in.lot_type = bill.tp;
    in.amount = bill.totals.amount;
    in.bags = bill.totals.bags;
    in.lots = bill.lots;
    in.bodh_bags = bill.bodhs;
    in.plastic_bags = bill.plastics;
    in.rates = bill.rates;
    in.interstate_rate = bill.lot_vat_rate;
    in.checking = bill.rules;
    in.entries = entries;
    return day_bill_figures(in);
}

CheckBill without_rows(const CheckBill& bill, const std::vector<qint64>& dropped)
{
    CheckBill b = bill;
    std::erase_if(b.rows, [&](const CheckBillRow& r) {
        return std::find(dropped.begin(), dropped.end(), r.row.lot.lot_code) != dropped.end();
    });
    count_rows(b);
    return b;
}

// --- The day ------------------------------------------------------------------------------

QStringList agent_bill_codes(db::Connection& c, const CheckBillKey& k, bool checked)
{
    QStringList out;
    ReadsTogether reads;
    read_agent_bill_codes_with(reads, k, checked, out);
    reads.run(c);
    return out;
}

void read_agent_bill_codes_with(ReadsTogether& reads, const CheckBillKey& k, bool checked, QStringList& out)
{
    out.clear();
    if (checked) {
        const auto [sql, p] = lots::checked_agents_bill_numbers_read(k.date, k.fid, k.hd_id, k.it_id);
        reads.add(sql, p, [&out](db::Rows&& rows) {
            for (const db::Row& r : rows) out << r.text("agents_bill_number");
        });
        return;
    }
    const auto [sql, p] = lots::unbilled_rates_read(k.date, k.fid, k.hd_id, k.it_id);
    reads.add(sql, p, [&out](db::Rows&& rows) {
        for (const db::Row& r : rows) {
            const QString code = paise_code(r.money("rate"));
            if (!out.contains(code)) out << code;
        }
    });
}

AgentDetails agent_details(db::Connection& c, qint64 hd_id)
{
    AgentDetails d;
    ReadsTogether reads;
    read_agent_details_with(reads, hd_id, d);
    reads.run(c);
    return d;
}

void read_agent_details_with(ReadsTogether& reads, qint64 hd_id, AgentDetails& d)
{
    d = AgentDetails{};
    const auto [sql, params] = heads::agent_details_read(hd_id);
    reads.add(sql, params,
              [&d](db::Rows&& rows) {
                  if (rows.empty()) return;
                  const db::Row& r = rows.front();
                  d.tin = r.text("tin");
                  d.pan = r.text("pan");
                  d.place = r.text("pls");
                  QString numbers;
                  for (const char* col : {"mob", "ph_off", "ph_res"})
                      if (!r.text(col).isEmpty()) numbers += "  " + r.text(col);
                  if (!numbers.isEmpty()) d.phones = "Ph No - " + numbers + " ";
              });
}

namespace {
// The day's lots read from the index of the day (the item's index would have a server look for
// the least and the greatest item across the firm's year).
const QString kSoleItemOfDay =
    "(SELECT CASE WHEN MIN(+it_id) = MAX(+it_id) THEN MIN(+it_id) END FROM daily_entry_master WHERE fid = ? AND "
    "tranct_date = ?)";
}

void read_sole_item_of_day_with(ReadsTogether& reads, qint64 fid, const QDate& date, qint64& it_id)
{
    it_id = 0;
    reads.add("SELECT " + kSoleItemOfDay + " AS it", {fid, date}, [&it_id](db::Rows&& rows) {
        if (!rows.empty() && !rows.front().is_null("it")) it_id = rows.front().i64("it");
    });
}

CheckList check_bill_list(const Books& b, const CheckListRequest& req)
{
    ReadsTogether reads;
    CheckListRead read;
    read_check_bill_list_with(b, reads, req, read);
    reads.run(b.db);
    return check_bill_list_of(b, req, read);
}

void read_check_bill_list_with(const Books& b, ReadsTogether& reads, const CheckListRequest& req, CheckListRead& read)
{
    // Each lot's bags of the day are found by its code: grouped apart, the day's bags would be
    // picked out of every bag of the database.
    QString sql = kCheckLotColumns + ", h.hd_nm, h.pls, t.it_nm, (SELECT " + bag_weight_sum_sql("w") +
                  " FROM ind_wt_master w WHERE w.lot_code = d.lot_code AND w.tranct_date = ?) AS w"
                  " FROM daily_entry_master d JOIN head_master h ON h.hd_id = d.hd_id JOIN item_master t ON t.it_id = d.it_id"
                  " WHERE d.fid = ? AND d.tranct_date = ? AND d.lot_number IS NOT NULL";
    db::Params p{req.date, req.fid, req.date};
    sql += req.checked ? " AND d.purchase_bill_number IS NOT NULL AND d.agents_bill_number IS NOT NULL"
                       : " AND d.purchase_bill_number IS NULL AND d.rate IS NOT NULL";
    if (req.sole_item_of_day) {
        sql += " AND d.it_id = " + kSoleItemOfDay;
        p.insert(p.end(), {req.fid, req.date});
    } else if (req.it_id) {
        sql += " AND d.it_id = ?";
        p.push_back(*req.it_id);
    }
    sql += " ORDER BY h.hd_nm, d.hd_id, t.it_nm, d.it_id, d.lot_code";
    read.lots.clear();
    reads.add(sql, p, [&read](db::Rows&& rows) { read.lots = std::move(rows); });
    read_rates_of_day_with(b, reads, req.date, read.rates);
}

CheckList check_bill_list_of(const Books& books, const CheckListRequest& req, CheckListRead& read)
{
    CheckList list;
    std::vector<CheckListRow>& out = list.rows;
    const db::Rows& rows = read.lots;

    // The bills in list order: agent, item, then code in the order of the lots.
    struct Group {
        CheckBill bill;
        QString agent, item;
        std::vector<LotRead> lots;
    };
    std::vector<Group> groups;
    std::map<std::tuple<qint64, qint64, QString>, size_t> index;
    for (const db::Row& r : rows) {
        LotRead l = lot_from_row(r, r.weight("w"));
        const QString code = req.checked ? l.row.row.lot.agents_bill_number : paise_code(l.row.row.lot.rate);
        const auto key = std::make_tuple(l.hd_id, l.it_id, code);
        auto it = index.find(key);
        if (it == index.end()) {
            Group gr;
            gr.bill.key = {req.date, req.fid, l.hd_id, l.it_id};
            gr.bill.load = req.checked ? CheckLoad::agents_bill : CheckLoad::paise_code;
            gr.bill.code = code;
            gr.bill.place = r.text("pls");
            gr.agent = r.text("hd_nm");
            gr.item = r.text("it_nm");
            it = index.emplace(key, groups.size()).first;
            groups.push_back(gr);
        }
        groups[it->second].lots.push_back(l);
    }

    // The day's rates once per item, the Hubli rates over them where an agent needs them.
    struct ItemRates {
        bool hubli_loaded = false;
        RatesOfDate of_date;
        ChargeRates day, hubli;
    };
    std::map<qint64, ItemRates> rates;
    for (Group& gr : groups) {
        CheckBill& b = gr.bill;
        take_lots(b, gr.lots, req.checked);
        const qint64 item = b.key.it_id;
        if (!rates.count(item)) {
            ItemRates ir;
            // A day without the item's rates has them copied from its latest.
            const std::optional<RatesOfDate> day = take_rates_of_day(read.rates, item);
            ir.of_date = day ? *day : load_missing_rates_of_date(books, item, req.date);
            ir.day = charge_rates_of(ir.of_date);
            rates[item] = ir;
        }
        ItemRates& ir = rates[item];
        b.rates = ir.day;
        if (!b.whole_day() && b.tp == lot_rd && b.place == "Hubli") {
            if (!ir.hubli_loaded) {
                // Over the day's rates of the item, as read for the list.
                RatesOfDate hubli = ir.of_date;
                const TownRates town = load_hubli_rates(books, item, req.date, hubli);
                if (town == TownRates::loaded) {
                    ir.hubli = charge_rates_of(hubli);
                    ir.hubli_loaded = true;
                }
                if (town == TownRates::none_entered) ++list.hubli_rates_missing;
            }
            if (ir.hubli_loaded) {
                b.rates = ir.hubli;
                b.hubli = true;
            }
        }
        b.rules = bill_rules(b);
        const DayBillFigures f = check_bill_figures(b, initial_check_entries(b));
        CheckListRow row;
        row.hd_id = b.key.hd_id;
        row.agent = gr.agent;
        row.it_id = item;
        row.item = gr.item;
        row.code = b.code;
        row.bags = b.totals.bags;
        row.weight = b.totals.weight();
        row.sub_total = f.sub_total;
        row.total = f.grand_total;
        row.agents_bill_number = b.agents_bill_number;
        if (req.search == ListSearch::bags && Money::from_double(row.bags) != req.value) continue;
        if (req.search == ListSearch::sub_total && row.sub_total != req.value) continue;
        out.push_back(row);
    }
    return list;
}

std::vector<DateItems> dates_with_several_items(db::Connection& c, qint64 fid)
{
    std::vector<DateItems> out;
    for (const db::Row& r : lots::dates_with_several_items(c, fid))
        out.push_back({r.date("tranct_date"), r.i64("n")});
    return out;
}

// --- Saving ------------------------------------------------------------------------------

QString checked_bill_purchase_account(const QString& item_name)
{
    if (item_name == "Cotten" || item_name.trimmed() == "Kapas") return "Cotten Purchase and Sales A/c";
    return item_name + " Purchase and Sales A/c";
}

CheckedBillSave bill_save_of(const CheckBill& b, const DayBillFigures& f)
{
    return bill_save_of(b, f, initial_check_entries(b));
}

CheckedBillSave bill_save_of(const CheckBill& b, const DayBillFigures& f, const CheckingEntries& entries)
{
    CheckedBillSave s;
    s.taxable_expense_mode = entries.taxable_expense.has_value();
    s.entries = entries_to_keep(b, entries);
    s.key = b.key;
    s.rows = b.rows;
    s.tp = b.tp;
    s.purchase_type = b.purchase_type;
    s.p_bl_no = b.p_bl_no;
    s.revision = b.revision;
    s.agents_bill_number = b.agents_bill_number;
    s.goods = b.totals.amount;
    s.packing = f.packing;
    s.hamali = f.hamali;
    s.weighing_fee = f.weighing_fee;
    s.association_fee = f.association_fee;
    s.vat = f.tax;
    s.commission = f.commission;
    s.cess = f.cess;
    s.others = f.others;
    s.round_off = f.round_off;
    s.total = f.grand_total;
    s.sub_total = f.has_sub_total ? f.sub_total : Money();
    s.bags = b.totals.bags;
    s.weight = b.totals.weight();
    const DayBillFigures& p = b.pca.figures;
    s.pca_amount = b.pca.amount;
    s.pca_packing = p.packing;
    s.pca_hamali = p.hamali;
    s.pca_weighing_fee = p.weighing_fee;
    s.pca_association_fee = p.association_fee;
    s.pca_vat = p.tax;
    s.pca_commission = p.commission;
    s.pca_cess = p.cess;
    s.pca_round_off = p.round_off;
    s.rate_vat = b.rates.vat;
    return s;
}

qint64 next_urd_bill_no(db::Connection& c, qint64 fid) { return largest_urd_bill_no(c, fid) + 1; }

namespace {

// The commission a checked bill carries into the register and the TDS: the agent's charge,
// unless an expense line is the buying commission.
Money checked_bill_commission(const CheckedBillSave& b)
{
    for (size_t i = 0; i < 4; ++i)
        if (!b.expense_amounts[i].is_zero() && b.expense_names[i] == kCommissionAccountBuying) return b.expense_amounts[i];
    return b.taxable_expense_mode ? Money() : b.commission;
}

// The taxable-expense mode's expense: as kept for the bill, else as its first expense
// line (which the mode writes) shows it.
Money taxable_expense_of(const CheckedBillSave& b) { return b.entries.taxable_expense.value_or(b.expense_amounts[0]); }

// The taxable value both registers keep of a checked bill: its "Sub Total" as the screen
// shows it (the goods alone when it shows none), in the taxable-expense mode too, where it
// holds the goods, hamali, weighing fee, packing and the expense.
Money checked_bill_taxable_value(const CheckedBillSave& b) { return b.sub_total > Money() ? b.sub_total : b.goods; }

}  // namespace

CheckedBillPosting checked_bill_posting(const CheckedBillSave& b, const std::array<qint64, 4>& accounts, qint64 p_bl_no)
{
    CheckedBillPosting out;
    PurchaseJournal& j = out.journal;
    PurchaseJournalOptions& o = out.options;
    j.fid = b.key.fid;
    j.date = b.key.date;
    j.p_bl_no = p_bl_no;
    j.agent = b.key.hd_id;
    j.lot_type = b.tp;
    j.it_id = b.key.it_id;
    j.item_name = b.item_name;
    j.agents_bill_number = b.agents_bill_number;
    j.purchase_account = checked_bill_purchase_account(b.item_name);
    j.gst_era = false;
    j.grand_total = b.total;
    j.vat = b.vat;
    // The register's figures on the agent's row, as the purchase registers and the day's
    // list of posted bills read them.
    j.bags = b.bags;
    j.weight = b.weight;
    j.basic_value = b.goods;
    j.taxable_value = checked_bill_taxable_value(b);
    j.tax_rate = b.rate_vat;
    j.round_off = b.round_off;
    j.register_commission = checked_bill_commission(b);
    o.agent_ddl_tp = b.ddl;
    o.blank_before_bill_number = true;
    if (b.tp == lot_interstate) {
        o.single_purchase_debit = true;
        return out;
    }
    // The expense lines the Total holds: each line, or in the taxable-expense mode the
    // expense alone, to the first line's account. That mode's bill is the goods, the
    // expense and the VAT on both, rounded to the rupee: the charges (PK, HAMALI, WT, AF,
    // DD, CESS) and the other lines it shows are not the agent's and are not posted.
    const bool charges = !b.taxable_expense_mode;
    if (charges) {
        j.packing = b.packing;
        j.hamali = b.hamali;
        j.weighing_fee = b.weighing_fee;
        j.others = b.others;
        for (size_t i = 0; i < 4; ++i)
            if (!b.expense_amounts[i].is_zero()) j.expenses.push_back({accounts[i], b.expense_amounts[i]});
    } else if (const Money expense = taxable_expense_of(b); !expense.is_zero() && !b.expense_amounts[0].is_zero()) {
        j.expenses.push_back({accounts[0], expense});
    }
    if (b.goods == b.pca_amount) {
        // Every lot is bought for parties: their bills carry all but the VAT and the
        // expense lines posted.
        Money expenses;
        for (const ExpenseLine& e : j.expenses) expenses += e.amount;
        o.pca_share = b.total - b.vat - expenses;
        j.purchase_debit = Money();
        return out;
    }
    // The parties' lots leave the same share to their PCA bills in either mode; the
    // purchases, the commission and the cess are the bill's as its Total holds them, less
    // the parties' parts (a taxable-expense bill holds no charges: the parties' commission
    // and cess are credited back), and the round-off row is the bill's less the parties'.
    const Money pca_charges = b.pca_association_fee + b.pca_packing + b.pca_hamali + b.pca_weighing_fee;
    const Money own_charges = charges ? b.packing + b.hamali + b.weighing_fee + b.association_fee : Money();
    j.purchase_debit = b.goods + own_charges - (b.pca_amount + pca_charges);
    const Money commission = charges ? b.commission : Money();
    const Money cess = charges ? b.cess : Money();
    if (commission > Money() || !charges) j.commission = commission - b.pca_commission;
    if (cess > Money() || !charges) j.cess = cess - b.pca_cess;
    o.pca_share = b.pca_amount + pca_charges + b.pca_commission + b.pca_cess + b.pca_round_off;
    return out;
}

QString checked_bill_key(qint64 fid, qint64 p_bl_no) { return QString("checked bill %1 %2").arg(fid).arg(p_bl_no); }

namespace {
// What the save of a checked bill reads with its number lock: the lots of a new bill that a
// save (here or on another workstation) numbered meanwhile, the interstate codes the bill
// names, and last the largest number of every route that numbers the firm's purchase bills.
class CheckedBillReads {
public:
    struct Answer {
        QHash<qint64, qint64> numbered;
        std::optional<qint64> purpose;
        std::optional<QString> trantype;
        qint64 largest = 0;
    };
    CheckedBillReads(document_save::Ahead& ahead, const CheckedBillSave& b, const std::vector<qint64>& codes)
    {
        const qint64 fid = b.key.fid;
        if (b.p_bl_no == 0) {
            db::for_chunks(codes.size(), 500, [&](size_t from, size_t n) {
                const auto [sql, params] = lots::numbered_among_read(
                    db::Params(codes.begin() + qsizetype(from), codes.begin() + qsizetype(from + n)), fid);
                numbered_.push_back(ahead.rows(sql, params));
            });
        }
        if (b.return_codes_shown && b.purpose) {
            const auto [sql, params] = purpose_code_read(*b.purpose);
            purpose_ = ahead.rows(sql, params);
        }
        if (b.return_codes_shown && b.trantype) {
            const auto [sql, params] = trantype_code_read(*b.trantype);
            trantype_ = ahead.rows(sql, params);
        }
        largest_ = ahead.rows("SELECT (SELECT COALESCE(MAX(purchase_bill_number), 0) FROM daily_entry_master WHERE "
                              "fid = ?) AS lots, (SELECT COALESCE(MAX(purchase_bill_number), 0) FROM "
                              "purchase_bill_number_master WHERE fid = ?) AS master",
                              {fid, fid});
    }
    // Once the wait is answered.
    Answer get() const
    {
        if (largest_->empty()) throw db::Error("The database returned no largest purchase bill number.");
        Answer a;
        for (const auto& rows : numbered_)
            for (const db::Row& r : *rows) a.numbered.insert(r.i64("lot_code"), r.i64("purchase_bill_number"));
        if (purpose_ && !purpose_->empty()) a.purpose = purpose_->front().i64("code");
        if (trantype_ && !trantype_->empty()) a.trantype = trantype_->front().text("code");
        const db::Row& r = largest_->front();
        a.largest = std::max(r.i64("lots"), r.i64("master"));
        return a;
    }
private:
    std::vector<std::shared_ptr<db::Rows>> numbered_;
    std::shared_ptr<db::Rows> purpose_, trantype_, largest_;
};

// A checked bill's save, its steps as document_save::run_steps runs them:
//  1. declare_reads: the accounts the save may name, the revision the lots stand at, the lots
//     numbered meanwhile, the interstate codes, the largest bill number and the voucher id,
//     and last whether the agent's bill number is used elsewhere, whose answer comes in the
//     same wait as theirs;
//  2. check_read, a refusal: the agent's bill number used elsewhere, an expense line with no
//     account, no interstate code, a lot numbered meanwhile, a stale revision (nothing written);
//  3. take_number: the next number of a new bill, or the bill's own;
//  4. remove_earlier: the TDS account and the agent's TIN and PAN, then the earlier save of a
//     bill saved again taken back (with the agent's deductions);
//  5. write_rows: a new bill's number registered, the lots numbered, the bill's figures on
//     every lot, what was figured by hand, the expense lines; the purchase register's row;
//  6. post: the voucher, and the agent paid in cash when the bill says so; the revision stamped.
// On a server the first reads go without the number lock; the lock goes with the bill's rows
// and the journal's, and with COMMIT, and the server reads the first reads again under it (no
// other save may number these lots, use the agent's bill number or take the next number
// between the checks and the save): two waits.
// The save deducts no TDS: the bill's commission is taxed by the TDS processing form (or by
// the agent's next bill whose save works the agent's TDS out), from the agent's start date
// on, once. A bill saved again takes the agent's deductions back and clears its start date,
// so the next run charges the agent's year afresh, this bill's commission as it now is.
// A refusal ends the steps (document_save::refuse); the save returns its result.
class CheckedBillSaving : public document_save::Document {
public:
    using R = CheckedBillResult;
    CheckedBillSaving(db::Connection& c, const Books& books, const CheckedBillSave& b)
        : books(books), c(c), b(b), k(b.key)
    {
    }

    R result() const { return out; }

    QString lock_key() const override { return "purchase_bill_number_master"; }

    void declare_reads(document_save::Ahead& ahead) override
    {
        QStringList accounts_named{"TDS On Commission", checked_bill_purchase_account(b.item_name)};
        for (const QString& n : b.expense_names) accounts_named << n;
        accounts_named << purchase_journal_account_names();
        ahead.accounts(k.fid, accounts_named, {k.hd_id}, {});
        for (const CheckBillRow& r : b.rows) codes.push_back(r.row.lot.lot_code);
        // A bill saved before is saved again only as it was loaded; a new one's lots rise
        // above any revision they had in an earlier bill.
        revision_now.emplace(
            ahead.revision(b.p_bl_no > 0 ? purchase_bill_lots(k.fid, b.p_bl_no) : purchase_bill_lots(k.fid, 0, codes)));
        reads.emplace(ahead, b, codes);
        // The voucher id too (on a server), so that the journal's rows go with the bill's.
        voucher = ahead.voucher_id(k.date);
        // Whether the agent's bill number is another posted bill's of the year.
        const auto [used_sql, used_params] =
            agents_bill_number_read(k.hd_id, b.agents_bill_number, k.date, b.year_from, b.year_to);
        used_read = ahead.rows(used_sql, used_params);
    }

    // Why the bill cannot be saved as it stands, from what the first reads told.
    void check_read() override
    {
        const auto refused = [](R::Kind kind) {
            R r;
            r.kind = kind;
            return r;
        };
        const std::optional<QDate> used_on = agents_bill_number_used_on(*used_read);
        if (used_on) {
            R r = refused(R::bill_number_used);
            r.used_on = *used_on;
            document_save::refuse(r);
        }
        accounts = expense_line_accounts(c, k.fid, b.expense_names, b.expense_amounts);
        if (accounts.failed_line) {
            R r = refused(R::expense_account);
            r.line = accounts.failed_line;
            document_save::refuse(r);
        }
        const CheckedBillReads::Answer read = reads->get();
        if (b.return_codes_shown) {
            if (!read.purpose) document_save::refuse(refused(R::no_purpose));
            if (!read.trantype) document_save::refuse(refused(R::no_tran_type));
            trantype = read.trantype;
            purpose = read.purpose;
        }
        if (b.p_bl_no == 0) {
            for (qint64 code : codes) {
                if (const auto found = read.numbered.constFind(code); found != read.numbered.constEnd()) {
                    R r = refused(R::already_posted);
                    r.p_bl_no = *found;
                    document_save::refuse(r);
                }
            }
        }
        largest = read.largest;
        out.revision = b.p_bl_no > 0 ? revision::check_save_again(*revision_now, b.revision, purchase_bill_name(b.p_bl_no))
                                     : revision_now->get().value_or(0) + 1;
    }

    // The next number above those of every route that numbers the firm's purchase bills.
    std::optional<db::SavedDocument> take_number() override
    {
        out.p_bl_no = b.p_bl_no == 0 ? largest + 1 : b.p_bl_no;
        return db::SavedDocument{purchase_bill_name(out.p_bl_no), checked_bill_key(k.fid, out.p_bl_no), out.p_bl_no,
                                 out.revision};
    }

    void remove_earlier() override
    {
        find_or_create_head(c, k.fid, "TDS On Commission", 7, group_ids::others);
        store_agent_tin(c, k.hd_id, b.tin, b.user_id);
        store_agent_pan(c, k.hd_id, b.pan, b.user_id);
        if (b.p_bl_no == 0) return;
        BillTakeBack t;
        t.fid = k.fid;
        t.p_bl_no = b.p_bl_no;
        t.agent = k.hd_id;
        t.user_id = b.user_id;
        t.lots = BillLots::cleared;
        take_back_purchase_bill(c, t);
    }

    void write_rows(document_save::Ahead&) override
    {
        if (b.p_bl_no == 0)
            c.insert_row("purchase_bill_number_master", {{"purchase_bill_number", out.p_bl_no},
                                                         {"fid", k.fid},
                                                         {"agents_id", k.hd_id},
                                                         {"total_Amount", b.total},
                                                         {"no_of_bags", b.bags},
                                                         {"tranct_date", k.date}});
        write_lots();
        write_register();
    }

    void post() override
    {
        post_voucher();
        revision::stamp(c, purchase_bill_lots(k.fid, out.p_bl_no), out.revision);
    }

private:
    const Books& books;
    db::Connection& c;
    const CheckedBillSave& b;
    const CheckBillKey& k;
    R out;
    std::vector<qint64> codes;
    std::optional<revision::StoredAhead> revision_now;
    std::optional<CheckedBillReads> reads;
    document_save::TakenVoucherId voucher;
    std::shared_ptr<db::Rows> used_read;
    ExpenseAccounts accounts;
    std::optional<QString> trantype;
    std::optional<qint64> purpose;
    qint64 largest = 0;

    void write_lots()
    {
        const bool urd = b.purchase_type == lot_urd;
        for (const CheckBillRow& r : b.rows)
            lots::stamp_checked_lot(c, k.fid, k.hd_id, r.row.lot.lot_code, out.p_bl_no, b.agents_bill_number,
                                    b.round_off, r.row.quintals, r.row.kg, r.row.amount, b.user_id,
                                    urd ? std::optional<qint64>(read_leading_whole_number(b.agents_bill_number))
                                        : std::nullopt);
        write_bill_figures();
        write_entries_and_expenses();
    }

    // Every lot of the bill carries the whole bill's figures; a reader takes them from the
    // bill's figures lot alone (bill_figures), so they count once.
    void write_bill_figures()
    {
        const bool charges = !b.taxable_expense_mode;
        const Money nil;
        bill_figures::write(c, {k.fid, out.p_bl_no, k.date}, bill_figures::Layout::every_lot,
                            {{"pkng", charges ? b.packing : nil},
                             {"hml", charges ? b.hamali : nil},
                             {"wtf", charges ? b.weighing_fee : nil},
                             {"asf", charges ? b.association_fee : nil},
                             {"vat", b.vat},
                             {"dal", charges ? b.commission : nil},
                             {"ces", charges ? b.cess : nil},
                             {"roundoff", b.round_off},
                             {"others", b.others},
                             {"edit_id", b.user_id}});
    }

    // What the bill was figured with by hand, so that it opens again as it is saved now, and
    // its expense lines.
    void write_entries_and_expenses()
    {
        const CheckedBillEntries& kept = b.entries;
        const auto set_flag = [](bool on) { return on ? db::Param(1) : db::Param(); };
        const db::Param taxable_expense =
            b.taxable_expense_mode ? db::Param(kept.taxable_expense.value_or(Money())) : db::Param();
        lots::set_checked_entries(c, k.fid, k.hd_id, out.p_bl_no, kept.hamali_per_bag, taxable_expense,
                                  set_flag(kept.round_off_typed), set_flag(kept.all_lots),
                                  set_flag(kept.sub_total_refreshed));
        if (b.tp != lot_stock_transfer) lots::fill_empty_vat_rate_of_bill(c, k.fid, k.hd_id, out.p_bl_no, b.rate_vat);
        // A line of 0 is stored as 0, as the lot entry stores it (a start repairs an empty amount
        // to 0), and has no account.
        lots::clear_expense_lines_of_bill(c, k.fid, k.hd_id, out.p_bl_no);
        for (size_t i = 0; i < 4; ++i) {
            if (b.expense_amounts[i].is_zero()) continue;
            lots::set_expense_line_of_bill(c, k.fid, k.hd_id, out.p_bl_no, int(i + 1), b.expense_amounts[i],
                                           accounts.ids[i], b.user_id);
        }
    }

    void write_register()
    {
        const bool charges = !b.taxable_expense_mode;
        PurchaseRegisterEntry e;
        e.fid = k.fid;
        e.hd_id = k.hd_id;
        e.date = k.date;
        e.p_bl_no = out.p_bl_no;
        e.commission = checked_bill_commission(b);
        e.billno = read_leading_whole_number(b.agents_bill_number);
        e.tax_amt = checked_bill_taxable_value(b);
        e.tax_rt = b.rate_vat;
        e.tp = b.tp;
        e.expns = (charges ? b.commission + b.cess : Money()) + b.round_off + b.others;
        e.ttl = b.total;
        e.bamt = b.pca_amount + b.pca_hamali + b.pca_weighing_fee + b.pca_association_fee + b.pca_packing;
        e.bvat = b.pca_vat;
        e.vat = b.vat;
        e.it_id = k.it_id;
        e.ttl_wt = b.weight;
        e.trantype = trantype;
        e.purpose = purpose;
        write_purchase_register(c, e);
    }

    void post_voucher()
    {
        CheckedBillPosting posting = checked_bill_posting(b, accounts.ids, out.p_bl_no);
        // The voucher id was taken with the first reads (on SQLite, here).
        posting.journal.q_id = voucher.value() > 0 ? voucher.value() : new_voucher_id_on(c, k.date);
        posting.options.sent_ahead = true;
        out.q_id = post_purchase_bill_journal(books, posting.journal, posting.options).q_id;
        if (b.tp != lot_interstate && b.ddl == 2) post_cash_payment();
    }

    // The agent is paid the bill in cash (DD less): a row of its own, the cash side kept by
    // no account.
    void post_cash_payment()
    {
        journal::mark_purchase_bill_paid(c, k.fid, out.p_bl_no);
        posting::Posting pay;
        pay.fid = k.fid;
        pay.date = k.date;
        pay.entr_tp = 1;
        pay.voucher = posting::VoucherId::none;
        pay.balance = posting::Balance::single_sided_cash;
        pay.lines = {posting::Line::debit(
            k.hd_id, b.total,
            {{"prt", "Being Amount Paid Towords As Per Bill No-" + b.agents_bill_number.trimmed()},
             {"p_bl_no", out.p_bl_no},
             {"ddl_tp", 2},
             {"ddl_paid", 1}})};
        pay.sent_ahead = true;
        posting::post(books, pay);
    }
};
}

CheckedBillResult save_checked_bill(const Books& books, const CheckedBillSave& b)
{
    return document_save::run<CheckedBillSaving>(books.db, b.key.fid, books, b);
}

// --- Commands ------------------------------------------------------------------------------

bool cancel_checked_bill(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 agent, qint64 user_id)
{
    if (p_bl_no <= 0) return false;
    BillTakeBack t;
    t.fid = fid;
    t.p_bl_no = p_bl_no;
    t.agent = agent;
    t.user_id = user_id;
    take_back_purchase_bill(c, t);
    return true;
}

bool delete_checked_bill(db::Connection& c, const BillScope& s, qint64 p_bl_no, qint64 agent,
                         const std::vector<qint64>& lot_codes)
{
    if (p_bl_no <= 0) return false;
    // Writes alone, under the firm's lock that goes with them and COMMIT.
    journal::as_journal_save(c, s.fid, [&](std::vector<db::Changed>&) {
        cancel_checked_bill(c, s.fid, p_bl_no, agent, s.user_id);
        delete_bill_lots(c, s, lot_codes);
    });
    return true;
}

int cancel_checked_bills_of_date(db::Connection& c, qint64 fid, const QDate& date, qint64 user_id)
{
    // The date's bills read first, then the firm's lock with the writes and COMMIT (the bills
    // read again under it, see journal::as_journal_save).
    int cancelled = 0;
    journal::as_journal_save(c, fid, [&](std::vector<db::Changed>&) {
        std::vector<std::pair<qint64, qint64>> bills;  // number, agent
        for (const db::Row& r : lots::bills_of_date(c, fid, date))
            bills.push_back({r.i64("purchase_bill_number"), r.i64("hd_id")});
        for (const auto& [number, agent] : bills) cancel_checked_bill(c, fid, number, agent, user_id);
        cancelled = int(bills.size());
    });
    return cancelled;
}

bool forced_delete_bill(db::Connection& c, qint64 fid, qint64 agent, const QDate& date, qint64 agents_bill_number,
                        qint64 user_id)
{
    // The register's bill read first, then the firm's lock with the writes and COMMIT (the
    // read read again under it, see journal::as_journal_save).
    bool found = false;
    journal::as_journal_save(c, fid, [&](std::vector<db::Changed>&) {
        const std::optional<qint64> reg = purchase_register::bill_of_agents_number(c, fid, agent, date, agents_bill_number);
        found = reg.has_value();
        if (!reg) return;
        BillTakeBack t;
        t.fid = fid;
        t.p_bl_no = *reg;
        t.agent = agent;
        t.user_id = user_id;
        t.lots = BillLots::deleted;
        t.keep_cash_payment = true;
        take_back_purchase_bill(c, t);
    });
    return found;
}

void redate_checked_bill(const Books& books, const BillScope& scope, const std::vector<qint64>& lot_codes,
                         const QDate& new_date, qint64 p_bl_no, qint64 agent)
{
    db::Connection& c = books.db;
    db::Transaction tx(c);
    move_bill_to_date(books, scope, lot_codes, new_date, p_bl_no);
    if (agent > 0) clean_double_tds_on(c, agent, scope.fid);
    tx.commit();
}

BillMoveResult transfer_checked_bill(const Books& books, const BillMove& move)
{
    db::Connection& c = books.db;
    // The move's reads first; the firm's lock with the move, the agent's TDS taken back and
    // COMMIT, in one batch.
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("daily_entry_master", move.scope.fid);
        const BillMoveResult r = move_bill_to_account(books, move);
        if (r.kind != BillMoveResult::moved) return r;
        if (move.agent > 0) clean_double_tds_on(c, move.agent, move.scope.fid);
        tx.commit();
        return r;
    });
}

std::optional<QString> lot_agent_name(db::Connection& c, qint64 lot_code)
{
    const auto r = c.first("SELECT h.hd_nm FROM daily_entry_master d JOIN head_master h ON h.hd_id = d.hd_id"
                           " WHERE d.lot_code = ?",
                           {lot_code});
    if (!r) return std::nullopt;
    return r->text("hd_nm");
}

void mark_lots_for_buying(db::Connection& c, const std::vector<qint64>& lot_codes, qint64 party, qint64 user_id)
{
    db::Transaction tx(c);
    for (qint64 code : lot_codes)
        lots::mark_for_buying(c, code, party, user_id);
    tx.commit();
}

void unmark_lots_for_buying(db::Connection& c, const std::vector<qint64>& lot_codes, qint64 user_id)
{
    db::Transaction tx(c);
    for (qint64 code : lot_codes)
        lots::unmark_for_buying(c, code, user_id);
    tx.commit();
}

std::optional<qint64> checked_bill_of_lots(db::Connection& c, qint64 fid, const std::vector<qint64>& lot_codes)
{
    // The lots read together (a few hundred a statement), the first of them in order told.
    QHash<qint64, qint64> numbered;
    db::for_chunks(lot_codes.size(), 500, [&](size_t from, size_t n) {
        const auto [sql, params] = lots::numbered_among_read(
            db::Params(lot_codes.begin() + qsizetype(from), lot_codes.begin() + qsizetype(from + n)), fid);
        for (const db::Row& r : c.query(sql, params))
            numbered.insert(r.i64("lot_code"), r.i64("purchase_bill_number"));
    });
    for (qint64 code : lot_codes)
        if (const auto found = numbered.constFind(code); found != numbered.constEnd()) return *found;
    return std::nullopt;
}

namespace {
bool store_head_text(db::Connection& c, qint64 hd_id, const QString& column, const QString& value, qint64 user_id)
{
    const QString v = value.trimmed();
    if (v.isEmpty()) return false;
    heads::set_text(c, hd_id, column, v, user_id);
    return true;
}
}  // namespace

bool store_agent_tin(db::Connection& c, qint64 hd_id, const QString& tin, qint64 user_id)
{
    return store_head_text(c, hd_id, "tin", tin, user_id);
}

bool store_agent_pan(db::Connection& c, qint64 hd_id, const QString& pan, qint64 user_id)
{
    return store_head_text(c, hd_id, "pan", pan, user_id);
}

namespace {
std::vector<qint64>& shown_lot_codes()
{
    static std::vector<qint64> codes;
    return codes;
}
}  // namespace

void set_checking_lot_codes(const std::vector<qint64>& lot_codes) { shown_lot_codes() = lot_codes; }
const std::vector<qint64>& checking_lot_codes() { return shown_lot_codes(); }

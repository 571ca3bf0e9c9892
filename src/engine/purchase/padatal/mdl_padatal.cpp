#include "engine/purchase/padatal/mdl_padatal.h"
#include "engine/common/lots/lots.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/common/mdl_dates.h"
#include "engine/common/mdl_document_save.h"
#include "engine/common/mdl_document_revision.h"
#include "engine/common/mdl_format.h"
#include <functional>

namespace padatal {

namespace {
using Columns = std::vector<std::pair<QString, db::Param>>;

// Saves of padatals queue behind one another, so a name is checked and taken by one copy
// of the program at a time.
const QString kSaveLock = "pdtl_master";

QString kind_condition(PadatalKind k) { return k == PadatalKind::by_lot ? "lt_no IS NULL" : "lt_no IS NOT NULL"; }

double num(const QString& text) { return figure(text).to_double(); }

// A date cell or box as "dd-mm-yyyy", or NULL when it holds no date.
db::Param date_text(const QString& text)
{
    const QDate d = read_typed_date(text.trimmed());
    return d.isValid() ? db::Param(d.toString("dd-MM-yyyy")) : db::Param();
}

QString cell(const QStringList& cells, int c) { return c < cells.size() ? cells[c] : QString(); }

bool firm_holds(db::Connection& c, qint64 fid, const QString& name, PadatalKind kind)
{
    if (name.isEmpty()) return false;
    return c.first("SELECT 1 FROM pdtl_master WHERE fid = ? AND pdtl_nm = ? AND " + kind_condition(kind) + " LIMIT 1",
                   {fid, name})
        .has_value();
}

LotForTake lot_of_row(const db::Row& r, qint64 chilli_it_id)
{
    LotForTake l;
    l.lot_code = r.i64("lot_code");
    l.chilli = r.i64("it_id") == chilli_it_id && chilli_it_id != 0;
    l.bags = r.dbl("no_of_bags");
    l.weight = r.dbl("lot_wt");
    l.rate = r.money("rate");
    l.date = r.date("tranct_date");
    l.lot_number = r.i64("lot_number");
    l.agent = r.is_null("hd_nm") ? QString("CHI") : r.text("hd_nm");
    l.saved = {r.dbl("saved_b"), r.dbl("saved_w")};
    l.taken = {r.dbl("taken_b"), r.dbl("taken_w")};
    return l;
}

// `by_codes`: the condition picks a range of lot codes, read from the lots' own key (by the
// firm, SQLite would read every lot of the firm's year for them).
std::vector<LotForTake> lots_where(db::Connection& c, qint64 fid, qint64 chilli_it_id, const QString& condition,
                                   db::Params params, bool by_codes = false)
{
    const QString sql =
        "SELECT d.lot_code, d.it_id, d.no_of_bags, d.rate, d.tranct_date, d.lot_number, h.hd_nm, "
        "(SELECT " + bag_weight_sum_sql("iw") + " FROM ind_wt_master iw WHERE iw.lot_code = d.lot_code) AS lot_wt, "
        "(SELECT COALESCE(SUM(p.bgs), 0) FROM pdtl_master p WHERE p.lot_code = d.lot_code) AS saved_b, "
        "(SELECT COALESCE(SUM(p.wt), 0) FROM pdtl_master p WHERE p.lot_code = d.lot_code) AS saved_w, "
        "(SELECT COALESCE(SUM(t.bgs), 0) FROM tmp_for_padatal t WHERE t.ltcd = d.lot_code) AS taken_b, "
        "(SELECT COALESCE(SUM(t.wt), 0) FROM tmp_for_padatal t WHERE t.ltcd = d.lot_code) AS taken_w "
        "FROM daily_entry_master d LEFT JOIN head_master h ON h.hd_id = d.hd_id AND h.fid = d.fid "
        "WHERE " + QString(by_codes ? "+d.fid = ?" : "d.fid = ?") + " AND " + condition + " ORDER BY d.lot_code";
    params.insert(params.begin(), fid);
    std::vector<LotForTake> out;
    for (const db::Row& r : c.query(sql, params)) out.push_back(lot_of_row(r, chilli_it_id));
    return out;
}

// The figures every row of a padatal repeats, the same in both kinds.
Columns common_sheet_columns(const SaveRequest& r, const QString& name)
{
    const SheetBoxes& b = r.boxes;
    return {
        {"pdtl_nm", name},
        {"dt", date_text(b.date)},
        {"fid", r.fid},
        {"first_ttl", num(b.first_ttl)},
        {"dal", num(b.dal)},
        {"asf", num(b.asf)},
        {"pk", num(b.pk)},
        {"vat", num(b.vat)},
        {"ces", num(b.cess)},
        {"hml", num(b.hml)},
        {"wtf", num(b.wtf)},
        {"crtg", num(b.crtg)},
        {"lrfrt", num(b.frt)},
        {"rfl", num(b.others)},
        {"brkg", num(b.brkg)},
        {"cpb", num(b.crt_per_bag)},
        {"pbb", num(b.pala_per_bag)},
        {"mpb", num(b.mkdm_per_bag)},
        {"expns", num(b.ttl_exp)},
        {"grnd", num(b.grnd)},
        {"rt_per_q", num(b.rate_per_qntl)},
        {"opt_one", b.vat_to},
        {"opt_two", b.cmn_to},
    };
}

// What the padatal by lot stores besides.
void add_lot_sheet_columns(Columns& cols, const SaveRequest& r, qint64 to_id, bool print_copy)
{
    const SheetBoxes& b = r.boxes;
    const bool refill = r.kind == SaveKind::lot_refill;
    const Columns more{
        {"to_id", to_id},
        {"cmn", num(b.cmn_rt)},
        {"orcmn", num(b.cmn_amt)},
        // The print copy of a refilled padatal carries "Total Value" where the stored rows
        // keep the second total.
        {"aft_cmn", refill && print_copy ? num(b.first_grand) : num(b.cmn_plus)},
        // The refill save stores the gunny bags amount here, the plain save their count.
        {"gbgs", refill ? num(b.gbags) : num(b.rf_bgs)},
        {print_copy ? "rfbgs" : "rf_bgs", num(b.rf_bgs)},
        {"rfrt", num(b.rf_rt)},
        {"gunnyamt", num(b.gbags)},
        {"cl_chrg", num(b.col)},
        {"pstg", num(b.postage)},
        {"tel_chrg", num(b.phn)},
        {"crtrt", num(b.crt_per_bag)},
        {"plrt", num(b.pala_per_bag)},
        {"mkrt", num(b.mkdm_per_bag)},
        {"mkdmamt", num(b.mkdm)},
        {"plmjr", num(b.pala)},
        {"dalper", r.rates.commission},
        {"asfper", r.rates.association_fee},
        {"cesper", r.rates.cess},
        {"hmlrt", r.rates.hamali},
        {"wtfrt", r.rates.weighing_fee},
        {"pkrt", r.rates.packing},
    };
    cols.insert(cols.end(), more.begin(), more.end());
    for (int i = 0; i < 4; ++i) cols.push_back({QString("dt%1").arg(i + 1), b.notes[size_t(i)]});
}

// What the manual padatal stores besides: the commission amount in cmn and its percent in
// aft_cmn, the gunny bags amount as typed, the pala majuri and makadam amounts (terms of
// its "Total Exp" that its prints show) and its second total, which is not empty only
// when Enter in the GST box worked the sheet last.
void add_manual_sheet_columns(Columns& cols, const SaveRequest& r)
{
    const SheetBoxes& b = r.boxes;
    cols.push_back({"cmn", num(b.cmn_amt)});
    cols.push_back({"aft_cmn", num(b.cmn_rt)});
    cols.push_back({"gbgs", num(b.gbags)});
    cols.push_back({"plmjr", num(b.pala)});
    cols.push_back({"mkdmamt", num(b.mkdm)});
    cols.push_back({"cmn_plus", num(b.cmn_plus)});
}

// A line with an amount is stored with its name, a negative one (an allowance that lowers
// the sheet) as well: the sheet's totals are worked again from the stored lines when it
// is opened, and must come out as they were shown and printed.
void add_expense_lines(Columns& cols, const SheetBoxes& b)
{
    for (int i = 0; i < 7; ++i) {
        const Money amount = figure(b.amt[size_t(i)]);
        const bool used = !amount.is_zero();
        cols.push_back({QString("prt%1").arg(i + 1), used ? db::Param(b.prt[size_t(i)].trimmed()) : db::Param()});
        cols.push_back({QString("amt%1").arg(i + 1), used ? amount.to_double() : 0.0});
    }
}

// A line's own columns.
Columns lot_line_columns(const QStringList& l, bool print_copy)
{
    const double shown = num(cell(l, lc_weight));
    const double extra = num(cell(l, lc_extra));
    Columns cols{
        {"pdt", date_text(cell(l, lc_pdate))},
        {"lot_code", figure(cell(l, lc_code)).round(0).units() / Money::kScale},
        {"ltn", num(cell(l, lc_lot_no))},
        {"bgs", num(cell(l, lc_bags))},
        {"rt", num(cell(l, lc_rate))},
        {"agcode", cell(l, lc_agent)},
    };
    if (print_copy) {
        cols.push_back({"wt", shown});
        cols.push_back({"bast", num(cell(l, lc_amount))});
        cols.push_back({"tp", num(cell(l, lc_pdate))});   // the day of the purchase date
    } else {
        cols.push_back({"wt", Money::from_double(shown - extra).to_double()});
        cols.push_back({"extr", extra});
    }
    return cols;
}

Columns manual_line_columns(const QStringList& l, bool print_copy)
{
    Columns cols{
        {"pur_dt", date_text(cell(l, mc_pur_date))},
        {"agnt", cell(l, mc_from)},
        {"lt_no", cell(l, mc_lot_no)},
        {"bgs", num(cell(l, mc_bags))},
        {"wt", num(cell(l, mc_weight))},
        {"rt", num(cell(l, mc_rate))},
    };
    if (print_copy) {
        cols.push_back({"bast", num(cell(l, mc_amount))});
        cols.push_back({"tp", num(cell(l, mc_typed))});
    }
    return cols;
}

void insert_rows(db::Connection& c, const QString& table, const std::vector<Columns>& rows)
{
    if (rows.empty()) return;
    QStringList names;
    for (const auto& [name, value] : rows.front()) names << name;
    std::vector<db::Params> values;
    values.reserve(rows.size());
    for (const Columns& row : rows) {
        db::Params p;
        p.reserve(row.size());
        for (const auto& [name, value] : row) p.push_back(value);
        values.push_back(std::move(p));
    }
    c.insert_rows(table, names, values);
}

bool writes_line(const SaveRequest& r, const QStringList& line)
{
    // The plain saves leave out lines without bags; the refill saves keep every line.
    if (r.kind == SaveKind::lot_refill || r.kind == SaveKind::manual_refill) return true;
    const int bags_col = kind_of(r.kind) == PadatalKind::by_lot ? int(lc_bags) : int(mc_bags);
    return figure(cell(line, bags_col)) > Money();
}

std::vector<Columns> line_rows(const SaveRequest& r, const QString& name, qint64 to_id, bool print_copy,
                               std::optional<qint64> entry_id, std::optional<qint64> edit_id)
{
    const bool by_lot = kind_of(r.kind) == PadatalKind::by_lot;
    Columns sheet = common_sheet_columns(r, name);
    if (by_lot) {
        add_lot_sheet_columns(sheet, r, to_id, print_copy);
        add_expense_lines(sheet, r.boxes);
    } else {
        add_manual_sheet_columns(sheet, r);
        const bool plain_save = r.kind == SaveKind::manual_plain;
        if (print_copy || !plain_save) sheet.push_back({"to_id", to_id});
        if (!print_copy && plain_save) sheet.push_back({"vat_tp", r.boxes.vat_to});
        // Every print shows the expense lines its "Total Exp" adds up.
        add_expense_lines(sheet, r.boxes);
    }
    if (!print_copy) {
        sheet.push_back({"entry_id", entry_id});
        sheet.push_back({"edit_id", edit_id});
    }
    std::vector<Columns> rows;
    for (const QStringList& line : r.lines) {
        if (!writes_line(r, line)) continue;
        Columns row = sheet;
        const Columns own = by_lot ? lot_line_columns(line, print_copy) : manual_line_columns(line, print_copy);
        row.insert(row.end(), own.begin(), own.end());
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<Columns> refill_rows(const SaveRequest& r, const QString& name)
{
    std::vector<Columns> rows;
    for (const QStringList& g : r.refill)
        rows.push_back({{"pdtl_nm", name},
                        {"wt_bfr", num(r.boxes.tl_wt)},
                        {"bags_bfr", num(r.boxes.ttl_bags)},
                        {"bags", num(cell(g, 1))},
                        {"wt", num(cell(g, 2))},
                        {"shrtg", num(r.boxes.shrtg)},
                        {"pd_rt", num(r.boxes.pdtl_rt)}});
    return rows;
}

bool writes_refill(SaveKind k) { return k == SaveKind::lot_refill || k == SaveKind::manual_refill; }

void print_tables(db::Connection& c, const SaveRequest& r, const QString& name, qint64 to_id)
{
    c.exec(db::scratch_writes({"pdtl"}, "DELETE FROM pdtl"));
    insert_rows(c, "pdtl", line_rows(r, name, to_id, true, std::nullopt, std::nullopt));
    if (r.kind == SaveKind::lot_plain) return;
    c.exec(db::scratch_writes({"tmp_shrtg"}, "DELETE FROM tmp_shrtg"));
    insert_rows(c, "tmp_shrtg", refill_rows(r, name));
}

QString stored_text(const db::Row& r, const QString& col) { return plain(r.dbl(col)); }
// The padatal tables keep their figures as floating-point numbers.
Money stored_figure(const db::Row& r, const QString& col) { return Money::from_double(r.dbl(col)); }
QString stored_amount(const db::Row& r, const QString& col) { return format_00_00(stored_figure(r, col)); }
}

// --- Lots ---------------------------------------------------------------------------------

std::vector<LotForTake> lots_for_take(db::Connection& c, qint64 fid, qint64 chilli_it_id, const LotPick& pick)
{
    switch (pick.by) {
    case LotPick::By::code_range:
        return lots_where(c, fid, chilli_it_id, "d.lot_code BETWEEN ? AND ?", {pick.code_from, pick.code_to}, true);
    case LotPick::By::date:
        return lots_where(c, fid, chilli_it_id, "d.tranct_date = ?", {pick.date});
    case LotPick::By::quality:
        // The column itself is compared, so the quality matches without regard to case.
        return lots_where(c, fid, chilli_it_id, "d.tranct_date = ? AND (d.qnm = ? OR (d.qnm IS NULL AND ? = '--'))",
                          {pick.date, pick.quality.trimmed(), pick.quality.trimmed()});
    case LotPick::By::rate_range:
        return lots_where(c, fid, chilli_it_id, "d.tranct_date = ? AND d.rate BETWEEN ? AND ?",
                          {pick.date, pick.rate_from, pick.rate_to});
    }
    return {};
}

std::optional<LotForTake> lot_for_take(db::Connection& c, qint64 fid, qint64 chilli_it_id, qint64 lot_code)
{
    auto lots = lots_where(c, fid, chilli_it_id, "d.lot_code = ?", {lot_code});
    if (lots.empty()) return std::nullopt;
    return lots.front();
}

void record_takes(db::Connection& c, const std::vector<Take>& takes)
{
    std::vector<db::Params> rows;
    for (const Take& t : takes)
        if (t.lot_code > 0 && t.bags > 0 && t.weight > 0) rows.push_back({t.lot_code, t.bags, t.weight});
    db::Transaction tx(c);
    c.insert_rows("tmp_for_padatal", {"ltcd", "bgs", "wt"}, rows);
    tx.commit();
}

void forget_takes(db::Connection& c, qint64 lot_code)
{
    c.exec(db::scratch_writes({"tmp_for_padatal"}, "DELETE FROM tmp_for_padatal WHERE ltcd = ?"), {lot_code});
}

QStringList lot_line_cells(qint64 lot_code, double bags, double weight, const Money& rate, const QDate& date,
                           qint64 lot_number, const QString& agent)
{
    QStringList cells;
    for (int i = 0; i < lot_cols; ++i) cells << QString();
    cells[lc_code] = QString::number(lot_code);
    cells[lc_bags] = plain(bags);
    cells[lc_weight] = plain(weight);
    cells[lc_rate] = format_00_00(rate);
    cells[lc_amount] = line_amount(cells[lc_weight], cells[lc_rate]);
    cells[lc_pdate] = date.isValid() ? date.toString("dd-MM-yyyy") : QString();
    cells[lc_lot_no] = QString::number(lot_number);
    cells[lc_agent] = agent;
    return cells;
}

std::vector<LotInPadatal> padatals_of_lot(db::Connection& c, qint64 fid, qint64 lot_code)
{
    std::vector<LotInPadatal> out;
    for (const db::Row& r : c.query("SELECT pdtl_nm, bgs, wt FROM pdtl_master WHERE fid = ? AND lot_code = ? "
                                    "ORDER BY pdtl_nm",
                                    {fid, lot_code}))
        out.push_back({r.text("pdtl_nm"), r.dbl("bgs"), r.dbl("wt")});
    return out;
}

bool set_lot_quality(db::Connection& c, qint64 fid, qint64 lot_code, const QString& quality, qint64 user_id)
{
    db::Transaction tx(c);
    const qint64 n = lots::set_quality(c, fid, lot_code, quality.trimmed(), user_id);
    tx.commit();
    return n > 0;
}

// --- Default rates ------------------------------------------------------------------------

std::optional<DefaultRates> stored_default_rates(db::Connection& c, qint64 fid, int type)
{
    auto row = c.first("SELECT crt_rt, pal_rt, mkd_rt, cmn_rt, p1, p2 FROM pdtl_rate_master WHERE fid = ? AND tp = ?",
                       {fid, type});
    if (!row) return std::nullopt;
    DefaultRates r;
    r.cartage = row->money("crt_rt");
    r.pala = row->money("pal_rt");
    r.makadam = row->money("mkd_rt");
    r.commission = row->money("cmn_rt");
    r.cmn_to = row->i32("p1");
    r.vat_to = row->i32("p2");
    return r;
}

void save_default_rates(db::Connection& c, qint64 fid, int type, const DefaultRates& r)
{
    db::Transaction tx(c);
    c.exec(db::writes({"pdtl_rate_master"}, "DELETE FROM pdtl_rate_master WHERE fid = ? AND tp = ?"), {fid, type});
    c.insert_row("pdtl_rate_master", {{"fid", fid}, {"crt_rt", r.cartage}, {"pal_rt", r.pala}, {"mkd_rt", r.makadam},
                                      {"cmn_rt", r.commission}, {"tp", type}, {"p1", r.cmn_to}, {"p2", r.vat_to}});
    tx.commit();
}

int sheet_vat_position(int rate_master_position)
{
    // "Ttl Amt" (0) and "Sub Total" (1) stand for the sheet's first and second entry;
    // "First Total" (2) and "Zero" (3) for the entries of those names.
    switch (rate_master_position) {
    case 0: case 2: return vat_first_total;
    case 1: case 3: return vat_zero;
    default: return -1;
    }
}

// --- Open padatals and dispatch marks -----------------------------------------------------

QStringList open_padatal_names(db::Connection& c, qint64 fid, PadatalKind kind)
{
    QStringList out;
    for (const db::Row& r : c.query("SELECT DISTINCT pdtl_nm FROM pdtl_master WHERE fid = ? AND disp IS NULL AND " +
                                        kind_condition(kind) + " ORDER BY pdtl_nm",
                                    {fid}))
        out << r.text("pdtl_nm");
    return out;
}

QStringList open_padatal_names(db::Connection& c, qint64 fid)
{
    QStringList out;
    for (const db::Row& r :
         c.query("SELECT DISTINCT pdtl_nm FROM pdtl_master WHERE fid = ? AND disp IS NULL ORDER BY pdtl_nm", {fid}))
        out << r.text("pdtl_nm");
    return out;
}

std::vector<PadatalMark> padatal_marks(db::Connection& c, qint64 fid)
{
    std::vector<PadatalMark> out;
    for (const db::Row& r : c.query("SELECT DISTINCT pdtl_nm, CASE WHEN disp IS NULL THEN 0 ELSE 1 END AS marked "
                                    "FROM pdtl_master WHERE fid = ? ORDER BY pdtl_nm, marked",
                                    {fid}))
        out.push_back({r.text("pdtl_nm"), r.flag("marked")});
    return out;
}

qint64 set_dispatched(db::Connection& c, qint64 fid, const QString& name, bool dispatched, qint64 user_id)
{
    const QString n = name.trimmed();
    if (n.isEmpty()) return 0;
    db::Transaction tx(c);
    const qint64 changed = c.exec(
        db::writes({"pdtl_master"}, "UPDATE pdtl_master SET disp = ?, edit_id = ? WHERE fid = ? AND pdtl_nm = ?"),
        {dispatched ? db::Param(1) : db::Param(), user_id, fid, n});
    tx.commit();
    return changed;
}

// --- Saving -------------------------------------------------------------------------------

PadatalKind kind_of(SaveKind k)
{
    return k == SaveKind::lot_plain || k == SaveKind::lot_refill ? PadatalKind::by_lot : PadatalKind::manual;
}

namespace {
// The refusals of a save; `replacing` tells whether it replaces a saved padatal.
SaveResult save_refusal(db::Connection& c, const SaveRequest& r, bool& replacing)
{
    const QString name = r.name.trimmed();
    const QString old = r.replaces.trimmed();
    const PadatalKind kind = kind_of(r.kind);
    replacing = false;
    if (name.isEmpty()) return SaveResult::empty_name;
    replacing = firm_holds(c, r.fid, old, kind);
    // Any padatal of any firm that bears the name, other than the one being replaced.
    const bool taken =
        c.first("SELECT 1 FROM pdtl_master WHERE pdtl_nm = ? AND NOT (fid = ? AND pdtl_nm = ? AND " +
                    kind_condition(kind) + ") LIMIT 1",
                {name, r.fid, replacing ? old : QString()})
            .has_value();
    if (taken) return SaveResult::name_taken;
    if (replacing && !r.may_edit) return SaveResult::no_right;
    return SaveResult::saved;
}
}

SaveResult check_save(db::Connection& c, const SaveRequest& r)
{
    bool replacing = false;
    return save_refusal(c, r, replacing);
}

QString padatal_document_name(const QString& name) { return "Padatal " + name.trimmed(); }

QString padatal_key(qint64 fid, PadatalKind kind, const QString& name)
{
    return QString("padatal %1 %2 %3")
        .arg(fid)
        .arg(kind == PadatalKind::by_lot ? "by lot" : "manual", name.trimmed().toCaseFolded());
}

namespace {
// The save, its steps as document_save::run_steps runs them:
//  1. in one wait: whether the firm holds the padatal replaced, whether another padatal bears
//     the name, the replaced padatal's revision and first user, and the party's account;
//  2. the refusals (nothing written), then the lock (the database's: a name is unique over
//     every firm; the server reads the first wait's reads again under it), the rows and the
//     print tables, sent with COMMIT.
class PadatalSave : public document_save::Document {
public:
    PadatalSave(db::Connection& c, const SaveRequest& r, qint64* saved_revision)
        : c(c), r(r), saved_revision(saved_revision), name(r.name.trimmed()), old(r.replaces.trimmed()),
          kind(kind_of(r.kind))
    {
    }
    SaveResult result() const { return SaveResult::saved; }

    void check_entry() override
    {
        if (name.isEmpty()) document_save::refuse(SaveResult::empty_name);
    }
    QString lock_key() const override { return kSaveLock; }
    bool locks_every_firm() const override { return true; }
    void declare_reads(document_save::Ahead& ahead) override
    {
        // Any padatal of any firm that bears the name, other than the one replaced (when the
        // firm holds it), and any at all.
        const QString named = "SELECT 1 FROM pdtl_master WHERE pdtl_nm = ?";
        taken_by_other = ahead.rows(named + " AND NOT (fid = ? AND pdtl_nm = ? AND " + kind_condition(kind) + ") LIMIT 1",
                                    {name, r.fid, old});
        taken = ahead.rows(named + " LIMIT 1", {name});
        if (!old.isEmpty()) {
            held = ahead.rows("SELECT 1 FROM pdtl_master WHERE fid = ? AND pdtl_nm = ? AND " + kind_condition(kind) +
                                  " LIMIT 1",
                              {r.fid, old});
            stored = ahead.revision(rows_of(old));
            first_user = ahead.rows("SELECT entry_id FROM pdtl_master WHERE fid = ? AND pdtl_nm = ? AND " +
                                        kind_condition(kind) + " AND entry_id IS NOT NULL",
                                    {r.fid, old});
        }
        ahead.accounts(r.fid, {r.boxes.party}, {}, {});
    }
    void check_read() override
    {
        replacing = held && !held->empty();
        if (!(replacing ? taken_by_other : taken)->empty()) document_save::refuse(SaveResult::name_taken);
        if (replacing && !r.may_edit) document_save::refuse(SaveResult::no_right);
    }
    std::optional<db::SavedDocument> take_number() override
    {
        // The padatal opened here is replaced only as it was opened; a replaced padatal's rows
        // rise above the revision they had.
        const bool opened_here =
            !r.opened.trimmed().isEmpty() && r.opened.trimmed().compare(old, Qt::CaseInsensitive) == 0;
        rev = opened_here || replacing
                  ? revision::for_save(*stored, opened_here ? std::optional<qint64>(r.revision) : std::nullopt,
                                       padatal_document_name(old))
                  : 0;
        return db::SavedDocument{padatal_document_name(name), padatal_key(r.fid, kind, name), 0, rev};
    }
    void remove_earlier() override
    {
        entry_id = r.user_id;
        if (replacing) {
            entry_id = first_user->empty() ? std::nullopt : std::optional<qint64>(first_user->front().i64("entry_id"));
            edit_id = r.user_id;
        }
        // Refill groups left under the new name by a padatal that no longer exists go first.
        if (name.compare(old, Qt::CaseInsensitive) != 0 || !replacing)
            c.exec(db::writes({"shrtg_master"}, "DELETE FROM shrtg_master WHERE pdtl_nm = ?"), {name});
        if (replacing) {
            if (writes_refill(r.kind))
                c.exec(db::writes({"shrtg_master"}, "DELETE FROM shrtg_master WHERE pdtl_nm = ?"), {old});
            else
                c.exec(db::writes({"shrtg_master"}, "UPDATE shrtg_master SET pdtl_nm = ? WHERE pdtl_nm = ?"),
                       {name, old});
            c.exec(db::writes({"pdtl_master"},
                              "DELETE FROM pdtl_master WHERE fid = ? AND pdtl_nm = ? AND " + kind_condition(kind)),
                   {r.fid, old});
        }
    }
    void write_rows(document_save::Ahead&) override
    {
        // A sheet without a party names no account (and asks for none); a party is found
        // among the accounts read.
        const qint64 to_id = r.boxes.party.isEmpty() ? 0 : head_of_firm_named(c, r.fid, r.boxes.party).value_or(0);
        insert_rows(c, "pdtl_master", line_rows(r, name, to_id, false, entry_id, edit_id));
        if (rev > 0) revision::stamp(c, rows_of(name), rev);
        if (writes_refill(r.kind)) insert_rows(c, "shrtg_master", refill_rows(r, name));
        print_tables(c, r, name, to_id);
    }
    void committed() override
    {
        if (saved_revision) *saved_revision = rev;
    }

private:
    db::Connection& c;
    const SaveRequest& r;
    qint64* const saved_revision;
    const QString name;
    const QString old;
    const PadatalKind kind;
    std::shared_ptr<db::Rows> taken_by_other, taken, held, first_user;
    std::optional<revision::StoredAhead> stored;
    bool replacing = false;
    qint64 rev = 0;
    std::optional<qint64> entry_id, edit_id;

    revision::DocumentRows rows_of(const QString& padatal) const
    {
        return revision::DocumentRows{"pdtl_master", "fid = ? AND pdtl_nm = ? AND " + kind_condition(kind), {r.fid, padatal}};
    }
};
}

SaveResult save_padatal(db::Connection& c, const SaveRequest& r, qint64* saved_revision)
{
    // A name is unique over every firm: the save takes the lock of every firm (see
    // PadatalSave::locks_every_firm).
    return document_save::run<PadatalSave>(c, r.fid, r, saved_revision);
}

void fill_print_tables(db::Connection& c, const SaveRequest& r)
{
    db::Transaction tx(c);
    print_tables(c, r, r.name.trimmed(), head_of_firm_named(c, r.fid, r.boxes.party).value_or(0));
    tx.commit();
}

QString report_of(SaveKind kind, int vat_to)
{
    const bool gst = vat_to == vat_first_total;
    switch (kind) {
    case SaveKind::lot_plain: return gst ? "padatal" : "padatalvat";
    case SaveKind::lot_refill: return gst ? "padatal_shrtg" : "padatal_shrtg_vat";
    case SaveKind::manual_plain: return "padatalm";
    case SaveKind::manual_refill: return "padatal_shrtgm";
    }
    return QString();
}

// --- Loading and deleting -----------------------------------------------------------------

LoadedPadatal load_padatal(db::Connection& c, qint64 fid, const QString& name, PadatalKind kind)
{
    LoadedPadatal out;
    const QString n = name.trimmed();
    const bool by_lot = kind == PadatalKind::by_lot;
    const db::Rows rows =
        c.query("SELECT * FROM pdtl_master WHERE fid = ? AND pdtl_nm = ? AND " +
                    QString(by_lot ? "lot_code IS NOT NULL ORDER BY lot_code" : "lt_no IS NOT NULL"),
                {fid, n});
    if (rows.empty()) return out;
    out.found = true;
    for (const db::Row& row : rows) out.revision = std::max(out.revision, row.i64(revision::kColumn));
    const db::Row& f = rows.front();
    auto put = [&](const QString& box, const QString& text) { out.boxes.push_back({box, text}); };
    auto amount = [&](const QString& col, const QString& box) {
        if (!f.is_null(col)) put(box, stored_amount(f, col));
    };
    auto as_stored = [&](const QString& col, const QString& box) {
        if (!f.is_null(col)) put(box, stored_text(f, col));
    };
    // The boxes come back as the sheet showed them: a box the operator types as typed (a
    // plain figure, empty when left empty), the rates as the sheet starts them; the boxes
    // the sheet works out it works out again.
    const SheetKind sheet = by_lot ? SheetKind::by_lot : SheetKind::manual;
    auto typed = [&](const QString& col, const QString& box) {
        if (!f.is_null(col)) put(box, typed_figure_text(stored_figure(f, col)));
    };
    auto rate = [&](const QString& col, const QString& box) {
        if (!f.is_null(col)) put(box, sheet_rate_text(sheet, stored_figure(f, col)));
    };

    if (!f.is_null("opt_one")) out.vat_to = f.i32("opt_one");
    if (!f.is_null("opt_two")) out.cmn_to = f.i32("opt_two");
    as_stored("dal", "txt_dal");
    if (by_lot)
        for (int i = 1; i <= 4; ++i)
            if (!f.is_null(QString("dt%1").arg(i))) put(QString("txt_dt%1").arg(i), f.text(QString("dt%1").arg(i)));
    for (int i = 1; i <= 7; ++i) {
        const QString prt = QString("prt%1").arg(i);
        if (f.is_null(prt)) continue;
        put(QString("txt_prt%1").arg(i), f.text(prt));
        put(QString("txt_amt%1").arg(i), typed_figure_text(stored_figure(f, QString("amt%1").arg(i))));
    }
    amount("first_ttl", "txt_first_ttl");
    amount("asf", "txt_Asf");
    amount("vat", "txt_vat");
    amount("hml", "txt_hml");
    amount("wtf", "txt_wtf");
    amount("crtg", "txt_crtg");
    typed("lrfrt", "txt_Frt");
    typed("rfl", "txt_others");
    amount("expns", "txt_ttl_exp");
    if (by_lot) {
        amount("plmjr", "txt_pala");
        amount("gunnyamt", "txt_gbags");
        typed("rf_bgs", "txt_rf_bgs");
        typed("cl_chrg", "txt_col");
        typed("tel_chrg", "txt_phn");
        typed("rfrt", "txt_rf_rt");
        typed("pstg", "txt_postage");
        rate("cmn", "txt_cmn_rt");
    } else {
        typed("gbgs", "txt_gbags");
        rate("aft_cmn", "txt_cmn_rt");
    }
    if (!f.is_null("dt")) put("txt_date", f.text("dt"));
    amount("pk", "txt_pk");
    amount("ces", "txt_cess");
    rate("pbb", "txt_pala_per_bag");
    rate("cpb", "txt_crt_per_bag");
    rate("mpb", "txt_mkdm_per_bag");
    if (by_lot) amount("mkdmamt", "txt_mkdm");
    typed("brkg", "txt_brkg");
    if (by_lot) {
        amount("orcmn", "txt_cmn_amt");
        amount("aft_cmn", "txt_cmn_plus");
    } else if (stored_figure(f, "aft_cmn") > Money()) {
        amount("cmn", "txt_cmn_amt");
    }
    amount("rt_per_q", "txt_rate_per_qntl");
    amount("grnd", "txt_grnd");
    // The refill save of the manual sheet keeps its GST basis in opt_one alone.
    if (!by_lot) out.vat_to = f.is_null("vat_tp") ? out.vat_to.value_or(0) : f.i32("vat_tp");
    // A second total is stored only when Enter in the GST box worked the sheet last.
    out.gst_entered = entered_gst(stored_amount(f, by_lot ? "aft_cmn" : "cmn_plus"), plain(stored_figure(f, "vat")));

    int line_no = 0;
    for (const db::Row& r : rows) {
        ++line_no;
        QStringList cells;
        if (by_lot) {
            // The line's weight as it stood on the sheet (the taken kilograms and the extra
            // weight), to the places it was typed with: its amount is worked on it.
            const Money weight = stored_figure(r, "wt") + stored_figure(r, "extr");
            cells = lot_line_cells(r.i64("lot_code"), r.dbl("bgs"), weight.to_double(), stored_figure(r, "rt"),
                                   QDate(), r.i64("ltn"), r.text("agcode"));
            cells[lc_weight] = plain(weight);
            cells[lc_amount] = line_amount(cells[lc_weight], cells[lc_rate]);
            cells[lc_pdate] = r.text("pdt");
            cells[lc_lot_no] = stored_text(r, "ltn");
            cells[lc_extra] = r.is_null("extr") ? QString() : typed_figure_text(stored_figure(r, "extr"));
        } else {
            for (int i = 0; i < manual_cols; ++i) cells << QString();
            // A line typed without a lot number or a purchase date comes back without it, so
            // a save of the sheet opened again stores the line as it was.
            cells[mc_from] = r.text("agnt");
            cells[mc_lot_no] = r.text("lt_no");
            cells[mc_bags] = stored_text(r, "bgs");
            cells[mc_weight] = stored_text(r, "wt");
            cells[mc_rate] = stored_text(r, "rt");
            cells[mc_amount] = line_amount(cells[mc_weight], cells[mc_rate]);
            cells[mc_pur_date] = r.text("pur_dt");
        }
        cells[0] = QString::number(line_no);
        out.lines.push_back(cells);
    }

    if (!f.is_null("to_id"))
        if (auto p = heads::name_of(c, fid, f.i64("to_id")))
            out.party = *p;

    // The groups are added up again as the refill entry added them.
    const db::Rows groups = c.query("SELECT bags, wt, shrtg, pd_rt FROM shrtg_master WHERE pdtl_nm = ?", {n});
    for (const db::Row& g : groups) {
        const RefillGroup added = add_refill_group(stored_text(g, "bags"), stored_text(g, "wt"), out.rf_ttl_bgs,
                                                   out.rf_ttl_wt, QString());
        out.refill.push_back({QString::number(out.refill.size() + 1), added.bags, added.kg_per_bag,
                              added.total_weight});
        out.rf_ttl_bgs = added.rf_ttl_bgs;
        out.rf_ttl_wt = added.rf_ttl_wt;
    }
    if (!groups.empty()) {
        out.shrtg = format_dot_0(Money::from_double(groups.front().dbl("shrtg")));
        out.pdtl_rt = format_00_00(stored_figure(groups.front(), "pd_rt"));
    }
    return out;
}

namespace {

// A delete of the firm's padatal `name` of `kind`: whether the firm holds it read first, then
// the firm's lock with `deletes` and COMMIT in one batch the server reads whole (db::run_save),
// the read read again under it and the delete run again when another copy's save moved it. A
// save of any padatal takes every firm's lock (a name is unique over every firm), so it and
// the delete never overlap.
DeleteResult delete_padatal_held(db::Connection& c, qint64 fid, const QString& name, PadatalKind kind, bool may_edit,
                         const std::function<void()>& deletes)
{
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock(kSaveLock, fid);
        if (!firm_holds(c, fid, name, kind)) return DeleteResult::not_found;
        if (!may_edit) return DeleteResult::no_right;
        deletes();
        tx.commit();
        return DeleteResult::deleted;
    });
}

}

DeleteResult delete_padatal(db::Connection& c, qint64 fid, const QString& name, PadatalKind kind, bool may_edit)
{
    const QString n = name.trimmed();
    return delete_padatal_held(c, fid, n, kind, may_edit, [&] {
        c.exec(db::writes({"pdtl_master"},
                          "DELETE FROM pdtl_master WHERE fid = ? AND pdtl_nm = ? AND " + kind_condition(kind)),
               {fid, n});
        c.exec(db::writes({"shrtg_master"}, "DELETE FROM shrtg_master WHERE pdtl_nm = ?"), {n});
    });
}

DeleteResult delete_refill_groups(db::Connection& c, qint64 fid, const QString& name, bool may_edit)
{
    const QString n = name.trimmed();
    return delete_padatal_held(c, fid, n, PadatalKind::by_lot, may_edit, [&] {
        c.exec(db::writes({"shrtg_master"}, "DELETE FROM shrtg_master WHERE pdtl_nm = ?"), {n});
    });
}

DeleteResult remove_lot_from_padatal(db::Connection& c, qint64 fid, const QString& name, qint64 lot_code,
                                     bool may_edit)
{
    const QString n = name.trimmed();
    return delete_padatal_held(c, fid, n, PadatalKind::by_lot, may_edit, [&] {
        c.exec(db::writes({"pdtl_master"}, "DELETE FROM pdtl_master WHERE fid = ? AND pdtl_nm = ? AND lot_code = ?"),
               {fid, n, lot_code});
    });
}

}

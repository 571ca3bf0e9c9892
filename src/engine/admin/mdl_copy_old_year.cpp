/*
 * Fills an empty current database with last year's masters in one transaction, and builds the
 * account row that the carry-forward also writes. The order of the copy matters: firms go first
 * because accounts need their new fid, and groups go after accounts, so each account's old group
 * is remembered and put right near the end. Two maps from old ids to new ones, for firms and for
 * groups, keep the links between the tables. The column lists decide what crosses over, and a
 * refusal returns before a row is written.
 */
#include "engine/admin/mdl_copy_old_year.h"
#include "engine/common/heads/heads.h"
#include "engine/admin/mdl_default_rates.h"
#include "engine/admin/mdl_firm_seeding.h"
#include "engine/common/firms/firms.h"
#include "engine/common/mdl_groups.h"
#include <QHash>

namespace {

using Values = std::vector<std::pair<QString, db::Param>>;

// Columns copied only when the previous year holds a value; otherwise the new row leaves
// them to the database's default. A column an older previous-year table lacks counts as
// holding none.
void put_when_set(Values& v, const db::Row& r, const QStringList& columns)
{
    for (const QString& c : columns)
        if (r.has(c) && !r.is_null(c)) v.emplace_back(c, db::Param(r.value(c)));
}

// Columns copied as they are, NULL included.
void put_as_is(Values& v, const db::Row& r, const QStringList& columns)
{
    // Unlike put_when_set, a column the old table lacks goes in as an explicit NULL, so the
    // database's default does not apply to it.
    for (const QString& c : columns) v.emplace_back(c, r.has(c) ? db::Param(r.value(c)) : db::Param());
}

// Every row of a previous-year table, in key order where the table has a key. A table
// that an older previous-year database lacks has no rows.
db::Rows old_rows(db::Connection& old, const QString& table, const QString& key = QString())
{
    if (!old.catalog().table_exists(table)) return {};
    // A table or column name cannot be bound as a parameter, so it is joined into the text only
    // after checked_identifier has passed it.
    QString sql = "SELECT * FROM " + db::checked_identifier(table);
    if (!key.isEmpty()) sql += " ORDER BY " + db::checked_identifier(key);
    return old.query(sql);
}

bool has_rows(db::Connection& c, const QString& table)
{
    return c.first("SELECT 1 FROM " + db::checked_identifier(table) + " LIMIT 1").has_value();
}

// The old fid is left out on purpose: copy_old_year stores it as old_fid, and the new row gets a
// fid of its own.
const QStringList kFirmColumns = {
    "kfnm", "fnm", "kst", "cst", "pan", "shr", "tin", "tan", "ph", "ttl", "pls", "dist", "st", "adrs",
    "bnk1_nm", "bnk1_if", "bnk1_ac", "bnk2_nm", "bnk2_if", "bnk2_ac", "bnk3_nm", "bnk3_if", "bnk3_ac",
    "bnk4_nm", "bnk4_if", "bnk4_ac", "mbl_no", "e_ml", "sms", "unm", "pw", "prt_voch"};
const QStringList kItemColumns = {"it_nm", "tax_rt", "stk", "grp_id", "lstbag", "main_it_id",
                                  "vat", "cst", "qlty", "wt", "pca"};
// hd_id and fid are not listed because previous_year_account_row supplies them, as old_hid and the
// new firm's fid. gr_id crosses with last year's number, which may mean another group this year
// until the caller corrects it.
const QStringList kHeadColumns = {
    "hd_nm", "tp", "pls", "tin", "ser", "pan", "hd_enm", "e_pls", "m_cd", "gr_id", "sub_gr_id", "prct", "code",
    "als", "pmt", "rec", "ldgr_smry", "dist", "st", "add1", "add2", "ph_off", "ph_res", "mob", "fax", "eml",
    "thr", "tlk", "cst", "kst", "hd_knm", "k_pls", "unl", "ln_no", "ln_ordr", "ifsc", "ac_no", "bnk_nm",
    "dlr_type"};
const QStringList kUserColumns = {"nm", "unm", "pw", "tp", "party", "party_ed", "pur", "pur_ed", "sls", "sls_ed",
                                  "cash", "cash_ed", "pdtl", "pdtl_ed", "rprts", "pmt_lst"};
// gid is not listed: an added group takes a new id, and copy_old_year notes which old id it stands
// for.
const QStringList kGroupColumns = {"gnm", "pos", "s_id", "aordr", "pandl", "crpos", "drpos", "balshtcr", "balshtdr"};

struct NewYear {
    QDate from;
    QDate to;
};

// The year after the previous year's own (its latest, when it holds several).
std::optional<NewYear> year_after(db::Connection& old)
{
    if (!old.catalog().table_exists("trnct_master")) return std::nullopt;
    const auto r = firms::latest_year(old);
    if (!r || !r->date("yr_fr").isValid() || !r->date("yr_to").isValid()) return std::nullopt;
    // Both ends move one calendar year: 2023-04-01 to 2024-03-31 gives 2024-04-01 to 2025-03-31.
    // QDate turns 29 February into the 28th when the next year has no such day.
    return NewYear{r->date("yr_fr").addYears(1), r->date("yr_to").addYears(1)};
}

}

// Decided by the wording of the error in any letter case, so a failure worded differently counts
// as some other error.
bool is_missing_database(const db::Error& e)
{
    return e.text().contains("does not exist", Qt::CaseInsensitive);
}

std::vector<std::pair<QString, db::Param>> previous_year_account_row(const db::Row& old_account, qint64 fid,
                                                                     std::optional<qint64> gr_id)
{
    Values v{{"fid", fid}, {"old_hid", db::Param(old_account.value("hd_id"))}};
    put_when_set(v, old_account, kHeadColumns);
    if (gr_id) {
        // The copied gr_id has to go first, or the insert would name the column twice. If the old
        // row had none, nothing is erased and the given group is still added.
        std::erase_if(v, [](const auto& col) { return col.first == "gr_id"; });
        v.emplace_back("gr_id", *gr_id);
    }
    return v;
}

qint64 add_previous_year_account(db::Connection& c, const db::Row& old_account, qint64 fid,
                                 std::optional<qint64> gr_id)
{
    return heads::add(c, previous_year_account_row(old_account, fid, gr_id));
}

QString copy_old_year_refusal_text(CopyOldYearOutcome outcome)
{
    switch (outcome) {
    case CopyOldYearOutcome::copied:
        return QString();
    case CopyOldYearOutcome::no_previous_year:
        return "No Data Found.     ";
    case CopyOldYearOutcome::not_empty:
        return "This Year's Database Already Holds Firms Or Masters. Copy From Old Software Works Only On An "
               "Empty Database; Nothing Was Copied.";
    case CopyOldYearOutcome::no_previous_period:
        return "The Previous Year's Database Holds No Financial Year. Nothing Was Copied.";
    }
    return QString();
}

CopyOldYearResult copy_old_year(db::Connection& c, db::Connection* last_year, const CopyOldYearProgress& progress)
{
    CopyOldYearResult result;
    // Either callback may be left empty, and calling an empty std::function throws, so both go
    // through these wrappers.
    auto step = [&](int n) { if (progress.step) progress.step(n); };
    auto row = [&](int done, int total) { if (progress.row) progress.row(done, total); };

    if (!last_year) {
        result.outcome = CopyOldYearOutcome::no_previous_year;
        return result;
    }
    db::Connection& old = *last_year;

    const auto year = year_after(old);
    if (!year) {
        result.outcome = CopyOldYearOutcome::no_previous_period;
        return result;
    }
    result.year_from = year->from;
    result.year_to = year->to;

    db::Transaction tx(c, {"firm_master", "head_master", "item_master", "group_master", "user_master",
                           "trnct_master", "rate_master"});
    // trnct_master is not among the tables checked: a financial year already entered does not
    // refuse the copy, and is kept as it is further down.
    for (const char* table : {"firm_master", "head_master", "item_master", "group_master", "user_master"}) {
        if (has_rows(c, table)) {
            tx.rollback();
            result.outcome = CopyOldYearOutcome::not_empty;
            return result;
        }
    }

    // Firms, each with its default charge rates dated the first day of the new year.
    QHash<qint64, qint64> firm_of_old;
    qint64 first_fid = 0, last_fid = 0;
    const db::Rows firms = old_rows(old, "firm_master", "fid");
    for (size_t i = 0; i < firms.size(); ++i) {
        const db::Row& r = firms[i];
        row(int(i) + 1, int(firms.size()));
        Values v{{"old_fid", db::Param(r.value("fid"))}};
        put_when_set(v, r, kFirmColumns);
        v.emplace_back("old", qint64(1));
        put_when_set(v, r, {"fcd"});
        const qint64 fid = firms::add(c, v, "fid");
        if (!r.is_null("fid") && !firm_of_old.contains(r.i64("fid"))) firm_of_old.insert(r.i64("fid"), fid);
        if (!first_fid) first_fid = fid;
        last_fid = fid;
        seed_default_rates(c, fid, result.year_from);
        ++result.firms;
    }
    step(1);

    const db::Rows items = old_rows(old, "item_master", "it_id");
    for (size_t i = 0; i < items.size(); ++i) {
        row(int(i) + 1, int(items.size()));
        Values v;
        put_when_set(v, items[i], kItemColumns);
        c.insert_row("item_master", v, "it_id");
        ++result.items;
    }
    step(2);

    // Accounts follow their firm; the group each had last year decides where it goes
    // once the groups are in place.
    std::vector<std::pair<qint64, qint64>> account_old_group;   // new hd_id, previous-year gr_id
    const db::Rows heads = old_rows(old, "head_master", "hd_id");
    for (size_t i = 0; i < heads.size(); ++i) {
        const db::Row& r = heads[i];
        row(int(i) + 1, int(heads.size()));
        // A NULL fid and a fid that no copied firm had both end as "not found", so the account is
        // skipped and counted.
        const auto firm = r.is_null("fid") ? firm_of_old.end() : firm_of_old.find(r.i64("fid"));
        if (firm == firm_of_old.end()) {
            ++result.accounts_skipped;
            continue;
        }
        const qint64 hd_id = add_previous_year_account(c, r, firm.value());
        // The new hd_id is kept with the old group because the groups' new ids are not known yet.
        if (!r.is_null("gr_id")) account_old_group.emplace_back(hd_id, r.i64("gr_id"));
        ++result.accounts;
    }
    step(3);

    // The stored sign-in values are data of the installation: copied unchanged.
    if (const db::Rows login = old_rows(old, "login"); !login.empty()) {
        Values v;
        put_as_is(v, login.front(), {"p_w", "tp"});
        c.insert_row("login", v);
    }
    for (const db::Row& r : old_rows(old, "vrt_master")) {
        Values v;
        put_when_set(v, r, {"vrt_nm"});
        c.insert_row("vrt_master", v);
    }
    for (const char* table : {"trantype", "purpose_master"}) {
        for (const db::Row& r : old_rows(old, table)) {
            Values v;
            put_when_set(v, r, {"disc", "code"});
            c.insert_row(table, v);
        }
    }
    for (const db::Row& r : old_rows(old, "user_master", "u_id")) {
        Values v;
        // NULLs are copied too, so a right that was unset last year stays unset instead of taking
        // the database's default.
        put_as_is(v, r, kUserColumns);
        c.insert_row("user_master", v, "u_id");
        ++result.users;
    }
    if (const db::Rows loginn = old_rows(old, "loginn"); !loginn.empty()) {
        Values v;
        put_as_is(v, loginn.front(), {"u_nm", "p_w"});
        c.insert_row("loginn", v);
    } else {
        add_default_user_row(c);
    }
    step(4);

    // The standard groups keep their fixed ids; a previous-year group of a name they lack
    // is added after them. Every account then follows the group it had, by name.
    add_standard_account_groups(c);
    QHash<qint64, qint64> group_of_old;
    for (const db::Row& r : old_rows(old, "group_master", "gid")) {
        qint64 gid = 0;
        if (!r.is_null("gnm")) {
            // The search runs in the new database, so it also finds groups added earlier in this
            // loop. If old groups 30 and 31 share a name the standard ones lack, 30 is added, say
            // as 29, and 31 then finds it: both map to 29. A group without a name is not searched
            // for and is added as a new one.
            if (const auto found = c.first("SELECT gid FROM group_master WHERE gnm = ? ORDER BY gid", {r.value("gnm")}))
                gid = found->i64("gid");
        }
        if (!gid) {
            Values v;
            put_when_set(v, r, kGroupColumns);
            gid = c.insert_row("group_master", v, "gid");
            ++result.groups_added;
        }
        if (!r.is_null("gid") && !group_of_old.contains(r.i64("gid"))) group_of_old.insert(r.i64("gid"), gid);
    }
    // Going by hd_id moves each account at most once, even where one group's new id equals
    // another's old id. An account whose old group had no row in group_master keeps the copied
    // number.
    for (const auto& [hd_id, old_gid] : account_old_group) {
        const auto to = group_of_old.find(old_gid);
        if (to != group_of_old.end() && to.value() != old_gid)
            heads::set_group_in_any_firm(c, hd_id, to.value());
    }
    c.insert_row("sub_group_master", {{"sub_gnm", "Parties"}});
    // Accounts that had no group last year were not put in account_old_group, so the loop above
    // passes them by.
    heads::group_the_ungrouped(c, group_ids::others);

    // One row serves the whole database, under the first copied firm, or fid 1 when no firm was
    // copied. If a year is already there, year_added stays false, while the result still names the
    // computed dates.
    if (!has_rows(c, "trnct_master")) {
        c.insert_row("trnct_master", {{"fid", first_fid ? first_fid : qint64(1)}, {"yr_fr", result.year_from},
                                      {"yr_to", result.year_to}});
        result.year_added = true;
    }
    tx.commit();
    result.last_fid = last_fid;
    return result;
}

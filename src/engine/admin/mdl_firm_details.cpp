#include "engine/admin/mdl_firm_details.h"
#include "engine/common/mdl_alter_table.h"

std::vector<std::pair<qint64, QString>> firm_local_names(const Books& b)
{
    std::vector<std::pair<qint64, QString>> out;
    for (const db::Row& r : b.db.query("SELECT fid, kfnm FROM firm_master ORDER BY fid"))
        out.emplace_back(r.i64("fid"), r.text("kfnm"));
    return out;
}

std::optional<db::Row> firm_details(const Books& b)
{
    return b.db.first("SELECT * FROM firm_master WHERE fid = ?", {b.fid});
}

const std::vector<FirmDetailColumn>& firm_detail_columns()
{
    static const std::vector<FirmDetailColumn> cols = {
        {"ph", true},       {"kfnm", true},     {"shr", false},     {"tin", false},     {"pan", false},
        {"tan", true},      {"ttl", true},      {"cst", true},      {"fnm", true},      {"adrs", true},
        {"fcd", true},      {"pls", true},      {"dist", true},     {"f_tp", false},    {"st", true},
        {"bnk1_nm", true},  {"bnk1_if", true},  {"bnk1_ac", true},  {"bnk2_nm", true},  {"bnk2_if", true},
        {"bnk2_ac", true},  {"bnk3_nm", true},  {"bnk3_if", true},  {"bnk3_ac", true},  {"bnk4_nm", true},
        {"bnk4_if", true},  {"bnk4_ac", true},  {"iec", true},      {"fln", true},      {"bin", true},
        {"apmc_code", true}, {"gstn", true},    {"sms", true},      {"unm", true},      {"pw", true},
        {"mbl_no", true},   {"e_ml", true},
    };
    return cols;
}

void update_firm_details(const Books& b, const FirmDetailValues& values)
{
    QStringList sets;
    db::Params params;
    for (const FirmDetailColumn& col : firm_detail_columns()) {
        for (const auto& [name, text] : values.texts) {
            if (name.compare(col.column, Qt::CaseInsensitive) != 0) continue;
            sets << QString(col.column) + " = ?";
            // An empty box stores an empty text, as typed, not NULL.
            const QString value = col.trimmed ? text.trimmed() : text;
            params.push_back(value.isNull() ? QString("") : value);
            break;
        }
    }
    sets << "v_bl_prnt = ?" << "k_bl_prnt = ?" << "prt_voch = ?";
    params.push_back(values.v_bl_prnt);
    params.push_back(values.k_bl_prnt);
    params.push_back(values.prt_voch);
    params.push_back(b.fid);
    b.db.exec(db::writes({"firm_master"}, "UPDATE firm_master SET " + sets.join(", ") + " WHERE fid = ?"), params);
}

bool firm_rates_include_tax(const Books& b)
{
    const auto r = b.db.first("SELECT is_tax_incl FROM firm_master WHERE fid = ?", {b.fid});
    return r && r->flag("is_tax_incl");
}

QString firm_option_column(FirmOption option)
{
    switch (option) {
    case FirmOption::is_tds: return "is_tds";
    case FirmOption::is_cash_old: return "is_cash_old";
    case FirmOption::qty_billing: return "qty_billing";
    case FirmOption::is_tax_incl: return "is_tax_incl";
    }
    return QString();
}

void set_firm_option(const Books& b, FirmOption option, bool on)
{
    const QString column = firm_option_column(option);
    // The two newer options may be missing from an older database.
    if (option == FirmOption::is_tax_incl || option == FirmOption::qty_billing) ensure_column(b.db, "firm_master", column, "bit");
    b.db.exec(db::writes({"firm_master"}, "UPDATE firm_master SET " + db::checked_identifier(column) + " = ? WHERE fid = ?"), {on, b.fid});
}

bool firm_tin_accepted(const QString& tin, bool rmc_flag)
{
    return rmc_flag || tin.left(2) == "29";
}

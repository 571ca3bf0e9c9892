#include "engine/admin/mdl_firm_seeding.h"
#include "engine/common/items/items.h"
#include "engine/common/firms/firms.h"
#include "engine/common/users/users.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_password.h"
#include "engine/platform/settings.h"
#include <QHash>

namespace {

// After rows were added with keys of our own choosing, the database's own numbering must
// continue above them. SQLite's AUTOINCREMENT follows by itself; a PostgreSQL identity
// does not (and a rolled-back save has already moved it on).
void continue_numbering_after(db::Connection& c, const QString& table, const QString& key)
{
    if (c.is_sqlite()) return;
    const QString t = db::checked_identifier(table).toLower();
    const QString k = db::checked_identifier(key).toLower();
    c.scalar("SELECT setval(s, GREATEST(m, COALESCE(pg_sequence_last_value(s), 1))) FROM "
             "(SELECT pg_get_serial_sequence(?, ?)::regclass AS s, (SELECT max(" + k + ") FROM " + t + ") AS m) x",
             {t, k});
}

bool table_is_empty(db::Connection& c, const QString& table)
{
    return !c.first("SELECT 1 FROM " + db::checked_identifier(table) + " LIMIT 1");
}

// The standard accounts come without a group, for the operator to place, except those the
// profit and loss account keeps (the round-off), which stand there from the start.
void add_account(db::Connection& c, qint64 fid, const QString& name)
{
    std::vector<std::pair<QString, db::Param>> values{{"hd_nm", name}, {"fid", fid}, {"prct", Money(0)}, {"tp", 3}};
    if (const qint64 gid = group_of_new_account(name, 0)) values.push_back({"gr_id", gid});
    heads::add_unkeyed(c, values);
}

// The item groups of the first firm; returns their ids by name (empty when the table
// already held groups and none was added).
QHash<QString, qint64> add_default_item_groups(db::Connection& c)
{
    QHash<QString, qint64> ids;
    if (!table_is_empty(c, "item_group_master")) return ids;
    for (const QString& name : default_item_group_names())
        ids.insert(name.trimmed(), items::add_group(c, name.trimmed()));
    return ids;
}

void add_default_items(db::Connection& c, const QHash<QString, qint64>& new_group_ids)
{
    for (const DefaultItem& item : default_items()) {
        // A group added by this save is known by its key; an older one is found by name.
        db::Param group;
        if (new_group_ids.contains(item.item_group)) {
            group = new_group_ids.value(item.item_group);
        } else if (const auto id = items::first_group_named(c, item.item_group)) {
            group = *id;
        }
        items::add_seeded(c, item.it_nm, Money(item.tax_rt), group);
    }
}

void add_login_row(db::Connection& c, const QString& password)
{
    users::add_login(c, hash_password(password));
}

void add_default_sub_groups(db::Connection& c)
{
    for (const QString& name : default_sub_group_names())
        c.insert_row("sub_group_master", {{"sub_gnm", name.trimmed()}});
}

}

const QStringList& default_charge_account_rows()
{
    static const QStringList rows = {
        "",
        "VAT Account",
        "Packing Account",
        "Purchase Commission Account",
        "C.S.T Account",
        "Lorry Frieght Account",
        "Postage Account",
        kRoundOffAccount,
        "",
        "Commission Account(Buying)",
        "Cartage Account",
        "Other Expenses in Purchase",
        "Commission Account",
        "Association Fee Account",
        "Cess Account",
        "Hamali Account",
        "Weighing Fee Account",
        "Consignment Expenses A/C",
        "Insurance Account",
        "Purchase Cess Account",
    };
    return rows;
}

const QStringList& default_sub_group_names()
{
    static const QStringList names = {"Commission Agents", "Parties", "Others"};
    return names;
}

const QStringList& default_item_group_names()
{
    static const QStringList names = {"Cotten", "Dry Chillies", "Ground Nut", "Food Grains", "Food Grains(Exempted)"};
    return names;
}

const std::vector<DefaultItem>& default_items()
{
    // The item "Cotton" belongs to the group spelt "Cotten".
    static const std::vector<DefaultItem> items = {
        {"Cotton", 4, "Cotten"},
        {"Kapas", 4, "Cotten"},
        {"Dry Chillies", 4, "Dry Chillies"},
        {"Ground Nut", 4, "Ground Nut"},
    };
    return items;
}

FirstLoginValues first_login_values()
{
    return {settings::read("LOGIN", "FIRST_PASSWORD"), settings::read("LOGIN", "FIRST_USER").trimmed()};
}

bool firm_name_exists(const Books& b, const QString& name)
{
    return firms::id_of_exact_name(b.db, name.trimmed()).has_value();
}

void add_firm_accounts(db::Connection& c, qint64 fid)
{
    for (const QString& group : items::group_names_by_id(c)) add_account(c, fid, group + " Purchase And Sales A/c");
    for (const QString& row : default_charge_account_rows())
        if (!row.trimmed().isEmpty()) add_account(c, fid, row.trimmed());
}

void add_standard_account_groups(db::Connection& c)
{
    if (!table_is_empty(c, "group_master")) return;
    const auto& groups = standard_account_groups();
    for (size_t i = 0; i < groups.size(); ++i) {
        const GroupPlacement& gp = groups[i];
        if (gp.gnm.trimmed().isEmpty()) continue;  // its id stays free
        c.insert_row("group_master", {{"gid", qint64(i + 1)}, {"gnm", gp.gnm.trimmed()}, {"pandl", gp.pandl},
                                      {"balshtcr", gp.balshtcr}, {"crpos", gp.crpos},
                                      {"balshtdr", gp.balshtdr}, {"drpos", gp.drpos}});
    }
    continue_numbering_after(c, "group_master", "gid");
}

void add_default_user_row(db::Connection& c)
{
    const QString user = first_login_values().user;
    if (user.isEmpty()) return;
    c.insert_row("loginn", {{"u_nm", user}, {"p_w", hash_password(user)}});
}

FirmSaveResult create_firm(const Books& b, const FirmFields& fields)
{
    FirmSaveResult result;
    std::vector<std::pair<QString, db::Param>> values;
    QString name;
    for (const auto& [column, text] : fields) {
        values.emplace_back(column, text.trimmed());
        if (column.compare("fnm", Qt::CaseInsensitive) == 0) name = text.trimmed();
    }
    if (name.isEmpty()) throw db::Error("The firm has no name.");
    values.emplace_back("old_fid", qint64(1));

    db::Connection& c = b.db;
    {
        // Locked so that two workstations creating firms at once cannot both be "first".
        db::Transaction tx(c, {"firm_master", "group_master", "item_group_master"});
        if (firms::id_of_exact_name(c, name)) {
            tx.rollback();
            result.duplicate = true;
            return result;
        }
        result.first_firm = table_is_empty(c, "firm_master");
        QString password;
        if (result.first_firm) {
            password = first_login_values().password;
            if (password.isEmpty())
                throw db::Error("The setting LOGIN/FIRST_PASSWORD in cnI.ini is empty: the first firm needs the "
                                "initial sign-in password. Nothing was saved.");
            values.emplace_back("fid", qint64(1));
            firms::add(c, values);
            continue_numbering_after(c, "firm_master", "fid");
            result.fid = 1;
        } else {
            result.fid = firms::add(c, values, "fid");
        }

        QHash<QString, qint64> item_group_ids;
        if (result.first_firm) {
            c.insert_row("tds_rate_master", {{"tds_rate", Money(10)}});
            item_group_ids = add_default_item_groups(c);
        }
        add_firm_accounts(c, result.fid);
        if (result.first_firm) {
            add_default_items(c, item_group_ids);
            add_login_row(c, password);
            add_default_user_row(c);
            add_standard_account_groups(c);
            add_default_sub_groups(c);
        }
        tx.commit();
    }
    return result;
}

/*
 * Builds the SQL that derives a dealer type from the tin and gstn columns, and uses it in queries,
 * in the update of one account and in two repairs. They share no_tax_id_sql as the one test for a
 * missing tax id, so a change there reaches them together.
 */
#include "engine/common/mdl_dealer_types.h"
#include "engine/common/heads/heads.h"

namespace {

QString qualified_tax_column(const QString& alias, const char* column)
{
    // The alias is joined into the SQL text and cannot be bound as a parameter, hence the
    // identifier check.
    return alias.isEmpty() ? QString::fromLatin1(column) : db::checked_identifier(alias) + '.' + column;
}

// COALESCE makes the condition true or false, never NULL, which the NOT in
// registered_dealers_repair depends on.
QString blank_sql(const QString& column) { return "COALESCE(TRIM(" + column + "), '') = ''"; }

// The type the rule gives, as an SQL expression.
QString dealer_type_by_tax_ids_sql(const QString& alias)
{
    return QString("CASE WHEN %1 THEN %2 ELSE %3 END")
        .arg(no_tax_id_sql(alias))
        .arg(kUnregisteredDealer)
        .arg(kRegisteredDealer);
}

}

db::Param tax_id_param(const QString& typed)
{
    const QString id = typed.trimmed();
    if (id.isEmpty()) return db::Param();
    return db::Param(id);
}

QString no_tax_id_sql(const QString& alias)
{
    return "(" + blank_sql(qualified_tax_column(alias, "tin")) + " AND " +
           blank_sql(qualified_tax_column(alias, "gstn")) + ")";
}

QString dealer_type_sql(const QString& alias)
{
    const QString type = qualified_tax_column(alias, "dlr_type");
    // A NULL type makes IN yield NULL, so CASE goes to ELSE just as it does for -1.
    return QString("CASE WHEN %1 IN (%2, %3) THEN %1 ELSE %4 END")
        .arg(type)
        .arg(kRegisteredDealer)
        .arg(kUnregisteredDealer)
        .arg(dealer_type_by_tax_ids_sql(alias));
}

void set_dealer_type_by_tax_ids(db::Connection& c, qint64 hd_id)
{
    c.exec(
        heads::sql("UPDATE head_master SET dlr_type = " + dealer_type_by_tax_ids_sql(QString()) + " WHERE hd_id = ?"),
        {hd_id});
}

Repair blank_tax_ids_repair()
{
    // The new values are worked out from the row as it was, blanks read as none.
    return {"UPDATE head_master SET dlr_type = " + dealer_type_by_tax_ids_sql(QString()) +
                ", tin = CASE WHEN TRIM(tin) = '' THEN NULL ELSE tin END"
                ", gstn = CASE WHEN TRIM(gstn) = '' THEN NULL ELSE gstn END",
            {}, "head_master", "TRIM(tin) = '' OR TRIM(gstn) = ''", {}};
}

Repair registered_dealers_repair()
{
    // A stored type of 1 is left alone even when a tax id is present. The first parameter list
    // serves SET, the last the condition.
    return {"UPDATE head_master SET dlr_type = ?", {kRegisteredDealer}, "head_master",
            "NOT " + no_tax_id_sql() + " AND (dlr_type IS NULL OR dlr_type = ?)", {-1}};
}

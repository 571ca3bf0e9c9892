/*
 * Reads and replaces the stored TDS rates, with kColumns tying each array position to its column
 * in both directions. Loading and saving each open the connection, make sure the table exists, and
 * close the connection when done.
 */
#include "masters/mdl_tds_rates.h"
#include "common/mdl_alter_table.h"
#include "common/mdl_connection.h"
#include "platform/db.h"

namespace {
// The table's columns in their stored order.
const char* const kColumns[8] = {"m_com", "c_tds", "m_gin", "gin_tds", "m_strg", "st_tda", "m_lrfr", "lr_tds"};
}

std::optional<TdsRates> load_tds_rates()
{
    open_connection();
    ensure_tds_rates_table("TDS_Rates");
    const auto row = main_db().first("SELECT m_com, c_tds, m_gin, gin_tds, m_strg, st_tda, m_lrfr, lr_tds FROM tds_rates");
    close_connection();
    if (!row) return std::nullopt;
    TdsRates rates;
    // The array position picks the column by name: rates[0] comes from m_com and rates[7] from
    // lr_tds.
    for (int i = 0; i < 8; ++i) rates[i] = row->money(kColumns[i]);
    return rates;
}

void save_tds_rates(const TdsRates& rates)
{
    open_connection();
    ensure_tds_rates_table("TDS_Rates");
    db::Connection& c = main_db();
    // The lock keeps two copies saving together from leaving two rows.
    db::Transaction tx(c, {"tds_rates"});
    // Deleting before inserting keeps the table at one row, and both steps take effect together at
    // the commit.
    c.exec("DELETE FROM tds_rates");
    std::vector<std::pair<QString, db::Param>> values;
    for (int i = 0; i < 8; ++i) values.emplace_back(kColumns[i], rates[i]);
    c.insert_row("tds_rates", values);
    tx.commit();
    close_connection();
}

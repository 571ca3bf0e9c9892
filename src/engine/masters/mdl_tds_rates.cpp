#include "engine/masters/mdl_tds_rates.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/platform/db.h"

namespace {
// The table's columns in their stored order.
const char* const kColumns[8] = {"m_com", "c_tds", "m_gin", "gin_tds", "m_strg", "st_tda", "m_lrfr", "lr_tds"};
}

std::optional<TdsRates> load_tds_rates(const Books& b)
{
    std::optional<TdsRates> rates;
    ReadsTogether reads;
    read_tds_rates_with(b, reads, rates);
    reads.run(b.db);
    return rates;
}

void read_tds_rates_with(const Books& b, ReadsTogether& reads, std::optional<TdsRates>& rates)
{
    ensure_tds_rates_table(b.db, "TDS_Rates");
    reads.add("SELECT m_com, c_tds, m_gin, gin_tds, m_strg, st_tda, m_lrfr, lr_tds FROM tds_rates", {},
              [&rates](db::Rows&& rows) {
                  rates.reset();
                  if (rows.empty()) return;
                  TdsRates r;
                  for (int i = 0; i < 8; ++i) r[size_t(i)] = rows.front().money(kColumns[i]);
                  rates = r;
              });
}

void save_tds_rates(const Books& b, const TdsRates& rates)
{
    ensure_tds_rates_table(b.db, "TDS_Rates");
    db::Connection& c = b.db;
    // The lock keeps two copies saving together from leaving two rows. The rates are every
    // firm's: the database's lock, sent with the writes and COMMIT in one batch
    // (db::run_save); nothing is read.
    std::vector<std::pair<QString, db::Param>> values;
    for (int i = 0; i < 8; ++i) values.emplace_back(kColumns[i], rates[i]);
    db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("tds_rates");
        c.exec(db::writes({"tds_rates"}, "DELETE FROM tds_rates"));
        c.insert_row("tds_rates", values);
        tx.commit();
    });
}

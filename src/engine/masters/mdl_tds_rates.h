#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/money.h"
#include <array>
#include <optional>

// The one row of TDS_Rates, shared by every firm of the database: for commission,
// ginning rent, storage rent and lorry freight in turn, the minimum amount on which
// tax is deducted and the rate, in the table's column order (m_com, c_tds, m_gin,
// gin_tds, m_strg, st_tda, m_lrfr, lr_tds).
using TdsRates = std::array<Money, 8>;

// The stored row (creating the table when missing); nullopt while none is stored.
std::optional<TdsRates> load_tds_rates(const Books& b);
// The same read added to a step's reads (one wait for all): `rates` takes its answer.
void read_tds_rates_with(const Books& b, ReadsTogether& reads, std::optional<TdsRates>& rates);
// Replaces the stored row with `rates` in one transaction: afterwards the table holds
// exactly this row, also when two copies save at once; on failure the old row stays.
void save_tds_rates(const Books& b, const TdsRates& rates);

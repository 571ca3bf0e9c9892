#pragma once
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include <QDate>

// The default market and charge rates that a firm copied from the previous year starts
// with: one rate_master row for the item with id 3, dated the first day of the year.

// Replaces every rate row of the firm by the default row (month and year taken from
// `year_from`) and sets the VAT and CST rates of every item to 2. Writes through `c`;
// the caller's transaction holds it together.
void seed_default_rates(db::Connection& c, qint64 fid, const QDate& year_from);

// The same for the books' firm and year (year_from), in one transaction.
void seed_default_rates(const Books& b);

#pragma once
#include "engine/platform/db.h"

// The padatal's lines: pdtl_master, one row per part of a lot taken on a padatal (its lot by
// lot_code, its bags bgs and weight wt). Statements that also read another concept's
// tables stay with their readers.
namespace padatal_lines {

// The bags of the lot already taken on padatals (0 when none).
double bags_of_lot(db::Connection& c, qint64 lot_code);

} // namespace padatal_lines

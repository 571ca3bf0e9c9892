#pragma once
#include "engine/common/mdl_repair.h"
#include "engine/platform/db.h"
#include <QString>

// Registered and unregistered dealers. An account with a TIN or a GSTIN is a registered
// dealer (dealer type 0), one with neither is unregistered (1). A TIN or GSTIN of blanks
// is none: writers store it as NULL, and every rule that asks whether an account has
// one asks through no_tax_id_sql, so a blank left by older data counts as none too.

inline constexpr int kRegisteredDealer = 0;
inline constexpr int kUnregisteredDealer = 1;

// A typed TIN or GSTIN as it is stored: trimmed, NULL when nothing is left.
db::Param tax_id_param(const QString& typed);

// SQL condition: the account has neither a TIN nor a GSTIN. `alias` qualifies the
// columns ("p" reads p.tin and p.gstn); empty for none.
QString no_tax_id_sql(const QString& alias = QString());
// SQL expression: the account's dealer type, as stored when it is 0 or 1, else the one
// its TIN and GSTIN give (a type not set, or -1 for nothing chosen, lands nowhere
// otherwise).
QString dealer_type_sql(const QString& alias = QString());

// Gives one account the dealer type its TIN and GSTIN give; the party save runs it in
// its own transaction, so a new party is never without one.
void set_dealer_type_by_tax_ids(db::Connection& c, qint64 hd_id);

// The start-up repairs, each matching only rows that still need it: a TIN or GSTIN of
// blanks becomes NULL and its account takes the type the rule gives (the party save
// once stored an empty text, which the older rules read as a TIN); then an account with
// a TIN or a GSTIN whose type is not set (NULL or -1) is a registered dealer.
// Each is run with the others (run_repairs).
Repair blank_tax_ids_repair();
Repair registered_dealers_repair();

#pragma once
#include "engine/common/books.h"
#include "engine/platform/money.h"
#include <QString>

// Partners' remuneration: one voucher dated the last day of the financial year, a credit
// to the partner and a debit to "Remuneration To Parteners" (an indirect expense, added
// to the firm on first use), both marked is_remu.

inline constexpr const char* kRemunerationAccount = "Remuneration To Parteners";

// "Net Remuneration for the Period 2017-18" for the books' financial year.
QString remuneration_particulars(const Books& b);

enum class RemunerationResult { posted, no_amount, unknown_partner };

// Posts the amount for the books' firm's account of that name, in one transaction.
// An amount not above 0 posts nothing; a name the firm has no account of is refused
// before anything is written.
RemunerationResult post_remuneration(const Books& b, const QString& partner_name, Money amount);

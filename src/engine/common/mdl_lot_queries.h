#pragma once
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>

// Totals of an agent's lots of a day that have bags bought for a party (for_buy = 1),
// for the purchase-bill checking form: the item is g().found_item_id. Both fill
// buying_total_amount (each lot's rate x kg / 100, rounded to paise half to even
// before it is added), buying_total_weight (kg of the lot's bags of the item),
// buying_total_bags (the gunny bags of the lot rows), and the counts of andgi, bodh
// and plastic bag rows marked for buying. A lot is priced by its own row dated `date`; a lot without such
// a row has no rate and is left out.

// The lots of a bill not yet numbered, told apart by the paise of their rate
// (`paise` as the list shows it: 0.25 for 25 paise): the lot's stored paisa and the
// paise of its rate must both be those paise.
void agent_lot_totals_by_paisa(const QDate& date, qint64 hd_id, Money paise);
// The lots that carry the agent's own bill number.
void agent_lot_totals_by_agents_bill(const QDate& date, qint64 hd_id, const QString& agents_bill_number);
// Every lot of the agent not yet in a purchase bill (and numbered).
void agent_lot_totals_of_unbilled(const QDate& date, qint64 hd_id);
// The same three, read with a step's other reads: the totals are filled when they are run.
void read_agent_lot_totals_by_paisa_with(ReadsTogether& reads, const QDate& date, qint64 hd_id, Money paise);
void read_agent_lot_totals_by_agents_bill_with(ReadsTogether& reads, const QDate& date, qint64 hd_id,
                                               const QString& agents_bill_number);
void read_agent_lot_totals_of_unbilled_with(ReadsTogether& reads, const QDate& date, qint64 hd_id);
// Whether any bag of the lot is bought for a party.
bool lot_is_for_buying(qint64 lot_code);

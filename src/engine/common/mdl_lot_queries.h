#pragma once
#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>

// Totals of an agent's lots of a day that have bags bought for a party (for_buy = 1),
// for the purchase-bill checking form, of the item `found_item_id`: buying_total_amount
// (each lot's rate x kg / 100, rounded to paise half to even before it is added),
// buying_total_weight (kg of the lot's bags of the item), buying_total_bags (the gunny
// bags of the lot rows), and the counts of andgi, bodh and plastic bag rows marked for
// buying. A lot is priced by its own row dated `date`; a lot without such a row has no
// rate and is left out.
struct BuyingTotals {
    Money buying_total_amount;
    double buying_total_weight = 0;
    qint64 buying_total_bags = 0;
    qint64 buying_andgi_count = 0;
    qint64 buying_bodh_count = 0;
    qint64 buying_plastic_count = 0;
};

// The lots of a bill not yet numbered, told apart by the paise of their rate
// (`paise` as the list shows it: 0.25 for 25 paise): the lot's stored paisa and the
// paise of its rate must both be those paise.
BuyingTotals agent_lot_totals_by_paisa(const Books& b, qint64 found_item_id, const QDate& date, qint64 hd_id,
                                       Money paise);
// The lots that carry the agent's own bill number.
BuyingTotals agent_lot_totals_by_agents_bill(const Books& b, qint64 found_item_id, const QDate& date, qint64 hd_id,
                                             const QString& agents_bill_number);
// Every lot of the agent not yet in a purchase bill (and numbered).
BuyingTotals agent_lot_totals_of_unbilled(const Books& b, qint64 found_item_id, const QDate& date, qint64 hd_id);
// The same three, read with a step's other reads: `into` takes the totals when they are run.
void read_agent_lot_totals_by_paisa_with(ReadsTogether& reads, qint64 found_item_id, const QDate& date, qint64 hd_id,
                                         Money paise, BuyingTotals& into);
void read_agent_lot_totals_by_agents_bill_with(ReadsTogether& reads, qint64 found_item_id, const QDate& date,
                                               qint64 hd_id, const QString& agents_bill_number, BuyingTotals& into);
void read_agent_lot_totals_of_unbilled_with(ReadsTogether& reads, qint64 found_item_id, const QDate& date, qint64 hd_id,
                                            BuyingTotals& into);
// Whether any bag of the lot is bought for a party.
bool lot_is_for_buying(const Books& b, qint64 lot_code);

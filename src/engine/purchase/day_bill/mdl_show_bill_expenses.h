#pragma once
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include "engine/purchase/day_bill/mdl_agent_charge_rates.h"
#include <QDate>
#include <QString>
#include <optional>

// The hand-kept parts of the agent day bill, without widgets: the agent's own charge
// rates typed in "Expense Settings", the format of an expense amount, and the SMS that
// tells the agent his bill is wrong.

// The rate boxes as typed; `vat_to` is the position chosen in "VAT To" (-1 none).
struct AgentRateBoxes {
    QString commission, packing, hamali, weighman;
    int vat_to = -1;
};
// The rates to store: each box's leading number (0 when its text starts with none); an
// empty box, or no "VAT To" chosen, leaves that rate as the account holds it.
AgentOwnRates rates_from_boxes(const AgentRateBoxes& boxes);

// An expense amount as its box shows it once left: "0.00" (12 -> 12.00, -3.5 -> -3.50);
// nullopt for a text that is not a number, which stays as typed.
std::optional<QString> expense_amount_text(const QString& typed);
// A stored expense amount as its box showed it when it was typed and left: a bill opened
// again shows its expenses so.
QString expense_amount_text(const Money& amount);

// Whether a line's name list stays on screen when the typed name matches no account:
// lines 3 and 4 keep it (empty), lines 1 and 2 hide it.
bool expense_line_keeps_empty_list(int line);

// The SMS to the agent, the field texts as typed:
// "Message From <from> Value Of <wrong> In your Bill no <bill> Dated dd-mm-yyyy is WRONG..."
QString wrong_bill_message(const QString& from, const QString& wrong, const QString& bill_no, const QDate& bill_date);
// A mobile number is sent only when it is exactly 10 characters as typed, blanks included.
bool mobile_number_complete(const QString& typed);
// The agent's stored mobile number (Mob); empty when none is kept.
QString agent_mobile(db::Connection& c, qint64 hd_id);
void read_agent_mobile_with(ReadsTogether& reads, qint64 hd_id, QString& out);
// Keeps the number (without its surrounding blanks) on the agent's account.
void store_agent_mobile(db::Connection& c, qint64 hd_id, const QString& typed);

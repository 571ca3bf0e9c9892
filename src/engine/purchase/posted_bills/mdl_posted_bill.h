#pragma once
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include "engine/purchase/day_bill/mdl_show_bill.h"
#include "engine/purchase/day_bill/mdl_show_bill_corrections.h"
#include <QDate>
#include <vector>

// The posted agent bills opened from a ledger line, without widgets: the verified GST
// agent bill and the checked agent bill of the VAT era (load_posted_bill loads both).
// Here is what they write: the save that posts the bill again (the verified bill under a
// new purchase bill number, the checked one under its own), the deletion and the
// transfer of a bill with its posting and the records beside it, and the figures a
// printed bill carries. Each runs in one transaction. Where the firm deducts TDS, a
// step that changes whose commission a bill is works the agent's TDS out again for the
// whole year inside it: the earlier deductions are taken back first, so the year is
// charged once. The checked bill's save, the deletion and the transfer take the agent's
// TDS back whether the firm deducts or not (deductions that counted the bill as it was
// never outlive it); the verified bill's save leaves it where the firm deducts none. The two saves name what they store under the day bill's key of the bill
// (day_bill_key) and the number they post it under, so a save whose COMMIT went unanswered
// is settled by the bill's own Save on its screen.

// The TDS of the firm's year, for the steps that work it out again.
struct TdsYear {
    bool firm_is_tds = false;
    QDate year_from, year_to;
};

// The verified bill posted again (Enter in "Bill No"): the day bill's refusals (no
// "already posted"), then a new purchase bill number on the lots of the screen with the
// figures and expense lines (a line of 0 cleared), the lots of the earlier number left
// out of the screen unbilled, the earlier posting of `posted_p_bl_no` removed and its
// commission, bill-wise TDS and register rows carried to the new number, the new voucher
// as the day bill's, and the agent's TDS worked out again. A GST day's tax that the bill
// did not split posts as two halves (the first rounded to paise, the second the rest).
// The bill saved again after another copy saved or removed it since it stood at
// `bill.revision` is refused (bill::Refusal), nothing written; so is the checked bill's.
DayBillSaveResult save_verified_bill(const Books& b, const DayBillSave& bill, qint64 posted_p_bl_no);

// The checked bill posted again under its own number `p_bl_no`: a total not above 0 has
// no information; the other refusals as the day bill's. The figures go on the first lot
// (the bill's other lots cleared of them, so the lot an earlier save put them on keeps
// none) and the expense lines (a line of 0 cleared) on every lot, neither chk nor the agent's
// bill number; the voucher that credited the agent with the bill is replaced by a new one
// whose purchase debit is the goods with packing, hamali and weighing fee (the register
// keeps the taxable value), whose other rows read " Bill No-...", and which carries the
// stock-transfer mark when the earlier one did; then the agent's TDS. On a GST day the
// tax goes to the two input accounts as the verified bill's does, and the purchase debit
// holds the commission and cess, which that day's vouchers have no rows for.
DayBillSaveResult save_checked_agent_bill(const Books& b, const DayBillSave& bill, qint64 p_bl_no);

// The whole purchase entry deleted: the lots of the screen with their bags, the bill's
// posting and its commission, bill-wise TDS and register rows; lots of the number left
// out of the screen unbilled; then the agent's TDS.
void delete_posted_bill(const Books& b, const BillScope& scope, qint64 p_bl_no, qint64 agent,
                        const std::vector<qint64>& lot_codes, const TdsYear& tds);

// The bill's lots, or one lot, given to another account as move_bill_to_account does; the
// whole bill takes the old agent's own rows of its posting (not its TDS rows) and its
// commission and register rows along, and the TDS of both agents is worked out again (the
// old agent's first, each in a voucher of its own), or taken back where the firm deducts
// none. On a server the account, the lot, the voucher ids and both agents' years as the move
// leaves the journal are read first and the firm's lock goes with the writes and COMMIT, in
// one batch.
BillMoveResult transfer_posted_bill(const Books& b, const BillMove& move, const TdsYear& tds);

// Before a printed bill: the figures on the bill's first lot, and the agent's bill number
// on every lot of the bill when one is typed.
void write_printed_bill(const Books& books, const DayBillSave& bill, qint64 p_bl_no);

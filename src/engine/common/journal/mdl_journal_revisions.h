#pragma once
#include "engine/common/books.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/journal/mdl_posting.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// Corrections of journal rows already posted: amounts, dates, accounts, particulars and
// deletions, as the journal editor, the cash book editor, the opening-balance editor and
// the account statement make them. Each call is one transaction (joining the caller's):
// a voucher is never left half revised. Rows are named by sr_no and always taken from the
// books' firm; a row of another firm, or one that is gone, changes nothing. Revisions of
// an amount, an account or particulars stamp edit_id with the books' user; moves and
// deletions leave the stamps as they were.
namespace journal {

inline constexpr const char* kMultipleDebitEntry = "Sorry This is Multiple Debit Entry..Need to Delete and  RE ENTER";

enum class AmountResult {
    revised,
    refused_multiple,  // kMultipleDebitEntry: the voucher cannot stay balanced this way
    no_row,
};

// Revises the amount on `side` of the row (the column the operator chose; a row without
// an amount on that side changes nothing). A new amount that is not above 0 is refused
// with PostingError bad_amount ("Enter Amount."): a journal row never holds 0.
// - a row without a voucher id: that row alone; but the credit of a row marked as part
//   of a multiple-debit voucher (is_multi) is refused;
// - a voucher of one credit row and one debit row: both rows;
// - one row against several on the other side: the chosen row of the several, and the
//   single row becomes their sum; choosing the single row is refused;
// - several rows on both sides: refused;
// - a voucher whose rows all stand on one side: the chosen row alone.
AmountResult revise_amount(const Books& b, qint64 sr_no, posting::Side side, Money amount);
// Revises the amount on `side` of that one row alone, whatever its voucher, stamped with
// the signed-in user: a day's sub-rupee rounding correction moves one row of the firm. A
// new amount that is not above 0 is refused (PostingError bad_amount); a row of another
// firm, gone, or without an amount on that side changes nothing (0). Joins the caller's
// transaction under the firm's number lock; the rows it changed are told once read (within
// a save on a server, with the save's next wait).
db::Changed revise_row_amount(const Books& b, qint64 sr_no, posting::Side side, Money amount);
// What revise_amount would answer, without writing: an editor asks before it shows the
// amount dialog.
AmountResult check_amount_revision(const Books& b, qint64 sr_no, posting::Side side);

// Moves the row to another date, with every row of its voucher when it has one.
// Returns the rows moved.
qint64 move_entry_date(const Books& b, qint64 sr_no, const QDate& new_date);

// The journal editor's delete: the row, or its whole voucher (every row of the voucher
// id, whatever its entry type or document link). Returns the rows deleted.
qint64 delete_entry_or_voucher(const Books& b, qint64 sr_no);

// The cash book editor's delete. A debit row that pays a companion-program bill makes the
// bill unpaid first (unmark_bill_paid). A credit row goes with its whole voucher; a debit
// row with its whole voucher unless the row is marked as part of a multiple-debit voucher,
// which loses that row alone and has its credit set to the remaining debits
// (update_credit). A row with no amount above 0 is kept. Returns the rows deleted.
qint64 delete_cash_book_entry(const Books& b, qint64 sr_no);

// Sets the credit rows of a hand voucher (entry type 1) to the sum of its debits; a
// voucher down to two rows is no longer a multiple-debit one (is_multi 0).
void update_credit(const Books& b, qint64 q_id);

// The companion program's bill becomes unpaid: its credit rows of the financial year
// (not those of account 1) lose their paid mark. Returns the rows changed.
qint64 unmark_bill_paid(const Books& b, qint64 v_bl_no);

// Gives the row another account of the firm (PostingError unknown_account otherwise)
// and, when given, new particulars.
void change_entry_account(const Books& b, qint64 sr_no, qint64 new_hd_id,
                          const std::optional<QString>& particulars = std::nullopt);
// Replaces the row's particulars, stored as typed.
void set_entry_particulars(const Books& b, qint64 sr_no, const QString& particulars);
// Every hand-voucher row (entry type 1) of the account on the date goes to the new
// account. Returns the rows changed.
qint64 change_day_account(const Books& b, const QDate& date, qint64 old_hd_id, qint64 new_hd_id);

// Deletes every hand-voucher row (entry type 1) of the date, first making unpaid the
// companion bills its rows paid. Returns the rows deleted.
qint64 delete_day_entries(const Books& b, const QDate& date);
// Moves every hand-voucher row of one date to another date of the financial year;
// another date than a valid one of the year, or the same date, is refused with
// PostingError no_date ("Enter Valid Date"). Returns the rows moved.
qint64 transfer_day_entries(const Books& b, const QDate& from, const QDate& to);

// The account statement's corrections.
// Every row of every firm that carries no amount (0 on one side and nothing on the
// other) goes, as the start-up repairs do, the input tax rows a bill posts at 0 on purpose
// excepted (journal::not_kept_at_zero). Returns the rows deleted.
qint64 delete_amountless_rows(db::Connection& c);
// The rows delete_amountless_rows takes, one condition a side (each names a term of the
// journal's index of rows to repair).
std::vector<Condition> amountless_row_conditions();
// Whether the journal holds any row delete_amountless_rows would take: one read a side,
// each a row asked for whole, which is found through the index of rows to repair where a
// key alone would be read from a covering index of the whole journal.
std::vector<std::pair<QString, db::Params>> amountless_row_looks();
// Every row of the firm's account `from_hd_id` goes to the firm's account `to_hd_id`,
// stamped with the signed-in user: dates, amounts, particulars and document links stay.
// An account that is not the firm's is refused (PostingError unknown_account). Returns
// the rows moved.
qint64 move_account_rows(const Books& b, qint64 from_hd_id, qint64 to_hd_id);
// Deletes postings of TDS on commission: the vouchers `q_ids` and the TDS account's rows
// `lone_sr_nos` that carry no voucher. A voucher of the TDS posting's own (its TDS row and
// the agent's row) goes whole; of a voucher that carries another posting as well only
// the TDS account's rows and the rows marked as TDS on commission go. Returns the rows
// deleted.
qint64 delete_commission_tds(const Books& b, qint64 tds_hd_id, const std::vector<qint64>& q_ids,
                             const std::vector<qint64>& lone_sr_nos);

// A purchase bill's rows (p_bl_no) move with the bill: to another date, or, those of one
// account, to another account of the firm (PostingError unknown_account otherwise), both
// stamped with the signed-in user; without `with_commission_tds` the account's TDS rows
// of the bill stay (they are worked out again); a deduction filed apart keeps its date
// (not_half_of_a_deduction_filed_apart). Returns the rows moved.
qint64 move_bill_entries_to_date(const Books& b, qint64 p_bl_no, const QDate& new_date);
qint64 move_bill_entries_to_account(const Books& b, qint64 p_bl_no, qint64 from_hd_id, qint64 to_hd_id,
                                    bool with_commission_tds = true);

// Opening balances (entry type 10 rows).
// The amount on the row's side; 0 or less is refused ("Enter Amount.").
void revise_opening_balance(const Books& b, qint64 sr_no, posting::Side side, Money amount);
// tr_dt and tranct_date together.
void move_opening_balance(const Books& b, qint64 sr_no, const QDate& new_date);
// One journal row by its key. Returns the rows deleted (0 or 1).
qint64 delete_row(const Books& b, qint64 sr_no);
// Every opening balance of the firm. Returns the rows deleted.
qint64 delete_all_opening_balances(const Books& b);
// Every row of the firm dated `date`, whatever its entry type: the year's carry-forward
// replaces the whole opening day. Returns the rows deleted (within a transaction on a
// server, waited for when read).
db::Changed delete_rows_of_date(const Books& b, const QDate& date);
// Every row of the firm but its opening balances; rows without an entry type stay too.
// Returns the rows deleted (on a server, waited for when read).
db::Changed delete_all_but_opening_balances(const Books& b);

}

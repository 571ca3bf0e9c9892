/*
 * Corrects rows of the cash_book table that are already posted, by changing amounts, dates,
 * accounts and particulars or by deleting rows. Work that needs several statements, or a look at
 * the row before writing, runs as a lambda inside as_journal_save, which receives the row counts
 * the lambda puts in `changed`; several one-statement corrections go straight to the connection.
 * Amount revisions first sort the voucher's rows by side and then write only if the voucher can
 * follow the change. Deletions from the cash book also clear the paid marks of bills and bring the
 * voucher's credit back to its remaining debits. Apart from delete_amountless_rows, statements are
 * limited to the firm in `b.fid`.
 */
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/heads/heads.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/books.h"
#include <functional>

namespace journal {

using posting::PostingError;
using posting::Side;

namespace {

// A user id of 0 or less is bound as NULL, so edit_id then names nobody rather than holding a
// meaningless id.
db::Param user(const Books& b) { return b.user_id > 0 ? db::Param(b.user_id) : db::Param(); }
// A column name cannot be bound as a parameter, so it is put into the SQL text; only these two
// literals can come out of here.
const char* column_of(Side s) { return s == Side::credit ? "credit" : "debit"; }

// The firm is part of the lookup, so a row of another firm gives the same empty result as a
// deleted one, and callers handle both alike.
std::optional<db::Row> row_of(const Books& b, qint64 sr_no)
{
    db::Connection& c = b.db;
    return c.first("SELECT sr_no, hd_id, tr_dt, credit, debit, q_id, is_multi, v_bl_no, entr_tp "
                   "FROM cash_book WHERE sr_no = ? AND fid = ?",
                   {sr_no, b.fid});
}

// A NULL voucher id becomes 0, which lets callers ask `q_id > 0` to tell a voucher from a lone
// row.
qint64 voucher_of(const db::Row& r) { return r.is_null("q_id") ? 0 : r.i64("q_id"); }

void require_amount(Money amount)
{
    // Money() is zero, so both zero and negative amounts are refused; callers run this before they
    // take a lock or write.
    if (amount <= Money()) throw PostingError(PostingError::Reason::bad_amount, posting::kEnterAmount);
}

// The statement does not test whether the column already holds an amount. Writing to a side that
// is NULL while the other is filled would leave the row with two amounts, so callers choose the
// side from rows they have read.
void set_amount(const Books& b, qint64 sr_no, Side side, Money amount)
{
    db::Connection& c = b.db;
    c.exec(sql(QString("UPDATE cash_book SET %1 = ?, edit_id = ? WHERE sr_no = ? AND fid = ?").arg(column_of(side))),
           {amount, user(b), sr_no, b.fid});
}

// The journal's corrections of the books' firm, as journal::as_journal_save runs them.
qint64 as_journal_save(const Books& b, const std::function<void(std::vector<db::Changed>& changed)>& work)
{
    return journal::as_journal_save(b.db, b.fid, work);
}

db::Changed unmarked_paid(const Books& b, qint64 v_bl_no)
{
    db::Connection& c = b.db;
    // The year's first and last day are both included. A row whose hd_id is NULL is not touched
    // either, since `<>` against NULL is not true in SQL.
    return c.exec(sql("UPDATE cash_book SET paid = NULL WHERE fid = ? AND v_bl_no = ? AND credit IS NOT NULL "
                      "AND hd_id <> 1 AND tr_dt BETWEEN ? AND ?"),
                  {b.fid, v_bl_no, b.year_from, b.year_to});
}

// The voucher's credit set to its debits' sum (a voucher of two rows no longer marked
// multiple), summed by the server when it runs the statement: nothing waits for it.
void update_credit_rows(const Books& b, qint64 q_id)
{
    db::Connection& c = b.db;
    // Each use of this text brings two placeholders, voucher then firm, so the parameter lists
    // below repeat that pair wherever `sum` appears.
    const QString sum = "(SELECT SUM(s.debit) FROM cash_book s WHERE s.q_id = ? AND s.fid = ? AND s.entr_tp = 1)";
    // With debits of 300 and 200 left, the credit becomes 500. `credit > 0` keeps the debit rows
    // out, and the NULL test matters when no debit is left: SUM over no rows is NULL and would
    // wipe the credit.
    c.exec(sql("UPDATE cash_book SET credit = " + sum + " WHERE q_id = ? AND fid = ? AND entr_tp = 1 AND credit > ? AND " +
               sum + " IS NOT NULL"),
           {q_id, b.fid, q_id, b.fid, Money(), q_id, b.fid});
    // Clearing the mark at two rows changes later deletes: delete_cash_book_entry then removes the
    // remaining debit together with its voucher instead of alone.
    c.exec(sql("UPDATE cash_book SET is_multi = 0 WHERE q_id = ? AND fid = ? AND " + sum +
               " IS NOT NULL AND (SELECT COUNT(*) FROM cash_book x WHERE x.q_id = ? AND x.fid = ? AND x.entr_tp = 1) = 2"),
           {q_id, b.fid, q_id, b.fid, q_id, b.fid});
}

// Runs `statement` (ending in WHERE) over every row of the row's voucher, or over the
// row alone when it has none; `own` are the statement's own values before the key.
qint64 on_row_or_voucher(const Books& b, qint64 sr_no, const QString& statement, const db::Params& own)
{
    // The voucher id is read inside the save that uses it. If the row is gone, nothing is pushed
    // to `changed` and no statement runs.
    return as_journal_save(b, [&](std::vector<db::Changed>& changed) {
        const auto row = row_of(b, sr_no);
        if (!row) return;
        const qint64 q_id = voucher_of(*row);
        db::Params params = own;
        // Values must follow the order of the placeholders: `own` fills those in the SET part,
        // then come the key and the firm. Moving a row of voucher 40 binds the new date, 40 and
        // the firm; a lone row binds its sr_no in place of 40.
        params.push_back(q_id > 0 ? q_id : sr_no);
        params.push_back(b.fid);
        changed.push_back(b.db.exec(sql(statement + (q_id > 0 ? " q_id = ?" : " sr_no = ?") + " AND fid = ?"), params));
    });
}

void require_account_of_firm(const Books& b, qint64 hd_id)
{
    db::Connection& c = b.db;
    // An id of 0 or less is refused without a query. Callers run this ahead of their UPDATE, so
    // the exception comes before any row is changed.
    if (hd_id <= 0 || !heads::key_of_firm(c, b.fid, hd_id))
        throw PostingError(PostingError::Reason::unknown_account, posting::kSelectProperAccount);
}

}

namespace {

// How the voucher of the row stands around the revised side.
struct VoucherShape {
    // Stays no_row both when the row is missing and when it exists but holds NULL on the asked
    // side.
    AmountResult verdict = AmountResult::no_row;
    qint64 q_id = 0;
    // Both lists stay empty for a row without a voucher, which is how revise_amount knows there is
    // no counterpart to adjust.
    std::vector<qint64> same, other;  // rows with an amount on the side, and the rest
};

// Decides whether an amount can change while the voucher still balances. Take a credit of 500
// against debits of 300 and 200: asked for a debit, `same` has two rows and `other` one, so it is
// allowed because the credit can become their sum. Asked for the credit, it is one against two and
// refused, as nothing says how to split the new amount.
VoucherShape shape_of(const Books& b, qint64 sr_no, Side side)
{
    db::Connection& c = b.db;
    VoucherShape v;
    const auto row = row_of(b, sr_no);
    if (!row || row->is_null(column_of(side))) return v;
    v.q_id = voucher_of(*row);
    v.verdict = AmountResult::revised;
    if (v.q_id <= 0) {
        // The mark says the credit belongs with several debits, but without a voucher id they
        // cannot be found to be adjusted; a debit in the same position is accepted.
        if (side == Side::credit && row->flag("is_multi")) v.verdict = AmountResult::refused_multiple;
        return v;
    }
    // The chosen row is read again here and lands in `same`, so that list has at least one entry.
    // Rows of every entry type count, unlike in update_credit_rows.
    for (const db::Row& r :
         c.query("SELECT sr_no, credit, debit FROM cash_book WHERE q_id = ? AND fid = ?", {v.q_id, b.fid})) {
        if (!r.is_null(column_of(side))) v.same.push_back(r.i64("sr_no"));
        else v.other.push_back(r.i64("sr_no"));
    }
    // One row against several: only one of the several may change; several against several never.
    if (!v.other.empty() && !(v.same.size() == 1 && v.other.size() == 1) && !(v.same.size() > 1 && v.other.size() == 1))
        v.verdict = AmountResult::refused_multiple;
    return v;
}

}

// The answer is only a forecast, since nothing is held between this call and the write;
// revise_amount works out the shape again inside its own save.
AmountResult check_amount_revision(const Books& b, qint64 sr_no, Side side)
{
    return shape_of(b, sr_no, side).verdict;
}

// shape_of is not consulted, so the voucher's other rows keep their amounts and its balance is
// left to the caller.
db::Changed revise_row_amount(const Books& b, qint64 sr_no, Side side, Money amount)
{
    db::Connection& c = b.db;
    require_amount(amount);
    db::Transaction tx(c);
    tx.lock("cash_book", b.fid);
    // arg() replaces both %1 markers with the same column, so the side being written is also the
    // side that must already hold an amount.
    const db::Changed n = c.exec(
        sql(QString("UPDATE cash_book SET %1 = ?, edit_id = ? WHERE sr_no = ? AND fid = ? AND %1 IS NOT NULL")
                .arg(column_of(side))),
        {amount, user(b), sr_no, b.fid});
    tx.commit();
    return n;
}

AmountResult revise_amount(const Books& b, qint64 sr_no, Side side, Money amount)
{
    db::Connection& c = b.db;
    require_amount(amount);
    // Kept outside the lambda because as_journal_save returns a row count, while the caller needs
    // the verdict.
    AmountResult verdict = AmountResult::no_row;
    as_journal_save(b, [&](std::vector<db::Changed>&) {
        const VoucherShape v = shape_of(b, sr_no, side);
        verdict = v.verdict;
        if (v.verdict != AmountResult::revised) return;
        const Side opposite = side == Side::credit ? Side::debit : Side::credit;
        // This write has to come before the sum below. With debits of 300 and 200 against a credit
        // of 500, revising 300 to 350 stores 350 first, and the credit is then summed to 550.
        set_amount(b, sr_no, side, amount);
        // A lone row, or a voucher with all its rows on one side, matches neither branch and is
        // finished with the write above.
        if (v.same.size() == 1 && v.other.size() == 1) {
            // A voucher of one credit and one debit stays level at the new amount.
            set_amount(b, v.other.front(), opposite, amount);
        } else if (v.same.size() > 1 && v.other.size() == 1) {
            // One of the several: the single row becomes their sum, the new amount among them
            // (summed by the server after the revision above).
            c.exec(sql(QString("UPDATE cash_book SET %1 = (SELECT SUM(s.%2) FROM cash_book s WHERE s.q_id = ? AND "
                               "s.fid = ?), edit_id = ? WHERE sr_no = ? AND fid = ?")
                           .arg(column_of(opposite), column_of(side))),
                   {v.q_id, b.fid, user(b), v.other.front(), b.fid});
        }
    });
    return verdict;
}

qint64 move_entry_date(const Books& b, qint64 sr_no, const QDate& new_date)
{
    if (!new_date.isValid()) throw PostingError(PostingError::Reason::no_date, "Enter Valid Date");
    return on_row_or_voucher(b, sr_no, "UPDATE cash_book SET tr_dt = ? WHERE", {new_date});
}

// Unlike delete_cash_book_entry, this neither clears paid marks nor recomputes a credit from the
// remaining debits.
qint64 delete_entry_or_voucher(const Books& b, qint64 sr_no)
{
    return on_row_or_voucher(b, sr_no, "DELETE FROM cash_book WHERE", {});
}

// Turning the result into a qint64 reads the count, whereas the callers inside a save drop it and
// so have no need of the answer.
qint64 unmark_bill_paid(const Books& b, qint64 v_bl_no) { return unmarked_paid(b, v_bl_no); }

void update_credit(const Books& b, qint64 q_id)
{
    // The save puts both statements of update_credit_rows, the new credit and the cleared mark,
    // into one transaction.
    as_journal_save(b, [&](std::vector<db::Changed>&) { update_credit_rows(b, q_id); });
}

qint64 delete_cash_book_entry(const Books& b, qint64 sr_no)
{
    db::Connection& c = b.db;
    return as_journal_save(b, [&](std::vector<db::Changed>& changed) {
        const auto row = row_of(b, sr_no);
        // A missing row makes both flags false, as does a row holding only 0 or NULL, so both
        // leave by the return below.
        const bool has_credit = row && row->money("credit") > Money();
        const bool has_debit = row && row->money("debit") > Money();
        if (!has_credit && !has_debit) return;
        const qint64 q_id = voucher_of(*row);
        // The count is not added to `changed`, because the function reports deleted rows and these
        // are only updated.
        if (!row->is_null("debit") && !row->is_null("v_bl_no")) unmarked_paid(b, row->i64("v_bl_no"));
        // For a hand voucher with a credit of 500 and marked debits of 300 and 200, deleting the
        // 200 row takes the else branch: the credit becomes 300 and the mark is cleared. Deleting
        // the 300 row afterwards finds no mark and removes both remaining rows.
        if (q_id > 0 && (has_credit || !row->flag("is_multi"))) {
            changed.push_back(c.exec(sql("DELETE FROM cash_book WHERE q_id = ? AND fid = ?"), {q_id, b.fid}));
        } else {
            changed.push_back(c.exec(sql("DELETE FROM cash_book WHERE sr_no = ? AND fid = ?"), {sr_no, b.fid}));
            // Must follow the delete, or the removed debit would still be part of the sum.
            if (q_id > 0) update_credit_rows(b, q_id);
        }
    });
}

void change_entry_account(const Books& b, qint64 sr_no, qint64 new_hd_id, const std::optional<QString>& particulars)
{
    db::Connection& c = b.db;
    as_journal_save(b, [&](std::vector<db::Changed>&) {
        require_account_of_firm(b, new_hd_id);
        c.exec(sql("UPDATE cash_book SET hd_id = ?, edit_id = ? WHERE sr_no = ? AND fid = ?"),
               {new_hd_id, user(b), sr_no, b.fid});
        // Without a value the old text stays. The call is part of this save, so the account and
        // the text change together.
        if (particulars) journal::set_entry_particulars(b, sr_no, *particulars);
    });
}

void set_entry_particulars(const Books& b, qint64 sr_no, const QString& particulars)
{
    db::Connection& c = b.db;
    c.exec(sql("UPDATE cash_book SET prt = ?, edit_id = ? WHERE sr_no = ? AND fid = ?"),
           {particulars, user(b), sr_no, b.fid});
}

qint64 change_day_account(const Books& b, const QDate& date, qint64 old_hd_id, qint64 new_hd_id)
{
    db::Connection& c = b.db;
    return as_journal_save(b, [&](std::vector<db::Changed>& changed) {
        // Only the new account is checked; the old id merely selects rows, and one that matches
        // none changes nothing.
        require_account_of_firm(b, new_hd_id);
        changed.push_back(c.exec(sql("UPDATE cash_book SET hd_id = ?, edit_id = ? WHERE fid = ? AND hd_id = ? AND "
                                     "tr_dt = ? AND entr_tp = 1"),
                                 {new_hd_id, user(b), b.fid, old_hd_id, date}));
    });
}

qint64 delete_day_entries(const Books& b, const QDate& date)
{
    db::Connection& c = b.db;
    return as_journal_save(b, [&](std::vector<db::Changed>& changed) {
        // Has to run before the DELETE, since the bill numbers are known only from the rows about
        // to go. DISTINCT means a bill paid by several rows is handled once.
        const db::Rows bills = c.query("SELECT DISTINCT v_bl_no FROM cash_book WHERE fid = ? AND tr_dt = ? AND "
                                       "entr_tp = 1 AND debit IS NOT NULL AND v_bl_no IS NOT NULL",
                                       {b.fid, date});
        // Clears the marks over the whole financial year, not just on the day being deleted.
        for (const db::Row& bill : bills) unmarked_paid(b, bill.i64("v_bl_no"));
        changed.push_back(c.exec(sql("DELETE FROM cash_book WHERE fid = ? AND tr_dt = ? AND entr_tp = 1"), {b.fid, date}));
    });
}

qint64 transfer_day_entries(const Books& b, const QDate& from, const QDate& to)
{
    db::Connection& c = b.db;
    // Both ends of the year are accepted as targets. The check stands before the save, so a
    // refused date starts no transaction.
    if (!to.isValid() || to == from || to < b.year_from || to > b.year_to)
        throw PostingError(PostingError::Reason::no_date, "Enter Valid Date");
    return as_journal_save(b, [&](std::vector<db::Changed>& changed) {
        changed.push_back(
            c.exec(sql("UPDATE cash_book SET tr_dt = ? WHERE fid = ? AND tr_dt = ? AND entr_tp = 1"), {to, b.fid, from}));
    });
}

void revise_opening_balance(const Books& b, qint64 sr_no, Side side, Money amount)
{
    require_amount(amount);
    as_journal_save(b, [&](std::vector<db::Changed>&) {
        // A row that is gone or has no amount on this side is passed over without an error, and
        // the caller is not told.
        const auto row = row_of(b, sr_no);
        if (row && !row->is_null(column_of(side))) set_amount(b, sr_no, side, amount);
    });
}

void move_opening_balance(const Books& b, qint64 sr_no, const QDate& new_date)
{
    db::Connection& c = b.db;
    if (!new_date.isValid()) throw PostingError(PostingError::Reason::no_date, "Enter Valid Date");
    // One statement sets both date columns, so they cannot come to differ through this call.
    c.exec(sql("UPDATE cash_book SET tr_dt = ?, tranct_date = ? WHERE sr_no = ? AND fid = ?"),
           {new_date, new_date, sr_no, b.fid});
}

// Looks at no voucher: other rows with the same q_id stay, and their credit is not recomputed.
qint64 delete_row(const Books& b, qint64 sr_no)
{
    db::Connection& c = b.db;
    return c.exec(sql("DELETE FROM cash_book WHERE sr_no = ? AND fid = ?"), {sr_no, b.fid});
}

qint64 delete_all_opening_balances(const Books& b)
{
    db::Connection& c = b.db;
    return c.exec(sql("DELETE FROM cash_book WHERE fid = ? AND entr_tp = 10"), {b.fid});
}

db::Changed delete_rows_of_date(const Books& b, const QDate& date)
{
    db::Connection& c = b.db;
    if (!date.isValid()) throw PostingError(PostingError::Reason::no_date, "Enter Valid Date");
    // No entry type is named, so opening balances of that date go too.
    return c.exec(sql("DELETE FROM cash_book WHERE fid = ? AND tr_dt = ?"), {b.fid, date});
}

db::Changed delete_all_but_opening_balances(const Books& b)
{
    db::Connection& c = b.db;
    // Rows with a NULL entry type survive because `NULL <> 10` is not true in SQL.
    return c.exec(sql("DELETE FROM cash_book WHERE fid = ? AND entr_tp <> 10"), {b.fid});
}

std::vector<Condition> amountless_row_conditions()
{
    // A row carries its amount on one side and NULL on the other: a 0 with nothing beside
    // it is no amount at all. The input tax rows a bill posts at 0 on purpose stay
    // (not_kept_at_zero). Each condition names a term of the repair index's own.
    Condition debit_side = not_kept_at_zero();
    // The added text has no placeholders, so the parameters that came with not_kept_at_zero still
    // line up with its part of the condition.
    debit_side.sql = "debit = 0 AND (credit IS NULL OR credit = 0) AND " + debit_side.sql;
    return {{"credit = 0 AND (debit IS NULL OR debit = 0)", {}}, debit_side};
}

std::vector<std::pair<QString, db::Params>> amountless_row_looks()
{
    std::vector<std::pair<QString, db::Params>> out;
    for (const Condition& condition : amountless_row_conditions())
        out.push_back({"SELECT * FROM cash_book WHERE " + condition.sql + " LIMIT 1", condition.params});
    return out;
}

qint64 delete_amountless_rows(db::Connection& c)
{
    // Every firm's rows: the database's lock (no firm named), sent with the deletes and
    // COMMIT in one batch; the counts are told once committed.
    return journal::as_journal_save(c, 0, [&](std::vector<db::Changed>& changed) {
        // A row with 0 on both sides can meet both conditions, but the first DELETE has already
        // taken it, so it is counted once.
        for (const Condition& condition : amountless_row_conditions())
            changed.push_back(c.exec(sql("DELETE FROM cash_book WHERE " + condition.sql), condition.params));
    });
}

qint64 move_account_rows(const Books& b, qint64 from_hd_id, qint64 to_hd_id)
{
    db::Connection& c = b.db;
    return as_journal_save(b, [&](std::vector<db::Changed>& changed) {
        // Both accounts are checked before the UPDATE, so a wrong source id is reported instead of
        // quietly moving nothing.
        require_account_of_firm(b, from_hd_id);
        require_account_of_firm(b, to_hd_id);
        changed.push_back(c.exec(sql("UPDATE cash_book SET hd_id = ?, edit_id = ? WHERE hd_id = ? AND fid = ?"),
                                 {to_hd_id, user(b), from_hd_id, b.fid}));
    });
}

qint64 move_bill_entries_to_date(const Books& b, qint64 p_bl_no, const QDate& new_date)
{
    db::Connection& c = b.db;
    if (!new_date.isValid()) throw PostingError(PostingError::Reason::no_date, "Enter Valid Date");
    return as_journal_save(b, [&](std::vector<db::Changed>& changed) {
        // The appended condition holds back some of the bill's rows, so the count can be lower
        // than the number of rows with this p_bl_no.
        changed.push_back(c.exec(sql("UPDATE cash_book SET tr_dt = ?, edit_id = ? WHERE fid = ? AND p_bl_no = ? AND " +
                                     not_half_of_a_deduction_filed_apart()),
                                 {new_date, user(b), b.fid, p_bl_no}));
    });
}

qint64 move_bill_entries_to_account(const Books& b, qint64 p_bl_no, qint64 from_hd_id, qint64 to_hd_id,
                                    bool with_commission_tds)
{
    db::Connection& c = b.db;
    return as_journal_save(b, [&](std::vector<db::Changed>& changed) {
        // The target alone is checked here; `from_hd_id` is handed on to move_bill_rows_to_account
        // as it came.
        require_account_of_firm(b, to_hd_id);
        changed.push_back(move_bill_rows_to_account(c, b.fid, p_bl_no, from_hd_id, to_hd_id, user(b), with_commission_tds));
    });
}

qint64 delete_commission_tds(const Books& b, qint64 tds_hd_id, const std::vector<qint64>& q_ids,
                             const std::vector<qint64>& lone_sr_nos)
{
    db::Connection& c = b.db;
    return as_journal_save(b, [&](std::vector<db::Changed>& changed) {
        // In a voucher of at most two rows the count test is true for each row, so all of it goes.
        // In one of three rows it is false, and only rows of the TDS account or with the mark are
        // deleted.
        for (qint64 q_id : q_ids)
            changed.push_back(c.exec(sql("DELETE FROM cash_book WHERE fid = ? AND q_id = ? AND (hd_id = ? OR "
                                         "is_commission_tds = 1 OR (SELECT COUNT(*) FROM cash_book x WHERE x.fid = ? "
                                         "AND x.q_id = ?) <= 2)"),
                                     {b.fid, q_id, tds_hd_id, b.fid, q_id}));
        // The account is tested as well as the key, so a listed sr_no that stands under another
        // account is left in place.
        for (qint64 sr_no : lone_sr_nos)
            changed.push_back(
                c.exec(sql("DELETE FROM cash_book WHERE sr_no = ? AND fid = ? AND hd_id = ?"), {sr_no, b.fid, tds_hd_id}));
    });
}

}

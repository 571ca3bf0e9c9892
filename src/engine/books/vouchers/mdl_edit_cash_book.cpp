/*
 * Reads a firm's cash_book rows for one day, joined to their accounts, and reads or changes the
 * account and particulars of a single row. The day readers build a condition and pass it to
 * read_entries, which runs the query and turns each row into a JournalEntry; lists of bare numbers
 * and counts skip that join. A grid can take a day's numbers or count first and then fetch just
 * the rows it shows. Changes go through the journal functions, while the reads query the database
 * directly.
 */
#include "engine/books/vouchers/mdl_edit_cash_book.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/platform/sql_marks.h"

namespace {

// The text ends in an open AND, so a condition must follow. The LEFT JOIN keeps rows whose account
// is missing or belongs to another firm.
const char* const kEntrySql =
    "SELECT c.sr_no, c.tr_dt, c.hd_id, c.prt, c.credit, c.debit, c.q_id, c.v_bl_no, c.is_multi, c.chno, "
    "h.hd_nm, h.pls FROM cash_book c LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
    "WHERE c.fid = ? AND c.tr_dt = ? AND ";
// The rows found by their numbers or their voucher: the firm and the day only checked on them
// (by an index of the day, SQLite would read every row of the day for each run of numbers, or
// every hand voucher of the day for one voucher's).
const char* const kNumberedEntrySql =
    "SELECT c.sr_no, c.tr_dt, c.hd_id, c.prt, c.credit, c.debit, c.q_id, c.v_bl_no, c.is_multi, c.chno, "
    "h.hd_nm, h.pls FROM cash_book c LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
    "WHERE +c.fid = ? AND c.tr_dt = ? AND ";

// The SQL is joined in the order base text, condition, ORDER BY, after_order, and its marks are
// filled by position. So `more` must hold the condition's values first and those of after_order
// last, behind the firm and the day.
std::vector<JournalEntry> read_entries(const Books& b, const QString& condition, const db::Params& more,
                                       const QDate& date, const char* sql = kEntrySql, const QString& after_order = {})
{
    db::Params params{b.fid, date};
    params.insert(params.end(), more.begin(), more.end());
    std::vector<JournalEntry> out;
    for (const db::Row& r : b.db.query(sql + condition + " ORDER BY c.sr_no" + after_order, params)) {
        JournalEntry e;
        e.sr_no = r.i64("sr_no");
        e.date = r.date("tr_dt");
        e.hd_id = r.i64("hd_id");
        e.account = r.text("hd_nm");
        e.place = r.text("pls");
        e.particulars = r.text("prt");
        // A NULL amount stays empty rather than becoming zero, so a caller can tell an absent side
        // from a zero one.
        if (!r.is_null("credit")) e.credit = r.money("credit");
        if (!r.is_null("debit")) e.debit = r.money("debit");
        e.q_id = r.i64("q_id");
        if (!r.is_null("v_bl_no")) e.v_bl_no = r.i64("v_bl_no");
        e.is_multi = r.flag("is_multi");
        e.chno = r.text("chno");
        out.push_back(e);
    }
    return out;
}

QString set_condition(EntrySet set)
{
    switch (set) {
    case EntrySet::hand_vouchers: return "c.entr_tp = 1";
    case EntrySet::journal:
        return "c.entr_tp = 0 AND c.inv_no IS NULL AND c.p_bl_no IS NULL AND c.v_bl_no IS NULL AND c.k_bl_no IS NULL";
    case EntrySet::bill_payments: return "c.far_pay = 1";
    }
    // A value outside the enum selects no rows and still leaves valid SQL after the AND.
    return "1 = 0";
}

}

std::vector<JournalEntry> entries_of_day(const Books& b, const QDate& date, EntrySet set)
{
    return read_entries(b, set_condition(set), {}, date);
}

std::vector<qint64> entry_numbers_of_day(const Books& b, const QDate& date, EntrySet set)
{
    std::vector<qint64> out;
    b.db.each_row("SELECT c.sr_no FROM cash_book c WHERE c.fid = ? AND c.tr_dt = ? AND " + set_condition(set) +
                      " ORDER BY c.sr_no",
                  {b.fid, date}, [&out](db::Row& r) {
                      out.push_back(r.at(0).toLongLong());
                      return true;
                  });
    return out;
}

std::vector<JournalEntry> entries_of_day_numbered(const Books& b, const QDate& date, EntrySet set,
                                                  const std::vector<qint64>& sr_nos)
{
    // Without numbers there is nothing to look up, so no query is run.
    if (sr_nos.empty()) return {};
    db::Params numbers(sr_nos.begin(), sr_nos.end());
    // There must be one mark per number bound. A repeated number still yields its row once, and a
    // number outside the day or the set yields none, so the result can be shorter than sr_nos.
    return read_entries(b, set_condition(set) + " AND c.sr_no IN (" + db::marks(sr_nos.size()) + ")", numbers, date,
                        kNumberedEntrySql);
}

std::vector<JournalEntry> hand_entry_of_day(const Books& b, const QDate& date, qint64 sr_no)
{
    return read_entries(b, "c.entr_tp = 1 AND c.sr_no = ?", {sr_no}, date);
}

std::vector<JournalEntry> hand_voucher_of_day(const Books& b, const QDate& date, qint64 q_id)
{
    return read_entries(b, "c.entr_tp = 1 AND c.q_id = ?", {q_id}, date, kNumberedEntrySql);
}

qint64 hand_entry_count_of_day(const Books& b, const QDate& date)
{
    journal_totals::Selection day = journal_totals::period(b.fid, date, date);
    day.types = journal_totals::EntryTypes::only(1);
    // The two counts do not overlap: rows without an account are missing from the totals and are
    // added here. The unary plus keeps SQLite from using an index on entr_tp for this search.
    return journal_totals::sums(b.db, day).rows +
           b.db.scalar("SELECT COUNT(*) FROM cash_book WHERE fid = ? AND hd_id IS NULL AND tr_dt = ? AND +entr_tp = 1",
                       {b.fid, date})
               .toLongLong();
}

std::vector<JournalEntry> HandEntriesOfDay::rows(const Books& b, int first, int last)
{
    if (first < 0 || last < first) return {};
    // After the nearest run's last row before `first`, by its sr_no; else from the day's first.
    QString condition = "c.entr_tp = 1";
    db::Params after;
    int skip = first;
    // lower_bound then one step back finds a run ending strictly before `first`. A run ending at
    // `first` itself would not do, since "sr_no >" would drop that row. The remembered places hold
    // only while the day's earlier rows are neither added to nor removed.
    auto known = read_.lower_bound(first);
    if (known != read_.begin()) {
        --known;
        condition += " AND c.sr_no > ?";
        after.push_back(known->second);
        // With a run read up to place 49, a call for 60 to 99 starts after that row, skips 60 - 49
        // - 1 = 10 rows and takes 40.
        skip = first - known->first - 1;
    }
    // The limit is bound before the offset, as the marks stand in the SQL.
    after.push_back(last - first + 1);
    after.push_back(skip);
    std::vector<JournalEntry> out = read_entries(b, condition, after, date_, kEntrySql, " LIMIT ? OFFSET ?");
    // The place comes from the rows actually returned, as the day may end before `last`; an empty
    // result has no last row to remember.
    if (!out.empty()) read_[first + int(out.size()) - 1] = out.back().sr_no;
    return out;
}

QDate latest_hand_voucher_date(const Books& b)
{
    return db::to_date(b.db.scalar("SELECT MAX(tr_dt) FROM cash_book WHERE fid = ? AND entr_tp = 1", {b.fid}));
}

QString grid_amount(Money amount) { return format_amount(amount, 2, false, false, false); }

EntryAccount load_entry_account(const Books& b, qint64 sr_no)
{
    EntryAccount a;
    // The inner join gives no row when the account is missing, so that case returns the same empty
    // result as an unknown sr_no.
    const auto r = b.db.first("SELECT h.hd_nm, h.pls, h.hd_id FROM cash_book c JOIN head_master h "
                              "ON h.hd_id = c.hd_id AND h.fid = c.fid WHERE c.sr_no = ? AND c.fid = ?",
                              {sr_no, b.fid});
    if (!r) return a;
    a.entry_account_name = r->text("hd_nm");
    a.entry_account_place = r->text("pls");
    a.entry_account_id = r->i64("hd_id");
    return a;
}

void set_entry_account(const Books& b, qint64 sr_no, qint64 hd_id)
{
    journal::change_entry_account(b, sr_no, hd_id);
}

bool find_entry_voucher_id(const Books& b, qint64 sr_no)
{
    if (sr_no < 1) return false;
    const auto r = b.db.first("SELECT q_id FROM cash_book WHERE sr_no = ? AND fid = ?", {sr_no, b.fid});
    // The test is for NULL, so a stored 0 counts as a voucher id here, though JournalEntry uses 0
    // for none.
    return r && !r->is_null("q_id");
}

QString load_entry_particulars(const Books& b, qint64 sr_no)
{
    const auto r = b.db.first("SELECT prt FROM cash_book WHERE sr_no = ? AND fid = ?", {sr_no, b.fid});
    return r ? r->text("prt") : QString();
}

void set_entry_particulars(const Books& b, qint64 sr_no, const QString& text)
{
    journal::set_entry_particulars(b, sr_no, text);
}

#include "engine/books/vouchers/mdl_edit_cash_book.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_journal_revisions.h"

namespace {

const char* const kEntrySql =
    "SELECT c.sr_no, c.tr_dt, c.hd_id, c.prt, c.credit, c.debit, c.q_id, c.v_bl_no, c.is_multi, c.chno, "
    "h.hd_nm, h.pls FROM cash_book c LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
    "WHERE c.fid = ? AND c.tr_dt = ? AND ";

std::vector<JournalEntry> read_entries(const QString& condition, const db::Params& more, const QDate& date)
{
    db::Params params{g().current_fid, date};
    params.insert(params.end(), more.begin(), more.end());
    std::vector<JournalEntry> out;
    for (const db::Row& r : main_db().query(kEntrySql + condition + " ORDER BY c.sr_no", params)) {
        JournalEntry e;
        e.sr_no = r.i64("sr_no");
        e.date = r.date("tr_dt");
        e.hd_id = r.i64("hd_id");
        e.account = r.text("hd_nm");
        e.place = r.text("pls");
        e.particulars = r.text("prt");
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

}

std::vector<JournalEntry> entries_of_day(const QDate& date, EntrySet set)
{
    switch (set) {
    case EntrySet::hand_vouchers: return read_entries("c.entr_tp = 1", {}, date);
    case EntrySet::journal:
        return read_entries("c.entr_tp = 0 AND c.inv_no IS NULL AND c.p_bl_no IS NULL AND c.v_bl_no IS NULL "
                            "AND c.k_bl_no IS NULL",
                            {}, date);
    case EntrySet::bill_payments: return read_entries("c.far_pay = 1", {}, date);
    }
    return {};
}

std::vector<JournalEntry> hand_entry_of_day(const QDate& date, qint64 sr_no)
{
    return read_entries("c.entr_tp = 1 AND c.sr_no = ?", {sr_no}, date);
}

std::vector<JournalEntry> hand_voucher_of_day(const QDate& date, qint64 q_id)
{
    return read_entries("c.entr_tp = 1 AND c.q_id = ?", {q_id}, date);
}

QDate latest_hand_voucher_date()
{
    return db::to_date(main_db().scalar("SELECT MAX(tr_dt) FROM cash_book WHERE fid = ? AND entr_tp = 1",
                                        {g().current_fid}));
}

QString grid_amount(Money amount) { return format_amount(amount, 2, false, false, false); }

void load_entry_account(qint64 sr_no)
{
    AppState& s = g();
    s.entry_account_name.clear();
    s.entry_account_place.clear();
    s.entry_account_id = 0;
    const auto r = main_db().first("SELECT h.hd_nm, h.pls, h.hd_id FROM cash_book c JOIN head_master h "
                                   "ON h.hd_id = c.hd_id AND h.fid = c.fid WHERE c.sr_no = ? AND c.fid = ?",
                                   {sr_no, s.current_fid});
    if (!r) return;
    s.entry_account_name = r->text("hd_nm");
    s.entry_account_place = r->text("pls");
    s.entry_account_id = r->i64("hd_id");
}

void set_entry_account(qint64 sr_no, qint64 hd_id) { journal::change_entry_account(session_books(), sr_no, hd_id); }

bool find_entry_voucher_id(qint64 sr_no)
{
    if (sr_no < 1) return false;
    const auto r = main_db().first("SELECT q_id FROM cash_book WHERE sr_no = ? AND fid = ?", {sr_no, g().current_fid});
    return r && !r->is_null("q_id");
}

void load_entry_particulars(qint64 sr_no)
{
    g().entry_particulars.clear();
    const auto r = main_db().first("SELECT prt FROM cash_book WHERE sr_no = ? AND fid = ?", {sr_no, g().current_fid});
    if (r) g().entry_particulars = r->text("prt");
}

void set_entry_particulars(qint64 sr_no, const QString& text) { journal::set_entry_particulars(session_books(), sr_no, text); }

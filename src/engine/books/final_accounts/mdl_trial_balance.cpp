/*
 * Turns the journal's sums by account into the lines of a trial balance, then changes the accounts
 * and vouchers behind those lines. The sorted query rows are walked once: a change of group id
 * opens a heading, and the totals grow with each account line kept. The lines carry the account
 * ids and credits by which the deletion later finds its vouchers, so a list altered in between
 * selects other vouchers. Regrouping, renaming and deleting each make their checks or reads before
 * their first write.
 */
#include "engine/books/final_accounts/mdl_trial_balance.h"
#include "engine/common/heads/heads.h"
#include "engine/common/journal/mdl_journal_removals.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_trading_expenses.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/platform/db.h"
#include <set>

namespace trial_balance {

QString cell_text(const std::optional<Money>& amount) { return amount ? format_00_00(*amount) : QString(); }

std::vector<Line> lines(const Books& b, View view, const QDate& as_on, const QString& filter)
{
    QString extra;
    const journal_totals::Query sums = journal_totals::by_account(journal_totals::upto(b.fid, as_on));
    // The placeholders are filled in the order of the SQL text: those of the inner sums, then the
    // firm of head_master, then the view's filter. A filter pushed before the firm would be bound
    // to h.fid.
    db::Params params = sums.params;
    params.push_back(b.fid);
    switch (view) {
    case View::full: break;
    case View::group:
        // An account without a group has no group row whose name could be compared, so the NULL
        // left by the LEFT JOIN selects it and no parameter is added.
        if (filter == kNoGroup) {
            extra = " AND g.gid IS NULL";
        } else {
            extra = " AND g.gnm = ?";
            params.push_back(filter);
        }
        break;
    case View::account:
        extra = " AND h.hd_nm = ?";
        params.push_back(filter);
        break;
    case View::others: extra = " AND h.is_stemless = 1"; break;
    }
    // The journal is summed by account first (from the journal totals), then the few sums
    // meet their accounts and groups, the trading expenses' marks made first.
    const db::Rows rows = read_with_expenses_marked(b, 
        "SELECT h.hd_id, h.hd_nm, g.gid, g.gnm, s.credit AS cr, s.debit AS dr "
        "FROM (" + sums.sql + ") s JOIN head_master h ON h.hd_id = s.hd_id AND h.fid = ? "
        "LEFT JOIN group_master g ON g.gid = h.gr_id WHERE 1 = 1" + extra +
            " ORDER BY CASE WHEN g.gid IS NULL THEN 1 ELSE 0 END, g.gid, h.hd_nm, h.hd_id",
        params);

    std::vector<Line> out;
    int sno = 0;
    bool any_group = false;
    qint64 group = -1;
    Money total_cr, total_dr;
    bool any_account = false;
    for (const db::Row& r : rows) {
        const qint64 gid = r.is_null("gid") ? 0 : r.i64("gid");
        // Only neighbouring rows are compared, so this relies on the ORDER BY keeping a group's
        // accounts together; in another order one group would get several headings.
        if (view == View::full && (!any_group || gid != group)) {
            any_group = true;
            group = gid;
            Line h;
            h.kind = Line::Kind::heading;
            h.name = gid == 0 ? QString(kNoGroup) : r.text("gnm");
            out.push_back(h);
        }
        Line a;
        a.hd_id = r.i64("hd_id");
        a.name = r.text("hd_nm");
        // With amounts on both sides the net decides: credits of 500.00 and debits of 800.00 give
        // -300.00, shown as a debit of 300.00. When one side is NULL the other is shown only if it
        // is above 0.
        if (!r.is_null("cr") && !r.is_null("dr")) {
            const Money bal = r.money("cr") - r.money("dr");
            if (bal.is_zero()) continue;
            if (bal > Money())
                a.credit = bal;
            else
                a.debit = -bal;
        } else if (r.money("cr") > Money()) {
            a.credit = r.money("cr");
        } else if (r.money("dr") > Money()) {
            a.debit = r.money("dr");
        } else {
            continue;
        }
        // Counted after the zero balances are skipped, so the running numbers have no gaps.
        a.sno = ++sno;
        total_cr += a.credit.value_or(Money());
        total_dr += a.debit.value_or(Money());
        any_account = true;
        out.push_back(a);
    }
    if (view == View::account || rows.empty()) return out;
    Line t;
    t.kind = Line::Kind::total;
    t.name = "Total";
    if (any_account) {
        t.credit = total_cr;
        t.debit = total_dr;
    }
    out.push_back(t);
    if (view == View::full) {
        Line cash;
        cash.kind = Line::Kind::cash_in_hand;
        cash.name = "Cash In Hand";
        // Worked out from the cell texts, so it agrees with the Total as shown: a credit of
        // 1500.00 and a debit of 1200.00 give 300.00. Larger debits give a negative figure in the
        // same column.
        cash.debit = (read_leading_number(cell_text(t.credit)) - read_leading_number(cell_text(t.debit))).round(2);
        out.push_back(cash);
    }
    return out;
}

bool regroup(const Books& b, const std::vector<qint64>& hd_ids, const QString& group_name)
{
    const qint64 gid = group_id_by_name(b, group_name);
    if (gid == 0) return false;
    db::Connection& c = b.db;
    db::Transaction tx(c);
    // Ids of 0 or below are passed over and do not fail the move.
    for (qint64 id : hd_ids)
        if (id > 0)
            heads::set_group(c, b.fid, id, gid);
    tx.commit();
    return true;
}

RenameResult rename_account(const Books& b, qint64 hd_id, const QString& name)
{
    const QString trimmed = name.trimmed();
    db::Connection& c = b.db;
    // The account and the name looked at first; the firm's lock goes with the rename and
    // COMMIT, what was read read again under it (db::run_save).
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("head_master", b.fid);
        // Both refusals return before the rename and the commit. The account's own id goes into
        // the name check, so its present name does not count as taken.
        if (hd_id <= 0 || trimmed.isEmpty() || !heads::exists(c, b.fid, hd_id)) return RenameResult::no_account;
        if (heads::name_taken_by_other(c, b.fid, trimmed, hd_id)) return RenameResult::name_taken;
        heads::rename(c, hd_id, trimmed);
        tx.commit();
        return RenameResult::done;
    });
}

qint64 delete_imported_vouchers(const Books& b, const std::vector<Line>& listed)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    // Every listed account's imported vouchers are read first; the firm's lock goes with
    // their deletes and COMMIT, the reads read again under it (journal::as_journal_save).
    return journal::as_journal_save(c, fid, [&](std::vector<db::Changed>& changed) {
        // A voucher can have rows on several listed accounts; the set keeps its id once, so its
        // postings are deleted and counted once.
        std::set<qint64> vouchers;
        for (const Line& l : listed) {
            if (l.kind != Line::Kind::account || l.hd_id <= 0) continue;
            // A debit line looks for a credit of exactly 0, as its empty credit cell reads.
            const Money credit = l.credit.value_or(Money());
            for (const db::Row& v : c.query("SELECT DISTINCT q_id FROM cash_book WHERE fid = ? AND hd_id = ? AND "
                                            "entr_tp = 0 AND import_no IS NOT NULL AND credit = ? AND q_id IS NOT NULL",
                                            {fid, l.hd_id, credit}))
                vouchers.insert(v.i64("q_id"));
        }
        for (qint64 q : vouchers) changed.push_back(journal::delete_voucher_postings(c, fid, q));
    });
}

}

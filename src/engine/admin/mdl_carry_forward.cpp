#include "engine/admin/mdl_carry_forward.h"
#include "engine/common/heads/heads.h"
#include "engine/admin/mdl_copy_old_year.h"
#include "engine/common/firms/firms.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/platform/schema_journal_totals.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_account_lookups.h"
#include <QHash>
#include <algorithm>

namespace carry_forward {

namespace {

// The standard groups keep the same ids in every year; a group above them was added by
// the firm's users and may have another id, or none, this year.
qint64 last_standard_group() { return qint64(standard_account_groups().size()); }

// This year's group for a previous-year account's group: a standard one as it is, any
// other by its name, "Others" when this year has no group of that name. nullopt keeps
// the copied value (a standard group or none).
std::optional<qint64> group_this_year(db::Connection& c, db::Connection& old, const db::Row& account,
                                      QHash<qint64, qint64>& known)
{
    if (account.is_null("gr_id")) return std::nullopt;
    const qint64 old_gid = account.i64("gr_id");
    if (old_gid <= last_standard_group()) return std::nullopt;
    if (const auto it = known.constFind(old_gid); it != known.cend()) return it.value();
    qint64 gid = group_ids::others;
    if (const auto name = old.first("SELECT gnm FROM group_master WHERE gid = ?", {old_gid}); name && !name->is_null("gnm")) {
        if (const auto found = c.first("SELECT gid FROM group_master WHERE gnm = ? ORDER BY gid", {name->value("gnm")}))
            gid = found->i64("gid");
    }
    known.insert(old_gid, gid);
    return gid;
}

// The reads of last year's closing balances up to `date` (credits and debits of each account
// of the old firm with rows, its name and place), in the order they go.
struct Closing {
    std::vector<journal_totals::Query> reads;
};

Closing closing_balances_read(db::Connection& old, qint64 old_fid, const QDate& date)
{
    const auto named = [&](const QString& sums, db::Params params) {
        params.push_back(old_fid);
        return journal_totals::Query{"SELECT h.hd_id, h.hd_nm, h.pls, s.credit, s.debit FROM (" + sums +
                                         ") s JOIN head_master h ON h.hd_id = s.hd_id AND h.fid = ?",
                                     std::move(params)};
    };
    Closing out;
    // Where last year's database keeps its journal totals they are its rows' own sums, and its
    // year has no row after this year's first date: a row an account, whatever the years it holds.
    if (schema::journal_totals_kept(old)) {
        const journal_totals::Query q = journal_totals::by_account_upto(old_fid, date);
        out.reads.push_back(named(q.sql, q.params));
        return out;
    }
    // Else its rows, a slice of the firm's accounts a read (each from the journal's index of
    // firm, account and date, without reading a row of the table), so the progress moves.
    const QList<qint64> keys = heads::names_by_id(old, old_fid).keys();
    std::vector<qint64> ids(keys.begin(), keys.end());
    std::sort(ids.begin(), ids.end());
    constexpr size_t kSlice = 200;
    for (size_t i = 0; i < ids.size(); i += kSlice) {
        const qint64 lo = ids[i], hi = ids[std::min(ids.size(), i + kSlice) - 1];
        out.reads.push_back(named("SELECT hd_id, SUM(credit) AS credit, SUM(debit) AS debit FROM cash_book "
                                  "WHERE fid = ? AND hd_id >= ? AND hd_id <= ? AND tr_dt <= ? GROUP BY hd_id",
                                  {old_fid, lo, hi, date}));
    }
    return out;
}

}

QString get_refusal_text(GetOutcome outcome)
{
    switch (outcome) {
    case GetOutcome::listed:
        return QString();
    case GetOutcome::no_previous_year:
        return "No Previous Year Data Found.     ";
    case GetOutcome::no_old_accounts:
        return "There Is No Accounts With This Firm.        ";
    }
    return QString();
}

GetResult get_last_year(const Books& b, const Books* last_year, const Progress& progress)
{
    GetResult result;
    if (!last_year) {
        result.outcome = GetOutcome::no_previous_year;
        return result;
    }
    db::Connection& old = last_year->db;
    db::Connection& c = b.db;
    const qint64 fid = b.fid;

    const QVariant largest = heads::largest_old_id(c, fid);
    const QVariant old_fid = firms::previous_year_id(c, fid);
    if (!largest.isValid() || largest.isNull() || !old_fid.isValid() || old_fid.isNull()) {
        result.outcome = GetOutcome::no_old_accounts;
        return result;
    }

    // Ascending ids, all or nothing: a Get that failed half-way would otherwise leave the
    // accounts below a gap behind for good, since the next Get starts above the largest id.
    const db::Rows added = heads::rows_after(old, old_fid, largest);
    const Closing closing = closing_balances_read(old, old_fid.toLongLong(), b.year_from);
    const int steps = int(added.size()) + int(closing.reads.size());
    if (progress) progress(0, steps);
    if (!added.empty()) {
        // The groups are read first (this year's by the old ones' names); the firm's lock goes
        // with the accounts' rows and COMMIT, what was read read again under it. The rows take
        // their keys in the order they go in, as they are added, none waited for.
        db::run_save(c, [&] {
            db::Transaction tx(c);
            tx.lock("head_master", fid);
            QHash<qint64, qint64> groups;
            std::vector<std::optional<qint64>> group_of;
            group_of.reserve(added.size());
            for (const db::Row& account : added) group_of.push_back(group_this_year(c, old, account, groups));
            for (size_t i = 0; i < added.size(); ++i) {
                c.insert_row("head_master", previous_year_account_row(added[i], fid, group_of[i]));
                if (progress) progress(int(i) + 1, steps);
            }
            tx.commit();
        });
        result.accounts_added = int(added.size());
    }

    for (size_t i = 0; i < closing.reads.size(); ++i) {
        for (const db::Row& r : old.query(closing.reads[i].sql, closing.reads[i].params)) {
            ClosingBalance cb{r.i64("hd_id"), r.text("hd_nm"), r.text("pls"), r.money("credit") - r.money("debit")};
            if (cb.balance.is_zero()) continue;
            (cb.is_credit() ? result.credit_total : result.debit_total) += cb.amount();
            result.balances.push_back(std::move(cb));
        }
        if (progress) progress(int(added.size() + i) + 1, steps);
    }
    std::sort(result.balances.begin(), result.balances.end(), [](const ClosingBalance& a, const ClosingBalance& b) {
        const int by_name = a.name.compare(b.name, Qt::CaseInsensitive);
        return by_name != 0 ? by_name < 0 : a.old_hd_id < b.old_hd_id;
    });
    return result;
}

SaveResult save_opening_balances(const Books& b, const std::vector<ClosingBalance>& balances, const Progress& progress)
{
    SaveResult result;
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    const QDate opening = posting::opening_balance_date(b);

    // This year's account of each previous-year id: the firm's own, the first when the
    // firm has several.
    QHash<qint64, qint64> account_of_old;
    for (const db::Row& r : heads::carried_over(c, fid))
        if (!account_of_old.contains(r.i64("old_hid"))) account_of_old.insert(r.i64("old_hid"), r.i64("hd_id"));

    posting::Posting p;
    p.date = opening;
    p.entr_tp = 10;
    p.voucher = posting::VoucherId::none;
    p.balance = posting::Balance::single_sided_cash;
    p.skip_zero_lines = true;  // a balance of less than half a paisa shows as 00.00 and carries nothing
    p.common = {{"prt", "Opening Balance"}};
    std::vector<posting::Line> lines;
    for (const ClosingBalance& cb : balances) {
        const auto to = account_of_old.constFind(cb.old_hd_id);
        if (to == account_of_old.cend()) {
            result.unmatched << cb.name;
        } else {
            lines.push_back(cb.is_credit() ? posting::Line::credit(to.value(), cb.amount())
                                           : posting::Line::debit(to.value(), cb.amount()));
        }
    }

    // One transaction, written a slice at a time so the progress moves with the writing: a
    // Save left half-way (the program ended) keeps the earlier opening day whole.
    constexpr size_t kSlice = 500;
    const int slices = int((lines.size() + kSlice - 1) / kSlice);
    if (progress) progress(0, slices);
    // The accounts are read first; the firm's lock goes with the day's rows removed, the
    // balances' rows and COMMIT, in one batch (db::run_save).
    std::vector<qint64> accounts;
    for (const posting::Line& l : lines) accounts.push_back(l.hd_id);
    db::Changed replaced;
    db::run_save(c, [&] {
        result.rows_written = 0;
        db::Transaction tx(c);
        tx.lock("cash_book", fid);
        read_heads_ahead(c, fid, {}, accounts);
        settle_with_heads(c, fid);
        replaced = journal::delete_rows_of_date(b, opening);
        for (int i = 0; i < slices; ++i) {
            const size_t first = size_t(i) * kSlice, end = std::min(lines.size(), first + kSlice);
            p.lines.assign(lines.begin() + qsizetype(first), lines.begin() + qsizetype(end));
            // Its rows go with the others, answered with COMMIT: a line is written unless it
            // is of 0 (skip_zero_lines).
            p.sent_ahead = true;
            posting::post(b, p);
            result.rows_written += int(std::count_if(p.lines.begin(), p.lines.end(),
                                                     [](const posting::Line& l) { return !l.amount.is_zero(); }));
            if (progress) progress(i + 1, slices);
        }
        tx.commit();
    });
    result.rows_replaced = replaced;
    return result;
}

}

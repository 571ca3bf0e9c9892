/*
 * Checks a Posting and writes its lines to cash_book. post runs check before it opens its
 * transaction, so a refused posting changes nothing; it then removes the rows being replaced,
 * settles the voucher id and inserts one row per written line. The opening balance and the
 * one-sided cash entry are built as Postings and take the same path, while clean_cash_account and
 * an entry without a side work on the table directly. Firm and user fall back on the shared state
 * behind g(). Refusals are thrown as PostingError with a reason and, where it applies, the line's
 * index.
 */
#include "common/mdl_posting.h"
#include "common/app_state.h"
#include "common/mdl_account_lookups.h"
#include "common/mdl_connection.h"
#include "common/mdl_next_numbers.h"
#include <QSet>

namespace posting {

Line Line::credit(qint64 hd_id, Money amount, Columns own) { return {hd_id, Side::credit, amount, std::move(own)}; }
Line Line::debit(qint64 hd_id, Money amount, Columns own) { return {hd_id, Side::debit, amount, std::move(own)}; }
// -250 becomes a debit of 250, and zero becomes a credit of zero. Only the chosen branch runs, so
// own is moved once.
Line Line::by_sign(qint64 hd_id, Money signed_amount, Columns own)
{
    return signed_amount < Money() ? debit(hd_id, -signed_amount, std::move(own))
                                   : credit(hd_id, signed_amount, std::move(own));
}

namespace {

// A fid of 0 stands for the current firm. check and post both resolve it here, so accounts are
// verified in the firm that receives the rows.
qint64 firm_of(const Posting& p) { return p.fid != 0 ? p.fid : g().current_fid; }

// The columns the service fills itself; a caller's column of these names is refused.
bool is_service_column(const QString& name)
{
    // The name is lowered before the lookup, so entries in this set must be in lower case.
    static const QSet<QString> own{"sr_no", "fid", "hd_id", "credit", "debit", "tr_dt", "entr_tp", "q_id", "entry_id"};
    return own.contains(name.toLower());
}

// Column names become part of the SQL text and cannot be bound as parameters, hence the identifier
// test. A line of -1 marks the columns common to all lines.
void check_columns(const Columns& columns, int line)
{
    for (const auto& [name, value] : columns) {
        if (!db::is_identifier(name))
            throw PostingError(PostingError::Reason::bad_column,
                               QString("\"%1\" is not a journal column name.").arg(name), line);
        if (is_service_column(name))
            throw PostingError(PostingError::Reason::bad_column,
                               QString("The journal fills the column \"%1\" itself.").arg(name), line);
    }
}

QString line_text(int i) { return QString("Line %1: ").arg(i + 1); }

// Accounts among `ids` that the firm has.
QSet<qint64> accounts_of_firm(const db::Connection& c, qint64 fid, const QSet<qint64>& ids)
{
    QSet<qint64> found;
    // Without ids the query would contain an empty IN list, which not every database accepts.
    if (ids.isEmpty()) return found;
    QStringList marks;
    db::Params params{fid};
    for (qint64 id : ids) {
        marks << "?";
        params.push_back(id);
    }
    for (const db::Row& r :
         c.query("SELECT hd_id FROM head_master WHERE fid = ? AND hd_id IN (" + marks.join(",") + ")", params))
        found.insert(r.i64("hd_id"));
    return found;
}

// Tells whether a line becomes a row. check and post share this test, so no line is written that
// check passed over. A zero line is left out only when the posting skips zeros and the line is not
// marked to be kept.
bool written(const Posting& p, const Line& l)
{
    return !(p.skip_zero_lines && l.amount.is_zero() && !l.kept_at_zero);
}

// "a = ?" or "a IS NULL" for each column, joined with AND.
QString equalities(const Columns& where, db::Params& params, db::Backend backend)
{
    QStringList parts;
    for (const auto& [name, value] : where) {
        const QString col = db::checked_identifier(name);
        // A comparison with "= NULL" matches no row, so a null value needs IS NULL and binds no
        // parameter.
        const QVariant v = value.to_variant(backend);
        if (v.isNull()) {
            parts << col + " IS NULL";
        } else {
            parts << col + " = ?";
            params.push_back(value);
        }
    }
    return parts.join(" AND ");
}

// Both deletions stay within the firm. The dates narrow only the second, and without a where
// condition they delete nothing. A row matching both is counted once, because the first statement
// has already taken it.
qint64 remove_rows(db::Connection& c, qint64 fid, const Removal& r)
{
    qint64 removed = 0;
    if (r.q_id > 0) removed += c.exec("DELETE FROM cash_book WHERE fid = ? AND q_id = ?", {fid, r.q_id});
    if (!r.where.empty()) {
        db::Params params{fid};
        QString sql = "DELETE FROM cash_book WHERE fid = ? AND " + equalities(r.where, params, c.backend());
        if (r.from.isValid()) {
            sql += " AND tr_dt >= ?";
            params.push_back(r.from);
        }
        if (r.to.isValid()) {
            sql += " AND tr_dt <= ?";
            params.push_back(r.to);
        }
        removed += c.exec(sql, params);
    }
    return removed;
}

}

// Throws at the first rule broken and writes nothing. The first pass over the lines collects
// accounts and sums, one query looks all accounts up, and a second pass names the line whose
// account the firm lacks.
void check(db::Connection& c, const Posting& p)
{
    if (!p.date.isValid()) throw PostingError(PostingError::Reason::no_date, "Enter Valid Date");
    if (p.voucher == VoucherId::given && p.q_id <= 0)
        throw PostingError(PostingError::Reason::no_voucher, "The posting names no voucher id.");
    check_columns(p.common, -1);
    for (const auto& [name, value] : p.remove.where)
        if (!db::is_identifier(name))
            throw PostingError(PostingError::Reason::bad_removal, "The rows to replace are not named properly.");

    QSet<qint64> ids;
    Money credits, debits;
    for (int i = 0; i < int(p.lines.size()); ++i) {
        const Line& l = p.lines[size_t(i)];
        check_columns(l.columns, i);
        if (!written(p, l)) continue;
        // Skipped zero lines have already been passed over, so this catches negative amounts and
        // zeros that would otherwise become rows.
        if (l.amount < Money() || (l.amount.is_zero() && !l.kept_at_zero))
            throw PostingError(PostingError::Reason::bad_amount,
                               line_text(i) + "the amount " + l.amount.to_string(2) + " is not above 0.", i);
        if (l.hd_id <= 0) throw PostingError(PostingError::Reason::unknown_account, kSelectProperAccount, i);
        ids.insert(l.hd_id);
        (l.side == Side::credit ? credits : debits) += l.amount;
    }
    const QSet<qint64> found = accounts_of_firm(c, firm_of(p), ids);
    for (int i = 0; i < int(p.lines.size()); ++i) {
        const Line& l = p.lines[size_t(i)];
        if (written(p, l) && !found.contains(l.hd_id))
            throw PostingError(PostingError::Reason::unknown_account, kSelectProperAccount, i);
    }
    // Credits of 1000 against debits of 950 pass with a declared difference of 50. Other balance
    // kinds skip the comparison, which one-sided entries depend on.
    if (p.balance == Balance::checked && credits != debits + p.declared_difference)
        throw PostingError(PostingError::Reason::unbalanced, kTotalsDoNotMatch);
}

Result post(db::Connection& c, const Posting& p)
{
    check(c, p);
    const qint64 fid = firm_of(p);
    Result result;
    // One slot per line of the posting, in the same order; a line that is not written keeps 0.
    result.sr_nos.assign(p.lines.size(), 0);
    bool any_row = false;
    // When all lines are skipped, the removal still takes place but no voucher id is drawn. That
    // is how an entry is deleted by posting it at zero.
    for (const Line& l : p.lines) any_row = any_row || written(p, l);

    db::Transaction tx(c, {"cash_book"});
    // Removal comes before the inserts, since the new rows may match the same conditions and would
    // be deleted with the old ones.
    if (!p.remove.empty()) result.removed = remove_rows(c, fid, p.remove);
    if (any_row) {
        if (p.voucher == VoucherId::fresh) result.q_id = new_voucher_id_on(c, p.date);
        else if (p.voucher == VoucherId::given) result.q_id = p.q_id;
    }
    const db::Param q_id = result.q_id > 0 ? db::Param(result.q_id) : db::Param();
    const db::Param user = g().current_user_id > 0 ? db::Param(g().current_user_id) : db::Param();
    for (size_t i = 0; i < p.lines.size(); ++i) {
        const Line& l = p.lines[i];
        if (!written(p, l)) continue;
        std::vector<std::pair<QString, db::Param>> values{
            {"fid", fid},
            {"hd_id", l.hd_id},
            {"tr_dt", p.date},
            {l.side == Side::credit ? "credit" : "debit", l.amount},
            {"entr_tp", p.entr_tp},
            {"q_id", q_id},
            {"entry_id", user},
        };
        // A common column gives way to a line's own column of the same name, whatever its letter
        // case, so the name appears once in the INSERT and the line's value counts.
        for (const auto& col : p.common) {
            bool own = false;
            for (const auto& lc : l.columns) own = own || lc.first.compare(col.first, Qt::CaseInsensitive) == 0;
            if (!own) values.push_back(col);
        }
        for (const auto& col : l.columns) values.push_back(col);
        result.sr_nos[i] = c.insert_row("cash_book", values, "sr_no");
    }
    tx.commit();
    return result;
}

Result post(const Posting& p) { return post(main_db(), p); }

qint64 clean_cash_account(db::Connection& c, qint64 fid)
{
    if (fid == 0) fid = g().current_fid;
    // If several accounts bear the name, the one with the lowest hd_id is taken; if none does,
    // nothing is changed and the result is 0.
    const QVariant cash =
        c.scalar("SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ? ORDER BY hd_id LIMIT 1", {fid, kCashAccount});
    if (!cash.isValid() || cash.isNull()) return 0;
    const qint64 cash_id = cash.toLongLong();
    // The voucher ids are cleared first, because the subquery finds them through the cash rows
    // that the DELETE then removes. The other rows of those vouchers stay, without a voucher id.
    db::Transaction tx(c, {"cash_book"});
    // By firm and account, so the journal's (fid, hd_id, ...) index finds the rows.
    c.exec("UPDATE cash_book SET q_id = NULL WHERE q_id IN "
           "(SELECT DISTINCT q_id FROM cash_book WHERE fid = ? AND hd_id = ? AND q_id IS NOT NULL)",
           {fid, cash_id});
    const qint64 deleted = c.exec("DELETE FROM cash_book WHERE fid = ? AND hd_id = ?", {fid, cash_id});
    tx.commit();
    return deleted;
}

// Side 1 is a credit and 0 a debit, both written through post and its checks. With another value
// the row is inserted directly, so fid goes in as given instead of passing through firm_of.
qint64 add_cash_book_entry_on(db::Connection& c, const QDate& date, qint64 hd_id, const QString& particulars,
                              int entry_type, qint64 fid, Money amount, int side)
{
    if (side == 0 || side == 1) {
        Posting p;
        p.fid = fid;
        p.date = date;
        p.entr_tp = entry_type;
        p.voucher = VoucherId::none;
        // A single line cannot balance, so the totals must not be compared.
        p.balance = Balance::single_sided_cash;
        p.common = {{"prt", particulars}};
        p.lines = {side == 1 ? Line::credit(hd_id, amount) : Line::debit(hd_id, amount)};
        return post(c, p).sr_nos.front();
    }
    // No side: the row is written without an amount, which no balance counts.
    return c.insert_row("cash_book",
                        {{"tr_dt", date}, {"hd_id", hd_id}, {"prt", particulars}, {"entr_tp", entry_type}, {"fid", fid}},
                        "sr_no");
}

// The day before the financial year starts: a year from 1 April gives 31 March.
QDate opening_balance_date() { return g().year_from.addDays(-1); }

// Replaces the account's opening balance for that day. An amount of 0 deletes the old row, writes
// none and returns 0, because zero lines are skipped while the removal still runs.
qint64 write_opening_balance(db::Connection& c, qint64 hd_id, Money amount, Side side, const QDate& date)
{
    const QDate day = date.isValid() ? date : opening_balance_date();
    if (amount < Money())
        throw PostingError(PostingError::Reason::bad_amount, "An opening balance cannot be below 0.", 0);
    Posting p;
    p.date = day;
    p.entr_tp = 10;
    p.voucher = VoucherId::none;
    p.balance = Balance::single_sided_cash;
    p.skip_zero_lines = true;
    p.common = {{"prt", "Opening Balance"}, {"new_entry", 1}};
    p.lines = {side == Side::credit ? Line::credit(hd_id, amount) : Line::debit(hd_id, amount)};
    // Account, entry type and a one-day range together pick the rows to replace; opening entries
    // on other days remain.
    p.remove.where = {{"hd_id", hd_id}, {"entr_tp", 10}};
    p.remove.from = day;
    p.remove.to = day;
    // The account must be the firm's even when only its balance is deleted.
    if (hd_id <= 0 || accounts_of_firm(c, firm_of(p), {hd_id}).isEmpty())
        throw PostingError(PostingError::Reason::unknown_account, kSelectProperAccount, 0);
    // check looks up only the accounts of written lines, so at amount 0 the test just above is the
    // only one the account gets.
    return post(c, p).sr_nos.front();
}

}

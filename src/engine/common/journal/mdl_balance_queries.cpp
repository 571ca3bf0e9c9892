#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/lots/lots.h"
#include "engine/platform/db.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/platform/operator_seam.h"

namespace {
// The firm's cash: every row that is not a posting (entry type 0).
journal_totals::Selection bq_cash_rows(journal_totals::Selection s)
{
    s.types = journal_totals::EntryTypes::all_but(0);
    return s;
}

journal_totals::Selection bq_vouchers(journal_totals::Selection s)
{
    s.types = journal_totals::EntryTypes::only(1);
    return s;
}
}

Money non_posting_balance_before(const Books& b, const QDate& date)
{
    return journal_totals::balance(b.db, bq_cash_rows(journal_totals::before(b.fid, date)));
}

Money non_posting_balance_upto(const Books& b, const QDate& date)
{
    return journal_totals::balance(b.db, bq_cash_rows(journal_totals::upto(b.fid, date)));
}

Money voucher_credit_upto(const Books& b, const QDate& date)
{
    return journal_totals::sums(b.db, bq_vouchers(journal_totals::upto(b.fid, date))).credit.value_or(Money());
}

Money voucher_debit_upto(const Books& b, const QDate& date)
{
    return journal_totals::sums(b.db, bq_vouchers(journal_totals::upto(b.fid, date))).debit.value_or(Money());
}

std::pair<Money, Money> voucher_sums_upto(const Books& b, const QDate& date)
{
    const journal_totals::Sums s = journal_totals::sums(b.db, bq_vouchers(journal_totals::upto(b.fid, date)));
    return {s.credit.value_or(Money()), s.debit.value_or(Money())};
}

Money non_posting_balance_upto_from(const Books& b, const QDate& from, const QDate& to, const Money& before)
{
    // Before a day that is no day, or past `to`, the two do not add up to the balance at `to`.
    if (!from.isValid() || !to.isValid() || from > to) return non_posting_balance_upto(b, to);
    return before + journal_totals::balance(b.db, bq_cash_rows(journal_totals::period(b.fid, from, to)));
}

Money head_opening_balance(const Books& b, qint64 hd_id, const QDate& date)
{
    return journal_totals::balance(b.db, journal_totals::before(b.fid, date, hd_id));
}

Money head_balance_upto(const Books& b, const QDate& date, qint64 hd_id)
{
    return journal_totals::balance(b.db, journal_totals::upto(b.fid, date, hd_id));
}

qint64 purchase_bill_no_of_head_on_date(const Books& b, qint64 hd_id, const QDate& date)
{
    // A bill number is what callers need, so a row without one is passed over.
    const QVariant v = b.db.scalar(
        "SELECT p_bl_no FROM cash_book WHERE fid = ? AND hd_id = ? AND tranct_date = ? AND p_bl_no IS NOT NULL "
        "ORDER BY sr_no LIMIT 1",
        {b.fid, hd_id, date});
    return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

std::optional<qint64> head_of_purchase_bill(const Books& b, qint64 purchase_bill_no)
{
    const QVariant v = lots::agent_of_firm_bill(b.db, b.fid, purchase_bill_no);
    if (!v.isValid()) return std::nullopt;
    return v.isNull() ? 0 : v.toLongLong();
}

namespace {
std::optional<QString> bq_voucher_summary(const db::Rows& rows)
{
    if (rows.empty()) return std::nullopt;
    QString caption = rows.front().date("tr_dt").toString("dd-MM-yyyy") + " ";
    const QString closing =
        (rows.front().is_null("credit") ? QString() : format_00_00(rows.front().money("credit"))) + " Credit";
    for (size_t i = 0; i < rows.size(); ++i) {
        const db::Row& r = rows[i];
        caption += " " + r.text("hd_nm");
        if (!r.is_null("credit"))
            caption += "  / ";
        else if (i + 1 == rows.size())
            caption += "   ";
        else
            caption += "  && ";
    }
    return caption + closing;
}
}

std::optional<QString> last_voucher_summary(const Books& b, int voucher_mode)
{
    std::optional<QString> summary;
    run_alone(b.db, [&](ReadsTogether& reads) {
        last_voucher_summary_with(reads, b.fid, voucher_mode,
                                  [&](const std::optional<QString>& s) { summary = s; });
    });
    return summary;
}

void last_voucher_summary_with(ReadsTogether& reads, qint64 fid, int voucher_mode,
                               std::function<void(const std::optional<QString>&)> take)
{
    // The last voucher's id is found reading the journal from its newest row back to the
    // first that matches (an index on the firm or the entry type would read every such row
    // of the year and sort them), and its rows by that id, in one statement.
    reads.add("SELECT h.hd_nm, c.tr_dt, c.debit, c.credit FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id "
              "WHERE c.fid = ? AND c.entr_tp = ? AND c.q_id = (SELECT q_id FROM cash_book WHERE +fid = ? AND "
              "+q_id IS NOT NULL AND +entr_tp = ? ORDER BY sr_no DESC LIMIT 1) ORDER BY c.sr_no",
              {fid, voucher_mode, fid, voucher_mode},
              [take = std::move(take)](db::Rows&& rows) { take(bq_voucher_summary(rows)); });
}

std::optional<QString> last_particulars_of_account(const Books& b, qint64 hd_id, const QString& column)
{
    const QString col = db::checked_identifier(column);
    auto row = b.db.first("SELECT prt FROM cash_book WHERE fid = ? AND hd_id = ? AND " + col +
                              " IS NOT NULL ORDER BY sr_no DESC LIMIT 1",
                          {b.fid, hd_id});
    if (!row) return std::nullopt;
    return row->text("prt");
}

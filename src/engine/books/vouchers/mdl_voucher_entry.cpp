#include "engine/books/vouchers/mdl_voucher_entry.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_ginning_tds.h"
#include "engine/common/journal/mdl_posting.h"

using posting::Line;
using posting::PostingError;

bool JournalVoucherLine::empty() const
{
    return account.trimmed().isEmpty() && read_leading_number(credit).is_zero() && read_leading_number(debit).is_zero();
}

VoucherTotals journal_voucher_totals(const std::vector<JournalVoucherLine>& lines)
{
    VoucherTotals t;
    for (const JournalVoucherLine& l : lines) {
        t.credit += read_leading_number(l.credit);
        t.debit += read_leading_number(l.debit);
    }
    return t;
}

std::optional<Money> proposed_voucher_amount(const VoucherTotals& totals)
{
    if (totals.credit <= Money()) return std::nullopt;
    return totals.credit - totals.debit;
}

Money rent_tds(Money base) { return base.percent(2, 0, Money::Rounding::HalfEven); }

JournalVoucherSave save_journal_voucher(db::Connection& c, const QDate& date,
                                        const std::vector<JournalVoucherLine>& lines, bool deduct_rent_tds)
{
    const qint64 fid = g().current_fid;
    posting::Posting p;
    p.date = date;
    p.entr_tp = 0;
    p.skip_zero_lines = true;
    std::vector<int> line_of;  // the grid line of each posting line
    std::vector<qint64> accounts;
    for (int i = 0; i < int(lines.size()); ++i) {
        const JournalVoucherLine& l = lines[size_t(i)];
        if (l.empty()) continue;
        const qint64 hd_id = head_of_firm_named(c, fid, l.account).value_or(0);
        accounts.push_back(hd_id);
        const posting::Columns own{{"prt", l.particulars.trimmed()}};
        const Money credit = read_leading_number(l.credit), debit = read_leading_number(l.debit);
        for (const auto& [side, amount] : {std::pair{posting::Side::credit, credit}, std::pair{posting::Side::debit, debit}}) {
            if (amount < Money())
                throw PostingError(PostingError::Reason::bad_amount, "Amount Cannot Be Negative.", i);
            if (amount.is_zero()) continue;
            p.lines.push_back({hd_id, side, amount, own});
            line_of.push_back(i);
        }
    }
    try {
        posting::check(c, p);
    } catch (const PostingError& e) {
        throw PostingError(e.reason(), e.text(), e.line() >= 0 ? line_of[size_t(e.line())] : -1);
    }

    JournalVoucherSave result;
    db::Transaction tx(c, {"cash_book"});
    if (!p.lines.empty()) {
        const posting::Result r = posting::post(c, p);
        result.q_id = r.q_id;
        result.rows = int(p.lines.size());
    }
    posting::clean_cash_account(c, fid);
    if (deduct_rent_tds && !accounts.empty() && accounts.front() > 0) {
        const qint64 party = accounts.front();
        const Money year_credit = posting_credit_since_year_start(c, party, date);
        Money base = year_credit;
        if (has_ginning_tds_debit(c, party)) {
            base = Money();
            int seen = 0;
            for (const JournalVoucherLine& l : lines)
                if (!l.empty() && ++seen == 2) base = read_leading_number(l.debit);
        }
        result.tds = rent_tds(base);
        if (result.tds > Money()) {
            posting::Posting tds;
            tds.date = date;
            tds.entr_tp = 0;
            tds.voucher = result.q_id > 0 ? posting::VoucherId::given : posting::VoucherId::fresh;
            tds.q_id = result.q_id;
            tds.lines = rent_tds_lines(c, fid, party, result.tds);
            posting::post(c, tds);
        }
    }
    tx.commit();
    return result;
}

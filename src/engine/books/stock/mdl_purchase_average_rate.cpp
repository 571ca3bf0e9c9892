#include "engine/books/stock/mdl_purchase_average_rate.h"
#include "engine/common/heads/heads.h"
#include "engine/books/stock/mdl_kept_weights.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"

PurchaseRateWalk::Sums& PurchaseRateWalk::Sums::operator+=(const Sums& o)
{
    purchases += o.purchases;
    expenses += o.expenses;
    kg += o.kg;
    return *this;
}

PurchaseRateWalk::PurchaseRateWalk(const Books& b, qint64 item_id)
    : books_(b), item_id_(item_id), sums_([this](const DateSpan& span) { return read(span); })
{
}

void PurchaseRateWalk::load_item()
{
    if (loaded_) return;
    const Books& b = books_;
    item_name_ = item_details_by_id(b, item_id_).found_item_name;
    head_id_ = head_id_by_name_escaped(b, item_name_ + " Purchase and Sales A/c");
    opening_balance_ = head_opening_balance(b, head_id_, b.year_from);
    const auto row = b.db.first("SELECT wt FROM op_stk_master WHERE it_id = ? AND fid = ? LIMIT 1", {item_id_, b.fid});
    opening_kg_ = row ? row->weight("wt") : Weight();
    loaded_ = true;
}

PurchaseRateWalk::Sums PurchaseRateWalk::read(const DateSpan& span)
{
    if (span.from && days_from_.isValid() && *span.from >= days_from_ && span.before <= days_to_.addDays(1)) {
        Sums bought;
        for (auto d = days_.lower_bound(*span.from); d != days_.end() && d->first < span.before; ++d) bought += d->second;
        return bought;
    }
    db::Connection& c = books_.db;
    const qint64 fid = books_.fid;
    Sums bought;
    // The purchase bills' debits, from the journal totals.
    journal_totals::Selection bills = journal_totals::before(fid, span.before, head_id_);
    if (span.from) {
        bills.from = *span.from;
        bills.nothing = bills.nothing || !span.from->isValid();
    }
    bills.documents.all_of = journal_totals::doc::purchase_bill;
    bought.purchases = journal_totals::sums(c, bills).debit.value_or(Money());
    if (item_takes_trading_expenses(item_name_)) bought.expenses = trading_expense_debits(c, fid, span);
    // The billed lots' quintals and kilograms, each lot's summed exactly, less the bags of
    // those lots bought for a party: the party's, as the checked bill posts their cost to
    // the party, so their weight leaves the average as their cost does. Both from the kept
    // weights; what is left when every bag was a party's is 0, not a trace of rounding.
    const auto [sql, params] = kept_weights::read_span(fid, item_id_, span);
    bought.kg = bought_weight(kept_weights::sums_of(c.query(sql, params)));
    return bought;
}

Weight bought_weight(const kept_weights::Sums& kept)
{
    using schema::WeightSource;
    return kept_weights::total(kept, WeightSource::lots, [](int) { return true; }).kg -
           kept_weights::total(kept, WeightSource::bags, [](int k) {
               return !kept_weights::bags::own(k) &&
                      kept_weights::bags::has(k, schema::bag_kind::same_firm | schema::bag_kind::same_item);
           }).kg;
}

void PurchaseRateWalk::take_days(const QDate& from, const QDate& to, std::map<QDate, Sums> days)
{
    days_from_ = from;
    days_to_ = to;
    days_ = std::move(days);
}

Money PurchaseRateWalk::rate_of(const Sums& bought) const
{
    const Money cost = -opening_balance_ + bought.purchases + bought.expenses;
    const Weight weight = opening_kg_ + bought.kg;
    Money rate;
    if (weight > Weight() && cost > Money()) rate = cost.divided_by(weight, 4, Money::Rounding::HalfEven);
    return rate;
}

Money PurchaseRateWalk::rate_before(const QDate& date)
{
    load_item();
    return rate_of(sums_.before(date));
}

Money PurchaseRateWalk::rate_upto(const QDate& date)
{
    load_item();
    return rate_of(sums_.upto(date));
}

PurchaseAverageRate purchase_average_rate_upto(const Books& b, const QDate& date, qint64 item_id)
{
    PurchaseRateWalk walk(b, item_id);
    const Money rate = walk.rate_upto(date);
    return {rate, walk.found_item_name()};
}

PurchaseAverageRate purchase_average_rate_before(const Books& b, const QDate& date, qint64 item_id)
{
    PurchaseRateWalk walk(b, item_id);
    const Money rate = walk.rate_before(date);
    return {rate, walk.found_item_name()};
}

bool item_takes_trading_expenses(const QString& item_name) { return item_name == QLatin1String("Dry Chillies"); }

Money trading_expense_debits(db::Connection& c, qint64 fid, const DateSpan& span)
{
    // Each expense account's purchase-bill rows of the span, from the journal totals: the
    // whole months from the totals, the days of a month taken in part from the account's
    // own rows (not every purchase bill's rows of those days).
    journal_totals::Selection bills = journal_totals::before(fid, span.before);
    if (span.from) {
        bills.from = *span.from;
        bills.nothing = bills.nothing || !span.from->isValid();
    }
    bills.documents.all_of = journal_totals::doc::purchase_bill;
    Money total;
    ReadsTogether reads;
    for (qint64 hd_id : heads::expense_account_ids(c, fid)) {
        journal_totals::Selection account = bills;
        account.hd_id = hd_id;
        journal_totals::sums_with(reads, account, [&total](const journal_totals::Sums& x) { total += x.balance(); });
    }
    if (!reads.empty()) reads.run(c);
    return -total;
}

std::map<QDate, Money> trading_expense_debits_by_day(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    std::map<QDate, Money> out;
    // The few expense accounts first, then each one's days from the journal's day totals
    // (CROSS JOIN keeps SQLite reading the accounts first); a day of theirs without a
    // purchase bill's row comes as 0, as a day missing does.
    for (const db::Row& r : c.query("SELECT t.dt, SUM(t.purchase_bill_debit) AS d, SUM(t.purchase_bill_credit) AS cr "
                                    "FROM head_master h CROSS JOIN cash_book_day_totals t WHERE h.fid = ? "
                                    "AND h.is_expense_account = 1 AND t.fid = h.fid AND t.hd_id = h.hd_id "
                                    "AND t.dt >= ? AND t.dt <= ? GROUP BY t.dt",
                                    {fid, from, to}))
        out[r.date("dt")] = r.money("d") - r.money("cr");
    return out;
}

void mark_expense_account(const Books& b, qint64 hd_id)
{
    heads::mark_expense(b.db, hd_id, group_ids::direct_expenses);
}

void unmark_expense_account(const Books& b, qint64 hd_id)
{
    heads::unmark_expense(b.db, hd_id);
}

/*
 * Answers what a voucher's save needs to know before deducting TDS on rent, and builds the rows
 * that deduct it. The questions are put to the connection when the object is made and their
 * answers are read later from shared row sets. The rows built here carry the mark that the second
 * question looks for.
 */
#include "engine/common/mdl_ginning_tds.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_reads_together.h"

RentTdsQuestions::RentTdsQuestions(const Books& b, const QString& account, const QDate& date)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    const QString account_id = "(SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ? ORDER BY hd_id LIMIT 1)";
    // The account's subquery takes two parameters, the firm and the name, between the outer firm
    // and the dates. An unknown name gives NULL, which matches no row.
    credits_ = rows_read_ahead(c,
                               "SELECT COALESCE(SUM(credit), 0) AS s FROM cash_book WHERE fid = ? AND hd_id = " +
                                   account_id + " AND entr_tp = 0 AND tr_dt >= ? AND tr_dt <= ?",
                               {fid, fid, account, b.year_from, date});
    ginning_ = rows_read_ahead(c,
                               "SELECT sr_no FROM cash_book WHERE fid = ? AND hd_id = " + account_id +
                                   " AND is_ginning_tds = 1 AND entr_tp = 0 AND debit > ? LIMIT 1",
                               {fid, fid, account, Money()});
}

Money RentTdsQuestions::credit() const
{
    return credits_ && !credits_->empty() ? credits_->front().money("s") : Money();
}

bool RentTdsQuestions::ginning_before() const { return ginning_ && !ginning_->empty(); }

std::vector<posting::Line> rent_tds_lines(db::Connection& c, qint64 fid, qint64 party, Money tds)
{
    // Tested before the account lookup, so that a zero deduction does not create "TDS On Rent".
    if (!(tds > Money())) return {};
    const posting::Columns marks{{"prt", "TDS Deducted"}, {"is_ginning_tds", 1}};
    const qint64 tds_account = find_or_create_head(c, fid, kTdsOnRentAccount, 3, group_ids::others);
    return {posting::Line::credit(tds_account, tds, marks), posting::Line::debit(party, tds, marks)};
}

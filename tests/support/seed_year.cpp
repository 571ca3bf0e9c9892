/*
 * Seeds a test's database through main_db(), one inserted row at a time. The builders merge their
 * own columns with the caller's extra ones before the insert, so a test can override a default as
 * well as add a column. Rows hang on the ids returned earlier: an account's hd_id goes into lots
 * and journal rows, and a lot's lot_code into its bags. The current firm is shared state in
 * session(), which begin_test sets, so it runs before builders that are given no firm.
 */
#include "support/seed_year.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/operator_seam.h"

namespace seed {
namespace {
// Read at each insert: a later change of current_fid moves only the rows made after it.
qint64 firm_or_current(qint64 fid) { return fid != 0 ? fid : session().current_fid; }

// Overrides in place and appends the rest, as PostgreSQL refuses an INSERT that names a column
// twice. {tp 1, gr_id 22} with {gr_id 5, x 3} gives {tp 1, gr_id 5, x 3}. Names match by exact
// case, and the last of a repeated extra wins.
Columns joined(Columns base, const Columns& extra)
{
    for (const auto& c : extra) {
        bool replaced = false;
        for (auto& b : base)
            if (b.first == c.first) { b.second = c.second; replaced = true; }
        if (!replaced) base.push_back(c);
    }
    return base;
}

const char* weight_column(Bag kind)
{
    switch (kind) {
    case Bag::gunny: return "ind_wt";
    case Bag::andgi: return "awt";
    case Bag::bodh: return "bdwt";
    case Bag::plastic: return "plwt";
    }
    // Reached only by a value outside the enum.
    return "ind_wt";
}

qint64 journal_row(const QDate& date, qint64 hd_id, const char* side, Money amount, int entr_tp,
                   const Columns& extra, qint64 fid)
{
    return main_db().insert_row(
        "cash_book",
        joined({{"tr_dt", date}, {"hd_id", hd_id}, {side, amount}, {"entr_tp", entr_tp}, {"fid", firm_or_current(fid)}},
               extra),
        "sr_no");
}
}

void clear_tables(std::initializer_list<const char*> tables)
{
    // A table's name cannot be a bound parameter, so it is checked before it joins the SQL text.
    for (const char* t : tables) main_db().exec(QString("DELETE FROM ") + db::checked_identifier(t));
}

void clear_activity()
{
    // qntr_master is not in the list, so voucher ids of earlier tests stay there.
    clear_tables({"cash_book", "head_master", "daily_entry_master", "ind_wt_master", "pdtl_master", "rate_master",
                  "daily_master", "ind_wt_master_cmn", "op_stk_master", "invoice_details_master", "shrtg_mstr",
                  "sale_bill_no_master", "buying_bill_no_master", "trf_bill_no_master"});
}

void begin_test(qint64 fid)
{
    clear_activity();
    ui::seam().reset();
    session().current_fid = session().fid_arg = fid;
}

qint64 account(const QString& name, qint64 tp, qint64 gr_id, const QString& place, const Columns& extra, qint64 fid)
{
    return main_db().insert_row(
        "head_master",
        joined({{"fid", firm_or_current(fid)}, {"hd_nm", name}, {"tp", tp}, {"gr_id", gr_id}, {"pls", place}}, extra),
        "hd_id");
}

// no_of_bags is stored as given: bag() adds rows without changing it.
qint64 lot(qint64 agent, const QDate& date, qint64 it_id, qint64 lot_number, Money rate, double bags,
           const Columns& extra, qint64 fid)
{
    return main_db().insert_row("daily_entry_master",
                                joined({{"hd_id", agent},
                                        {"tranct_date", date},
                                        {"it_id", it_id},
                                        {"lot_number", lot_number},
                                        {"rate", rate},
                                        {"no_of_bags", bags},
                                        {"fid", firm_or_current(fid)},
                                        {"type", 1}},
                                       extra),
                                "lot_code");
}

qint64 bag(qint64 lot_code, Bag kind, double kg, int for_buy, const Columns& extra)
{
    // Copied when the bag is made: a later change to the lot does not reach it.
    auto l = main_db().first("SELECT hd_id, tranct_date, it_id, lot_number, fid FROM daily_entry_master "
                             "WHERE lot_code = ?",
                             {lot_code});
    if (!l) throw db::Error(QString("seed::bag: no lot %1").arg(lot_code));
    return main_db().insert_row("ind_wt_master",
                                joined({{"lot_code", lot_code},
                                        {"hd_id", l->i64("hd_id")},
                                        {"tranct_date", l->date("tranct_date")},
                                        {"it_id", l->i64("it_id")},
                                        {"lot_number", l->i64("lot_number")},
                                        {"fid", l->i64("fid")},
                                        {"for_buy", for_buy},
                                        {weight_column(kind), kg}},
                                       extra),
                                "sr_no");
}

// Zero or fewer bags insert nothing.
void bags(qint64 lot_code, int n, Bag kind, double kg, int for_buy)
{
    for (int i = 0; i < n; ++i) bag(lot_code, kind, kg, for_buy);
}

qint64 credit(const QDate& date, qint64 hd_id, Money amount, int entr_tp, const Columns& extra, qint64 fid)
{
    return journal_row(date, hd_id, "credit", amount, entr_tp, extra, fid);
}

qint64 debit(const QDate& date, qint64 hd_id, Money amount, int entr_tp, const Columns& extra, qint64 fid)
{
    return journal_row(date, hd_id, "debit", amount, entr_tp, extra, fid);
}

qint64 voucher(const QDate& date, int entr_tp, const std::vector<Line>& lines, const Columns& extra)
{
    // Made first, since each line carries its id; an empty `lines` still uses one up.
    const qint64 q_id = main_db().insert("INSERT INTO qntr_master (tr_dt) VALUES (?)", {date}, "id");
    for (const Line& l : lines) {
        // The line's columns win over the voucher's, and both over the defaults, so a "fid" here
        // picks the firm.
        const Columns cols = joined(joined({{"q_id", q_id}}, extra), l.extra);
        // The sign picks the side and the stored amount is positive: -500 becomes a debit of 500.
        // Zero goes to credit, and the lines' sum is not checked.
        if (l.amount < Money())
            debit(date, l.hd_id, -l.amount, entr_tp, cols);
        else
            credit(date, l.hd_id, l.amount, entr_tp, cols);
    }
    return q_id;
}

}

#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// SQL of the kilograms of every bag kind summed over ind_wt_master rows (columns
// prefixed with `alias` and a dot when given); 0 over no rows.
QString bag_weight_sum_sql(const QString& alias = QString());

// The lots' own reads and writes: daily_entry_master (one row per lot, key lot_code) and
// ind_wt_master (one row per weighed bag, key sr_no, its lot by lot_code). Each routine
// runs on the connection given, inside the caller's transaction when there is one;
// statements that also read another concept's tables stay with their readers.
namespace lots {

// What the lots' writers send, said so (the connection then takes the table as given rather
// than reading it from the text): a statement that writes the lots (daily_entry_master) and
// no other table, or their bags (ind_wt_master) and no other table.
inline db::Sql lots_sql(QString text) { return db::writes({"daily_entry_master"}, std::move(text)); }
inline db::Sql bags_sql(QString text) { return db::writes({"ind_wt_master"}, std::move(text)); }

using Columns = std::vector<std::pair<QString, db::Param>>;

// --- Bags -------------------------------------------------------------------------------

// Adds bag rows that all name the same columns (a lot may have hundreds of bags), through
// one prepared statement, none waited for.
void insert_bags(db::Connection& c, const std::vector<Columns>& rows);
// Adds one bag row.
void insert_bag(db::Connection& c, const Columns& columns);
// The weight of a lot's bags of the day, every kind.
Weight bags_weight_of_day(db::Connection& c, qint64 lot_code, const QDate& date);
// The largest andgi serial of the firm's bags (0 when none).
qint64 largest_andgi_serial(db::Connection& c, qint64 fid);
// Writes a bag's weight; the number of bags written (0: no such bag of the lot), told once
// the statement is answered (a save's writes are not waited for).
db::Changed set_bag_weight(db::Connection& c, qint64 sr_no, qint64 lot_code, double weight, qint64 edit_id);
// Deletes a bag of the lot; the number deleted, told once answered.
db::Changed delete_bag(db::Connection& c, qint64 sr_no, qint64 lot_code);
// A bag of the lot: its tranct_date and its weight of each kind (ind_wt, awt, bdwt, plwt);
// none when the lot has no such bag.
std::optional<db::Row> bag_of_lot(db::Connection& c, qint64 sr_no, qint64 lot_code);
// Deletes a bag by its key alone.
void delete_bag_row(db::Connection& c, qint64 sr_no);
// Writes a bag's weight in the column of its kind.
void set_bag_weight_of_kind(db::Connection& c, qint64 sr_no, const QString& weight_column, double weight,
                            qint64 edit_id);
// The bags' weight of the day of each of the lots that has bags: lot_code, w.
db::Rows bag_weights_of(db::Connection& c, const QDate& date, const std::vector<qint64>& lot_codes);
// Each lot of the firm's days from..to with bags: lot_code, tranct_date and the bags'
// weight wt.
db::Rows bag_weights_of_days(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

// --- A lot ------------------------------------------------------------------------------

// Writes the figures (column, value) over the lot of the firm; the number of lots written
// (0: the lot is gone), told once answered.
db::Changed update_lot(db::Connection& c, qint64 fid, qint64 lot_code, const Columns& figures);
// Whether the lot carries a purchase bill number; none when there is no such lot.
std::optional<bool> is_billed(db::Connection& c, qint64 lot_code);
// The first lot (by code) of the agent's lot number of the day, of the firm; and its read
// (column lot_code), for a save that sends it ahead.
std::pair<QString, db::Params> first_lot_code_read(qint64 fid, const QDate& date, qint64 agent_id, qint64 lot_number);
std::optional<qint64> first_lot_code(db::Connection& c, qint64 fid, const QDate& date, qint64 agent_id,
                                     qint64 lot_number);
// The lot of the agent's lot number of the day, of the firm: no_of_bags, lot_code, rate.
std::optional<db::Row> find_by_number(db::Connection& c, qint64 fid, const QDate& date, qint64 agent_id,
                                      qint64 lot_number);
// Every lot of the agent's lot number of the day, of the firm: lot_code, purchase_bill_number.
db::Rows lots_by_number(db::Connection& c, qint64 fid, const QDate& date, qint64 agent_id, qint64 lot_number);
// The lot's weight as quintals and kg, and the further columns given (", col = ?", their values).
void set_weight(db::Connection& c, qint64 lot_code, double quintals, double kg, qint64 edit_id,
                const QString& more_columns = {}, const db::Params& more = {});
// One count column of the lot (ans, no_of_bags, bodhs or plsts).
void set_count(db::Connection& c, qint64 lot_code, const QString& count_column, qint64 count, qint64 edit_id);
// The lot's count of gunny bags.
void set_bag_count(db::Connection& c, qint64 lot_code, double bags);
// The lot's quality; the number of lots written (0: no such lot of the firm).
int set_quality(db::Connection& c, qint64 fid, qint64 lot_code, const QString& quality, qint64 edit_id);
// The lot's quality (qnm); none when the firm has no such lot.
std::optional<QString> quality_of(db::Connection& c, qint64 fid, qint64 lot_code);
// The lot's purchase_bill_number (null when not billed); none when the firm has no such lot.
std::optional<db::Row> purchase_bill_of(db::Connection& c, qint64 fid, qint64 lot_code);
// The lot and its bags go to another agent; the number of bags moved.
int move_to_agent(db::Connection& c, qint64 lot_code, qint64 hd_id, qint64 edit_id);
// The lot's rate and its bags' (rate and paid rate alike), with the rate's paise.
void set_rate(db::Connection& c, qint64 fid, qint64 lot_code, Money rate, Money paisa, qint64 edit_id);
// Marks the lot as corrected after its entry.
void mark_edited(db::Connection& c, qint64 lot_code);
// The agent's lots lose their corrected mark.
void clear_edited_of_agent(db::Connection& c, qint64 hd_id);
// The lot's rate and its bags' (rate and paid rate alike), with the rate's paise, of any firm.
void set_rate_of_lot(db::Connection& c, qint64 lot_code, Money rate, Money paisa, qint64 edit_id);
// The lot is left out of its bill's list.
void leave_out(db::Connection& c, qint64 fid, const QDate& date, qint64 lot_code);
// Deletes the lots of the day and firm, and their bags of the day.
void delete_lots_of_day(db::Connection& c, qint64 fid, const QDate& date, const std::vector<qint64>& lot_codes);
// The lots of the day and firm and their bags of the day take the values of `set`
// ("hd_id = ?, edit_id = ?": a fixed text, its values given).
void set_on_lots_of_day(db::Connection& c, qint64 fid, const QDate& date, const std::vector<qint64>& lot_codes,
                        const QString& set, const db::Params& values);
// Deletes the lot and its bags.
void delete_lot(db::Connection& c, qint64 lot_code);
void delete_lot_of_day(db::Connection& c, qint64 fid, const QDate& date, qint64 lot_code);
// Deletes the firm's lot and its bags.
void delete_lot_of_firm(db::Connection& c, qint64 fid, qint64 lot_code);
// The invoice number of the firm's lot (a purchase line); none when there is no such lot.
std::optional<QString> invoice_number_of(db::Connection& c, qint64 fid, qint64 lot_code);
// The bag row of a purchase line follows its line.
void set_line_bags(db::Connection& c, qint64 fid, qint64 lot_code, const db::Param& bags, const db::Param& rate,
                   const db::Param& weight, qint64 it_id);
// Deletes the pending (not yet saved) purchase lines of the copy and bill form.
db::Changed discard_pending_lines(db::Connection& c, qint64 fid, const QString& copy, const QString& bill_form);
void delete_by_number(db::Connection& c, qint64 fid, const QDate& date, qint64 agent_id, qint64 lot_number);

// Adds one lot row from column/value pairs (the amounts a new lot keeps added) and returns
// the lot_code the database gave it.
qint64 add_lot(db::Connection& c, const Columns& values);
// The same under a key taken for it from the lots' key sequence beforehand: nothing waits
// for the insert's answer.
void add_lot_under_key(db::Connection& c, qint64 lot_code, const Columns& values);
// Adds bag rows, the columns named once.
void insert_bag_rows(db::Connection& c, const QStringList& columns, const std::vector<db::Params>& rows);
// The lot's number as text (empty when there is no such lot or it has none).
QString lot_number_of(db::Connection& c, qint64 lot_code);
// The party of the lot's first bag (party_id); none when the lot has no bags.
std::optional<db::Row> first_bag_of(db::Connection& c, qint64 lot_code);

// The weight of the lot's bags (every kind), of any firm or of the firm's.
Weight bags_weight(db::Connection& c, qint64 lot_code);
Weight bags_weight_in_firm(db::Connection& c, qint64 fid, qint64 lot_code);
// The lot's gunny bags (of the lot dated `date`); none when there is no such lot.
std::optional<double> bag_count_on_date(db::Connection& c, qint64 lot_code, const QDate& date);
std::optional<double> bag_count(db::Connection& c, qint64 lot_code);
// The rate of the lot dated `date`; none when there is no such lot.
std::optional<Money> rate_on_date(db::Connection& c, qint64 lot_code, const QDate& date);
// The numbered lot's rate, tranct_date and lot_number; none when there is no such lot.
std::optional<db::Row> rate_and_number(db::Connection& c, qint64 lot_code);
// The extra amount of the bill's first lot, or of the agent's first lot of the day (null when none).
Money extr_of_bill(db::Connection& c, qint64 p_bl_no);
Money extr_of_agent_on_date(db::Connection& c, qint64 hd_id, const QDate& date);
// The agent's own bill number on the bill's first lot of the firm (null when none).
QVariant agents_bill_of_bill(db::Connection& c, qint64 fid, qint64 p_bl_no);
// The weight of the bags of the bill's lots of the day.
Weight bill_bags_weight(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date);
// The agent's gunny bags of the day.
double agent_bags_on_date(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& date);

// The lot's bags of the day with a weight in `weight_column`, by key: sr_no, w, lot_code;
// of the item given, or (none) of the first two items.
db::Rows bags_of_kind(db::Connection& c, qint64 fid, qint64 lot_code, const QDate& date, const QString& weight_column,
                      std::optional<qint64> item_id);
// The date of the firm's latest lot (invalid when none).
QDate last_lot_date(db::Connection& c, qint64 fid);

// --- A day's lots -----------------------------------------------------------------------

// The lot numbers of the day's ordinary lots (type 1) of the agents given: hd_id, lot_number.
db::Rows lot_numbers_of_agents(db::Connection& c, qint64 fid, const QDate& date, const std::vector<qint64>& agents);
// The lot numbers of the agent's ordinary lots of the day.
std::set<qint64> lot_numbers_of_agent(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& date);
// The bags (bags), quintals (quintal) and kg (kg) of the firm's lots of the item in the days
// from..to at rates rate_from..rate_to; one row, its sums null when there are none.
std::optional<db::Row> rate_band_sums(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to,
                                      Money rate_from, Money rate_to);
// The same lots take `mark` as their quality; the number written.
qint64 mark_rate_band(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to, Money rate_from,
                      Money rate_to, const QString& mark);

// The agent's lots of the day and item, by code: lot_code, lot_number, no_of_bags, rate,
// qnm, ans, agents_bill_number and the bags' weight wt. `condition` is a fixed further
// condition on the lot (alias d), or empty.
db::Rows agent_lots_of_day(db::Connection& c, qint64 fid, qint64 agent_id, const QDate& date, qint64 item_id,
                           const QString& condition);
// The day's bags and bags' weight by quality: bags, wt, qnm.
db::Rows day_summary_by_quality(db::Connection& c, qint64 fid, const QDate& date);
// The gunny bags of the day's lots of the item.
double bags_of_day(db::Connection& c, qint64 fid, const QDate& date, qint64 item_id);
// The day's count of lots and their bags: lots, bags.
std::optional<db::Row> day_counts(db::Connection& c, qint64 fid, const QDate& date);
void delete_bags_of_date(db::Connection& c, qint64 fid, const QDate& date);
// The number of lots deleted.
db::Changed delete_lots_of_date(db::Connection& c, qint64 fid, const QDate& date);
// A lot without a quality gets "--".
void fill_empty_quality(db::Connection& c, qint64 edit_id);
// A lot of the firm without a quality gets "---".
void fill_empty_quality_of_firm(db::Connection& c, qint64 fid);
// The qualities of the firm's lots of the item in the days from..to, in order.
QStringList qualities_of_period(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to);

// --- Weighing the lots again --------------------------------------------------------------

// A lot's weights and its bags': lot_code, quintal, kg, wt_set and the bags' weight w;
// none when the firm has no such lot.
std::optional<db::Row> lot_weights(db::Connection& c, qint64 fid, qint64 lot_code);
// The lots not yet on a purchase bill, as lot_weights reads them (a lot of 100 kg or more
// with its mark read as unset), to be read with a step's other reads.
std::pair<QString, db::Params> unposted_weights_read(qint64 fid);
// The posted lots due to be weighed again (100 kg or more, or never weighed) that have bags.
std::pair<QString, db::Params> posted_lots_due_read(qint64 fid);
db::Rows posted_lots_due(db::Connection& c, qint64 fid);
// The lot's weight as its bags give it, marked as weighed.
void set_weighed(db::Connection& c, qint64 lot_code, double quintals, Weight kg);
// The agent's weight of the day by agent (hd_id, w): the lots' own, and their bags'.
std::pair<QString, db::Params> agent_weights_of_day_read(qint64 fid, const QDate& date);
std::pair<QString, db::Params> agent_bag_weights_of_day_read(qint64 fid, const QDate& date);

// --- Left out and empty amounts -------------------------------------------------------------

// The firm's lots left out of a list are taken back in.
void clear_left_out_marks(db::Connection& c, qint64 fid);
// The agent's lots not yet billed that were left out of a bill count again as pending.
void return_left_out_of_agent(db::Connection& c, qint64 fid, qint64 hd_id);
// The firm's lots' empty amounts amt1..amt4 become 0.
void zero_empty_amounts(db::Connection& c, qint64 fid);

// --- The days not yet posted ------------------------------------------------------------------

// Each day with lots not yet on a purchase bill: tranct_date and the count n of its agents
// with lots without their own bill number.
std::pair<QString, db::Params> agents_without_bill_number_read(qint64 fid);
// The days with lots not yet on a purchase bill, in order: tranct_date.
std::pair<QString, db::Params> unposted_dates_read(qint64 fid);
// The first of those days (one value).
std::pair<QString, db::Params> earliest_unposted_read(qint64 fid);
QDate earliest_unposted_date(db::Connection& c, qint64 fid);
// The largest bill number of the firm's lots bought from unregistered dealers, 0 when none
// (one value).
std::pair<QString, db::Params> largest_urd_bill_read(qint64 fid);
qint64 largest_urd_bill_no(db::Connection& c, qint64 fid);
// The agent's lots not yet on a purchase bill, by code.
std::vector<qint64> unposted_lot_codes_of_agent(db::Connection& c, qint64 fid, qint64 hd_id);
// The day's value of the item's lots (v) and of those not yet billed (p), in rupees x 10^6
// (rate is held in ten-thousandths); one row.
std::pair<QString, db::Params> day_purchase_value_read(qint64 fid, const QDate& date, qint64 it_id);

// --- The agent's own bill number ------------------------------------------------------------

// Of the agent's lots of the day not yet billed (of the lot type; the first also of the
// item): the number of lots written, told once the statement is answered (a save's writes
// are not waited for).
db::Changed clear_agents_bill_number(db::Connection& c, qint64 fid, const QDate& date, qint64 hd_id, int lot_type,
                                     qint64 it_id);
db::Changed set_agents_bill_number(db::Connection& c, qint64 fid, const QDate& date, qint64 hd_id, int lot_type,
                                   const QString& number);
// The first other day of the year from..to on which the agent's billed lots carry that number.
std::optional<QDate> agents_bill_number_used_on(db::Connection& c, qint64 hd_id, const QDate& year_from,
                                                const QDate& year_to, const QDate& date, const QString& number);

// --- Posting the day's list of bills ------------------------------------------------------------

// The agent's lots of the day, item and lot type not yet on a purchase bill, by code: lot_code.
std::pair<QString, db::Params> unbilled_lots_of_agent_read(qint64 fid, qint64 hd_id, int lot_type, const QDate& date,
                                                           qint64 it_id);
// Those lots take the bill's number, the agent's bill number and the figures given (column,
// value; none for none).
void stamp_unbilled_lots_of_agent(db::Connection& c, qint64 fid, qint64 hd_id, int lot_type, const QDate& date,
                                  qint64 it_id, qint64 p_bl_no, const QString& agents_bill_number,
                                  const Columns& figures);

// --- Taking a purchase bill back ------------------------------------------------------------

// The bill's lots lose their purchase bill number (edit_id stamped).
void unbill(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 edit_id);
// The same, and the lots lose their check mark and their agent's bill number; their
// round-off goes back to 0.
void unbill_and_clear(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 edit_id);
// Deletes the bill's lots and their bags.
void delete_lots_of_bill(db::Connection& c, qint64 fid, qint64 p_bl_no);
// The purchase bill numbers of the day's ordinary lots (type 1).
std::vector<qint64> posted_bills_of_date(db::Connection& c, qint64 fid, const QDate& date);
// The day's ordinary billed lots lose their number.
void unbill_of_date(db::Connection& c, qint64 fid, const QDate& date, qint64 edit_id);
// The agent's billed lots of the day lose their number.
void unbill_of_agent_date(db::Connection& c, qint64 fid, const QDate& date, qint64 hd_id, qint64 edit_id);
// The agent's lots of the day on that bill lose its number.
void unbill_of_agent_bill(db::Connection& c, qint64 fid, const QDate& date, qint64 hd_id, qint64 p_bl_no,
                          qint64 edit_id);
// The agent of the bill's first lot (0 when none).
qint64 agent_of_bill(db::Connection& c, qint64 fid, qint64 p_bl_no);
// The agent of the firm's bill's first lot (of the day given): invalid when there is no
// such lot, null when it has no agent.
QVariant agent_of_firm_bill(db::Connection& c, qint64 fid, qint64 p_bl_no);
QVariant agent_of_bill_on_date(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date);
// The bill's first lot of the firm: type, agents_bill_number, bill_form.
std::optional<db::Row> first_lot_of_bill(db::Connection& c, qint64 fid, qint64 p_bl_no);
// The day's lots of the bill lose the bill's number and the agent's.
void unnumber_bill_of_date(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date);
// Whether the day has lots of the item with an agent's bill number.
bool has_billed_purchases_on(db::Connection& c, qint64 fid, qint64 it_id, const QDate& date);

// The bill's lots but those kept lose their purchase bill number and check mark.
void unbill_except(db::Connection& c, qint64 fid, qint64 p_bl_no, const std::vector<qint64>& kept, qint64 edit_id);
// The agent's lots of the bill take the agent's own bill number.
void set_agents_bill_number_of_bill(db::Connection& c, qint64 fid, qint64 hd_id, qint64 p_bl_no,
                                    const QString& number);

// --- Billing bags bought for parties -----------------------------------------------------------

// The first day of a billed lot not yet billed to its party with bags bought for a party: dt.
std::pair<QString, db::Params> first_billing_date_read(qint64 fid);
// The rates of the day's lots billed by their agents, not yet billed to the party, that have
// the party's bags of the day, in order: rate.
db::Rows party_rates_of_day(db::Connection& c, qint64 fid, const QDate& date, qint64 party);
// Marks the lots billed (1) or billable again (NULL) by the user, a few hundred a statement.
void mark_billed(db::Connection& c, qint64 fid, const std::vector<qint64>& lot_codes, const db::Param& billed,
                 qint64 edit_id);

// --- The day's registers -----------------------------------------------------------------------

// The day's lots on a purchase bill, by code, each with the extra amount of its bill's first
// lot: agents_bill_number, hd_id, lot_number, no_of_bags, kg (all of it), rate, type, extr.
db::Rows posted_lots_of_day(const db::Connection& c, qint64 fid, const QDate& day);
// Whether the day has billed lots not (buy <> 1) or (buy = 1, with the agent's bill number)
// bought for a party.
bool day_has_billed_lots_not_bought(const db::Connection& c, qint64 fid, const QDate& day);
bool day_has_bought_lots_with_agents_bill(const db::Connection& c, qint64 fid, const QDate& day);
// Every lot is marked bought (buy = 1) when a bag of it is bought for a party, else 0; the
// number marked, told once answered.
db::Changed set_buy_flags(db::Connection& c);
// The period's lots on purchase bills that carry an agent's bill number, a bill's lots
// together in `lots_order` (a fixed ordering over the alias d): purchase_bill_number,
// tranct_date, quintal, kg, rate and the bill's charges.
db::Rows billed_lots_of_period(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to,
                               const QString& lots_order);

// --- The older commission lots (daily_master) ---------------------------------------------------

// The bags (bgs) and the rate (rt) of the day's older lot; 0 / null when there is none.
qint64 old_lot_bags(db::Connection& c, qint64 fid, qint64 lot_no, const QDate& date);
Money old_lot_rate(db::Connection& c, qint64 fid, qint64 lot_no, const QDate& date);
// The day's weighed bags of the older lot (ind_wt_master_cmn): those of the buyer, their
// weight over every buyer, and whether the lot is weighed as a whole (its ttl_wt flag).
qint64 old_lot_bags_of_buyer(db::Connection& c, qint64 fid, qint64 lot_no, const QDate& date, qint64 buyer_id);
Weight old_lot_weight(db::Connection& c, qint64 fid, qint64 lot_no, const QDate& date);
bool old_lot_is_total_weight(db::Connection& c, qint64 fid, qint64 lot_no, const QDate& date);
// The buyer's older lots of the day on a bill, bill by bill: k_bl_no, lot_no, own_bags, own_wt.
db::Rows old_lots_of_buyer(db::Connection& c, qint64 fid, const QDate& date, qint64 buyer_id);
// Those lots as a whole: lot_no, ttl (flag), wt (every buyer), bgs and rt of daily_master.
db::Rows old_lots_whole_of_buyer(db::Connection& c, qint64 fid, const QDate& date, qint64 buyer_id);
// The agent of the older lot with that voucher; none when there is none.
std::optional<qint64> old_lot_agent_of_voucher(db::Connection& c, qint64 fid, qint64 v_no);

// The rates of the day's older lots, by lot number: lot_no, rt.
db::Rows old_lot_rates_of_day(const db::Connection& c, qint64 fid, const QDate& day);
// The buyers (m_id) of the day's older lots on a bill, in order.
db::Rows old_lot_buyers_of_day(const db::Connection& c, qint64 fid, const QDate& day);
// Whether the day has older lots with a voucher.
bool day_has_old_lots(const db::Connection& c, qint64 fid, const QDate& day);

// --- The agent's day bill ----------------------------------------------------------------------

// A day bill's lots: the agent's lots of the day, item and lot type not left out, those with
// an agent's bill number (`by_agents_bill`) or else those not yet billed, by number:
// lot_number, no_of_bags, lot_code, rate, vat_rt, exp1..exp4, amt1..amt4, is_edited,
// agents_bill_number.
std::pair<QString, db::Params> day_bill_lots_read(const QDate& date, qint64 fid, qint64 hd_id, qint64 it_id,
                                                  int lot_type, bool by_agents_bill);
// The bags' weight of the day of those lots, by lot: lot_code, w.
std::pair<QString, db::Params> day_bill_bag_weights_read(const QDate& date, qint64 fid, qint64 hd_id, qint64 it_id,
                                                         int lot_type, bool by_agents_bill);
// The agent's lot takes the bill's number, its check mark and the agent's bill number.
void stamp_day_bill_lot(db::Connection& c, qint64 fid, qint64 hd_id, qint64 lot_code, qint64 p_bl_no,
                        const QString& agents_bill_number);
// The agent's lots of the bill take expense line `line` (1..4): its amount and account.
void set_expense_line_of_bill(db::Connection& c, qint64 fid, qint64 hd_id, qint64 p_bl_no, int line, Money amount,
                              const db::Param& account, qint64 edit_id);

// --- GST purchase bills (their lines are lots of type 4) ---------------------------------------

// The numbers of the year's bills of the bill form (or unmarked) with the supplier's
// invoice number: purchase_bill_number.
db::Rows gst_bills_of_invoice(db::Connection& c, qint64 fid, const QString& invoice, const QDate& year_from,
                              const QDate& year_to, const QString& bill_form);
// The latest such bill of the supplier (0 when none).
qint64 gst_bill_of_supplier_invoice(db::Connection& c, qint64 fid, qint64 hd_id, const QString& invoice,
                                    const QDate& year_from, const QDate& year_to, const QString& bill_form);
// The supplier's bills of the year, latest first: purchase_bill_number, dt, inv, grand.
db::Rows gst_bills_of_supplier(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& year_from,
                               const QDate& year_to, const QString& bill_form);

// --- Checking bills -----------------------------------------------------------------------------

// The agent's lot takes the checked bill: its number, check mark, the agent's bill number, the
// round-off, the lot's weight and amount (and, bought from an unregistered dealer, the
// dealer's bill number).
void stamp_checked_lot(db::Connection& c, qint64 fid, qint64 hd_id, qint64 lot_code, qint64 p_bl_no,
                       const QString& agents_bill_number, Money round_off, const db::Param& quintals,
                       const db::Param& kg, const db::Param& amount, qint64 edit_id,
                       std::optional<qint64> urd_bill_no);
// The agent's lots of the bill keep what the bill was figured with by hand: the hamali a bag,
// the taxable expense and the round-off, all-lots and sub-total marks.
void set_checked_entries(db::Connection& c, qint64 fid, qint64 hd_id, qint64 p_bl_no, const db::Param& hamali_per_bag,
                         const db::Param& taxable_expense, const db::Param& round_off_typed,
                         const db::Param& all_lots, const db::Param& sub_total_refreshed);
// The bill's lots without a VAT rate take the rate.
void fill_empty_vat_rate_of_bill(db::Connection& c, qint64 fid, qint64 hd_id, qint64 p_bl_no, const db::Param& rate);
// The bill's four expense lines become 0 with no account.
void clear_expense_lines_of_bill(db::Connection& c, qint64 fid, qint64 hd_id, qint64 p_bl_no);

// Which of the lots (`codes`, at most a chunk's worth) of the firm carry a purchase bill
// number: lot_code, purchase_bill_number.
std::pair<QString, db::Params> numbered_among_read(const db::Params& codes, qint64 fid);
// The days of the firm with lots of more than one item, in order: tranct_date, n (items).
db::Rows dates_with_several_items(db::Connection& c, qint64 fid);
// The day's purchase bills with an agent of each: purchase_bill_number, hd_id.
db::Rows bills_of_date(db::Connection& c, qint64 fid, const QDate& date);
// The bill codes of the agent's numbered, priced lots of the day and item that have bags of
// the item: the agents' bill numbers of its checked lots (agents_bill_number), or the rates
// of those not yet billed (rate), each once, in the order of their first lot.
std::pair<QString, db::Params> checked_agents_bill_numbers_read(const QDate& date, qint64 fid, qint64 hd_id,
                                                                qint64 it_id);
std::pair<QString, db::Params> unbilled_rates_read(const QDate& date, qint64 fid, qint64 hd_id, qint64 it_id);
// The lot's bags are bought for the party (or no longer bought).
void mark_for_buying(db::Connection& c, qint64 lot_code, qint64 party, qint64 edit_id);
void unmark_for_buying(db::Connection& c, qint64 lot_code, qint64 edit_id);

}

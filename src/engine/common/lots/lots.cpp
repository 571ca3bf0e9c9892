/*
 * Holds the SQL for purchase lots (daily_entry_master), their bags (ind_wt_master) and the older
 * commission lots (daily_master and ind_wt_master_cmn). No function keeps state or begins a
 * transaction itself, so a change that touches both tables holds together only as far as the
 * caller's transaction does. Lots and bags are tied by lot_code, and agent and rate stand in both
 * tables, so they are written in pairs. A NULL purchase_bill_number means a lot is not yet billed,
 * and many reads and stamps turn on that. Functions ending in _read return SQL with its parameters
 * for the caller to run.
 */
#include "engine/common/lots/lots.h"
#include "engine/platform/schema_base.h"
#include "engine/platform/sql_marks.h"
#include <QStringList>

// Gives the SQL expression for the total weight of a group of bags, whose weight may lie in any of
// four columns. Each column is summed and defaulted on its own, because a SUM over nothing but
// NULLs is NULL and would make the whole addition NULL. Bags with ind_wt 50 and awt 30 and nothing
// else give 50 + 30 + 0 + 0 = 80; no bags give 0.
QString bag_weight_sum_sql(const QString& alias)
{
    // An alias "b" turns the columns into b.ind_wt and so on, needed where lots and bags meet in
    // one statement; without an alias the names stay bare.
    const QString p = alias.isEmpty() ? QString() : alias + ".";
    // One arg() call fills all four places, since QString::arg replaces every occurrence of the
    // marker %1.
    return QString("(COALESCE(SUM(%1ind_wt), 0) + COALESCE(SUM(%1awt), 0) + COALESCE(SUM(%1bdwt), 0) + "
                   "COALESCE(SUM(%1plwt), 0))")
        .arg(p);
}

namespace lots {

namespace {
// The agent's lots of a purchase bill.
const QString kAgentBillLots = " WHERE fid = ? AND hd_id = ? AND purchase_bill_number = ?";
}

// --- Bags -------------------------------------------------------------------------------

void insert_bags(db::Connection& c, const std::vector<Columns>& rows)
{
    // Must come before rows.front() below, which is undefined on an empty vector.
    if (rows.empty()) return;
    QStringList names;
    // The column list comes from the first row alone. Every row must therefore carry the same
    // columns in the same order, or its values land under the wrong names.
    for (const auto& col : rows.front()) names << db::checked_identifier(col.first);
    std::vector<db::Params> params;
    params.reserve(rows.size());
    // Only the values are taken from here on; the names in the later rows are not compared with
    // the first row's.
    for (const Columns& row : rows) {
        db::Params p;
        p.reserve(row.size());
        for (const auto& col : row) p.push_back(col.second);
        params.push_back(std::move(p));
    }
    // Each row sent without waiting for its answer (within a transaction on a server, with the
    // transaction's next wait): a save's bags go with its lock and COMMIT.
    const db::Sql insert = lots::bags_sql("INSERT INTO ind_wt_master (" + names.join(",") + ") VALUES (" +
                                          QStringList(QList<QString>(names.size(), "?")).join(",") + ")");
    // The count of each insert is dropped on purpose: reading it could mean waiting for the
    // answer.
    for (const db::Params& p : params) c.exec(insert, p);
}

// Names its columns on each call, so two bags added this way may fill different columns, unlike
// the rows of one insert_bags call.
void insert_bag(db::Connection& c, const Columns& columns) { c.insert_row("ind_wt_master", columns); }

// Bags are matched on their own date as well as the lot, so a bag of the lot dated another day is
// not counted. The sum is 0 when nothing matches.
Weight bags_weight_of_day(db::Connection& c, qint64 lot_code, const QDate& date)
{
    return Weight::from_db(c.scalar("SELECT " + bag_weight_sum_sql() + " FROM ind_wt_master WHERE lot_code = ? "
                                    "AND tranct_date = ?",
                                    {lot_code, date}));
}

// MAX skips NULL serials, and COALESCE turns the NULL of a firm without any serial into 0.
qint64 largest_andgi_serial(db::Connection& c, qint64 fid)
{
    return c.scalar("SELECT COALESCE(MAX(andgi_sr_no), 0) FROM ind_wt_master WHERE fid = ?", {fid}).toLongLong();
}

// Both the bag's key and its lot must match, so a sr_no that belongs to another lot changes
// nothing and the count returned is 0. Only ind_wt is set; the lot's own quintal and kg stay as
// they were.
db::Changed set_bag_weight(db::Connection& c, qint64 sr_no, qint64 lot_code, double weight, qint64 edit_id)
{
    return c.exec(lots::bags_sql("UPDATE ind_wt_master SET ind_wt = ?, edit_id = ? WHERE sr_no = ? AND lot_code = ?"),
                  {weight, edit_id, sr_no, lot_code});
}

// Guarded by the lot like set_bag_weight: a count of 0 tells the caller that the bag was gone or
// belongs to another lot.
db::Changed delete_bag(db::Connection& c, qint64 sr_no, qint64 lot_code)
{
    return c.exec(lots::bags_sql("DELETE FROM ind_wt_master WHERE sr_no = ? AND lot_code = ?"), {sr_no, lot_code});
}

// The four weights come back unsummed and may be NULL, so the caller can see which kind of weight
// the bag carries. No row comes back when the bag is not of this lot.
std::optional<db::Row> bag_of_lot(db::Connection& c, qint64 sr_no, qint64 lot_code)
{
    return c.first("SELECT tranct_date, ind_wt, awt, bdwt, plwt FROM ind_wt_master WHERE sr_no = ? AND lot_code = ?",
                   {sr_no, lot_code});
}

// Goes by the bag's key alone, so the caller must already know that the row is the right one;
// delete_bag is the form that checks the lot too.
void delete_bag_row(db::Connection& c, qint64 sr_no)
{
    c.exec(lots::bags_sql("DELETE FROM ind_wt_master WHERE sr_no = ?"), {sr_no});
}

// The weight column is chosen by the caller. A column name cannot be bound as a parameter, so it
// is joined into the SQL text after passing through db::checked_identifier.
void set_bag_weight_of_kind(db::Connection& c, qint64 sr_no, const QString& weight_column, double weight,
                            qint64 edit_id)
{
    c.exec(lots::bags_sql("UPDATE ind_wt_master SET " + db::checked_identifier(weight_column) +
                          " = ?, edit_id = ? WHERE sr_no = ?"),
           {weight, edit_id, sr_no});
}

db::Rows bag_weights_of(db::Connection& c, const QDate& date, const std::vector<qint64>& lot_codes)
{
    QStringList marks;
    // The date is bound first because its mark stands before the IN list; the lot codes then
    // follow in the order of their marks.
    db::Params p{date};
    for (qint64 code : lot_codes) {
        marks << "?";
        p.push_back(code);
    }
    // The grouping yields a row only for lots that have bags on the date, so the caller must read
    // a missing lot as weight 0.
    return c.query("SELECT lot_code, " + bag_weight_sum_sql() +
                       " AS w FROM ind_wt_master WHERE tranct_date = ? AND lot_code IN (" + marks.join(',') +
                       ") GROUP BY lot_code",
                   p);
}

db::Rows bag_weights_of_days(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    // The inner join leaves out lots without bags on their own day. The firm is tested on the lot,
    // not on the bag, and both ends of the period are included.
    return c.query(
        "SELECT d.lot_code, d.tranct_date, " + bag_weight_sum_sql("b") + " AS wt "
        "FROM daily_entry_master d JOIN ind_wt_master b ON b.lot_code = d.lot_code AND b.tranct_date = d.tranct_date "
        "WHERE d.fid = ? AND d.tranct_date >= ? AND d.tranct_date <= ? GROUP BY d.lot_code, d.tranct_date",
        {fid, from, to});
}

// --- A lot ------------------------------------------------------------------------------

db::Changed update_lot(db::Connection& c, qint64 fid, qint64 lot_code, const Columns& figures)
{
    // The SET list is built from the figures, so at least one is needed. Figures rate = 25 and kg
    // = 40 give "rate = ?, kg = ?" with the parameters 25, 40, lot_code, fid. Neither edit_id nor
    // the lot's bags are touched unless a figure names a lot column for it.
    QStringList sets;
    db::Params params;
    for (const auto& [col, value] : figures) {
        sets << db::checked_identifier(col) + " = ?";
        params.push_back(value);
    }
    // Lot and firm are bound last, since the WHERE clause follows the SET list.
    params.push_back(lot_code);
    params.push_back(fid);
    return c.exec(
        lots::lots_sql("UPDATE daily_entry_master SET " + sets.join(", ") + " WHERE lot_code = ? AND fid = ?"), params);
}

// Has three answers: nullopt when there is no such lot, otherwise whether it carries a bill
// number. Testing the optional itself in a condition tells whether the lot exists, not whether it
// is billed.
std::optional<bool> is_billed(db::Connection& c, qint64 lot_code)
{
    const auto row = c.first("SELECT purchase_bill_number FROM daily_entry_master WHERE lot_code = ?", {lot_code});
    if (!row) return std::nullopt;
    return !row->is_null("purchase_bill_number");
}

// Several lots may share an agent, day and number; ordering by lot_code makes the choice
// repeatable. With codes 310 and 298 both numbered 7, the answer is 298.
std::pair<QString, db::Params> first_lot_code_read(qint64 fid, const QDate& date, qint64 agent_id, qint64 lot_number)
{
    return {"SELECT lot_code FROM daily_entry_master WHERE tranct_date = ? AND hd_id = ? "
            "AND lot_number = ? AND fid = ? ORDER BY lot_code LIMIT 1",
            {date, agent_id, lot_number, fid}};
}

// Runs the same statement as first_lot_code_read, so a lookup made at once and one the caller runs
// itself choose the same lot.
std::optional<qint64> first_lot_code(db::Connection& c, qint64 fid, const QDate& date, qint64 agent_id,
                                     qint64 lot_number)
{
    const auto [sql, params] = first_lot_code_read(fid, date, agent_id, lot_number);
    const auto stored = c.first(sql, params);
    if (!stored) return std::nullopt;
    return stored->i64("lot_code");
}

// Sorts and limits as first_lot_code does, so both settle on the same lot when a number occurs
// twice. The conditions stand in another order here, and the parameters follow them.
std::optional<db::Row> find_by_number(db::Connection& c, qint64 fid, const QDate& date, qint64 agent_id,
                                      qint64 lot_number)
{
    return c.first("SELECT no_of_bags, lot_code, rate FROM daily_entry_master WHERE tranct_date = ? "
                   "AND hd_id = ? AND fid = ? AND lot_number = ? ORDER BY lot_code LIMIT 1",
                   {date, agent_id, fid, lot_number});
}

// Returns all lots sharing the number, in no set order, with their bill numbers, so the caller can
// see whether one of them is already billed.
db::Rows lots_by_number(db::Connection& c, qint64 fid, const QDate& date, qint64 agent_id, qint64 lot_number)
{
    return c.query("SELECT lot_code, purchase_bill_number FROM daily_entry_master WHERE tranct_date = ? "
                   "AND lot_number = ? AND hd_id = ? AND fid = ?",
                   {date, lot_number, agent_id, fid});
}

// more_columns goes into the SQL as it is, straight after edit_id. It must begin with a comma and
// hold one mark for each value in more, or be empty along with it. With ", rate = ?" and {25} the
// parameters are quintals, kg, edit_id, 25, lot_code. The wt_set mark is left alone, unlike in
// set_weighed.
void set_weight(db::Connection& c, qint64 lot_code, double quintals, double kg, qint64 edit_id,
                const QString& more_columns, const db::Params& more)
{
    db::Params p{quintals, kg, edit_id};
    // The extra values go between edit_id and lot_code, exactly where their marks stand in the
    // statement.
    p.insert(p.end(), more.begin(), more.end());
    p.push_back(lot_code);
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET quintal = ?, kg = ?, edit_id = ?" + more_columns +
                          " WHERE lot_code = ?"),
           p);
}

// Serves whichever count column the caller names; the name is joined into the text because it
// cannot be bound.
void set_count(db::Connection& c, qint64 lot_code, const QString& count_column, qint64 count, qint64 edit_id)
{
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET " + db::checked_identifier(count_column) +
                          " = ?, edit_id = ? WHERE lot_code = ?"),
           {count, edit_id, lot_code});
}

// Leaves edit_id as it was, unlike set_count, so the change is not put under a user's name.
void set_bag_count(db::Connection& c, qint64 lot_code, double bags)
{
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET no_of_bags = ? WHERE lot_code = ?"), {bags, lot_code});
}

// The count is 0 when the lot is not the firm's, which lets the caller tell a refused change from
// a made one.
int set_quality(db::Connection& c, qint64 fid, qint64 lot_code, const QString& quality, qint64 edit_id)
{
    return c.exec(lots::lots_sql("UPDATE daily_entry_master SET qnm = ?, edit_id = ? WHERE lot_code = ? AND fid = ?"),
                  {quality, edit_id, lot_code, fid});
}

// nullopt means that the firm has no such lot; a lot whose quality is empty still returns a value.
std::optional<QString> quality_of(db::Connection& c, qint64 fid, qint64 lot_code)
{
    const auto row = c.first("SELECT qnm FROM daily_entry_master WHERE lot_code = ? AND fid = ?", {lot_code, fid});
    if (!row) return std::nullopt;
    return row->text("qnm");
}

// Hands back the row rather than the number, so a missing lot (no row) stays apart from an
// unbilled one (a row whose number is NULL).
std::optional<db::Row> purchase_bill_of(db::Connection& c, qint64 fid, qint64 lot_code)
{
    return c.first("SELECT purchase_bill_number FROM daily_entry_master WHERE lot_code = ? AND fid = ?", {lot_code, fid});
}

// The agent is stored on the lot and on its bags, and both must move together or reads by agent
// would disagree between the two tables.
int move_to_agent(db::Connection& c, qint64 lot_code, qint64 hd_id, qint64 edit_id)
{
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET hd_id = ?, edit_id = ? WHERE lot_code = ?"),
           {hd_id, edit_id, lot_code});
    // The count returned is that of the bags, not of the lot: a lot without bags gives 0 even
    // though it was moved.
    return c.exec(lots::bags_sql("UPDATE ind_wt_master SET hd_id = ?, edit_id = ? WHERE lot_code = ?"),
                  {hd_id, edit_id, lot_code});
}

// One rate is kept in four places: rate and pd_rt on the lot, rt and pd_rt on its bags. Both
// statements must run, or the bags keep the old rate. The paisa part is stored on the lot alone.
void set_rate(db::Connection& c, qint64 fid, qint64 lot_code, Money rate, Money paisa, qint64 edit_id)
{
    c.exec(
        lots::lots_sql(
            "UPDATE daily_entry_master SET rate = ?, pd_rt = ?, paisa = ?, edit_id = ? WHERE lot_code = ? AND fid = ?"),
        {rate, rate, paisa, edit_id, lot_code, fid});
    // The bag table calls its rate column rt, so the lot's column names cannot be reused here.
    c.exec(lots::bags_sql("UPDATE ind_wt_master SET rt = ?, pd_rt = ?, edit_id = ? WHERE lot_code = ? AND fid = ?"),
           {rate, rate, edit_id, lot_code, fid});
}

// Sets a flag that day_bill_lots_read hands on with the lot and clear_edited_of_agent takes off
// again.
void mark_edited(db::Connection& c, qint64 lot_code)
{
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET is_edited = 1 WHERE lot_code = ?"), {lot_code});
}

// Takes the mark off all lots of the agent, whatever their day or bill. The flag goes back to
// NULL, not to 0, so a reader must treat both as not edited.
void clear_edited_of_agent(db::Connection& c, qint64 hd_id)
{
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET is_edited = NULL WHERE hd_id = ?"), {hd_id});
}

// Writes the same four rate columns as set_rate but finds the lot by its code alone, without
// testing the firm.
void set_rate_of_lot(db::Connection& c, qint64 lot_code, Money rate, Money paisa, qint64 edit_id)
{
    c.exec(
        lots::lots_sql("UPDATE daily_entry_master SET rate = ?, paisa = ?, pd_rt = ?, edit_id = ? WHERE lot_code = ?"),
        {rate, paisa, rate, edit_id, lot_code});
    c.exec(lots::bags_sql("UPDATE ind_wt_master SET pd_rt = ?, rt = ?, edit_id = ? WHERE lot_code = ?"),
           {rate, rate, edit_id, lot_code});
}

// The lot is kept and only marked: kDayBillLots passes over marked lots, so the day bill does
// without it. clear_left_out_marks and return_left_out_of_agent take the mark off again.
void leave_out(db::Connection& c, qint64 fid, const QDate& date, qint64 lot_code)
{
    c.exec(lots::lots_sql(
               "UPDATE daily_entry_master SET is_removed = 1 WHERE tranct_date = ? AND fid = ? AND lot_code = ?"),
           {date, fid, lot_code});
}

void delete_lots_of_day(db::Connection& c, qint64 fid, const QDate& date, const std::vector<qint64>& lot_codes)
{
    // Both tables have date, firm and lot code under the same names, so one statement text serves
    // both. It runs once per table and lot: three lots make six deletes.
    for (const QString table : {"daily_entry_master", "ind_wt_master"})
        for (qint64 code : lot_codes)
            c.exec(db::writes({table}, "DELETE FROM " + table + " WHERE tranct_date = ? AND fid = ? AND lot_code = ?"),
                   {date, fid, code});
}

void set_on_lots_of_day(db::Connection& c, qint64 fid, const QDate& date, const std::vector<qint64>& lot_codes,
                        const QString& set, const db::Params& values)
{
    // The SET text is applied to lots and bags alike, so it may name only columns that both tables
    // have.
    for (const QString table : {"daily_entry_master", "ind_wt_master"})
        for (qint64 code : lot_codes) {
            // A fresh copy for each statement, because the lot's own key is appended below;
            // appending to a shared list would pile up the keys of earlier lots.
            db::Params p = values;
            // The marks inside the SET text come first in the statement, so its values must stand
            // before date, firm and lot.
            p.insert(p.end(), {date, fid, code});
            c.exec(db::writes({table}, "UPDATE " + table + " SET " + set +
                                           " WHERE tranct_date = ? AND fid = ? AND lot_code = ?"),
                   p);
        }
}

// Removes the lot with its bags whatever the firm or day. Both deletes are needed, or bags would
// stay behind under a code that no longer has a lot.
void delete_lot(db::Connection& c, qint64 lot_code)
{
    c.exec(lots::bags_sql("DELETE FROM ind_wt_master WHERE lot_code = ?"), {lot_code});
    c.exec(lots::lots_sql("DELETE FROM daily_entry_master WHERE lot_code = ?"), {lot_code});
}

// Day and firm must match as well as the code, so a code paired with the wrong day deletes
// nothing. Each table is tested on its own date, so a bag dated differently from its lot stays.
void delete_lot_of_day(db::Connection& c, qint64 fid, const QDate& date, qint64 lot_code)
{
    c.exec(lots::lots_sql("DELETE FROM daily_entry_master WHERE tranct_date = ? AND fid = ? AND lot_code = ?"),
           {date, fid, lot_code});
    c.exec(lots::bags_sql("DELETE FROM ind_wt_master WHERE tranct_date = ? AND fid = ? AND lot_code = ?"),
           {date, fid, lot_code});
}

// As delete_lot, but confined to the firm: another firm's lot code leaves both tables untouched.
void delete_lot_of_firm(db::Connection& c, qint64 fid, qint64 lot_code)
{
    c.exec(lots::bags_sql("DELETE FROM ind_wt_master WHERE lot_code = ? AND fid = ?"), {lot_code, fid});
    c.exec(lots::lots_sql("DELETE FROM daily_entry_master WHERE lot_code = ? AND fid = ?"), {lot_code, fid});
}

// nullopt is returned when the firm has no such lot. A pending line, as discard_pending_lines
// finds it, carries the text "0" here.
std::optional<QString> invoice_number_of(db::Connection& c, qint64 fid, qint64 lot_code)
{
    const auto r = c.first("SELECT invoice_number FROM daily_entry_master WHERE lot_code = ? AND fid = ?", {lot_code, fid});
    if (!r) return std::nullopt;
    return r->text("invoice_number");
}

// Writes the same figures on all bag rows of the lot, so weight is a figure per row, not one
// shared out among them. A weight of 500 on a single row sums to 500, on two rows to 1000. Bags,
// rate and weight are db::Param, so the caller may pass NULL for them.
void set_line_bags(db::Connection& c, qint64 fid, qint64 lot_code, const db::Param& bags, const db::Param& rate,
                   const db::Param& weight, qint64 it_id)
{
    c.exec(
        lots::bags_sql(
            "UPDATE ind_wt_master SET no_of_bags = ?, pd_rt = ?, ind_wt = ?, it_id = ? WHERE lot_code = ? AND fid = ?"),
        {bags, rate, weight, it_id, lot_code, fid});
}

// A pending line is one whose invoice number is the text '0'. The copy and the bill form must
// match too, so lines pending under another copy or on another form stay. Bags are not removed
// here.
db::Changed discard_pending_lines(db::Connection& c, qint64 fid, const QString& copy, const QString& bill_form)
{
    return c.exec(
        lots::lots_sql("DELETE FROM daily_entry_master WHERE fid = ? AND invoice_number = '0' AND pending_copy = ? AND "
                       "bill_form = ?"),
        {fid, copy, bill_form});
}

// Removes all lots of the agent's day that bear the number, not just the first one that
// first_lot_code would choose.
void delete_by_number(db::Connection& c, qint64 fid, const QDate& date, qint64 agent_id, qint64 lot_number)
{
    // One parameter list serves both deletes, which works only while their conditions stand in the
    // same order; change both statements together.
    const db::Params where{date, lot_number, agent_id, fid};
    c.exec(lots::lots_sql(
               "DELETE FROM daily_entry_master WHERE tranct_date = ? AND lot_number = ? AND hd_id = ? AND fid = ?"),
           where);
    c.exec(
        lots::bags_sql("DELETE FROM ind_wt_master WHERE tranct_date = ? AND lot_number = ? AND hd_id = ? AND fid = ?"),
        where);
}

qint64 add_lot(db::Connection& c, const Columns& values)
{
    // The row is worked on as a copy, so the caller's columns stay as they were while
    // schema::with_amounts_kept goes over them.
    Columns row = values;
    schema::with_amounts_kept("daily_entry_master", row);
    // Naming lot_code asks for the new lot's key, which the caller needs for adding its bags.
    return c.insert_row("daily_entry_master", row, "lot_code");
}

// For a lot whose key is already known, so its bags can be prepared under the same code without
// waiting for the insert. The values must not name lot_code themselves, as it is put in front of
// them here.
void add_lot_under_key(db::Connection& c, qint64 lot_code, const Columns& values)
{
    Columns row{{"lot_code", lot_code}};
    row.insert(row.end(), values.begin(), values.end());
    schema::with_amounts_kept("daily_entry_master", row);
    c.insert_row("daily_entry_master", row);
}

// Takes one column list for all rows, so the values of each row must stand in the order of
// columns.
void insert_bag_rows(db::Connection& c, const QStringList& columns, const std::vector<db::Params>& rows)
{
    c.insert_rows("ind_wt_master", columns, rows);
}

QString lot_number_of(db::Connection& c, qint64 lot_code)
{
    const auto l = c.first("SELECT lot_number FROM daily_entry_master WHERE lot_code = ?", {lot_code});
    // A missing lot and a lot without a number both give an empty string; a caller that must tell
    // them apart needs another read.
    return l && !l->is_null("lot_number") ? l->text("lot_number") : QString();
}

// The first bag is the one with the lowest sr_no. It brings its party_id alone, and no row when
// the lot has no bags.
std::optional<db::Row> first_bag_of(db::Connection& c, qint64 lot_code)
{
    return c.first("SELECT party_id FROM ind_wt_master WHERE lot_code = ? ORDER BY sr_no LIMIT 1", {lot_code});
}

namespace {
// Shared by the weight reads below. The condition is joined in as text after WHERE, with bare
// column names and one mark for each entry in params.
Weight bags_weight_where(db::Connection& c, const QString& condition, const db::Params& params)
{
    return Weight::from_db(c.scalar("SELECT " + bag_weight_sum_sql() + " FROM ind_wt_master WHERE " + condition, params));
}
}

Weight bags_weight(db::Connection& c, qint64 lot_code) { return bags_weight_where(c, "lot_code = ?", {lot_code}); }

// Adds the firm to the test of bags_weight, so a lot code of another firm gives 0.
Weight bags_weight_in_firm(db::Connection& c, qint64 fid, qint64 lot_code)
{
    return bags_weight_where(c, "lot_code = ? AND fid = ?", {lot_code, fid});
}

// nullopt also covers a lot that exists but is dated another day, so no answer does not mean that
// the lot is gone.
std::optional<double> bag_count_on_date(db::Connection& c, qint64 lot_code, const QDate& date)
{
    const auto row = c.first("SELECT no_of_bags FROM daily_entry_master WHERE lot_code = ? AND tranct_date = ?",
                             {lot_code, date});
    if (!row) return std::nullopt;
    return row->dbl("no_of_bags");
}

std::optional<double> bag_count(db::Connection& c, qint64 lot_code)
{
    const auto row = c.first("SELECT no_of_bags FROM daily_entry_master WHERE lot_code = ?", {lot_code});
    if (!row) return std::nullopt;
    return row->dbl("no_of_bags");
}

// The day must match as in bag_count_on_date: the rate of a lot dated otherwise is not given.
std::optional<Money> rate_on_date(db::Connection& c, qint64 lot_code, const QDate& date)
{
    const auto row = c.first("SELECT rate FROM daily_entry_master WHERE lot_code = ? AND tranct_date = ?", {lot_code, date});
    if (!row) return std::nullopt;
    return row->money("rate");
}

// A lot without a number returns no row, just like a missing lot, so a row that comes back has a
// number to show.
std::optional<db::Row> rate_and_number(db::Connection& c, qint64 lot_code)
{
    return c.first(
        "SELECT rate, tranct_date, lot_number FROM daily_entry_master WHERE lot_code = ? AND lot_number IS NOT NULL",
        {lot_code});
}

// The figure is read from the bill's lot with the lowest code, which speaks for the whole bill;
// posted_lots_of_day makes the same choice. The firm is not part of the test.
Money extr_of_bill(db::Connection& c, qint64 p_bl_no)
{
    return Money::from_db(
        c.scalar("SELECT extr FROM daily_entry_master WHERE purchase_bill_number = ? ORDER BY lot_code LIMIT 1", {p_bl_no}));
}

// The lowest lot code of the agent's day decides, whatever bill that lot is on; where the day has
// several bills, extr_of_bill is the exact read.
Money extr_of_agent_on_date(db::Connection& c, qint64 hd_id, const QDate& date)
{
    return Money::from_db(c.scalar(
        "SELECT extr FROM daily_entry_master WHERE hd_id = ? AND tranct_date = ? ORDER BY lot_code LIMIT 1", {hd_id, date}));
}

// The value is passed on as a QVariant, so it can be null: either the bill has no lots or its
// first lot has no agent's number.
QVariant agents_bill_of_bill(db::Connection& c, qint64 fid, qint64 p_bl_no)
{
    return c.scalar("SELECT agents_bill_number FROM daily_entry_master WHERE purchase_bill_number = ? AND fid = ? "
                    "ORDER BY lot_code LIMIT 1",
                    {p_bl_no, fid});
}

Weight bill_bags_weight(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date)
{
    // The date picks the lots, not the bags: once a lot is on the bill that day, its bags count
    // whatever date they carry. The firm is bound twice, for the bags and for the lots inside.
    return Weight::from_db(c.scalar("SELECT " + bag_weight_sum_sql() + " FROM ind_wt_master WHERE fid = ? AND lot_code IN "
                                    "(SELECT lot_code FROM daily_entry_master "
                                    " WHERE purchase_bill_number = ? AND tranct_date = ? AND fid = ?)",
                                    {fid, p_bl_no, date, fid}));
}

// Sums the bag count entered on the lots, not the number of bag rows, and includes lots of every
// type and item.
double agent_bags_on_date(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& date)
{
    return c
        .scalar("SELECT COALESCE(SUM(no_of_bags), 0) FROM daily_entry_master "
                "WHERE hd_id = ? AND tranct_date = ? AND fid = ?",
                {hd_id, date, fid})
        .toDouble();
}

db::Rows bags_of_kind(db::Connection& c, qint64 fid, qint64 lot_code, const QDate& date, const QString& weight_column,
                      std::optional<qint64> item_id)
{
    // The column name appears twice in the statement, once to be read and once to be tested for
    // NULL, so it is checked once and kept.
    const QString column = db::checked_identifier(weight_column);
    // With an item the test has a mark and needs a value; without one it is the fixed range up to
    // 2 and needs none. The line that adds item_id to the parameters must follow the same choice:
    // four parameters with an item, three without.
    const QString item = item_id ? "it_id = ?" : "it_id <= 2";
    db::Params p{lot_code, date, fid};
    if (item_id) p.push_back(*item_id);
    // Bags with nothing in the chosen column are left out, so the rows are those weighed under
    // this kind, in the order of their keys.
    return c.query("SELECT sr_no, " + column + " AS w, lot_code FROM ind_wt_master"
                   " WHERE lot_code = ? AND tranct_date = ? AND fid = ? AND " + item + " AND " +
                       column + " IS NOT NULL ORDER BY sr_no",
                   p);
}

QDate last_lot_date(db::Connection& c, qint64 fid)
{
    return db::to_date(c.scalar("SELECT max(tranct_date) FROM daily_entry_master WHERE fid = ?", {fid}));
}

// --- A day's lots -----------------------------------------------------------------------

db::Rows lot_numbers_of_agents(db::Connection& c, qint64 fid, const QDate& date, const std::vector<qint64>& agents)
{
    QStringList marks;
    // Firm and date come first to match their marks; the agents' ids are then added in step with
    // the marks of the IN list.
    db::Params params{fid, date};
    for (qint64 hd_id : agents) {
        marks << "?";
        params.push_back(hd_id);
    }
    // Gives one row for each lot, so a number used twice appears twice, and an agent without lots
    // of type 1 does not appear at all.
    return c.query("SELECT hd_id, lot_number FROM daily_entry_master WHERE fid = ?"
                   " AND tranct_date = ? AND type = 1 AND hd_id IN (" + marks.join(",") + ")",
                   params);
}

// Returns a set, so repeated numbers fold into one and a caller can test a number directly.
std::set<qint64> lot_numbers_of_agent(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& date)
{
    std::set<qint64> stored;
    for (const db::Row& r : c.query("SELECT lot_number FROM daily_entry_master WHERE fid = ? AND hd_id = ?"
                                    " AND tranct_date = ? AND type = 1",
                                    {fid, hd_id, date}))
        stored.insert(r.i64("lot_number"));
    return stored;
}

// Both dates and both rates are included, and a lot without a rate falls in no band. A row comes
// back even when nothing matches, but its sums are then NULL. Quintals and kilos are added apart
// and not carried over: 3 q 60 kg and 2 q 70 kg give 5 and 130, which is 630 kg.
std::optional<db::Row> rate_band_sums(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to,
                                      Money rate_from, Money rate_to)
{
    return c.first("SELECT SUM(no_of_bags) AS bags, SUM(quintal) AS quintal, SUM(kg) AS kg"
                   " FROM daily_entry_master WHERE tranct_date >= ? AND tranct_date <= ? AND fid = ?"
                   " AND rate >= ? AND rate <= ? AND it_id = ?",
                   {from, to, fid, rate_from, rate_to, it_id});
}

// Uses the same conditions as rate_band_sums, so the lots marked are the ones summed there, as
// long as the two are changed together. The mark replaces whatever quality the lots had.
qint64 mark_rate_band(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to, Money rate_from,
                      Money rate_to, const QString& mark)
{
    return c.exec(
        lots::lots_sql("UPDATE daily_entry_master SET qnm = ? WHERE tranct_date >= ? AND tranct_date <= ? AND fid = ?"
                       " AND rate >= ? AND rate <= ? AND it_id = ?"),
        {mark, from, to, fid, rate_from, rate_to, it_id});
}

db::Rows agent_lots_of_day(db::Connection& c, qint64 fid, qint64 agent_id, const QDate& date, qint64 item_id,
                           const QString& condition)
{
    // The weight is a subquery per lot, so a lot without bags still appears, with weight 0. The
    // caller's condition is joined in after the last test: it must begin with " AND" or be empty,
    // and hold no marks, as the parameter list is fixed.
    return c.query(
        "SELECT d.lot_code, d.lot_number, d.no_of_bags, d.rate, d.qnm, d.ans, d.agents_bill_number, "
        "(SELECT " + bag_weight_sum_sql("b") + " FROM ind_wt_master b WHERE b.lot_code = d.lot_code "
        "AND b.tranct_date = d.tranct_date) AS wt "
        "FROM daily_entry_master d WHERE d.hd_id = ? AND d.tranct_date = ? AND d.fid = ? AND d.it_id = ?" +
            condition + " ORDER BY d.lot_code",
        {agent_id, date, fid, item_id});
}

// The bags are summed in a subquery rather than joined: a join would repeat the lot for each bag
// row, and a lot of 10 bags with 10 rows would count as 100. A NULL quality and an empty one fall
// into the same group.
db::Rows day_summary_by_quality(db::Connection& c, qint64 fid, const QDate& date)
{
    // Each lot's bags are found by its code, so the day's summary reads only the day's bags.
    return c.query(
        "SELECT COALESCE(SUM(d.no_of_bags), 0) AS bags, "
        "COALESCE(SUM((SELECT " + bag_weight_sum_sql("b") + " FROM ind_wt_master b WHERE b.lot_code = d.lot_code "
        "AND b.tranct_date = d.tranct_date)), 0) AS wt, COALESCE(d.qnm, '') AS qnm "
        "FROM daily_entry_master d WHERE d.fid = ? AND d.tranct_date = ? "
        "GROUP BY COALESCE(d.qnm, '') ORDER BY COALESCE(d.qnm, '')",
        {fid, date});
}

double bags_of_day(db::Connection& c, qint64 fid, const QDate& date, qint64 item_id)
{
    return c
        .scalar("SELECT COALESCE(SUM(no_of_bags), 0) FROM daily_entry_master WHERE fid = ? AND tranct_date = ? "
                "AND it_id = ?",
                {fid, date, item_id})
        .toDouble();
}

// An aggregate without grouping, so a day without lots still gives a row, with 0 lots and 0 bags.
std::optional<db::Row> day_counts(db::Connection& c, qint64 fid, const QDate& date)
{
    return c.first("SELECT COUNT(*) AS lots, COALESCE(SUM(no_of_bags), 0) AS bags "
                   "FROM daily_entry_master WHERE fid = ? AND tranct_date = ?",
                   {fid, date});
}

// Finds bags by their own firm and date, not through the lots, so it works whether
// delete_lots_of_date has run or not. Clearing a day takes both calls.
void delete_bags_of_date(db::Connection& c, qint64 fid, const QDate& date)
{
    c.exec(lots::bags_sql("DELETE FROM ind_wt_master WHERE fid = ? AND tranct_date = ?"), {fid, date});
}

// Leaves the day's bags in place; the count returned is that of the lots.
db::Changed delete_lots_of_date(db::Connection& c, qint64 fid, const QDate& date)
{
    return c.exec(lots::lots_sql("DELETE FROM daily_entry_master WHERE fid = ? AND tranct_date = ?"), {fid, date});
}

// Covers the lots of all firms and records edit_id. Qualities already entered are kept, since only
// NULL ones match, and a second run finds nothing left to fill.
void fill_empty_quality(db::Connection& c, qint64 edit_id)
{
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET qnm = ?, edit_id = ? WHERE qnm IS NULL"),
           {QString("--"), edit_id});
}

// Confined to one firm. It writes three dashes where fill_empty_quality writes two, and leaves
// edit_id alone.
void fill_empty_quality_of_firm(db::Connection& c, qint64 fid)
{
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET qnm = ? WHERE fid = ? AND qnm IS NULL"),
           {QString("---"), fid});
}

// Each quality is listed once, in order; lots without one are skipped, so the list has no empty
// entry of their making.
QStringList qualities_of_period(db::Connection& c, qint64 fid, qint64 it_id, const QDate& from, const QDate& to)
{
    QStringList out;
    for (const db::Row& r : c.query("SELECT DISTINCT qnm FROM daily_entry_master WHERE tranct_date >= ?"
                                    " AND tranct_date <= ? AND fid = ? AND it_id = ? AND qnm IS NOT NULL ORDER BY qnm",
                                    {from, to, fid, it_id}))
        out << r.text("qnm");
    return out;
}

// --- Weighing the lots again --------------------------------------------------------------

namespace {
// A lot's bags are found by its code (+i.fid: by the firm, the planner would read every bag
// of the firm for each lot).
const QString kLotBagsWeightSql =
    "(SELECT " + bag_weight_sum_sql("i") + " FROM ind_wt_master i WHERE i.lot_code = d.lot_code AND +i.fid = d.fid) AS w";

// Ends in WHERE so that the caller adds its own test on the alias d. It must stay below
// kLotBagsWeightSql: constants of one file are built in the order they stand, and this one takes
// its text from that.
const QString kLotWeightsSql =
    "SELECT d.lot_code, d.quintal, d.kg, d.wt_set, " + kLotBagsWeightSql + " FROM daily_entry_master d WHERE ";

// The posted lots due are few once weighed (their own partial index holds them); a firm that
// keeps no bags at all has none, whatever its lots: the look for a bag of the firm comes
// first, as the outer of the join, so the lots are not read when it finds none.
const QString kPostedLotsDue =
    "SELECT d.lot_code, d.quintal, d.kg, d.wt_set, " + kLotBagsWeightSql +
    " FROM (SELECT 1 AS kept WHERE EXISTS (SELECT 1 FROM ind_wt_master f WHERE f.fid = ?)) g"
    " CROSS JOIN daily_entry_master d WHERE d.fid = ? AND d.purchase_bill_number IS NOT NULL"
    " AND (d.kg >= 100 OR d.wt_set IS NULL)"
    " AND EXISTS (SELECT 1 FROM ind_wt_master b WHERE b.lot_code = d.lot_code AND +b.fid = d.fid)";
}

// Gives the stored quintal and kg beside w, the weight of the bags as they are now, so the caller
// can compare the two.
std::optional<db::Row> lot_weights(db::Connection& c, qint64 fid, qint64 lot_code)
{
    return c.first(kLotWeightsSql + "d.fid = ? AND d.lot_code = ?", {fid, lot_code});
}

// Here the bags' weight comes back as 0 for a lot that has none, so such lots are listed too. A
// lot with kg 130 and wt_set 1 reads as NULL, while one with kg 40 and wt_set 1 keeps its 1.
std::pair<QString, db::Params> unposted_weights_read(qint64 fid)
{
    // A lot of 100 kg or more is weighed again whatever it was marked: its mark read as unset.
    return {"SELECT d.lot_code, d.quintal, d.kg, CASE WHEN d.kg >= 100 THEN NULL ELSE d.wt_set END AS wt_set, " +
                kLotBagsWeightSql + " FROM daily_entry_master d WHERE d.fid = ? AND d.purchase_bill_number IS NULL",
            {fid}};
}

// The firm is bound twice, first for the look for a bag and then for the lots. posted_lots_due
// runs the same text at once.
std::pair<QString, db::Params> posted_lots_due_read(qint64 fid) { return {kPostedLotsDue, {fid, fid}}; }

db::Rows posted_lots_due(db::Connection& c, qint64 fid) { return c.query(kPostedLotsDue, {fid, fid}); }

// Takes a lot off the list in kPostedLotsDue, which holds billed lots with kg of 100 or more or no
// wt_set. The kilos must therefore be the remainder below 100: 1260 kg goes in as 12 quintals and
// 60 kg. Stored as 0 and 1260 it would be due again despite its mark.
void set_weighed(db::Connection& c, qint64 lot_code, double quintals, Weight kg)
{
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET quintal = ?, kg = ?, wt_set = 1 WHERE lot_code = ?"),
           {quintals, kg, lot_code});
}

// Gives each agent's weight as stored on the lots, in kilos: 12 quintals and 60 kg count as 12 *
// 100 + 60 = 1260. A missing part counts as 0.
std::pair<QString, db::Params> agent_weights_of_day_read(qint64 fid, const QDate& date)
{
    return {"SELECT hd_id, SUM(COALESCE(quintal, 0) * 100 + COALESCE(kg, 0)) AS w"
            " FROM daily_entry_master WHERE fid = ? AND tranct_date = ? GROUP BY hd_id",
            {fid, date}};
}

// The counterpart of agent_weights_of_day_read, worked out from the bags. The join needs firm, day
// and lot to agree, so a bag dated differently from its lot is left out, and an agent whose lots
// have no bags has no row here though the other read lists it.
std::pair<QString, db::Params> agent_bag_weights_of_day_read(qint64 fid, const QDate& date)
{
    return {"SELECT d.hd_id, " + bag_weight_sum_sql("i") +
                " AS w FROM ind_wt_master i INNER JOIN daily_entry_master d"
                " ON d.fid = i.fid AND d.tranct_date = i.tranct_date AND d.lot_code = i.lot_code"
                " WHERE d.fid = ? AND d.tranct_date = ? GROUP BY d.hd_id",
            {fid, date}};
}

// --- Left out and empty amounts -------------------------------------------------------------

void clear_left_out_marks(db::Connection& c, qint64 fid)
{
    // Testing for 1 keeps the update to lots that are really marked; a NULL mark stays NULL.
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET is_removed = 0 WHERE is_removed = 1 AND fid = ?"), {fid});
}

// Covers all days of the agent but not billed lots, whose mark stays as it was.
void return_left_out_of_agent(db::Connection& c, qint64 fid, qint64 hd_id)
{
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET is_removed = 0 WHERE hd_id = ? AND fid = ? AND"
                          " purchase_bill_number IS NULL"),
           {hd_id, fid});
}

void zero_empty_amounts(db::Connection& c, qint64 fid)
{
    // The column names come from this fixed list, and one arg() fills both places in the text.
    // Only NULL amounts are set to 0, so entered ones are kept and running it again changes
    // nothing.
    for (const char* col : {"amt1", "amt2", "amt3", "amt4"})
        c.exec(lots::lots_sql(QString("UPDATE daily_entry_master SET %1 = ? WHERE %1 IS NULL AND fid = ?").arg(col)),
               {Money(), fid});
}

// --- The days not yet posted ------------------------------------------------------------------

std::pair<QString, db::Params> agents_without_bill_number_read(qint64 fid)
{
    // Counted on the days the lots not yet numbered stand on only (the days listed): a busy
    // year's other days are not read.
    return {"SELECT tranct_date, COUNT(DISTINCT hd_id) AS n FROM daily_entry_master WHERE fid = ? AND agents_bill_number IS NULL"
            " AND tranct_date IN (SELECT u.tranct_date FROM daily_entry_master u WHERE u.fid = ? AND"
            " u.purchase_bill_number IS NULL) GROUP BY tranct_date",
            {fid, fid}};
}

// Each day is listed once, earliest first, as soon as one lot on it has no bill, even if the rest
// of the day is billed.
std::pair<QString, db::Params> unposted_dates_read(qint64 fid)
{
    return {"SELECT DISTINCT tranct_date FROM daily_entry_master"
            " WHERE fid = ? AND purchase_bill_number IS NULL ORDER BY tranct_date",
            {fid}};
}

// MIN without grouping gives one row even when all is posted, and its value is then NULL, so the
// caller must test the value and not the row.
std::pair<QString, db::Params> earliest_unposted_read(qint64 fid)
{
    return {"SELECT MIN(tranct_date) FROM daily_entry_master WHERE purchase_bill_number IS NULL AND fid = ?", {fid}};
}

// Runs earliest_unposted_read at once, so the two ways of asking cannot drift apart.
QDate earliest_unposted_date(db::Connection& c, qint64 fid)
{
    const auto [sql, params] = earliest_unposted_read(fid);
    return db::to_date(c.scalar(sql, params));
}

// Gives 0 for a firm that has no such number yet; the numbers run over all days, not by year.
std::pair<QString, db::Params> largest_urd_bill_read(qint64 fid)
{
    return {"SELECT COALESCE(MAX(urd_bill_no), 0) FROM daily_entry_master WHERE fid = ? AND urd_bill_no IS NOT NULL",
            {fid}};
}

qint64 largest_urd_bill_no(db::Connection& c, qint64 fid)
{
    const auto [sql, params] = largest_urd_bill_read(fid);
    return c.scalar(sql, params).toLongLong();
}

// Takes the agent's unbilled lots of all days in code order. The is_removed mark is not tested, so
// lots left out of a day's bill are listed as well.
std::vector<qint64> unposted_lot_codes_of_agent(db::Connection& c, qint64 fid, qint64 hd_id)
{
    std::vector<qint64> out;
    for (const db::Row& r : c.query("SELECT DISTINCT lot_code FROM daily_entry_master WHERE hd_id = ? AND fid = ?"
                                    " AND purchase_bill_number IS NULL ORDER BY lot_code",
                                    {hd_id, fid}))
        out.push_back(r.i64("lot_code"));
    return out;
}

// A lot's value is its weight in kilos times its rate: 2 quintals 50 kg at 30 give 250 * 30 =
// 7500. A lot without a rate has a NULL value, which SUM skips.
std::pair<QString, db::Params> day_purchase_value_read(qint64 fid, const QDate& date, qint64 it_id)
{
    // The day's value and the part not yet billed, in one statement.
    const QString value_sql = "(COALESCE(quintal, 0) * 100 + COALESCE(kg, 0)) * rate";
    // The CASE has no ELSE, so billed lots give NULL and drop out of p. When the whole day is
    // billed, p is therefore NULL and not 0, and the same holds for v when the day has no lots.
    return {"SELECT SUM(" + value_sql + ") AS v, SUM(CASE WHEN purchase_bill_number IS NULL THEN " + value_sql +
                " END) AS p FROM daily_entry_master WHERE fid = ? AND tranct_date = ? AND it_id = ?",
            {fid, date, it_id}};
}

// --- The agent's own bill number ------------------------------------------------------------

db::Changed clear_agents_bill_number(db::Connection& c, qint64 fid, const QDate& date, qint64 hd_id, int lot_type,
                                     qint64 it_id)
{
    // Billed lots are excluded, so the number on a posted bill cannot be lost here. The item is
    // part of the test, so another item's lots on the same day keep theirs.
    return c.exec(
        lots::lots_sql("UPDATE daily_entry_master SET agents_bill_number = NULL WHERE hd_id = ?"
                       " AND purchase_bill_number IS NULL AND fid = ? AND type = ? AND tranct_date = ? AND it_id = ?"),
        {hd_id, fid, lot_type, date, it_id});
}

// Numbers the agent's unbilled lots of the day and type. It has no item in its test, unlike
// clear_agents_bill_number, so lots of all items get the number.
db::Changed set_agents_bill_number(db::Connection& c, qint64 fid, const QDate& date, qint64 hd_id, int lot_type,
                                   const QString& number)
{
    return c.exec(lots::lots_sql("UPDATE daily_entry_master SET agents_bill_number = ? WHERE hd_id = ?"
                                 " AND purchase_bill_number IS NULL AND fid = ? AND type = ? AND tranct_date = ?"),
                  {number, hd_id, fid, lot_type, date});
}

// Looks among the agent's billed lots of the year for another day with the same number. The day
// itself is excluded, so billing it again does not clash with its own number. With number 45 on 3
// May and 9 May, asking for 9 May gives 3 May. The earliest such day is returned, nullopt when
// there is none.
std::optional<QDate> agents_bill_number_used_on(db::Connection& c, qint64 hd_id, const QDate& year_from,
                                                const QDate& year_to, const QDate& date, const QString& number)
{
    const auto used = c.first("SELECT tranct_date FROM daily_entry_master WHERE tranct_date >= ? AND tranct_date <= ?"
                              " AND tranct_date <> ? AND hd_id = ? AND purchase_bill_number IS NOT NULL"
                              " AND agents_bill_number = ? ORDER BY tranct_date LIMIT 1",
                              {year_from, year_to, date, hd_id, number});
    if (!used) return std::nullopt;
    return used->date("tranct_date");
}

// --- Posting the day's list of bills ------------------------------------------------------------

namespace {
// The agent's lots of the day not yet on a bill.
const QString kUnbilledAgentLots = " WHERE hd_id = ? AND purchase_bill_number IS NULL AND fid = ? AND type = ?"
                                   " AND tranct_date = ? AND it_id = ?";
}

// Shares kUnbilledAgentLots with stamp_unbilled_lots_of_agent, so the codes read are the ones the
// stamp will reach, provided nothing changes in between. Read them before stamping: afterwards the
// lots are no longer unbilled.
std::pair<QString, db::Params> unbilled_lots_of_agent_read(qint64 fid, qint64 hd_id, int lot_type, const QDate& date,
                                                           qint64 it_id)
{
    return {"SELECT lot_code FROM daily_entry_master" + kUnbilledAgentLots + " ORDER BY lot_code",
            {hd_id, fid, lot_type, date, it_id}};
}

void stamp_unbilled_lots_of_agent(db::Connection& c, qint64 fid, qint64 hd_id, int lot_type, const QDate& date,
                                  qint64 it_id, qint64 p_bl_no, const QString& agents_bill_number,
                                  const Columns& figures)
{
    // The parameters grow in the order of the text: bill and agent's number, then the figures,
    // then the five values of the WHERE clause.
    db::Params p{p_bl_no, agents_bill_number};
    QString sets;
    for (const auto& [column, value] : figures) {
        // Each figure brings its own leading comma, so an empty list leaves a valid statement.
        sets += ", " + column + " = ?";
        p.push_back(value);
    }
    p.insert(p.end(), {hd_id, fid, lot_type, date, it_id});
    // Stamping gives the lots a bill number, which takes them out of the very condition used here;
    // a second call finds nothing and cannot move them to another bill.
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET purchase_bill_number = ?, agents_bill_number = ?" + sets +
                          kUnbilledAgentLots),
           p);
}

// --- Taking a purchase bill back ------------------------------------------------------------

void unbill(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 edit_id)
{
    // Clears the bill number alone. The agent's own number, chk and the round-off stay on the
    // lots, ready for billing again; unbill_and_clear resets those as well.
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET purchase_bill_number = NULL, edit_id = ? WHERE fid = ?"
                          " AND purchase_bill_number = ?"),
           {edit_id, fid, p_bl_no});
}

// Goes further than unbill: the checked mark and the agent's number are wiped too, so the lots
// have to be numbered and checked afresh.
void unbill_and_clear(db::Connection& c, qint64 fid, qint64 p_bl_no, qint64 edit_id)
{
    // The round-off goes back to the 0 a lot is entered with (a start repairs an empty one
    // to 0).
    c.exec(lots::lots_sql(
               "UPDATE daily_entry_master SET purchase_bill_number = NULL, chk = NULL, agents_bill_number = NULL,"
               " rndf = ?, edit_id = ? WHERE fid = ? AND purchase_bill_number = ?"),
           {Money(), edit_id, fid, p_bl_no});
}

void delete_lots_of_bill(db::Connection& c, qint64 fid, qint64 p_bl_no)
{
    // The bags must go first: they are found through the bill's lots, and once those are deleted
    // nothing would lead to the bags any more.
    c.exec(lots::bags_sql(
               "DELETE FROM ind_wt_master WHERE lot_code IN (SELECT lot_code FROM daily_entry_master WHERE fid = ?"
               " AND purchase_bill_number = ?)"),
           {fid, p_bl_no});
    c.exec(lots::lots_sql("DELETE FROM daily_entry_master WHERE fid = ? AND purchase_bill_number = ?"), {fid, p_bl_no});
}

// Lists each bill of type 1 lots once, in no set order. Call it before unbill_of_date, which wipes
// the numbers it reads.
std::vector<qint64> posted_bills_of_date(db::Connection& c, qint64 fid, const QDate& date)
{
    std::vector<qint64> bills;
    for (const db::Row& r : c.query("SELECT DISTINCT purchase_bill_number FROM daily_entry_master WHERE tranct_date = ?"
                                    " AND purchase_bill_number IS NOT NULL AND fid = ? AND type = 1",
                                    {date, fid}))
        bills.push_back(r.i64("purchase_bill_number"));
    return bills;
}

// Frees the lots of type 1 only, the same ones posted_bills_of_date looks at; the day's bills of
// other types, such as the type 4 GST lines, stay posted.
void unbill_of_date(db::Connection& c, qint64 fid, const QDate& date, qint64 edit_id)
{
    c.exec(
        lots::lots_sql(
            "UPDATE daily_entry_master SET purchase_bill_number = NULL, edit_id = ? WHERE tranct_date = ? AND fid = ?"
            " AND type = 1 AND purchase_bill_number IS NOT NULL"),
        {edit_id, date, fid});
}

// Frees all billed lots the agent has on the day, whatever their type or bill;
// unbill_of_agent_bill narrows this to one bill.
void unbill_of_agent_date(db::Connection& c, qint64 fid, const QDate& date, qint64 hd_id, qint64 edit_id)
{
    c.exec(
        lots::lots_sql(
            "UPDATE daily_entry_master SET purchase_bill_number = NULL, edit_id = ? WHERE tranct_date = ? AND fid = ?"
            " AND hd_id = ? AND purchase_bill_number IS NOT NULL"),
        {edit_id, date, fid, hd_id});
}

// Day, agent and bill must all agree, so a bill number given with the wrong agent or day frees
// nothing.
void unbill_of_agent_bill(db::Connection& c, qint64 fid, const QDate& date, qint64 hd_id, qint64 p_bl_no,
                          qint64 edit_id)
{
    c.exec(lots::lots_sql(
               "UPDATE daily_entry_master SET purchase_bill_number = NULL, edit_id = ? WHERE purchase_bill_number = ?"
               " AND tranct_date = ? AND fid = ? AND hd_id = ?"),
           {edit_id, p_bl_no, date, fid, hd_id});
}

// Returns 0 when the bill has no lots, as a null QVariant converts to 0; agent_of_firm_bill keeps
// that case visible as a null value.
qint64 agent_of_bill(db::Connection& c, qint64 fid, qint64 p_bl_no)
{
    return c.scalar("SELECT hd_id FROM daily_entry_master WHERE purchase_bill_number = ? AND fid = ?"
                    " ORDER BY lot_code LIMIT 1",
                    {p_bl_no, fid})
        .toLongLong();
}

// Frees the lots of a bill that are no longer part of it. If bill 12 holds lots 5, 6 and 7 and
// kept is {5, 7}, only lot 6 loses its number. The agent's number stays on the lots freed.
void unbill_except(db::Connection& c, qint64 fid, qint64 p_bl_no, const std::vector<qint64>& kept, qint64 edit_id)
{
    QStringList marks;
    // The kept codes are added after these three because the NOT IN list ends the statement.
    db::Params p{edit_id, fid, p_bl_no};
    for (qint64 code : kept) {
        marks << "?";
        p.push_back(code);
    }
    // With nothing kept the NOT IN clause is left out altogether, so the whole bill is freed and
    // no empty list reaches the database.
    c.exec(lots::lots_sql(
               "UPDATE daily_entry_master SET purchase_bill_number = NULL, chk = NULL, edit_id = ? WHERE fid = ?"
               " AND purchase_bill_number = ?" +
               (marks.isEmpty() ? QString() : " AND lot_code NOT IN (" + marks.join(',') + ")")),
           p);
}

// Works on lots already billed, where set_agents_bill_number touches only unbilled ones.
void set_agents_bill_number_of_bill(db::Connection& c, qint64 fid, qint64 hd_id, qint64 p_bl_no,
                                    const QString& number)
{
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET agents_bill_number = ? WHERE fid = ? AND hd_id = ? AND"
                          " purchase_bill_number = ?"),
           {number, fid, hd_id, p_bl_no});
}

// --- Billing bags bought for parties -----------------------------------------------------------

std::pair<QString, db::Params> first_billing_date_read(qint64 fid)
{
    // Found from the firm's bags bought for a party (few, and indexed apart), each lot then
    // looked up by its code (+d.fid keeps the planner from walking the firm's lots by day for
    // the least day, which reads every lot of the year when none is to bill).
    return {"SELECT MIN(d.tranct_date) AS dt FROM daily_entry_master d WHERE +d.fid = ?"
            " AND d.billed IS NULL AND d.purchase_bill_number IS NOT NULL AND d.lot_code IN"
            " (SELECT w.lot_code FROM ind_wt_master w WHERE w.fid = ? AND w.for_buy = 1)",
            {fid, fid}};
}

// Lists the rates, lowest first, of posted lots still to be billed on that have a bag of the party
// that day. A rate shared by several lots appears once. The firm and the date are bound twice, for
// the lots and for the bags.
db::Rows party_rates_of_day(db::Connection& c, qint64 fid, const QDate& date, qint64 party)
{
    return c.query("SELECT DISTINCT d.rate FROM daily_entry_master d WHERE d.tranct_date = ?"
                   " AND d.fid = ? AND d.rate IS NOT NULL AND d.purchase_bill_number IS NOT NULL"
                   " AND d.billed IS NULL AND d.lot_code IN (SELECT w.lot_code FROM ind_wt_master w"
                   " WHERE w.party_id = ? AND w.fid = ? AND w.tranct_date = ?) ORDER BY d.rate",
                   {date, fid, party, fid, date});
}

// The mark is a db::Param, so NULL can be passed to make the lots billable again: the reads above
// look for billed IS NULL.
void mark_billed(db::Connection& c, qint64 fid, const std::vector<qint64>& lot_codes, const db::Param& billed,
                 qint64 edit_id)
{
    // The codes go out in groups of at most 500, which keeps the number of bound values in one
    // statement bounded: 1200 codes make updates of 500, 500 and 200. Since this can be several
    // statements, the caller's transaction is what makes the marking whole.
    db::for_chunks(lot_codes.size(), 500, [&](size_t from, size_t n) {
        db::Params p{billed, edit_id, fid};
        // Copies the codes from position from up to, but not including, from + n; db::marks(n)
        // below must give as many marks.
        p.insert(p.end(), lot_codes.begin() + qsizetype(from), lot_codes.begin() + qsizetype(from + n));
        c.exec(lots::lots_sql("UPDATE daily_entry_master SET billed = ?, edit_id = ? WHERE fid = ? AND lot_code IN (" +
                              db::marks(n) + ")"),
               p);
    });
}

// --- The day's registers -----------------------------------------------------------------------

db::Rows posted_lots_of_day(const db::Connection& c, qint64 fid, const QDate& day)
{
    // extr is taken from the bill's lowest lot code and repeated on each of its lots, as in
    // extr_of_bill, so it must not be added up over the rows. Weight is given in kilos.
    return c.query(
        "SELECT d.agents_bill_number, d.hd_id, d.lot_number, d.no_of_bags, COALESCE(d.quintal, 0) * 100 + "
        "COALESCE(d.kg, 0) AS kg, d.rate, d.type, (SELECT e.extr FROM daily_entry_master e WHERE "
        "e.purchase_bill_number = d.purchase_bill_number ORDER BY e.lot_code LIMIT 1) AS extr "
        "FROM daily_entry_master d WHERE d.fid = ? AND d.tranct_date = ? AND d.purchase_bill_number IS NOT NULL "
        "ORDER BY d.lot_code",
        {fid, day});
}

// In SQL a NULL buy is neither 1 nor different from 1, so lots whose flag was never set are not
// found; set_buy_flags gives each lot a 0 or 1 first.
bool day_has_billed_lots_not_bought(const db::Connection& c, qint64 fid, const QDate& day)
{
    return c.first("SELECT 1 FROM daily_entry_master WHERE fid = ? AND tranct_date = ? AND buy <> 1 "
                   "AND purchase_bill_number IS NOT NULL LIMIT 1",
                   {fid, day})
        .has_value();
}

// Tests the agent's own number and not the bill number, so a bought lot that is numbered but not
// yet posted already counts.
bool day_has_bought_lots_with_agents_bill(const db::Connection& c, qint64 fid, const QDate& day)
{
    return c.first("SELECT 1 FROM daily_entry_master WHERE fid = ? AND tranct_date = ? AND buy = 1 "
                   "AND agents_bill_number IS NOT NULL LIMIT 1",
                   {fid, day})
        .has_value();
}

// Works out the lots' buy flag afresh from the for_buy marks on their bags, across all firms. One
// marked bag is enough to make the lot a bought one.
db::Changed set_buy_flags(db::Connection& c)
{
    // All flags are cleared first so that lots whose bags are no longer marked fall back to 0. The
    // order matters, as the other way round would wipe the new flags.
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET buy = 0"));
    // The count returned is that of the bought lots alone, not of the lots reset above.
    return c.exec(lots::lots_sql("UPDATE daily_entry_master SET buy = 1 WHERE lot_code IN "
                                 "(SELECT lot_code FROM ind_wt_master WHERE for_buy = 1)"));
}

// A bill comes whole when at least one of its lots that day has the agent's number; its lots
// without one are then listed too. lots_order is joined in as the last sort key, after a comma, so
// it must not be empty.
db::Rows billed_lots_of_period(const db::Connection& c, qint64 fid, const QDate& from, const QDate& to,
                               const QString& lots_order)
{
    return c.query(
        "SELECT d.purchase_bill_number, d.tranct_date, d.quintal, d.kg, d.rate, d.pkng, d.hml, d.wtf, d.vat, d.ces, "
        "d.dal, d.others, d.roundoff FROM daily_entry_master d WHERE d.fid = ? AND d.tranct_date >= ? "
        "AND d.tranct_date <= ? AND d.purchase_bill_number IS NOT NULL AND EXISTS (SELECT 1 FROM daily_entry_master a "
        "WHERE a.fid = d.fid AND a.purchase_bill_number = d.purchase_bill_number AND a.tranct_date = d.tranct_date "
        "AND a.agents_bill_number IS NOT NULL) ORDER BY d.tranct_date, d.purchase_bill_number, " +
            lots_order,
        {fid, from, to});
}

// --- The older commission lots (daily_master) ---------------------------------------------------

db::Rows old_lot_rates_of_day(const db::Connection& c, qint64 fid, const QDate& day)
{
    // Lots without a rate are left out, so each row can be priced.
    return c.query("SELECT lot_no, rt FROM daily_master WHERE fid = ? AND tr_dt = ? "
                   "AND rt IS NOT NULL ORDER BY lot_no",
                   {fid, day});
}

// Only bags already on a bill (k_bl_no set) count, so a buyer whose bags are all unbilled is not
// listed.
db::Rows old_lot_buyers_of_day(const db::Connection& c, qint64 fid, const QDate& day)
{
    return c.query("SELECT DISTINCT m_id FROM ind_wt_master_cmn WHERE tr_dt = ? AND fid = ? "
                   "AND k_bl_no IS NOT NULL ORDER BY m_id",
                   {day, fid});
}

bool day_has_old_lots(const db::Connection& c, qint64 fid, const QDate& day)
{
    return c.first("SELECT 1 FROM daily_master WHERE fid = ? AND tr_dt = ? AND v_no IS NOT NULL LIMIT 1", {fid, day})
        .has_value();
}

// Gives 0 both for a missing lot and for an empty count, since a null value converts to 0.
qint64 old_lot_bags(db::Connection& c, qint64 fid, qint64 lot_no, const QDate& date)
{
    return c.scalar("SELECT bgs FROM daily_master WHERE lot_no = ? AND tr_dt = ? AND fid = ? LIMIT 1", {lot_no, date, fid})
        .toLongLong();
}

Money old_lot_rate(db::Connection& c, qint64 fid, qint64 lot_no, const QDate& date)
{
    return Money::from_db(
        c.scalar("SELECT rt FROM daily_master WHERE tr_dt = ? AND lot_no = ? AND fid = ? LIMIT 1", {date, lot_no, fid}));
}

// Counts rows, one taken as one bag, unlike old_lot_bags, which reads the figure stored on the
// lot.
qint64 old_lot_bags_of_buyer(db::Connection& c, qint64 fid, qint64 lot_no, const QDate& date, qint64 buyer_id)
{
    return c.scalar("SELECT COUNT(*) FROM ind_wt_master_cmn WHERE lot_no = ? AND tr_dt = ? AND fid = ? AND m_id = ?",
                    {lot_no, date, fid, buyer_id})
        .toLongLong();
}

// Sums the bags of all buyers of the lot; the share of one buyer comes from old_lots_of_buyer.
Weight old_lot_weight(db::Connection& c, qint64 fid, qint64 lot_no, const QDate& date)
{
    return Weight::from_db(c.scalar(
        "SELECT COALESCE(SUM(wt), 0) FROM ind_wt_master_cmn WHERE tr_dt = ? AND fid = ? AND lot_no = ?", {date, fid, lot_no}));
}

bool old_lot_is_total_weight(db::Connection& c, qint64 fid, qint64 lot_no, const QDate& date)
{
    // The lot's rows carry no order; a lot is a total-weight lot when they carry the flag.
    return c.scalar("SELECT COALESCE(MAX(ttl_wt), 0) FROM ind_wt_master_cmn WHERE tr_dt = ? AND fid = ? AND lot_no = ?",
                    {date, fid, lot_no})
               .toLongLong() != 0;
}

// Gives the buyer's own share of each lot, by bill. If a lot has 3 bags of 150 in all for this
// buyer and 2 bags of 100 for another, own_bags is 3 and own_wt is 150.
db::Rows old_lots_of_buyer(db::Connection& c, qint64 fid, const QDate& date, qint64 buyer_id)
{
    return c.query(
        "SELECT k_bl_no, lot_no, COUNT(*) AS own_bags, COALESCE(SUM(wt), 0) AS own_wt FROM ind_wt_master_cmn "
        "WHERE tr_dt = ? AND fid = ? AND m_id = ? AND k_bl_no IS NOT NULL "
        "GROUP BY k_bl_no, lot_no ORDER BY k_bl_no, lot_no",
        {date, fid, buyer_id});
}

// Takes the lots in which the buyer has a billed bag but sums the bags of all buyers: in the
// example at old_lots_of_buyer wt is 250. Together the two give a share and its whole.
db::Rows old_lots_whole_of_buyer(db::Connection& c, qint64 fid, const QDate& date, qint64 buyer_id)
{
    // Day and firm are bound twice, for the outer rows and for the inner list of lots. They also
    // stand in the GROUP BY because the subqueries on daily_master refer to them.
    return c.query(
        "SELECT w.lot_no, MAX(w.ttl_wt) AS ttl, COALESCE(SUM(w.wt), 0) AS wt, "
        "  (SELECT d.bgs FROM daily_master d WHERE d.tr_dt = w.tr_dt AND d.fid = w.fid AND d.lot_no = w.lot_no "
        "   LIMIT 1) AS bgs, "
        "  (SELECT d.rt FROM daily_master d WHERE d.tr_dt = w.tr_dt AND d.fid = w.fid AND d.lot_no = w.lot_no "
        "   LIMIT 1) AS rt "
        "FROM ind_wt_master_cmn w WHERE w.tr_dt = ? AND w.fid = ? AND w.lot_no IN "
        "  (SELECT lot_no FROM ind_wt_master_cmn WHERE tr_dt = ? AND fid = ? AND m_id = ? AND k_bl_no IS NOT NULL) "
        "GROUP BY w.lot_no, w.tr_dt, w.fid",
        {date, fid, date, fid, buyer_id});
}

// Reads one row of the voucher without any order, which relies on a voucher's lots sharing one
// agent.
std::optional<qint64> old_lot_agent_of_voucher(db::Connection& c, qint64 fid, qint64 v_no)
{
    const auto row = c.first("SELECT hd_id FROM daily_master WHERE fid = ? AND v_no = ?", {fid, v_no});
    if (!row) return std::nullopt;
    return row->i64("hd_id");
}

// Reads the same lot as agent_of_bill but leaves the value a QVariant, so a bill without lots
// comes back as null instead of 0.
QVariant agent_of_firm_bill(db::Connection& c, qint64 fid, qint64 p_bl_no)
{
    return c.scalar(
        "SELECT hd_id FROM daily_entry_master WHERE fid = ? AND purchase_bill_number = ? ORDER BY lot_code LIMIT 1",
        {fid, p_bl_no});
}

// Adds the day to the test, so a bill number that stands on another day gives a null value.
QVariant agent_of_bill_on_date(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date)
{
    return c.scalar("SELECT hd_id FROM daily_entry_master WHERE fid = ? AND purchase_bill_number = ? "
                    "AND tranct_date = ? ORDER BY lot_code LIMIT 1",
                    {fid, p_bl_no, date});
}

// The type, number and form are read from the lowest lot code and taken to hold for the whole
// bill.
std::optional<db::Row> first_lot_of_bill(db::Connection& c, qint64 fid, qint64 p_bl_no)
{
    return c.first(
        "SELECT type, agents_bill_number, bill_form FROM daily_entry_master WHERE purchase_bill_number = ? AND fid = ? "
        "ORDER BY lot_code LIMIT 1",
        {p_bl_no, fid});
}

// Clears both numbers for the one day; chk, the round-off and edit_id are left as they are, unlike
// in unbill_and_clear.
void unnumber_bill_of_date(db::Connection& c, qint64 fid, qint64 p_bl_no, const QDate& date)
{
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET purchase_bill_number = NULL, agents_bill_number = NULL "
                          "WHERE fid = ? AND purchase_bill_number = ? AND tranct_date = ?"),
           {fid, p_bl_no, date});
}

// A lot counts here once it has the agent's own number, even while its purchase_bill_number is
// still NULL.
bool has_billed_purchases_on(db::Connection& c, qint64 fid, qint64 it_id, const QDate& date)
{
    return c.first("SELECT 1 FROM daily_entry_master WHERE tranct_date = ? AND fid = ? AND it_id = ? "
                   "AND agents_bill_number IS NOT NULL LIMIT 1",
                   {date, fid, it_id})
        .has_value();
}

// --- The agent's day bill ----------------------------------------------------------------------

namespace {
// COALESCE lets a lot whose is_removed was never set count as present; a plain test for 0 would
// drop it. Readers must bind date, firm, agent, item and type in this order.
const QString kDayBillLots = "tranct_date = ? AND fid = ? AND hd_id = ? AND it_id = ? AND type = ?"
                             " AND COALESCE(is_removed, 0) = 0";

// The lots of a bill: by the agent's bill number when one is given (those with a number),
// else the agent's lots not yet billed.
QString day_bill_lots_where(bool by_agents_bill)
{
    // With by_agents_bill the test is only that some agent's number is there, not which one. A
    // caller wanting one particular bill must compare the agents_bill_number that
    // day_bill_lots_read returns.
    return kDayBillLots + (by_agents_bill ? " AND agents_bill_number IS NOT NULL" : " AND purchase_bill_number IS NULL");
}
}

// Lots come by number, with lot_code settling the order of equal numbers, so the bill's lines keep
// the same order at each reading.
std::pair<QString, db::Params> day_bill_lots_read(const QDate& date, qint64 fid, qint64 hd_id, qint64 it_id,
                                                  int lot_type, bool by_agents_bill)
{
    return {"SELECT lot_number, no_of_bags, lot_code, rate, vat_rt, exp1, exp2, exp3, exp4, amt1, amt2,"
            " amt3, amt4, is_edited, agents_bill_number FROM daily_entry_master WHERE " +
                day_bill_lots_where(by_agents_bill) + " ORDER BY lot_number, lot_code",
            {date, fid, hd_id, it_id, lot_type}};
}

// Gives the weights for the lots of day_bill_lots_read, to be matched by lot_code; both use the
// same condition, so they must be called with the same by_agents_bill. A lot without bags has no
// row.
std::pair<QString, db::Params> day_bill_bag_weights_read(const QDate& date, qint64 fid, qint64 hd_id, qint64 it_id,
                                                         int lot_type, bool by_agents_bill)
{
    // The date is bound twice, first for the bags' own day and then for the lots inside the
    // subquery.
    return {"SELECT lot_code, " + bag_weight_sum_sql() +
                " AS w FROM ind_wt_master WHERE tranct_date = ? AND lot_code IN (SELECT lot_code FROM "
                "daily_entry_master WHERE " + day_bill_lots_where(by_agents_bill) + ") GROUP BY lot_code",
            {date, date, fid, hd_id, it_id, lot_type}};
}

// Bills one lot and marks it checked (chk = 1). The bill number is set even when the lot already
// has one, so the caller decides which lots to pass.
void stamp_day_bill_lot(db::Connection& c, qint64 fid, qint64 hd_id, qint64 lot_code, qint64 p_bl_no,
                        const QString& agents_bill_number)
{
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET purchase_bill_number = ?, chk = 1, agents_bill_number = ?"
                          " WHERE fid = ? AND hd_id = ? AND lot_code = ?"),
           {p_bl_no, agents_bill_number, fid, hd_id, lot_code});
}

// Writes one of the bill's expense lines on all of its lots. The lots are found by their bill
// number, so they must be stamped with it beforehand.
void set_expense_line_of_bill(db::Connection& c, qint64 fid, qint64 hd_id, qint64 p_bl_no, int line, Money amount,
                              const db::Param& account, qint64 edit_id)
{
    const QString n = QString::number(line);
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET amt" + n + " = ?, exp" + n + " = ?, edit_id = ?" +
                          kAgentBillLots),
           {amount, account, edit_id, fid, hd_id, p_bl_no});
}

// --- GST purchase bills (their lines are lots of type 4) ---------------------------------------

namespace {
// The screen's own bills and unmarked older ones.
const char* kOwnOrUnmarked = "(bill_form = ? OR bill_form IS NULL)";
}

// The supplier is not part of the test, so two suppliers using the same invoice number can bring
// several bills. Bills without a bill_form match too, whichever form asks.
db::Rows gst_bills_of_invoice(db::Connection& c, qint64 fid, const QString& invoice, const QDate& year_from,
                              const QDate& year_to, const QString& bill_form)
{
    return c.query(QString("SELECT DISTINCT purchase_bill_number FROM daily_entry_master WHERE fid = ? "
                           "AND type = 4 AND party_invoice_number = ? AND purchase_bill_number IS NOT NULL "
                           "AND tranct_date >= ? AND tranct_date <= ? AND ") +
                       kOwnOrUnmarked,
                   {fid, invoice, year_from, year_to, bill_form});
}

// When the supplier's invoice is on more than one bill of the year, the latest day wins, and then
// the highest bill number. 0 means that none was found.
qint64 gst_bill_of_supplier_invoice(db::Connection& c, qint64 fid, qint64 hd_id, const QString& invoice,
                                    const QDate& year_from, const QDate& year_to, const QString& bill_form)
{
    const auto r = c.first(QString("SELECT purchase_bill_number FROM daily_entry_master WHERE fid = ? AND hd_id = ? AND "
                                   "party_invoice_number = ? AND purchase_bill_number IS NOT NULL AND type = 4 AND "
                                   "tranct_date >= ? AND tranct_date <= ? AND ") +
                               kOwnOrUnmarked + " ORDER BY tranct_date DESC, purchase_bill_number DESC LIMIT 1",
                           {fid, hd_id, invoice, year_from, year_to, bill_form});
    return r ? r->i64("purchase_bill_number") : 0;
}

// A bill's lines are gathered into one row: MIN picks one date and one invoice number from them,
// and the totals are added. Lines with grnd_ttl 500 and 250 give a grand of 750. The newest bills
// come first.
db::Rows gst_bills_of_supplier(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& year_from,
                               const QDate& year_to, const QString& bill_form)
{
    return c.query(QString("SELECT purchase_bill_number, MIN(tranct_date) AS dt, MIN(party_invoice_number) AS inv, "
                           "SUM(COALESCE(grnd_ttl, 0)) AS grand FROM daily_entry_master WHERE fid = ? AND hd_id = ? AND "
                           "type = 4 AND purchase_bill_number IS NOT NULL AND tranct_date >= ? AND tranct_date <= ? AND ") +
                       kOwnOrUnmarked +
                       " GROUP BY purchase_bill_number ORDER BY MIN(tranct_date) DESC, purchase_bill_number DESC",
                   {fid, hd_id, year_from, year_to, bill_form});
}

// --- Checking bills -----------------------------------------------------------------------------

void stamp_checked_lot(db::Connection& c, qint64 fid, qint64 hd_id, qint64 lot_code, qint64 p_bl_no,
                       const QString& agents_bill_number, Money round_off, const db::Param& quintals,
                       const db::Param& kg, const db::Param& amount, qint64 edit_id,
                       std::optional<qint64> urd_bill_no)
{
    // The order of these columns fixes the order of the parameter list below; a column added here
    // needs its value at the same place there.
    QString set = "purchase_bill_number = ?, chk = 1, agents_bill_number = ?, rndf = ?, quintal = ?, kg = ?,"
                  " agnt_amt = ?, edit_id = ?";
    db::Params p{p_bl_no, agents_bill_number, round_off, quintals, kg, amount, edit_id};
    // Without a number the column is left out of the statement, so a number stored earlier stays;
    // passing NULL instead would wipe it.
    if (urd_bill_no) {
        set += ", urd_bill_no = ?";
        p.push_back(*urd_bill_no);
    }
    // Added after the optional number, since the WHERE marks come last whether it is there or not.
    p.insert(p.end(), {fid, hd_id, lot_code});
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET " + set + " WHERE fid = ? AND hd_id = ? AND lot_code = ?"), p);
}

// Stores what was entered on the checking screen on all lots of the bill. The lots are found by
// bill number, so stamp_checked_lot has to run first; the values may be NULL.
void set_checked_entries(db::Connection& c, qint64 fid, qint64 hd_id, qint64 p_bl_no, const db::Param& hamali_per_bag,
                         const db::Param& taxable_expense, const db::Param& round_off_typed,
                         const db::Param& all_lots, const db::Param& sub_total_refreshed)
{
    c.exec(lots::lots_sql(
               "UPDATE daily_entry_master SET chk_hml_bag = ?, chk_tax_exp = ?, chk_rndf_typed = ?, chk_all_lots = ?,"
               " chk_sub_total_refreshed = ?" +
               kAgentBillLots),
           {hamali_per_bag, taxable_expense, round_off_typed, all_lots, sub_total_refreshed, fid, hd_id, p_bl_no});
}

// Fills only lots without a rate, so a rate already stored is never replaced. The extra test can
// be appended because kAgentBillLots ends inside its WHERE clause.
void fill_empty_vat_rate_of_bill(db::Connection& c, qint64 fid, qint64 hd_id, qint64 p_bl_no, const db::Param& rate)
{
    c.exec(lots::lots_sql("UPDATE daily_entry_master SET vat_rt = ?" + kAgentBillLots + " AND vat_rt IS NULL"),
           {rate, fid, hd_id, p_bl_no});
}

// Amounts go back to 0 and accounts to NULL, the same rule zero_empty_amounts keeps: an unused
// line has an amount of 0, not an empty one. Call it before set_expense_line_of_bill, or the lines
// just written are lost.
void clear_expense_lines_of_bill(db::Connection& c, qint64 fid, qint64 hd_id, qint64 p_bl_no)
{
    c.exec(
        lots::lots_sql("UPDATE daily_entry_master SET amt1 = ?, amt2 = ?, amt3 = ?, amt4 = ?, exp1 = NULL, exp2 = NULL,"
                       " exp3 = NULL, exp4 = NULL" +
                       kAgentBillLots),
        {Money(), Money(), Money(), Money(), fid, hd_id, p_bl_no});
}

// Tells which of the given lots already stand on a bill; no rows means that none does. codes must
// hold lot codes alone, since one mark is made for each entry.
std::pair<QString, db::Params> numbered_among_read(const db::Params& codes, qint64 fid)
{
    db::Params params = codes;
    // The firm is added after the marks were counted on codes alone, so it pairs with the fid test
    // behind the list.
    params.push_back(fid);
    return {"SELECT lot_code, purchase_bill_number FROM daily_entry_master WHERE lot_code IN (" + db::marks(codes.size()) +
                ") AND fid = ? AND purchase_bill_number IS NOT NULL",
            params};
}

// Lists days that mix items; n is the number of different items, so it is 2 or more. Lots without
// an item do not add to it.
db::Rows dates_with_several_items(db::Connection& c, qint64 fid)
{
    return c.query("SELECT tranct_date, COUNT(DISTINCT it_id) AS n FROM daily_entry_master WHERE fid = ?"
                   " GROUP BY tranct_date HAVING COUNT(DISTINCT it_id) > 1 ORDER BY tranct_date",
                   {fid});
}

// Gives one row for each bill of the day. MIN picks a single agent for it, which is the bill's
// agent as long as its lots share one.
db::Rows bills_of_date(db::Connection& c, qint64 fid, const QDate& date)
{
    return c.query("SELECT purchase_bill_number, MIN(hd_id) AS hd_id FROM daily_entry_master"
                   " WHERE fid = ? AND tranct_date = ? AND purchase_bill_number IS NOT NULL"
                   " GROUP BY purchase_bill_number ORDER BY purchase_bill_number",
                   {fid, date});
}

namespace {
// The lots that count here have a number, a rate and at least one bag of the same item. The item
// is tested on the lot and again on the bag, which is why both reads below bind it_id twice.
const QString kBillCodeLots =
    " FROM daily_entry_master d WHERE d.tranct_date = ? AND d.fid = ? AND d.hd_id = ? AND d.it_id = ?"
    " AND d.lot_number IS NOT NULL AND d.rate IS NOT NULL AND EXISTS (SELECT 1 FROM ind_wt_master i"
    " WHERE i.lot_code = d.lot_code AND i.it_id = ?)";
}

// Grouping rather than DISTINCT allows sorting by the first lot of each number, so they come in
// the order of entry. With "B" on lots 12 and 15 and "A" on lot 14, the result is "B", then "A".
std::pair<QString, db::Params> checked_agents_bill_numbers_read(const QDate& date, qint64 fid, qint64 hd_id,
                                                                qint64 it_id)
{
    return {"SELECT d.agents_bill_number" + kBillCodeLots +
                " AND d.purchase_bill_number IS NOT NULL AND d.agents_bill_number IS NOT NULL"
                " GROUP BY d.agents_bill_number ORDER BY MIN(d.lot_code)",
            {date, fid, hd_id, it_id, it_id}};
}

// Lists the rates still to be billed, each once and in the order of its first lot, not by size.
std::pair<QString, db::Params> unbilled_rates_read(const QDate& date, qint64 fid, qint64 hd_id, qint64 it_id)
{
    return {"SELECT d.rate" + kBillCodeLots + " AND d.purchase_bill_number IS NULL GROUP BY d.rate ORDER BY MIN(d.lot_code)",
            {date, fid, hd_id, it_id, it_id}};
}

// Marks all bags of the lot for one party. The lot's own buy flag does not change here; it follows
// at the next set_buy_flags, while the billing reads look at for_buy directly.
void mark_for_buying(db::Connection& c, qint64 lot_code, qint64 party, qint64 edit_id)
{
    c.exec(lots::bags_sql("UPDATE ind_wt_master SET for_buy = 1, party_id = ?, edit_id = ? WHERE lot_code = ?"),
           {party, edit_id, lot_code});
}

// Puts the party back to 0, not NULL, so a test for bags without a party has to allow for 0.
void unmark_for_buying(db::Connection& c, qint64 lot_code, qint64 edit_id)
{
    c.exec(lots::bags_sql("UPDATE ind_wt_master SET for_buy = 0, party_id = 0, edit_id = ? WHERE lot_code = ?"),
           {edit_id, lot_code});
}

}

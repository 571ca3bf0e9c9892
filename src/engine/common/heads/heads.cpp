/*
 * Gathers the statements on head_master, the table of accounts: lookups by id, name, place or
 * code, changes of a few columns, and lists. Routines that take `fid` keep to that firm; those
 * without it act on matching rows of every firm, so the choice between two similar routines
 * matters. Functions ending in `_read` return a statement and its values without running it.
 * Updates and deletes are passed through heads::sql. Names need not be unique, and the lookups
 * that return the first account of a name order by hd_id, so the lowest id wins.
 */
#include "engine/common/heads/heads.h"
#include "engine/platform/sql_marks.h"

namespace heads {

bool exists(const db::Connection& c, qint64 fid, qint64 hd_id)
{
    // Shares its statement with exists_read, so a direct call and a batched read ask the same
    // question.
    const auto [sql, params] = exists_read(fid, hd_id);
    return c.first(sql, params).has_value();
}

std::pair<QString, db::Params> exists_read(qint64 fid, qint64 hd_id)
{
    return {"SELECT 1 FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, fid}};
}

bool key_of_firm(const db::Connection& c, qint64 fid, qint64 hd_id)
{
    return c.first("SELECT hd_id FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, fid}).has_value();
}

std::vector<qint64> ids_of_firm(const db::Connection& c, qint64 fid, const std::vector<qint64>& ids)
{
    std::vector<qint64> found;
    // Without ids the list would be `IN ()`, which standard SQL does not accept, so the answer is
    // given without a query.
    if (ids.empty()) return found;
    db::Params params{fid};
    for (qint64 id : ids) params.push_back(id);
    for (const db::Row& r :
         c.query("SELECT hd_id FROM head_master WHERE fid = ? AND hd_id IN (" + db::marks(ids.size()) + ")", params))
        found.push_back(r.i64("hd_id"));
    // Ids of other firms are missing from the result, a repeated id does not repeat its row, and
    // the order need not be that of `ids`. Callers must compare by value, not by position.
    return found;
}

std::optional<QString> name_of(const db::Connection& c, qint64 fid, qint64 hd_id)
{
    const auto row = c.first("SELECT hd_nm FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, fid});
    // nullopt means that the firm has no such account; an account whose name is null still gives a
    // value.
    if (!row) return std::nullopt;
    return row->text("hd_nm");
}

std::optional<db::Row> name_and_place(const db::Connection& c, qint64 fid, qint64 hd_id)
{
    return c.first("SELECT hd_nm, pls FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, fid});
}

std::optional<db::Row> row_by_id(const db::Connection& c, qint64 hd_id)
{
    // Selects every column by id alone, so the caller must look at the row's fid if the firm
    // matters.
    return c.first("SELECT * FROM head_master WHERE hd_id = ?", {hd_id});
}

db::Rows parties_with_address(const db::Connection& c, qint64 fid)
{
    // BETWEEN includes both ends, so groups 21 and 22 are read. No order is set.
    return c.query("SELECT hd_id, hd_nm, pls, add1, add2 FROM head_master WHERE fid = ? AND gr_id BETWEEN 21 AND 22",
                   {fid});
}

db::Changed set_name_and_address(db::Connection& c, qint64 fid, qint64 hd_id, const QString& name,
                                 const QString& place, const QString& add1, const QString& add2)
{
    // All four columns are overwritten together, so a caller changing one must pass the present
    // values of the others.
    return c.exec(
        heads::sql("UPDATE head_master SET hd_nm = ?, pls = ?, add1 = ?, add2 = ? WHERE hd_id = ? AND fid = ?"),
        {name, place, add1, add2, hd_id, fid});
}

db::Changed set_state(db::Connection& c, qint64 fid, qint64 hd_id, const QString& state)
{
    return c.exec(heads::sql("UPDATE head_master SET st = ? WHERE hd_id = ? AND fid = ?"), {state, hd_id, fid});
}

db::Changed set_gstn(db::Connection& c, qint64 fid, qint64 hd_id, const QString& gstn)
{
    return c.exec(heads::sql("UPDATE head_master SET gstn = ? WHERE hd_id = ? AND fid = ?"), {gstn, hd_id, fid});
}

db::Changed set_dealer_type(db::Connection& c, qint64 fid, qint64 hd_id, int dealer_type)
{
    return c.exec(heads::sql("UPDATE head_master SET dlr_type = ? WHERE hd_id = ? AND fid = ?"),
                  {dealer_type, hd_id, fid});
}

db::Changed clear_dealer_type(db::Connection& c, qint64 fid, qint64 hd_id)
{
    // Stores 0, not null, so a later test for null does not find the account.
    return c.exec(heads::sql("UPDATE head_master SET dlr_type = 0 WHERE hd_id = ? AND fid = ?"), {hd_id, fid});
}

db::Changed open_at_zero_unless_opened(db::Connection& c, qint64 hd_id)
{
    // A stored value, zero included, is left alone, so running this a second time changes nothing.
    return c.exec(heads::sql("UPDATE head_master SET prct = ? WHERE hd_id = ? AND prct IS NULL"), {Money(), hd_id});
}

db::Changed clear_tds_start(db::Connection& c, qint64 fid, qint64 hd_id)
{
    // Dropping the date and setting the mark happen in one statement, so no reader sees one
    // without the other. The mark stays until one of the clear_cancel_marks routines resets it.
    return c.exec(
        heads::sql("UPDATE head_master SET tds_start_date = NULL, is_cancelled = 1 WHERE hd_id = ? AND fid = ?"),
        {hd_id, fid});
}

db::Changed clear_cancel_marks(db::Connection& c)
{
    // Reaches the accounts of all firms; clear_cancel_marks_of does the same for one. The
    // condition keeps unmarked rows from being rewritten.
    return c.exec(heads::sql("UPDATE head_master SET is_cancelled = NULL WHERE is_cancelled IS NOT NULL"));
}

qint64 add(db::Connection& c, const std::vector<std::pair<QString, db::Param>>& columns)
{
    // Naming the key column is what brings the new account's id back; add_unkeyed leaves it out.
    return c.insert_row("head_master", columns, "hd_id");
}

std::optional<QString> name_in_any_firm(const db::Connection& c, qint64 hd_id)
{
    const auto row = c.first("SELECT hd_nm FROM head_master WHERE hd_id = ?", {hd_id});
    if (!row) return std::nullopt;
    return row->text("hd_nm");
}

QHash<qint64, QString> names_by_id(const db::Connection& c, qint64 fid)
{
    QHash<qint64, QString> names;
    c.each_row("SELECT hd_id, hd_nm FROM head_master WHERE fid = ?", {fid}, [&](db::Row& row) {
        // The columns are read by position, so the select list must keep hd_id first and hd_nm
        // second.
        names.insert(row.at(0).toLongLong(), row.at(1).toString());
        return true;
    });
    return names;
}

std::pair<QString, db::Params> names_read(qint64 fid)
{
    // Accounts that share a name give one entry, so a name from this list does not settle which
    // account is meant.
    return {"SELECT DISTINCT hd_nm FROM head_master WHERE fid = ? ORDER BY hd_nm", {fid}};
}

db::Rows ids_and_names_latest_first(const db::Connection& c, qint64 fid)
{
    return c.query("SELECT hd_id, hd_nm FROM head_master WHERE fid = ? ORDER BY hd_id DESC", {fid});
}

namespace {

// Takes the first row of the statement, so the caller's ORDER BY decides which account wins. No
// row gives nullopt.
std::optional<qint64> first_id(const db::Connection& c, const QString& sql, const db::Params& params)
{
    const auto row = c.first(sql, params);
    if (!row) return std::nullopt;
    return row->i64("hd_id");
}

std::optional<qint64> scalar_id(const db::Connection& c, const QString& sql, const db::Params& params)
{
    const QVariant id = c.scalar(sql, params);
    // No row and a null id are both taken as not found.
    if (!id.isValid() || id.isNull()) return std::nullopt;
    return id.toLongLong();
}

}

std::optional<qint64> first_named_without_place(const db::Connection& c, qint64 fid, const QString& name)
{
    // Matches only a null place. An account whose place is stored as empty text is not found here,
    // but first_named_blank_place finds both kinds.
    return scalar_id(c, "SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ? AND pls IS NULL ORDER BY hd_id",
                     {fid, name});
}

std::optional<qint64> first_named_blank_place(const db::Connection& c, qint64 fid, const QString& name)
{
    // COALESCE turns a null place into empty text, so one comparison covers both ways of having no
    // place.
    return first_id(c, "SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ? AND COALESCE(pls, '') = '' ORDER BY hd_id",
                    {fid, name});
}

std::optional<qint64> first_named_at(const db::Connection& c, qint64 fid, const QString& name, const QString& place)
{
    // A null place is never equal to a value in SQL, so accounts without a stored place cannot
    // match, whatever `place` holds.
    return first_id(c, "SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ? AND pls = ? ORDER BY hd_id",
                    {fid, name, place});
}

std::optional<qint64> first_named(const db::Connection& c, qint64 fid, const QString& name)
{
    // The place is ignored: if accounts 12 and 40 share the name, 12 is returned.
    return scalar_id(c, "SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ? ORDER BY hd_id LIMIT 1", {fid, name});
}

std::optional<IdAndGroup> first_named_with_group(const db::Connection& c, qint64 fid, const QString& name)
{
    // Id and group come from the same row, so the group belongs to the account that first_named
    // would choose.
    const auto row = c.first("SELECT hd_id, gr_id FROM head_master WHERE fid = ? AND hd_nm = ? ORDER BY hd_id", {fid, name});
    if (!row) return std::nullopt;
    return IdAndGroup{row->i64("hd_id"), row->i64("gr_id")};
}

bool name_taken_by_other(const db::Connection& c, qint64 fid, const QString& name, qint64 hd_id)
{
    // The statement selects the constant 1, so a valid value means that a row was found. Leaving
    // out `hd_id` itself lets an account keep its own name without being reported as a clash.
    return c.scalar("SELECT 1 FROM head_master WHERE fid = ? AND hd_nm = ? AND hd_id <> ? LIMIT 1", {fid, name, hd_id})
        .isValid();
}

db::Changed rename(db::Connection& c, qint64 hd_id, const QString& name)
{
    // Nothing here looks for another account of the same name; name_taken_by_other answers that
    // and has to be asked beforehand.
    return c.exec(heads::sql("UPDATE head_master SET hd_nm = ? WHERE hd_id = ?"), {name, hd_id});
}

db::Changed set_group(db::Connection& c, qint64 fid, qint64 hd_id, qint64 gr_id)
{
    return c.exec(heads::sql("UPDATE head_master SET gr_id = ? WHERE hd_id = ? AND fid = ?"), {gr_id, hd_id, fid});
}

db::Changed set_group_and_sub_group(db::Connection& c, qint64 fid, qint64 hd_id, qint64 gr_id, qint64 sub_gr_id,
                                    qint64 edit_id)
{
    return c.exec(
        heads::sql("UPDATE head_master SET gr_id = ?, sub_gr_id = ?, edit_id = ? WHERE hd_id = ? AND fid = ?"),
        {gr_id, sub_gr_id, edit_id, hd_id, fid});
}

db::Changed set_group_of_type(db::Connection& c, qint64 fid, int tp, qint64 gr_id, bool regroup)
{
    // Without `regroup` only accounts with a null group are changed: of two accounts of the type,
    // one with null and one in group 21, only the first gets `gr_id`. A group of 0 is not null and
    // is kept as well.
    const QString sql = QString("UPDATE head_master SET gr_id = ? WHERE tp = ? AND fid = ?") +
                        (regroup ? "" : " AND gr_id IS NULL");
    return c.exec(heads::sql(sql), {gr_id, tp, fid});
}

db::Changed set_flag(db::Connection& c, const QString& column, qint64 hd_id)
{
    return c.exec(heads::sql(QString("UPDATE head_master SET %1 = 1 WHERE hd_id = ?").arg(column)), {hd_id});
}

db::Changed set_flag_in_groups_or_among(db::Connection& c, qint64 fid, const QString& column, const QString& groups,
                                        const std::vector<qint64>& hd_ids)
{
    QString marks;
    db::Params params{fid};
    for (qint64 hd : hd_ids) {
        marks += ", ?";
        params.push_back(hd);
    }
    // The leading 0 keeps the second list valid when `hd_ids` is empty: two ids give `IN (0, ?,
    // ?)`, none gives `IN (0)`. The last condition passes over rows already set to 1, and it needs
    // the IS NULL part because a null compared with 1 is not true.
    return c.exec(heads::sql("UPDATE head_master SET " + column + " = 1 WHERE fid = ? AND (gr_id IN (" + groups +
                             ") OR hd_id IN (0" + marks + ")) AND (" + column + " IS NULL OR " + column + " <> 1)"),
                  params);
}

std::pair<QString, db::Params> creditor_places_read(qint64 fid)
{
    // Only group 21 accounts with both a tin and a place count, and a place shared by several is
    // given once.
    return {"SELECT DISTINCT pls FROM head_master WHERE fid = ? AND gr_id = 21 "
            "AND tin IS NOT NULL AND pls IS NOT NULL ORDER BY pls",
            {fid}};
}

std::pair<QString, db::Params> banks_read(qint64 fid)
{
    // An account with a null group fails the comparison and is left out.
    return {"SELECT hd_id, hd_nm FROM head_master WHERE fid = ? AND gr_id < 4 ORDER BY hd_id", {fid}};
}

db::Changed unlist_farmers(db::Connection& c, qint64 fid)
{
    // An account can have hd_knm filled and also be in group 21 or 22. It is then touched by both
    // this and list_parties, and whichever runs last decides its pmt.
    return c.exec(heads::sql("UPDATE head_master SET pmt = 0 WHERE fid = ? AND hd_knm IS NOT NULL"), {fid});
}

db::Changed list_parties(db::Connection& c, qint64 fid)
{
    return c.exec(heads::sql("UPDATE head_master SET pmt = 1 WHERE fid = ? AND gr_id IN (21, 22)"), {fid});
}

db::Changed unlist(db::Connection& c, qint64 fid, qint64 hd_id)
{
    return c.exec(heads::sql("UPDATE head_master SET pmt = 0 WHERE fid = ? AND hd_id = ?"), {fid, hd_id});
}

db::Changed set_page_no(db::Connection& c, qint64 fid, qint64 hd_id, qint64 page_no)
{
    return c.exec(heads::sql("UPDATE head_master SET page_no = ? WHERE hd_id = ? AND fid = ?"), {page_no, hd_id, fid});
}

std::vector<qint64> expense_account_ids(const db::Connection& c, qint64 fid)
{
    std::vector<qint64> ids;
    // Accounts whose flag is 0 or null are left out, and no order is set.
    for (const db::Row& r : c.query("SELECT hd_id FROM head_master WHERE fid = ? AND is_expense_account = 1", {fid}))
        ids.push_back(r.i64("hd_id"));
    return ids;
}

db::Changed mark_expense(db::Connection& c, qint64 hd_id, qint64 gr_id)
{
    // The flag and the group change together, and the former group is not kept anywhere by this
    // statement.
    return c.exec(heads::sql("UPDATE head_master SET is_expense_account = 1, gr_id = ? WHERE hd_id = ?"),
                  {gr_id, hd_id});
}

db::Changed unmark_expense(db::Connection& c, qint64 hd_id)
{
    // Clears only the flag. The account stays in the group that mark_expense gave it, so a caller
    // wanting another group must set it separately.
    return c.exec(heads::sql("UPDATE head_master SET is_expense_account = 0 WHERE hd_id = ?"), {hd_id});
}

db::Rows groups_in_use(const db::Connection& c, qint64 fid)
{
    // EXISTS gives each group once however many accounts use it, where a plain join would repeat
    // it. The gid settles the order of groups with the same name.
    return c.query("SELECT g.gid, g.gnm, g.pandl, g.balshtcr, g.crpos, g.balshtdr, g.drpos FROM group_master g "
                   "WHERE EXISTS (SELECT 1 FROM head_master h WHERE h.fid = ? AND h.gr_id = g.gid) "
                   "ORDER BY g.gnm, g.gid",
                   {fid});
}

db::Changed clear_cancel_marks_of(db::Connection& c, qint64 fid)
{
    return c.exec(heads::sql("UPDATE head_master SET is_cancelled = NULL WHERE fid = ? AND is_cancelled IS NOT NULL"),
                  {fid});
}

std::optional<QDate> tds_start(const db::Connection& c, qint64 fid, qint64 hd_id)
{
    const auto head = c.first("SELECT tds_start_date FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, fid});
    // A missing account and an account without a start date give the same nullopt, so this cannot
    // serve as a test of existence.
    if (!head || head->is_null("tds_start_date")) return std::nullopt;
    return head->date("tds_start_date");
}

db::Changed set_tds_start(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& day)
{
    // Writes the date alone; an is_cancelled mark left by clear_tds_start is not removed.
    return c.exec(heads::sql("UPDATE head_master SET tds_start_date = ? WHERE hd_id = ? AND fid = ?"),
                  {day, hd_id, fid});
}

db::Changed set_tds_print_dates(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& print_date,
                                const QDate& to_date)
{
    // Both dates are replaced together, so the one that should stay must be passed again.
    return c.exec(heads::sql("UPDATE head_master SET tds_print_date = ?, tds_to_date = ? WHERE hd_id = ? AND fid = ?"),
                  {print_date, to_date, hd_id, fid});
}

bool named(const db::Connection& c, qint64 fid, qint64 hd_id, const QString& name)
{
    return c.first("SELECT 1 FROM head_master WHERE hd_id = ? AND fid = ? AND hd_nm = ?", {hd_id, fid, name})
        .has_value();
}

std::optional<db::Row> name_and_place_in_any_firm(const db::Connection& c, qint64 hd_id)
{
    return c.first("SELECT hd_nm, pls FROM head_master WHERE hd_id = ?", {hd_id});
}

db::Changed put_unlined_on_line_zero(db::Connection& c, qint64 fid)
{
    return c.exec(heads::sql("UPDATE head_master SET ln_no = 0, ln_ordr = 0 WHERE fid = ? AND ln_no IS NULL"), {fid});
}

std::vector<qint64> line_numbers(const db::Connection& c, qint64 fid)
{
    std::vector<qint64> out;
    for (const db::Row& r :
         c.query("SELECT DISTINCT ln_no FROM head_master WHERE fid = ? AND ln_no IS NOT NULL ORDER BY ln_no", {fid}))
        out.push_back(r.i64("ln_no"));
    return out;
}

namespace {

QStringList names_of(const db::Rows& rows)
{
    QStringList out;
    for (const db::Row& r : rows) out << r.text("hd_nm");
    return out;
}

}

QStringList names_like(const db::Connection& c, qint64 fid, const QString& prefix)
{
    // The doubled backslash in the source is one backslash in the statement. It is the escape
    // character of the pattern, so db::like_prefix must escape with the same one for a typed
    // percent sign to be matched as itself.
    return names_of(c.query("SELECT DISTINCT hd_nm FROM head_master WHERE fid = ? AND hd_nm LIKE ? ESCAPE '\\'"
                            " ORDER BY hd_nm",
                            {fid, db::like_prefix(prefix)}));
}

QStringList party_names_like(const db::Connection& c, qint64 fid, const QString& prefix)
{
    // The same search as names_like, narrowed to accounts in groups 21 and 22.
    return names_of(c.query("SELECT DISTINCT hd_nm FROM head_master WHERE fid = ? AND hd_nm LIKE ? ESCAPE '\\'"
                            " AND gr_id IN (21, 22) ORDER BY hd_nm",
                            {fid, db::like_prefix(prefix)}));
}

std::vector<qint64> ids_of_code(const db::Connection& c, qint64 fid, const QString& code)
{
    std::vector<qint64> ids;
    // The code is kept in the column `fax`. Several accounts may carry the same code, hence a
    // list, lowest id first.
    for (const db::Row& r : c.query("SELECT hd_id FROM head_master WHERE fid = ? AND fax = ? ORDER BY hd_id", {fid, code}))
        ids.push_back(r.i64("hd_id"));
    return ids;
}

db::Rows ids_of_codes(const db::Connection& c, qint64 fid, const QStringList& codes)
{
    // One mark is made for each code, so `codes` must hold at least one for the list to be valid
    // SQL. The rows carry fax as well as hd_id, since they come in id order and not in the order
    // of the codes.
    QStringList marks;
    db::Params params{fid};
    for (const QString& code : codes) {
        marks << "?";
        params.push_back(code);
    }
    return c.query("SELECT fax, hd_id FROM head_master WHERE fid = ? AND fax IN (" + marks.join(",") + ") ORDER BY hd_id",
                   params);
}

std::pair<QString, db::Params> agent_details_read(qint64 hd_id)
{
    return {"SELECT tin, pan, pls, mob, ph_off, ph_res FROM head_master WHERE hd_id = ?", {hd_id}};
}

std::pair<QString, db::Params> mobile_read(qint64 hd_id)
{
    return {"SELECT mob FROM head_master WHERE hd_id = ?", {hd_id}};
}

db::Changed set_mobile(db::Connection& c, qint64 hd_id, const QString& mobile)
{
    return c.exec(heads::sql("UPDATE head_master SET mob = ? WHERE hd_id = ?"), {mobile, hd_id});
}

db::Changed set_text(db::Connection& c, qint64 hd_id, const QString& column, const QString& value, qint64 user_id)
{
    // A column name cannot be bound to a mark, so it goes into the text by way of
    // db::checked_identifier, while the value and the ids are bound. The user's id is stored in
    // edit_id by the same statement.
    return c.exec(
        heads::sql("UPDATE head_master SET " + db::checked_identifier(column) + " = ?, edit_id = ? WHERE hd_id = ?"),
        {value, user_id, hd_id});
}

bool exists_named_at(const db::Connection& c, qint64 fid, const QString& name, const QString& place)
{
    // As in first_named_at, an account with a null place does not match.
    return c.first("SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ? AND pls = ?", {fid, name, place})
        .has_value();
}

void add_unkeyed(db::Connection& c, const std::vector<std::pair<QString, db::Param>>& columns)
{
    c.insert_row("head_master", columns);
}

db::Rows columns_in_groups(const db::Connection& c, qint64 fid, const QStringList& columns, qint64 gr_id,
                           qint64 other_gr_id)
{
    // The order by name is completed by hd_id, so accounts with the same name keep a steady order.
    // Passing the same group twice reads just that group.
    return c.query("SELECT " + columns.join(", ") +
                       " FROM head_master WHERE fid = ? AND gr_id IN (?, ?) ORDER BY hd_nm, hd_id",
                   {fid, gr_id, other_gr_id});
}

db::Rows carried_over(const db::Connection& c, qint64 fid)
{
    // Pairs each account's old_hid with its present hd_id; accounts without an old_hid are left
    // out.
    return c.query("SELECT old_hid, hd_id FROM head_master WHERE fid = ? AND old_hid IS NOT NULL "
                   "ORDER BY hd_id",
                   {fid});
}

db::Changed set_group_in_any_firm(db::Connection& c, qint64 hd_id, qint64 gr_id)
{
    return c.exec(heads::sql("UPDATE head_master SET gr_id = ? WHERE hd_id = ?"), {gr_id, hd_id});
}

db::Changed group_the_ungrouped(db::Connection& c, qint64 gr_id)
{
    // Looks for group 0 only. Accounts with a null group are not touched here; set_group_of_type
    // handles those, by type.
    return c.exec(heads::sql("UPDATE head_master SET gr_id = ? WHERE gr_id = 0"), {gr_id});
}

db::Changed set_listed_in_group(db::Connection& c, qint64 fid, qint64 gr_id, bool listed)
{
    // Covers the whole group, so it also overrides what unlist did to a single account in it.
    return c.exec(heads::sql("UPDATE head_master SET pmt = ? WHERE fid = ? AND gr_id = ?"),
                  {listed ? 1 : 0, fid, gr_id});
}

void each_in_name_order(const db::Connection& c, const std::function<bool(db::Row&)>& each)
{
    // `place` is the account's rank from 1, not its pls. Null names count as empty text and hd_id
    // breaks ties, so ranks are the same on each run over the same data. With a null name at id 8,
    // A at id 5 and B at id 3, the ranks are 1, 2 and 3 in that order. Accounts of all firms are
    // ranked together.
    c.each_row("SELECT hd_id, COALESCE(hd_nm, '') AS hd_nm, COALESCE(tp, 0) AS tp, ROW_NUMBER() OVER (ORDER BY "
               "COALESCE(hd_nm, ''), hd_id) AS place FROM head_master ORDER BY place",
               {}, each);
}

std::vector<qint64> first_two_parties_named(const db::Connection& c, qint64 fid, const QString& name)
{
    std::vector<qint64> ids;
    // Two rows are enough to tell the cases apart: no id means no such party, one means the name
    // is unique among them, two means it is ambiguous.
    for (const db::Row& r : c.query("SELECT hd_id FROM head_master WHERE fid = ? AND tp IN (1, 2, 5) AND gr_id IN (21, 22) "
                                    "AND hd_nm = ? ORDER BY hd_id LIMIT 2",
                                    {fid, name}))
        ids.push_back(r.i64("hd_id"));
    return ids;
}

db::Rows codes(const db::Connection& c, qint64 fid)
{
    return c.query("SELECT fax, hd_id FROM head_master WHERE fid = ? AND fax IS NOT NULL", {fid});
}

db::Rows named_in_every_firm(const db::Connection& c, const QString& name)
{
    // Each row carries its fid, since the same name can occur in several firms.
    return c.query("SELECT hd_id, fid FROM head_master WHERE hd_nm = ?", {name});
}

bool key_named_other(const db::Connection& c, qint64 fid, const QString& name, qint64 hd_id)
{
    // The account's own row is left out, as in name_taken_by_other.
    return c.first("SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ? AND hd_id <> ?", {fid, name, hd_id})
        .has_value();
}

QStringList states(const db::Connection& c)
{
    QStringList out;
    // Collects the states of all firms' accounts, each once and in no set order.
    for (const db::Row& r : c.query("SELECT DISTINCT st FROM head_master WHERE st IS NOT NULL")) out << r.text("st");
    return out;
}

db::Changed rename_state(db::Connection& c, const QString& from, const QString& to)
{
    // Acts on all firms. If some accounts already have the state `to`, the two sets merge, and
    // renaming back would move both.
    return c.exec(heads::sql("UPDATE head_master SET st = ? WHERE st = ?"), {to, from});
}

db::Changed rename_by(db::Connection& c, qint64 fid, qint64 hd_id, const QString& name, qint64 edit_id)
{
    // Unlike rename, this keeps to the firm and stores who made the change.
    return c.exec(heads::sql("UPDATE head_master SET hd_nm = ?, edit_id = ? WHERE hd_id = ? AND fid = ?"),
                  {name, edit_id, hd_id, fid});
}

db::Changed remove(db::Connection& c, qint64 fid, qint64 hd_id)
{
    return c.exec(heads::sql("DELETE FROM head_master WHERE hd_id = ? AND fid = ?"), {hd_id, fid});
}

db::Changed remove_unused(db::Connection& c, qint64 fid, qint64 hd_id)
{
    // Deletes by the same two ids as remove. The statement itself does not look at whether the
    // account is in use, so that must be settled before the call.
    return c.exec(heads::sql("DELETE FROM head_master WHERE fid = ? AND hd_id = ?"), {fid, hd_id});
}

db::Rows parties_by_name(const db::Connection& c, qint64 fid)
{
    return c.query("SELECT hd_id, hd_nm FROM head_master WHERE gr_id BETWEEN 21 AND 22 "
                   "AND fid = ? ORDER BY hd_nm, hd_id",
                   {fid});
}

db::Changed put_every_unlined_on_line_zero(db::Connection& c)
{
    return c.exec(heads::sql("UPDATE head_master SET ln_no = 0, ln_ordr = 0 WHERE ln_no IS NULL"));
}

std::optional<qint64> first_of_name(const db::Connection& c, qint64 fid, const QString& name)
{
    // Uses the statement of first_of_name_read, whose order by hd_id makes the first row the
    // lowest id.
    const auto [sql, params] = first_of_name_read(fid, name);
    return first_id(c, sql, params);
}

std::pair<QString, db::Params> first_of_name_read(qint64 fid, const QString& name)
{
    return {"SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ? ORDER BY hd_id", {fid, name}};
}

QVariant largest_old_id(const db::Connection& c, qint64 fid)
{
    // MAX over no rows, or over nulls alone, gives a null value, which the caller must test before
    // using it as a number.
    return c.scalar("SELECT MAX(old_hid) FROM head_master WHERE fid = ?", {fid});
}

db::Rows rows_after(const db::Connection& c, const QVariant& fid, const QVariant& hd_id)
{
    // Strictly greater and in ascending order, so passing the last hd_id already handled continues
    // after it without repeating a row. A null in either value matches nothing.
    return c.query("SELECT * FROM head_master WHERE fid = ? AND hd_id > ? ORDER BY hd_id", {fid, hd_id});
}

void each_where(const db::Connection& c, qint64 fid, const QString& where, const db::Params& where_params,
                const std::function<bool(db::Row&)>& each)
{
    // `where` is added after the firm's condition, so it must begin with a space and AND, or be
    // empty, and may use the alias h. Its values follow the firm's id in the order of its marks.
    db::Params params{fid};
    params.insert(params.end(), where_params.begin(), where_params.end());
    c.each_row("SELECT h.hd_id, h.hd_nm, h.gr_id FROM head_master h WHERE h.fid = ?" + where + " ORDER BY h.hd_nm, h.hd_id",
               params, each);
}

std::pair<QString, db::Params> names_of_read(qint64 fid, const std::vector<qint64>& ids)
{
    // `ids` must not be empty, since each id supplies one mark of the list. Ids that are not the
    // firm's give no row and no order is set, so results have to be matched by hd_id.
    db::Params params{fid};
    for (const qint64 id : ids) params.push_back(id);
    return {"SELECT hd_id, hd_nm FROM head_master WHERE fid = ? AND hd_id IN (" + db::marks(ids.size()) + ")", params};
}

}

/*
 * Fills the shared AppState from g() with the chosen firm's settings, its name and place, and the
 * working year's dates. Selecting a firm sets current_fid, which the name, place and TIN loads
 * then use as their key, so it has to come first. Several reads exist in two forms: one queries at
 * once, the other queues the query on a ReadsTogether and fills the state when its rows arrive.
 * Both forms share the same take_ functions, so the results agree.
 */
#include "engine/common/mdl_firm_year.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"
#include "engine/platform/operator_seam.h"

namespace {

// Run before each firm is read, so that a firm that is not found leaves none of the previous
// firm's settings behind. current_fid and fid_arg are not reset here.
void clear_firm_values(AppState& s)
{
    s.sms_sender_id.clear();
    s.sms_password.clear();
    s.sms_user_name.clear();
    s.firm_short_code.clear();
    s.import_folder.clear();
    s.firm_title.clear();
    s.firm_address.clear();
    s.firm_place_line.clear();
    s.firm_pan.clear();
    s.firm_is_tds = false;
    s.firm_gstn.clear();
    s.firm_is_cash_old = false;
}

// Fills the firm values from one firm_master row; a NULL text column leaves its value
// as cleared.
void take_firm_row(AppState& s, const db::Row& r)
{
    s.current_fid = r.i64("fid");
    s.fid_arg = s.current_fid;
    s.sms_sender_id = r.text("sms");
    s.sms_password = r.text("pw");
    s.sms_user_name = r.text("unm");
    s.firm_short_code = r.text("short_code");
    s.import_folder = r.text("file_path");
    s.firm_title = r.text("ttl");
    s.firm_address = r.text("adrs");
    s.firm_place_line = r.text("pls");
    s.firm_pan = r.text("pan");
    s.firm_is_tds = r.flag("is_tds");
    s.firm_gstn = r.text("gstn");
    s.firm_is_cash_old = r.flag("is_cash_old");
}

// The condition becomes part of the SQL and must hold exactly one placeholder, for the value the
// callers bind.
QString firm_row_read(const QString& condition) { return "SELECT * FROM firm_master WHERE " + condition + " ORDER BY fid LIMIT 1"; }

void take_firm(const std::optional<db::Row>& row)
{
    if (!row) ui::msg_box("The Name of this Firm is Not Saved", ui::vbOKOnly, "Notice");
    else take_firm_row(g(), *row);
}

void select_firm_where(const QString& condition, const db::Param& value)
{
    clear_firm_values(g());
    open_connection();
    take_firm(main_db().first(firm_row_read(condition), {value}));
    close_connection();
}

}

void select_firm_by_name(const QString& name) { select_firm_where("fnm = ?", name); }

void select_firm_by_id(qint64 fid) { select_firm_where("fid = ?", fid); }

// The old values are cleared at once, but the new ones arrive only when the queued read is
// delivered. `row` may be null; otherwise it must stay valid until then, and it ends up empty when
// the firm is not found.
void select_firm_by_id_with(ReadsTogether& reads, qint64 fid, std::optional<db::Row>* row)
{
    clear_firm_values(g());
    open_connection();
    reads.add(firm_row_read("fid = ?"), {fid}, [row](db::Rows&& rows) {
        std::optional<db::Row> r;
        if (!rows.empty()) r = std::move(rows.front());
        // The state is filled first because the next step moves the row out to the caller.
        take_firm(r);
        if (row) *row = std::move(r);
    });
}

namespace {
const char* const kFirmNameAndPlace = "SELECT fnm, pls FROM firm_master WHERE fid = ?";
const char* const kYearPeriod = "SELECT yr_fr, yr_to FROM trnct_master WHERE yr_id = ?";

void take_firm_name_and_place(const std::optional<db::Row>& row)
{
    AppState& s = g();
    if (!row) {
        s.firm_name = QStringLiteral("     ");
    } else {
        s.firm_name = row->text("fnm");
        s.firm_place = row->text("pls");
    }
    s.firm_name_caption = s.firm_name;
    const int amp = s.firm_name_caption.indexOf('&');
    // The caption gets a second "&", so "A & B" becomes "A && B": Qt labels and buttons take a
    // single one as a shortcut mark. firm_name itself keeps the plain text.
    if (amp >= 0) s.firm_name_caption.insert(amp, '&');
}

// Without a row the dates already in the state stay as they were.
void take_year_period(const std::optional<db::Row>& row)
{
    AppState& s = g();
    if (row) {
        s.year_from = row->date("yr_fr");
        s.year_to = row->date("yr_to");
    }
}

std::optional<db::Row> first_of(db::Rows&& rows)
{
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}
}

void load_firm_name_and_place(qint64)
{
    open_connection();
    take_firm_name_and_place(main_db().first(kFirmNameAndPlace, {g().current_fid}));
}

void load_year_period_and_firm()
{
    AppState& s = g();
    if (s.current_yr_id == 0) s.current_yr_id = 1;
    open_connection();
    const qint64 yr_id = s.current_yr_id;
    // Both queries go out in one call and the results are taken by position: rows[0] is the year,
    // rows[1] the firm.
    std::vector<db::Rows> rows = main_db().query_together({{kYearPeriod, {yr_id}}, {kFirmNameAndPlace, {s.current_fid}}});
    take_year_period(first_of(std::move(rows[0])));
    take_firm_name_and_place(first_of(std::move(rows[1])));
}

// The year and firm ids are bound when the reads are queued, so both must be settled before this
// call; a later change of current_fid does not reach the query.
void read_year_period_and_firm_with(ReadsTogether& reads)
{
    AppState& s = g();
    if (s.current_yr_id == 0) s.current_yr_id = 1;
    reads.add(kYearPeriod, {s.current_yr_id}, [](db::Rows&& rows) { take_year_period(first_of(std::move(rows))); });
    reads.add(kFirmNameAndPlace, {s.current_fid},
              [](db::Rows&& rows) { take_firm_name_and_place(first_of(std::move(rows))); });
}

void load_firm_tin_and_type()
{
    AppState& s = g();
    open_connection();
    const FirmTinAndType firm = firm_tin_and_type(main_db(), s.current_fid);
    s.firm_tin = firm.tin;
    s.firm_filing_type = firm.filing_type;
}

FirmTinAndType firm_tin_and_type(db::Connection& c, qint64 fid)
{
    FirmTinAndType firm;
    const auto row = c.first("SELECT tin, f_tp FROM firm_master WHERE fid = ?", {fid});
    if (row) {
        if (!row->is_null("tin")) firm.tin = row->text("tin");
        if (!row->is_null("f_tp")) firm.filing_type = row->text("f_tp");
    }
    return firm;
}

// Reads the period afresh on each call, which also overwrites year_from and year_to in the shared
// state. Both end dates count as inside the year, and an invalid date on any side gives false.
bool date_in_year(const QDate& date)
{
    AppState& s = g();
    load_year_period(s.current_yr_id);
    return date.isValid() && s.year_from.isValid() && s.year_to.isValid() && s.year_from <= date &&
           date <= s.year_to;
}

void load_year_period(qint64 yr_id)
{
    AppState& s = g();
    if (s.current_yr_id == 0) s.current_yr_id = 1;
    open_connection();
    take_year_period(main_db().first(kYearPeriod, {yr_id}));
}

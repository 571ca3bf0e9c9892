#include "engine/app/mdl_firm_year.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db_cache.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/schema_change_counts.h"

namespace {

void clear_firm_values(Session& s)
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
void take_firm_row(Session& s, const db::Row& r)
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

QString firm_row_read(const QString& condition) { return "SELECT * FROM firm_master WHERE " + condition + " ORDER BY fid LIMIT 1"; }

void take_firm(const std::optional<db::Row>& row)
{
    if (!row) ui::msg_box("The Name of this Firm is Not Saved", ui::vbOKOnly, "Notice");
    else take_firm_row(session(), *row);
}

void select_firm_where(const QString& condition, const db::Param& value)
{
    clear_firm_values(session());
    open_connection();
    take_firm(main_db().first(firm_row_read(condition), {value}));
    close_connection();
}

}

void select_firm_by_name(const QString& name) { select_firm_where("fnm = ?", name); }

void select_firm_by_id(qint64 fid) { select_firm_where("fid = ?", fid); }

void select_firm_by_id_with(ReadsTogether& reads, qint64 fid, std::optional<db::Row>* row)
{
    clear_firm_values(session());
    open_connection();
    reads.add(firm_row_read("fid = ?"), {fid}, [row](db::Rows&& rows) {
        std::optional<db::Row> r;
        if (!rows.empty()) r = std::move(rows.front());
        take_firm(r);
        if (row) *row = std::move(r);
    });
}

namespace {

// The firm's name and place and the year's period, kept in the connection's cache
// (db::Cache): used with no wait while the database says nothing changed in its table since
// they were read, whoever changed it, and read again otherwise. A row that is not there is
// kept as such.
struct Kept {
    const char* table;
    const char* columns;   // the first is the key: NULL only when the row is not there
    const char* key;
};
const Kept kFirm{"firm_master", "fid, fnm, pls", "fid"};
const Kept kYear{"trnct_master", "yr_id, yr_fr, yr_to", "yr_id"};

struct KeptRow {
    std::optional<db::Row> row;
};

QString kept_key(const Kept& k, qint64 id) { return QString("firm_year:%1:%2").arg(k.table).arg(id); }

std::shared_ptr<const KeptRow> kept_row(const Kept& k, qint64 id)
{
    return main_db().cache().find<KeptRow>(kept_key(k, id));
}

// The row's read. On a server it also tells what schema::told_columns tell (the table's
// triggers in place: a table made again has none until the start makes it; the session
// still listening; the stamp that a restore or a load past the triggers moves); only then
// is the row kept.
std::pair<QString, db::Params> row_read(const db::Connection& c, const Kept& k, qint64 id)
{
    const QString row = QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(k.columns, k.table, k.key);
    if (c.is_sqlite()) return {row, {id}};
    return {QString("SELECT t.*, r.* FROM (SELECT %1) t LEFT JOIN (%2) r ON 1 = 1")
                .arg(schema::told_columns(c.backend(), {k.table}), row),
            {id}};
}

std::optional<db::Row> take_read(const db::Connection& c, const Kept& k, qint64 id, db::Rows&& rows)
{
    std::optional<db::Row> row;
    bool told = c.is_sqlite();
    if (!rows.empty()) {
        if (!told) told = schema::take_told(c, rows.front());
        if (!rows.front().is_null(k.key)) row = std::move(rows.front());
    }
    if (told) c.cache().keep(kept_key(k, id), std::make_shared<const KeptRow>(KeptRow{row}), {k.table});
    else c.cache().invalidate(kept_key(k, id));
    return row;
}

void take_firm_name_and_place(const std::optional<db::Row>& row)
{
    Session& s = session();
    if (!row) {
        s.firm_name = QStringLiteral("     ");
    } else {
        s.firm_name = row->text("fnm");
        s.firm_place = row->text("pls");
    }
    s.firm_name_caption = s.firm_name;
    const int amp = s.firm_name_caption.indexOf('&');
    if (amp >= 0) s.firm_name_caption.insert(amp, '&');
}

void take_year_period(const std::optional<db::Row>& row)
{
    Session& s = session();
    if (row) {
        s.year_from = row->date("yr_fr");
        s.year_to = row->date("yr_to");
    }
}

// Takes the kept row of `id` when there is one, else adds its read to `reads`.
void take_or_read(ReadsTogether& reads, const Kept& k, qint64 id, void (*take)(const std::optional<db::Row>&))
{
    if (const auto kept = kept_row(k, id)) {
        take(kept->row);
        return;
    }
    db::Connection* c = &main_db();
    const auto [sql, params] = row_read(*c, k, id);
    reads.add(sql, params, [c, &k, id, take](db::Rows&& rows) { take(take_read(*c, k, id, std::move(rows))); });
}

void take_now(const Kept& k, qint64 id, void (*take)(const std::optional<db::Row>&))
{
    run_alone(main_db(), [&](ReadsTogether& reads) { take_or_read(reads, k, id, take); });
}
}

void load_firm_name_and_place(qint64)
{
    open_connection();
    take_now(kFirm, session().current_fid, take_firm_name_and_place);
}

void load_year_period_and_firm()
{
    open_connection();
    run_alone(main_db(), read_year_period_and_firm_with);
}

void read_year_period_and_firm_with(ReadsTogether& reads)
{
    Session& s = session();
    if (s.current_yr_id == 0) s.current_yr_id = 1;
    take_or_read(reads, kYear, s.current_yr_id, take_year_period);
    take_or_read(reads, kFirm, s.current_fid, take_firm_name_and_place);
}

void load_firm_tin_and_type()
{
    Session& s = session();
    open_connection();
    const FirmTinAndType firm = firm_tin_and_type(main_db(), s.current_fid);
    s.firm_tin = firm.tin;
    s.firm_filing_type = firm.filing_type;
}

bool firm_id_by_name(const Books& b, const QString& firm_name)
{
    const std::optional<qint64> fid = firm_id_of_name(b.db, firm_name);
    if (!fid) return false;
    session().current_fid = *fid;
    session().fid_arg = session().current_fid;
    return true;
}

bool firm_id_by_local_name(const Books& b, const QString& local_name)
{
    const std::optional<qint64> fid = firm_id_of_local_name(b.db, local_name);
    if (!fid) {
        ui::msg_box("The Name of this Firm is Not Saved", ui::vbOKOnly, "Notice");
        return false;
    }
    session().current_fid = *fid;
    return true;
}

bool date_in_year(const QDate& date)
{
    Session& s = session();
    load_year_period(s.current_yr_id);
    return date.isValid() && s.year_from.isValid() && s.year_to.isValid() && s.year_from <= date &&
           date <= s.year_to;
}

void load_year_period(qint64 yr_id)
{
    Session& s = session();
    if (s.current_yr_id == 0) s.current_yr_id = 1;
    open_connection();
    take_now(kYear, yr_id, take_year_period);
}

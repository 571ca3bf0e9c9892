#include "engine/app/mdl_start_up.h"
#include "engine/common/firms/firms.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/common/mdl_alter_table.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/schema_versions.h"
#include "engine/platform/files.h"
#include "engine/platform/settings.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <QProcess>

void set_mode_flag() { session().mode_flag = true; }

bool firm_exists()
{
    bool found = false;
    ReadsTogether reads;
    read_firm_exists_with(reads, found);
    reads.run(main_db());
    return found;
}

void read_firm_exists_with(ReadsTogether& reads, bool& found)
{
    open_connection();
    const auto [sql, params] = firms::any_read();
    reads.add(sql, params, [&found](db::Rows&& rows) { found = !rows.empty(); });
}

std::vector<std::pair<qint64, QString>> firm_list()
{
    open_connection();
    std::vector<std::pair<qint64, QString>> out;
    for (const db::Row& r : firms::ids_and_names(main_db()))
        out.emplace_back(r.i64("fid"), r.text("fnm"));
    return out;
}

FileDsn start_up_dsn(const db::Target& t)
{
    FileDsn out{t.backend == db::Backend::SQLite ? 4 : 3, {}, QString()};
    // Each value as the setting (or the program folder) gave it, named as the operator finds
    // it there.
    const auto refused = [&out](const QString& what, const QString& value) {
        const QString why = dsn_value_refusal(value);
        if (!why.isEmpty() && out.refused.isEmpty())
            out.refused = QString("%1 has a value that %2: \"%3\"")
                              .arg(what, why, QString(value).replace('\r', "\\r").replace('\n', "\\n"));
        return !why.isEmpty();
    };
    if (t.backend == db::Backend::SQLite) {
        const QString file = QDir::toNativeSeparators(t.sqlite_file);
        if (!refused("the embedded database's file", file)) out.attributes.emplace_back("DATABASE", file);
        return out;
    }
    const QString in_path = "the setting PATH of section DATABASE in cnI.ini";
    QStringList hosts, ports;
    for (const db::PgServer& s : db::servers_of(t)) {
        refused(s.host.startsWith('/') ? in_path + ", its socket folder," : in_path + ", its host,", s.host);
        hosts << s.host;
        ports << (s.port > 0 ? QString::number(s.port) : QString());
    }
    out.attributes.emplace_back("SERVERNAME", hosts.join(','));
    // libpq takes one port for every host, or one for each.
    if (std::any_of(ports.begin(), ports.end(), [](const QString& p) { return !p.isEmpty(); })) {
        for (QString& p : ports)
            if (p.isEmpty()) p = "5432";
        out.attributes.emplace_back("PORT", ports.join(','));
    }
    out.attributes.emplace_back("DATABASE", t.pg_database);
    // The driver's own SSLmode key, always: without it the driver asks for no TLS where the
    // program (libpq's default) takes it, and it refuses an sslmode in PQOPT beside its own.
    const QString sslmode = db::pg_sslmode_taken(t);
    refused(t.pg_sslmode.isEmpty() ? QString("the environment's PGSSLMODE") : in_path + ", its option \"sslmode\",", sslmode);
    out.attributes.emplace_back("SSLmode", sslmode);
    // The connection's other options go to libpq as they are in PATH, so an outside tool
    // checks the server's certificate as the program does.
    QStringList options;
    const auto option = [&](const char* key, const QString& value) {
        if (value.isEmpty() || refused(in_path + QString(", its option \"%1\",").arg(key), value)) return;
        // A value with a space, a quote or a backslash (a file's path) is quoted as libpq reads it.
        if (!value.contains(QRegularExpression(R"([\s'\\])"))) {
            options << QString("%1=%2").arg(key, value);
            return;
        }
        QString v = value;
        v.replace('\\', "\\\\").replace('\'', "\\'");
        options << QString("%1='%2'").arg(key, v);
    };
    option("target_session_attrs", t.pg_session_attrs);
    option("sslrootcert", t.pg_sslrootcert);
    option("channel_binding", t.pg_channel_binding);
    if (!options.isEmpty()) out.attributes.emplace_back("PQOPT", options.join(' '));
    if (!out.refused.isEmpty()) out.attributes.clear();
    return out;
}

QString write_start_up_dsn()
{
    const FileDsn dsn = start_up_dsn(main_db().link().target());
    const QString name = session().database_name;
    QString refused = dsn.refused;
    if (refused.isEmpty()) refused = write_file_dsn(name, dsn.kind, dsn.attributes);
    else remove_file_dsn(name);
    if (refused.isEmpty()) return QString();
    return QString("The file DSN %1.dsn, through which other programs on this computer open the books, was not written: "
                   "%2, which the ODBC driver would read as the end of the value and the start of another key. "
                   "The program goes on; the first start that finds no such character there writes the DSN "
                   "(see docs/settings.md).")
        .arg(name, refused);
}

void keep_program_files_private()
{
    static const QStringList folders{"BACK UP", "Recent Backup", "updates", "exports", "copies"};
    static const QStringList folder_heads{"XML Files ", "CSV Files Of "};
    static const QStringList file_ends{".sqlite", ".sqlite-wal", ".sqlite-shm", ".sqlite-journal", ".dsn"};
    const QDir dir(platform::program_folder());
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const auto any_case = [&name](const QString& other) { return name.compare(other, Qt::CaseInsensitive) == 0; };
        const bool own = any_case("cnI.ini") || std::any_of(folders.begin(), folders.end(), any_case) ||
                         std::any_of(folder_heads.begin(), folder_heads.end(),
                                     [&name](const QString& h) { return name.startsWith(h, Qt::CaseInsensitive); }) ||
                         std::any_of(file_ends.begin(), file_ends.end(),
                                     [&name](const QString& e) { return name.endsWith(e, Qt::CaseInsensitive); });
        if (own) files::keep_to_owner(dir.filePath(name));
    }
}

namespace {
// The start's own sets of steps, each run once a database (schema_versions.h).
constexpr schema::StepSet kStartColumns{"start_columns", 1};
constexpr schema::StepSet kFirmChooserColumns{"firm_chooser_columns", 1};
constexpr schema::StepSet kYearIds{"year_ids", 1};
}

void add_start_up_columns()
{
    if (schema::is_current(main_db(), kStartColumns)) return;
    ColumnProbe probe(main_db());
    probe.ensure("firm_master", "BIN", "varchar(50)");
    probe.ensure("invoice_Details_master", "PO_NO", "varchar(50)");
    probe.ensure("Cash_book", "is_ginning_tds", "bit");
    probe.ensure("prcs_master", "Received_it_id", "Bigint");
    probe.ensure("prcs_master", "Received_it_nm", "varchar(50)");
    // The count of wrong passwords, before the sign-in opens.
    probe.ensure("login", "wrong_tries", "int");
    probe.ensure("login", "next_try_at", "bigint");
    column_set_applied(probe, kStartColumns);
}

void add_firm_chooser_columns()
{
    db::Connection& c = main_db();
    if (schema::is_current(c, kFirmChooserColumns)) return;
    ColumnProbe probe(c);
    probe.ensure("firm_master", "is_TDS", "Bit");
    probe.ensure("firm_master", "is_cash_old", "Bit");
    probe.ensure("firm_master", "gstn", "varchar(50)");
    column_set_applied(probe, kFirmChooserColumns);
}

void fix_zero_year_ids()
{
    open_connection();
    db::Connection& c = main_db();
    if (c.link().read_only()) return;   // repaired at a start that can write
    // The versions the start's earlier steps applied with nothing to write go with this
    // step's (or alone, where it has run before).
    if (schema::is_current(c, kYearIds)) {
        schema::write_later_versions(c);
        return;
    }
    db::Transaction tx(c);
    for (const char* table : {"daily_master", "ind_wt_master", "ind_wt_master_cmn", "daily_masterr", "ind_wt_masterr"}) {
        if (!has_table(c, table)) continue;
        c.exec(db::writes({table}, QString("UPDATE %1 SET yr_id = 1 WHERE yr_id = 0").arg(table)));
    }
    schema::record_version(c, kYearIds);
    // A repair, no document: its statements and COMMIT go together.
    tx.commit_in_one_wait();
    schema::applied(c, kYearIds);
}

bool start_companion_program()
{
    const QString name = settings::read("COMPANION", "PROGRAM");
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name == "." || name == "..")
        return false;
    const QString path = platform::program_path(name);
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable()) return false;
    return QProcess::startDetached(path, {}, platform::program_folder());
}

QString companion_missing_message()
{
    return "Please Downlaod New Losam Software from Our Web site " + settings::read("COMPANION", "WEB");
}

/*
 * Turns a server name and catalog into a database target, lists the databases found there and
 * starts the backup of the program's own one. BackupServerConnection keeps one connection for the
 * listing, while backup_program_database opens another for the copy, so neither needs the other.
 */
#include "engine/admin/mdl_backup_tool.h"
#include "engine/admin/mdl_backup.h"
#include "engine/platform/settings.h"
#include <QDir>
#include <QFileInfo>

namespace {

db::Target target_of(const QString& server, const QString& catalog)
{
    QString error;
    auto t = db::target_from_path(server.trimmed(), catalog, platform::program_folder(), &error);
    if (!t) throw db::Error(error);
    return *t;
}

// Only the last suffix is dropped: "Q1718.db" gives "Q1718".
QString sqlite_database_name(const db::Target& t) { return QFileInfo(t.sqlite_file).completeBaseName(); }

}

int filter_file_name_key(int code)
{
    switch (code) {
    case '\\': case '/': case ':': case '*': case '?': case '<': case '>': case '|': case '.': case '"':
        return 0;
    default:
        return code;
    }
}

BackupServerConnection::BackupServerConnection(const QString& server, const QString& catalog, BackupAuth auth,
                                               const QString& login, const QString& password)
    : target_(target_of(server, catalog))
{
    // The embedded database is opened directly; auth, login and password are not used.
    if (target_.backend == db::Backend::SQLite) {
        connection_ = std::make_unique<db::Connection>("yb_backup_tool_server", target_, false);
        return;
    }
    // The maintenance database is there on every server, whichever databases it holds.
    db::Target t = target_;
    // Only the copy is redirected; target_ keeps the catalog name that program_database returns.
    t.pg_database = "postgres";
    t.timeout_seconds = 10;
    // With any other choice the user and password stay as target_of gave them.
    if (auth == BackupAuth::server_login) {
        t.pg_user = login;
        t.pg_password = password;
    }
    connection_ = std::make_unique<db::Connection>("yb_backup_tool_server", t, false);
}

BackupServerConnection::~BackupServerConnection() = default;

QStringList BackupServerConnection::database_names() const
{
    if (target_.backend == db::Backend::SQLite) return {sqlite_database_name(target_)};
    QStringList names;
    for (const db::Row& r : connection_->query("SELECT datname FROM pg_database ORDER BY datname"))
        names << r.text("datname").trimmed();
    return names;
}

QString BackupServerConnection::program_database() const
{
    return target_.backend == db::Backend::SQLite ? sqlite_database_name(target_) : target_.pg_database;
}

bool backup_program_database(const QString& server, const QString& catalog, const QString& file,
                             const std::function<bool(const QString&)>& may_replace)
{
    db::Connection c("yb_backup_tool_copy", target_of(server, catalog), false);
    return backup_database(c, file, may_replace);
}

QString backup_tool_folder(const QString& folder_box_text)
{
    const QString folder = QDir::fromNativeSeparators(folder_box_text.trimmed());
    // Both paths are cleaned first, so a trailing slash or a "." part does not prevent the match.
    if (QDir::cleanPath(folder).compare(QDir::cleanPath(platform::program_path("back Up")), Qt::CaseInsensitive) == 0)
        return default_backup_folder();
    return folder;
}

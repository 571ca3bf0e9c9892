/*
 * Connects to a database server named by text, lists its databases and copies the program's own
 * database to a file. The text is first turned into a target; from there SQLite is held as a
 * db::Connection and PostgreSQL as a named Qt connection. An empty pg_connection_ means there is
 * no Qt connection to read or drop. The copy opens a connection of its own from the same text.
 */
#include "admin/mdl_backup_tool.h"
#include "admin/mdl_backup.h"
#include "common/mdl_connection.h"
#include "platform/settings.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

db::Target target_of(const QString& server)
{
    QString error;
    auto t = db::target_from_path(server.trimmed(), current_catalog(), platform::program_folder(), &error);
    if (!t) throw db::Error(error);
    return *t;
}

// Only the last suffix is cut: books.v2.db gives books.v2.
QString sqlite_database_name(const db::Target& t) { return QFileInfo(t.sqlite_file).completeBaseName(); }

}

// Gives 0 for a refused key and the code itself otherwise, so backspace (8) passes. The dot is
// refused too, so no extension can be typed.
int filter_file_name_key(int code)
{
    switch (code) {
    case '\\': case '/': case ':': case '*': case '?': case '<': case '>': case '|': case '.': case '"':
        return 0;
    default:
        return code;
    }
}

BackupServerConnection::BackupServerConnection(const QString& server, BackupAuth auth, const QString& login,
                                               const QString& password)
    : target_(target_of(server))
{
    if (target_.backend == db::Backend::SQLite) {
        sqlite_ = std::make_unique<db::Connection>("yb_backup_tool_server", target_, false);
        return;
    }
    pg_connection_ = "yb_backup_tool_server";
    if (QSqlDatabase::contains(pg_connection_)) QSqlDatabase::removeDatabase(pg_connection_);
    QSqlDatabase d = QSqlDatabase::addDatabase("QPSQL", pg_connection_);
    // The maintenance database is there on every server, whichever databases it holds.
    d.setDatabaseName("postgres");
    if (!target_.pg_host.isEmpty()) d.setHostName(target_.pg_host);
    if (target_.pg_port > 0) d.setPort(target_.pg_port);
    d.setConnectOptions("connect_timeout=10");
    if (auth == BackupAuth::server_login) {
        d.setUserName(login);
        d.setPassword(password);
    }
    const bool opened = d.open();
    d.setPassword(QString());
    if (!opened) {
        const QString why = d.lastError().text();
        // The handle lets go first, since Qt warns when a connection still in use is removed. The
        // throw below leaves the object unfinished, so the destructor will not do this cleanup.
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(pg_connection_);
        pg_connection_.clear();
        throw db::Error(why);
    }
}

BackupServerConnection::~BackupServerConnection()
{
    if (pg_connection_.isEmpty()) return;
    {
        // The inner block ends this handle before removeDatabase, and false keeps the lookup from
        // opening a closed connection.
        QSqlDatabase d = QSqlDatabase::database(pg_connection_, false);
        if (d.isOpen()) d.close();
    }
    QSqlDatabase::removeDatabase(pg_connection_);
}

QStringList BackupServerConnection::database_names() const
{
    if (sqlite_) return {sqlite_database_name(target_)};
    QStringList names;
    QSqlQuery q(QSqlDatabase::database(pg_connection_, false));
    if (!q.exec("SELECT datname FROM pg_database ORDER BY datname")) throw db::Error(q.lastError().text());
    while (q.next()) names << q.value(0).toString().trimmed();
    return names;
}

QString BackupServerConnection::program_database() const
{
    return target_.backend == db::Backend::SQLite ? sqlite_database_name(target_) : target_.pg_database;
}

void backup_program_database(const QString& server, const QString& file)
{
    db::Connection c("yb_backup_tool_copy", target_of(server), false);
    backup_database(c, file);
}

QString backup_tool_folder(const QString& folder_box_text)
{
    const QString folder = QDir::fromNativeSeparators(folder_box_text.trimmed());
    // Cleaned and compared without case, so a trailing slash or other capitals still match.
    if (QDir::cleanPath(folder).compare(QDir::cleanPath(platform::program_path("back Up")), Qt::CaseInsensitive) == 0)
        return default_backup_folder();
    return folder;
}

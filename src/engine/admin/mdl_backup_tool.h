#pragma once
#include <functional>
#include "engine/platform/db.h"
#include <QString>
#include <QStringList>
#include <memory>

// The backup tool's own connection to a database server and the backup of the program's
// database there. The server is named as the DATABASE/PATH setting names it: "." (or
// empty) for the embedded database beside the program, "postgresql://host[:port]" for a
// PostgreSQL server; `catalog` is the current year's database name there ("Q1718"). The copy itself is the backup window's (mdl_backup): online, written
// under a temporary name and put in place only once complete.

// How the tool signs in to the server. The embedded database has no sign-in; a
// PostgreSQL server takes the operator's own account, or a login name and password.
enum class BackupAuth { not_chosen, os_account, server_login };

// The file name box refuses ten characters: \ / : * ? < > | . and the double quote.
// Returns 0 for a refused character, else the code unchanged.
int filter_file_name_key(int code);

class BackupServerConnection {
public:
    // Connects; failure: db::Error with the server's reason. The password is handed to
    // the driver for the sign-in and not kept.
    BackupServerConnection(const QString& server, const QString& catalog, BackupAuth auth, const QString& login, const QString& password);
    ~BackupServerConnection();
    BackupServerConnection(const BackupServerConnection&) = delete;
    BackupServerConnection& operator=(const BackupServerConnection&) = delete;

    // The server's databases by name, ascending (system databases included); the embedded
    // backend has one, the program's own.
    QStringList database_names() const;
    // The name under which the program's own database appears in that list.
    QString program_database() const;

private:
    db::Target target_;
    // The embedded database's file, or the server's maintenance database.
    std::unique_ptr<db::Connection> connection_;
};

// Writes a full copy of the program's database on the named server to `file`, signed in
// as the operator's own account; the older file of that name stays until the copy is
// complete. Failure: db::Error.
// False when the operator kept a file of that name (see backup_database).
bool backup_program_database(const QString& server, const QString& catalog, const QString& file,
                             const std::function<bool(const QString& question)>& may_replace = {});

// The folder box's text as the folder to write to: the default folder "back Up" beside
// the program, as typed in any letter case, is the one on disk.
QString backup_tool_folder(const QString& folder_box_text);

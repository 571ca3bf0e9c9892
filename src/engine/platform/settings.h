#pragma once
#include "engine/platform/program_folder.h"
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The settings file beside the program (see program_folder.h).
namespace settings {

// Path of the settings file "cnI.ini" in the program folder, found without regard to
// letter case; the canonical name when no file exists.
QString settings_file_path();

// One key, read afresh from the file every time (never cached), with an empty default.
// Values are cut to 254 characters; a missing file, section or key reads as "".
// Section and key names match without regard to letter case, as the INI functions did.
QString read(const QString& section, const QString& key);

// A flag is on when its value equals the switch word exactly, letter case included.
bool read_flag(const QString& section, const QString& key, const QString& switch_word);

// What a look at the whole settings file found: whether it was there and could be read,
// and each line the program does not take (a line that is no section, key or comment; a
// key before any section; a key the program does not know, in its section; a key given
// again in its section, of which the program takes the first).
struct FileCheck {
    enum class State { Read, Missing, Unreadable, Empty };
    State state = State::Read;
    QString file;
    QString why;              // Unreadable: the file system's or the text's reason
    QStringList passed_over;  // Read: "line 3 \"PAHT=...\" in [DATABASE]: no such setting"
    bool ok() const { return state == State::Read && passed_over.isEmpty(); }
};
FileCheck check_file();

// Whether the program reads `key` of `section` (letter case aside): the keys of
// docs/settings.md.
bool known_key(const QString& section, const QString& key);

// Writes one key of an INI file (creating file and section as needed). Returns false
// when the file cannot be written.
bool write_ini_value(const QString& file, const QString& section, const QString& key, const QString& value);

}

// Every apostrophe doubled, for the few places that build an SQL or formula literal.
QString escape_quotes(const QString& text);

// 1 -> "Microsoft Access Driver (*.mdb)", 2 -> "SQL Server", 3 -> "PostgreSQL Unicode" (the
// PostgreSQL ODBC driver, Debian's odbc-postgresql), 4 -> "SQLite3" (the SQLite ODBC
// driver, libsqliteodbc), else "".
QString dsn_driver_name(int kind);

// The keys of a file DSN and their values, in the order they are written.
using DsnAttributes = std::vector<std::pair<QString, QString>>;

// Why `value` cannot stand as one value of a file DSN, or "" when it can: it holds a
// character that the file or the ODBC driver reads as the end of a value or the start of
// another (a line break or another control character, "|", ";", "{" or "}": the driver
// gets the file's keys as one ";"-separated list), or begins or ends with a blank (which
// the file's reader drops). Said as it follows "a value that": "holds a line feed".
QString dsn_value_refusal(const QString& value);

// Writes the file DSN "<program folder>/<name>.dsn" (section ODBC: DRIVER, then each key and
// value in order). A value dsn_value_refusal refuses writes nothing: an older DSN of that
// name is removed (it would open other books than the program's), and the refusal is
// returned, naming the key ("the value of its key PQOPT holds \";\""). Otherwise "" (a
// failure to write is passed over).
QString write_file_dsn(const QString& name, int kind, const DsnAttributes& attributes);
// Removes the file DSN "<program folder>/<name>.dsn", where there is one.
void remove_file_dsn(const QString& name);

#pragma once
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include <QtGlobal>
#include <QString>
#include <utility>
#include <vector>

// The steps of the road from the start-up form to the main menu that are not about
// windows: the start-up form's checks and column additions, the firm list, the year-id
// repairs of the start chooser and the companion sales program.

// mode_flag: the session's forms work in their full mode from here on (it only turns on).
void set_mode_flag();

bool firm_exists();
// The same read added to a step's reads (one wait for all): `found` takes its answer.
void read_firm_exists_with(ReadsTogether& reads, bool& found);
// Every firm as (fid, fnm), in the order they were added.
std::vector<std::pair<qint64, QString>> firm_list();

// The file DSN named after the current-year database, for ODBC clients on this machine:
// the driver (a kind of write_file_dsn) and the keys that open the database `t` with it, in
// order: the PostgreSQL driver's SERVERNAME (the hosts, a socket folder, or empty for the
// local socket), PORT, DATABASE and SSLmode (the mode the program's connection takes), with
// PQOPT the rest of the setting's options (the server that takes writes when there are
// several, the certificates, the channel binding); the SQLite driver's DATABASE, the file.
// A value of the setting that the DSN cannot carry as it is (dsn_value_refusal:
// the driver would read a part of it as another key, "sslmode=disable" among them) leaves
// the attributes empty and `refused` naming the setting's option and what it holds.
struct FileDsn {
    int kind = 0;
    DsnAttributes attributes;
    QString refused;
};
FileDsn start_up_dsn(const db::Target& t);
// Writes it for the current-year database in use. Where it cannot be written as the
// setting says (see FileDsn), none is written, an older one is removed, and what to tell
// the operator is returned: the DSN, the option and what its value holds. Otherwise "".
QString write_start_up_dsn();
// The program's own files and folders in its folder, kept to its account alone at every
// start whatever made them (an older release, a copy, the build copying cnI.ini with the
// repository's mode): cnI.ini (the SMS gateway's password), the databases with their logs,
// the DSNs, and the folders "BACK UP", "Recent Backup", "updates", "exports", "copies", the
// return files' "XML Files …" and the statements' "CSV Files Of …" with all they hold (see
// files::keep_to_owner; a link among them is passed over). The program folder itself and
// the report designs are the installer's to set.
void keep_program_files_private();
// Columns that later forms expect and older databases lack.
void add_start_up_columns();
// The firm chooser's column additions to firm_master.
void add_firm_chooser_columns();

// Rows of the older lot tables still carrying year id 0 are given year 1 (every firm,
// one transaction). A table this database lacks is skipped.
void fix_zero_year_ids();

// The companion sales program: the executable named by cnI.ini COMPANION/PROGRAM in the
// program folder. A name with a folder part is refused, so nothing outside the program
// folder is ever started. False when it is missing or could not be started.
bool start_companion_program();
// What the start chooser shows when the companion program cannot be started (the
// maker's web address is COMPANION/WEB).
QString companion_missing_message();

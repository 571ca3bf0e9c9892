#pragma once
#include <functional>
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include <QDate>
#include <QString>

// Backups of the current-year database and the note of the days a backup reaches.
// Shared by the backup window and the backup tool.

// The name the operator typed, as the backup file is named: without surrounding blanks,
// in capitals.
QString backup_base_name(const QString& typed);
// A name that keeps the file inside the chosen folder: not empty, no "\", "/", ":",
// "..", or control character.
bool backup_name_is_safe(const QString& typed);
// Why the typed name is refused, as the "Error" box says it, or empty: a folder separator,
// ":" or "..", or a name a file system would misread (files::name_refusal: a direction
// control, a Windows device name such as CON).
QString backup_name_refusal(const QString& typed);
// The question to ask before the backup replaces `file`, or empty when there is nothing to
// ask: no file there, or an earlier backup (replaced without a question, as backups are).
QString backup_replace_question(const QString& file);
// "<folder>/<NAME>.bak"; empty when the name is not safe or the folder box is empty.
QString backup_file_path(const QString& folder, const QString& typed_name);

// Writes a complete, consistent copy of the database behind `c` to `file` while it stays
// in use: SQLite as a database file (VACUUM INTO), PostgreSQL as a pg_dump archive
// (custom format, for pg_restore). The copy is written under a temporary name beside
// `file` and replaces an older file of that name only once it is complete, so a failed
// backup leaves the older file as it was; a symbolic link at `file` is refused and nothing
// is written through it. Failure: db::Error saying why.
// A file of that name that is no backup (backup_replace_question) is replaced only when
// `may_replace`, given the question, says so; otherwise nothing is written and false is
// returned. Without `may_replace` it is replaced.
bool backup_database(db::Connection& c, const QString& file,
                     const std::function<bool(const QString& question)>& may_replace = {});

// The folder `name` directly inside `parent`, found in any letter case; `parent/name`
// when there is none.
QString folder_in_any_case(const QString& parent, const QString& name);
// The default backup folder "back Up" beside the program.
QString default_backup_folder();
// Creates the default backup folder (as "BACK UP") when the program folder has none of
// that name in any letter case. A failure is passed over.
void ensure_default_backup_folder();

// The name box's first text: today as "dd-mm-yyyy", followed by the last journal date of
// all firms of the books' database in brackets when the journal has rows:
// 15-03-2018(14-03-2018).
QString default_backup_name(const Books& b, const QDate& today);

// recent_backup_text: "P-" and the day and month of the current firm's last purchase,
// " S-" and its last sale bill, " Cash-" and its last hand voucher ("P-1503 S-1403
// Cash-1503"); a part without a date is left out. A firm id of 0 reads firm 1.
QString recent_dates_text(const Books& b);
// Stores recent_dates_text(b) on the firm's row (firm 1 for an id of 0; the column added
// to an older database) and leaves exactly one empty note file "<text>.txt" in "Recent
// Backup" beside the program ("P- S- Cash-.txt" for a firm without purchases, sales or hand
// vouchers: ".txt" alone would be a hidden file). Failures are passed over: the backup
// itself is done.
void save_recent_backup(const Books& b);
// Deletes every file directly in the folder, read-only ones too, and every link there as a
// link (never what it points to, whose mode is not touched either); sub-folders are left.
// True when the folder then holds no file; false when it does not exist.
bool empty_folder(const QString& folder);

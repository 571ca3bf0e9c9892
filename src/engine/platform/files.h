#pragma once
#include <QByteArray>
#include <QString>

// Files the program writes at a name: refused where the name would be misread, written
// whole, never through a symbolic link planted at the name, and made for their owner
// alone to read and write (mode 0600). The folder a file is written into is opened without
// following a symbolic link at any part of its path below the program's folder (each part
// opened in the one before it), and written in through what was opened; a folder outside
// the program's folder (one the operator chose) is taken as it is named.
namespace files {

// Why `name` (one name, no folder) is no name to write under, or empty when it is fine:
// empty, "." or "..", a folder separator or a character the Windows file systems refuse
// (< > : " | ? * and the control characters), a direction control that makes a name read
// other than it is stored (U+202E shows "exe.txt" as "txt.exe"; U+200E, U+200F, U+061C,
// U+202A to U+202E, U+2066 to U+2069) or another character that is not seen (U+200B and
// the other zero-width and format characters), a trailing dot or blank (Windows drops
// them), or a device name of Windows (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to COM9
// and LPT0 to LPT9 with the superscripts 1, 2 and 3 as well, with any extension and in
// any letter case). Every name the program writes under is checked here.
QString name_refusal(const QString& name);

// A symbolic link stands at `path` (the link itself, not what it points to).
bool is_link(const QString& path);

// Writes `bytes` to `path` whole: into a new temporary file beside it, made in the folder
// opened once (never through a link), then put in the name's place. A symbolic link at the
// name is refused and left as it is, as is anything there that is not a plain file. The
// folder must exist. On failure false, and `error` says what failed.
bool write_whole(const QString& path, const QByteArray& bytes, QString* error);

// The same for a file that another step writes: `temp` (a new name beside `path`, from
// temp_beside) is put in the name's place. A link at either name is refused.
QString temp_beside(const QString& path);
bool put_in_place(const QString& temp, const QString& path, QString* error);
// Makes `path` a new empty file (none of that name there before, a link among them), for a
// step that writes into it by its name; false and `error` when it cannot.
bool create_new(const QString& path, QString* error);
// The same, open for writing: the file's descriptor (the caller closes it), or -1.
int open_new(const QString& path, QString* error);

// Makes the folder and the folders above it that are missing, for their owner alone (mode
// 0700); false and `error` when it cannot, or when a part of it is a symbolic link (see
// below).
bool make_folder(const QString& folder, QString* error);
// Removes the file `path` (a link there itself, never what it points to).
bool remove(const QString& path);
// Takes the group's and others' rights from what stands at `path`: a file, or a folder and
// everything in it, folders below it included (a file 0644 becomes 0600, a folder 0755
// 0700; an owner's read-only file stays read-only). A symbolic link is passed over, at the
// name or anywhere below it, and nothing is changed through one; the folder `path` is in is
// opened as make_folder opens it. Only what the program's account owns is changed. False
// when something could not be changed.
bool keep_to_owner(const QString& path);

// Removes every entry directly in `folder` that is not a folder (a link itself, whatever it
// points to, never anything through it: nothing there is opened or has its mode changed),
// the folder opened as make_folder opens it. True when no such entry is left; false when
// the folder cannot be opened.
bool remove_files_in(const QString& folder);

}

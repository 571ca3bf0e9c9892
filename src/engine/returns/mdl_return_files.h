#pragma once
#include <QByteArray>
#include <QString>

// Writes a return file whole: its folder is made when missing and the bytes go to a
// temporary file that replaces `path` only once all of them are written, so a failed
// write leaves an earlier file of that name as it was. The file at the return's own name
// is replaced without a question (it is the program's); a symbolic link there, or at any
// folder of the path below the program's folder, is refused and nothing is written
// through it. On failure `error` (when given) says what failed and
// false is returned.
bool write_return_bytes(const QString& path, const QByteArray& bytes, QString* error);

#pragma once
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// A file of the source tree (tests/data, reports), found through YB_SOURCE_DIR, which
// CTest sets; compiled-in paths are relative under the compiler cache and cannot be used.
inline QString source_file(const QString& relative)
{
    QString root = qEnvironmentVariable("YB_SOURCE_DIR");
    if (root.isEmpty()) root = QDir::currentPath();
    return QDir(root).filePath(relative);
}

// Copies the report designs of reports/ whose file names match `patterns` ("ledger.json",
// "GST_*.json") into `folder` (a program folder's Reports, made when missing), replacing
// any there. False when a pattern matches no design or a copy fails.
inline bool stage_designs(const QString& folder, const QStringList& patterns)
{
    QDir().mkpath(folder);
    const QDir designs(source_file("reports"));
    bool ok = true;
    for (const QString& pattern : patterns) {
        const QStringList files = designs.entryList({pattern}, QDir::Files | QDir::CaseSensitive);
        ok = !files.isEmpty() && ok;
        for (const QString& file : files) {
            QFile::remove(QDir(folder).filePath(file));
            ok = QFile::copy(designs.filePath(file), QDir(folder).filePath(file)) && ok;
        }
    }
    return ok;
}

#pragma once
#include <QDir>
#include <QString>

// A file of the source tree (tests/data, reports), found through YB_SOURCE_DIR, which
// CTest sets; compiled-in paths are relative under the compiler cache and cannot be used.
inline QString source_file(const QString& relative)
{
    QString root = qEnvironmentVariable("YB_SOURCE_DIR");
    if (root.isEmpty()) root = QDir::currentPath();
    return QDir(root).filePath(relative);
}

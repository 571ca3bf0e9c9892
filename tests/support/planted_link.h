#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// A symbolic link planted at `at` (its folder made), pointing to the file `outside` that
// holds "kept": what a writer must refuse, leaving `outside` as it was.
inline bool plant_link(const QString& outside, const QString& at)
{
    QFile o(outside);
    if (!QDir().mkpath(QFileInfo(at).absolutePath()) || !o.open(QIODevice::WriteOnly) || o.write("kept") != 4) return false;
    o.close();
    return QFile::link(outside, at);
}

// The file a planted link points to was left as it was.
inline bool still_kept(const QString& outside)
{
    QFile o(outside);
    return o.open(QIODevice::ReadOnly) && o.readAll() == "kept";
}

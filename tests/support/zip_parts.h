#pragma once
#include <QByteArray>
#include <QString>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// One part of a zip package (a workbook's styles or sheet XML); empty when missing.
inline QByteArray zip_part(const QString& path, const QString& name)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name)) return QByteArray();
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

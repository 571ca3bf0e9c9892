#include "engine/returns/mdl_return_files.h"
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

bool write_return_bytes(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error) *error = "The folder " + QDir::toNativeSeparators(folder) + " cannot be made";
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = QDir::toNativeSeparators(path) + ": " + file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

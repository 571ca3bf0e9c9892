#include "engine/returns/mdl_return_files.h"
#include "engine/platform/files.h"
#include <QDir>
#include <QFileInfo>

bool write_return_bytes(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error) *error = "The folder " + QDir::toNativeSeparators(folder) + " cannot be made";
        return false;
    }
    return files::write_whole(path, bytes, error);
}

#include "engine/returns/mdl_return_files.h"
#include "engine/platform/files.h"
#include <QDir>
#include <QFileInfo>

bool write_return_bytes(const QString& path, const QByteArray& bytes, QString* error)
{
    // The firm's folder and the return's, never a link planted at either.
    if (!files::make_folder(QFileInfo(path).absolutePath(), error)) return false;
    return files::write_whole(path, bytes, error);
}

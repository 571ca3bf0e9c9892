/*
 * Answers the program folder as the override when a non-empty one is set, else as the executable's
 * folder; setting an empty override restores the default.
 */
#include "engine/platform/program_folder.h"
#include <QCoreApplication>
#include <QDir>

namespace {
QString& folder_override()
{
    static QString f;
    return f;
}
}

namespace platform {

QString program_folder()
{
    if (!folder_override().isEmpty()) return folder_override();
    return QCoreApplication::applicationDirPath();
}

void set_program_folder(const QString& folder) { folder_override() = folder; }

QString program_path(const QString& relative) { return QDir(program_folder()).filePath(relative); }

}

/*
 * Turns the DATABASE settings and the screens' switches into values and into texts for the
 * program's start. The path is resolved by db::target_from_path with the current catalog and the
 * program folder, the same way the pool's opening resolves it, so the texts speak of the database
 * that opening would take. No result is kept here, so two calls can differ when the settings
 * change between them.
 */
#include "engine/app/mdl_connection.h"
#include "engine/platform/settings.h"
#include <QDir>
#include <QFileInfo>
#include <algorithm>

int database_timeout_seconds()
{
    // Read as 64 bits and capped before the narrowing to int: "3000000000" still parses and gives
    // 86400, while "1.5", "abc" and "-5" fall back to 60.
    bool ok = false;
    const qint64 seconds = settings::read("DATABASE", "TIMEOUT").trimmed().toLongLong(&ok);
    if (!ok || seconds <= 0) return db::Target::kDefaultTimeoutSeconds;
    return int(std::min<qint64>(seconds, db::Target::kMaxTimeoutSeconds));
}

namespace {
// The database the setting DATABASE/PATH names, in the operator's words.
QString database_named(const QString& path)
{
    QString error;
    const auto t = db::target_from_path(path, current_catalog(), platform::program_folder(), &error);
    // A path that gives no target still yields a phrase, with the reason, so the notice can be
    // completed.
    if (!t) return QString("none: %1").arg(error);
    if (t->backend == db::Backend::SQLite)
        return QString("the embedded database \"%1\"").arg(QDir::toNativeSeparators(t->sqlite_file));
    return QString("the database %1 on the server \"%2\"").arg(t->pg_database, path.trimmed());
}
}

QString settings_notice()
{
    const settings::FileCheck check = settings::check_file();
    if (check.ok()) return QString();
    const QString file = QDir::toNativeSeparators(check.file);
    QString found;
    switch (check.state) {
    case settings::FileCheck::State::Missing: found = QString("The settings file \"%1\" was not found.").arg(file); break;
    case settings::FileCheck::State::Unreadable:
        found = QString("The settings file \"%1\" cannot be read: %2.").arg(file, check.why);
        break;
    case settings::FileCheck::State::Empty: found = QString("The settings file \"%1\" is empty.").arg(file); break;
    // The file was read but is not in order, so its accepted settings still count.
    case settings::FileCheck::State::Read:
        // Both texts go in by one arg call, so a "%1" inside a passed-over line is not filled in.
        found = QString("The settings file \"%1\" has lines the program does not take; they are passed over:\n%2")
                    .arg(file, check.passed_over.join("\n"));
        break;
    }
    QString path = settings::read("DATABASE", "PATH");
    // Worked out before the fallback below, after which the path is never empty.
    const bool read_path = check.state == settings::FileCheck::State::Read && !path.trimmed().isEmpty();
    // The same fallback open_connection uses for an empty path.
    if (path.trimmed().isEmpty()) path = ".";
    return found + "\n" +
           QString("The program goes on with %1%2, and every setting it did not read at its default.")
               .arg(database_named(path), read_path ? QString() : QString(" (no DATABASE/PATH was read)")) +
           "\nIf this computer keeps its books elsewhere, close the program and put back its settings file "
           "(see docs/settings.md).";
}

QString database_link_notice()
{
    const auto t = db::target_from_path(settings::read("DATABASE", "PATH"), current_catalog(),
                                        platform::program_folder(), nullptr);
    return t ? db::unverified_link_notice(*t) : QString();
}

QString embedded_database_to_make()
{
    QString path = settings::read("DATABASE", "PATH");
    const auto t = db::target_from_path(path, current_catalog(), platform::program_folder(), nullptr);
    // Answers usefully only before open_connection, since once the file exists the result is
    // empty.
    if (!t || t->backend != db::Backend::SQLite || QFileInfo::exists(t->sqlite_file)) return QString();
    return t->sqlite_file;
}

QString read_font_name() { return settings::read("FONT", "NAME"); }
bool read_trd_flag() { return settings::read_flag("TRD", "NEW", "YES"); }
bool read_ind_wt_flag() { return settings::read_flag("IND", "WT", "YES"); }
bool read_rmc_flag() { return settings::read_flag("RMC", "NEED", "YES"); }
bool read_hubli_flag() { return settings::read_flag("HUBLI", "REQ", "YES"); }
bool read_three_digits_flag() { return settings::read_flag("DIGITS", "THREE", "YES"); }
// Here the word that turns the flag on is OLD, not YES.
bool read_cash_old_flag() { return settings::read_flag("CASH", "REQ", "OLD"); }
bool read_tri_flag() { return settings::read_flag("TRI", "NEW", "YES"); }

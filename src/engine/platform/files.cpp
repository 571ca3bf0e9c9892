#include "engine/platform/files.h"
#include "engine/platform/program_folder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {
// What the program writes holds the books, a backup of them (the sign-in's hash among
// them) or the settings (a gateway's password among them): its owner alone reads it.
constexpr mode_t kOwnerOnly = 0600;
constexpr mode_t kOwnerOnlyFolder = 0700;

bool is_direction_control(char32_t c)
{
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool is_device_name(const QString& name)
{
    static const QStringList devices{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    // Windows takes the part before the first dot, blanks at its end dropped.
    const QString stem = name.section('.', 0, 0).trimmed().toUpper();
    if (devices.contains(stem)) return true;
    if (stem.size() == 4 && (stem.startsWith("COM") || stem.startsWith("LPT"))) {
        // The ports take a digit, or one of the superscript digits of the Windows code page.
        const QChar d = stem[3];
        return (d >= '0' && d <= '9') || d == QChar(0x00B9) || d == QChar(0x00B2) || d == QChar(0x00B3);
    }
    return false;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString errno_text() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A folder opened without following a link in any part of its path below the program's
// folder: from the program's folder (as it is named) each part in turn, opened in the one
// before it (made first when `make`). A folder elsewhere, one the operator chose, is opened
// as it is named. -1 with `error` set when it cannot be.
int open_folder_itself(const QString& folder, bool make, QString* error)
{
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString root = QDir::cleanPath(QFileInfo(platform::program_folder()).absoluteFilePath());
    if (!root.endsWith('/')) root += '/';
    const auto cannot = [&](const QString& at) {
        if (error) *error = QString("The folder %1 cannot be opened: %2").arg(native(at), errno_text());
        return -1;
    };
    if (!(target + '/').startsWith(root)) {
        if (make && !QFileInfo(target).isDir()) {
            QDir().mkpath(target);
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return fd < 0 ? cannot(target) : fd;
    }
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return cannot(root);
    QString at = root;
    at.chop(1);
    for (const QString& part : target.mid(root.size()).split('/', Qt::SkipEmptyParts)) {
        at += '/' + part;
        const QByteArray name = QFile::encodeName(part);
        if (make && ::mkdirat(fd, name.constData(), kOwnerOnlyFolder) != 0 && errno != EEXIST) {
            if (error) *error = QString("The folder %1 cannot be made: %2").arg(native(at), errno_text());
            ::close(fd);
            return -1;
        }
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int why = errno;
        struct stat st {};
        const bool link = next < 0 && ::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        ::close(fd);
        if (next < 0) {
            errno = why;
            if (link && error)
                *error = QString("%1 is a symbolic link (a link to another folder): nothing was written through it.")
                             .arg(native(at));
            return link ? -1 : cannot(at);
        }
        fd = next;
    }
    return fd;
}

// The folder of `path`, opened as open_folder_itself opens it.
int open_folder(const QString& path, QString* error) { return open_folder_itself(QFileInfo(path).absolutePath(), false, error); }

// Refuses what stands at the name, seen from the folder without following a link.
bool name_free_for_a_file(int dir, const QString& path, QString* error)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (S_ISLNK(st.st_mode)) {
        if (error)
            *error = QString("%1 is a symbolic link (a link to another file): nothing was written through it.")
                         .arg(native(path));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        if (error) *error = QString("%1 is not a plain file: nothing was written.").arg(native(path));
        return false;
    }
    return true;
}
}

QString name_refusal(const QString& name)
{
    if (name.isEmpty()) return "the name is empty";
    if (name == "." || name == "..") return QString("\"%1\" names a folder").arg(name);
    const auto code = [](char32_t c) { return QString::number(uint(c), 16).toUpper().rightJustified(4, '0'); };
    for (const char32_t c : name.toUcs4()) {
        if (c == '/' || c == '\\') return "a name holds no folder";
        if (c < 0x20 || c == 0x7F || (c < 0x80 && QString("<>:\"|?*").contains(QChar(c))))
            return QString("the character \"%1\" cannot stand in a file name").arg(c < 0x20 ? QString("control") : QString(QChar(c)));
        if (is_direction_control(c))
            return QString("it holds the direction control U+%1, which shows the name other than it is").arg(code(c));
        // Zero-width and other format characters (U+200B, U+2060, U+FEFF, ...) are not seen:
        // two names that look alike would be two files.
        if (QChar::category(c) == QChar::Other_Format || QChar::category(c) == QChar::Other_Control)
            return QString("it holds the character U+%1, which is not seen in the name").arg(code(c));
    }
    if (name.endsWith('.') || name.endsWith(' ')) return "a name cannot end in a dot or a blank";
    if (is_device_name(name)) return QString("\"%1\" is the name of a Windows device").arg(name);
    return QString();
}

bool is_link(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

QString temp_beside(const QString& path)
{
    const QFileInfo f(path);
    return f.absoluteDir().filePath(
        QString(".%1.%2.part").arg(f.fileName()).arg(QRandomGenerator::system()->generate64(), 0, 16));
}

bool put_in_place(const QString& temp, const QString& path, QString* error)
{
    const int dir = open_folder(path, error);
    if (dir < 0) return false;
    bool ok = name_free_for_a_file(dir, path, error);
    struct stat st {};
    const QByteArray from = QFile::encodeName(QFileInfo(temp).fileName());
    if (ok && (::fstatat(dir, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))) {
        if (error) *error = QString("%1 is not the file just written.").arg(native(temp));
        ok = false;
    }
    // rename() takes the name itself: a link put there meanwhile is replaced, never followed.
    if (ok && ::renameat(dir, from.constData(), dir, QFile::encodeName(QFileInfo(path).fileName()).constData()) != 0) {
        if (error) *error = QString("%1 could not be put in place: %2").arg(native(path), errno_text());
        ok = false;
    }
    ::close(dir);
    return ok;
}

int open_new(const QString& path, QString* error)
{
    const int dir = open_folder(path, error);
    if (dir < 0) return -1;
    const int fd = ::openat(dir, QFile::encodeName(QFileInfo(path).fileName()).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
    if (fd < 0 && error) *error = QString("%1 cannot be made: %2").arg(native(path), errno_text());
    ::close(dir);
    return fd;
}

bool create_new(const QString& path, QString* error)
{
    const int fd = open_new(path, error);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

bool make_folder(const QString& folder, QString* error)
{
    const int fd = open_folder_itself(folder, true, error);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

namespace {
// The entry `name` of the open folder `dir`, and below it while it is a folder (`depth`
// levels more at most), kept to its owner.
bool keep_entry_to_owner(int dir, const char* name, int depth)
{
    // Only files and folders are the program's: a link, a device or a pipe is left as it is,
    // and never opened.
    struct stat seen {};
    if (::fstatat(dir, name, &seen, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISREG(seen.st_mode) && !S_ISDIR(seen.st_mode)) return true;
    const int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP || errno == ENOENT || (seen.st_mode & 077) == 0;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && st.st_ino == seen.st_ino && st.st_dev == seen.st_dev;
    if (ok && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) ok = ::fchmod(fd, st.st_mode & 07700) == 0;
    if (ok && S_ISDIR(st.st_mode) && depth > 0) {
        if (DIR* listing = ::fdopendir(::dup(fd))) {
            while (const dirent* e = ::readdir(listing)) {
                const QByteArray entry(e->d_name);
                if (entry != "." && entry != ".." && !keep_entry_to_owner(fd, e->d_name, depth - 1)) ok = false;
            }
            ::closedir(listing);
        } else {
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}
}

bool keep_to_owner(const QString& path)
{
    const int dir = open_folder(path, nullptr);
    if (dir < 0) return false;
    const bool ok = keep_entry_to_owner(dir, QFile::encodeName(QFileInfo(path).fileName()).constData(), 8);
    ::close(dir);
    return ok;
}

bool remove_files_in(const QString& folder)
{
    const int fd = open_folder_itself(folder, false, nullptr);
    if (fd < 0) return false;
    // The listing takes a descriptor of its own, closed with it.
    DIR* listing = ::fdopendir(::dup(fd));
    bool left = listing == nullptr;
    while (listing) {
        const dirent* e = ::readdir(listing);
        if (!e) break;
        const QByteArray name(e->d_name);
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) continue;
        // Removing a name needs the right to write the folder, not the file: a read-only
        // file goes as it is, and a file another name shares keeps its mode.
        if (::unlinkat(fd, e->d_name, 0) != 0) left = true;
    }
    if (listing) ::closedir(listing);
    ::close(fd);
    return !left;
}

bool remove(const QString& path)
{
    const int dir = open_folder(path, nullptr);
    if (dir < 0) return false;
    const bool removed = ::unlinkat(dir, QFile::encodeName(QFileInfo(path).fileName()).constData(), 0) == 0;
    ::close(dir);
    return removed;
}

namespace {
bool write_all(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return ::fsync(fd) == 0;
}

// The file's bytes are written into a file of no name in the folder (O_TMPFILE), which is
// then given the name: at once where there was none (refused should anything have taken the
// name meanwhile), else under a temporary name put over the old file. Where the file
// system makes no nameless files, into a new named file beside it.
bool write_nameless(int dir, const QString& path, const QByteArray& bytes, QString* error, bool* unsupported)
{
    const int fd = ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kOwnerOnly);
    if (fd < 0) {
        *unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        if (!*unsupported && error) *error = QString("%1 cannot be written: %2").arg(native(path), errno_text());
        return false;
    }
    const auto fail = [&](const QString& why) {
        ::close(fd);
        if (error) *error = QString("%1 cannot be written: %2").arg(native(path), why);
        return false;
    };
    if (!write_all(fd, bytes)) return fail(errno_text());
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    struct stat st {};
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (::linkat(AT_FDCWD, self.constData(), dir, name.constData(), AT_SYMLINK_FOLLOW) != 0)
            return fail(errno == EEXIST ? QString("something else took its name meanwhile") : errno_text());
        ::close(fd);
        return true;
    }
    const QString temp = QFileInfo(temp_beside(path)).fileName();
    const QByteArray temp_name = QFile::encodeName(temp);
    if (::linkat(AT_FDCWD, self.constData(), dir, temp_name.constData(), AT_SYMLINK_FOLLOW) != 0) return fail(errno_text());
    ::close(fd);
    // The name is looked at once more just before it is taken: a link there is refused.
    if (!name_free_for_a_file(dir, path, error) ||
        ::renameat(dir, temp_name.constData(), dir, name.constData()) != 0) {
        const QString why = errno_text();
        ::unlinkat(dir, temp_name.constData(), 0);
        if (error && error->isEmpty()) *error = QString("%1 could not be put in place: %2").arg(native(path), why);
        return false;
    }
    return true;
}

bool write_named(int dir, const QString& path, const QByteArray& bytes, QString* error)
{
    const QString temp = temp_beside(path);
    const QByteArray temp_name = QFile::encodeName(QFileInfo(temp).fileName());
    const int fd = ::openat(dir, temp_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
    if (fd < 0) {
        if (error) *error = QString("%1 cannot be written: %2").arg(native(path), errno_text());
        return false;
    }
    const bool written = write_all(fd, bytes);
    const QString why = errno_text();
    ::close(fd);
    if (!written) {
        ::unlinkat(dir, temp_name.constData(), 0);
        if (error) *error = QString("%1 cannot be written: %2").arg(native(path), why);
        return false;
    }
    if (!put_in_place(temp, path, error)) {
        ::unlinkat(dir, temp_name.constData(), 0);
        return false;
    }
    return true;
}
}

bool write_whole(const QString& path, const QByteArray& bytes, QString* error)
{
    if (error) error->clear();
    const int dir = open_folder(path, error);
    if (dir < 0) return false;
    bool ok = name_free_for_a_file(dir, path, error);
    if (ok) {
        bool unsupported = false;
        ok = write_nameless(dir, path, bytes, error, &unsupported);
        if (!ok && unsupported) ok = write_named(dir, path, bytes, error);
    }
    ::close(dir);
    return ok;
}

}

#pragma once
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <sys/stat.h>
#include <unistd.h>

// The program as an ordinary user runs it, for cases about files it may not write: the
// administrator writes a read-only file all the same. A suite run as root acts, within the
// guard, as the user "nobody", to whom the folder and its files are handed first; a suite
// run as any other user stays who it is.
class ActingAsUser {
public:
    explicit ActingAsUser(const QString& folder)
    {
        if (::geteuid() != 0) return;
        hand_over(folder);
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) hand_over(it.next());
        acting_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    }
    ~ActingAsUser()
    {
        if (!acting_) return;
        [[maybe_unused]] const int u = ::seteuid(0);
        [[maybe_unused]] const int g = ::setegid(0);
    }
    ActingAsUser(const ActingAsUser&) = delete;
    ActingAsUser& operator=(const ActingAsUser&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    static void hand_over(const QString& path)
    {
        [[maybe_unused]] const int r = ::chown(QFile::encodeName(path).constData(), kNobody, kNobody);
    }
    bool acting_ = false;
};

// Sets a file's or folder's permission bits (0444: read-only file, 0555: read-only folder).
inline void set_mode(const QString& path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

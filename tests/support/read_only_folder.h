#pragma once
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include "support/fixture.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cerrno>

// The fixture's program folder made read-only for a test. As root: its database and
// settings copied to a small disk of their own, remounted read-only, and the program
// pointed at it (the file system refuses every write, the administrator's too). Where no
// disk can be mounted: the folder left where it is, with the database layer's write probe
// answering EROFS for everything in it (SQLite then opens the file read-only, as it does
// on such a disk). The connections open again on the read-only
// folder, and again on the fixture's own once the object goes.
class ReadOnlyFolder {
public:
    enum class How { disk_where_possible, probe };
    explicit ReadOnlyFolder(DbFixture& fx, How how = How::disk_where_possible) : fx_(fx)
    {
        reset_connections();
        disk_ = fx.path("read_only_disk");
        QDir().mkpath(disk_);
        // YB_READ_ONLY_BY_PROBE=1 takes the probe's way even where a disk could be mounted.
        if (how == How::disk_where_possible && qEnvironmentVariable("YB_READ_ONLY_BY_PROBE") != "1" &&
            QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=16m", "tmpfs", disk_}) == 0) {
            mounted_ = true;
            for (const QString& name : {"Q1718.sqlite", "Q1718.sqlite-wal", "Q1718.sqlite-shm", "cnI.ini"})
                if (QFile::exists(fx.path(name))) QFile::copy(fx.path(name), disk_ + "/" + name);
            ok_ = QProcess::execute("mount", {"-o", "remount,ro", disk_}) == 0;
            platform::set_program_folder(disk_);
        } else {
            const QString folder = fx.folder();
            db::set_write_probe([folder](const QString& path) { return path.startsWith(folder) ? EROFS : 0; });
            ok_ = true;
        }
    }
    ~ReadOnlyFolder()
    {
        reset_connections();
        platform::set_program_folder(fx_.folder());
        db::set_write_probe({});
        if (mounted_) QProcess::execute("umount", {disk_});
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool ok() const { return ok_; }
    QString folder() const { return mounted_ ? disk_ : fx_.folder(); }
    bool mounted() const { return mounted_; }
    // The database the program now reads.
    QString database() const { return QDir(folder()).filePath("Q1718.sqlite"); }

private:
    DbFixture& fx_;
    QString disk_;
    bool mounted_ = false;
    bool ok_ = false;
};

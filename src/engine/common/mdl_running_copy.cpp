#include "engine/common/mdl_running_copy.h"
#include "engine/platform/files.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The first key of the copies' advisory locks ("YBPC"); the second is the copy's id. The
// two-key locks are a space of their own, apart from the one-key locks saves take.
constexpr qint32 kCopyLockClass = 0x59425043;

qint32 new_id() { return qint32(QRandomGenerator::system()->bounded(1, std::numeric_limits<qint32>::max())); }

// The id a mark carries after its '#'; 0 for a mark of another form.
qint32 id_of(const QString& mark)
{
    const qsizetype at = mark.lastIndexOf('#');
    if (at < 0) return 0;
    bool ok = false;
    const qint64 v = mark.mid(at + 1).toLongLong(&ok);
    return ok && v > 0 && v <= std::numeric_limits<qint32>::max() ? qint32(v) : 0;
}

QString lock_path(const db::Connection& c, qint32 id)
{
    return QFileInfo(c.link().target().sqlite_file).absolutePath() + "/copies/" + QString::number(id) + ".lock";
}

enum : int { kMissing = -1, kHeld = -2, kUnknown = -3 };

// The file opened and locked: its descriptor, or what stood in the way.
int lock_file(const QString& path, bool create)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), (create ? O_CREAT : 0) | O_RDWR | O_CLOEXEC, 0644);
    if (fd < 0) return errno == ENOENT ? kMissing : kUnknown;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        return why == EWOULDBLOCK ? kHeld : kUnknown;
    }
    return fd;
}

bool take_advisory(db::Connection& c, qint32 id)
{
    return c.scalar("SELECT pg_try_advisory_lock(?, ?)", {kCopyLockClass, id}).toBool();
}

// The line tables and the number a pending line carries in each.
struct LineTable {
    const char* table;
    db::Param pending;
};
const std::vector<LineTable>& line_tables()
{
    static const std::vector<LineTable> t{{"invoice_details_master", qint64(0)}, {"daily_entry_master", QString("0")}};
    return t;
}

QString marks_sql(const LineTable& t)
{
    return "SELECT DISTINCT pending_copy FROM " + db::checked_identifier(t.table) +
           " WHERE invoice_number = ? AND pending_copy IS NOT NULL";
}

}

RunningCopy::RunningCopy(const QString& machine) : id_(new_id())
{
    mark_ = machine.left(60) + "#" + QString::number(id_);
}

RunningCopy::~RunningCopy()
{
    if (file_ >= 0) ::close(file_);
}

void RunningCopy::hold(db::Connection& c)
{
    // A database open for reading only takes no pending line of this copy's.
    if (c.link().read_only()) return;
    const QString machine = mark_.left(mark_.lastIndexOf('#'));
    const bool first = file_path_.isEmpty();   // never held yet: no line carries the mark
    if (c.is_sqlite()) {
        if (file_ >= 0 && file_path_ == lock_path(c, id_)) return;
        if (!files::make_folder(QFileInfo(lock_path(c, id_)).absolutePath(), nullptr)) return;   // a folder that cannot be written
        for (int tries = 0; tries < 5; ++tries) {
            const int fd = lock_file(lock_path(c, id_), true);
            if (fd >= 0) {
                if (file_ >= 0) ::close(file_);
                file_ = fd;
                file_path_ = lock_path(c, id_);
                return;
            }
            if (fd != kHeld || !first) return;
            // Another running copy drew the same id: this one draws again.
            id_ = new_id();
            mark_ = machine + "#" + QString::number(id_);
        }
        return;
    }
    // Each session of the connection takes it again: it goes with the session.
    for (int tries = 0; tries < 5; ++tries) {
        if (take_advisory(c, id_)) {
            if (file_path_.isEmpty()) file_path_ = "server";
            return;
        }
        if (!file_path_.isEmpty()) return;   // a copy finding this one gone holds it a moment
        id_ = new_id();
        mark_ = machine + "#" + QString::number(id_);
    }
}

void RunningCopy::send_hold(db::Connection& c)
{
    sent_.reset();
    if (c.link().read_only() || c.is_sqlite()) return;
    auto answer = std::make_shared<std::optional<bool>>();
    c.ahead().read_ahead("SELECT pg_try_advisory_lock(?, ?)", {kCopyLockClass, id_},
                 [answer](db::Row&& r) { *answer = r.value(0).toBool(); });
    sent_ = answer;
}

void RunningCopy::hold_sent(db::Connection& c)
{
    const std::shared_ptr<std::optional<bool>> sent = std::exchange(sent_, nullptr);
    if (sent && **sent == true) {
        if (file_path_.isEmpty()) file_path_ = "server";
        return;
    }
    // Not sent, or another copy holds this id's lock: asked as hold() asks.
    hold(c);
}

bool RunningCopy::running(db::Connection& c, const QString& mark)
{
    const qint32 id = id_of(mark);
    if (id == 0) return false;
    if (c.is_sqlite()) {
        const QString path = lock_path(c, id);
        const int fd = lock_file(path, false);
        if (fd == kHeld || fd == kUnknown) return true;
        if (fd >= 0) {
            QFile::remove(path);
            ::close(fd);
        }
        return false;
    }
    if (!take_advisory(c, id)) return true;
    c.scalar("SELECT pg_advisory_unlock(?, ?)", {kCopyLockClass, id});
    return false;
}

RunningCopy& this_copy()
{
    static RunningCopy copy(QSysInfo::machineHostName());
    return copy;
}

std::shared_ptr<PendingMarks> read_pending_marks_ahead(db::Connection& c)
{
    auto read = std::make_shared<PendingMarks>();
    if (c.link().read_only()) return read;
    for (const LineTable& t : line_tables())
        c.ahead().read_ahead(marks_sql(t), {t.pending}, [read, table = QString(t.table)](db::Row&& r) {
            read->marks.emplace_back(table, r.text("pending_copy"));
        });
    return read;
}

qint64 clean_left_pending_lines(db::Connection& c, const RunningCopy& self, const QString& legacy_mark)
{
    if (c.link().read_only()) return 0;
    PendingMarks read;
    for (const LineTable& t : line_tables())
        for (const db::Row& r : c.query(marks_sql(t), {t.pending})) read.marks.emplace_back(t.table, r.text("pending_copy"));
    return clean_left_pending_lines(c, self, legacy_mark, read);
}

qint64 clean_left_pending_lines(db::Connection& c, const RunningCopy& self, const QString& legacy_mark,
                                const PendingMarks& read)
{
    if (c.link().read_only()) return 0;
    qint64 removed = 0;
    for (const auto& [table, mark] : read.marks) {
        if (QString::compare(mark, self.mark(), Qt::CaseInsensitive) == 0) continue;
        const bool left = QString::compare(mark, legacy_mark, Qt::CaseInsensitive) == 0 ||
                          (id_of(mark) != 0 && !RunningCopy::running(c, mark));
        if (!left) continue;
        const auto t = std::find_if(line_tables().begin(), line_tables().end(),
                                    [&](const LineTable& l) { return table == l.table; });
        removed += c.exec(db::writes({table}, "DELETE FROM " + db::checked_identifier(table) +
                                             " WHERE invoice_number = ? AND pending_copy = ?"),
                          {t->pending, mark});
    }
    if (c.is_sqlite()) {
        // The lock files of copies that ended leaving no line go too.
        const QDir folder(QFileInfo(lock_path(c, 1)).absolutePath());
        for (const QString& name : folder.entryList({"*.lock"}, QDir::Files)) {
            const QString path = folder.filePath(name);
            if (path == lock_path(c, id_of(self.mark()))) continue;
            const int fd = lock_file(path, false);
            if (fd < 0) continue;
            QFile::remove(path);
            ::close(fd);
        }
    }
    return removed;
}

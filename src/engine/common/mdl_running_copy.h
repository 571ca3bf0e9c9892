#pragma once
#include "engine/platform/db.h"
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A running copy of the program, as its pending bill lines (lines being typed, stored at
// once with invoice number 0) name it: each start has a mark of its own ("<machine>#<id>"),
// whatever folder it starts from, so that two copies started from one folder never take,
// clear or save each other's lines. While it runs, the copy holds a lock the others can
// test: on a server a session-level advisory lock keyed by its id, taken again by each new
// session of its connection; on the embedded database an exclusive lock on a file of its
// own beside the database (flock, let go by the system when the process ends, however it
// ends). A lock that can be taken is a copy that is no longer running.
class RunningCopy {
public:
    // A new copy's mark on `machine` (a random id).
    explicit RunningCopy(const QString& machine);
    ~RunningCopy();
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    const QString& mark() const { return mark_; }
    // Holds this copy's lock for the database `c` works on (each opening of a session runs
    // it): its advisory lock on a server, its file beside the database on SQLite.
    void hold(db::Connection& c);
    // On a server, within the transaction a new session opens with: the lock asked for with
    // that transaction's wait (Connection::read_ahead); hold_sent() after the wait keeps the
    // answer, and holds the lock as hold() does when it was not taken.
    void send_hold(db::Connection& c);
    void hold_sent(db::Connection& c);
    // Whether the copy `mark` is running, as its lock tells; a mark of no running copy's
    // form (an older program's) is told not running.
    static bool running(db::Connection& c, const QString& mark);

private:
    QString mark_;
    qint32 id_ = 0;
    int file_ = -1;           // the embedded database's lock file, held open
    QString file_path_;
    std::shared_ptr<std::optional<bool>> sent_;   // the answer to send_hold()'s lock
};

// This copy of the program (made at its first use).
RunningCopy& this_copy();

// The pending lines (of the GST bills' line tables) that copies no longer running left,
// removed (joining no transaction: each copy's rows go in one); those of running copies,
// this one's included, are left alone, and so are an older program's marks but this
// copy's own older form (`legacy_mark`, its machine and folder), which it cleared at each
// screen's opening. On SQLite the lock files of copies no longer running go too. Returns
// how many rows went.
qint64 clean_left_pending_lines(db::Connection& c, const RunningCopy& self, const QString& legacy_mark);

// The marks the pending lines carry, table by table: read with the wait of the
// transaction under way (Connection::read_ahead), handed to the removal once answered.
struct PendingMarks {
    std::vector<std::pair<QString, QString>> marks;   // table, mark
};
std::shared_ptr<PendingMarks> read_pending_marks_ahead(db::Connection& c);
qint64 clean_left_pending_lines(db::Connection& c, const RunningCopy& self, const QString& legacy_mark,
                                const PendingMarks& read);

#pragma once
#include "engine/platform/db.h"
#include <QScopeGuard>
#include <QString>
#include <functional>
#include <optional>

// On a server each wait is a round trip, and every other copy's save of the firm waits while
// the number lock is held. What `save` made: its round trips, and the waits from the one that
// took the lock to COMMIT's, both counted (0 when it took no lock). A save holds it for one:
// the lock goes with its rows and COMMIT, in its last wait (held_once).
struct LockWaits {
    quint64 made = 0;
    quint64 held = 0;
};
inline LockWaits lock_waits_of(db::Connection& c, const std::function<void()>& save)
{
    std::optional<quint64> locked, committed;
    const auto unhook = qScopeGuard([] { db::set_statement_hook({}); });
    db::set_statement_hook([&](const QString& sql) {
        if (!locked && sql.contains("pg_advisory_xact_lock")) locked = c.link().round_trips();
        if (sql == "COMMIT") committed = c.link().round_trips();
    });
    const quint64 before = c.link().round_trips();
    save();
    LockWaits w;
    w.made = c.link().round_trips() - before;
    if (locked && committed) w.held = *committed - *locked + 1;
    return w;
}

// Whether the save made at most `most` round trips and held the lock only for its last: what
// the check fails with, else empty.
inline QString held_once(const LockWaits& w, quint64 most = 2)
{
    if (w.held == 1 && w.made <= most) return QString();
    return QString("%1 round trips, the lock held for %2").arg(w.made).arg(w.held);
}

#pragma once
// What the journal's writers send: the posting service, the revisions and removals of its
// rows and the register's columns write cash_book and no other table, and say so (the
// connection then takes the table as given rather than reading it from the text).
#include "engine/platform/db.h"
#include <QString>
#include <functional>
#include <vector>

namespace journal {

inline db::Sql sql(QString text) { return db::writes({"cash_book"}, std::move(text)); }

// Runs `work` (what it reads, then its writes, none of them waited for) in a transaction of
// its own under the firm `fid`'s number lock (0: the database's, for work over every firm's
// rows), as a save runs (db::run_save): on a server the
// lock goes with the writes and COMMIT in one batch the server reads whole, so it is held
// for the server's own work, never while the server waits for the rest from across the
// link. What `work` read before is read again under the lock; another copy's save that
// moved it runs `work` again from its start. Gives the rows its writes changed (those it
// kept), told once they are committed.
inline qint64 as_journal_save(db::Connection& c, qint64 fid,
                              const std::function<void(std::vector<db::Changed>& changed)>& work)
{
    return db::run_save(c, [&] {
        std::vector<db::Changed> changed;
        db::Transaction tx(c);
        tx.lock("cash_book", fid);
        work(changed);
        tx.commit();
        qint64 n = 0;
        for (const db::Changed& x : changed) n += x;
        return n;
    });
}

}

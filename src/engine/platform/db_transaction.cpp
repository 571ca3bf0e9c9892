// Transactions (see db_transaction.h): begun (SQLite: IMMEDIATE; a server: BEGIN sent with
// the first statement waited for), the number-taking lock, commit and rollback. The COMMIT
// itself, with the save's commit marker and the commit-status check after a lost answer,
// is in
// db_unconfirmed.cpp.
#include "engine/platform/db.h"
#include "engine/platform/db_session.h"
#include <QScopeGuard>

namespace db {

namespace detail {
// Ends the transaction on the database without a word: a ROLLBACK that fails has nothing
// left to undo (the server ends the transaction of a connection that has gone; SQLite's
// ended with the failed statement), and its failure must never take the place of the
// error that led to it.
void roll_back_quietly(Connection& c)
{
    // A connection that has gone took its transaction with it: nothing is sent, and no
    // new connection is made for it.
    if (!c.link().is_open()) return;
    // What was sent ahead is answered first: after a statement of a batch fails, the server
    // passes over the rest of that batch, and a ROLLBACK in it would be passed over too.
    try {
        c.settle();
    } catch (const Error&) {
    }
    if (!c.link().is_open()) return;
    try {
        c.exec("ROLLBACK");
    } catch (const Error&) {
    }
}
}

using detail::roll_back_quietly;

Transaction::Transaction(Connection& c, std::initializer_list<QString> lock_keys) : c_(c)
{
    if (c_.tx_.depth == 0) {
        ++c_.tx_.serial;
        c_.tx_.failed = false;
        c_.tx_.numbers_locked = false;
        c_.numbers_ = detail::DeferredLock();
        c_.tx_.stores = false;
        c_.tx_.document = SavedDocument();
        c_.marks_.asked = false;
        c_.marks_.sent = false;
        c_.tx_.one_wait = false;
        c_.marks_.mark = detail::new_save_mark();
        // The transaction's statements go to a server together: BEGIN with the first of them
        // that is waited for (the file begins it at once, and holds its one write lock).
        c_.ensure_open("BEGIN");
        try {
            c_.session_->begin_pipeline();
        } catch (const DriverFailure& f) {
            throw c_.failure(f.error, "BEGIN");
        }
        c_.tx_.depth = 1;
        try {
            c_.exec(c_.session_->begin_statement());
        } catch (...) {
            c_.tx_.depth = 0;
            if (c_.session_) c_.session_->end_pipeline();
            throw;
        }
        c_.tx_.depth = 0;
        c_.tx_.numbers_locked = detail::dialect_of(c_.backend()).begin_holds_writers();
        generation_ = c_.generation_;
        outer_ = true;
    }
    ++c_.tx_.depth;
    try {
        if (lock_keys.size() > 0) {
            c_.tx_.stores = true;   // numbers are taken to be stored
            // Keys given at the start: the database's lock, and the work goes on once it
            // holds it (SQLite's BEGIN IMMEDIATE already holds the one write lock; a
            // transaction joined holds or has asked for its own).
            if (!c_.tx_.numbers_locked && !c_.numbers_.wanted) {
                c_.numbers_.firm = 0;
                c_.send_number_lock();
                c_.settle_ahead();
            }
        }
    } catch (...) {
        rollback();
        throw;
    }
}

Transaction::~Transaction()
{
    if (done_) return;
    try {
        rollback();
    } catch (...) {
        // Nothing may leave a destructor: the connection ends a transaction it lost anyway.
    }
}

void Transaction::stores() { c_.tx_.stores = true; }

void Transaction::lock(const QString&, qint64 fid)
{
    c_.tx_.stores = true;   // numbers are taken to be stored
    // One lock a transaction, whatever it takes: locks taken in whatever order a save asks
    // for its numbers could let two saves wait on each other for ever. (SQLite's BEGIN
    // IMMEDIATE already holds the one write lock.)
    if (c_.tx_.numbers_locked || c_.numbers_.wanted) return;
    c_.numbers_.wanted = true;
    c_.numbers_.firm = fid > 0 ? fid : 0;
    // Outside run_save, and in its last try: with the next statement that waits, before
    // anything is read.
    if (!c_.defer_number_lock_) c_.send_number_lock();
}

namespace {
// Ends the server's batch mode once a transaction is over (its connection may have gone).
void end_pipeline(detail::Session* session)
{
    if (session) session->end_pipeline();
}
}

void Transaction::commit()
{
    if (done_) return;
    done_ = true;
    --c_.tx_.depth;
    if (!outer_) return;
    const auto after = qScopeGuard([&] {
        c_.tx_.numbers_locked = false;
        c_.numbers_ = detail::DeferredLock();
        end_pipeline(c_.session_.get());
    });
    if (c_.tx_.failed) {
        roll_back_quietly(c_);
        throw Error("The save was undone because one of its steps failed.");
    }
    // The server undid the transaction under the caller (a statement whose failure the
    // caller passed over, a read it stopped whose rest the server cancelled): nothing of it
    // can be committed.
    if (c_.session_ && c_.generation_ == generation_)
        if (const std::optional<DriverError>& undone = c_.session_->failed_transaction()) {
            roll_back_quietly(c_);
            throw Error(Error::Cause::Failed, "The database server undid the transaction",
                        c_.tx_.stores ? QString(kNotSaved) : QString(), undone->text, "COMMIT");
        }
    // The connection the transaction began on has gone: nothing of it can be committed.
    if (c_.generation_ != generation_ || !c_.link().is_open()) throw c_.lost_in_transaction("COMMIT");
    c_.commit_marked();
    c_.cache().committed(c_.tx_.serial);
}

void Transaction::commit_in_one_wait()
{
    if (outer_ && !done_) c_.tx_.one_wait = true;
    const auto reset = qScopeGuard([&] { c_.tx_.one_wait = false; });
    commit();
}

void Transaction::describe(const SavedDocument& document) { c_.tx_.document = document; }

void Transaction::rollback()
{
    if (done_) return;
    done_ = true;
    --c_.tx_.depth;
    if (!outer_) { c_.tx_.failed = true; return; }
    const auto after = qScopeGuard([&] {
        c_.tx_.numbers_locked = false;
        c_.numbers_ = detail::DeferredLock();
        end_pipeline(c_.session_.get());
    });
    roll_back_quietly(c_);
}

}

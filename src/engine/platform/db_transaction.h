#pragma once
// Transactions: db::Transaction (a scoped, all-or-nothing transaction, the number-taking
// lock) and the state of the transaction under way that a connection keeps for it. How its
// COMMIT is confirmed (the save's commit marker, the commit-status check after a lost
// answer) is in
// db_unconfirmed.h.
#include "engine/platform/db_error.h"
#include <QString>
#include <initializer_list>

namespace db {

class Connection;

// The advisory lock keys of number-taking on PostgreSQL. The database's ("YBNUMBER" in
// ASCII: any fixed 64-bit value that nothing else on the server uses) serves the work that
// names no firm; a firm's numbers take the firm's key, ("YBNU", the firm's id) in the
// two-key space, while holding the database's key shared. So two firms' saves never wait
// on each other for the lock, work that names no firm waits for every firm's save (and
// every firm's for it), and no two transactions take keys in opposite orders: each takes
// the database's key first. The journal totals' triggers and the trading expense marks'
// count take them too (see engine/platform/schema_journal_totals.h).
inline constexpr qint64 kNumberTakingLock = 0x59424E554D424552LL;
inline constexpr int kFirmNumbersClass = 0x59424E55;

// A scoped, all-or-nothing transaction. On SQLite it begins IMMEDIATE (one writer at a
// time). On PostgreSQL a transaction that takes numbers (bill numbers taken as "largest
// plus one", voucher ids) holds a transaction-scoped advisory lock of number-taking (its
// firm's, see kFirmNumbersClass) to its end, so numbers are never issued twice. Within the
// transaction the statements whose answers are not waited for go to the server together
// (Connection::exec). Without commit() it rolls back. A Transaction made inside another
// joins it (and takes the lock when the outer one has not); a transaction holds one lock
// however many kinds of number it takes.
//
// On a server every other copy's save of the firm waits while the lock is held. A save run
// by run_save asks for it with lock() and the lock goes to the server only with the save's
// first write: with its last batch (the rows and COMMIT) when it reads everything first,
// held for the server's own time, not the link's. What the save read after lock() and
// before that is read again by the server once it holds the lock, in the same batch: a read
// that moved meanwhile (another copy saved first) undoes the save, which is told as
// Error::moved(), and run_save runs it again from its start. Elsewhere the lock goes with
// the transaction's next statement that waits.
class Transaction {
public:
    // Keys given to the constructor take the database's lock before it returns (work that
    // names no firm: the masters, the year's tools).
    explicit Transaction(Connection& c, std::initializer_list<QString> lock_keys = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // The transaction saves a document (one that reads what it needs before it takes its
    // number or writes): a failure at any of its statements, those reads included, says
    // the document was not saved.
    void stores();
    // Serialises against every other transaction that takes the numbers of firm `fid` (0:
    // against every transaction that takes numbers); `key` names the table the number
    // comes from. On a server the lock goes with the transaction's first write in run_save
    // (see above), else with its next statement that waits.
    void lock(const QString& key, qint64 fid = 0);
    // What the save stores, once its number and revision are known: told when a COMMIT goes
    // unanswered, so the screen can settle the save when the server tells its outcome.
    void describe(const SavedDocument& document);
    // Commits, or throws what became of the work. A transaction the server has undone (a
    // statement of it failed, even one whose failure the caller passed over; a read whose
    // reader stopped early, whose rest the server cancels) fails here and stores nothing,
    // as does a COMMIT the server answers "ROLLBACK". On a server a transaction that stores
    // stores its save mark (kSaveMarks) with its first stored statement, and its COMMIT goes
    // with the statements sent ahead of it, in one wait: a refusal of any of them undoes it
    // all and is told as that statement's (not saved), and a COMMIT left unanswered (a wait
    // given up on the batch is COMMIT's) is asked about by that mark. Only while whether the
    // database keeps marks is still asked (a connection's first save) does the COMMIT wait
    // for the answers first, so that the mark goes with it. One the server answers while
    // its synchronous standby has not confirmed it is told unconfirmed (Error::unconfirmed)
    // rather than saved.
    void commit();
    // For work that is no document (a session's own tables, the start's repairs) or a
    // bill's line: as commit(), and its COMMIT goes in one wait even while whether the
    // database keeps marks is still asked (a described document's waits for the answer
    // first, as commit() does).
    void commit_in_one_wait();
    void rollback();
private:
    Connection& c_;
    bool outer_ = false;
    bool done_ = false;
    quint64 generation_ = 0;
};

namespace detail {
// The transaction under way on a connection (depth 0: none).
struct TransactionState {
    int depth = 0;                  // nested Transaction objects join the outer one
    quint64 serial = 0;             // names the transaction (see Connection::transaction_serial)
    bool failed = false;            // an inner Transaction rolled back: the outer one cannot commit
    bool numbers_locked = false;    // this transaction sent the number-taking lock, or its BEGIN holds it
    mutable bool stores = false;    // this transaction took numbers or wrote a stored table
    SavedDocument document;         // what this transaction stores, as its save tells it
    bool one_wait = false;          // Transaction::commit_in_one_wait: no wait for the marks' question
};

// Whether `sql` is the statement that reads again, under the number lock, what a save read
// before it (db_number_lock.cpp).
bool is_number_guard(const QString& sql);
}

// How many times run_save tries a save; the last try takes the lock before its first read,
// so it is never undone for what it read.
inline constexpr int kSaveTries = 3;

// Runs `save`, a save that takes numbers (Transaction::lock) in a transaction of its own:
// when the server undoes it because another copy's save came first (Error::is_moved), it
// runs again from its start, its last try with the lock taken before anything is read. A
// save made within a transaction under way runs once (the outer save's run_save runs it
// again). `save` must keep nothing of a try that was undone.
template <typename Save>
auto run_save(Connection& c, Save&& save) -> decltype(save());

}

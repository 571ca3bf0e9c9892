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

// The advisory lock key of number-taking on PostgreSQL ("YBNUMBER" in ASCII): any fixed
// 64-bit value that nothing else on the server uses. The journal totals' triggers take it
// too (see engine/platform/schema_journal_totals.h).
inline constexpr qint64 kNumberTakingLock = 0x59424E554D424552LL;

// A scoped, all-or-nothing transaction. On SQLite it begins IMMEDIATE (one writer at a
// time). On PostgreSQL a transaction that takes numbers (a lock key: bill numbers taken
// as "largest plus one", voucher ids) holds the one transaction-scoped advisory lock of
// number-taking from its first key to its end, so numbers are never issued twice and
// two saves that take their numbers in different orders cannot deadlock: the keys name
// what is taken, and all of them share that lock. Keys given to the constructor are held
// before it returns. On a server every other copy's save waits while the lock is held:
// a save that reads what it needs first and then takes the lock (lock(), sent with the
// statement that reads the largest number) holds it for the fewest round trips. Within
// the transaction the statements whose answers are not waited for go to the server
// together (Connection::exec). Without commit() it rolls back. A Transaction made inside
// another joins it (and takes the lock when the outer one has not).
class Transaction {
public:
    explicit Transaction(Connection& c, std::initializer_list<QString> lock_keys = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // The transaction saves a document (one that reads what it needs before it takes its
    // number or writes): a failure at any of its statements, those reads included, says
    // the document was not saved.
    void stores();
    // Serialises against every other transaction that takes numbers (`key` names the
    // table the number comes from). On a server the lock is asked for with the
    // transaction's next statement that waits for its answer, and held from then on.
    void lock(const QString& key);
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
    bool numbers_locked = false;    // this transaction holds the number-taking lock
    mutable bool stores = false;    // this transaction took numbers or wrote a stored table
    SavedDocument document;         // what this transaction stores, as its save tells it
    bool one_wait = false;          // Transaction::commit_in_one_wait: no wait for the marks' question
};
}

}

#pragma once
// The save of a stored document (a sale bill, a supplier's bill, a return): the steps every
// document store runs, in their order, in one transaction, and the waits they need packed in
// one place. A document declares its number lock and what its save reads; the save reads it
// all in one wait, then the document checks what was read, takes its number, removes its
// earlier version, writes its rows and posts, and the number lock (under which the server
// reads again what was read, see db::Transaction), the rows and COMMIT go in the last wait.
// On a server that is two waits whatever the document.
#include "engine/common/books.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_document_revision.h"
#include "engine/common/mdl_next_numbers.h"
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace document_save {

class Ahead;

// The posting's voucher id, taken within the save's transaction on a server from the ids'
// sequence with the transaction's next statement that waits (a read: no lock goes with it);
// its qntr_master row goes in with the save's rows once value() gives it, so a posting that
// is given the id sends its rows with the save's without a wait of its own. Ids are unique
// and only grow; an id taken by a save that is not stored is never used. On SQLite (nothing
// waits there) none is taken: value() is 0 and the posting takes its own.
class TakenVoucherId {
public:
    TakenVoucherId() = default;
    qint64 value() const;

private:
    friend class Ahead;
    struct Answer {
        bool answered = false;
        bool stored = false;   // its qntr_master row was sent
        qint64 id = 0;
    };
    db::Connection* c_ = nullptr;
    QDate date_;
    quint64 transaction_ = 0;
    std::shared_ptr<Answer> answer_;
};

// The firm's accounts the save declared (see Ahead::accounts), once the read is answered.
class AccountsRead {
public:
    AccountsRead() = default;
    AccountsRead(const db::Connection& c, qint64 fid) : c_(&c), fid_(fid) {}
    // The read found `hd_id` among the firm's accounts (an id not declared is not known here).
    bool found(qint64 hd_id) const;

private:
    const db::Connection* c_ = nullptr;
    qint64 fid_ = 0;
};

// The stored names of the items a save's lines name, read with its lock.
class ItemNames {
public:
    ItemNames() : rows_(std::make_shared<db::Rows>()) {}
    explicit ItemNames(std::shared_ptr<db::Rows> rows) : rows_(std::move(rows)) {}
    // Once the wait is answered: each stored item's name by its id (an item not stored has none).
    std::map<qint64, QString> by_id() const;

private:
    std::shared_ptr<db::Rows> rows_;
};

// The reads a save sends with its next wait (the first: with the number lock, read again by
// the server once it holds it; after the rows: with the rows and COMMIT). Each answer is there
// once that wait has been answered: after the save's read step for what the document declared,
// after the commit for a read sent with the rows.
class Ahead {
public:
    Ahead(db::Connection& c, db::Transaction& tx) : c_(c), tx_(tx) {}
    // The rows of a read.
    std::shared_ptr<db::Rows> rows(const QString& sql, const db::Params& params);
    // The stored names of these items (none asked when there are none).
    ItemNames item_names(const std::vector<qint64>& ids);
    // The firm's accounts of these names and ids, and those named after the items (see
    // read_heads_ahead): a look-up among them once the wait is answered waits for nothing.
    AccountsRead accounts(qint64 fid, const QStringList& names, const std::vector<qint64>& ids,
                          const ItemAccounts& named_after);
    // The posting's voucher id, taken with the number (on SQLite none: the posting takes one).
    TakenVoucherId voucher_id(const QDate& posting_date);
    // The revision the stored document stands at.
    revision::StoredAhead revision(const revision::DocumentRows& rows);
    // A new document's number as the largest stored plus one (see db::ProposedNumber).
    db::ProposedNumber proposed_number(const QString& next_sql, const db::Params& params);
    // The next number of a series that its number lock keeps (see next_number_ahead).
    NumberAhead next_number(qint64 fid, const QString& table, const QString& column);
    // On a server: the keys `count` new rows of `table` take, from its key's own sequence, in
    // ascending order (column "k"), so that no row waits for the key of the one before. None
    // on SQLite, where each insert gives its key at once.
    std::shared_ptr<db::Rows> keys_of_new_rows(const QString& table, const QString& key_column, qint64 count);
    // The agent's day bill and the list's bills: a read of a concept's own that sends itself
    // ahead (made of the connection and `args`, as AgentTdsAhead), answered with the others.
    template <typename Read, typename... Args>
    Read read_of(const Args&... args)
    {
        return Read(c_, args...);
    }
    // The same for a read made of books, `b` on the save's connection (the journal voucher's
    // questions of TDS on rent, of the year of `b`).
    template <typename Read, typename... Args>
    Read read_of_books(const Books& b, const Args&... args)
    {
        return Read(b.on(c_), args...);
    }

private:
    db::Connection& c_;
    db::Transaction& tx_;
};

// The steps a document gives its save, run by run() in this order.
class Document {
public:
    virtual ~Document() = default;
    // What needs no database: the entry's checks and totals (before the transaction).
    virtual void check_entry() {}
    // The number lock: the table the document's number comes from, of the firm.
    virtual QString lock_key() const = 0;
    // The lock is every firm's instead (a name unique over every firm, as a padatal's): the
    // document still reads and posts under its own firm.
    virtual bool locks_every_firm() const { return false; }
    // What the save reads in its first wait, with the lock.
    virtual void declare_reads(Ahead& ahead) = 0;
    // On what was read: the items, the accounts and the entry's checks against them.
    virtual void check_read() {}
    // The number, and the revision of a document saved again (checked against the one read);
    // what the save stores as the operator knows it (none: it names nothing for a commit whose
    // answer was lost).
    virtual std::optional<db::SavedDocument> take_number() = 0;
    // The posting, checked before anything of the document is written.
    virtual void check_posting() {}
    // The earlier version's rows and posting.
    virtual void remove_earlier() {}
    // The document's rows (and its revision stamped when saved again); `ahead` takes the
    // reads that go with the rows.
    virtual void write_rows(Ahead& ahead) = 0;
    virtual void post() {}
    // Once committed: what the last wait told (a number the server took, the rows read back).
    virtual void committed() {}
};

// A document's refusal, thrown from any of its steps: the save's result as it tells the
// operator why the document cannot be saved as it stands. Nothing of the document is stored;
// run() returns the result.
template <typename Result>
struct Refused {
    Result result;
};
template <typename Result>
[[noreturn]] void refuse(Result result)
{
    throw Refused<Result>{std::move(result)};
}

// Runs the steps of `doc`, the firm `fid`'s document, in one transaction.
void run_steps(db::Connection& c, qint64 fid, Document& doc);

// Runs the save of a `Save` (a Document made of `c` and `args`, with result()) as db::run_save
// does: again from its start, made anew, when another copy's save came first. A refusal's
// result is the save's.
template <typename Save, typename... Args>
auto run(db::Connection& c, qint64 fid, const Args&... args)
{
    using Result = std::decay_t<decltype(std::declval<Save&>().result())>;
    try {
        return db::run_save(c, [&] {
            Save save(c, args...);
            run_steps(c, fid, save);
            return save.result();
        });
    } catch (const Refused<Result>& refused) {
        return refused.result;
    }
}

// The columns of a document's header the bills write alike: the delivery address's four
// lines and the notes (add1 ... add4, n1 ... n6), trimmed. A bill that keeps no notes (the
// PCA bill) gives none.
using Columns = std::vector<std::pair<QString, db::Param>>;
void add_address_and_notes(Columns& header, const std::array<QString, 4>& address, std::span<const QString> notes);

}

#pragma once
#include "engine/platform/db.h"
#include <QString>
#include <memory>
#include <optional>

// Two copies of the program that opened one stored document never overwrite each other's
// change. Every document's rows carry a revision (the column `revision`, 0 on rows saved
// before revisions were kept): a screen reads it with the document when it opens it, and
// each save of the document again raises it by one. A save again of a document that
// another copy has saved (or deleted) since it was opened here is refused, nothing stored.
namespace revision {

inline constexpr const char kColumn[] = "revision";

// The stored rows of one document: its table and the condition that picks them (with its
// parameters, bound in order).
struct DocumentRows {
    QString table;
    QString where;
    db::Params params;
};

// The revision the document's rows stand at (the largest of them); nullopt when it has no
// rows.
std::optional<qint64> stored(const db::Connection& c, const DocumentRows& rows);

// The same, read with the save's next statement that waits (see db::Connection::read_ahead),
// under the save's lock: a save sends it with its first reads, so that they go together.
class StoredAhead {
public:
    // Waits for the answer if it has not come yet.
    std::optional<qint64> get() const;

private:
    friend StoredAhead stored_ahead(db::Transaction& tx, const db::Connection& c, const DocumentRows& rows);
    struct Answer {
        bool answered = false;
        std::optional<qint64> revision;
    };
    const db::Connection* c_ = nullptr;
    std::shared_ptr<Answer> answer_;
};
StoredAhead stored_ahead(db::Transaction& tx, const db::Connection& c, const DocumentRows& rows);

// The texts of the refusal; `document` names it as the operator knows it ("Bill No 3").
QString changed_text(const QString& document);
QString deleted_text(const QString& document);

// The check of a save again of the document opened (or last saved) here at revision
// `opened`, run inside the save's own transaction before it writes: it first serialises the
// save against every other writer (the transaction's lock), so of two copies saving at the
// same instant the later one sees the earlier one's rows. A document whose rows are gone
// or stand at another revision is refused (bill::Refusal, title "Sorry"). Returns the
// revision the save gives the document.
qint64 check_save_again(db::Transaction& tx, db::Connection& c, const DocumentRows& rows, qint64 opened,
                        const QString& document);
// The same check of the revision read ahead.
qint64 check_save_again(const StoredAhead& now, qint64 opened, const QString& document);

// The revision a save gives the document, inside the save's transaction before it writes:
// a save again of the document opened here at revision `opened` is checked as above; a save
// over a stored document not opened here counts its revision up (so a copy that opened it
// before is refused); a new document starts at 0. The save stamps its rows with it.
qint64 for_save(db::Transaction& tx, db::Connection& c, const DocumentRows& rows, std::optional<qint64> opened,
                const QString& document);

// The same of the revision read ahead (stored_ahead, sent with the save's first reads).
qint64 for_save(const StoredAhead& now, std::optional<qint64> opened, const QString& document);

// Gives the document's rows, as the save left them, the revision.
void stamp(db::Connection& c, const DocumentRows& rows, qint64 revision);

}

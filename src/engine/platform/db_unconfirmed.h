#pragma once
// A COMMIT whose answer was lost: the save's commit marker, stored with its rows, that the
// commit-status check looks the save up by afterwards (see db_unconfirmed.cpp), and the
// test seam of a lost answer.
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

namespace db {

// A statement hook that throws LostCommit at a "COMMIT" stands for a COMMIT whose answer
// never came and whose server could not be asked (on either backend): the transaction is
// committed (or, `carried_out` false, rolled back) and the save fails as unconfirmed under
// `mark`. The hook is asked again for the COMMIT it lets through.
struct LostCommit {
    bool carried_out = true;
    qint64 mark = 1;
};

// The table of save marks: a save on a server stores with its rows a commit marker of its
// own, a number no other save has (the second it was made above random bits; the key
// refuses a second), so that a save whose COMMIT went unanswered is found stored or not by
// what it wrote, never by its transaction's number (which a standby promoted after the
// server went hands out again). A save removes the mark of the same connection's save
// before it, once that one was confirmed, and every mark older than a day: the table holds
// a day's marks.
inline constexpr char kSaveMarks[] = "save_marks";

namespace detail {
// What a connection keeps of the save marks (see kSaveMarks).
struct SaveMarkState {
    // The mark the transaction under way stores with its rows when it stores (PostgreSQL).
    qint64 mark = 0;
    // Whether the database keeps save marks (unknown until asked; a database of an earlier
    // version gains the table with the base schema) and whether this transaction asked.
    std::shared_ptr<std::optional<bool>> kept = std::make_shared<std::optional<bool>>();
    // Whether its marks keep the number a save's server took (their column taken), asked
    // with it.
    std::shared_ptr<std::optional<bool>> takes_numbers = std::make_shared<std::optional<bool>>();
    // Whether the database has the routine a save's last batch is run by (see
    // detail::kLockedBatch), asked with it.
    std::shared_ptr<std::optional<bool>> batches = std::make_shared<std::optional<bool>>();
    bool asked = false;
    bool sent = false;
    // The marks of this connection's saves known stored (a COMMIT the server confirmed, a
    // save found stored by the question): no one asks about them again, and the next save
    // removes them; `removing` of them (the first) go with the transaction under way.
    std::vector<qint64> settled;
    size_t removing = 0;
    // The last statement was answered by the server without the word that its standby
    // holds what it committed (see detail::PgSession::take_unreplicated).
    bool unreplicated = false;
};
}

}

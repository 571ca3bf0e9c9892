#pragma once
#include "engine/platform/db.h"
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace bill {

// A pending line (a line being typed into a bill, stored at once) on its way to the
// database: what became of it once its answer is taken.
class PendingLineWrite {
public:
    bool answered() const { return answer_.has_value(); }
    const db::AheadAnswer& answer() const { return *answer_; }
    // The line's key, its answer taken first (on a server, what is left of its round trip:
    // often nothing). Throws what became of a line not stored (db::Error; one whose fate the
    // server could not tell carries its save mark, db::Error::unconfirmed).
    qint64 key(db::Connection& c);
    void take(db::AheadAnswer&& a) { answer_ = std::move(a); }
private:
    std::optional<db::AheadAnswer> answer_;
};

// Sends one pending line to be stored, without waiting on a server (db::Connection::
// commit_ahead): its own transaction, with the save's mark, so a line whose answer is lost
// is asked about by it and never written twice. `answered` is called once its answer is
// taken (it may run inside another statement's wait: it only takes note). On SQLite, and
// within a transaction under way (it goes with that transaction), it is stored here and now.
std::shared_ptr<PendingLineWrite> send_pending_line(db::Connection& c, const QString& table,
                                                    const std::vector<std::pair<QString, db::Param>>& values,
                                                    const QString& key, std::function<void()> answered = {});
// As send_pending_line, and its key taken at once.
qint64 store_pending_line(db::Connection& c, const QString& table,
                          const std::vector<std::pair<QString, db::Param>>& values, const QString& key);

}

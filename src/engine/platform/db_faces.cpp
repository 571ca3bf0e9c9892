// The link, what is sent ahead and the transaction under way: each member the connection's
// own of the same name.
#include "engine/platform/db_faces.h"
#include "engine/platform/db.h"
#include "engine/platform/db_session.h"

namespace db {

// This reference, like those of read_only() and servers_passed_over(), is handed through from the
// connection, so it must not be used once the connection is gone.
const Target& Link::target() const { return c_.target(); }
// A copy of a QSqlDatabase is a handle to the same Qt connection, not a second one: closing it
// through the copy closes it for the layer too.
QSqlDatabase Link::qdb() const { return c_.qdb(); }
bool Link::is_open() const { return c_.is_open(); }
void Link::close() { c_.close(); }
bool Link::closed() const { return c_.closed(); }
void Link::reopen() { c_.reopen(); }
void Link::retarget(const Target& target) { c_.retarget(target); }
// Taken by value and moved on, so what the callback captured is not copied a second time.
void Link::set_on_open(std::function<void(Connection&)> on_open) { c_.set_on_open(std::move(on_open)); }
quint64 Link::generation() const { return c_.generation(); }
std::optional<PgServer> Link::server_in_use() const { return c_.server_in_use(); }
quint64 Link::round_trips() const { return c_.round_trips(); }
qint64 Link::server_pid() const { return c_.server_pid(); }
const std::optional<Error>& Link::read_only() const { return c_.read_only(); }
const QString& Link::servers_passed_over() const { return c_.servers_passed_over(); }

void SentAhead::commit_ahead(const QString& sql, const Params& params, const SavedDocument& what,
                             std::function<void(AheadAnswer&&)> done)
{
    c_.commit_ahead(sql, params, what, std::move(done));
}
void SentAhead::read_later(const std::vector<std::pair<QString, Params>>& reads,
                           std::function<void(LaterRows&&)> done)
{
    c_.read_later(reads, std::move(done));
}
int SentAhead::commits_outstanding() const { return c_.commits_outstanding(); }
// const covers only the face: c_ is a reference, so the connection behind it can still change and
// callbacks can still run.
void SentAhead::take_commits_answered() const { c_.take_commits_answered(); }
void SentAhead::settle_commits_ahead() const { c_.settle_commits_ahead(); }
void SentAhead::read_ahead(const QString& sql, const Params& params, std::function<void(Row&&)> each) const
{
    c_.read_ahead(sql, params, std::move(each));
}

int TransactionUnderWay::transaction_depth() const { return c_.transaction_depth(); }
quint64 TransactionUnderWay::transaction_serial() const { return c_.transaction_serial(); }
bool TransactionUnderWay::writers_held_off() const { return c_.writers_held_off(); }
void TransactionUnderWay::defer_number_lock(bool deferred) { c_.defer_number_lock(deferred); }
// The one member here whose counterpart has another name, lock_deferred(): a search for callers
// must cover both.
bool TransactionUnderWay::lock_waits_for_a_write() const { return c_.lock_deferred(); }

bool TransactionUnderWay::saves_may_be_overtaken() const
{
    // Asked of the backend's dialect, not of the transaction's state: where BEGIN already holds
    // writers off this is false, with or without a transaction open.
    return !detail::dialect_of(c_.backend()).begin_holds_writers();
}

}

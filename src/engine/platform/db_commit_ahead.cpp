// Short transactions sent without waiting for their answers (Connection::commit_ahead): a
// line of a bill stored as it is typed, its Enter waiting on nothing. On a server the
// statement and its save mark go as a sync point of their own, which the server runs as one
// transaction and commits there; the answers are read with the connection's next wait, or
// as soon as the socket says they came, and handed to each transaction's own `done`, in
// order. A transaction whose answer was lost with its session is asked about by its mark
// before anything more goes to the server on a new one (the question waits for a
// transaction still under way on the old session to end), so that what follows sees it as
// it stands.
//
// No answer is waited for longer than the bound from its sending, whether or not the
// program waits meanwhile: a transaction still unanswered when the bound has run (a COMMIT
// held by a synchronous standby that does not answer) is settled then, as the wait of a
// statement silent for the bound is: the server asked to stop waiting (it then commits the
// transaction alone and says so: told unconfirmed), and a server that does not answer the
// request given up and the transaction asked about by its mark, all within the bound and a
// few seconds of its sending.
#include "engine/platform/db.h"
#include "engine/platform/db_session.h"
#include "engine/platform/db_text_lengths.h"
#include "engine/platform/error_path.h"
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

namespace db {

namespace detail {
// A transaction sent by commit_ahead, until its answer is given.
struct CommitAhead {
    CommitAhead() = default;
    CommitAhead(const CommitAhead&) = delete;
    CommitAhead& operator=(const CommitAhead&) = delete;
    // Its bound's timer may be the one whose timeout gave its answer: it goes once that ends.
    ~CommitAhead()
    {
        if (!bound) return;
        bound->stop();
        bound.release()->deleteLater();
    }
    qint64 mark = 0;
    quint64 generation = 0;      // the session it went on
    QString sql;
    SavedDocument what;
    std::shared_ptr<Pending> statement = std::make_shared<Pending>();
    std::shared_ptr<Pending> marked = std::make_shared<Pending>();
    Rows rows;
    bool ended = false;          // its sync point was read: the server's word on all of it
    // The server's warning that it committed without its synchronous standby's word.
    std::optional<QString> unreplicated;
    // The test seam's lost COMMIT (db::LostCommit): told unconfirmed under that mark.
    qint64 lost_mark = 0;
    std::function<void(AheadAnswer&&)> done;
    // When it was sent, and its bound running from then.
    Clock::time_point sent;
    std::unique_ptr<QTimer> bound;
    // Settled at its bound: a question by its mark after its session went ends here.
    std::optional<Clock::time_point> ask_until;
    // Reads sent by read_later (no mark, nothing to ask about after a loss): each one's
    // answer and rows, and where they go.
    std::vector<std::shared_ptr<Pending>> reads;
    std::vector<Rows> read_rows;
    std::function<void(LaterRows&&)> read_done;
};
}

namespace {
// How long before the bound and five seconds past its sending the question about a
// transaction settled at its bound ends: what follows it takes well under it.
constexpr std::chrono::milliseconds kAheadQuestionEndsBefore{500};

AheadAnswer answer_of(const Error& e)
{
    AheadAnswer a;
    a.fate = e.unconfirmed_mark() != 0 ? AheadAnswer::Fate::Unknown : AheadAnswer::Fate::NotStored;
    a.error = e;
    return a;
}
}

void Connection::commit_ahead(const QString& sql, const Params& params, const SavedDocument& what,
                              std::function<void(AheadAnswer&&)> done)
{
    if (tx_.depth > 0) {
        // It goes with the caller's transaction, and fails with it.
        AheadAnswer a;
        a.rows = query(sql, params);
        a.fate = AheadAnswer::Fate::Stored;
        done(std::move(a));
        return;
    }
    if (*marks_.kept != true) {
        // Here and now: on SQLite the file is at hand (its saves are not marked, so it is
        // never known to keep marks); on a server whose marks are not known yet, the
        // transaction asks (in its one wait) and its mark goes with it.
        AheadAnswer a;
        try {
            Transaction tx(*this);
            tx.stores();
            tx.describe(what);
            read_ahead(sql, params, [&a](Row&& r) { a.rows.push_back(std::move(r)); });
            tx.commit_in_one_wait();
            a.fate = AheadAnswer::Fate::Stored;
        } catch (const Error& e) {
            a = answer_of(e);
        }
        done(std::move(a));
        return;
    }
    auto rec = std::make_shared<detail::CommitAhead>();
    rec->mark = detail::new_save_mark();
    rec->sql = sql;
    rec->what = what;
    rec->done = std::move(done);
    try {
        check_text_lengths(sql, params, backend());
        about_to_run(sql);
        if (!session_) throw lost_in_transaction(sql);
        detail::before_statement(detail::lone_save_mark(0).first);
        // The sync point is the transaction's COMMIT.
        try {
            detail::before_statement("COMMIT");
        } catch (const LostCommit& l) {
            if (!l.carried_out) {
                rec->done(answer_of(Error(Error::Cause::TimedOut,
                                          "The database server did not confirm that this document was saved",
                                          "look for it before saving it again", QString(), "COMMIT")
                                        .unconfirmed(l.mark, what)));
                return;
            }
            rec->lost_mark = l.mark;
        }
    } catch (const Error& e) {
        // Nothing went to the server.
        rec->done(answer_of(e.with_outcome(kNotSaved)));
        return;
    }
    const auto [mark_sql, mark_params] = detail::lone_save_mark(rec->mark);
    rec->generation = generation_;
    rec->sent = Clock::now();
    commits_ahead_.push_back(rec);
    const std::weak_ptr<detail::CommitAhead> weak = rec;
    if (QCoreApplication::instance()) {
        // Its bound runs from now, whatever waits the program makes meanwhile.
        rec->bound = std::make_unique<QTimer>();
        rec->bound->setSingleShot(true);
        QObject::connect(rec->bound.get(), &QTimer::timeout, [this, weak] {
            forms::run_guarded([this, weak] {
                const std::shared_ptr<detail::CommitAhead> kept = weak.lock();
                if (!kept || kept->ended) return;
                if (tx_.depth > 0 || (session_ && session_->busy())) {
                    // A transaction under way reads its answer with its own waits; a wait
                    // under way (a report's rows read as they come) ends first.
                    kept->bound->start(1000);
                    return;
                }
                // Every answer still owed is settled by the same end: this one's, the first.
                for (const auto& r : commits_ahead_)
                    if (!r->read_done)
                        r->ask_until = kept->sent + std::chrono::seconds(bound_seconds(target_) + 5) -
                                       kAheadQuestionEndsBefore;
                settle_commits_ahead();
            });
        });
        rec->bound->start(int(bound_seconds(target_)) * 1000);
    }
    try {
        session_->send_transaction({{sql, params, rec->statement,
                                [weak](Row&& r) {
                                    if (const auto kept = weak.lock()) kept->rows.push_back(std::move(r));
                                }},
                               {mark_sql, mark_params, rec->marked, {}}},
                              [weak, this] {
                                  if (const auto kept = weak.lock()) {
                                      kept->ended = true;
                                      if (session_) kept->unreplicated = session_->take_unreplicated();
                                  }
                              });
    } catch (const DriverFailure&) {
        // The session went as it was sent: asked about by its mark at the next step.
    }
    // A COMMIT the test seam lost is told at once, as a transaction's is.
    if (rec->lost_mark) settle_commits_ahead();
    watch_commits();
}

void Connection::read_later(const std::vector<std::pair<QString, Params>>& reads,
                            std::function<void(LaterRows&&)> done)
{
    if (reads.empty()) {
        done(LaterRows{});
        return;
    }
    if (tx_.depth > 0 || !session_ || !session_->ok()) {
        detail::read_now(*this, reads, done);
        return;
    }
    commit_status().read_later(*this, reads, std::move(done));
}

namespace detail {
void read_now(const Connection& c, const std::vector<std::pair<QString, Params>>& reads,
              const std::function<void(LaterRows&&)>& done)
{
    LaterRows later;
    try {
        later.rows = c.query_together(reads);
    } catch (const Error& e) {
        later.error = e;
    }
    done(std::move(later));
}
}

void detail::MarkedCommits::read_later(const Connection& c, const std::vector<std::pair<QString, Params>>& reads,
                                       std::function<void(LaterRows&&)> done) const
{
    auto rec = std::make_shared<detail::CommitAhead>();
    rec->sql = reads.front().first;
    rec->read_done = std::move(done);
    rec->read_rows.resize(reads.size());
    try {
        for (const auto& [sql, params] : reads) {
            check_text_lengths(sql, params, c.backend());
            c.about_to_run(sql);
        }
        if (!c.session_) throw c.lost_in_transaction(rec->sql);
    } catch (const Error& e) {
        rec->read_done(LaterRows{{}, e});
        return;
    }
    rec->generation = c.generation_;
    rec->sent = Clock::now();
    c.commits_ahead_.push_back(rec);
    const std::weak_ptr<detail::CommitAhead> weak = rec;
    std::vector<detail::Session::Sent> sent;
    for (size_t i = 0; i < reads.size(); ++i) {
        rec->reads.push_back(std::make_shared<detail::Pending>());
        sent.push_back({reads[i].first, reads[i].second, rec->reads.back(), [weak, i](Row&& r) {
                            if (const auto kept = weak.lock()) kept->read_rows[i].push_back(std::move(r));
                        }});
    }
    try {
        c.session_->send_transaction(sent, [weak] {
            if (const auto kept = weak.lock()) kept->ended = true;
        });
    } catch (const DriverFailure&) {
        // The session went as it was sent: told at the next step, as a lost read.
    }
    c.watch_commits();
}

void Connection::give_commit_answers(bool may_ask) const
{
    while (!commits_ahead_.empty()) {
        const std::shared_ptr<detail::CommitAhead> rec = commits_ahead_.front();
        AheadAnswer a;
        const bool session_gone = rec->generation != generation_ || !session_ || !session_->ok();
        if (rec->read_done) {
            LaterRows later;
            if (rec->ended) {
                const auto failed = std::find_if(rec->reads.begin(), rec->reads.end(),
                                                 [](const std::shared_ptr<detail::Pending>& p) { return bool(p->failed); });
                if (failed != rec->reads.end()) later.error = failure((*failed)->failed->error, (*failed)->failed->sql);
                else later.rows = std::move(rec->read_rows);
            } else if (session_gone) {
                later.error = lost_in_transaction(rec->sql);
            } else {
                break;
            }
            commits_ahead_.pop_front();
            try {
                rec->read_done(std::move(later));
            } catch (...) {
                // `done` only takes note; nothing of it may stop the answers after it.
            }
            continue;
        }
        const auto unconfirmed = [&](const QString& detail, qint64 mark) {
            return answer_of(Error(Error::Cause::Failed, "The database server did not confirm that this document was saved",
                                   "look for it before saving it again", detail, "COMMIT")
                                 .unconfirmed(mark, rec->what));
        };
        if (rec->ended && rec->lost_mark) {
            a = unconfirmed(QString(), rec->lost_mark);
        } else if (rec->ended) {
            const std::optional<DriverFailure>& f = rec->statement->failed ? rec->statement->failed : rec->marked->failed;
            if (rec->unreplicated && !f) {
                // Committed on the server alone: a standby promoted now would not hold it. The
                // rows it returned are what the server holds.
                a = unconfirmed(*rec->unreplicated, rec->mark);
                a.rows = std::move(rec->rows);
            } else if (f) {
                a = answer_of(failure(f->error, f->sql).with_outcome(kNotSaved));
            } else {
                a.fate = AheadAnswer::Fate::Stored;
                a.rows = std::move(rec->rows);
            }
        } else if (session_gone) {
            if (!may_ask) break;
            // Within the bound and five seconds of its sending, as at its bound (a second at
            // least, for one sent long before the loss was found), and of a silence noted.
            const auto bound = std::chrono::seconds(bound_seconds(target_));
            Clock::time_point deadline =
                std::min(Clock::now() + bound, std::max(rec->sent + bound + std::chrono::seconds(5) - kAheadQuestionEndsBefore,
                                                        Clock::now() + std::chrono::seconds(1)));
            if (rec->ask_until) deadline = std::min(deadline, *rec->ask_until);
            deadline = within_silence(deadline);
            const std::optional<bool> stored = commit_status().committed_after_all(*this, rec->mark, deadline);
            if (stored == true) {
                a.fate = AheadAnswer::Fate::Stored;
                // Its rows are known only when their answer came before the loss.
                if (rec->statement->answered && !rec->statement->failed) a.rows = std::move(rec->rows);
            } else if (stored == false) {
                a = answer_of(lost_in_transaction(rec->sql).with_outcome(kNotSaved));
            } else {
                a = unconfirmed(QString(), rec->mark);
            }
        } else {
            break;
        }
        if (a.fate == AheadAnswer::Fate::Stored &&
            std::find(marks_.settled.begin(), marks_.settled.end(), rec->mark) == marks_.settled.end())
            marks_.settled.push_back(rec->mark);
        commits_ahead_.pop_front();
        try {
            if (rec->done) rec->done(std::move(a));
        } catch (...) {
            // `done` only takes note; nothing of it may stop the answers after it.
        }
    }
    if (commits_ahead_.empty() && commits_notifier_) commits_notifier_->setEnabled(false);
}

void Connection::take_commits_answered() const
{
    if (commits_ahead_.empty()) return;
    if (session_) session_->take_answers();
    give_commit_answers(false);
}

void Connection::settle_commits_ahead() const
{
    if (commits_ahead_.empty()) return;
    if (tx_.depth > 0) {
        // The transaction's next wait reads them.
        give_commit_answers(false);
        return;
    }
    const std::shared_ptr<detail::CommitAhead> first = commits_ahead_.front();
    if (session_ && session_->ok() && first->generation == generation_) {
        // The bound runs from the sending of the first answer owed, not from this wait.
        const auto bound = std::chrono::seconds(bound_seconds(target_));
        const auto grace = std::chrono::seconds(grace_seconds(bound_seconds(target_)));
        deadline_ = within_silence(std::max(first->sent + bound + grace, Clock::now() + grace));
        try {
            session_->wait_for_sent(deadline_, first->sent + bound);
        } catch (const DriverFailure& f) {
            // The session went: what it carried is asked about by its mark. A server silent
            // since they were sent: what follows (the question, the save that waited for
            // them) ends within five seconds of their bound.
            if (f.error.timed_out) note_silence(first->sent + bound + std::chrono::seconds(5) - kAheadQuestionEndsBefore);
        }
    }
    give_commit_answers(true);
}

void Connection::watch_commits() const
{
    if (!session_ || !QCoreApplication::instance() || commits_ahead_.empty()) return;
    const int fd = session_->socket();
    if (fd < 0) return;
    if (!commits_notifier_ || commits_notifier_socket_ != fd) {
        commits_notifier_ = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
        commits_notifier_socket_ = fd;
        QObject::connect(commits_notifier_.get(), &QSocketNotifier::activated, [this] {
            forms::run_guarded([this] {
                // The notice of a session since gone is not looked at again.
                if (!session_ || session_->socket() != commits_notifier_socket_) {
                    commits_notifier_->setEnabled(false);
                    return;
                }
                take_commits_answered();
            });
        });
    }
    commits_notifier_->setEnabled(true);
}

}

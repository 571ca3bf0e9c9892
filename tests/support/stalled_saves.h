#pragma once
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_messages.h"
#include "engine/platform/operator_seam.h"
#include "support/bill_rows.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include "support/stalling_proxy.h"
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// A save routine under a server that stops answering at each of its waits in turn: the
// save ends within the bound and its grace, its box says what became of the document,
// nothing of it is stored, and once the server answers again the same save goes through.
//
// The server is stopped at each round trip of the save rather than at each statement:
// statements sent together wait together (their answers come in one batch), so stopping
// the server before the first of them stops every one of them. A save of thirty
// statements is cut at the handful of waits it really makes, which keeps a suite short.
namespace stalled_saves {

struct Routine {
    // Seeds a document ready for the save, through the real writers (a bill to save again
    // or to cancel is saved first). Run before every save.
    std::function<void()> prepare;
    // The save itself, as its screen calls it.
    std::function<void()> save;
    // The tables a save writes: the document's rows and its journal rows. A save the
    // server stopped under leaves them as they were; one that goes through changes each
    // by as many rows as the first save counted did.
    QStringList tables;
};

// A statement that begins one of a save's waits: the n-th (from 1) the save sends, and
// whether the statements of that wait include its COMMIT.
struct Wait {
    int statement = 0;
    QString sql;
    bool commits = false;
};

// A save's statements, in order, with the number of round trips its connection had made
// just before each was sent: those sent between two waits share that number, and the
// first of them begins the next wait (the last one holds COMMIT).
struct SentStatement {
    QString sql;
    quint64 round_trips = 0;
};
inline std::vector<Wait> waits_of(const std::vector<SentStatement>& sent)
{
    std::vector<Wait> out;
    for (size_t i = 0; i < sent.size(); ++i) {
        if (i == 0 || sent[i].round_trips != sent[i - 1].round_trips) out.push_back({int(i) + 1, sent[i].sql});
        if (sent[i].sql == "COMMIT") out.back().commits = true;
    }
    return out;
}

inline QString first_line(const QString& text) { return text.section('\n', 0, 0); }

// What a screen shows when `work` fails: "title: text" of each box, or empty.
inline QString box_of(const std::function<void()>& work)
{
    ui::seam().shown.clear();
    report_errors(work);
    return shown_messages().join("\n---\n");
}

// Whether every other session's transaction on the suite's database has ended (its number
// lock or its writes), waiting for it up to 5 s: a cut session's server side ends once the
// server learns its program hung up. Read on `c`, leaving out its own session and, when given,
// the session `also_left_out` (the program's own, asked on a connection of the suite's).
inline bool other_sessions_ended(db::Connection& c = main_db(), qint64 also_left_out = 0)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const qint64 held =
            c.scalar("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid WHERE a.datname = "
                        "current_database() AND l.pid <> pg_backend_pid() AND l.pid <> ? AND l.locktype IN "
                        "('advisory', 'transactionid')",
                     {also_left_out})
                .toLongLong();
        if (held == 0) return true;
        if (waited.elapsed() > 5000) return false;
        QTest::qWait(50);
    }
}

// The stalls of one suite: a proxy in front of the fixture's server, through which the
// program reaches it with DATABASE/TIMEOUT set to the bound. What the suite reads to check
// a save (the tables' rows, the cut session's locks) it reads on a connection of its own,
// straight to the server at the default bound: at the save's bound of a second, a machine
// busy with other suites could time out a check and end the suite.
class Stalls {
public:
    explicit Stalls(DbFixture& fx)
        : fx_(fx), proxy_(std::make_unique<StallingProxy>(fx.server_socket())), observer_(fx.observer())
    {
    }
    ~Stalls()
    {
        db::set_statement_hook({});
        end_stall();
        fx_.write_ini(QString());
        reset_connections();
    }
    Stalls(const Stalls&) = delete;
    Stalls& operator=(const Stalls&) = delete;

    bool ready() const { return proxy_->port() > 0 && observer_; }
    // The waits the last run cut at, and the statements of its save.
    const std::vector<Wait>& waits() const { return waits_; }
    int statements() const { return statements_; }

    // Cuts the save at each of its waits in turn (see above). QtTest's checks: the caller
    // returns once it fails.
    void run(const Routine& r, int bound)
    {
        waits_.clear();
        statements_ = 0;
        fx_.write_ini(QString("[DATABASE]\r\nPATH=postgresql://127.0.0.1:%1\r\nTIMEOUT=%2\r\n").arg(proxy_->port()).arg(bound));
        reset_connections();
        db::Connection& c = main_db();
        const auto unhook = qScopeGuard([] { db::set_statement_hook({}); });

        // A first save makes what every later one finds (accounts opened on first use), so
        // the save counted and the saves cut send the same statements.
        seed(r);
        QCOMPARE(box_of(r.save), QString());

        seed(r);
        std::map<QString, qint64> before = counts(r.tables);
        const std::map<QString, QStringList> unsaved = rows_of(r.tables);
        std::vector<SentStatement> sent;
        db::set_statement_hook([&](const QString& sql) { sent.push_back({sql, c.link().round_trips()}); });
        QCOMPARE(box_of(r.save), QString());
        db::set_statement_hook({});
        const std::map<QString, qint64> stored = difference(counts(r.tables), before);
        QVERIFY2(rows_of(r.tables) != unsaved, "the save counted stored nothing");
        statements_ = int(sent.size());
        waits_ = waits_of(sent);
        QVERIFY(!waits_.empty());
        QVERIFY2(waits_.back().commits, "the save's last wait does not hold its COMMIT");

        // Every cut is made and told, so that one run shows each wait that failed.
        QStringList problems, untold;
        const int grace = std::clamp(bound / 10, 1, 2);   // what the layer gives a server past the bound
        for (const Wait& w : waits_) {
            const QString at = QString("stopped before statement %1 of %2, \"%3\"").arg(w.statement).arg(statements_).arg(w.sql);
            const auto problem = [&](const QString& what) { problems << at + ": " + what; };
            seed(r);
            const std::map<QString, QStringList> rows = rows_of(r.tables);
            int seen = 0;
            QString stopped_at;
            QElapsedTimer since;
            db::set_statement_hook([&](const QString& sql) {
                if (++seen != w.statement) return;
                stopped_at = sql;
                stall();
                since.start();
            });
            const QString box = box_of(r.save);
            const qint64 took = since.isValid() ? since.elapsed() : -1;
            db::set_statement_hook({});
            end_stall();
            if (stopped_at != w.sql) problem("the save sent \"" + stopped_at + "\" there");
            // The bound and its grace; a wait that holds the COMMIT left unanswered: also the
            // few seconds of asking the server whether it committed.
            const bool commit = w.commits;
            const qint64 limit = (bound + (commit ? 5 : grace)) * 1000 + 700;
            if (took >= limit) problem(QString("the save waited %1 ms").arg(took));
            const QString seconds = QString("%1 second%2").arg(bound).arg(bound == 1 ? "" : "s");
            const QString expected =
                commit ? QString("Error: The database server did not confirm that this document was saved: look for it "
                                 "before saving it again.")
                       : "Error: The database server did not answer within " + seconds + ": this document was not saved.";
            if (first_line(box) != expected) {
                const bool read = w.sql.startsWith("SELECT") &&
                                  first_line(box) == "Error: The database server did not answer within " + seconds + ".";
                (read ? untold : problems) << at + ": the box said \"" + first_line(box) + "\"";
            }
            // The program gave the wait up itself: no driver's words of a closed connection.
            if (box.contains("server closed the connection unexpectedly")) problem("the box said " + box);
            // Nothing of it is stored: the proxy held back all it sent, its COMMIT too.
            const std::map<QString, QStringList> after = rows_of(r.tables);
            for (const QString& t : r.tables)
                if (after.at(t) != rows.at(t)) problem(t + " changed");
            // The server answers again: the same save goes through, whole. The cut session's
            // server side ends once the server learns its program hung up, which a busy server
            // may take a moment over: its transaction must be gone before the next save takes
            // the same lock, and must not outlive the moment.
            if (!cut_session_ended()) problem("the cut session still held its locks 5 s after the server answered again");
            before = counts(r.tables);
            const QString again = box_of(r.save);
            if (!again.isEmpty()) problem("the next save said " + again);
            else if (rows_of(r.tables) == rows) problem("the next save stored nothing");
            else if (difference(counts(r.tables), before) != stored) problem("the next save stored another shape");
            qInfo("%s: %lld ms", qPrintable(at), took);
        }
        QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join("\n")));
        QVERIFY2(untold.isEmpty(), qPrintable("\n" + untold.join("\n")));
    }

private:
    // The seed goes through the real writers at the save's bound, which a busy machine can
    // outlast (a COMMIT's flush waiting on the disk): given up, it stored nothing and is
    // made again. What is cut and timed is the save, never its seed.
    static void seed(const Routine& r)
    {
        for (int tries = 1;; ++tries) {
            try {
                r.prepare();
                return;
            } catch (const db::Error& e) {
                if (e.cause() != db::Error::Cause::TimedOut || tries == 3) throw;
                qInfo("the seed was given up (%s): made again", qPrintable(e.text().section('\n', 0, 0)));
            }
        }
    }
    void stall()
    {
        // Every connection open and every one made meanwhile, as a server whose processes
        // stopped: for far longer than the bound.
        proxy_->stall_new_connections(true);
        proxy_->stall(std::chrono::seconds(15));
    }
    void end_stall()
    {
        proxy_->stall(std::chrono::milliseconds(0));
        proxy_->stall_new_connections(false);
    }
    bool cut_session_ended() { return other_sessions_ended(*observer_); }
    std::map<QString, qint64> counts(const QStringList& tables)
    {
        std::map<QString, qint64> out;
        for (const QString& t : tables) out[t] = observer_->scalar("SELECT count(*) FROM " + t).toLongLong();
        return out;
    }
    static std::map<QString, qint64> difference(std::map<QString, qint64> after, const std::map<QString, qint64>& before)
    {
        for (auto& [t, n] : after) n -= before.at(t);
        return after;
    }
    std::map<QString, QStringList> rows_of(const QStringList& tables)
    {
        std::map<QString, QStringList> out;
        for (const QString& t : tables) out[t] = table_rows(*observer_, t);
        return out;
    }

    DbFixture& fx_;
    std::unique_ptr<StallingProxy> proxy_;
    std::unique_ptr<db::Connection> observer_;
    std::vector<Wait> waits_;
    int statements_ = 0;
};

// Why the fixture's server cannot be stopped under a save (empty: it can), for a suite's
// initTestCase to skip with.
inline QString cannot_stall(const DbFixture& fx)
{
    if (!fx.is_postgres()) return "a server that stops answering is a server's";
    if (fx.server_socket().isEmpty()) return "the test server is reached over the network, not a local socket";
    return QString();
}

// The table of one save routine: Stalls::run, and what it cut told.
inline void cut_at_each_wait(DbFixture& fx, const Routine& r, int bound)
{
    Stalls stalls(fx);
    QVERIFY(stalls.ready());
    stalls.run(r, bound);
    if (QTest::currentTestFailed()) return;
    qInfo("%d statements, %d waits cut", stalls.statements(), int(stalls.waits().size()));
}

}

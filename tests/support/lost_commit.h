#pragma once
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/unconfirmed_saves.h"
#include "support/fixture.h"
#include <QString>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

// A save whose answer to COMMIT is lost and whose server cannot be asked, on either
// backend: the next COMMIT sent is carried out (or not) and fails as unconfirmed. What the
// server says of it when a Save asks afterwards is `answer` (nullopt: it cannot tell yet,
// its transaction under way or the server out of reach). Undone when it goes.
class LostCommit {
public:
    explicit LostCommit(bool carried_out) : state_(std::make_shared<State>())
    {
        db::set_statement_hook([state = state_, carried_out](const QString& sql) {
            if (sql != "COMMIT" || state->lost) return;
            state->lost = true;
            throw db::LostCommit{carried_out, 7001};
        });
        forms::set_outcome_seam([state = state_](db::Connection&, qint64 mark) {
            ++state->asked;
            if (mark != 7001) throw db::Error("Asked about another save.");
            return state->answer;
        });
    }
    ~LostCommit()
    {
        db::set_statement_hook({});
        forms::set_outcome_seam({});
    }
    LostCommit(const LostCommit&) = delete;
    LostCommit& operator=(const LostCommit&) = delete;

    void answer(std::optional<bool> a) { state_->answer = a; }
    // How often the server was asked.
    int asked() const { return state_->asked; }
    bool lost() const { return state_->lost; }

private:
    struct State {
        bool lost = false;
        std::optional<bool> answer;
        int asked = 0;
    };
    std::shared_ptr<State> state_;
};

// The rows of a screen's test of its Save left unconfirmed, by what follows it: "stored"
// (then Save twice), "not stored" (then Save), "another bill" (saved after it, the first
// still pending), "under way" (then stored, then Save).
inline void add_unconfirmed_save_rows()
{
    QTest::addColumn<QString>("after");
    QTest::newRow("stored, then Save twice") << "stored";
    QTest::newRow("not stored, then Save") << "not stored";
    QTest::newRow("another bill saved after it") << "another bill";
    QTest::newRow("under way, then stored, then Save") << "under way";
}

// Another transaction while the screen is in front (a report's, a lookup's): a save left
// unconfirmed is none of its business.
inline void another_transaction()
{
    db::Connection& c = main_db();
    db::Transaction tx(c);
    c.scalar("SELECT 1");
    tx.commit();
}

// The boxes: the save left unconfirmed (its first line), a Save of it refused while the
// server cannot tell, and one that finds it stored.
inline QString unconfirmed_box()
{
    return "Error: The database server did not confirm that this document was saved: look for it before saving it "
           "again.";
}
inline QString not_yet_known_box(const QString& document)
{
    return "Error: The database server cannot tell yet whether " + document +
           " was saved: look for it before saving it again.";
}
inline QString stored_box(const QString& document) { return "Success: Saved As " + document + "."; }

// The rows of a screen that goes on to a new document once it has saved one (no stored
// document stays on it to be saved again): what follows the Save left unconfirmed.
inline void add_unconfirmed_save_rows_moving_on()
{
    QTest::addColumn<QString>("after");
    QTest::newRow("stored, then Save") << "stored";
    QTest::newRow("not stored, then Save") << "not stored";
    QTest::newRow("under way, then stored, then Save") << "under way";
}

// Runs such a row: `press_save` presses the screen's Save (its questions answered) and gives
// its last box; `stored` counts the documents stored. The first Save's answer to COMMIT is
// lost; its next Save settles it: stored after all, "Saved As <document>." and nothing
// stored again; not stored, the Save stores it; under way, refused naming the document
// until the server tells. One document stored in the end, the server asked each time.
// QtTest's checks: the caller returns when one fails.
inline void run_unconfirmed_save_moving_on(const QString& after, const QString& document,
                                           const std::function<QString()>& press_save,
                                           const std::function<qint64()>& stored)
{
    LostCommit lost(after != "not stored");
    QCOMPARE(press_save().section('\n', 0, 0), unconfirmed_box());
    QVERIFY(lost.lost());
    if (after == "stored") {
        lost.answer(true);
        QCOMPARE(press_save(), stored_box(document));
    } else if (after == "not stored") {
        lost.answer(false);
        QCOMPARE(press_save(), QString("Success: Details Saved Successfully"));
    } else {
        QCOMPARE(press_save(), not_yet_known_box(document));
        QCOMPARE(stored(), qint64(1));
        lost.answer(true);
        QCOMPARE(press_save(), stored_box(document));
    }
    QCOMPARE(lost.asked(), after == "under way" ? 2 : 1);
    QCOMPARE(stored(), qint64(1));
}

// The connection lost just after a COMMIT, before the next statement goes out (the server
// restarted under the screen's reads after its save), on either backend. Undone when it
// goes.
class LostAfterCommit {
public:
    explicit LostAfterCommit(DbFixture& fx) : state_(std::make_shared<State>())
    {
        const qint64 pid = fx.backend_pid();
        db::set_statement_hook([state = state_, &fx, pid](const QString& sql) {
            if (sql == "COMMIT") state->committed = true;
            else if (state->committed && !state->lost) {
                state->lost = true;
                fx.lose_connection(pid);
            }
        });
    }
    ~LostAfterCommit() { db::set_statement_hook({}); }
    LostAfterCommit(const LostAfterCommit&) = delete;
    LostAfterCommit& operator=(const LostAfterCommit&) = delete;
    bool lost() const { return state_->lost; }

private:
    struct State {
        bool committed = false;
        bool lost = false;
    };
    std::shared_ptr<State> state_;
};

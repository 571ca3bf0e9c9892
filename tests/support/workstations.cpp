/*
 * Runs work on two threads at once, each over a database connection of its own, and lets a test
 * slip other work in between the statements of this one. The number taker and the two savers both
 * go through run_two_workstations, which turns a db::Error into text per worker. The two hook
 * classes set the statement hook in their constructor and clear it in their destructor, so they
 * act while the object lives.
 */
#include "support/workstations.h"
#include "engine/common/mdl_bill_common.h"
#include <QScopeGuard>
#include <latch>
#include <thread>

std::array<QString, 2> run_two_workstations(const db::Target& target, const QString& name,
                                            const std::function<void(int worker, db::Connection& c)>& work)
{
    std::array<QString, 2> errors;
    std::latch start(2);
    auto run = [&](int w) {
        try {
            db::Connection c(QString("%1_%2").arg(name).arg(w), target, false);
            // The connection is opened first, so the time it takes to connect does not put one
            // worker ahead of the other.
            start.arrive_and_wait();
            work(w, c);
        } catch (const db::Error& e) {
            errors[w] = e.text();
        }
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    return errors;
}

TakenNumbers take_numbers_on_two_workstations(const db::Target& target, const QString& name, int rounds,
                                              const std::function<qint64(db::Connection& c)>& take)
{
    // Each thread appends to its own vector and they are merged after both have joined, so no lock
    // is needed. The set drops repeats: 2 workers of 10 rounds that share one number leave 19.
    std::vector<qint64> taken[2];
    TakenNumbers out;
    out.errors = run_two_workstations(target, name, [&](int w, db::Connection& c) {
        for (int i = 0; i < rounds; ++i) taken[w].push_back(take(c));
    });
    for (const auto& list : taken) out.numbers.insert(list.begin(), list.end());
    return out;
}

BetweenStatements::BetweenStatements(const QString& after, std::function<void()> elsewhere)
{
    auto seen = std::make_shared<bool>(false);
    db::set_statement_hook([seen, ran = ran_, after, elsewhere = std::move(elsewhere)](const QString& sql) {
        if (*ran) return;
        if (!*seen) {
            *seen = sql.contains(after);
            // The matching statement itself only arms the hook; the one after it triggers the
            // work.
            return;
        }
        *ran = true;
        // ran is set before this call, so statements sent by elsewhere leave the hook at its first
        // test.
        elsewhere();
    });
}

BetweenStatements::~BetweenStatements() { db::set_statement_hook({}); }

BeforeStatement::BeforeStatement(const QString& before, std::function<void()> elsewhere, int times)
{
    auto inside = std::make_shared<bool>(false);
    db::set_statement_hook([inside, ran = ran_, before, times, elsewhere = std::move(elsewhere)](const QString& sql) {
        if (*inside || *ran >= times || !sql.contains(before)) return;
        ++*ran;
        *inside = true;
        // The guard lowers the flag even when elsewhere throws, so a later match can still run.
        const auto out = qScopeGuard([&] { *inside = false; });
        elsewhere();
    });
}

BeforeStatement::~BeforeStatement() { db::set_statement_hook({}); }

std::array<QString, 2> saves_on_two_workstations(const db::Target& target, const QString& name,
                                                 const std::function<void(int worker, db::Connection& c)>& save)
{
    std::array<QString, 2> refused;
    const std::array<QString, 2> errors = run_two_workstations(target, name, [&](int w, db::Connection& c) {
        try {
            save(w, c);
        } catch (const bill::Refusal& r) {
            // Caught inside the worker because run_two_workstations catches db::Error and a
            // refusal would otherwise leave the thread.
            refused[w] = r.text();
        }
    });
    for (int w = 0; w < 2; ++w)
        if (!errors[w].isEmpty()) refused[w] = errors[w];
    return refused;
}

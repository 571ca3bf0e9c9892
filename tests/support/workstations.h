#pragma once
#include "engine/platform/db.h"
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <set>

// Two workstations working on one database at once: `work` runs on two threads, each
// with a connection of its own to `target` (named `name`_0 and `name`_1), and both
// start together. Returns each worker's database error text, empty when it had none.
std::array<QString, 2> run_two_workstations(const db::Target& target, const QString& name,
                                            const std::function<void(int worker, db::Connection& c)>& work);

// Two workstations saving at once, each with `save`: the text each was refused with (a
// bill::Refusal's, or a database error's), empty for a save that went through.
std::array<QString, 2> saves_on_two_workstations(const db::Target& target, const QString& name,
                                                 const std::function<void(int worker, db::Connection& c)>& save);

// `rounds` numbers taken on each of two workstations at once by `take` (a save that
// returns the number it took): the distinct numbers of both and each worker's error text.
struct TakenNumbers {
    std::set<qint64> numbers;
    std::array<QString, 2> errors;
};
TakenNumbers take_numbers_on_two_workstations(const db::Target& target, const QString& name, int rounds,
                                              const std::function<qint64(db::Connection& c)>& take);

// Another workstation's work (`elsewhere`, on its own connection) run once between two
// statements of this one's: just before the first statement sent after the one that
// contains `after`. Undone when it goes.
class BetweenStatements {
public:
    BetweenStatements(const QString& after, std::function<void()> elsewhere);
    ~BetweenStatements();
    BetweenStatements(const BetweenStatements&) = delete;
    BetweenStatements& operator=(const BetweenStatements&) = delete;
    bool ran() const { return *ran_; }

private:
    std::shared_ptr<bool> ran_ = std::make_shared<bool>(false);
};

// Another workstation's work (`elsewhere`, on its own connection) run just before each of
// this one's statements that contains `before`, the first `times` of them (the statements
// `elsewhere` sends are its own). Undone when it goes.
class BeforeStatement {
public:
    BeforeStatement(const QString& before, std::function<void()> elsewhere, int times = 1);
    ~BeforeStatement();
    BeforeStatement(const BeforeStatement&) = delete;
    BeforeStatement& operator=(const BeforeStatement&) = delete;
    int ran() const { return *ran_; }

private:
    std::shared_ptr<int> ran_ = std::make_shared<int>(0);
};

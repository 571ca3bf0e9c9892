#pragma once
#include "engine/platform/db.h"
#include <QStringList>
#include <memory>

// How much the database reads for the statements the program's current-year connection
// runs while a counter lives: for tests that a screen reads by index, a count that stays
// as it was when the tables hold many more rows. On SQLite, the virtual machine's steps
// of every statement (each row read or written costs a few), counted also across a
// reopening of the connection; on PostgreSQL, the rows the database's tables hand out
// (read in sequence or through an index), with the planner set, for the database's
// sessions meanwhile, to take an index wherever one serves (a small table is otherwise
// read whole, which a year's table is not), and the tables vacuumed and analysed first.
class ReadCounter {
public:
    ReadCounter();
    ~ReadCounter();
    ReadCounter(const ReadCounter&) = delete;
    ReadCounter& operator=(const ReadCounter&) = delete;

    // The count since the counter was made.
    qint64 count();
    // What counted most, as "count  statement" (SQLite) or "count  table" (PostgreSQL).
    QStringList largest(int n);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

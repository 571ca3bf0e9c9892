#pragma once
#include "engine/platform/db.h"
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The reads of a step gathered from the routines that need them and sent to the server
// together (one wait for all, db::Connection::query_together): each routine adds its read
// with what takes its rows, and run() hands every read its rows, in the order added.
class ReadsTogether {
public:
    void add(const QString& sql, const db::Params& params, std::function<void(db::Rows&&)> take)
    {
        reads_.emplace_back(sql, params);
        takes_.push_back(std::move(take));
    }
    bool empty() const { return reads_.empty(); }
    void run(db::Connection& c)
    {
        std::vector<db::Rows> rows = c.query_together(reads_);
        // A taker may add reads for a later run: what was gathered is handed over first.
        auto takes = std::move(takes_);
        reads_.clear();
        takes_.clear();
        for (size_t i = 0; i < takes.size(); ++i) takes[i](std::move(rows[i]));
    }

private:
    std::vector<std::pair<QString, db::Params>> reads_;
    std::vector<std::function<void(db::Rows&&)>> takes_;
};

// The reads `add` adds, run at once: a routine's own wait for what it reads with a step's
// reads elsewhere (none when it added nothing).
inline void run_alone(db::Connection& c, const std::function<void(ReadsTogether&)>& add)
{
    ReadsTogether reads;
    add(reads);
    if (!reads.empty()) reads.run(c);
}

// Within a save's transaction: a read sent ahead (db::Connection::read_ahead), its rows
// kept for when the transaction's next wait has answered it.
inline std::shared_ptr<db::Rows> rows_read_ahead(const db::Connection& c, const QString& sql, const db::Params& params)
{
    auto rows = std::make_shared<db::Rows>();
    c.read_ahead(sql, params, [rows](db::Row&& r) { rows->push_back(std::move(r)); });
    return rows;
}

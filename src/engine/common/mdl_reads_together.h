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
    void run(db::Connection& c) { take(c.query_together(reads_)); }
    // The reads as run() would send them.
    const std::vector<std::pair<QString, db::Params>>& gathered() const { return reads_; }
    // Hands every read its rows (one set a read, in the order added), as run() does with
    // the server's.
    void take(std::vector<db::Rows>&& rows)
    {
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
    c.ahead().read_ahead(sql, params, [rows](db::Row&& r) { rows->push_back(std::move(r)); });
    return rows;
}

// The reads a later part of a step will gather, sent with an earlier wait of the same step:
// the later part gathers its reads as always and, when they are exactly these, takes the
// rows from here instead of waiting again (run_or_take). Kept no longer than the step.
struct ReadsAhead {
    std::vector<std::pair<QString, db::Params>> reads;
    std::vector<db::Rows> rows;
    bool answered = false;
};
// Adds `later`'s reads to `reads`; their rows go to `ahead` when `reads` is run (`later`'s
// own takers are not run).
inline void send_ahead(ReadsTogether& reads, const ReadsTogether& later, const std::shared_ptr<ReadsAhead>& ahead)
{
    ahead->reads = later.gathered();
    ahead->rows.assign(ahead->reads.size(), db::Rows());
    ahead->answered = false;
    for (size_t i = 0; i < ahead->reads.size(); ++i)
        reads.add(ahead->reads[i].first, ahead->reads[i].second, [ahead, i](db::Rows&& rows) {
            ahead->rows[i] = std::move(rows);
            if (i + 1 == ahead->rows.size()) ahead->answered = true;
        });
}
// Runs `reads`, or hands them the rows `ahead` holds when it answered exactly these reads
// (each read's text and values); `ahead`'s rows are taken once.
inline void run_or_take(ReadsTogether& reads, db::Connection& c, ReadsAhead* ahead)
{
    const auto same = [&c](const std::vector<std::pair<QString, db::Params>>& a,
                           const std::vector<std::pair<QString, db::Params>>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].first != b[i].first || a[i].second.size() != b[i].second.size()) return false;
            for (size_t j = 0; j < a[i].second.size(); ++j)
                if (a[i].second[j].to_variant(c.backend()) != b[i].second[j].to_variant(c.backend())) return false;
        }
        return true;
    };
    if (ahead && ahead->answered && same(ahead->reads, reads.gathered())) {
        ahead->answered = false;
        reads.take(std::move(ahead->rows));
        return;
    }
    reads.run(c);
}

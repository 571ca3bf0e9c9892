#pragma once
#include "engine/platform/report/report_engine.h"
#include <array>
#include <deque>

// A long report laid out a few pages at a time, as they are asked for: its rows come from a
// source in blocks it can read on its own, each told beforehand by its runs (how many rows of
// which groups, with their sums). From the runs alone every page is counted and the place
// where each block's lines begin is known (an index of marks), so a page is laid out from the
// block nearest before it, whatever its number, and only the pages about it are held. A
// design that wraps a column has rows of several lines, which the runs do not tell: its blocks
// are read once, the first ones when it opens and the others as the preview asks (the count
// growing meanwhile), and each block's runs told its tall rows, so the pages are counted from
// their rows' heights.
namespace report {

// A block of a report's own rows, as its source tells it: its runs, and where the source
// finds its rows again (the source's own address).
struct RowsBlock {
    std::vector<Run> runs;
    std::array<qint64, 4> at{};
    bool splits = false;  // the source can tell its rows as finer blocks
    // Told whole only to be told quickly (its finer blocks cost the source little): split,
    // whatever its rows, before a page of it is laid out or it is read.
    bool split_first = false;
    qint64 rows() const;
};

class PagedSource {
public:
    virtual ~PagedSource() = default;
    // Every block of the report's own rows, in the report's order, with their runs.
    virtual std::vector<RowsBlock> blocks() = 0;
    // The rows of `block` as finer blocks in its place; none when it cannot be split.
    virtual std::vector<RowsBlock> split(const RowsBlock& block);
    // The rows of a block, in order; Batch::later, with no row added, when they cannot be
    // read now (the database is inside a transaction of another's).
    virtual Batch read(const RowsBlock& block, const std::function<void(db::Row&&)>& add) = 0;
};

// One page of a paged report: the layout that holds it and its place among that layout's
// pages. Valid until the next page is asked for.
struct PageAt {
    const Layout* layout = nullptr;
    size_t index = 0;
};

class PagedReport {
public:
    // A block of more rows than this is split, where its source can, before a page of it is
    // laid out; a layout of more rows than this laid out is not carried further.
    static constexpr qint64 kSplitRows = 4096;
    static constexpr qint64 kWindowRows = 8192;
    static constexpr size_t kWindows = 2;
    // A design that wraps a column: what its opening spends counting blocks beyond its first
    // page, the rest left to count_more (the preview's, behind it).
    static constexpr qint64 kCountAtOpenMs = 50;

    // Throws Error when the design cannot be laid out so (see paged_design_fault).
    PagedReport(const QString& design_file, db::Connection& c, const Values& values, std::optional<db::Row> common,
                std::shared_ptr<PagedSource> source, std::optional<QPageLayout::Orientation> orientation = std::nullopt);
    ~PagedReport();
    PagedReport(const PagedReport&) = delete;
    PagedReport& operator=(const PagedReport&) = delete;

    // The blocks told, the first row read and every page counted (a design that wraps a column:
    // its first pages, the others by count_more); false when the rows cannot be read now. A
    // failure throws (db::Error, Error).
    bool open();
    bool opened() const { return opened_; }
    // The pages counted so far: all of them once counted().
    qint64 page_count() const { return total_; }
    bool counted() const { return opened_ && counted_all_; }
    // More of the blocks counted, until `budget_ms` has passed (at least one block; every one
    // left when below 0); false when the rows cannot be read now.
    bool count_more(qint64 budget_ms);
    // Every page counted; false when the rows cannot be read now.
    bool count_all();
    // The paper, the columns, the title and the footer (no pages).
    const Layout& shape() const { return shape_; }
    // Page `index` (from 0) laid out from the block nearest before it; nullopt when its rows
    // cannot be read now. Rows that no longer agree with what the report was opened with
    // throw Error (the journal changed meanwhile).
    std::optional<PageAt> page(qint64 index);
    // Every page in one layout (a short report's, to compare or to show whole).
    Layout whole();
    // The pages the report holds laid out now, and the blocks of its index.
    size_t pages_held() const;
    size_t blocks() const { return blocks_.size(); }

private:
    struct Window;
    Design design_;
    Values values_;
    std::optional<QPageLayout::Orientation> orientation_;
    std::vector<db::Rows> sections_;
    std::optional<db::Row> common_;
    std::shared_ptr<PagedSource> source_;
    Layout shape_;
    std::vector<RowsBlock> blocks_;
    std::vector<LayoutMark> marks_;  // where each block's lines begin, for the blocks counted
    LayoutMark end_mark_;            // after the last block, once every block is counted
    std::unique_ptr<MarkedLayout> counter_;  // the count, at the end of the blocks counted
    size_t counted_ = 0;
    bool counted_all_ = false;
    bool wraps_ = false;
    std::optional<db::Row> first_;
    // The first block with rows, read to find the report's first row, kept for its page.
    std::optional<std::pair<size_t, std::vector<db::Row>>> read_ahead_;
    qint64 total_ = 0;
    bool opened_ = false;
    std::deque<std::unique_ptr<Window>> windows_;
    quint64 uses_ = 0;

    const db::Row* common() const { return common_ ? &*common_ : nullptr; }
    // A design that wraps a column: a block read once (split as far as its source splits it)
    // and its runs told their rows of more than one line; false when its rows cannot be read now.
    bool tell_row_lines(size_t b);
    // Block `b` as the finer blocks its source tells in its place, before any is counted (a
    // block that cannot be split is marked so).
    void split_before_counting(size_t b);
    const db::Row* first() const { return first_ ? &*first_ : nullptr; }
    size_t nearest_block(qint64 page) const;
    // A block split before a page of it is laid out or it is read.
    static bool splits_now(const RowsBlock& b);
    void split_block(size_t b);
    bool covers(const Window& w, qint64 page) const;
    bool read_block(Window& w);
    Batch read_rows(size_t b, const std::function<void(db::Row&&)>& add);
    LayoutMark mark_after(size_t b) const
    {
        return b + 1 < marks_.size() ? marks_[b + 1] : counted_all_ ? end_mark_ : counter_->mark();
    }
};

// Why a design cannot be laid out a block at a time (empty when it can): its pages must be
// placed from runs alone, so its sums are of money and its group footers name no row field.
QString paged_design_fault(const Design& design);

}

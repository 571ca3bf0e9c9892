#include "engine/platform/report/report_paged.h"
#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>

namespace report {

namespace {

const char* const kChanged = "The report's rows have changed since it was opened: print it again.";

// The names a text's placeholders take.
QStringList placeholder_names(const QString& text)
{
    static const QRegularExpression ph("\\{([A-Za-z_][A-Za-z0-9_]*)(?::(date|money|number|text))?\\}");
    QStringList names;
    auto it = ph.globalMatch(text);
    while (it.hasNext()) names << it.next().captured(1);
    return names;
}

}

qint64 RowsBlock::rows() const
{
    qint64 n = 0;
    for (const Run& r : runs) n += r.rows;
    return n;
}

std::vector<RowsBlock> PagedSource::split(const RowsBlock&) { return {}; }

QString paged_design_fault(const Design& design)
{
    if (design.columns.empty()) return "The report has no columns.";
    const auto money = [&design](const std::vector<Sum>& sums) {
        for (const Sum& s : sums) {
            const Column* c = design.column(s.column);
            if (!c || c->format != Format::Money) return false;
        }
        return true;
    };
    for (const Group& g : design.groups) {
        if (!money(g.sums)) return QString("The sums of the group by %1 are not of money.").arg(g.field);
        for (const QString& name : placeholder_names(g.footer_label)) {
            bool value = design.values.count(name) > 0;
            if (!value) return QString("The footer of the group by %1 names the field %2.").arg(g.field, name);
        }
    }
    if (design.totals && !money(design.totals->sums)) return "The report's totals are not of money.";
    return QString();
}

struct PagedReport::Window {
    std::unique_ptr<MarkedLayout> lay;
    size_t next = 0;          // the next block to read
    qint64 first_page = 0;    // the report's page of the layout's first page
    bool first_whole = true;  // that page holds every line of its own
    qint64 rows = 0;
    quint64 used = 0;
};

PagedReport::PagedReport(const QString& design_file, db::Connection& c, const Values& values,
                         std::optional<db::Row> common_row, std::shared_ptr<PagedSource> source,
                         std::optional<QPageLayout::Orientation> orientation)
    : design_(load_design(design_file)), values_(values), orientation_(orientation), common_(std::move(common_row)),
      source_(std::move(source))
{
    const QString fault = paged_design_fault(design_);
    if (!fault.isEmpty()) throw Error(fault);
    sections_ = fetch_section_rows(design_, c, QString());
    // The shape: the layout of no row, its pages dropped.
    MarkedLayout shape(design_, values_, orientation_, common(), nullptr, nullptr, true);
    shape_ = std::move(shape.layout());
    shape_.lines.clear();
    shape_.pages.clear();
}

PagedReport::~PagedReport() = default;

Batch PagedReport::read_rows(size_t b, const std::function<void(db::Row&&)>& add)
{
    if (read_ahead_ && read_ahead_->first == b) {
        for (db::Row& r : read_ahead_->second) add(db::Row(r));
        return Batch::more;
    }
    return source_->read(blocks_[b], add);
}

void PagedReport::split_before_counting(size_t b)
{
    std::vector<RowsBlock> parts = source_->split(blocks_[b]);
    if (parts.empty()) {
        blocks_[b].splits = false;
        return;
    }
    blocks_.erase(blocks_.begin() + qsizetype(b));
    blocks_.insert(blocks_.begin() + qsizetype(b), std::make_move_iterator(parts.begin()),
                   std::make_move_iterator(parts.end()));
}

// A block's runs told the rows that take more than one line, from its rows (the read-ahead's
// when it is that block); the block split first, as far as its source splits it. False when
// its rows cannot be read now.
bool PagedReport::tell_row_lines(size_t b)
{
    while (blocks_[b].splits) split_before_counting(b);
    if (blocks_[b].rows() == 0) return true;
    std::vector<db::Row> read;
    const std::vector<db::Row>* rows = &read;
    if (read_ahead_ && read_ahead_->first == b) {
        rows = &read_ahead_->second;
    } else if (source_->read(blocks_[b], [&read](db::Row&& r) { read.push_back(std::move(r)); }) == Batch::later) {
        return false;
    }
    if (qint64(rows->size()) != blocks_[b].rows()) throw Error(kChanged);
    size_t k = 0;
    for (Run& run : blocks_[b].runs) {
        run.tall.clear();
        for (qint64 i = 0; i < run.rows; ++i, ++k)
            if (const int lines = row_lines(design_, (*rows)[k]); lines > 1) run.tall.push_back({i, lines});
    }
    return true;
}

bool PagedReport::count_more(qint64 budget_ms)
{
    if (!opened_) return open();
    QElapsedTimer t;
    t.start();
    while (counted_ < blocks_.size()) {
        if (wraps_ && !tell_row_lines(counted_)) return false;
        marks_.push_back(counter_->mark());
        for (const Run& r : blocks_[counted_].runs) counter_->advance(r);
        ++counted_;
        if (budget_ms >= 0 && t.elapsed() >= budget_ms) break;
    }
    if (counted_ == blocks_.size() && !counted_all_) {
        end_mark_ = counter_->mark();
        counter_->end(sections_);
        counted_all_ = true;
    }
    total_ = counter_->pages();
    shape_.page_total = total_;
    for (auto& w : windows_) w->lay->layout().page_total = total_;
    return true;
}

bool PagedReport::count_all()
{
    while (!counted()) {
        if (!opened_ && !open()) return false;
        if (!counted() && !count_more(-1)) return false;
    }
    return true;
}

bool PagedReport::open()
{
    if (opened_) return true;
    if (blocks_.empty()) blocks_ = source_->blocks();
    wraps_ = wraps(design_);
    // The report's first row fills its titles: the first block with rows is read for it (and
    // kept for the first page); without one, the sections' first row, as a whole layout has it.
    if (!read_ahead_) {
        for (size_t b = 0; b < blocks_.size(); ++b) {
            if (blocks_[b].rows() == 0) continue;
            // Split as a page of it would be, so the first page reads and lays out the rows
            // about it alone (nothing is counted yet: the finer blocks simply stand in its
            // place); a design that wraps a column reads its blocks as finely as they split.
            if (wraps_ ? blocks_[b].splits : splits_now(blocks_[b])) {
                split_before_counting(b);
                --b;  // the same place looked at again (the loop's step brings it back)
                continue;
            }
            std::vector<db::Row> rows;
            if (source_->read(blocks_[b], [&rows](db::Row&& r) { rows.push_back(std::move(r)); }) == Batch::later)
                return false;
            if (rows.empty()) throw Error(kChanged);
            first_ = rows.front();
            read_ahead_.emplace(b, std::move(rows));
            break;
        }
        if (!read_ahead_) read_ahead_.emplace(blocks_.size(), std::vector<db::Row>());
        for (size_t i = 0; !first_ && i < sections_.size(); ++i)
            if (!sections_[i].empty()) first_ = sections_[i].front();
    }
    // Where each block's lines begin, from the block's runs: every page counted at once, or,
    // for a design that wraps a column (whose blocks are read to tell their rows' lines),
    // the blocks of the first pages now and the others as count_more() is asked.
    counter_ = std::make_unique<MarkedLayout>(design_, values_, orientation_, common(), first(), nullptr, true);
    marks_.clear();
    marks_.reserve(blocks_.size());
    counted_ = 0;
    counted_all_ = false;
    opened_ = true;
    // The first page whole at least (a second begun), and what a moment counts besides.
    QElapsedTimer t;
    t.start();
    while (!counted_all_ && (counter_->pages() < 2 || !wraps_ || t.elapsed() < kCountAtOpenMs))
        if (!count_more(wraps_ ? 0 : -1)) {
            opened_ = false;
            return false;
        }
    return true;
}

bool PagedReport::splits_now(const RowsBlock& b) { return b.splits && (b.split_first || b.rows() > kSplitRows); }

size_t PagedReport::nearest_block(qint64 page) const
{
    // The last block whose lines begin on an earlier page, or at the very top of this one.
    const auto after = std::upper_bound(marks_.begin(), marks_.end(), page, [](qint64 p, const LayoutMark& m) {
        return p < m.page || (p == m.page && !m.fresh);
    });
    return after == marks_.begin() ? 0 : size_t(after - marks_.begin()) - 1;
}

void PagedReport::split_block(size_t b)
{
    std::vector<RowsBlock> parts = source_->split(blocks_[b]);
    if (parts.empty()) {
        blocks_[b].splits = false;
        return;
    }
    // The finer blocks' marks, placed from the block's own.
    MarkedLayout count(design_, values_, orientation_, common(), first(), &marks_[b], true);
    std::vector<LayoutMark> marks;
    for (const RowsBlock& part : parts) {
        marks.push_back(count.mark());
        for (const Run& r : part.runs) count.advance(r);
    }
    if (!count.mark().same_place(mark_after(b))) throw Error(kChanged);
    const size_t more = parts.size() - 1;
    if (read_ahead_ && read_ahead_->first == b) read_ahead_.reset();
    else if (read_ahead_ && read_ahead_->first > b) read_ahead_->first += more;
    blocks_.erase(blocks_.begin() + qsizetype(b));
    blocks_.insert(blocks_.begin() + qsizetype(b), std::make_move_iterator(parts.begin()),
                   std::make_move_iterator(parts.end()));
    marks_.erase(marks_.begin() + qsizetype(b));
    marks_.insert(marks_.begin() + qsizetype(b), marks.begin(), marks.end());
    for (auto& w : windows_)
        if (w->next > b) w->next += more;
}

bool PagedReport::covers(const Window& w, qint64 page) const
{
    const qint64 n = qint64(w.lay->layout().pages.size());
    const qint64 lo = w.first_page + (w.first_whole ? 0 : 1);
    const qint64 hi = w.first_page + n - (w.lay->ended() ? 0 : 1);
    return page >= lo && page < hi;
}

// The window's next block laid out (after the last, the sections and closing lines); false
// when its rows cannot be read now.
bool PagedReport::read_block(Window& w)
{
    // A block not counted yet is counted first: its runs place its lines.
    while (!counted_all_ && w.next >= counted_)
        if (!count_more(0)) return false;
    if (w.next >= blocks_.size()) {
        w.lay->end(sections_);
        return true;
    }
    // A block of many rows is read as its finer blocks, as a page of it would be.
    while (splits_now(blocks_[w.next])) split_block(w.next);
    qint64 rows = 0;
    const Batch b = read_rows(w.next, [&](db::Row&& r) {
        w.lay->add(std::move(r));
        ++rows;
    });
    if (b == Batch::later) return false;
    // The rows placed where their runs said: else the journal changed since the report opened.
    if (!w.lay->mark().same_place(mark_after(w.next))) throw Error(kChanged);
    if (read_ahead_ && read_ahead_->first == w.next) read_ahead_.reset();
    w.rows += rows;
    ++w.next;
    return true;
}

std::optional<PageAt> PagedReport::page(qint64 index)
{
    if (!opened_ && !open()) return std::nullopt;
    // The last page begun may grow with the blocks not counted yet: counted past it first.
    while (!counted_all_ && index >= total_ - 1)
        if (!count_more(0)) return std::nullopt;
    index = std::clamp<qint64>(index, 0, std::max<qint64>(0, total_ - 1));
    const auto at = [&](Window& w) {
        w.used = ++uses_;
        const Layout& l = w.lay->layout();
        return PageAt{&l, size_t(index - w.first_page)};
    };
    for (auto& w : windows_)
        if (covers(*w, index)) return at(*w);
    // A report of no rows at all is laid out from its start.
    size_t b = nearest_block(index);
    while (!blocks_.empty() && splits_now(blocks_[b])) {
        split_block(b);
        b = nearest_block(index);
    }
    // A layout that has come to the block goes on from where it is, unless it holds many rows.
    Window* w = nullptr;
    for (auto& one : windows_) {
        const Window& o = *one;
        const qint64 lo = o.first_page + (o.first_whole ? 0 : 1);
        if (!o.lay->ended() && index >= lo && o.next >= b && o.rows < kWindowRows) w = one.get();
    }
    if (!w) {
        if (windows_.size() >= kWindows) {
            const auto oldest = std::min_element(windows_.begin(), windows_.end(),
                                                 [](const auto& x, const auto& y) { return x->used < y->used; });
            windows_.erase(oldest);
        }
        auto made = std::make_unique<Window>();
        const LayoutMark* from = blocks_.empty() ? nullptr : &marks_[b];
        made->lay = std::make_unique<MarkedLayout>(design_, values_, orientation_, common(), first(), from, false);
        made->lay->layout().page_total = total_;
        made->lay->layout().first_page = from ? from->page : 0;
        made->next = b;
        made->first_page = from ? from->page : 0;
        made->first_whole = from ? from->fresh : true;
        windows_.push_back(std::move(made));
        w = windows_.back().get();
    }
    while (!covers(*w, index)) {
        if (w->lay->ended()) throw Error(kChanged);
        try {
            if (!read_block(*w)) return std::nullopt;
        } catch (...) {
            // A layout cut short by a failure is no layout of its pages.
            windows_.erase(std::find_if(windows_.begin(), windows_.end(), [w](const auto& x) { return x.get() == w; }));
            throw;
        }
    }
    return at(*w);
}

Layout PagedReport::whole()
{
    if (!count_all()) throw Error("The report's pages cannot be laid out while a save is under way.");
    Window w;
    w.lay = std::make_unique<MarkedLayout>(design_, values_, orientation_, common(), first(), nullptr, false);
    while (!w.lay->ended())
        if (!read_block(w)) throw Error("The report's pages cannot be laid out while a save is under way.");
    Layout out = std::move(w.lay->layout());
    return out;
}

size_t PagedReport::pages_held() const
{
    size_t n = 0;
    for (const auto& w : windows_) n += w->lay->layout().pages.size();
    return n;
}

}

#pragma once
#include "engine/platform/report/report_formula.h"
#include "engine/platform/report/report_layout.h"
#include <functional>
#include <memory>

namespace report {

// The SELECT of a design with the formula's condition added; the formula's literals
// come back as parameters.
struct Query {
    QString sql;
    db::Params params;
};
Query build_query(const Design& design, const QString& formula, const ColumnResolver& resolve);

// The fields of the design's source that every selected row holds alike ("common"), read from
// one of the rows the formula selects; none when the design has none or no row is selected.
std::optional<db::Row> fetch_common(const Design& design, db::Connection& c, const QString& formula);

// Reads the rows of a design, restricted by a record-selection formula (`progress` told of
// the rows read as it goes).
db::Rows fetch_rows(const Design& design, db::Connection& c, const QString& formula,
                    const RowProgress& progress = {});
// The rows of each section of a design: a section takes the formula when its tables
// include every table the formula names; any other section is read whole.
std::vector<db::Rows> fetch_section_rows(const Design& design, db::Connection& c, const QString& formula);

// Opens, reads and lays out a report in one step (missing design, bad formula and
// database failures throw report::Error or db::Error). `reading` and `laying_out` are told
// of the rows read and laid out; either stops the report by answering false (Cancelled).
Layout build_report(const QString& design_file, db::Connection& c, const QString& formula, const Values& values,
                    std::optional<QPageLayout::Orientation> orientation = std::nullopt,
                    const RowProgress& reading = {}, const RowProgress& laying_out = {});

// The design's own rows of a report handed over a batch at a time, as the report asks for
// them: each call adds the next batch through `add` and tells whether rows are left, or that
// none can be read now (the database is inside a transaction of another's), so the report
// asks again later.
enum class Batch { more, done, later };
using RowBatches = std::function<Batch(const std::function<void(db::Row&&)>& add)>;

// A report laid out as its rows come, a batch at a time: the pages laid out so far stand in
// layout() while the rest are still to come, so a preview can show the first page of a long
// report at once and lay out the others behind it. The fields the rows hold alike come
// with the rows (`common`); the design's sections are read when it is made.
class FedReport {
public:
    FedReport(const QString& design_file, db::Connection& c, const Values& values, std::optional<db::Row> common,
              RowBatches batches, std::optional<QPageLayout::Orientation> orientation = std::nullopt);
    ~FedReport();
    FedReport(const FedReport&) = delete;
    FedReport& operator=(const FedReport&) = delete;

    // Lays out batches until `pages` pages are laid out whole, `budget_ms` has passed or
    // the rows have ended; false when the rows could not be read now. A batch that failed
    // fails every step after it: the report is never shown whole without its rows.
    bool step(size_t pages, qint64 budget_ms);
    // The rest at once; `progress` is told of the rows laid out and may stop it (Cancelled).
    void complete(const RowProgress& progress = {});
    bool done() const { return done_; }
    qint64 rows() const { return rows_; }
    const Layout& layout() const { return writer_->so_far(); }

private:
    Design design_;
    std::vector<db::Rows> sections_;
    std::optional<db::Row> common_;
    RowBatches batches_;
    std::unique_ptr<LayoutWriter> writer_;
    qint64 rows_ = 0;
    bool done_ = false;
    bool failed_ = false;
    void end();
};

}

#pragma once
#include "platform/report/report_formula.h"
#include "platform/report/report_layout.h"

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

}

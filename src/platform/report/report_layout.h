#pragma once
#include "platform/db.h"
#include "platform/report/report_design.h"

// Lays a report's rows out on pages. The layout is plain data, measured in points
// from fixed line heights (no font metrics), so it can be computed and checked
// without a window; the painter and the plain-text rendering draw the same pages.
namespace report {

struct Line {
    enum Kind { Title, Heading, Detail, GroupHeader, Subtotal, Total, Note, Closing } kind = Detail;
    std::vector<QString> cells;   // Heading, Detail, Subtotal, Total: one per column
    QString text;                 // Title, GroupHeader, Note, Closing
    int label_cell = -1;          // Subtotal, Total: the label's cell, which runs on over empty cells
    double size = 0;              // points
    bool bold = false;
    Align align = Align::Left;
    int section = -1;             // the design's section whose columns the cells follow; -1 the design's own
};

struct Page {
    std::vector<Line> lines;
};

struct Layout {
    QString title;
    QPageSize::PageSizeId page_size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double margin_pt = 34;
    QString font_family;
    double font_size = 9;
    std::vector<Column> columns;
    std::vector<std::vector<Column>> section_columns;  // the columns of each section of the design
    std::vector<Page> pages;
    QString page_footer;          // with {page} and {pages}

    QSizeF page_points() const;   // the paper in points, turned as the orientation says
    QString footer_of(int page_index) const;
    const std::vector<Column>& columns_of(const Line& l) const
    {
        return l.section < 0 || size_t(l.section) >= section_columns.size() ? columns : section_columns[size_t(l.section)];
    }
};

// The width of each column in points: the page between its margins shared out in
// proportion to the columns' widths in characters.
std::vector<double> column_widths_pt(const Layout& layout);
std::vector<double> column_widths_pt(const Layout& layout, const std::vector<Column>& columns);

// Height of a line of type `size` points.
double line_height(double size);

// The text a value shows in a column (dates dd-mm-yyyy, money from ten-thousandths).
QString format_value(const QVariant& v, const Column& c);
// Digits grouped the Indian way: 1234567.89 -> 12,34,567.89.
QString indian_grouping(const QString& plain_number);

// Fills {name} and {name:date|money|number|text} from `values`, then from `row`.
QString fill_placeholders(const QString& text, const Values& values, const db::Row* row);

// Lays out `rows` as `design` says; `orientation` replaces the design's when given. The
// placeholders take `values` first, then the design's own values, then the row's fields.
// `section_rows` holds the rows of each of the design's sections, laid out in turn after
// the design's own rows, each under its heading line and its own column headings.
Layout lay_out(const Design& design, const db::Rows& rows, const Values& values,
               std::optional<QPageLayout::Orientation> orientation = std::nullopt,
               const std::vector<db::Rows>& section_rows = {}, const RowProgress& progress = {});

// The pages as plain text: each column padded to its width, pages ended by a form feed.
QString to_text(const Layout& layout);

}

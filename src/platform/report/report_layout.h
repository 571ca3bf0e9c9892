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
    std::vector<Page> pages;
    QString page_footer;          // with {page} and {pages}

    QSizeF page_points() const;   // the paper in points, turned as the orientation says
    QString footer_of(int page_index) const;
};

// The width of each column in points: the page between its margins shared out in
// proportion to the columns' widths in characters.
std::vector<double> column_widths_pt(const Layout& layout);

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
Layout lay_out(const Design& design, const db::Rows& rows, const Values& values,
               std::optional<QPageLayout::Orientation> orientation = std::nullopt);

// The pages as plain text: each column padded to its width, pages ended by a form feed.
QString to_text(const Layout& layout);

}

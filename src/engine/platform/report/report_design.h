#pragma once
#include "engine/platform/report/report_types.h"
#include <QPageLayout>
#include <QPageSize>
#include <QStringList>

// A report design: the JSON file <program folder>/Reports/<name>.json (see
// docs/report-format.md). Designs are written by us; the SQL pieces they hold are
// never built from operator text.
namespace report {

enum class Align { Left, Right, Center };
enum class Format { Text, Number, Money, Date };

struct TitleLine {
    QString text;           // with {placeholders}
    double size = 0;        // points; 0: the body size
    bool bold = false;
    Align align = Align::Center;
};

struct Column {
    QString name;           // the design's own name, used by sums
    QString heading;
    QString field;          // column of the data source's rows
    int width = 10;         // characters of the text rendering; the printed widths keep the proportions
    Align align = Align::Left;
    Format format = Format::Text;
    int decimals = 2;       // number and money
    bool grouping = false;  // number and money: Indian grouping 12,34,567.89
    bool blank_zero = false;
    bool wrap = false;      // text: a text wider than the column runs on over as many lines as it needs
};

// A line printed once after the totals: a text with placeholders (filled from the
// values, then from the first row), left out when `when` names a field that the first
// row leaves NULL, 0 or empty.
struct ClosingLine {
    TitleLine line;
    QString when;
};

// A sum under a column: of the column's own field unless the design names another.
struct Sum {
    QString column;
    QString field;
};

struct Group {
    QString field;          // a new group starts where this field's value changes
    QString header;         // line above each group ({placeholders} from its first row); empty: none
    QString footer_label;   // label of the subtotal line; empty with no sums: no line
    std::vector<Sum> sums;
};

// A cell of the grand-total line that shows a text rather than a sum: the total a screen
// worked out and hands over as a value (the quintal text of a weight column), its
// placeholders filled as a closing line's are.
struct TotalText {
    QString column;
    QString text;
};

struct Totals {
    QString label;
    std::vector<Sum> sums;
    std::vector<TotalText> texts;
};

struct Source {
    std::vector<SourceTable> tables;
    QString select = "*";
    QString from;
    QString where;          // the design's own fixed condition, may be empty
    QString order_by;
    // Fields every selected row holds alike (the period a scratch table was filled for):
    // read once, from one row, for the title lines, group lines and closing lines.
    QString common;
};

struct Design {
    QString path;
    QString heading;        // a section's heading line (sections only; a section's name is its title)
    QString title;          // the preview window's title
    QPageSize::PageSizeId page_size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double margin_mm = 12;
    QString font_family = "Noto Sans";
    double font_size = 9;
    bool titles_every_page = true;
    std::vector<TitleLine> titles;
    Source source;
    std::vector<Column> columns;
    std::vector<Group> groups;
    std::optional<Totals> totals;
    std::vector<ClosingLine> closing;
    Values values;          // the design's own placeholder values; the caller's win
    QString page_footer = "Page {page} of {pages}";
    QString empty_text;     // shown when the data source gives no row; empty: just the headings
    // Sections printed in turn after the design's own rows, each with its own heading, data
    // source, columns, groups and totals (a day register: purchases, sales, summaries).
    std::vector<Design> sections;

    const Column* column(const QString& name) const;
    int column_index(const QString& name) const;
};

// The file of report `name`: the "Reports" folder of the program folder and the file
// <name>.json, both found without regard to letter case (the canonical path when
// missing). Throws Error when the name is not a plain report name.
QString design_path(const QString& name);

// A piece of SQL the engine defines once, which the designs' SQL names as {{name}}: a rule
// that the engine's own queries follow too (the lot a purchase bill's figures are read
// from). Defined before any design is read.
void define_sql_piece(const QString& name, const QString& sql);

// Reads and checks a design. Throws Error naming the file and the fault.
Design load_design(const QString& path);
// The same from JSON text (tests and tools); `origin` names it in messages.
Design parse_design(const QByteArray& json, const QString& origin);

}

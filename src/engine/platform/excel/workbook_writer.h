#pragma once
#include "engine/platform/excel/cell_names.h"
#include <QMap>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace excel {

// How cells look. A field left unset keeps what the cell had, so formats laid one over the
// other (a bordered table, then the alignment of a column) add up.
struct CellFormat {
    enum class Align { general, left, centre, right };
    std::optional<bool> bold;
    std::optional<double> size;    // points; the default font is 11
    std::optional<QString> colour; // font colour as "RRGGBB"
    std::optional<Align> align;
    std::optional<bool> border;    // thin continuous lines on all four sides
    std::optional<bool> text;      // shown as typed (text number format)

    void merge(const CellFormat& over);
    bool operator==(const CellFormat&) const = default;
};

// Writes a new .xlsx file (Office Open XML, readable by every spreadsheet program).
// Nothing reaches the disk until close(), which throws excel::Error when the file cannot
// be written; a writer destroyed without close() writes nothing.
//
// The file is packed with the same zip library the reader uses: on this platform the zip
// code bundled in a separate .xlsx writing library clashes with it by symbol name in one
// process, so one zip implementation serves both directions.
class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString& path);

    // Adds a sheet and returns its index. A name Excel would refuse (empty, longer than 31
    // characters, with []:*?/\ in it, or already used) is left out and the sheet keeps its
    // default name ("Sheet1", "Sheet2", ...).
    int add_sheet(const QString& name = QString());
    // The same for a sheet written row by row, as a long export writes it: each row's cells
    // go to a scratch file once a later row is written, so its rows are never all held. Its
    // rows come in order (a cell of an earlier row throws Error) and its cells take no format;
    // column widths and table styles are given as on any sheet.
    int add_sheet_in_row_order(const QString& name = QString());

    // Rows and columns from 0 (A1 = 0, 0); a cell outside the sheet throws Error. A text
    // longer than a cell holds is cut; control characters XML cannot carry are left out.
    void write_text(int sheet, int row, int col, const QString& text);
    void write_number(int sheet, int row, int col, double value);
    // Width in characters of the default font.
    void set_col_width(int sheet, int col, double chars);
    // A table style (light style 1 to 21) over a range, without heading row or filter
    // buttons; corners in any order.
    void add_table_style(int sheet, int first_row, int first_col, int last_row, int last_col, int light_style);

    // Lays the format over every cell of the range, corners in any order; cells without a
    // value keep the format too.
    void format_range(int sheet, int first_row, int first_col, int last_row, int last_col, const CellFormat& f);
    // The format a cell has so far (unset fields: the default).
    CellFormat format_of(int sheet, int row, int col) const;

    void close();

private:
    struct Cell {
        bool is_text = true;
        QString text;
        double number = 0;
        bool has_value = true;
        CellFormat format;
    };
    struct Table {
        int r1, c1, r2, c2, style;
    };
    struct RowStream;
    struct SheetData {
        QString name;
        QMap<int, QMap<int, Cell>> rows;
        QMap<int, double> widths;
        std::vector<Table> tables;
        std::shared_ptr<RowStream> stream;  // a sheet written in row order: its row last begun
    };

    SheetData& sheet_at(int sheet);
    void put(int sheet, int row, int col, const Cell& c);
    static void write_rows_done(SheetData& s);

    QString path_;
    bool closed_ = false;
    std::vector<SheetData> sheets_;
};

}

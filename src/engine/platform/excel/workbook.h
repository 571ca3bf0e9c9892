#pragma once
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <stdexcept>
#include <vector>

// Reading Excel workbooks: .xlsx (Office Open XML) and the older .xls (BIFF) files, behind
// one API. The whole workbook is read on opening and the file is closed again at once, as
// the import forms copy a sheet into a grid before they work on it.
namespace excel {

// A workbook that cannot be read or written; the text says which file and why.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The reading was stopped by the one who asked for it (the operator's Cancel): nothing was
// wrong with the workbook.
class Stopped : public Error {
public:
    Stopped() : Error("The reading of the workbook was stopped.") {}
};

// Asked from another thread to stop: a reader given one looks at it as it goes (between
// pieces of a part as it unpacks, every few thousand elements as it reads) and throws
// Stopped once it is set.
using StopFlag = std::atomic<bool>;

// What the program reads of a workbook at most: far more than any of its imports needs (an
// item or party list of some thousands of rows), and little enough that a file made to
// take the machine's memory is refused before it does. Past them the workbook is refused
// with an Error that names the file and the limit.
constexpr qint64 kMaxRangeCells = 2'000'000;     // a sheet's used range, rows times columns
constexpr int kMaxCellChars = 32767;             // a cell's text (Excel's own limit)
constexpr qint64 kMaxPartBytes = 64ll << 20;     // an .xls file; an .xlsx part, unpacked
// The whole workbook, whatever its sheets: every part of an .xlsx unpacked together, and
// the cells of all its sheets together (an .xls by the ranges its sheets state).
constexpr qint64 kMaxWorkbookBytes = 128ll << 20;
// Cells kept, of all the sheets, and the shared strings with them: each string is kept as a
// cell's text is, so it counts as one cell.
constexpr qint64 kMaxWorkbookCells = 2'000'000;
// The shape of each XML part, looked at before the XML reader is given it: a worksheet
// nests a handful of elements and carries a few dozen attributes at most on one, and the
// reader's work and memory grow past bounds with deeper nesting (a level costs memory that
// stays until the element ends) or more attributes a tag (each checked against those
// before it). A tag is what stands between "<" and ">".
constexpr int kMaxElementDepth = 32;
constexpr int kMaxTagAttributes = 64;
constexpr qint64 kMaxTagBytes = 1ll << 20;
// What the reader keeps one of each of: the parts of an .xlsx package, its sheets (of the
// workbook part), relationships (of a part's .rels), cell formats and number formats (of
// the styles part). Excel itself makes at most 64,000 cell formats.
constexpr int kMaxParts = 65536;
constexpr int kMaxSheets = 4096;
constexpr int kMaxRelationships = 16384;
constexpr int kMaxStyleFormats = 65536;
// The elements of a sheet part: a cell is two or three (the cell, its value or formula),
// a row one, so a sheet within the cells' budget holds far fewer; past it the sheet is
// refused before it is read, not after minutes of elements that hold no cell.
constexpr qint64 kMaxSheetElements = 4 * kMaxWorkbookCells;

enum class CellType { empty, number, text, boolean, date, error };

struct Cell {
    CellType type = CellType::empty;
    // Numbers, booleans (1/0) and dates/times (as the day count Excel stores, 1900 system).
    double number = 0;
    // The cell as text: texts as stored; numbers in general form (1234.5, 12, 0.25);
    // booleans TRUE/FALSE; error values as shown (#N/A); dates "dd-MM-yyyy", times
    // "HH:mm:ss", both together "dd-MM-yyyy HH:mm:ss".
    QString text;
};

class Sheet {
public:
    const QString& name() const { return name_; }
    // Extent of the used cells counted from A1: one past the last used row / column
    // (0 for an empty sheet). Rows and columns are numbered from 0 (A1 = 0, 0).
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // Top-left corner of the used range (0 for an empty sheet).
    int first_row() const { return first_row_; }
    int first_col() const { return first_col_; }

    // A cell outside the sheet reads as empty.
    Cell cell(int row, int col) const;
    QString text(int row, int col) const { return cell(row, col).text; }
    // Numbers, dates and booleans give their value; a text that is a plain number
    // ("12.5", " 7 ") gives that number; anything else 0.
    double number(int row, int col) const;
    // A date cell's date (or a text in "dd-mm-yyyy" or "yyyy-mm-dd" form); invalid otherwise.
    QDate date(int row, int col) const;

    // Loaders fill a sheet through these.
    explicit Sheet(const QString& name = QString()) : name_(name) {}
    void set_cell(int row, int col, const Cell& c);

private:
    QString name_;
    QHash<quint64, Cell> cells_;
    int rows_ = 0, cols_ = 0;
    int first_row_ = -1, first_col_ = -1;
};

class Workbook {
public:
    // Reads a workbook, telling .xlsx from .xls by the file's content. Throws Error, also for
    // a workbook past the limits above (never std::bad_alloc) and for one whose sheets
    // name one part twice. With `only_sheet` (from 0) the cells of that sheet alone are
    // read: every sheet is named, the others are left empty. With `stop`, Stopped once it
    // is set.
    static Workbook read(const QString& path, int only_sheet = -1, const StopFlag* stop = nullptr);

    int sheet_count() const { return int(sheets_.size()); }
    QStringList sheet_names() const;
    // Sheet by position from 0 (throws Error when there is none).
    const Sheet& sheet(int index) const;
    // Sheet by name, without regard to letter case as Excel compares them; nullptr if none.
    const Sheet* find_sheet(const QString& name) const;

    // Loaders.
    std::vector<Sheet>& sheets() { return sheets_; }

private:
    std::vector<Sheet> sheets_;
};

// The used range of the workbook's first sheet as cell texts, row by row: its top-left
// used cell first, every row as wide as the range (a cell never written reads ""). An
// empty sheet gives no rows. Throws Error (the limits above included; Stopped once `stop`
// is set).
std::vector<QStringList> read_used_range(const QString& path, const StopFlag* stop = nullptr);

// Day count of Excel's 1900 date system (with its 29 February 1900) for a date and time,
// and back.
double serial_from_datetime(const QDateTime& dt);
QDateTime datetime_from_serial(double serial, bool system_1904 = false);
// The text of a date/time cell, as Cell::text describes it.
QString date_cell_text(double serial, bool system_1904 = false);
// General number text: up to 15 significant digits, no grouping, no trailing zeros.
QString general_number_text(double v);

namespace detail {
// The refusal of a workbook past a limit: "The workbook <path> cannot be read: <what>
// (the program reads at most <limit>)".
[[noreturn]] void refuse_past_limit(const QString& path, const QString& what, const QString& limit);
// Throws Stopped when `stop` is set.
void check_stop(const StopFlag* stop);
Workbook read_xlsx(const QString& path, int only_sheet, const StopFlag* stop);
Workbook read_xls(const QString& path, int only_sheet, const StopFlag* stop);
}

}

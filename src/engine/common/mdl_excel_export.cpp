#include "engine/common/mdl_excel_export.h"
#include "engine/platform/files.h"
#include "engine/platform/excel/workbook.h"
#include "engine/platform/excel/workbook_writer.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/settings.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr int max_sheet_rows = 1048576;
constexpr int max_sheet_cols = 16384;

// A free name in the folder: "<base> <time>.xlsx", with " (2)", " (3)" ... when taken.
QString new_export_path(const QDir& folder, const QString& base)
{
    const QString stem = base + QLatin1Char(' ') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    QString name = stem + QStringLiteral(".xlsx");
    for (int n = 2; folder.exists(name); ++n) name = stem + QStringLiteral(" (%1).xlsx").arg(n);
    return folder.absoluteFilePath(name);
}

// Width in characters that shows the longest text of a column, as Excel's fitting does.
double fitted_width(int longest)
{
    return std::min(255.0, longest * 1.1 + 1.0);
}

}

QString safe_file_name(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        const bool ok = c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') ||
                        c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('(') ||
                        c == QLatin1Char(')') || c == QLatin1Char(',') || c == QLatin1Char('&');
        out += ok ? c : QLatin1Char('_');
    }
    // No name of dots alone, no leading dot (hidden file), no trailing dot or blank.
    while (!out.isEmpty() && (out.front() == QLatin1Char('.') || out.front() == QLatin1Char(' '))) out.remove(0, 1);
    out.truncate(80);
    while (!out.isEmpty() && (out.back() == QLatin1Char('.') || out.back() == QLatin1Char(' '))) out.chop(1);
    return out.isEmpty() ? QStringLiteral("Book") : out;
}

QString new_export_file(const QString& heading_text)
{
    QDir folder(platform::program_path(QStringLiteral("exports")));
    if (QString why; !files::make_folder(folder.path(), &why)) throw excel::Error(why.toStdString());
    const QString path = new_export_path(folder, safe_file_name(heading_text));
    if (QFileInfo(path).absoluteDir() != QDir(folder.absolutePath()))
        throw excel::Error("The export file would leave the exports folder");
    return path;
}

void write_cells(excel::WorkbookWriter& book, int sheet, const ExportCells& cells, int row_count, int col_count,
                 int first_row)
{
    std::vector<int> longest(size_t(std::max(col_count, 0)), 0);
    for (int i = 0; i < row_count && i < cells.rows; ++i) {
        for (int j = 0; j < col_count && j < cells.cols; ++j) {
            const QString text = cells.text(i, j) + QLatin1Char(' ');
            try {
                book.write_text(sheet, first_row + i, j, text);
            } catch (const excel::Error&) {
                continue;  // a cell that cannot be written is left out; the rest goes on
            }
            longest[size_t(j)] = std::max(longest[size_t(j)], int(text.trimmed().size()));
        }
    }
    for (int j = 0; j < col_count; ++j)
        if (longest[size_t(j)] > 0) book.set_col_width(sheet, j, fitted_width(longest[size_t(j)]));
}

void show_export(const QString& path)
{
    if (!ui::open_with_desktop(path))
        ui::msg_box(QStringLiteral("No program could open the workbook. It is saved as ") + QDir::toNativeSeparators(path),
                    ui::vbInformation);
}

QString export_cells_to_excel(const ExportCells& cells, int row_count, int col_count, const QString& heading_text,
                              int table_format, const QString& sheet_name, ExportTable table)
{
    row_count = std::clamp(row_count, 0, max_sheet_rows - 2);
    col_count = std::clamp(col_count, 0, max_sheet_cols);

    const QString path = new_export_file(heading_text);
    excel::WorkbookWriter book(path);
    // Row by row: a long grid (a statement of a year) composes its rows a block at a time,
    // and the workbook holds none of them but the one being written.
    const int sheet = book.add_sheet_in_row_order(sheet_name);
    write_cells(book, sheet, cells, row_count, col_count, 0);
    const bool whole = table == ExportTable::whole_grid;
    if (col_count > 0 && table_format > 0 && (!whole || row_count > 0)) {
        try {
            if (whole) book.add_table_style(sheet, 0, 0, row_count - 1, col_count - 1, table_format);
            else book.add_table_style(sheet, 3, 0, row_count + 1, col_count - 1, table_format);
        } catch (const excel::Error&) {
            // The cells are written; a style that does not apply is left out.
        }
    }
    book.close();
    show_export(path);
    return path;
}

/*
 * Opens an Excel file, picks the .xlsx or .xls reader by the file's first bytes, and serves the
 * cells as texts, numbers and dates. Workbook::read checks the used range of each sheet before it
 * hands the book out, and read_used_range then lays the first sheet out as rows of equal length. A
 * sheet keeps its cells in a hash, with the extent of the used range beside it. The functions at
 * the end convert between Excel's day counts and Qt dates and make the texts of dates and numbers.
 */
#include "engine/platform/excel/workbook.h"
#include "engine/platform/excel/cell_names.h"
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace excel {

namespace {
// The row sits above the low 20 bits and the column within them, so columns below 1,048,576 give
// each cell a key of its own.
quint64 key(int row, int col) { return (quint64(quint32(row)) << 20) | quint32(col); }
}

void Sheet::set_cell(int row, int col, const Cell& c)
{
    // An empty cell is dropped, so it neither widens the used range nor clears a cell set earlier
    // at the same place.
    if (row < 0 || col < 0 || c.type == CellType::empty) return;
    cells_.insert(key(row, col), c);
    rows_ = std::max(rows_, row + 1);
    cols_ = std::max(cols_, col + 1);
    // The first cell sets the corner itself: a minimum taken against the starting -1 would stay at
    // -1.
    first_row_ = first_row_ < 0 ? row : std::min(first_row_, row);
    first_col_ = first_col_ < 0 ? col : std::min(first_col_, col);
}

Cell Sheet::cell(int row, int col) const
{
    if (row < 0 || col < 0) return Cell();
    return cells_.value(key(row, col));
}

double Sheet::number(int row, int col) const
{
    const Cell c = cell(row, col);
    switch (c.type) {
    case CellType::number:
    case CellType::boolean:
    case CellType::date:
        return c.number;
    case CellType::text: {
        bool ok = false;
        const double v = c.text.trimmed().toDouble(&ok);
        return ok ? v : 0;
    }
    default:
        return 0;
    }
}

QDate Sheet::date(int row, int col) const
{
    const Cell c = cell(row, col);
    if (c.type == CellType::date) return datetime_from_serial(c.number).date();
    if (c.type == CellType::text) {
        const QString t = c.text.trimmed();
        QDate d = QDate::fromString(t, QStringLiteral("dd-MM-yyyy"));
        if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        return d;
    }
    return QDate();
}

namespace detail {
void refuse_past_limit(const QString& path, const QString& what, const QString& limit)
{
    throw Error(QStringLiteral("The workbook %1 cannot be read: %2 (the program reads at most %3).")
                    .arg(QDir::toNativeSeparators(path), what, limit)
                    .toStdString());
}

void check_stop(const StopFlag* stop)
{
    // Relaxed order is enough, as the flag alone is read and no other data is passed through it.
    if (stop && stop->load(std::memory_order_relaxed)) throw Stopped();
}
}

namespace {
QString count_text(qint64 n) { return QLocale(QLocale::English).toString(n); }

void check_range(const QString& path, const Sheet& s)
{
    if (s.rows() == 0) return;
    // Multiplied in 64 bits, as a full sheet overflows an int. Two cells can be enough to pass the
    // limit: A1 and CV20001 span 20,001 rows by 100 columns, 2,000,100 cells.
    const qint64 cells = qint64(s.rows() - s.first_row()) * qint64(s.cols() - s.first_col());
    if (cells > kMaxRangeCells)
        detail::refuse_past_limit(path,
                                  QStringLiteral("its sheet \"%1\" spans %2 to %3, %4 cells")
                                      .arg(s.name(), cell_name(s.first_row(), s.first_col()),
                                           cell_name(s.rows() - 1, s.cols() - 1), count_text(cells)),
                                  count_text(kMaxRangeCells) + " cells a sheet");
}
}

std::vector<QStringList> read_used_range(const QString& path, const StopFlag* stop)
{
    const Workbook book = Workbook::read(path, 0, stop);
    // Throws for a workbook with no sheet at all, so an empty result means a sheet that is there
    // but holds no cells.
    const Sheet& sheet = book.sheet(0);
    std::vector<QStringList> rows;
    if (sheet.rows() == 0) return rows;
    check_range(path, sheet);
    // The grid has an entry for each gap as well, so it can take far more memory than the sheet it
    // is made from.
    try {
        rows.reserve(size_t(sheet.rows() - sheet.first_row()));
        for (int r = sheet.first_row(); r < sheet.rows(); ++r) {
            if ((r & 1023) == 0) detail::check_stop(stop);
            QStringList cells;
            cells.reserve(sheet.cols() - sheet.first_col());
            for (int col = sheet.first_col(); col < sheet.cols(); ++col) cells << sheet.text(r, col);
            rows.push_back(std::move(cells));
        }
    } catch (const std::bad_alloc&) {
        throw Error(QStringLiteral("The workbook %1 cannot be read: the computer ran short of memory reading it.")
                        .arg(QDir::toNativeSeparators(path))
                        .toStdString());
    }
    return rows;
}

QStringList Workbook::sheet_names() const
{
    QStringList names;
    for (const Sheet& s : sheets_) names << s.name();
    return names;
}

const Sheet& Workbook::sheet(int index) const
{
    if (index < 0 || index >= sheet_count())
        throw Error(QStringLiteral("The workbook has no sheet number %1").arg(index + 1).toStdString());
    return sheets_[size_t(index)];
}

const Sheet* Workbook::find_sheet(const QString& name) const
{
    for (const Sheet& s : sheets_)
        if (s.name().compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

Workbook Workbook::read(const QString& path, int only_sheet, const StopFlag* stop)
{
    QFile f(path);
    if (!f.exists()) throw Error(QStringLiteral("The workbook %1 was not found").arg(path).toStdString());
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The workbook %1 cannot be opened: %2").arg(path, f.errorString()).toStdString());
    // Eight bytes cover both signatures. The file is closed before a reader starts, as the readers
    // take the path and not this handle.
    const QByteArray head = f.read(8);
    f.close();
    const bool xlsx = head.startsWith("PK\x03\x04");
    if (!xlsx && !head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        throw Error(QStringLiteral("%1 is not an Excel workbook").arg(path).toStdString());
    // Only a failed allocation is reworded here; Error and Stopped from the readers reach the
    // caller unchanged.
    try {
        detail::check_stop(stop);
        Workbook wb = xlsx ? detail::read_xlsx(path, only_sheet, stop) : detail::read_xls(path, only_sheet, stop);
        for (const Sheet& s : wb.sheets()) check_range(path, s);
        return wb;
    } catch (const std::bad_alloc&) {
        throw Error(QStringLiteral("The workbook %1 cannot be read: the computer ran short of memory reading it.")
                        .arg(QDir::toNativeSeparators(path))
                        .toStdString());
    }
}

namespace {
const QDate epoch_1900(1899, 12, 30);
const QDate epoch_1904(1904, 1, 1);
}

double serial_from_datetime(const QDateTime& dt)
{
    double days = double(epoch_1900.daysTo(dt.date()));
    // Excel counts a 29 February 1900 that never was: days before 1 March 1900 are one less.
    if (days < 61) days -= 1;
    const double secs = dt.time().isValid() ? dt.time().msecsSinceStartOfDay() / 1000.0 : 0.0;
    return days + secs / 86400.0;
}

QDateTime datetime_from_serial(double serial, bool system_1904)
{
    // Rounding down keeps the time part positive for a negative serial too: -0.25 is day -1 at
    // 18:00.
    double whole = std::floor(serial);
    qint64 msecs = std::llround((serial - whole) * 86400000.0);
    // A fraction close to 1 can round up to a whole day, which QTime cannot hold: 0.999999999 of a
    // day is 86,399,999.91 ms, rounded to 86,400,000, and becomes midnight of the next day.
    if (msecs >= 86400000) {
        whole += 1;
        msecs -= 86400000;
    }
    QDate d;
    // In the 1900 system serials from 1 up to 60 move on one day: 1 is 1 January 1900, 59 is 28
    // February, and 60 and 61 both give 1 March. Serial 0 stays on 30 December 1899.
    if (system_1904) d = epoch_1904.addDays(qint64(whole));
    else d = epoch_1900.addDays(qint64(whole) + (whole < 61 && whole > 0 ? 1 : 0));
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QString date_cell_text(double serial, bool system_1904)
{
    const QDateTime dt = datetime_from_serial(serial, system_1904);
    // Day 0 means a time alone: 0.5 gives "12:00:00" and 1.5 gives "01-01-1900 12:00:00". A serial
    // of exactly 0 has neither part and is shown as a date.
    const bool has_date = std::floor(serial) != 0;
    const bool has_time = dt.time().msecsSinceStartOfDay() != 0;
    if (has_date && has_time) return dt.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    if (has_time) return dt.time().toString(QStringLiteral("HH:mm:ss"));
    return dt.date().toString(QStringLiteral("dd-MM-yyyy"));
}

QString general_number_text(double v)
{
    if (!std::isfinite(v)) return QString();
    // Below 1e15 a whole number is exact in a double and fits a qint64, so it is written out in
    // full with no exponent.
    if (std::fabs(v) < 1e15 && v == std::floor(v)) return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 15);
    // Returned before the trimming below, which would eat the exponent's own zeros: "1.5e+20"
    // would become "1.5e+2".
    if (s.contains(QLatin1Char('e'))) return s;
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

}

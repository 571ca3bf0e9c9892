#include "engine/platform/excel/workbook.h"
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <optional>
#include <vector>
#include <freexl.h>

// The older .xls (BIFF) files, read through FreeXL, which hands texts over in UTF-8 and
// dates as ISO texts.
namespace excel::detail {

namespace {

class Handle {
public:
    explicit Handle(const QString& path) : path_(path)
    {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &h_);
        if (rc != FREEXL_OK) fail(rc, QStringLiteral("it is not a readable .xls file"));
    }
    ~Handle()
    {
        if (h_) freexl_close(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    const void* get() const { return h_; }

    [[noreturn]] void fail(int rc, const QString& why) const
    {
        throw Error(QStringLiteral("The workbook %1 cannot be read: %2 (code %3)").arg(path_, why).arg(rc).toStdString());
    }

private:
    QString path_;
    const void* h_ = nullptr;
};

Cell cell_of(const FreeXL_CellValue& v)
{
    Cell c;
    switch (v.type) {
    case FREEXL_CELL_INT:
        c.type = CellType::number;
        c.number = v.value.int_value;
        c.text = general_number_text(c.number);
        break;
    case FREEXL_CELL_DOUBLE:
        c.type = CellType::number;
        c.number = v.value.double_value;
        c.text = general_number_text(c.number);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        c.type = CellType::text;
        c.text = QString::fromUtf8(v.value.text_value);
        if (c.text.isEmpty()) c.type = CellType::empty;
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: {
        const QString t = QString::fromUtf8(v.value.text_value);
        QDateTime dt;
        if (v.type == FREEXL_CELL_DATE) dt = QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        else if (v.type == FREEXL_CELL_DATETIME) dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else dt = QDateTime(QDate(1899, 12, 30), QTime::fromString(t, QStringLiteral("HH:mm:ss")));
        if (dt.isValid()) {
            c.type = CellType::date;
            c.number = serial_from_datetime(dt);
            if (v.type == FREEXL_CELL_TIME) c.number -= std::floor(c.number);
            c.text = date_cell_text(c.number);
        } else {
            c.type = CellType::text;
            c.text = t;
        }
        break;
    }
    default:
        break;
    }
    return c;
}

}

namespace {

// The compound file around an .xls: sectors chained through its allocation table, the
// workbook a stream among them. Only what finds the workbook stream is read.
class CompoundFile {
public:
    explicit CompoundFile(QByteArray bytes) : f_(std::move(bytes)) {}

    // The bytes of the stream named "Workbook" (or "Book", the older name); nullopt when the
    // file cannot be read so (FreeXL then says what is wrong with it).
    std::optional<QByteArray> workbook_stream()
    {
        if (f_.size() < 512) return std::nullopt;
        const int shift = u16(0x1E);
        if (shift != 9 && shift != 12) return std::nullopt;
        sector_ = 1 << shift;
        mini_cutoff_ = u32(0x38);
        // The allocation table: its sectors are listed in the header, then in a chain of
        // further list sectors.
        // The table needs no more sectors than it takes to list every sector of the file: a
        // header that states more (or a list that runs in a circle) is no file to follow.
        const quint32 fat_count = u32(0x2C);
        if (qint64(fat_count) > f_.size() / sector_ / (sector_ / 4) + 1) return std::nullopt;
        std::vector<quint32> fat_sectors;
        for (int i = 0; i < 109; ++i) fat_sectors.push_back(u32(0x4C + 4 * i));
        quint32 difat = u32(0x44);
        while (difat < kEnd && fat_sectors.size() < fat_count) {
            const qint64 at = offset(difat);
            if (at < 0) return std::nullopt;
            for (int i = 0; i < sector_ / 4 - 1; ++i) fat_sectors.push_back(u32(at + 4 * i));
            difat = u32(at + sector_ - 4);
        }
        for (quint32 i = 0; i < fat_count && i < fat_sectors.size(); ++i) {
            const qint64 at = offset(fat_sectors[i]);
            if (at < 0) return std::nullopt;
            for (int k = 0; k < sector_ / 4; ++k) fat_.push_back(u32(at + 4 * k));
        }
        const auto dir = chain(u32(0x30), -1);
        if (!dir) return std::nullopt;
        std::optional<QByteArray> mini_stream;
        for (qsizetype e = 0; e + 128 <= dir->size(); e += 128) {
            const char* d = dir->constData() + e;
            const int name_bytes = std::min<int>(64, le16(d + 0x40));
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(d), std::max(0, name_bytes / 2 - 1));
            const int type = quint8(d[0x42]);
            const quint32 start = le32(d + 0x74);
            const qint64 size = le32(d + 0x78);
            if (type == 5) {
                mini_stream = chain(start, size);
            } else if (type == 2 && (name.compare("Workbook", Qt::CaseInsensitive) == 0 ||
                                     name.compare("Book", Qt::CaseInsensitive) == 0)) {
                if (size >= mini_cutoff_) return chain(start, size);
                if (!mini_stream) return std::nullopt;
                return mini_chain(*mini_stream, start, size, u32(0x3C));
            }
        }
        return std::nullopt;
    }

private:
    static constexpr quint32 kEnd = 0xFFFFFFFA;   // from here on: end of chain, free, table marks

    static quint16 le16(const char* p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
    static quint32 le32(const char* p) { return quint32(le16(p)) | quint32(le16(p + 2)) << 16; }
    quint16 u16(qint64 at) const { return at + 2 <= f_.size() ? le16(f_.constData() + at) : 0; }
    quint32 u32(qint64 at) const { return at + 4 <= f_.size() ? le32(f_.constData() + at) : kEnd; }
    qint64 offset(quint32 sector) const
    {
        const qint64 at = (qint64(sector) + 1) * sector_;
        return sector < kEnd && at + sector_ <= f_.size() ? at : -1;
    }

    // A chain of sectors from `start`, `size` bytes of it (-1: the whole chain).
    std::optional<QByteArray> chain(quint32 start, qint64 size) const
    {
        QByteArray out;
        for (quint32 s = start; s < kEnd; s = s < fat_.size() ? fat_[s] : kEnd) {
            const qint64 at = offset(s);
            if (at < 0 || out.size() > f_.size()) return std::nullopt;   // outside the file, or a loop
            out.append(f_.constData() + at, sector_);
            if (size >= 0 && out.size() >= size) break;
        }
        if (size >= 0) {
            if (out.size() < size) return std::nullopt;
            out.truncate(size);
        }
        return out;
    }

    std::optional<QByteArray> mini_chain(const QByteArray& mini, quint32 start, qint64 size, quint32 mini_fat_start) const
    {
        const auto table = chain(mini_fat_start, -1);
        if (!table) return std::nullopt;
        constexpr int kMini = 64;
        QByteArray out;
        for (quint32 s = start; s < kEnd && out.size() < size;) {
            const qint64 at = qint64(s) * kMini;
            if (at + kMini > mini.size() || out.size() > mini.size()) return std::nullopt;
            out.append(mini.constData() + at, kMini);
            const qint64 next = qint64(s) * 4;
            s = next + 4 <= table->size() ? le32(table->constData() + next) : kEnd;
        }
        if (out.size() < size) return std::nullopt;
        out.truncate(size);
        return out;
    }

    QByteArray f_;
    int sector_ = 512;
    quint32 mini_cutoff_ = 4096;
    std::vector<quint32> fat_;
};

// FreeXL makes room for every cell of the range a sheet's DIMENSION record states, and for
// every string the shared strings' record states, when it opens the file (that is, before
// a sheet can be looked at): the stated counts are read here first, and a file past the
// limits refused before FreeXL sees it. A file whose workbook stream cannot be found here
// is not given to FreeXL either.
void check_sizes(const QString& path, const StopFlag* stop)
{
    if (QFileInfo(path).size() > kMaxPartBytes)
        refuse_past_limit(path, QStringLiteral("the file is larger than %1 MB").arg(kMaxPartBytes >> 20),
                          QStringLiteral("%1 MB an .xls file").arg(kMaxPartBytes >> 20));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The workbook %1 cannot be opened: %2").arg(path, f.errorString()).toStdString());
    const std::optional<QByteArray> stream = CompoundFile(f.readAll()).workbook_stream();
    if (!stream)
        throw Error(QStringLiteral("The workbook %1 cannot be read: it is not a readable .xls file").arg(path).toStdString());
    check_stop(stop);
    const QString cells_limit = QLocale(QLocale::English).toString(kMaxWorkbookCells) + " cells a workbook";
    const char* d = stream->constData();
    int sheet = 0;
    qint64 all_cells = 0;
    for (qsizetype at = 0; at + 4 <= stream->size();) {
        const quint16 type = quint16(quint8(d[at]) | quint8(d[at + 1]) << 8);
        const quint16 length = quint16(quint8(d[at + 2]) | quint8(d[at + 3]) << 8);
        const char* r = d + at + 4;
        if (at + 4 + length > stream->size()) break;
        if (type == 0x00FC && length >= 8) {
            // The shared strings: their total use, then how many there are. Each is kept as a
            // cell's text is.
            const qint64 strings = quint32(quint8(r[4]) | quint8(r[5]) << 8 | quint8(r[6]) << 16 | quint32(quint8(r[7])) << 24);
            all_cells += strings;
            if (all_cells > kMaxWorkbookCells)
                refuse_past_limit(path,
                                  QStringLiteral("it states %1 shared strings").arg(QLocale(QLocale::English).toString(strings)),
                                  cells_limit + ", a shared string counted as a cell");
        }
        if (type == 0x0200 && (length == 14 || length == 10)) {
            ++sheet;
            const auto u16 = [r](int i) { return quint32(quint8(r[i]) | quint8(r[i + 1]) << 8); };
            // BIFF8 gives the rows in 32 bits, the older BIFF in 16.
            const quint32 rows = length == 14 ? (u16(4) | u16(6) << 16) : u16(2);
            const quint32 cols = length == 14 ? u16(10) : u16(6);
            const qint64 cells = qint64(rows) * qint64(cols);
            if (cells > kMaxRangeCells)
                refuse_past_limit(path,
                                  QStringLiteral("its sheet number %1 is stated as %2 rows by %3 columns, %4 cells")
                                      .arg(sheet)
                                      .arg(rows)
                                      .arg(cols)
                                      .arg(QLocale(QLocale::English).toString(cells)),
                                  QLocale(QLocale::English).toString(kMaxRangeCells) + " cells a sheet");
            all_cells += cells;
            if (all_cells > kMaxWorkbookCells)
                refuse_past_limit(path,
                                  QStringLiteral("its sheets are stated as more than %1 cells together")
                                      .arg(QLocale(QLocale::English).toString(kMaxWorkbookCells)),
                                  cells_limit);
        }
        at += 4 + length;
    }
}
}

Workbook read_xls(const QString& path, int only_sheet, const StopFlag* stop)
{
    check_sizes(path, stop);
    Handle h(path);
    unsigned int count = 0;
    int rc = freexl_get_info(h.get(), FREEXL_BIFF_SHEET_COUNT, &count);
    if (rc != FREEXL_OK) h.fail(rc, QStringLiteral("its sheets cannot be listed"));
    Workbook wb;
    for (unsigned short i = 0; i < count; ++i) {
        const char* name = nullptr;
        rc = freexl_get_worksheet_name(h.get(), i, &name);
        if (rc != FREEXL_OK) h.fail(rc, QStringLiteral("sheet %1 has no name").arg(i + 1));
        check_stop(stop);
        wb.sheets().emplace_back(QString::fromUtf8(name));
        Sheet& sheet = wb.sheets().back();
        if (only_sheet >= 0 && int(i) != only_sheet) continue;
        rc = freexl_select_active_worksheet(h.get(), i);
        if (rc != FREEXL_OK) h.fail(rc, QStringLiteral("sheet %1 cannot be opened").arg(i + 1));
        unsigned int rows = 0;
        unsigned short cols = 0;
        rc = freexl_worksheet_dimensions(h.get(), &rows, &cols);
        if (rc != FREEXL_OK) h.fail(rc, QStringLiteral("sheet %1 has no size").arg(i + 1));
        for (unsigned int r = 0; r < rows; ++r) {
            check_stop(stop);
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                rc = freexl_get_cell_value(h.get(), r, c, &v);
                if (rc != FREEXL_OK) h.fail(rc, QStringLiteral("cell %1,%2 of sheet %3").arg(r + 1).arg(c + 1).arg(i + 1));
                sheet.set_cell(int(r), int(c), cell_of(v));
            }
        }
    }
    return wb;
}

}

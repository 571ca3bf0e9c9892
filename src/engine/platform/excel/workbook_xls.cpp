#include "engine/platform/excel/workbook.h"
#include <QFile>
#include <cmath>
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

Workbook read_xls(const QString& path)
{
    Handle h(path);
    unsigned int count = 0;
    int rc = freexl_get_info(h.get(), FREEXL_BIFF_SHEET_COUNT, &count);
    if (rc != FREEXL_OK) h.fail(rc, QStringLiteral("its sheets cannot be listed"));
    Workbook wb;
    for (unsigned short i = 0; i < count; ++i) {
        const char* name = nullptr;
        rc = freexl_get_worksheet_name(h.get(), i, &name);
        if (rc != FREEXL_OK) h.fail(rc, QStringLiteral("sheet %1 has no name").arg(i + 1));
        wb.sheets().emplace_back(QString::fromUtf8(name));
        Sheet& sheet = wb.sheets().back();
        rc = freexl_select_active_worksheet(h.get(), i);
        if (rc != FREEXL_OK) h.fail(rc, QStringLiteral("sheet %1 cannot be opened").arg(i + 1));
        unsigned int rows = 0;
        unsigned short cols = 0;
        rc = freexl_worksheet_dimensions(h.get(), &rows, &cols);
        if (rc != FREEXL_OK) h.fail(rc, QStringLiteral("sheet %1 has no size").arg(i + 1));
        for (unsigned int r = 0; r < rows; ++r) {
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

#pragma once
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
}

// The outlet-sales import of the dashboard: the file "1.csv" of the outlet's sales (a
// heading line, then one sale a line: bill date, invoice number, item code, quantity,
// rate) is read whole and checked, its item codes are looked up among the firm's outlet
// items, and its lines are appended to `sale_bills`.

struct OutletSaleLine {
    int line_number = 0;          // line of the file, counting from 1 (the heading is 1)
    QStringList fields;           // the five fields as read
    QDate bill_date;
    qint64 inv_no = 0;
    Money item_code;              // codes compare as numbers: "0012" is 12
    double qty = 0;
    Money rate;
    bool found = false;           // the item code names an item of the firm
    qint64 item_id = 0;
    QString item_name;
};

struct OutletSalesFile {
    QStringList heading;                  // the first line's fields
    std::vector<OutletSaleLine> lines;    // the sales, in file order
    QString refusal;                      // why the file was refused; empty when it was read
};

// "<import folder>/1.csv": the firm's import folder, or the program folder when the firm
// has none.
QString outlet_sales_path(const QString& import_folder);

// Reads and checks the whole file. Lines end in CR LF or LF; blank lines are skipped.
// Each sale needs five fields, a valid day-month-year date, whole numbers for the
// invoice number and the item code, and numbers for the quantity and the rate. A file
// that is missing, or any line that fails, refuses the whole file: `refusal` names the
// line and the field, and no line is kept.
OutletSalesFile read_outlet_sales(const QString& path);

// Looks every line's item code up among the items of the firm's outlet (outlet_id = fid),
// in one query.
void look_up_outlet_items(std::vector<OutletSaleLine>& lines, qint64 fid);

// The file lines whose item was not found.
std::vector<int> lines_without_item(const std::vector<OutletSaleLine>& lines);

// Appends the lines to sale_bills in one transaction. An invoice (firm, invoice number,
// bill date) already in the table is skipped whole, so saving the same file again adds
// nothing. Every line must have its item (else nothing is saved and std::invalid_argument
// is thrown). Database errors reach the caller as db::Error with nothing written.
struct OutletSaveResult {
    qint64 lines_saved = 0;
    qint64 invoices_skipped = 0;
};
// On a server the lines that were stored are read first, and the firm's lock goes with the
// lines and COMMIT (the read read again under it: another copy's save of the firm that came
// between runs the save again). On the program's database, or on `c`.
OutletSaveResult save_outlet_sales(const std::vector<OutletSaleLine>& lines, qint64 fid);
OutletSaveResult save_outlet_sales(db::Connection& c, const std::vector<OutletSaleLine>& lines, qint64 fid);

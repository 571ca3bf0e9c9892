/*
 * Brings the outlet's sales file into sale_bills in three steps that run in order.
 * read_outlet_sales checks the text and fills the typed values of each line, look_up_outlet_items
 * adds the item ids, and save_outlet_sales inserts the rows. The vector of lines carries the state
 * between the steps, and saving throws when a line has no item. A refused file hands on no lines,
 * and with no lines the later steps do nothing.
 */
#include "engine/app/mdl_outlet_sales.h"
#include "engine/common/items/items.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_field_checks.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <set>
#include <stdexcept>

namespace {

const char* const kFileName = "1.csv";
const char* const kFieldNames[] = {"Bill Date", "Invoice Number", "Item Code", "Quantity", "Rate"};

// The day comes first in both forms, so "3/4/2024" is 3 April. Text that fits neither form gives
// an invalid date, which the caller turns into a refusal.
QDate read_bill_date(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"d-M-yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid()) return d;
    }
    return QDate();
}

QString refusal(int line, const QString& what)
{
    // The last two values go in with one arg call, so a "%1" inside quoted file text is printed as
    // it stands and not filled in.
    return QString("Line %1 of %2: %3. Nothing was imported.").arg(line).arg(kFileName, what);
}

// Checks one sale line; returns the refusal text, or empty when it passes.
QString read_line(OutletSaleLine& s)
{
    const QStringList& f = s.fields;
    // Checked before a field is indexed. The split is on bare commas, so a comma at the end of a
    // line makes a sixth, empty field and is refused.
    if (f.size() != 5)
        return refusal(s.line_number, QString("it has %1 field%2, a sale needs 5 (Bill Date, Invoice Number, "
                                              "Item Code, Quantity, Rate)")
                                          .arg(f.size())
                                          .arg(f.size() == 1 ? "" : "s"));
    s.bill_date = read_bill_date(f[0]);
    if (!s.bill_date.isValid())
        return refusal(s.line_number, QString("the %1 \"%2\" is not a date (dd-mm-yyyy)").arg(kFieldNames[0], f[0]));
    const struct {
        int field;
        NumberKind kind;
        bool negative;
    } numbers[] = {{1, NumberKind::Count, false},
                   {2, NumberKind::Count, false},
                   {3, NumberKind::Weight, true},
                   {4, NumberKind::Rate, false}};
    for (const auto& n : numbers) {
        const QString& t = f[n.field];
        // Both tests must pass: the parsed values are dereferenced below without another look.
        if (!text_is_number_of_kind(t, n.kind, n.negative) || !Money::parse(t))
            return refusal(s.line_number, QString("the %1 \"%2\" is not a %3number")
                                              .arg(kFieldNames[n.field], t,
                                                   n.kind == NumberKind::Count ? "whole " : ""));
    }
    // Money counts in units of 1/kScale, so the division gives back the plain whole number: "125"
    // becomes 125.
    s.inv_no = Money::parse(f[1])->units() / Money::kScale;
    s.item_code = *Money::parse(f[2]);
    s.qty = f[3].trimmed().toDouble();
    s.rate = *Money::parse(f[4]);
    return QString();
}

}

QString outlet_sales_path(const QString& import_folder)
{
    const QString folder = import_folder.trimmed().isEmpty() ? platform::program_folder() : import_folder;
    return QDir(folder).filePath(kFileName);
}

OutletSalesFile read_outlet_sales(const QString& path)
{
    OutletSalesFile out;
    QFile file(path);
    if (!file.exists()) {
        out.refusal = "The File " + QDir::toNativeSeparators(path) + " Does Not Exist. Nothing was imported.";
        return out;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        out.refusal = QDir::toNativeSeparators(path) + ": " + file.errorString();
        return out;
    }
    const QStringList text_lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    bool heading_read = false;
    for (int i = 0; i < text_lines.size(); ++i) {
        QString line = text_lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        const QStringList fields = line.split(QLatin1Char(','));
        if (!heading_read) {
            out.heading = fields;
            heading_read = true;
            continue;
        }
        OutletSaleLine s;
        s.line_number = i + 1;
        s.fields = fields;
        const QString why = read_line(s);
        if (!why.isEmpty()) {
            // Lines already accepted are dropped too, so a caller cannot save half a file.
            out.lines.clear();
            out.refusal = why;
            return out;
        }
        out.lines.push_back(std::move(s));
    }
    return out;
}

void look_up_outlet_items(std::vector<OutletSaleLine>& lines, qint64 fid)
{
    if (lines.empty()) return;
    // Of several items with one code, the first added is taken.
    std::map<Money, std::pair<qint64, QString>> by_code;
    for (const db::Row& r : items::of_outlet(main_db(), fid)) {
        const auto code = Money::parse(r.text("item_code"));
        // An item whose code is not a number is left out, and no sale line can match it.
        if (code) by_code.emplace(*code, std::make_pair(r.i64("item_id"), r.text("item_name")));
    }
    for (OutletSaleLine& s : lines) {
        const auto it = by_code.find(s.item_code);
        // All three fields are set on a miss as well, so a second look-up after the items change
        // leaves no old id or name behind.
        s.found = it != by_code.end();
        s.item_id = s.found ? it->second.first : 0;
        s.item_name = s.found ? it->second.second : QString();
    }
}

std::vector<int> lines_without_item(const std::vector<OutletSaleLine>& lines)
{
    std::vector<int> out;
    for (const OutletSaleLine& s : lines)
        if (!s.found) out.push_back(s.line_number);
    return out;
}

OutletSaveResult save_outlet_sales(const std::vector<OutletSaleLine>& lines, qint64 fid)
{
    return save_outlet_sales(main_db(), lines, fid);
}

OutletSaveResult save_outlet_sales(db::Connection& c, const std::vector<OutletSaleLine>& lines, qint64 fid)
{
    if (lines.empty()) return OutletSaveResult();
    // A line without its item still has item_id 0, which must not reach the table; this stops
    // before the transaction opens.
    if (!lines_without_item(lines).empty()) throw std::invalid_argument("a sale line has no item");
    QDate first = lines.front().bill_date, last = first;
    for (const OutletSaleLine& s : lines) {
        first = std::min(first, s.bill_date);
        last = std::max(last, s.bill_date);
    }
    // The body can run more than once, so the result and both sets are made inside it and start
    // empty each time.
    return db::run_save(c, [&] {
        OutletSaveResult result;
        db::Transaction tx(c);
        tx.lock("sale_bills", fid);
        std::set<std::pair<qint64, QDate>> stored;
        for (const db::Row& r :
             c.query("SELECT DISTINCT inv_no, tr_dt FROM sale_bills WHERE fid = ? AND tr_dt BETWEEN ? AND ?",
                     {fid, first, last}))
            stored.emplace(r.i64("inv_no"), r.date("tr_dt"));
        std::set<std::pair<qint64, QDate>> skipped;
        for (const OutletSaleLine& s : lines) {
            const auto key = std::make_pair(s.inv_no, s.bill_date);
            // Lines just inserted are not added to stored: a new invoice of three lines would
            // otherwise lose its second and third. An invoice already stored is counted once in
            // skipped, however many lines it has.
            if (stored.count(key)) {
                skipped.insert(key);
                continue;
            }
            c.exec(db::writes({"sale_bills"},
                              "INSERT INTO sale_bills (fid, tr_dt, it_id, qty, inv_no, rate) VALUES (?, ?, ?, ?, ?, ?)"),
                   {fid, s.bill_date, s.item_id, s.qty, s.inv_no, s.rate});
            ++result.lines_saved;
        }
        tx.commit();
        result.invoices_skipped = qint64(skipped.size());
        return result;
    });
}

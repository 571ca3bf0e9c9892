#pragma once
#include "engine/common/mdl_bill_common.h"
#include "engine/platform/db.h"
#include <QMap>
#include <QStringList>
#include <functional>

// What the suites of the bill stores check their rows with: the refusal a command ends
// with, the journal rows it wrote, and whole tables to compare before and after.

// "text @field" of the Refusal `f` ends with ("db: ..." for a database failure); empty
// when it ends without one.
inline QString refusal_of(const std::function<void()>& f)
{
    try {
        f();
    } catch (const bill::Refusal& r) {
        return r.text() + (r.field().isEmpty() ? QString() : " @" + r.field());
    } catch (const db::Error& e) {
        return "db: " + e.text();
    }
    return QString();
}

// "account Cr|Dr amount particulars" of the journal rows selected by `where` (over
// cash_book b), in the order written.
inline QStringList journal_lines(db::Connection& c, const QString& where, const db::Params& p = {})
{
    QStringList out;
    for (const db::Row& r : c.query("SELECT h.hd_nm, b.credit, b.debit, b.prt FROM cash_book b JOIN head_master h "
                                    "ON h.hd_id = b.hd_id WHERE " + where + " ORDER BY b.sr_no",
                                    p))
        out << r.text("hd_nm") +
                   (r.is_null("credit") ? " Dr " + r.money("debit").to_string(2) : " Cr " + r.money("credit").to_string(2)) +
                   " " + r.text("prt");
    return out;
}

// Every row of a table as text, in the order of its key (a table without one: sorted).
inline QStringList table_rows(db::Connection& c, const QString& table)
{
    static const QMap<QString, QString> keys{
        {"head_master", "hd_id"}, {"sale_bill_no_master", "bl_no"}, {"daily_entry_master", "lot_code"}};
    const QString key = keys.value(table, "sr_no");
    const bool keyed = c.catalog().column_exists(table, key);
    QStringList out;
    for (const db::Row& r : c.query("SELECT * FROM " + table + (keyed ? " ORDER BY " + key : QString()))) {
        QStringList cells;
        for (const QString& n : r.names()) cells << r.value(n).toString();
        out << cells.join('|');
    }
    if (!keyed) out.sort();
    return out;
}

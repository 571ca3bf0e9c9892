/*
 * Builds the SQL that picks one lot of a purchase bill as the holder of its figures, and writes
 * the figures by that choice. The ordering feeds one subquery, which serves both the readers'
 * condition and the writer, so the two agree on the lot as long as neither spells out its own
 * order. The condition is also registered under a name for report designs during static
 * initialisation.
 */
#include "engine/common/mdl_bill_figures.h"
#include "engine/platform/report/report_design.h"
#include <QStringList>

namespace bill_figures {

namespace {

// The figures every reader takes from the figures lot; a first-lot writer clears those it
// writes on the other lots.
const QStringList kFigures{"pkng", "hml", "wtf", "asf", "vat", "sgst_value", "cgst_value",
                           "dal", "ces", "rndf", "roundoff", "others"};

// The code of the figures lot of the bill whose keys `fid`, `bill` and `day` give.
QString figures_lot_code(const QString& fid, const QString& bill, const QString& day)
{
    // The three texts may be column references or "?" marks. The alias bill_lot keeps the inner
    // rows apart from an outer daily_entry_master row.
    return "(SELECT bill_lot.lot_code FROM daily_entry_master bill_lot WHERE bill_lot.fid = " + fid +
           " AND bill_lot.purchase_bill_number = " + bill + " AND bill_lot.tranct_date = " + day + " ORDER BY " +
           lots_order("bill_lot") + " LIMIT 1)";
}

// The report designs name the condition over their daily_entry_master rows.
[[maybe_unused]] const bool design_piece = (report::define_sql_piece("bill_figures_lot", is_figures_lot("daily_entry_master")), true);

}

QString lots_order(const QString& lot)
{
    // SQLite sorts NULL first and PostgreSQL last, so the CASE settles it for both. Lots numbered
    // NULL, 2 and 2 with codes 7, 9 and 8 come out as 8, 9, 7.
    return "CASE WHEN " + lot + ".lot_number IS NULL THEN 1 ELSE 0 END, " + lot + ".lot_number, " + lot + ".lot_code";
}

QString is_figures_lot(const QString& lot)
{
    return lot + ".lot_code = " +
           figures_lot_code(lot + ".fid", lot + ".purchase_bill_number", lot + ".tranct_date");
}

void write(db::Connection& c, const Bill& bill, Layout layout, const Columns& columns)
{
    // Without columns the UPDATE would have an empty SET list.
    if (columns.empty()) return;
    QStringList sets, cleared;
    db::Params values;
    for (const auto& [column, value] : columns) {
        sets << db::checked_identifier(column) + " = ?";
        values.push_back(value);
        // Only figures are cleared on the other lots; a column such as edit_id is written to the
        // first lot and left alone elsewhere.
        if (kFigures.contains(column, Qt::CaseInsensitive)) cleared << column + " = ?";
    }
    const db::Params keys{bill.fid, bill.p_bl_no, bill.date};
    const QString of_bill = " WHERE fid = ? AND purchase_bill_number = ? AND tranct_date = ?";
    if (layout == Layout::every_lot) {
        db::Params p = values;
        p.insert(p.end(), keys.begin(), keys.end());
        c.exec(db::writes({"daily_entry_master"}, "UPDATE daily_entry_master SET " + sets.join(", ") + of_bill), p);
        return;
    }
    const QString first = figures_lot_code("?", "?", "?");
    // The values follow the "?" marks in the text: the SET list, the bill's keys in the WHERE,
    // then the same keys again inside the subquery.
    db::Params p = values;
    p.insert(p.end(), keys.begin(), keys.end());
    p.insert(p.end(), keys.begin(), keys.end());
    c.exec(db::writes({"daily_entry_master"}, "UPDATE daily_entry_master SET " + sets.join(", ") + of_bill + " AND lot_code = " + first), p);
    if (cleared.isEmpty()) return;
    db::Params zeros(size_t(cleared.size()), db::Param(Money()));
    zeros.insert(zeros.end(), keys.begin(), keys.end());
    zeros.insert(zeros.end(), keys.begin(), keys.end());
    c.exec(db::writes({"daily_entry_master"}, "UPDATE daily_entry_master SET " + cleared.join(", ") + of_bill + " AND lot_code <> " + first), zeros);
}

}

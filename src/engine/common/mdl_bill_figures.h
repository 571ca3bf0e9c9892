#pragma once
#include "engine/platform/db.h"
#include <QDate>
#include <QString>
#include <utility>
#include <vector>

// Where a purchase bill's own figures stand on its lots (daily_entry_master rows), and the
// one place they are read from. The figures are the bill's charges, tax, commission, cess,
// round-off and others (pkng, hml, wtf, asf, vat, sgst_value, cgst_value, dal, ces, rndf,
// roundoff, others). A checked bill writes them on each of its lots; an agent's day bill,
// a verified or re-posted agent bill and a purchase bill screen on its first lot alone,
// clearing them on the bill's other lots. Whatever the layout, every reader takes them
// from one lot of the bill: its figures lot, the first of its lots by lot number (a lot
// without one after those with one), then by lot code, which is the day bill's first row
// and a screen bill's first line. A bill is its firm, purchase bill number and date.
namespace bill_figures {

// The order of a bill's lots that puts its figures lot first, over the lot rows `lot`
// names (a table or alias of daily_entry_master).
QString lots_order(const QString& lot);

// A condition: the lot row `lot` is its bill's figures lot.
QString is_figures_lot(const QString& lot);

// How a writer lays a bill's figures on its lots.
enum class Layout {
    every_lot,  // each lot carries the whole bill's figures
    first_lot,  // the figures lot carries them; the bill's other lots carry 0 of each figure written
};

struct Bill {
    qint64 fid = 0;
    qint64 p_bl_no = 0;
    QDate date;
};

using Columns = std::vector<std::pair<QString, db::Param>>;

// Writes `columns` (figures, and such columns as agnt_amt or edit_id that go with them) on
// the bill's lots by `layout`; its lots must carry the bill's number already.
void write(db::Connection& c, const Bill& bill, Layout layout, const Columns& columns);

}

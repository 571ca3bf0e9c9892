#include "screens/common/journal/charge_totals_grid.h"
#include "engine/app/session.h"
#include "screens/platform/forms/grid.h"

void fill_commission_bills_grid(qint64 buyer_id, const QDate& date, Grid& grid)
{
    const std::vector<QStringList> rows = commission_bill_rows(session_books(), buyer_id, date);
    for (const QStringList& cells : rows) {
        const int r = grid.rows();
        grid.set_rows(r + 1);
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty()) grid.set_text_matrix(r, c, cells[c]);
    }
}

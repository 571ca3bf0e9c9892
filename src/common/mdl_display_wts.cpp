#include "common/mdl_display_wts.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/mdl_format.h"
#include "platform/forms/grid.h"

void fill_bag_weights_grid(qint64 lot_code, const QDate& date, qint64, QWidget*, Grid* grid)
{
    grid->clear();
    grid->set_cols(4);
    grid->set_rows(1);
    grid->set_text_matrix(0, 0, "S.No");
    grid->set_text_matrix(0, 1, "Weight");
    grid->set_col_width(2, 0);
    grid->set_col_width(3, 0);
    open_connection();
    const db::Rows rows = main_db().query(
        "SELECT sr_no, ind_wt, lot_code FROM ind_wt_master WHERE lot_code = ? AND tranct_date = ? AND fid = ? "
        "AND it_id = ? AND ind_wt IS NOT NULL ORDER BY sr_no",
        {lot_code, date, g().current_fid, g().found_item_id});
    if (rows.empty()) return;
    grid->set_redraw(false);
    grid->set_rows(int(rows.size()) + 1);
    int i = 0;
    for (const db::Row& r : rows) {
        ++i;
        grid->set_text_matrix(i, 0, QString::number(i));
        grid->set_text_matrix(i, 1, format_00_00(Money::from_double(r.dbl("ind_wt"))));
        grid->set_text_matrix(i, 2, QString::number(r.i64("sr_no")));
        grid->set_text_matrix(i, 3, QString::number(r.i64("lot_code")));
    }
    grid->set_redraw(true);
}

/*
 * Fills a grid with the stored bag weights of one lot, date and firm. The kind of bag decides the
 * weight column read, the item condition, the number of grid columns and the number format.
 */
#include "common/mdl_display_wts.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/mdl_format.h"
#include "platform/forms/grid.h"

const char* bag_weight_column(BagKind kind)
{
    switch (kind) {
    case BagKind::andgi: return "awt";
    case BagKind::gunny: return "ind_wt";
    case BagKind::bodh: return "bdwt";
    case BagKind::plastic: return "plwt";
    }
    return "ind_wt";
}

void fill_bag_weights_grid(qint64 lot_code, const QDate& date, qint64, QWidget*, Grid* grid, BagKind kind)
{
    const bool gunny = kind == BagKind::gunny;
    const int cols = kind == BagKind::bodh || kind == BagKind::plastic ? 3 : 4;
    grid->clear();
    grid->set_cols(cols);
    grid->set_rows(1);
    grid->set_text_matrix(0, 0, "S.No");
    grid->set_text_matrix(0, 1, "Weight");
    for (int c = 2; c < cols; ++c) grid->set_col_width(c, 0);
    open_connection();
    // A column name cannot be bound as a parameter, so it is joined into the SQL; it only comes
    // from the fixed names above.
    const QString column = bag_weight_column(kind);
    const QString item = kind == BagKind::andgi ? "it_id <= 2" : "it_id = ?";
    db::Params p{lot_code, date, g().current_fid};
    // The andgi condition has no placeholder, so it binds three values and the other kinds four.
    if (kind != BagKind::andgi) p.push_back(g().found_item_id);
    const db::Rows rows = main_db().query("SELECT sr_no, " + column + " AS w, lot_code FROM ind_wt_master"
                                          " WHERE lot_code = ? AND tranct_date = ? AND fid = ? AND " + item + " AND " +
                                              column + " IS NOT NULL ORDER BY sr_no",
                                          p);
    if (rows.empty()) return;
    grid->set_redraw(false);
    // One row more than the bags, for the heading: 3 bags give 4 rows, filled from row 1.
    grid->set_rows(int(rows.size()) + 1);
    int i = 0;
    for (const db::Row& r : rows) {
        ++i;
        grid->set_text_matrix(i, 0, QString::number(i));
        grid->set_text_matrix(i, 1, gunny ? format_00_00(Money::from_double(r.dbl("w"))) : format_00_0(r.dbl("w")));
        // The hidden sr_no ties a line to its stored row, as the shown number only counts: rows 7
        // and 9 appear as 1 and 2.
        grid->set_text_matrix(i, 2, QString::number(r.i64("sr_no")));
        if (gunny) grid->set_text_matrix(i, 3, QString::number(r.i64("lot_code")));
    }
    grid->set_redraw(true);
}

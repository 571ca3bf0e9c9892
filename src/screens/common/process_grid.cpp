#include "screens/common/process_grid.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "screens/platform/forms/grid.h"
#include <QColor>
#include <QWidget>

void fill_process_grid(QWidget* panel, Grid* grid)
{
    static const char* const kHeadings[] = {"S.No", "Date", "Ref No", "Sent Item", "Sent Qty",
                                            "Received Item", "Rec Qty", "Value", ""};
    static const int kWidths[] = {-1, 1200, 100, 1200, 1200, 1500, 1500, 1200, 0};
    grid->clear();
    grid->set_cols(9);
    grid->set_rows(1);
    grid->set_fixed_cols(0);
    for (int col = 0; col < 9; ++col) {
        grid->set_text_matrix(0, col, kHeadings[col]);
        if (kWidths[col] >= 0) grid->set_col_width(col, kWidths[col]);
    }
    open_connection();
    const std::vector<ProcessRow> rows = process_rows(main_db(), session().current_fid);
    if (rows.empty()) return;
    grid->set_redraw(false);
    const int total = int(rows.size()) + 1;
    grid->set_rows(total + 1);
    double sent_total = 0;
    Money value_total;
    for (int i = 1; i < total; ++i) {
        const ProcessRow& r = rows[size_t(i - 1)];
        const QString sent = format_00_0(r.qty_sent);
        const QString value = format_00_00(r.value);
        grid->set_text_matrix(i, 0, QString::number(i));
        grid->set_text_matrix(i, 1, r.date.toString("dd-MM-yyyy"));
        grid->set_text_matrix(i, 2, QString::number(r.dc_no));
        grid->set_text_matrix(i, 3, r.sent_item);
        grid->set_text_matrix(i, 4, sent);
        grid->set_text_matrix(i, 5, r.received_item);
        grid->set_text_matrix(i, 6, format_00_0(r.qty_rcd));
        grid->set_text_matrix(i, 7, value);
        grid->set_text_matrix(i, 8, QString::number(r.sr_no));
        // The totals add the figures as the cells show them.
        sent_total += sent.toDouble();
        value_total += Money::from_text(value);
    }
    grid->set_text_matrix(total, 4, format_00_0(sent_total));
    grid->set_text_matrix(total, 7, format_00_00(value_total));
    for (int col : {3, 4, 7}) grid->set_range_back_color(total, col, total, col, QColor(224, 224, 224));
    for (int col : {4, 7}) grid->set_range_font_bold(total, col, total, col, true);
    grid->set_redraw(true);
    if (panel) panel->show();
}

#include "books/account_statement/ledger_grid.h"
#include "common/mdl_grid.h"
#include "platform/forms/grid.h"

namespace {
const QColor kStripe(200, 200, 255);
}

void write_ledger_grid(Grid* grid, const ledger::Ledger& led)
{
    grid->set_redraw(false);
    grid->clear();
    grid->set_cols(led.columns);
    grid->set_rows(1 + int(led.rows.size()));
    grid->set_fixed_rows(1);
    grid->set_fixed_cols(0);
    const QStringList headings = led.headings();
    for (int c = 0; c < headings.size(); ++c) grid->set_text_matrix(0, c, headings[c]);
    const bool striped = led.fill != ledger::Fill::by_kind;
    const std::vector<int> widths = led.widths();
    grid->bulk_fill([&](Grid::Bulk& b) {
        for (size_t i = 0; i < led.rows.size(); ++i) {
            const int r = int(i) + 1;
            const ledger::Row& row = led.rows[i];
            for (int c = 0; c < led.columns; ++c)
                if (!row.cells[size_t(c)].isEmpty()) b.text(r, c, row.cells[size_t(c)]);
            b.font(r, ledger::col_date, "verdana", 10);
            if (row.kind == ledger::RowKind::detail) {
                b.fore_color(r, ledger::col_particulars, ledger::kDetailBlue);
                b.alignment(r, ledger::col_particulars, Qt::AlignLeft | Qt::AlignBottom);
            }
            // Alternate rows shaded; the white ones keep the grid's own background. Hidden
            // columns are left unpainted.
            if (striped && r % 2 == 0)
                for (int c = 0; c < led.columns; ++c)
                    if (widths[size_t(c)] != 0) b.back_color(r, c, kStripe);
        }
    });
    for (int c = 0; c < led.columns; ++c)
        if (widths[size_t(c)] >= 0) grid->set_col_width(c, widths[size_t(c)]);
    // Each row's particulars show whole, the grid scrolling sideways when they are long.
    widen_col_to_texts(grid, ledger::col_particulars);
    grid->set_redraw(true);
}


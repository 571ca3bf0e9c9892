#include "books/account_statement/ledger_grid.h"
#include "common/mdl_grid.h"
#include "platform/forms/grid.h"
#include <QEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

namespace {
const QColor kStripe(200, 200, 255);
const char* const kParticularsPx = "ledger_particulars_px";

// The particulars take the room the grid has beside its other columns (never less than
// their own width), and a row whose particulars are longer shows them whole on more lines:
// the credit, debit and balance stay in sight.
void fit_particulars(Grid* grid)
{
    QTableWidget* t = grid->table();
    const int col = ledger::col_particulars;
    if (col >= grid->cols() || t->isColumnHidden(col)) return;
    int others = 0;
    for (int c = 0; c < grid->cols(); ++c)
        if (c != col && !t->isColumnHidden(c)) others += t->columnWidth(c);
    const int width = std::max(grid->property(kParticularsPx).toInt(), t->viewport()->width() - others);
    if (width != t->columnWidth(col)) grid->set_col_width(col, width * Grid::twips_per_pixel);
    const int one_line = t->verticalHeader()->defaultSectionSize();
    for (int r = grid->fixed_rows(); r < grid->rows(); ++r)
        if (t->rowHeight(r) != one_line) grid->set_row_height(r, one_line * Grid::twips_per_pixel);
    wrap_col_texts(grid, col);
}

// Fits the particulars again whenever the grid's size changes (the window maximised or
// restored).
class ParticularsFit : public QObject {
public:
    explicit ParticularsFit(Grid* grid) : QObject(grid), grid_(grid) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize && grid_->property(kParticularsPx).isValid()) fit_particulars(grid_);
        return false;
    }

private:
    Grid* grid_;
};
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
    if (!grid->property(kParticularsPx).isValid()) grid->table()->viewport()->installEventFilter(new ParticularsFit(grid));
    grid->setProperty(kParticularsPx, grid->col_width(ledger::col_particulars) / Grid::twips_per_pixel);
    fit_particulars(grid);
    grid->set_redraw(true);
}


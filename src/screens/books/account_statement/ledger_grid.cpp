#include "screens/books/account_statement/ledger_grid.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/guard.h"
#include <QEvent>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace {
const QColor kStripe(200, 200, 255);
const char* const kParticularsPx = "ledger_particulars_px";

// The particulars take the room the grid has beside its other columns (never less than
// their own width), and a row whose particulars are longer shows them whole on more lines:
// the credit, debit and balance stay in sight.
void fit_particulars(Grid* grid)
{
    QTableView* t = grid->table();
    const int col = ledger::col_particulars;
    if (col >= grid->cols() || t->isColumnHidden(col)) return;
    int others = 0;
    for (int c = 0; c < grid->cols(); ++c)
        if (c != col && !t->isColumnHidden(c)) others += t->columnWidth(c);
    const int width = std::max(grid->property(kParticularsPx).toInt(), t->viewport()->width() - others);
    if (width != t->columnWidth(col)) grid->set_col_width(col, width * Grid::twips_per_pixel);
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

// The grid's columns, headings and rows for a ledger of `rows` rows, empty.
void lay_out(Grid* grid, const ledger::Ledger& led, int rows)
{
    grid->set_redraw(false);
    grid->clear();
    grid->set_cols(led.columns);
    grid->set_rows(1 + rows);
    grid->set_fixed_rows(1);
    grid->set_fixed_cols(0);
    const QStringList headings = led.headings();
    for (int c = 0; c < headings.size(); ++c) grid->set_text_matrix(0, c, headings[c]);
}

// One ledger row into grid row r: its texts, the date cell in Verdana, a detail row's
// particulars in blue, alternate rows shaded except in the ledger by kind. Hidden columns
// are left unpainted.
void write_row(Grid::Bulk& b, int r, const ledger::Row& row, const ledger::Ledger& led, const std::vector<int>& widths)
{
    for (int c = 0; c < led.columns; ++c)
        if (!row.cells[size_t(c)].isEmpty()) b.text(r, c, row.cells[size_t(c)]);
    b.font(r, ledger::col_date, "verdana", 10);
    if (row.kind == ledger::RowKind::detail) {
        b.fore_color(r, ledger::col_particulars, ledger::kDetailBlue);
        b.alignment(r, ledger::col_particulars, Qt::AlignLeft | Qt::AlignBottom);
    }
    // The white rows keep the grid's own background.
    if (led.fill != ledger::Fill::by_kind && r % 2 == 0)
        for (int c = 0; c < led.columns; ++c)
            if (widths[size_t(c)] != 0) b.back_color(r, c, kStripe);
}

// The column widths, then the particulars fitted to the room beside them.
void finish(Grid* grid, const ledger::Ledger& led)
{
    const std::vector<int> widths = led.widths();
    for (int c = 0; c < led.columns; ++c)
        if (widths[size_t(c)] >= 0) grid->set_col_width(c, widths[size_t(c)]);
    if (!grid->property(kParticularsPx).isValid()) grid->table()->viewport()->installEventFilter(new ParticularsFit(grid));
    grid->setProperty(kParticularsPx, grid->col_width(ledger::col_particulars) / Grid::twips_per_pixel);
    fit_particulars(grid);
    grid->set_redraw(true);
}
}

void rethrow_rows_failure(Grid* grid)
{
    if (const std::exception_ptr e = grid->source_error()) {
        grid->take_source_error();
        std::rethrow_exception(e);
    }
}

void write_ledger_grid(Grid* grid, const ledger::Ledger& led)
{
    lay_out(grid, led, int(led.rows.size()));
    const std::vector<int> widths = led.widths();
    grid->bulk_fill([&](Grid::Bulk& b) {
        for (size_t i = 0; i < led.rows.size(); ++i) write_row(b, int(i) + 1, led.rows[i], led, widths);
    });
    finish(grid, led);
}

void write_ledger_grid(Grid* grid, const std::shared_ptr<const ledger::LazyLedger>& led)
{
    const ledger::Ledger& summary = led->summary();
    lay_out(grid, summary, led->row_count());
    if (led->row_count() > 0) {
        const std::vector<int> widths = summary.widths();
        grid->set_row_source(1, led->row_count(), [led, widths, grid](int first, int last, Grid::Bulk& b) {
            try {
                const std::vector<ledger::Row> rows = led->rows(first - 1, last - 1);
                for (size_t i = 0; i < rows.size(); ++i) write_row(b, first + int(i), rows[i], led->summary(), widths);
            } catch (const db::Error&) {
                // The rows may be asked for while the grid paints: the failure is told after,
                // unless a reader of every row took it meanwhile to tell it itself.
                QTimer::singleShot(0, grid, forms::guarded([grid] {
                    if (const std::exception_ptr e = grid->take_source_error()) std::rethrow_exception(e);
                }));
                throw;
            }
        });
    }
    finish(grid, summary);
}

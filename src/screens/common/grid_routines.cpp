/*
 * Writes headings and totals into a grid, sizes its columns, shades its rows and moves its cursor.
 * Cell formatting acts on the current cell or, with the repeat fill style, on the selection, so
 * many routines here move the cursor first, and the order of their steps decides where it ends.
 * The add_total_row functions differ just in the columns and flags they give to add_total.
 * widen_col_to_texts measures twice: cheaply by adding character widths, then by real layout for
 * the texts that come near the widest.
 */
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_format.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/money.h"
#include <QKeyEvent>
#include <QHash>
#include <QTableView>
#include <algorithm>
#include <array>
#include <memory>
#include <climits>
#include <initializer_list>

namespace {

const QColor total_red(255, 0, 0);
const QColor total_shade(241, 241, 241);

// How a sum is written: `plain` goes through plain_number_text, `two_decimals` through
// format_00_00.
enum class SumForm { plain, two_decimals };

// Fills row 0 from column 0 in the order given. The grid must already have that many columns,
// since none are added here.
void set_headers(Grid* grid, std::initializer_list<QString> headings)
{
    int c = 0;
    for (const QString& h : headings) grid->set_text_matrix(0, c++, h);
}

// The value of a cell as the totals read it: the number at the start of the text with the
// grouping commas left out, so an amount shown as "1,234.00" counts as 1234.
Money cell_number(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    return read_leading_number(t);
}

struct SumColumn {
    int col;
    SumForm form;
};

// Formats the sum cells of row `t` one at a time by making each the current cell, so the cursor
// ends on the last column in `cols`.
void mark_sum_cells(Grid* grid, int t, const std::vector<SumColumn>& cols)
{
    for (const SumColumn& s : cols) {
        grid->set_row(t);
        grid->set_col(s.col);
        grid->set_cell_fore_color(total_red);
        grid->set_cell_font_bold(true);
    }
}

// The caption goes one column left of the first summed column, so `c1` has to be at least 1. The
// cursor is left on the caption.
void write_caption(Grid* grid, int t, int c1, bool bold)
{
    grid->set_text_matrix(t, c1 - 1, QStringLiteral("Total"));
    grid->set_row(t);
    grid->set_col(c1 - 1);
    if (bold) grid->set_cell_font_bold(true);
}

// Adds up rows 1 to t - 1; row 0 is the heading and `t` the total row itself. Cells reading
// "1,234.00" and "66.00" give 1300. The texts are written by row and column, without moving the
// cursor.
void write_sums(Grid* grid, int t, const std::vector<SumColumn>& cols)
{
    for (const SumColumn& s : cols) {
        if (t <= 1) continue;  // no data rows: the sum cell stays empty
        Money sum;
        for (int r = 1; r < t; ++r) sum += cell_number(grid->text_matrix(r, s.col));
        grid->set_text_matrix(t, s.col, s.form == SumForm::plain ? plain_number_text(sum) : format_00_00(sum));
    }
}

// caption_first: the caption is written before the sum cells are marked, which leaves the
// current cell on the last summed column.
void add_total(Grid* grid, const std::vector<SumColumn>& cols, bool caption_first, bool bold_caption, bool shaded)
{
    // A grid of 4 rows (heading and three data rows) grows to 5, so the total row is 4 and rows 1
    // to 3 are summed.
    grid->set_rows(grid->rows() + 1);
    const int t = grid->rows() - 1;
    // The first entry of `cols` places the caption, so the list must not be empty and its order
    // matters.
    const int c1 = cols.front().col;
    if (caption_first) {
        write_caption(grid, t, c1, bold_caption);
        mark_sum_cells(grid, t, cols);
    } else {
        mark_sum_cells(grid, t, cols);
        write_caption(grid, t, c1, bold_caption);
    }
    // color_grid_row puts the cursor back, so shading does not disturb the position left by the
    // steps above.
    if (shaded) color_grid_row(grid, t, total_shade);
    write_sums(grid, t, cols);
}

}

// Columns of 1000 and 2000 twips with a margin of 100 give a width of 3100. The sum is kept in 64
// bits so that it can be compared with INT_MAX before it is narrowed; a larger one throws and
// leaves the width as it was.
void fit_grid_width(Grid* grid, int margin)
{
    qint64 sum = 0;
    for (int c = 0; c < grid->cols(); ++c) sum += grid->col_width(c);
    sum += margin;
    if (sum > INT_MAX) throw GridError("Overflow");
    grid->set_width_twips(int(sum));
}

void set_grid_headers_2(Grid* grid, const QString& h0, const QString& h1)
{
    set_headers(grid, {h0, h1});
}

void set_grid_headers_3(Grid* grid, const QString& h0, const QString& h1, const QString& h2)
{
    set_headers(grid, {h0, h1, h2});
}

void set_grid_headers_4(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3)
{
    set_headers(grid, {h0, h1, h2, h3});
}

void set_grid_headers_5(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3,
                        const QString& h4)
{
    set_headers(grid, {h0, h1, h2, h3, h4});
}

void set_grid_headers_6(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3,
                        const QString& h4, const QString& h5)
{
    set_headers(grid, {h0, h1, h2, h3, h4, h5});
}

void set_grid_headers_7(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3,
                        const QString& h4, const QString& h5, const QString& h6)
{
    set_headers(grid, {h0, h1, h2, h3, h4, h5, h6});
}

void set_grid_headers_8(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3,
                        const QString& h4, const QString& h5, const QString& h6, const QString& h7)
{
    set_headers(grid, {h0, h1, h2, h3, h4, h5, h6, h7});
}

void set_grid_headers_10(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3,
                         const QString& h4, const QString& h5, const QString& h6, const QString& h7,
                         const QString& h8, const QString& h9)
{
    set_headers(grid, {h0, h1, h2, h3, h4, h5, h6, h7, h8, h9});
}

void set_grid_headers_11(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3,
                         const QString& h4, const QString& h5, const QString& h6, const QString& h7,
                         const QString& h8, const QString& h9, const QString& h10)
{
    set_headers(grid, {h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10});
}

void set_grid_headers_13(Grid* grid, const QString& h0, const QString& h1, const QString& h2, const QString& h3,
                         const QString& h4, const QString& h5, const QString& h6, const QString& h7,
                         const QString& h8, const QString& h9, const QString& h10, const QString& h11,
                         const QString& h12)
{
    set_headers(grid, {h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12});
}

namespace {
// The width of texts in one font, each character's advance read once: a column of a
// year's rows is measured at the cost of adding up its characters, and only its widest
// texts are laid out in full.
class TextWidths {
public:
    explicit TextWidths(const QFont& font) : fm_(font) {}
    // Adds the advance of each UTF-16 unit taken alone, ignoring kerning and shaping, so the
    // result is just an estimate for picking out candidates. Units below 256 are cached in an
    // array and the others in a hash, so each distinct one is measured once per font.
    int rough(const QString& text)
    {
        int w = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u < 256) {
                int& a = latin_[u];
                if (a < 0) a = fm_.horizontalAdvance(ch);
                w += a;
            } else {
                auto it = other_.find(u);
                if (it == other_.end()) it = other_.insert(u, fm_.horizontalAdvance(ch));
                w += *it;
            }
        }
        return w;
    }
    int exact(const QString& text) const { return fm_.horizontalAdvance(text); }

private:
    QFontMetrics fm_;
    // -1 marks a character not yet measured; 0 would not do, because a character can have an
    // advance of 0.
    std::array<int, 256> latin_ = make_unknown();
    QHash<char16_t, int> other_;
    static std::array<int, 256> make_unknown()
    {
        std::array<int, 256> a;
        a.fill(-1);
        return a;
    }
};
}

// Collects the column's texts with rough widths, then lays out just those near the widest and
// widens the column if one does not fit. Rows `from` to `to` are not read from the grid; `texts`
// stands in for them.
void widen_col_to_texts(Grid* grid, int col, int from, int to, const QStringList& texts)
{
    QTableView* t = grid->table();
    const int shown = t->columnWidth(col);
    if (shown == 0 || t->isColumnHidden(col)) return;
    // A cell's text has a few pixels of margin on either side of it.
    constexpr int kMarginPx = 10;
    // The texts of each font with their rough widths; the texts near the widest of them
    // are then measured as laid out (kerning moves a text's width by a pixel or two).
    struct Candidate {
        // Index into both `fonts` and `font_of`, which grow together and must stay in step.
        int font;
        int rough;
        QString text;
    };
    std::vector<std::unique_ptr<TextWidths>> fonts;
    std::vector<QFont> font_of;
    std::vector<Candidate> candidates;
    int widest_rough = 0;
    const auto add = [&](const QString& text, const QFont& f) {
        if (text.isEmpty()) return;
        // Looks for a font already met, so that its cached widths are reused; a new one is added
        // at the end. A linear search does while a column uses few fonts.
        int at = 0;
        while (at < int(font_of.size()) && !(font_of[size_t(at)] == f && font_of[size_t(at)].family() == f.family())) ++at;
        if (at == int(font_of.size())) {
            font_of.push_back(f);
            fonts.push_back(std::make_unique<TextWidths>(f));
        }
        const int rough = fonts[size_t(at)]->rough(text);
        widest_rough = std::max(widest_rough, rough);
        candidates.push_back({at, rough, text});
    };
    QAbstractItemModel* m = t->model();
    // Starts at row 0, so the heading counts towards the width too.
    for (int r = 0; r < grid->rows(); ++r) {
        if (r >= from && r <= to) continue;
        const QString text = grid->text_matrix(r, col);
        if (text.isEmpty()) continue;
        // A cell without a font of its own is drawn in the table's font, so it is measured in that
        // one.
        const QVariant own_font = m->index(r, col).data(Qt::FontRole);
        add(text, own_font.isValid() ? own_font.value<QFont>() : t->font());
    }
    for (const QString& text : texts) add(text, t->font());
    // This pass has to wait until the widest rough width is known. With a widest of 200, the test
    // 10 * rough >= 1720 keeps texts of 172 and up; with a widest of 8 the limit is negative and
    // every text is measured. The slack allows for a text that turns out wider in layout than its
    // rough width says.
    int widest = 0;
    for (const Candidate& c : candidates)
        if (c.rough * 10 >= widest_rough * 9 - 80)
            widest = std::max(widest, fonts[size_t(c.font)]->exact(c.text) + kMarginPx);
    // `shown` and `widest` are pixels, while the grid takes twips, hence the conversion. A column
    // that is already wide enough is not touched.
    if (widest > shown) grid->set_col_width(col, widest * Grid::twips_per_pixel);
}

// The range -1 to -1 matches no row, so every row is read from the grid.
void widen_col_to_texts(Grid* grid, int col) { widen_col_to_texts(grid, col, -1, -1, {}); }

void widen_cols_to_texts(Grid* grid)
{
    for (int c = 0; c < grid->cols(); ++c) widen_col_to_texts(grid, c);
}

void wrap_col_texts(Grid* grid, int col)
{
    QTableView* t = grid->table();
    // Returns before wrapping is turned on, so a hidden column has no effect on the row heights.
    if (t->columnWidth(col) == 0 || t->isColumnHidden(col)) return;
    grid->set_col_wrap(col, true);
}

void fit_grid_width_100(Grid* grid) { fit_grid_width(grid, 100); }
void fit_grid_width_200(Grid* grid) { fit_grid_width(grid, 200); }
void fit_grid_width_600(Grid* grid) { fit_grid_width(grid, 600); }

// `widths` needs an entry for every heading; entries beyond those are ignored. Widths of 0, 2000
// and 1500 with a margin of 100 make the control 3600 twips wide.
void set_grid_columns(Grid* grid, const QStringList& headings, const std::vector<int>& widths, int margin)
{
    const int cols = int(headings.size());
    grid->clear();
    grid->set_rows(1);
    grid->set_cols(cols);
    grid->set_fixed_rows(1);
    grid->set_fixed_cols(0);
    int width = 0;
    for (int c = 0; c < cols; ++c) {
        grid->set_text_matrix(0, c, headings[c]);
        grid->set_col_width(c, widths[size_t(c)]);
        width += widths[size_t(c)];
    }
    grid->set_width_twips(width + margin);
}

void fill_grid_rows(Grid* grid, const std::vector<QStringList>& rows, int fixed_rows, int col_width)
{
    // Starting at 1 keeps one column even when `rows` is empty or holds just empty lists.
    int cols = 1;
    for (const QStringList& r : rows) cols = std::max(cols, int(r.size()));
    grid->set_redraw(false);
    grid->clear();
    grid->set_fixed_cols(0);
    grid->set_rows(int(rows.size()) + fixed_rows);
    grid->set_cols(cols);
    grid->set_fixed_rows(fixed_rows);
    for (int c = 0; c < cols; ++c) grid->set_col_width(c, col_width);
    // Rows may differ in length: cells past the end of a short row stay empty. Empty texts are
    // skipped, as clear() has already emptied the grid.
    grid->bulk_fill([&](Grid::Bulk& b) {
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
                if (!rows[size_t(r)][c].isEmpty()) b.text(r + fixed_rows, c, rows[size_t(r)][c]);
    });
    grid->set_redraw(true);
}

// Selects the row from its first non-fixed column to its last, colours the selection in one call,
// and then restores the state saved at the start.
void color_grid_row(Grid* grid, int row, const QColor& colour)
{
    if (row > grid->rows() - 1) return;
    const int col = grid->col(), cur_row = grid->row();
    const int col_sel = grid->col_sel(), row_sel = grid->row_sel();
    const Grid::FillStyle fill = grid->fill_style();
    // The current cell marks one end of the selection and col_sel/row_sel the other. The repeat
    // fill style makes the colour apply to the whole range instead of one cell.
    grid->set_col(grid->fixed_cols());
    grid->set_row(row);
    grid->set_col_sel(grid->cols() - 1);
    grid->set_row_sel(row);
    grid->set_fill_style(Grid::FillStyle::repeat);
    grid->set_cell_back_color(colour);
    // The cursor goes back first and the selection's end after it, in the same order as when the
    // row was selected.
    grid->set_col(col);
    grid->set_row(cur_row);
    grid->set_col_sel(col_sel);
    grid->set_row_sel(row_sel);
    grid->set_fill_style(fill);
}

void add_total_row(Grid* grid, int c1)
{
    add_total(grid, {{c1, SumForm::plain}}, false, false, false);
}

void add_total_row_shaded(Grid* grid, int c1)
{
    add_total(grid, {{c1, SumForm::two_decimals}}, false, true, true);
}

void add_total_row_2(Grid* grid, int c1, int c2)
{
    add_total(grid, {{c1, SumForm::two_decimals}, {c2, SumForm::two_decimals}}, false, false, true);
}

void add_total_row_2_mixed(Grid* grid, int c1, int c2)
{
    add_total(grid, {{c1, SumForm::plain}, {c2, SumForm::two_decimals}}, true, false, true);
}

// The summed columns need not be adjacent: the caption goes left of `c1` because that is the first
// in the list.
void add_total_row_4(Grid* grid, int c1, int c2, int c3, int c4)
{
    add_total(grid,
              {{c1, SumForm::plain}, {c2, SumForm::two_decimals}, {c3, SumForm::two_decimals},
               {c4, SumForm::two_decimals}},
              true, false, true);
}

// Unlike color_grid_row, this does not restore the caller's state: the range stays selected, and
// the fill style ends as `single` whatever it was before.
void format_grid_range(Grid* grid, int r1, int c1, int r2, int c2, const std::function<void()>& apply)
{
    grid->set_row(r1);
    grid->set_col(c1);
    grid->set_row_sel(r2);
    grid->set_col_sel(c2);
    grid->set_fill_style(Grid::FillStyle::repeat);
    apply();
    grid->set_fill_style(Grid::FillStyle::single);
}

// Only computes the step and does not touch a grid. With 5 rows and 4 columns, (2, 1) leads to (2,
// 2), (2, 3) to (3, 1), and (4, 3) to (5, 1) with adds_row set, as row 5 does not exist yet.
// Column 0 is passed over whenever a new row begins.
GridStep next_cell(int row, int col, int rows, int cols)
{
    if (col < cols - 1) return {row, col + 1, false};
    if (row < rows - 1) return {row + 1, 1, false};
    return {row + 1, 1, true};
}

QString typed_cell_text(const QKeyEvent* e)
{
    const QString ch = e->text();
    // The isPrint test turns away keys such as Enter, Esc and Backspace, whose text is a control
    // character. Shift is let through, so capitals arrive as typed.
    if (ch.isEmpty() || !ch.at(0).isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return QString();
    return ch;
}

void step_to_next_cell(Grid* grid, int unshown_col)
{
    grid->set_redraw(false);
    const GridStep step = next_cell(grid->row(), grid->col(), grid->rows(), grid->cols());
    // The row has to be added before the cursor moves, because step.row is then equal to the old
    // row count.
    if (step.adds_row) grid->set_rows(grid->rows() + 1);
    grid->set_row(step.row);
    grid->set_col(step.col);
    // The default of -1 equals no column, so the new cell is scrolled into view after each step
    // unless the caller names a column.
    if (step.col != unshown_col) grid->show_cell(step.row, step.col);
    grid->set_redraw(true);
}

#pragma once
#include <QColor>
#include <QString>
#include <QWidget>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QKeyEvent;
class QLineEdit;
class QTableView;
class GridModel;
class GridView;
class GridEditor;

// A row or column outside the grid, or an invalid count. Forms let it reach their own
// error handler, as they do with database errors.
class GridError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The grid control of the forms: a table with the row/column/text-matrix model the forms
// are written against.
//
// Cost
// - The grid holds its texts and looks itself and the table underneath reads what it
//   paints from them, so filling, clearing and painting cost no more than the rows
//   written and the rows on screen: a ledger of 100,000 rows opens as fast as one of 100.
//   A row holds nothing but its height until a cell of it is written, and the views that
//   keep the headings and fixed columns in place hold only the rows they show (the
//   heading rows; every row where there are fixed columns). A grid of more than a hundred
//   thousand rows (a day book of a busy year) shows the table a hundred thousand of them
//   at a time, the next ones as its view is scrolled to the last it shows or code or a key
//   brings a row past them into view; rows() and every call on a row count all of them.
//   A column whose texts wrap (set_col_wrap) works out the lines of a row as the row comes
//   into view (of every row at once in a grid of up to a thousand rows); the other rows keep
//   the one height of a line.
//
// Model
// - Rows and columns are numbered from 0. The first fixed_rows() rows are heading rows and
//   the first fixed_cols() columns fixed columns: they are shaded, never scroll out of view,
//   never take the current cell by keyboard or mouse, and are never edited. They are still
//   part of the text matrix: text_matrix(0, c) is the heading of column c, and code may make
//   a fixed cell current to format it. A click on a fixed column picks its row (current cell
//   on the first non-fixed column, selection to the last); a click on a heading does nothing.
//   An arrow key towards them leaves the current cell where it is; Home, Ctrl+Home and Page
//   Up, which go as far as they can, stop at the first shown row and column not fixed.
// - Cell texts are the grid's only values. A cell that was never written reads "".
// - Sizes are in twips (15 per pixel) so the forms keep their designed widths.
// - The current cell is (row(), col()); the selection runs from it to (row_sel(), col_sel()).
//   set_row / set_col also reset row_sel / col_sel to the new value, so a range is chosen by
//   setting row and col first, then row_sel and col_sel.
// - The set_cell_* formatting calls act on the current cell, or on the whole selection when
//   fill_style() is FillStyle::repeat; the set_range_* calls take an explicit range.
// - Every change of the current cell, by the operator or by code, emits cell_left for the old
//   cell and cell_entered for the new one. Code that moves the current cell does not scroll;
//   show_cell / cell_rect bring a cell into view.
// - Any row or column argument outside the grid throws GridError; what was done before the
//   bad call stays done.
//
// In-cell editor
// - editor() is a line edit laid over a cell. open_editor() opens it over the current cell
//   (not on fixed cells) with the caret at the end; it remembers that cell. It stays over its
//   cell while the grid scrolls.
// - Enter commits: the edit check (if any) may refuse or adjust the text; on success the text
//   goes into the cell the editor was opened on — even if code moved the current cell in the
//   meantime — the editor closes and edit_committed is emitted. Refused: the editor stays open.
// - Esc closes the editor without writing (edit_cancelled).
// - Up and Down, Left with the caret at the start and Right with the caret at the end commit in
//   the same way, move the current cell one step (never into a fixed cell) and reopen the
//   editor there. At the grid's edge (or onto a fixed cell) they do nothing and the editor
//   stays open.
// - A mouse press on the grid while the editor is open commits it first; a refused commit
//   keeps the editor open and the current cell where it was.
// - With set_editable(true) typing a character on a non-fixed current cell opens the editor
//   holding that character, and F2 opens it with the cell's text. Without it, forms open the
//   editor themselves from key_pressed. clear() and shrinking the grid past the editor's cell
//   close it without writing.
class Grid : public QWidget {
    Q_OBJECT
public:
    static constexpr int twips_per_pixel = 15;
    enum class FillStyle { single = 0, repeat = 1 };
    enum class SelectionMode { free = 0, by_row = 1 };

    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // Size. A new grid has 2 rows, 2 columns, one fixed row and no fixed column.
    // Shrinking drops the last rows/columns with their texts; growing adds empty ones.
    // Fewer rows (columns) than fixed ones lowers the fixed count with them.
    int rows() const;
    void set_rows(int n);
    int cols() const;
    void set_cols(int n);
    int fixed_rows() const;
    void set_fixed_rows(int n);
    int fixed_cols() const;
    void set_fixed_cols(int n);

    // Current cell and selection.
    int row() const;
    void set_row(int r);
    int col() const;
    void set_col(int c);
    int row_sel() const;
    void set_row_sel(int r);
    int col_sel() const;
    void set_col_sel(int c);
    FillStyle fill_style() const;
    void set_fill_style(FillStyle s);
    // by_row highlights whole rows of the selection (lists); it does not change col().
    SelectionMode selection_mode() const;
    void set_selection_mode(SelectionMode m);
    // First non-fixed row shown at the top; setting it scrolls.
    int top_row() const;
    void set_top_row(int r);

    // Texts.
    QString text_matrix(int r, int c) const;
    void set_text_matrix(int r, int c, const QString& text);
    // Text of the current cell; with FillStyle::repeat set_text fills the selection.
    QString text() const;
    void set_text(const QString& text);
    // Empties every cell (headings too) and drops cell formatting; rows and columns stay.
    void clear();
    // Adds a row filled from a tab-separated text, at index or at the end (index -1).
    void add_item(const QString& tab_separated, int index = -1);
    // Removes one non-fixed row.
    void remove_item(int row);

    // Sizes in twips. A width of 0 hides the column (its cells keep their texts);
    // -1 restores the default width. A row's height is as set (a height of 0 hides it),
    // or taller where a wrapping column needs more lines for it.
    int col_width(int c) const;
    void set_col_width(int c, int twips);
    int row_height(int r) const;
    void set_row_height(int r, int twips);
    // A column whose texts show whole at its width: a row whose text there is wider than
    // the column takes the lines it needs (between words), as long as the text, its font
    // and the column's width stay; no row gets lower than its own height. The table
    // underneath wraps its texts from then on.
    void set_col_wrap(int c, bool on);
    bool col_wrap(int c) const;
    // Left edge of column c inside the grid, as if not scrolled.
    int col_pos(int c) const;
    // The control's own width.
    int width_twips() const;
    void set_width_twips(int twips);

    // Formatting of the current cell (or the selection with FillStyle::repeat).
    // An invalid QColor stands for the default colour.
    QColor cell_back_color() const;
    void set_cell_back_color(const QColor& c);
    QColor cell_fore_color() const;
    void set_cell_fore_color(const QColor& c);
    bool cell_font_bold() const;
    void set_cell_font_bold(bool on);
    QString cell_font_name() const;
    void set_cell_font_name(const QString& name);
    double cell_font_size() const;
    void set_cell_font_size(double points);
    Qt::Alignment cell_alignment() const;
    void set_cell_alignment(Qt::Alignment a);
    // A tick box in a cell (checked or not), or none.
    std::optional<bool> cell_check(int r, int c) const;
    void set_cell_check(int r, int c, std::optional<bool> checked);

    // Explicit ranges (corners in any order).
    void set_range_back_color(int row1, int col1, int row2, int col2, const QColor& c);
    void set_range_fore_color(int row1, int col1, int row2, int col2, const QColor& c);
    void set_range_font_bold(int row1, int col1, int row2, int col2, bool on);
    // Alignment of the cells of a column that have none of their own.
    void set_col_alignment(int c, Qt::Alignment a);
    // An empty alignment means "general": numbers right, other texts left, vertically centred.
    // flex_alignment maps the old numeric codes (1 left-centre, 4 centre-centre, 7 right-centre,
    // 9 general, ...).
    static Qt::Alignment flex_alignment(int code);

    // Redraw off while filling many cells; on again repaints once.
    bool redraw() const;
    void set_redraw(bool on);

    // Filling many cells at once (a ledger of thousands of rows): the writer builds each
    // written cell's text and look before the cell joins the grid, so no cell change is
    // signalled one by one, and the grid repaints once when `fill` returns. Every cell
    // must exist (GridError otherwise, and nothing is written); a written cell replaces
    // what it held, a cell not written keeps it. Formatting as the set_cell_* calls give it.
    class Bulk {
    public:
        void text(int r, int c, const QString& text);
        void back_color(int r, int c, const QColor& color);
        void fore_color(int r, int c, const QColor& color);
        void font(int r, int c, const QString& name, double points);
        void alignment(int r, int c, Qt::Alignment a);

        ~Bulk();

    private:
        friend class Grid;
        struct Pending;
        Bulk(Grid& grid, int first, int last);
        Grid& grid_;
        std::unique_ptr<Pending> pending_;  // the written cells, joined to the grid when the fill ends
    };
    void bulk_fill(const std::function<void(Bulk&)>& fill);

    // Rows whose cells are written only when needed (a ledger of a year's lines): when one
    // of rows `from` to `to` is painted, read, measured or written to, `fill` writes its
    // block (`block` rows from `from` on) through a Bulk; a reader of text_matrix going on
    // through the rows in order (an export) is given runs of blocks twice as long each time,
    // up to sixteen, so `fill` is asked for rows `first` to `last`; a Bulk's cells outside
    // them are refused. The rows are there, empty, until then. The grid keeps the cells of
    // the latest sixty-four blocks written: past that, the blocks written longest ago that
    // are out of view and that no code has written to since go back to empty (their rows
    // keep their heights) and are written again when next needed. The source goes with
    // clear() and with set_rows below `from`; any other change of the rows or columns first
    // has every block written. A `fill` that throws leaves its block empty.
    using RowSource = std::function<void(int first, int last, Bulk& cells)>;
    void set_row_source(int from, int to, RowSource fill, int block = 200);
    // The failure of a fill of a source (its rows stay empty), as long as those rows are in
    // the grid: a change of the rows or columns that keeps them (add_item, remove_item,
    // set_cols, another source) keeps it too; clear(), and set_rows below the first row
    // of the source while it is there, drop it with the rows. A reader of every row (a print, an export) asks
    // after reading, so it never takes the empty rows for the source's. take_source_error
    // gives it once (null after, until another fill fails), for telling it where the rows
    // were only painted.
    std::exception_ptr source_error() const { return source_error_; }
    std::exception_ptr take_source_error();

    // Brings a cell into view (below the heading rows) and gives its rectangle in this
    // widget's coordinates, for forms that float their own control over it.
    void show_cell(int r, int c);
    QRect cell_rect(int r, int c);

    // In-cell editor (see above).
    using EditCheck = std::function<bool(int row, int col, QString& text)>;
    QLineEdit* editor() const;
    bool editable() const;
    void set_editable(bool on);
    void set_edit_check(EditCheck check);
    bool open_editor();
    bool open_editor(const QString& text);
    bool editor_open() const;
    int editor_row() const;
    int editor_col() const;
    bool commit_editor();
    void cancel_editor();
    // A hidden column that the editor's Left and Right arrows stop at as at a shown one: a
    // cell keyed into but never shown. The editor then lies over the nearest shown cell to
    // its left, the cell's text selected, so typing replaces it.
    void set_keyed_hidden_col(int c);

    // The table underneath, for what this API does not cover (fonts, scroll bar policy).
    // Its model reads the grid's cells: the display, background, foreground, font,
    // alignment and check state of each.
    QTableView* table() const;

signals:
    void cell_entered(int row, int col);
    void cell_left(int row, int col);
    void clicked(int row, int col);
    void double_clicked(int row, int col);
    // A key on the grid itself (not in the editor). A slot that calls e->accept() stops the
    // grid's own handling (navigation, opening the editor).
    void key_pressed(QKeyEvent* e);
    void edit_committed(int row, int col, const QString& text);
    void edit_cancelled(int row, int col);

private:
    friend class GridView;
    friend class GridEditor;
    friend class GridDelegate;
    friend class GridModel;

    void check_row(int r) const;
    void check_col(int c) const;
    // The table shows row r and the rows about it (a grid of more rows than it shows at once).
    void reach(int r) const;
    bool is_fixed(int r, int c) const { return r < fixed_rows_ || c < fixed_cols_; }
    bool in_highlight(int r, int c) const;
    void move_current(int r, int c, bool from_view);
    void for_each_target(const std::function<void(int, int)>& f);
    void for_range(int r1, int c1, int r2, int c2, const std::function<void(int, int)>& f);
    void cell_changed(int r, int c);
    void refresh();
    // Row heights: the height a row shows (its own, or the lines its wrapping columns
    // need), worked out for one row, for the rows in view, around a row about to be
    // brought into view, or again for every row after a width changed.
    int shown_height_px(int r) const;
    void apply_row_height(int r);
    void measure_row(int r) const;
    bool fit_shown_rows();
    bool measure_around(int r);
    void measure_if_small(int first, int last);
    void wraps_changed();
    void wrap_text_changed(int r, int c);
    void unmeasure_row(int r);
    // Writes the source's block of row r when it has not been written.
    void source_row(int r, bool reader = false) const
    {
        if (source_ && r >= source_from_ && r <= source_to_ &&
            !block_is_written(source_done_[size_t((r - source_from_) / source_block_)]))
            fill_source_block((r - source_from_) / source_block_, reader);
    }
    // Code writes to row r: its block is kept from then on.
    void keep_source_row(int r) const;
    void fill_source_block(int block, bool reader) const;
    void fill_source_blocks(int first_block, int last_block) const;
    void drop_source_blocks() const;
    void commit_bulk(Bulk& bulk, const std::function<bool(int)>& same_texts = {});
    void drop_source(bool write_all);
    void layout_frozen();
    void place_editor();
    bool editor_key(QKeyEvent* e);
    void view_mouse_press(int r, int c, bool fixed_area);

    GridModel* model_ = nullptr;
    GridView* view_ = nullptr;
    GridEditor* editor_ = nullptr;
    int fixed_rows_ = 1;
    int fixed_cols_ = 0;
    int row_ = 1, col_ = 0, row_sel_ = 1, col_sel_ = 0;
    FillStyle fill_style_ = FillStyle::single;
    SelectionMode selection_mode_ = SelectionMode::free;
    bool redraw_ = true;
    bool editable_ = false;
    int edit_row_ = -1, edit_col_ = -1;
    EditCheck edit_check_;
    int keyed_hidden_col_ = -1;
    int width_twips_ = -1;
    std::vector<int> col_twips_;      // as set; -1 = default width
    std::vector<Qt::Alignment> col_align_;
    std::vector<char> col_wrap_;
    RowSource source_;
    int source_from_ = 0, source_to_ = -1, source_block_ = 1;
    // Each block's state: not written, written (and kept only while among the latest), or
    // written and kept (code wrote to it, or its fill failed); a block gone back to empty
    // reads as not written.
    enum : char { block_empty = 0, block_written = 1, block_kept = 2, block_dropped = 3 };
    static bool block_is_written(char state) { return state == block_written || state == block_kept; }
    mutable std::vector<char> source_done_;
    // The written blocks in the order they were written (with the count of writes each one
    // had then, so an entry of a block written again since is passed over), and how many
    // blocks stand written.
    mutable std::deque<std::pair<int, quint32>> source_order_;
    mutable std::vector<quint32> source_writes_;
    mutable int source_written_ = 0;
    // A reader going through the rows in order (a print, an export) is given ever longer
    // runs of blocks: the block it would ask for next and the length of its last run.
    mutable int source_next_block_ = -1, source_run_ = 0;
    mutable std::exception_ptr source_error_;
    mutable bool source_error_told_ = false;
};

#include "screens/platform/forms/grid.h"
#include "engine/platform/memory.h"
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int default_col_px = 64;
// A cell's text has a few pixels of margin on either side of it, and a wrapped one above
// and below.
constexpr int wrap_margin_px = 10;
// A grid of no more rows than this works out the lines of its wrapped rows at once, so
// every row stands at its height before it is shown; a longer one as its rows come into
// view.
constexpr int measure_all_rows = 1000;
// The table underneath holds a section for each row it shows, and the grid a row for each
// row written to or worked out: a grid of more rows than this shows them to the table this
// many at a time, the next ones when its view is scrolled to the last it shows or a row
// past it is brought into view, so a book of millions of rows opens as fast as one of a
// hundred thousand.
constexpr int view_rows_at_once = 100000;
// A row brought into view takes the rows a view's height about it along.
constexpr int view_rows_about = 1000;

int px_from_twips(int twips)
{
    return static_cast<int>(std::lround(twips / double(Grid::twips_per_pixel)));
}

// A text that reads as a number in full (grouping commas allowed) shows right-aligned.
bool looks_numeric(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    t.remove(QLatin1Char(','));
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

// What a cell carries besides its text; a row holds one for each cell once any of its
// cells is formatted.
struct CellLook {
    enum : quint8 { has_back = 1, has_fore = 2, has_check = 4, checked = 8 };
    QRgb back = 0;
    QRgb fore = 0;
    quint16 font = 0;   // 1 + its index among the grid's fonts; 0: the table's own font
    quint16 align = 0;  // 0: none of its own
    quint8 set = 0;
    bool empty() const { return set == 0 && font == 0 && align == 0; }
};

// The cells of a row that has any written.
struct RowCells {
    std::vector<QString> text;    // empty, or one per column: the cells written
    std::vector<CellLook> look;   // empty, or one per column
};

// A row costs little until a cell of it is written: a grid of a year's lines holds a row
// for each of them.
struct GridRow {
    std::unique_ptr<RowCells> cells;  // none until a cell is written
    int height_px = -1;               // as set by code; -1: the one-line height, 0: hidden
    mutable int wrap_px : 31 = -1;    // the height its wrapping columns need; -1: not worked out
    mutable unsigned enlarged : 1 = 0;  // shown taller than its own height for a wrapped text
    RowCells& written()
    {
        if (!cells) cells = std::make_unique<RowCells>();
        return *cells;
    }
};

const QString no_text;
const CellLook no_look;

// A tick cell as the forms write it: the one letter "q" (an empty box) or "þ" (a ticked
// one) in the symbol font "Wingdings". The letter stays the cell's text, its state; the
// box is drawn instead of it, since that font is not on every machine and any other font
// shows the letters.
std::optional<bool> tick_of(const QStyleOptionViewItem& opt)
{
    if (opt.text.size() != 1) return std::nullopt;
    const QChar ch = opt.text.at(0);
    if (ch != QLatin1Char('q') && ch != QChar(0xFE)) return std::nullopt;
    if (opt.font.family().compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) != 0) return std::nullopt;
    return ch != QLatin1Char('q');
}

}

// The grid's cells, read by the table and its frozen views.
class GridModel : public QAbstractTableModel {
public:
    GridModel(Grid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    // The rows the table is shown (the grid's count() rows, up to those shown so far).
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : shown_; }
    int count() const { return count_; }
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && shown_ < count_; }
    void fetchMore(const QModelIndex& parent) override
    {
        if (!parent.isValid()) show_upto(shown_ + view_rows_at_once);
    }
    // The table shows rows up to `n` (at most every row); the rows newly shown take the
    // heights set or worked out for them.
    void show_upto(int n);

    // A row as it stands; one never written to or worked out reads as a new row.
    const GridRow& row(int r) const { return size_t(r) < rows_.size() ? rows_[size_t(r)] : no_row_; }
    // The row held, to be changed.
    GridRow& row_slot(int r)
    {
        if (size_t(r) >= rows_.size()) rows_.resize(size_t(r) + 1);
        return rows_[size_t(r)];
    }
    // The rows held: those up to the last one written to or worked out.
    int held() const { return int(rows_.size()); }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : cols_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return QVariant();
        const int r = index.row(), c = index.column();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            const QString& t = text(r, c);
            return t.isEmpty() ? QVariant() : QVariant(t);
        }
        case Qt::BackgroundRole: {
            const CellLook& l = look(r, c);
            return l.set & CellLook::has_back ? QVariant(QBrush(QColor::fromRgba(l.back))) : QVariant();
        }
        case Qt::ForegroundRole: {
            const CellLook& l = look(r, c);
            return l.set & CellLook::has_fore ? QVariant(QBrush(QColor::fromRgba(l.fore))) : QVariant();
        }
        case Qt::FontRole: {
            const CellLook& l = look(r, c);
            return l.font ? QVariant(fonts_[l.font - 1]) : QVariant();
        }
        case Qt::TextAlignmentRole: {
            const CellLook& l = look(r, c);
            return l.align ? QVariant(int(l.align)) : QVariant();
        }
        case Qt::CheckStateRole: {
            const CellLook& l = look(r, c);
            if (!(l.set & CellLook::has_check)) return QVariant();
            return int(l.set & CellLook::checked ? Qt::Checked : Qt::Unchecked);
        }
        default:
            return QVariant();
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    const QString& text(int r, int c) const
    {
        grid_->source_row(r);
        const GridRow& row = this->row(r);
        return row.cells && size_t(c) < row.cells->text.size() ? row.cells->text[size_t(c)] : no_text;
    }
    const CellLook& look(int r, int c) const
    {
        grid_->source_row(r);
        const GridRow& row = this->row(r);
        return row.cells && size_t(c) < row.cells->look.size() ? row.cells->look[size_t(c)] : no_look;
    }
    QString& text_slot(int r, int c)
    {
        grid_->source_row(r);
        grid_->keep_source_row(r);
        RowCells& row = row_slot(r).written();
        if (row.text.size() < size_t(cols_)) row.text.resize(size_t(cols_));
        return row.text[size_t(c)];
    }
    CellLook& look_slot(int r, int c)
    {
        grid_->source_row(r);
        grid_->keep_source_row(r);
        RowCells& row = row_slot(r).written();
        if (row.look.size() < size_t(cols_)) row.look.resize(size_t(cols_));
        return row.look[size_t(c)];
    }
    // The font a cell shows: its own, else the table's.
    QFont font(int r, int c, const QFont& table_font) const
    {
        const quint16 f = look(r, c).font;
        return f ? fonts_[f - 1] : table_font;
    }
    quint16 font_id(const QFont& f)
    {
        for (size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i] == f && fonts_[i].family() == f.family()) return quint16(i + 1);
        fonts_.push_back(f);
        return quint16(fonts_.size());
    }

    void set_size(int rows, int cols)
    {
        if (cols > cols_) {
            beginInsertColumns(QModelIndex(), cols_, cols - 1);
            cols_ = cols;
            endInsertColumns();
        } else if (cols < cols_) {
            beginRemoveColumns(QModelIndex(), cols, cols_ - 1);
            cols_ = cols;
            for (GridRow& r : rows_) {
                if (!r.cells) continue;
                if (r.cells->text.size() > size_t(cols)) r.cells->text.resize(size_t(cols));
                if (r.cells->look.size() > size_t(cols)) r.cells->look.resize(size_t(cols));
            }
            endRemoveColumns();
        }
        if (rows > count_) {
            count_ = rows;
            show_upto(rows <= view_rows_at_once ? rows : std::max(shown_, view_rows_at_once));
        } else if (rows < count_) {
            count_ = rows;
            if (held() > rows) rows_.erase(rows_.begin() + rows, rows_.end());
            if (shown_ > rows) {
                beginRemoveRows(QModelIndex(), rows, shown_ - 1);
                shown_ = rows;
                endRemoveRows();
            }
        }
    }
    void insert_row(int at)
    {
        // A row among those shown (or after the last of a grid shown whole) is shown too.
        const bool shown = at < shown_ || shown_ == count_;
        if (shown) beginInsertRows(QModelIndex(), at, at);
        if (at < held()) rows_.insert(rows_.begin() + at, GridRow());
        ++count_;
        if (shown) {
            ++shown_;
            endInsertRows();
        }
    }
    void remove_row(int at)
    {
        const bool shown = at < shown_;
        if (shown) beginRemoveRows(QModelIndex(), at, at);
        if (at < held()) rows_.erase(rows_.begin() + at);
        --count_;
        if (shown) {
            --shown_;
            endRemoveRows();
        }
    }
    void clear_cells()
    {
        for (GridRow& r : rows_) r.cells.reset();
        fonts_.clear();
    }
    void changed(int r, int c)
    {
        if (r < shown_) emit dataChanged(index(r, c), index(r, c));
    }

    int cols_ = 0;
    std::vector<QFont> fonts_;

private:
    Grid* grid_;
    std::vector<GridRow> rows_;
    int count_ = 0;
    int shown_ = 0;
    static inline const GridRow no_row_{};
};

// The cells a frozen view shows: the heading rows, and, in the view of the fixed columns of
// a grid that has some, every row. A view holds a section for each row of its model, so the
// heading views of a grid of a year's rows hold a few, not one for each of its rows.
class FrozenModel : public QAbstractTableModel {
public:
    FrozenModel(GridModel* source, const Grid* grid, bool every_row_with_fixed_cols)
        : QAbstractTableModel(source), source_(source), grid_(grid), every_row_(every_row_with_fixed_cols)
    {
        rows_ = wanted();
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& tl, const QModelIndex& br, const QList<int>& roles) {
                    if (tl.row() >= rows_) return;
                    emit dataChanged(index(tl.row(), tl.column()), index(std::min(br.row(), rows_ - 1), br.column()),
                                     roles);
                });
        connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this,
                [this](const QModelIndex&, int first, int last) { beginInsertColumns(QModelIndex(), first, last); });
        connect(source, &QAbstractItemModel::columnsInserted, this, [this] { endInsertColumns(); });
        connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) { beginRemoveColumns(QModelIndex(), first, last); });
        connect(source, &QAbstractItemModel::columnsRemoved, this, [this] { endRemoveColumns(); });
        // Showing every row, it follows the rows as they come and go; showing the headings,
        // it takes the count it wants after.
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex&, int first, int last) {
                    mirrored_ = mirrors();
                    if (mirrored_) beginInsertRows(QModelIndex(), first, last);
                });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
            if (!mirrored_) return sync();
            rows_ += last - first + 1;
            endInsertRows();
        });
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) {
                    mirrored_ = mirrors();
                    if (mirrored_) beginRemoveRows(QModelIndex(), first, last);
                });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
            if (!mirrored_) return sync();
            rows_ -= last - first + 1;
            endRemoveRows();
        });
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : source_->columnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return index.isValid() ? source_->data(source_->index(index.row(), index.column()), role) : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // The rows it shows as the grid stands now (rows or fixed rows or columns changed); the
    // rows it held show what the grid's rows there hold now.
    void sync()
    {
        const int want = wanted();
        if (want > rows_) {
            beginInsertRows(QModelIndex(), rows_, want - 1);
            rows_ = want;
            endInsertRows();
        } else if (want < rows_) {
            beginRemoveRows(QModelIndex(), want, rows_ - 1);
            rows_ = want;
            endRemoveRows();
        }
        if (rows_ > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    }

private:
    int wanted() const
    {
        const int n = source_->rowCount();
        return every_row_ && grid_->fixed_cols() > 0 ? n : std::min(grid_->fixed_rows(), n);
    }
    bool mirrors() const { return every_row_ && grid_->fixed_cols() > 0 && rows_ == source_->rowCount(); }

    GridModel* source_;
    const Grid* grid_;
    bool every_row_;
    int rows_ = 0;
    bool mirrored_ = false;  // the rows changing now are followed one for one
};

// Paints every cell of the grid and of its frozen heading views: shading of fixed cells,
// the selection and the current cell come from the Grid's own state, not from the views.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(Grid* grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const int r = index.row(), c = index.column();
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        const bool fixed = grid_->is_fixed(r, c);
        if (fixed) {
            if (!index.data(Qt::BackgroundRole).isValid())
                opt.backgroundBrush = opt.palette.brush(QPalette::Button);
        } else {
            if (grid_->in_highlight(r, c)) opt.state |= QStyle::State_Selected;
            if (r == grid_->row_ && c == grid_->col_ && grid_->table()->hasFocus())
                opt.state |= QStyle::State_HasFocus;
        }
        if (!index.data(Qt::TextAlignmentRole).isValid()) {
            Qt::Alignment a = c < int(grid_->col_align_.size()) ? grid_->col_align_[c] : Qt::Alignment();
            if (!a) a = (looks_numeric(opt.text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            opt.displayAlignment = a;
        }
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        const std::optional<bool> tick = tick_of(opt);
        if (tick) {
            opt.text.clear();
            opt.features &= ~QStyleOptionViewItem::HasDisplay;
        }
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        if (tick) {
            QStyleOptionViewItem box = opt;
            const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, w),
                             style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, w));
            box.rect = QStyle::alignedRect(opt.direction, opt.displayAlignment, size, opt.rect);
            box.state = (opt.state & ~(QStyle::State_Selected | QStyle::State_HasFocus)) |
                        (*tick ? QStyle::State_On : QStyle::State_Off);
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
        }
    }

private:
    Grid* grid_;
};

class GridEditor : public QLineEdit {
public:
    GridEditor(Grid* grid, QWidget* parent) : QLineEdit(parent), grid_(grid)
    {
        setFrame(false);
        hide();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (grid_->editor_key(e)) return;
        QLineEdit::keyPressEvent(e);
    }

private:
    Grid* grid_;
};

// The table itself, with the heading rows and fixed columns repeated in three small views
// laid over its top and left edge, so they stay in place while the body scrolls.
class GridView : public QTableView {
public:
    GridView(Grid* grid, GridModel* model) : QTableView(grid), grid_(grid)
    {
        delegate_ = new GridDelegate(grid, this);
        setModel(model);
        setup(this);
        setFocusPolicy(Qt::StrongFocus);
        setTabKeyNavigation(false);
        top_ = make_frozen(false);
        left_ = make_frozen(true);
        corner_ = make_frozen(false);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, top_->horizontalScrollBar(), &QScrollBar::setValue);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, left_->verticalScrollBar(), &QScrollBar::setValue);
        connect(this, &QAbstractItemView::clicked, grid, [grid](const QModelIndex&) {
            emit grid->clicked(grid->row_, grid->col_);
        });
        connect(this, &QAbstractItemView::doubleClicked, grid, [grid](const QModelIndex&) {
            emit grid->double_clicked(grid->row_, grid->col_);
        });
    }

    // Applies the same column width (or hiding) to the body and the frozen views.
    void apply_col_width(int c, int px)
    {
        for (QTableView* v : all_views()) {
            v->setColumnHidden(c, px == 0);
            if (px > 0) v->setColumnWidth(c, px);
        }
        grid_->layout_frozen();
    }

    // A row's height in the body and the fixed columns beside it; the heading views show
    // the heading rows only.
    void apply_row_height(int r, int px)
    {
        const bool heading = r < grid_->fixed_rows_;
        for (QTableView* v : all_views()) {
            if (!heading && (v == top_ || v == corner_)) continue;
            if (v->isRowHidden(r) != (px == 0)) v->setRowHidden(r, px == 0);
            if (px > 0 && v->rowHeight(r) != px) v->setRowHeight(r, px);
        }
    }

    // The frozen views show the rows they can as the fixed rows and columns now stand; the
    // fixed columns' view takes the heights of the rows it comes to show.
    void sync_frozen()
    {
        for (QTableView* v : {top_, left_, corner_}) {
            const int before = v->model()->rowCount();
            static_cast<FrozenModel*>(v->model())->sync();
            for (int r = before; r < v->model()->rowCount(); ++r) {
                if (v->isRowHidden(r) != isRowHidden(r)) v->setRowHidden(r, isRowHidden(r));
                if (!isRowHidden(r) && v->rowHeight(r) != rowHeight(r)) v->setRowHeight(r, rowHeight(r));
            }
        }
        sync_heading_heights();
    }

    // The heading views take the heights of the heading rows again (their number changed).
    void sync_heading_heights()
    {
        for (QTableView* v : {top_, corner_})
            for (int r = 0; r < grid_->fixed_rows_ && r < model()->rowCount(); ++r) {
                if (v->isRowHidden(r) != isRowHidden(r)) v->setRowHidden(r, isRowHidden(r));
                if (!isRowHidden(r) && v->rowHeight(r) != rowHeight(r)) v->setRowHeight(r, rowHeight(r));
            }
    }

    int frozen_height() const
    {
        int h = 0;
        for (int r = 0; r < grid_->fixed_rows_ && r < model()->rowCount(); ++r)
            if (!isRowHidden(r)) h += rowHeight(r);
        return h;
    }

    int frozen_width() const
    {
        int w = 0;
        for (int c = 0; c < grid_->fixed_cols_ && c < model()->columnCount(); ++c)
            if (!isColumnHidden(c)) w += columnWidth(c);
        return w;
    }

    void layout_frozen()
    {
        const QRect vp = viewport()->geometry();
        const int fh = std::min(frozen_height(), vp.height());
        const int fw = std::min(frozen_width(), vp.width());
        top_->setGeometry(vp.x(), vp.y(), vp.width(), fh);
        left_->setGeometry(vp.x(), vp.y(), fw, vp.height());
        corner_->setGeometry(vp.x(), vp.y(), fw, fh);
        top_->setVisible(fh > 0);
        left_->setVisible(fw > 0);
        corner_->setVisible(fh > 0 && fw > 0);
        top_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
        left_->verticalScrollBar()->setValue(verticalScrollBar()->value());
        left_->raise();
        top_->raise();
        corner_->raise();
    }

    // Makes the view's own current index agree with the Grid's current cell before the
    // view handles a key, without scrolling.
    void sync_current()
    {
        grid_->reach(grid_->row_);
        const QModelIndex want = model()->index(grid_->row_, grid_->col_);
        if (!want.isValid() || currentIndex() == want) return;
        const int h = horizontalScrollBar()->value(), v = verticalScrollBar()->value();
        syncing_ = true;
        selectionModel()->setCurrentIndex(want, QItemSelectionModel::NoUpdate);
        syncing_ = false;
        horizontalScrollBar()->setValue(h);
        verticalScrollBar()->setValue(v);
    }

    void update_all()
    {
        for (QTableView* v : all_views()) v->viewport()->update();
    }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override
    {
        if (!index.isValid()) return;
        // The rows about the cell stand at their heights before the cell is placed, and the
        // scroll range takes them in.
        if (grid_->measure_around(index.row())) updateGeometries();
        const int h = horizontalScrollBar()->value(), v = verticalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        // A fixed row or column is always in view: scroll only along the other axis.
        if (index.row() < grid_->fixed_rows_) verticalScrollBar()->setValue(v);
        if (index.column() < grid_->fixed_cols_) horizontalScrollBar()->setValue(h);
        // Keep the cell clear of the frozen headings laid over the body.
        const QRect rect = visualRect(index);
        const int fh = frozen_height(), fw = frozen_width();
        if (index.row() >= grid_->fixed_rows_ && rect.top() < fh)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - (fh - rect.top()));
        if (index.column() >= grid_->fixed_cols_ && rect.left() < fw)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (fw - rect.left()));
    }

    void keyboardSearch(const QString&) override {}

    // The scroll range of the rows as they stand now (after rows came to their heights).
    void update_range() { updateGeometries(); }

    QTableView* top_ = nullptr;
    QTableView* left_ = nullptr;
    QTableView* corner_ = nullptr;
    bool syncing_ = false;
    bool operator_input_ = false;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers mods) override
    {
        const QModelIndex cur = currentIndex();
        // The rows the keys go on to are shown first: to the last with Ctrl+End.
        if (action == MoveEnd && (mods & Qt::ControlModifier)) grid_->reach(grid_->rows() - 1);
        else if (cur.isValid() && (action == MoveDown || action == MovePageDown || action == MoveNext))
            grid_->reach(cur.row() + view_rows_about);
        QModelIndex next = QTableView::moveCursor(action, mods);
        if (!next.isValid()) return cur;
        if (grid_->is_fixed(next.row(), next.column())) {
            // A step onto a heading row or a fixed column stays where it is; a key that goes as
            // far as it can (Home, Ctrl+Home, Page Up) goes to the first shown row and column
            // that are not fixed.
            const bool jump = action == MoveHome || action == MoveEnd || action == MovePageUp || action == MovePageDown;
            if (!jump && cur.isValid() && !grid_->is_fixed(cur.row(), cur.column())) return cur;
            int r = std::max(next.row(), grid_->fixed_rows_);
            int c = std::max(next.column(), grid_->fixed_cols_);
            while (r < model()->rowCount() && isRowHidden(r)) ++r;
            while (c < model()->columnCount() && isColumnHidden(c)) ++c;
            if (r >= model()->rowCount() || c >= model()->columnCount()) return cur;
            next = model()->index(r, c);
        }
        return next;
    }

    // Only the operator's keys and clicks move the Grid's current cell through the view;
    // the view's own moves (first focus, rows removed) must not.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QTableView::currentChanged(current, previous);
        if (syncing_ || !operator_input_ || !current.isValid()) return;
        if (grid_->is_fixed(current.row(), current.column())) return;
        grid_->move_current(current.row(), current.column(), true);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        sync_current();
        e->ignore();
        emit grid_->key_pressed(e);
        if (e->isAccepted()) return;
        if (grid_->editable_ && !grid_->is_fixed(grid_->row_, grid_->col_)) {
            if (e->key() == Qt::Key_F2 && e->modifiers() == Qt::NoModifier) {
                grid_->open_editor();
                e->accept();
                return;
            }
            const QString t = e->text();
            const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            if (plain && !t.isEmpty() && t.at(0).isPrint()) {
                grid_->open_editor(t);
                e->accept();
                return;
            }
        }
        e->accept();
        operator_input_ = true;
        QTableView::keyPressEvent(e);
        operator_input_ = false;
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        if (grid_->editor_open() && !grid_->commit_editor()) {
            e->accept();
            return;
        }
        const QModelIndex idx = indexAt(e->position().toPoint());
        if (idx.isValid() && grid_->is_fixed(idx.row(), idx.column())) {
            e->accept();
            return;
        }
        sync_current();
        operator_input_ = true;
        QTableView::mousePressEvent(e);
        operator_input_ = false;
    }

    // Dragging does not extend the selection here; the grid's range is set by code.
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (e->buttons() == Qt::NoButton) QTableView::mouseMoveEvent(e);
    }

    void focusInEvent(QFocusEvent* e) override
    {
        sync_current();
        QTableView::focusInEvent(e);
        viewport()->update();
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        QTableView::focusOutEvent(e);
        viewport()->update();
    }

    void resizeEvent(QResizeEvent* e) override
    {
        QTableView::resizeEvent(e);
        grid_->layout_frozen();
        grid_->place_editor();
    }

    void updateGeometries() override
    {
        QTableView::updateGeometries();
        if (top_) {
            grid_->layout_frozen();
            grid_->place_editor();
        }
    }

    // The rows coming into view take their heights before they are painted. A view that
    // stood at its last row stays there when those rows grew.
    void paintEvent(QPaintEvent* e) override
    {
        QScrollBar* bar = verticalScrollBar();
        const bool at_end = bar->maximum() > 0 && bar->value() == bar->maximum();
        if (grid_->fit_shown_rows() && at_end)
            QTimer::singleShot(0, this, [this] {
                updateGeometries();
                verticalScrollBar()->setValue(verticalScrollBar()->maximum());
            });
        QTableView::paintEvent(e);
    }

private:
    void setup(QTableView* v)
    {
        v->setItemDelegate(delegate_);
        v->horizontalHeader()->hide();
        v->verticalHeader()->hide();
        v->horizontalHeader()->setMinimumSectionSize(0);
        v->verticalHeader()->setMinimumSectionSize(0);
        v->horizontalHeader()->setDefaultSectionSize(default_col_px);
        v->verticalHeader()->setDefaultSectionSize(QFontMetrics(v->font()).height() + 6);
        v->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setSelectionMode(QAbstractItemView::NoSelection);
        v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        v->setWordWrap(false);
        v->setTextElideMode(Qt::ElideNone);
    }

    QTableView* make_frozen(bool every_row_with_fixed_cols)
    {
        auto* v = new QTableView(this);
        v->setModel(new FrozenModel(static_cast<GridModel*>(model()), grid_, every_row_with_fixed_cols));
        setup(v);
        v->setFocusPolicy(Qt::NoFocus);
        v->setFrameShape(QFrame::NoFrame);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->hide();
        connect(v, &QAbstractItemView::pressed, grid_, [this](const QModelIndex& i) {
            grid_->view_mouse_press(i.row(), i.column(), true);
        });
        connect(v, &QAbstractItemView::clicked, grid_, [this](const QModelIndex& i) {
            if (i.row() >= grid_->fixed_rows_) emit grid_->clicked(grid_->row_, grid_->col_);
        });
        connect(v, &QAbstractItemView::doubleClicked, grid_, [this](const QModelIndex& i) {
            if (i.row() >= grid_->fixed_rows_) emit grid_->double_clicked(grid_->row_, grid_->col_);
        });
        return v;
    }

    std::vector<QTableView*> all_views() { return {this, top_, left_, corner_}; }

    Grid* grid_;
    GridDelegate* delegate_ = nullptr;
};

namespace {
// The default width of a column, widened so that its headings are not cut.
int default_width_px(const QTableView* view, const GridModel* m, int fixed_rows, int c)
{
    int px = default_col_px;
    const QFontMetrics fm(view->font());
    for (int r = 0; r < fixed_rows && r < m->rowCount(); ++r)
        if (!m->text(r, c).isEmpty())
            px = std::max(px, fm.horizontalAdvance(m->text(r, c)) + 2 * fm.averageCharWidth());
    return px;
}
}

Grid::Grid(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    model_ = new GridModel(this);
    model_->set_size(2, 2);
    view_ = new GridView(this, model_);
    lay->addWidget(view_);
    setFocusProxy(view_);
    editor_ = new GridEditor(this, view_->viewport());
    col_twips_.assign(2, -1);
    col_align_.assign(2, Qt::Alignment());
    col_wrap_.assign(2, 0);
}

Grid::~Grid() = default;

QTableView* Grid::table() const { return view_; }
QLineEdit* Grid::editor() const { return editor_; }

void Grid::check_row(int r) const
{
    if (r < 0 || r >= rows()) throw GridError(QStringLiteral("Grid row %1 is outside the grid (%2 rows)").arg(r).arg(rows()).toStdString());
}

void Grid::check_col(int c) const
{
    if (c < 0 || c >= cols()) throw GridError(QStringLiteral("Grid column %1 is outside the grid (%2 columns)").arg(c).arg(cols()).toStdString());
}

int Grid::rows() const { return model_->count(); }

void GridModel::show_upto(int n)
{
    n = std::min(n, count_);
    if (n <= shown_) return;
    const int first = shown_;
    beginInsertRows(QModelIndex(), first, n - 1);
    shown_ = n;
    endInsertRows();
    for (int r = first; r < n && r < held(); ++r) {
        const GridRow& row = rows_[size_t(r)];
        if (row.height_px != -1 || row.wrap_px > 0) grid_->apply_row_height(r);
    }
}

void Grid::reach(int r) const
{
    if (r < model_->rowCount()) return;
    model_->show_upto(r + 1 + view_rows_about);
    // The scroll range takes the rows in before the row is scrolled to.
    view_->update_range();
}
int Grid::cols() const { return model_->columnCount(); }
int Grid::fixed_rows() const { return fixed_rows_; }
int Grid::fixed_cols() const { return fixed_cols_; }

void Grid::set_rows(int n)
{
    if (n < 0) throw GridError("A grid cannot have fewer than 0 rows");
    if (editor_open() && edit_row_ >= n) {
        editor_->hide();
        edit_row_ = edit_col_ = -1;
    }
    if (source_ && n <= source_from_) {
        drop_source(false);
    } else if (source_ && n <= source_to_) {
        source_to_ = n - 1;
        const size_t blocks = size_t((source_to_ - source_from_) / source_block_ + 1);
        for (size_t b = blocks; b < source_done_.size(); ++b)
            if (source_done_[b] == block_written) --source_written_;
        source_done_.resize(blocks);
        source_writes_.resize(blocks);
    }
    const int old = rows();
    const int top = top_row();
    model_->set_size(n, cols());
    if (fixed_rows_ > n) fixed_rows_ = n;
    view_->sync_frozen();
    // The rows from the top of the view on gone, the view goes back to the first row, as a
    // grid's top row never stands past its rows (filled again, it shows its first rows).
    if (n < old && n <= top) view_->verticalScrollBar()->setValue(0);
    row_ = std::max(0, std::min(row_, n - 1));
    row_sel_ = std::max(0, std::min(row_sel_, n - 1));
    if (n > old) measure_if_small(old, n - 1);
    layout_frozen();
    refresh();
}

void Grid::set_cols(int n)
{
    if (n < 0) throw GridError("A grid cannot have fewer than 0 columns");
    if (editor_open() && edit_col_ >= n) {
        editor_->hide();
        edit_row_ = edit_col_ = -1;
    }
    drop_source(true);
    const int old = cols();
    const bool wrapped_gone = std::any_of(col_wrap_.begin() + std::min<size_t>(size_t(n), col_wrap_.size()),
                                          col_wrap_.end(), [](char w) { return w != 0; });
    model_->set_size(rows(), n);
    col_twips_.resize(n, -1);
    col_align_.resize(n, Qt::Alignment());
    col_wrap_.resize(n, 0);
    // A new column takes the default width even where an earlier column of that number
    // had been hidden.
    for (int c = old; c < n; ++c) view_->apply_col_width(c, default_col_px);
    if (fixed_cols_ > n) fixed_cols_ = n;
    view_->sync_frozen();
    col_ = std::max(0, std::min(col_, n - 1));
    col_sel_ = std::max(0, std::min(col_sel_, n - 1));
    if (wrapped_gone) wraps_changed();
    layout_frozen();
    refresh();
}

void Grid::set_fixed_rows(int n)
{
    if (n < 0 || n > rows()) throw GridError("Invalid number of fixed rows");
    fixed_rows_ = n;
    view_->sync_frozen();
    layout_frozen();
    refresh();
}

void Grid::set_fixed_cols(int n)
{
    if (n < 0 || n > cols()) throw GridError("Invalid number of fixed columns");
    fixed_cols_ = n;
    view_->sync_frozen();
    layout_frozen();
    refresh();
}

int Grid::row() const { return row_; }
int Grid::col() const { return col_; }
int Grid::row_sel() const { return row_sel_; }
int Grid::col_sel() const { return col_sel_; }

void Grid::move_current(int r, int c, bool from_view)
{
    const int old_r = row_, old_c = col_;
    row_ = r;
    col_ = c;
    if (from_view) {
        row_sel_ = r;
        col_sel_ = c;
    }
    refresh();
    if (old_r != r || old_c != c) {
        if (old_r >= 0 && old_r < rows() && old_c >= 0 && old_c < cols()) emit cell_left(old_r, old_c);
        emit cell_entered(r, c);
    }
}

void Grid::set_row(int r)
{
    check_row(r);
    row_sel_ = r;
    move_current(r, col_, false);
}

void Grid::set_col(int c)
{
    check_col(c);
    col_sel_ = c;
    move_current(row_, c, false);
}

void Grid::set_row_sel(int r)
{
    check_row(r);
    row_sel_ = r;
    refresh();
}

void Grid::set_col_sel(int c)
{
    check_col(c);
    col_sel_ = c;
    refresh();
}

Grid::FillStyle Grid::fill_style() const { return fill_style_; }
void Grid::set_fill_style(FillStyle s) { fill_style_ = s; }
Grid::SelectionMode Grid::selection_mode() const { return selection_mode_; }

void Grid::set_selection_mode(SelectionMode m)
{
    selection_mode_ = m;
    refresh();
}

bool Grid::in_highlight(int r, int c) const
{
    if (r < std::min(row_, row_sel_) || r > std::max(row_, row_sel_)) return false;
    if (selection_mode_ == SelectionMode::by_row) return true;
    if (c < std::min(col_, col_sel_) || c > std::max(col_, col_sel_)) return false;
    return row_ != row_sel_ || col_ != col_sel_;
}

int Grid::top_row() const
{
    const int r = view_->rowAt(view_->frozen_height());
    if (r < 0) return fixed_rows_;
    return std::max(r, fixed_rows_);
}

void Grid::set_top_row(int r)
{
    check_row(r);
    if (r < fixed_rows_) r = fixed_rows_;
    reach(r);
    if (measure_around(r)) view_->update_range();
    view_->verticalScrollBar()->setValue(view_->verticalHeader()->sectionPosition(r) - view_->frozen_height());
}

// A cell's change reaches the views at once while the grid redraws; otherwise the
// repaint that turns redraw on again shows it.
void Grid::cell_changed(int r, int c)
{
    if (redraw_) model_->changed(r, c);
}

QString Grid::text_matrix(int r, int c) const
{
    check_row(r);
    check_col(c);
    // A read through the grid's interface: a reader going on in order is given long runs.
    source_row(r, true);
    return model_->text(r, c);
}

void Grid::set_text_matrix(int r, int c, const QString& text)
{
    check_row(r);
    check_col(c);
    if (model_->text(r, c) == text) return;
    model_->text_slot(r, c) = text;
    wrap_text_changed(r, c);
    cell_changed(r, c);
    // A heading in a column of the default width is not cut: the column widens to it.
    if (r < fixed_rows_ && col_twips_[size_t(c)] == -1)
        view_->apply_col_width(c, default_width_px(view_, model_, fixed_rows_, c));
}

QString Grid::text() const
{
    return rows() && cols() ? text_matrix(row_, col_) : QString();
}

void Grid::set_text(const QString& text)
{
    for_each_target([&](int r, int c) { set_text_matrix(r, c, text); });
}

void Grid::clear()
{
    // An open edit has nothing left to go into.
    if (editor_open()) {
        editor_->hide();
        edit_row_ = edit_col_ = -1;
    }
    drop_source(false);
    model_->clear_cells();
    wraps_changed();
    view_->update_all();
}

void Grid::add_item(const QString& tab_separated, int index)
{
    if (index == -1) index = rows();
    if (index < 0 || index > rows()) throw GridError("Invalid row index for a new row");
    drop_source(true);
    model_->insert_row(index);
    const QStringList parts = tab_separated.split(QLatin1Char('\t'));
    for (int c = 0; c < parts.size() && c < cols(); ++c) set_text_matrix(index, c, parts[c]);
    if (rows() <= measure_all_rows) measure_row(index);
    if (row_ >= index && rows() > 1 && row_ + 1 < rows() && index <= row_) {
        // The current cell stays on its row, which moved down.
        ++row_;
        row_sel_ = std::min(row_sel_ + 1, rows() - 1);
    }
    if (editor_open() && edit_row_ >= index) ++edit_row_;
    layout_frozen();
    refresh();
}

void Grid::remove_item(int r)
{
    check_row(r);
    if (r < fixed_rows_) throw GridError("A fixed row cannot be removed");
    if (editor_open() && edit_row_ == r) cancel_editor();
    drop_source(true);
    model_->remove_row(r);
    if (editor_open() && edit_row_ > r) --edit_row_;
    if (row_ > r) --row_;
    if (row_sel_ > r) --row_sel_;
    row_ = std::max(0, std::min(row_, rows() - 1));
    row_sel_ = std::max(0, std::min(row_sel_, rows() - 1));
    layout_frozen();
    refresh();
}

int Grid::col_width(int c) const
{
    check_col(c);
    if (col_twips_[c] >= 0) return col_twips_[c];
    return view_->columnWidth(c) * twips_per_pixel;
}

void Grid::set_col_width(int c, int twips)
{
    check_col(c);
    if (twips < -1) throw GridError("Invalid column width");
    const int before = view_->isColumnHidden(c) ? 0 : view_->columnWidth(c);
    col_twips_[c] = twips;
    view_->apply_col_width(c, twips == -1 ? default_width_px(view_, model_, fixed_rows_, c) : px_from_twips(twips));
    const int after = view_->isColumnHidden(c) ? 0 : view_->columnWidth(c);
    if (col_wrap_[size_t(c)] && before != after) wraps_changed();
}

int Grid::row_height(int r) const
{
    check_row(r);
    measure_row(r);
    if (r >= model_->rowCount()) return shown_height_px(r) * twips_per_pixel;
    return view_->isRowHidden(r) ? 0 : view_->rowHeight(r) * twips_per_pixel;
}

void Grid::set_row_height(int r, int twips)
{
    check_row(r);
    if (twips < -1) throw GridError("Invalid row height");
    model_->row_slot(r).height_px = twips == -1 ? -1 : px_from_twips(twips);
    apply_row_height(r);
    layout_frozen();
}

void Grid::set_col_wrap(int c, bool on)
{
    check_col(c);
    if (bool(col_wrap_[size_t(c)]) == on) return;
    col_wrap_[size_t(c)] = on ? 1 : 0;
    if (on) view_->setWordWrap(true);
    wraps_changed();
}

bool Grid::col_wrap(int c) const
{
    check_col(c);
    return col_wrap_[size_t(c)] != 0;
}

int Grid::shown_height_px(int r) const
{
    const GridRow& row = model_->row(r);
    if (row.height_px == 0) return 0;
    const int own = row.height_px > 0 ? row.height_px : view_->verticalHeader()->defaultSectionSize();
    return std::max(own, row.wrap_px);
}

void Grid::apply_row_height(int r)
{
    const GridRow& row = model_->row(r);
    const int px = shown_height_px(r);
    const bool enlarged =
        px > 0 && row.wrap_px > (row.height_px > 0 ? row.height_px : view_->verticalHeader()->defaultSectionSize());
    if (enlarged != bool(row.enlarged)) model_->row_slot(r).enlarged = enlarged ? 1 : 0;
    // A row the table is not shown yet takes its height when it is (show_upto).
    if (r < model_->rowCount()) view_->apply_row_height(r, px);
}

// The lines the wrapping columns need for row r, when not worked out since its texts,
// their fonts or the columns' widths last changed. A heading row keeps its height.
void Grid::measure_row(int r) const
{
    if (model_->row(r).wrap_px >= 0) return;
    int need = 0;
    if (r >= fixed_rows_) {
        for (int c = 0; c < cols(); ++c) {
            if (!col_wrap_[size_t(c)] || view_->isColumnHidden(c)) continue;
            const int width = view_->columnWidth(c);
            const QString& text = model_->text(r, c);
            if (width == 0 || text.isEmpty()) continue;
            const QFontMetrics fm(model_->font(r, c, view_->font()));
            if (fm.horizontalAdvance(text) + wrap_margin_px <= width) continue;
            const int lines =
                fm.boundingRect(QRect(0, 0, width - wrap_margin_px, 1 << 20), Qt::TextWordWrap, text).height();
            need = std::max(need, lines + wrap_margin_px);
        }
    }
    // A row not held that needs no more than a line is left as it is: it reads as one.
    if (need > 0 || r < model_->held()) model_->row_slot(r).wrap_px = need;
    const_cast<Grid*>(this)->apply_row_height(r);
}

// The rows in the body's view, from the first shown down to the view's bottom, each at
// its height. True when one of them changed.
bool Grid::fit_shown_rows()
{
    if (!std::any_of(col_wrap_.begin(), col_wrap_.end(), [](char w) { return w != 0; })) return false;
    const int n = rows();
    // No row under the headings: the view still stands where it stood before rows went (its
    // scroll range is put right before it paints) and shows none of the rows there now; from
    // the first row it would work out every row down to that place.
    const int at = view_->rowAt(view_->frozen_height());
    if (at < 0) return false;
    const int first = std::max(fixed_rows_, at);
    if (first >= n) return false;
    const int bottom = view_->viewport()->height();
    bool changed = false;
    int y = view_->rowViewportPosition(first);
    for (int r = first; r < n && y < bottom; ++r) {
        const int before = view_->isRowHidden(r) ? 0 : view_->rowHeight(r);
        measure_row(r);
        const int after = shown_height_px(r);
        changed = changed || before != after;
        y += after;
    }
    return changed;
}

// In a grid with wrapping columns small enough to be worked out at once, rows first to
// last stand at their heights now.
void Grid::measure_if_small(int first, int last)
{
    if (rows() > measure_all_rows || !std::any_of(col_wrap_.begin(), col_wrap_.end(), [](char w) { return w != 0; }))
        return;
    for (int r = first; r <= last && r < rows(); ++r) measure_row(r);
}

// Rows above and below r, a view's height each way, at their heights. True when one of
// them changed.
bool Grid::measure_around(int r)
{
    if (!std::any_of(col_wrap_.begin(), col_wrap_.end(), [](char w) { return w != 0; })) return false;
    const int span = std::max(1, view_->viewport()->height());
    bool changed = false;
    const auto fit = [&](int i) {
        const int before = view_->isRowHidden(i) ? 0 : view_->rowHeight(i);
        measure_row(i);
        const int after = shown_height_px(i);
        changed = changed || before != after;
        return after;
    };
    int y = 0;
    for (int i = r; i >= fixed_rows_ && i < rows() && y < span; --i) y += fit(i);
    y = 0;
    for (int i = r + 1; i < rows() && y < span; ++i) y += fit(i);
    return changed;
}

// Every row's lines are to be worked out again: the rows shown taller for a wrapped text
// go back to their own heights, then a small grid works all its rows out at once and a
// larger one those in view.
void Grid::wraps_changed()
{
    const int n = rows();
    for (int r = 0; r < n && r < model_->held(); ++r) unmeasure_row(r);
    if (n <= measure_all_rows) {
        for (int r = 0; r < n; ++r) measure_row(r);
    } else {
        fit_shown_rows();
    }
    view_->viewport()->update();
}

void Grid::wrap_text_changed(int r, int c)
{
    if (!col_wrap_[size_t(c)]) return;
    unmeasure_row(r);
    if (rows() <= measure_all_rows) measure_row(r);
}

// A row whose lines are to be worked out again; shown taller for a wrapped text, it goes
// back to its own height until then.
void Grid::unmeasure_row(int r)
{
    if (r >= model_->held()) return;  // never worked out
    GridRow& row = model_->row_slot(r);
    if (row.enlarged) {
        row.wrap_px = 0;
        apply_row_height(r);
    }
    row.wrap_px = -1;
}

int Grid::col_pos(int c) const
{
    check_col(c);
    int x = 0;
    for (int i = 0; i < c; ++i) x += col_width(i);
    return x;
}

int Grid::width_twips() const
{
    return width_twips_ >= 0 ? width_twips_ : width() * twips_per_pixel;
}

void Grid::set_width_twips(int twips)
{
    if (twips < 0) throw GridError("Invalid grid width");
    width_twips_ = twips;
    setFixedWidth(px_from_twips(twips));
}

void Grid::for_range(int r1, int c1, int r2, int c2, const std::function<void(int, int)>& f)
{
    check_row(r1);
    check_row(r2);
    check_col(c1);
    check_col(c2);
    for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r)
        for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c) f(r, c);
}

void Grid::for_each_target(const std::function<void(int, int)>& f)
{
    if (fill_style_ == FillStyle::repeat) for_range(row_, col_, row_sel_, col_sel_, f);
    else {
        check_row(row_);
        check_col(col_);
        f(row_, col_);
    }
}

namespace {
// Writes a colour into a cell's look; an invalid colour clears it.
void put_color(CellLook& l, quint8 flag, QRgb& slot, const QColor& color)
{
    if (color.isValid()) {
        l.set |= flag;
        slot = color.rgba();
    } else {
        l.set &= quint8(~flag);
        slot = 0;
    }
}

QColor color_in(const CellLook& l, quint8 flag, QRgb value)
{
    return l.set & flag ? QColor::fromRgba(value) : QColor();
}
}

QColor Grid::cell_back_color() const
{
    check_row(row_);
    check_col(col_);
    const CellLook& l = model_->look(row_, col_);
    return color_in(l, CellLook::has_back, l.back);
}

void Grid::set_cell_back_color(const QColor& color)
{
    for_each_target([&](int r, int c) {
        if (!color.isValid() && !(model_->look(r, c).set & CellLook::has_back)) return;
        CellLook& l = model_->look_slot(r, c);
        put_color(l, CellLook::has_back, l.back, color);
        cell_changed(r, c);
    });
}

QColor Grid::cell_fore_color() const
{
    check_row(row_);
    check_col(col_);
    const CellLook& l = model_->look(row_, col_);
    return color_in(l, CellLook::has_fore, l.fore);
}

void Grid::set_cell_fore_color(const QColor& color)
{
    for_each_target([&](int r, int c) {
        if (!color.isValid() && !(model_->look(r, c).set & CellLook::has_fore)) return;
        CellLook& l = model_->look_slot(r, c);
        put_color(l, CellLook::has_fore, l.fore, color);
        cell_changed(r, c);
    });
}

namespace {
// Changes one property of a cell's font (the table's font until it has one of its own).
template <typename F> void change_font(Grid* grid, GridModel* m, int r, int c, const QFont& table_font, F&& change)
{
    QFont f = m->font(r, c, table_font);
    change(f);
    m->look_slot(r, c).font = m->font_id(f);
}
}

bool Grid::cell_font_bold() const
{
    check_row(row_);
    check_col(col_);
    return model_->font(row_, col_, view_->font()).bold();
}

void Grid::set_cell_font_bold(bool on)
{
    for_each_target([&](int r, int c) {
        change_font(this, model_, r, c, view_->font(), [on](QFont& f) { f.setBold(on); });
        wrap_text_changed(r, c);
        cell_changed(r, c);
    });
}

QString Grid::cell_font_name() const
{
    check_row(row_);
    check_col(col_);
    return model_->font(row_, col_, view_->font()).family();
}

void Grid::set_cell_font_name(const QString& name)
{
    for_each_target([&](int r, int c) {
        change_font(this, model_, r, c, view_->font(), [&name](QFont& f) { f.setFamily(name); });
        wrap_text_changed(r, c);
        cell_changed(r, c);
    });
}

double Grid::cell_font_size() const
{
    check_row(row_);
    check_col(col_);
    return model_->font(row_, col_, view_->font()).pointSizeF();
}

void Grid::set_cell_font_size(double points)
{
    if (points <= 0) throw GridError("Invalid font size");
    for_each_target([&](int r, int c) {
        change_font(this, model_, r, c, view_->font(), [points](QFont& f) { f.setPointSizeF(points); });
        wrap_text_changed(r, c);
        cell_changed(r, c);
    });
}

Qt::Alignment Grid::cell_alignment() const
{
    check_row(row_);
    check_col(col_);
    const quint16 a = model_->look(row_, col_).align;
    if (a) return Qt::Alignment(a);
    return col_align_[col_];
}

void Grid::set_cell_alignment(Qt::Alignment a)
{
    for_each_target([&](int r, int c) {
        if (!a && !model_->look(r, c).align) return;
        model_->look_slot(r, c).align = quint16(int(a));
        cell_changed(r, c);
    });
}

std::optional<bool> Grid::cell_check(int r, int c) const
{
    check_row(r);
    check_col(c);
    const CellLook& l = model_->look(r, c);
    if (!(l.set & CellLook::has_check)) return std::nullopt;
    return (l.set & CellLook::checked) != 0;
}

void Grid::set_cell_check(int r, int c, std::optional<bool> checked)
{
    check_row(r);
    check_col(c);
    if (!checked && !(model_->look(r, c).set & CellLook::has_check)) return;
    CellLook& l = model_->look_slot(r, c);
    l.set &= quint8(~(CellLook::has_check | CellLook::checked));
    if (checked) l.set |= quint8(CellLook::has_check | (*checked ? CellLook::checked : 0));
    cell_changed(r, c);
}

void Grid::set_range_back_color(int row1, int col1, int row2, int col2, const QColor& color)
{
    for_range(row1, col1, row2, col2, [&](int r, int c) {
        if (!color.isValid() && !(model_->look(r, c).set & CellLook::has_back)) return;
        CellLook& l = model_->look_slot(r, c);
        put_color(l, CellLook::has_back, l.back, color);
        cell_changed(r, c);
    });
}

void Grid::set_range_fore_color(int row1, int col1, int row2, int col2, const QColor& color)
{
    for_range(row1, col1, row2, col2, [&](int r, int c) {
        if (!color.isValid() && !(model_->look(r, c).set & CellLook::has_fore)) return;
        CellLook& l = model_->look_slot(r, c);
        put_color(l, CellLook::has_fore, l.fore, color);
        cell_changed(r, c);
    });
}

void Grid::set_range_font_bold(int row1, int col1, int row2, int col2, bool on)
{
    for_range(row1, col1, row2, col2, [&](int r, int c) {
        change_font(this, model_, r, c, view_->font(), [on](QFont& f) { f.setBold(on); });
        wrap_text_changed(r, c);
        cell_changed(r, c);
    });
}

void Grid::set_col_alignment(int c, Qt::Alignment a)
{
    check_col(c);
    col_align_[c] = a;
    refresh();
}

Qt::Alignment Grid::flex_alignment(int code)
{
    static const Qt::Alignment h[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment v[3] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    if (code < 0 || code > 8) return Qt::Alignment();
    return h[code / 3] | v[code % 3];
}

bool Grid::redraw() const { return redraw_; }

void Grid::set_redraw(bool on)
{
    if (on == redraw_) return;
    redraw_ = on;
    view_->setUpdatesEnabled(on);
    if (on) {
        layout_frozen();
        view_->update_all();
    }
}

// The cells a fill writes, row by row, each replacing its cell whole when the fill ends.
struct Grid::Bulk::Pending {
    struct Row {
        std::vector<QString> text;
        std::vector<CellLook> look;
        std::vector<char> written;
    };
    int first = 0, last = -1;  // the rows the fill may write
    int cols = 0;
    std::vector<std::unique_ptr<Row>> rows;  // from `first`
    // The fonts the fill asked for, by name and size.
    std::vector<std::pair<std::pair<QString, double>, quint16>> fonts;

    Row& row(int r)
    {
        std::unique_ptr<Row>& p = rows[size_t(r - first)];
        if (!p) {
            p = std::make_unique<Row>();
            p->text.resize(size_t(cols));
            p->look.resize(size_t(cols));
            p->written.assign(size_t(cols), 0);
        }
        return *p;
    }
};

Grid::Bulk::Bulk(Grid& grid, int first, int last) : grid_(grid), pending_(std::make_unique<Pending>())
{
    pending_->first = first;
    pending_->last = last;
    pending_->cols = grid.cols();
    pending_->rows.resize(size_t(std::max(0, last - first + 1)));
}

Grid::Bulk::~Bulk() = default;

namespace {
// The pending row of a cell the fill writes; a cell outside what the fill may write is
// refused.
template <typename P> typename P::Row& written(const Grid& g, P& p, int r, int c)
{
    if (r < p.first || r > p.last || r >= g.rows())
        throw GridError(QStringLiteral("Grid row %1 is outside the rows being filled (%2 to %3)")
                            .arg(r)
                            .arg(p.first)
                            .arg(std::min(p.last, g.rows() - 1))
                            .toStdString());
    if (c < 0 || c >= p.cols)
        throw GridError(QStringLiteral("Grid column %1 is outside the grid (%2 columns)").arg(c).arg(p.cols).toStdString());
    auto& row = p.row(r);
    row.written[size_t(c)] = 1;
    return row;
}
}

void Grid::Bulk::text(int r, int c, const QString& text) { written(grid_, *pending_, r, c).text[size_t(c)] = text; }

void Grid::Bulk::back_color(int r, int c, const QColor& color)
{
    CellLook& l = written(grid_, *pending_, r, c).look[size_t(c)];
    put_color(l, CellLook::has_back, l.back, color);
}

void Grid::Bulk::fore_color(int r, int c, const QColor& color)
{
    CellLook& l = written(grid_, *pending_, r, c).look[size_t(c)];
    put_color(l, CellLook::has_fore, l.fore, color);
}

void Grid::Bulk::font(int r, int c, const QString& name, double points)
{
    if (points <= 0) throw GridError("Invalid font size");
    CellLook& l = written(grid_, *pending_, r, c).look[size_t(c)];
    quint16 id = 0;
    for (const auto& [key, known] : pending_->fonts)
        if (key.second == points && key.first == name) id = known;
    if (!id) {
        // A cell written whole starts from the table's font.
        QFont f = grid_.view_->font();
        f.setFamily(name);
        f.setPointSizeF(points);
        id = grid_.model_->font_id(f);
        pending_->fonts.push_back({{name, points}, id});
    }
    l.font = id;
}

void Grid::Bulk::alignment(int r, int c, Qt::Alignment a)
{
    written(grid_, *pending_, r, c).look[size_t(c)].align = quint16(int(a));
}

// The written cells join the grid without a change signal each; rows written again as they
// were keep the heights worked out for them.
void Grid::commit_bulk(Bulk& bulk, const std::function<bool(int)>& same_texts)
{
    Bulk::Pending& p = *bulk.pending_;
    const int cols_now = cols();
    const bool wraps = std::any_of(col_wrap_.begin(), col_wrap_.end(), [](char w) { return w != 0; });
    for (int r = p.first; r <= p.last && r < rows(); ++r) {
        std::unique_ptr<Bulk::Pending::Row>& pr = p.rows[size_t(r - p.first)];
        if (!pr) continue;
        RowCells& row = model_->row_slot(r).written();
        const bool whole = std::all_of(pr->written.begin(), pr->written.end(), [](char w) { return w != 0; });
        if (whole && int(pr->text.size()) == cols_now) {
            row.text = std::move(pr->text);
            bool any_look = false;
            for (const CellLook& l : pr->look) any_look = any_look || !l.empty();
            if (any_look) row.look = std::move(pr->look);
            else row.look.clear();
        } else {
            if (row.text.size() < size_t(cols_now)) row.text.resize(size_t(cols_now));
            for (int c = 0; c < cols_now && c < int(pr->written.size()); ++c) {
                if (!pr->written[size_t(c)]) continue;
                row.text[size_t(c)] = std::move(pr->text[size_t(c)]);
                if (!pr->look[size_t(c)].empty() || !row.look.empty()) {
                    if (row.look.size() < size_t(cols_now)) row.look.resize(size_t(cols_now));
                    row.look[size_t(c)] = pr->look[size_t(c)];
                }
            }
        }
        pr.reset();
        if (wraps && !(same_texts && same_texts(r))) unmeasure_row(r);
    }
}

void Grid::bulk_fill(const std::function<void(Bulk&)>& fill)
{
    Bulk bulk(*this, 0, rows() - 1);
    fill(bulk);
    // Rows still to come from a source come first, so it never writes over the fill.
    for (int r = 0; r < rows(); ++r)
        if (bulk.pending_->rows[size_t(r)]) {
            source_row(r);
            keep_source_row(r);
        }
    commit_bulk(bulk);
    if (std::any_of(col_wrap_.begin(), col_wrap_.end(), [](char w) { return w != 0; })) {
        if (rows() <= measure_all_rows)
            for (int r = 0; r < rows(); ++r) measure_row(r);
        else
            fit_shown_rows();
    }
    layout_frozen();
    view_->update_all();
}

void Grid::set_row_source(int from, int to, RowSource fill, int block)
{
    check_row(from);
    check_row(to);
    if (block < 1 || to < from || !fill) throw GridError("Invalid row source");
    drop_source(true);
    source_ = std::move(fill);
    source_from_ = from;
    source_to_ = to;
    source_block_ = block;
    source_done_.assign(size_t((to - from) / block + 1), block_empty);
    source_writes_.assign(source_done_.size(), 0);
    for (int r = from; r <= to && r < model_->held(); ++r) unmeasure_row(r);
    measure_if_small(from, to);
    view_->update_all();
}

namespace {
// The blocks of a source the grid keeps written, and the longest run a reader is given.
constexpr int kKeptBlocks = 64;
constexpr int kLongestRun = 16;
}

void Grid::fill_source_block(int block, bool reader) const
{
    // The rows on screen cost one block; a reader of the grid's texts that goes on to the
    // block after the run it was last given gets a run twice as long, so reading every row
    // takes a few calls a hundred blocks. Painting and measuring the rows in view ask for one.
    const auto unwritten = [this](int b) { return !block_is_written(source_done_[size_t(b)]); };
    const int run = reader && block == source_next_block_ ? std::min(source_run_ * 2, kLongestRun) : 1;
    int last = block;
    while (last + 1 < int(source_done_.size()) && last + 1 - block < run && unwritten(last + 1)) ++last;
    source_run_ = run;
    // The blocks written already are passed over: the reader asks next for the one after.
    int next = last + 1;
    while (next < int(source_done_.size()) && !unwritten(next)) ++next;
    source_next_block_ = next;
    fill_source_blocks(block, last);
    drop_source_blocks();
}

void Grid::fill_source_blocks(int first_block, int last_block) const
{
    Grid* self = const_cast<Grid*>(this);
    // Blocks that went back to empty are written again as they were.
    std::vector<char> again;
    for (int b = first_block; b <= last_block; ++b) again.push_back(source_done_[size_t(b)] == block_dropped);
    for (int b = first_block; b <= last_block; ++b) {
        source_done_[size_t(b)] = block_written;
        source_order_.push_back({b, ++source_writes_[size_t(b)]});
        ++source_written_;
    }
    const int first = source_from_ + first_block * source_block_;
    const int last = std::min(source_to_, source_from_ + (last_block + 1) * source_block_ - 1);
    Bulk bulk(*self, first, last);
    try {
        RowSource fill = source_;  // the source may be replaced while it writes
        fill(first, last, bulk);
    } catch (...) {
        source_next_block_ = -1;  // a failing source is asked for no longer runs
        source_error_ = std::current_exception();
        source_error_told_ = false;
        // Left empty and kept so: a failed block is not asked for again while it is shown.
        if (source_) {
            for (int b = first_block; b <= last_block && b < int(source_done_.size()); ++b)
                if (source_done_[size_t(b)] == block_written) {
                    source_done_[size_t(b)] = block_kept;
                    --source_written_;
                }
        }
        return;
    }
    self->commit_bulk(bulk, [&](int r) { return again[size_t((r - source_from_) / source_block_ - first_block)] != 0; });
}

void Grid::keep_source_row(int r) const
{
    if (!source_ || r < source_from_ || r > source_to_) return;
    char& state = source_done_[size_t((r - source_from_) / source_block_)];
    if (state != block_written) return;
    state = block_kept;
    --source_written_;
}

// Past the blocks kept, those written longest ago go back to empty, except the blocks in
// view and those of the current cell and the editor.
void Grid::drop_source_blocks() const
{
    if (source_written_ <= kKeptBlocks) return;
    const int top = view_->rowAt(0), bottom = view_->rowAt(std::max(0, view_->viewport()->height() - 1));
    const auto block_of = [this](int r) { return r < source_from_ ? -1 : (r - source_from_) / source_block_; };
    const int view_first = block_of(top < 0 ? source_from_ : top);
    const int view_last = bottom < 0 ? int(source_done_.size()) - 1 : block_of(bottom);
    for (size_t looked = source_order_.size(); source_written_ > kKeptBlocks && looked > 0; --looked) {
        const auto [b, writes] = source_order_.front();
        source_order_.pop_front();
        // Passed over: a block gone, kept, or written again since this entry.
        if (b >= int(source_done_.size()) || source_done_[size_t(b)] != block_written || source_writes_[size_t(b)] != writes)
            continue;
        if ((b >= view_first && b <= view_last) || b == block_of(row_) || b == block_of(edit_row_)) {
            source_order_.push_back({b, writes});
            continue;
        }
        source_done_[size_t(b)] = block_dropped;
        --source_written_;
        const int first = source_from_ + b * source_block_;
        const int last = std::min(source_to_, first + source_block_ - 1);
        for (int r = first; r <= last && r < model_->held(); ++r) model_->row_slot(r).cells.reset();
    }
}

std::exception_ptr Grid::take_source_error()
{
    if (source_error_told_) return nullptr;
    source_error_told_ = true;
    return source_error_;
}

void Grid::drop_source(bool write_all)
{
    // Rows written whole stay, the failed ones empty: a print or an export of them must
    // still learn of the failure. Only rows gone with the source take it with them.
    if (!write_all) {
        source_error_ = nullptr;
        source_error_told_ = false;
    }
    if (!source_) return;
    if (write_all)
        for (size_t b = 0; b < source_done_.size(); ++b) {
            if (block_is_written(source_done_[b])) continue;
            size_t last = b;
            while (last + 1 < source_done_.size() && !block_is_written(source_done_[last + 1])) ++last;
            fill_source_blocks(int(b), int(last));
            b = last;
        }
    source_ = nullptr;
    source_done_.clear();
    source_order_.clear();
    source_writes_.clear();
    // The rows a source read (a year's ledger) go back to the system with it.
    platform::give_back_freed_memory_soon();
    source_written_ = 0;
    source_next_block_ = -1;
    source_run_ = 0;
    source_from_ = 0;
    source_to_ = -1;
}

void Grid::refresh()
{
    if (redraw_) view_->update_all();
}

void Grid::layout_frozen()
{
    view_->layout_frozen();
}

void Grid::show_cell(int r, int c)
{
    check_row(r);
    check_col(c);
    reach(r);
    view_->scrollTo(model_->index(r, c));
}

QRect Grid::cell_rect(int r, int c)
{
    show_cell(r, c);
    const int x = c < fixed_cols_ ? view_->horizontalHeader()->sectionPosition(c) : view_->columnViewportPosition(c);
    const int y = r < fixed_rows_ ? view_->verticalHeader()->sectionPosition(r) : view_->rowViewportPosition(r);
    const QRect in_vp(x, y, view_->isColumnHidden(c) ? 0 : view_->columnWidth(c), view_->isRowHidden(r) ? 0 : view_->rowHeight(r));
    return QRect(view_->viewport()->mapTo(this, in_vp.topLeft()), in_vp.size());
}

void Grid::view_mouse_press(int r, int c, bool fixed_area)
{
    if (!fixed_area) return;
    if (editor_open() && !commit_editor()) return;
    view_->setFocus();
    // A press on a fixed column picks the whole row; a press on a heading does nothing.
    if (r >= fixed_rows_ && c < fixed_cols_ && fixed_cols_ < cols()) {
        set_col(fixed_cols_);
        set_row(r);
        set_col_sel(cols() - 1);
    }
}

bool Grid::editable() const { return editable_; }
void Grid::set_editable(bool on) { editable_ = on; }
void Grid::set_edit_check(EditCheck check) { edit_check_ = std::move(check); }
bool Grid::editor_open() const { return edit_row_ >= 0; }
int Grid::editor_row() const { return edit_row_; }
int Grid::editor_col() const { return edit_col_; }

bool Grid::open_editor()
{
    if (row_ >= rows() || col_ >= cols()) return false;
    return open_editor(text_matrix(row_, col_));
}

bool Grid::open_editor(const QString& text)
{
    if (row_ >= rows() || col_ >= cols() || is_fixed(row_, col_)) return false;
    if (editor_open() && (edit_row_ != row_ || edit_col_ != col_) && !commit_editor()) return false;
    edit_row_ = row_;
    edit_col_ = col_;
    show_cell(row_, col_);
    editor_->setFont(model_->font(row_, col_, view_->font()));
    editor_->setText(text);
    editor_->deselect();
    editor_->setCursorPosition(int(text.size()));
    place_editor();
    editor_->show();
    editor_->raise();
    editor_->setFocus();
    return true;
}

void Grid::place_editor()
{
    if (!editor_open()) return;
    int c = edit_col_;
    while (c > 0 && view_->isColumnHidden(c)) --c;
    reach(edit_row_);
    editor_->setGeometry(view_->visualRect(model_->index(edit_row_, c)));
}

void Grid::set_keyed_hidden_col(int c)
{
    check_col(c);
    keyed_hidden_col_ = c;
}

bool Grid::commit_editor()
{
    if (!editor_open()) return true;
    const int r = edit_row_, c = edit_col_;
    QString text = editor_->text();
    if (edit_check_ && !edit_check_(r, c, text)) {
        if (editor_open()) editor_->setFocus();
        return false;
    }
    edit_row_ = edit_col_ = -1;
    editor_->hide();
    set_text_matrix(r, c, text);
    view_->setFocus();
    emit edit_committed(r, c, text);
    return true;
}

void Grid::cancel_editor()
{
    if (!editor_open()) return;
    const int r = edit_row_, c = edit_col_;
    edit_row_ = edit_col_ = -1;
    editor_->hide();
    view_->setFocus();
    emit edit_cancelled(r, c);
}

bool Grid::editor_key(QKeyEvent* e)
{
    if (!editor_open()) return false;
    const bool plain = !(e->modifiers() & ~(Qt::KeypadModifier));
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commit_editor();
        return true;
    case Qt::Key_Escape:
        cancel_editor();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        break;
    default:
        return false;
    }
    if (!plain) return false;
    const int key = e->key();
    if (key == Qt::Key_Left && editor_->cursorPosition() > 0) return false;
    if (key == Qt::Key_Right && editor_->cursorPosition() < editor_->text().size()) return false;
    int r = edit_row_, c = edit_col_;
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        const int step = key == Qt::Key_Up ? -1 : 1;
        do r += step;
        while (r >= fixed_rows_ && r < rows() && model_->row(r).height_px == 0);
    } else {
        const int step = key == Qt::Key_Left ? -1 : 1;
        do c += step;
        while (c >= fixed_cols_ && c < cols() && view_->isColumnHidden(c) && c != keyed_hidden_col_);
    }
    if (r < fixed_rows_ || r >= rows() || c < fixed_cols_ || c >= cols()) return true;
    if (!commit_editor()) return true;
    set_row(r);
    set_col(c);
    open_editor();
    // What a hidden cell holds is not seen: typing replaces it.
    if (c == keyed_hidden_col_) editor_->selectAll();
    return true;
}

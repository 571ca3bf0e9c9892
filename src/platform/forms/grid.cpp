#include "platform/forms/grid.h"
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int default_col_px = 64;

// The default width of a column, widened so that its headings are not cut.
int default_width_px(const QTableWidget* view, int fixed_rows, int c)
{
    int px = default_col_px;
    const QFontMetrics fm(view->font());
    for (int r = 0; r < fixed_rows && r < view->rowCount(); ++r)
        if (const QTableWidgetItem* it = view->item(r, c))
            px = std::max(px, fm.horizontalAdvance(it->text()) + 2 * fm.averageCharWidth());
    return px;
}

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

}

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
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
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
class GridView : public QTableWidget {
public:
    explicit GridView(Grid* grid) : QTableWidget(grid), grid_(grid)
    {
        delegate_ = new GridDelegate(grid, this);
        setup(this);
        setFocusPolicy(Qt::StrongFocus);
        setTabKeyNavigation(false);
        top_ = make_frozen();
        left_ = make_frozen();
        corner_ = make_frozen();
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

    void apply_row_height(int r, int px)
    {
        for (QTableView* v : all_views()) {
            v->setRowHidden(r, px == 0);
            if (px > 0) v->setRowHeight(r, px);
        }
        grid_->layout_frozen();
    }

    int frozen_height() const
    {
        int h = 0;
        for (int r = 0; r < grid_->fixed_rows_ && r < rowCount(); ++r)
            if (!isRowHidden(r)) h += rowHeight(r);
        return h;
    }

    int frozen_width() const
    {
        int w = 0;
        for (int c = 0; c < grid_->fixed_cols_ && c < columnCount(); ++c)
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
        const int h = horizontalScrollBar()->value(), v = verticalScrollBar()->value();
        QTableWidget::scrollTo(index, hint);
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

    QTableView* top_ = nullptr;
    QTableView* left_ = nullptr;
    QTableView* corner_ = nullptr;
    bool syncing_ = false;
    bool operator_input_ = false;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers mods) override
    {
        const QModelIndex cur = currentIndex();
        QModelIndex next = QTableWidget::moveCursor(action, mods);
        if (!next.isValid()) return cur;
        if (grid_->is_fixed(next.row(), next.column())) {
            if (cur.isValid() && !grid_->is_fixed(cur.row(), cur.column())) return cur;
            const int r = std::max(next.row(), grid_->fixed_rows_);
            const int c = std::max(next.column(), grid_->fixed_cols_);
            if (r >= rowCount() || c >= columnCount()) return cur;
            next = model()->index(r, c);
        }
        return next;
    }

    // Only the operator's keys and clicks move the Grid's current cell through the view;
    // the view's own moves (first focus, rows removed) must not.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QTableWidget::currentChanged(current, previous);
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
        QTableWidget::keyPressEvent(e);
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
        QTableWidget::mousePressEvent(e);
        operator_input_ = false;
    }

    // Dragging does not extend the selection here; the grid's range is set by code.
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (e->buttons() == Qt::NoButton) QTableWidget::mouseMoveEvent(e);
    }

    void focusInEvent(QFocusEvent* e) override
    {
        sync_current();
        QTableWidget::focusInEvent(e);
        viewport()->update();
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        QTableWidget::focusOutEvent(e);
        viewport()->update();
    }

    void resizeEvent(QResizeEvent* e) override
    {
        QTableWidget::resizeEvent(e);
        grid_->layout_frozen();
        grid_->place_editor();
    }

    void updateGeometries() override
    {
        QTableWidget::updateGeometries();
        if (top_) {
            grid_->layout_frozen();
            grid_->place_editor();
        }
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

    QTableView* make_frozen()
    {
        auto* v = new QTableView(this);
        v->setModel(model());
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

Grid::Grid(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    view_ = new GridView(this);
    lay->addWidget(view_);
    setFocusProxy(view_);
    editor_ = new GridEditor(this, view_->viewport());
    view_->setRowCount(2);
    view_->setColumnCount(2);
    col_twips_.assign(2, -1);
    col_align_.assign(2, Qt::Alignment());
}

Grid::~Grid() = default;

QTableWidget* Grid::table() const { return view_; }
QLineEdit* Grid::editor() const { return editor_; }

void Grid::check_row(int r) const
{
    if (r < 0 || r >= rows()) throw GridError(QStringLiteral("Grid row %1 is outside the grid (%2 rows)").arg(r).arg(rows()).toStdString());
}

void Grid::check_col(int c) const
{
    if (c < 0 || c >= cols()) throw GridError(QStringLiteral("Grid column %1 is outside the grid (%2 columns)").arg(c).arg(cols()).toStdString());
}

int Grid::rows() const { return view_->rowCount(); }
int Grid::cols() const { return view_->columnCount(); }
int Grid::fixed_rows() const { return fixed_rows_; }
int Grid::fixed_cols() const { return fixed_cols_; }

void Grid::set_rows(int n)
{
    if (n < 0) throw GridError("A grid cannot have fewer than 0 rows");
    if (editor_open() && edit_row_ >= n) {
        editor_->hide();
        edit_row_ = edit_col_ = -1;
    }
    view_->setRowCount(n);
    if (fixed_rows_ > n) fixed_rows_ = n;
    row_ = std::max(0, std::min(row_, n - 1));
    row_sel_ = std::max(0, std::min(row_sel_, n - 1));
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
    const int old = cols();
    view_->setColumnCount(n);
    col_twips_.resize(n, -1);
    col_align_.resize(n, Qt::Alignment());
    // A new column takes the default width even where an earlier column of that number
    // had been hidden.
    for (int c = old; c < n; ++c) view_->apply_col_width(c, default_col_px);
    if (fixed_cols_ > n) fixed_cols_ = n;
    col_ = std::max(0, std::min(col_, n - 1));
    col_sel_ = std::max(0, std::min(col_sel_, n - 1));
    layout_frozen();
    refresh();
}

void Grid::set_fixed_rows(int n)
{
    if (n < 0 || n > rows()) throw GridError("Invalid number of fixed rows");
    fixed_rows_ = n;
    layout_frozen();
    refresh();
}

void Grid::set_fixed_cols(int n)
{
    if (n < 0 || n > cols()) throw GridError("Invalid number of fixed columns");
    fixed_cols_ = n;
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
    view_->verticalScrollBar()->setValue(view_->verticalHeader()->sectionPosition(r) - view_->frozen_height());
}

QTableWidgetItem* Grid::item_at(int r, int c)
{
    check_row(r);
    check_col(c);
    QTableWidgetItem* it = view_->item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        view_->setItem(r, c, it);
    }
    return it;
}

const QTableWidgetItem* Grid::item_at(int r, int c) const
{
    check_row(r);
    check_col(c);
    return view_->item(r, c);
}

QString Grid::text_matrix(int r, int c) const
{
    const QTableWidgetItem* it = item_at(r, c);
    return it ? it->text() : QString();
}

void Grid::set_text_matrix(int r, int c, const QString& text)
{
    check_row(r);
    check_col(c);
    QTableWidgetItem* it = view_->item(r, c);
    if (!it) {
        if (text.isEmpty()) return;
        it = item_at(r, c);
    }
    it->setText(text);
    // A heading in a column of the default width is not cut: the column widens to it.
    if (r < fixed_rows_ && col_twips_[size_t(c)] == -1) view_->apply_col_width(c, default_width_px(view_, fixed_rows_, c));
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
    view_->clearContents();
}

void Grid::add_item(const QString& tab_separated, int index)
{
    if (index == -1) index = rows();
    if (index < 0 || index > rows()) throw GridError("Invalid row index for a new row");
    view_->insertRow(index);
    const QStringList parts = tab_separated.split(QLatin1Char('\t'));
    for (int c = 0; c < parts.size() && c < cols(); ++c) set_text_matrix(index, c, parts[c]);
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
    view_->removeRow(r);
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
    col_twips_[c] = twips;
    view_->apply_col_width(c, twips == -1 ? default_width_px(view_, fixed_rows_, c) : px_from_twips(twips));
}

int Grid::row_height(int r) const
{
    check_row(r);
    return view_->isRowHidden(r) ? 0 : view_->rowHeight(r) * twips_per_pixel;
}

void Grid::set_row_height(int r, int twips)
{
    check_row(r);
    if (twips < -1) throw GridError("Invalid row height");
    view_->apply_row_height(r, twips == -1 ? view_->verticalHeader()->defaultSectionSize() : px_from_twips(twips));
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

void Grid::set_role(int r, int c, int role, const QVariant& v)
{
    QTableWidgetItem* it = view_->item(r, c);
    if (!it) {
        if (!v.isValid()) return;
        it = item_at(r, c);
    }
    it->setData(role, v);
}

namespace {
// A cell's colour of the role, invalid when none was set.
QColor color_of(const QTableWidgetItem* it, int role)
{
    const QVariant v = it ? it->data(role) : QVariant();
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

// What a cell stores for a colour; an invalid colour clears the role.
QVariant color_data(const QColor& color) { return color.isValid() ? QVariant(QBrush(color)) : QVariant(); }
}

QColor Grid::cell_back_color() const { return color_of(item_at(row_, col_), Qt::BackgroundRole); }

void Grid::set_cell_back_color(const QColor& color)
{
    const QVariant v = color_data(color);
    for_each_target([&](int r, int c) { set_role(r, c, Qt::BackgroundRole, v); });
}

QColor Grid::cell_fore_color() const { return color_of(item_at(row_, col_), Qt::ForegroundRole); }

void Grid::set_cell_fore_color(const QColor& color)
{
    const QVariant v = color_data(color);
    for_each_target([&](int r, int c) { set_role(r, c, Qt::ForegroundRole, v); });
}

namespace {
QFont font_of(const QTableWidgetItem* it, const QFont& fallback)
{
    const QVariant v = it ? it->data(Qt::FontRole) : QVariant();
    return v.isValid() ? v.value<QFont>() : fallback;
}
}

bool Grid::cell_font_bold() const
{
    return font_of(item_at(row_, col_), view_->font()).bold();
}

void Grid::set_cell_font_bold(bool on)
{
    for_each_target([&](int r, int c) {
        QFont f = font_of(view_->item(r, c), view_->font());
        f.setBold(on);
        set_role(r, c, Qt::FontRole, f);
    });
}

QString Grid::cell_font_name() const
{
    return font_of(item_at(row_, col_), view_->font()).family();
}

void Grid::set_cell_font_name(const QString& name)
{
    for_each_target([&](int r, int c) {
        QFont f = font_of(view_->item(r, c), view_->font());
        f.setFamily(name);
        set_role(r, c, Qt::FontRole, f);
    });
}

double Grid::cell_font_size() const
{
    return font_of(item_at(row_, col_), view_->font()).pointSizeF();
}

void Grid::set_cell_font_size(double points)
{
    if (points <= 0) throw GridError("Invalid font size");
    for_each_target([&](int r, int c) {
        QFont f = font_of(view_->item(r, c), view_->font());
        f.setPointSizeF(points);
        set_role(r, c, Qt::FontRole, f);
    });
}

Qt::Alignment Grid::cell_alignment() const
{
    const QTableWidgetItem* it = item_at(row_, col_);
    const QVariant v = it ? it->data(Qt::TextAlignmentRole) : QVariant();
    if (v.isValid()) return Qt::Alignment(v.toInt());
    return col_align_[col_];
}

void Grid::set_cell_alignment(Qt::Alignment a)
{
    const QVariant v = a ? QVariant(int(a)) : QVariant();
    for_each_target([&](int r, int c) { set_role(r, c, Qt::TextAlignmentRole, v); });
}

void Grid::set_range_back_color(int row1, int col1, int row2, int col2, const QColor& color)
{
    const QVariant v = color_data(color);
    for_range(row1, col1, row2, col2, [&](int r, int c) { set_role(r, c, Qt::BackgroundRole, v); });
}

void Grid::set_range_fore_color(int row1, int col1, int row2, int col2, const QColor& color)
{
    const QVariant v = color_data(color);
    for_range(row1, col1, row2, col2, [&](int r, int c) { set_role(r, c, Qt::ForegroundRole, v); });
}

void Grid::set_range_font_bold(int row1, int col1, int row2, int col2, bool on)
{
    for_range(row1, col1, row2, col2, [&](int r, int c) {
        QFont f = font_of(view_->item(r, c), view_->font());
        f.setBold(on);
        set_role(r, c, Qt::FontRole, f);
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

Grid::Bulk::Bulk(Grid& grid) : grid_(grid), cols_(grid.cols())
{
    pending_.assign(size_t(grid.rows()) * size_t(cols_), nullptr);
}

QTableWidgetItem* Grid::Bulk::item(int r, int c)
{
    grid_.check_row(r);
    grid_.check_col(c);
    QTableWidgetItem*& it = pending_[size_t(r) * size_t(cols_) + size_t(c)];
    if (!it) it = new QTableWidgetItem;
    return it;
}

void Grid::Bulk::text(int r, int c, const QString& text) { item(r, c)->setText(text); }

void Grid::Bulk::back_color(int r, int c, const QColor& color)
{
    item(r, c)->setData(Qt::BackgroundRole, color_data(color));
}

void Grid::Bulk::fore_color(int r, int c, const QColor& color)
{
    item(r, c)->setData(Qt::ForegroundRole, color_data(color));
}

void Grid::Bulk::font(int r, int c, const QString& name, double points)
{
    if (points <= 0) throw GridError("Invalid font size");
    QTableWidgetItem* it = item(r, c);
    QFont f = font_of(it, grid_.view_->font());
    f.setFamily(name);
    f.setPointSizeF(points);
    it->setFont(f);
}

void Grid::Bulk::alignment(int r, int c, Qt::Alignment a) { item(r, c)->setTextAlignment(a); }

void Grid::bulk_fill(const std::function<void(Bulk&)>& fill)
{
    Bulk bulk(*this);
    try {
        fill(bulk);
    } catch (...) {
        for (QTableWidgetItem* it : bulk.pending_) delete it;
        throw;
    }
    {
        // The cells join the model without a change signal each; the views repaint once below.
        const QSignalBlocker quiet(view_->model());
        for (size_t i = 0; i < bulk.pending_.size(); ++i)
            if (QTableWidgetItem* it = bulk.pending_[i]) view_->setItem(int(i / size_t(bulk.cols_)), int(i % size_t(bulk.cols_)), it);
    }
    layout_frozen();
    view_->update_all();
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
    view_->scrollTo(view_->model()->index(r, c));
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
    editor_->setFont(font_of(view_->item(row_, col_), view_->font()));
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
    editor_->setGeometry(view_->visualRect(view_->model()->index(edit_row_, edit_col_)));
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
        while (r >= fixed_rows_ && r < rows() && view_->isRowHidden(r));
    } else {
        const int step = key == Qt::Key_Left ? -1 : 1;
        do c += step;
        while (c >= fixed_cols_ && c < cols() && view_->isColumnHidden(c));
    }
    if (r < fixed_rows_ || r >= rows() || c < fixed_cols_ || c >= cols()) return true;
    if (!commit_editor()) return true;
    set_row(r);
    set_col(c);
    open_editor();
    return true;
}

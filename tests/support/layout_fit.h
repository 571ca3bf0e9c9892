#pragma once
#include "screens/platform/forms/grid.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <map>
#include <QTableWidget>
#include <QWidget>

// What of a form does not show whole when it is laid out at `size` (a whole 1366 x 768
// screen less the title bar is 1366 x 738): the form itself larger than that, a box,
// caption, button or grid outside the form, squeezed below its own height or lying over
// another one, and, with `figure_text`, a read-only figure box too narrow for that text.
// Empty when everything shows.
inline QStringList layout_faults(QWidget* form, const QSize& size, const QString& figure_text = QString())
{
    const auto rect_of = [form](QWidget* w) { return QRect(w->mapTo(form, QPoint(0, 0)), w->size()); };
    const auto name = [](QWidget* w) {
        const auto* l = qobject_cast<QLabel*>(w);
        const auto* e = qobject_cast<QLineEdit*>(w);
        const auto* b = qobject_cast<QAbstractButton*>(w);
        return QString(w->metaObject()->className()) + " " + (l ? l->text() : e ? e->text() : b ? b->text() : QString());
    };
    form->resize(size);
    form->layout()->activate();
    const QString at = QString(" at %1 x %2").arg(size.width()).arg(size.height());
    QStringList faults;
    if (form->width() > size.width() || form->height() > size.height())
        faults << QString("form %1 x %2").arg(form->width()).arg(form->height()) + at;
    QList<QWidget*> shown;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w) ||
                           qobject_cast<QAbstractButton*>(w) || qobject_cast<Grid*>(w) ||
                           qobject_cast<QAbstractSpinBox*>(w);
        // The parts of a grid (its cells' editor), of a combo box and of a date picker
        // (their text box) are judged as their control.
        bool part = false;
        for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
            if (qobject_cast<Grid*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)) part = true;
        if (field && w->isVisibleTo(form) && !part) shown << w;
    }
    for (int i = 0; i < shown.size(); ++i) {
        QWidget* w = shown[i];
        if (!form->rect().contains(rect_of(w))) faults << name(w) + " outside" + at;
        if (w->height() < w->minimumSizeHint().height()) faults << name(w) + " squeezed" + at;
        const auto* figure = qobject_cast<QLineEdit*>(w);
        if (!figure_text.isEmpty() && figure && figure->isReadOnly() &&
            figure->width() < figure->fontMetrics().horizontalAdvance(figure_text) + 8)
            faults << name(w) + " too narrow for an amount" + at;
        for (int j = 0; j < i; ++j) {
            QWidget* o = shown[j];
            if (!o->isAncestorOf(w) && !w->isAncestorOf(o) && rect_of(o).intersects(rect_of(w)))
                faults << name(w) + " over " + name(o) + at;
        }
    }
    return faults;
}

// The texts of a grid's shown columns (its headings and cells) that their columns cut:
// "column heading: text". A grid's text is never cut while its font can show it whole; in
// a grid that wraps its texts, a text may take more lines when its row is tall enough.
inline QStringList cut_grid_texts(Grid* grid)
{
    QStringList out;
    QTableView* t = grid->table();
    const QFontMetrics fm(t->font());
    for (int c = 0; c < grid->cols(); ++c) {
        const int width = t->columnWidth(c);
        if (width == 0 || t->isColumnHidden(c)) continue;
        for (int r = 0; r < grid->rows(); ++r) {
            const QString text = grid->text_matrix(r, c);
            QFont f = t->font();
            if (const QVariant own = t->model()->index(r, c).data(Qt::FontRole); own.isValid()) f = own.value<QFont>();
            // A cell's text has a few pixels of margin on either side.
            if (text.isEmpty() || QFontMetrics(f).horizontalAdvance(text) + 6 <= width) continue;
            const QRect wrapped =
                QFontMetrics(f).boundingRect(QRect(0, 0, width - 6, 1 << 20), Qt::TextWordWrap, text);
            if (t->wordWrap() && wrapped.width() <= width - 6 && wrapped.height() <= t->rowHeight(r)) continue;
            out << grid->text_matrix(0, c) + ": " + text;
        }
    }
    return out;
}

// The headings of a grid's shown columns that do not lie whole inside the grid's width (the
// columns past its edge that it shows only when scrolled): "heading: past the grid's edge".
inline QStringList grid_columns_outside(Grid* grid)
{
    QStringList out;
    QTableView* t = grid->table();
    const int room = t->viewport()->width();
    for (int c = 0; c < grid->cols(); ++c) {
        if (t->isColumnHidden(c) || t->columnWidth(c) == 0) continue;
        if (t->horizontalHeader()->sectionPosition(c) + t->columnWidth(c) > room)
            out << grid->text_matrix(0, c) + ": past the grid's edge";
    }
    return out;
}

// The texts of a form's shown text boxes, combo boxes, spin boxes and date pickers that
// their boxes cut: "object name: text". A box shows its text whole when the text fits between its frame
// and margins (a combo box, spin box or date picker also leaves room for its arrows).
inline QStringList cut_box_texts(QWidget* form)
{
    QStringList out;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(form)) continue;
        bool part = false;
        for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
            if (qobject_cast<Grid*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))
                part = true;
        if (part) continue;
        QString text;
        int room = 0;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->echoMode() != QLineEdit::Normal) continue;
            text = e->displayText();
            const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
            const QMargins m = e->textMargins();
            room = e->width() - 2 * frame - 4 - m.left() - m.right();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            text = c->currentText();
            room = c->width() - c->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, c) - 12;
        } else if (auto* sb = qobject_cast<QAbstractSpinBox*>(w)) {
            text = sb->text();
            room = sb->width() - sb->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sb) - 12;
        } else {
            continue;
        }
        if (!text.isEmpty() && w->fontMetrics().horizontalAdvance(text) > room) out << w->objectName() + ": " + text;
    }
    return out;
}

// Every text a form's shown boxes and grids cut (cut_box_texts and cut_grid_texts of
// each shown grid).
inline QStringList cut_form_texts(QWidget* form)
{
    QStringList out = cut_box_texts(form);
    for (Grid* g : form->findChildren<Grid*>())
        if (g->isVisibleTo(form)) out << cut_grid_texts(g);
    return out;
}

// Whether `w` is a part of a grid, combo box or spin box of `form` (judged as that control).
inline bool is_part_of_control(QWidget* w, QWidget* form)
{
    for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<Grid*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
            qobject_cast<QMenuBar*>(p))
            return true;
    return false;
}

// The captions of a form's shown labels, buttons (command, check and option buttons) and
// frame titles that their space cuts: "class: text". A label that wraps its text may take
// more lines where it is tall enough.
inline QStringList cut_caption_texts(QWidget* form)
{
    QStringList out;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(form) || is_part_of_control(w, form)) continue;
        // A control kept beyond the window's edges (a key's button that is never seen).
        if (!QRect(w->mapTo(form, QPoint(0, 0)), w->size()).intersects(form->rect())) continue;
        QString text;
        bool cut = false;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            text = l->text();
            if (text.isEmpty()) continue;
            cut = l->wordWrap() ? l->heightForWidth(l->width()) > l->height()
                                : l->width() < l->minimumSizeHint().width() || l->height() < l->minimumSizeHint().height();
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            text = b->text();
            if (text.isEmpty()) continue;
            // The style keeps a margin around the text (half of it on either side).
            const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
            const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            cut = b->fontMetrics().size(Qt::TextShowMnemonic, text).width() + icon + margin > b->width();
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* b = static_cast<QAbstractButton*>(w);
            text = b->text();
            cut = !text.isEmpty() && b->sizeHint().width() > b->width();
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            text = g->title();
            cut = !text.isEmpty() && g->fontMetrics().size(Qt::TextShowMnemonic, text).width() + 8 > g->width();
        }
        if (cut) out << QString(w->metaObject()->className()) + ": " + text;
    }
    return out;
}

// What a window shows badly where a window manager gives it `room` (the whole screen less
// its title bar): the window or the least it can be laid out in larger than that, a menu
// of its menu bar hidden behind the bar's chevron, any caption, box or grid text cut
// (cut_caption_texts, cut_form_texts), a grid column past its grid's edge where the
// screen could show the grid whole, and the box with the focus lying under another control.
inline QStringList screen_faults(QWidget* window, const QSize& room)
{
    QStringList out;
    const auto size_text = [](const QSize& s) { return QString("%1 x %2").arg(s.width()).arg(s.height()); };
    if (window->width() > room.width() || window->height() > room.height())
        out << "window " + size_text(window->size());
    QSize least = window->minimumSize();
    if (QLayout* l = window->layout()) {
        least = least.expandedTo(l->totalMinimumSize());
        if (l->hasHeightForWidth()) least.setHeight(std::max(least.height(), l->totalHeightForWidth(room.width())));
    }
    if (least.width() > room.width() || least.height() > room.height()) out << "window needs " + size_text(least);
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QWidget* chevron : bar->findChildren<QWidget*>("qt_menubar_ext_button"))
            if (chevron->isVisibleTo(window)) out << "menus behind the chevron";
    out << cut_caption_texts(window) << cut_form_texts(window);
    // The box the keys go to is not lying under a list or panel.
    if (QWidget* focus = window->focusWidget(); focus && focus->isVisible() && focus != window) {
        QWidget* box = focus;
        for (QWidget* p = focus->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)) box = p;
        const QWidget* top = window->childAt(box->mapTo(window, box->rect().center()));
        if (top && top != box && !box->isAncestorOf(top))
            out << QString("the box with the focus (%1) lies under %2 %3")
                       .arg(box->objectName(), top->metaObject()->className(), top->objectName());
    }
    // A grid whose columns together are wider than the screen scrolls sideways whatever the
    // window does; any other shows all of its columns.
    for (Grid* g : window->findChildren<Grid*>()) {
        if (!g->isVisibleTo(window) || is_part_of_control(g, window)) continue;
        int columns = 0;
        for (int c = 0; c < g->cols(); ++c)
            if (!g->table()->isColumnHidden(c)) columns += g->table()->columnWidth(c);
        if (columns <= room.width() - 40) out << grid_columns_outside(g);
    }
    return out;
}

// Where each control a form shows stands (mapped to the form), once it is laid out at
// `size`: its boxes, captions, buttons and grids, the parts of a control judged as the
// control.
inline std::map<QWidget*, QRect> shown_controls(QWidget* form, const QSize& size)
{
    form->resize(size);
    form->layout()->activate();
    // The layouts of the frames inside it are worked out as the window system would, once
    // it has shown the frames that were just shown.
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    std::map<QWidget*, QRect> out;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w) ||
                             qobject_cast<QAbstractButton*>(w) || qobject_cast<Grid*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w);
        if (control && w->isVisibleTo(form) && !is_part_of_control(w, form))
            out[w] = QRect(w->mapTo(form, QPoint(0, 0)), w->size());
    }
    return out;
}

// What moved from one layout of a form to another (shown_controls of each): a control
// shown in both that stands elsewhere or is sized otherwise, and a control shown only in
// `now` that lies over one shown `before` (its room was not kept for it). Each as
// "class text: before -> now". Empty when `now` is `before` with more shown in the room
// left for it.
inline QStringList moved_controls(const std::map<QWidget*, QRect>& before, const std::map<QWidget*, QRect>& now)
{
    const auto name = [](QWidget* w) {
        const auto* l = qobject_cast<QLabel*>(w);
        const auto* b = qobject_cast<QAbstractButton*>(w);
        const QString text = l ? l->text() : b ? b->text() : w->objectName();
        return QString(w->metaObject()->className()) + " " + text;
    };
    const auto rect_text = [](const QRect& r) {
        return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QStringList out;
    for (const auto& [w, r] : now) {
        const auto was = before.find(w);
        if (was != before.end()) {
            if (was->second != r) out << name(w) + ": " + rect_text(was->second) + " -> " + rect_text(r);
            continue;
        }
        for (const auto& [o, at] : before)
            if (at.intersects(r) && !o->isAncestorOf(w) && !w->isAncestorOf(o)) out << name(w) + " over " + name(o);
    }
    return out;
}

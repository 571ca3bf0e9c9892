#pragma once
#include "platform/forms/grid.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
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

/*
 * Builds display-only line edits and reports focus entering a form by filtering the
 * application-wide focus signal.
 */
#include "screens/books/books_forms.h"
#include "engine/platform/guard.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

QLineEdit* shown_box(QWidget* parent, Qt::Alignment alignment)
{
    auto* b = new QLineEdit(parent);
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAlignment(alignment);
    return b;
}

void on_focus_in(QWidget* form, std::function<void(QWidget* now, QWidget* old)> handler)
{
    QPointer<QWidget> f(form);
    forms::connect(qApp, &QApplication::focusChanged, form, [f, handler](QWidget* old, QWidget* now) {
        // The signal covers every window, so only a widget whose top-level window is the form gets
        // through; a null `now`, when no widget has the focus, is dropped.
        if (f && now && now->window() == f && now != old) handler(now, old);
    });
}

/*
 * Widgets and lookups shared by the book forms: a display-only text box, account names by prefix
 * for the current firm, and a hook for focus moves inside one form.
 */
#include "books/mdl_books_forms.h"
#include "platform/forms/guard.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "platform/forms/ui_seam.h"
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

QStringList head_names_like(const QString& prefix)
{
    QStringList names;
    for (const db::Row& r : main_db().query("SELECT DISTINCT hd_nm FROM head_master WHERE fid = ? AND hd_nm LIKE ? "
                                            "ESCAPE '\\' ORDER BY hd_nm",
                                            {g().current_fid, db::like_prefix(prefix)}))
        names << r.text("hd_nm");
    return names;
}

void on_focus_in(QWidget* form, std::function<void(QWidget* now, QWidget* old)> handler)
{
    QPointer<QWidget> f(form);
    // The signal is application-wide, so the test lets through only moves that land in this form.
    // window() returns the top-level widget, so the form must itself be a window.
    forms::connect(qApp, &QApplication::focusChanged, form, [f, handler](QWidget* old, QWidget* now) {
        if (f && now && now->window() == f && now != old) handler(now, old);
    });
}

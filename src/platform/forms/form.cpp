#include "platform/forms/form.h"
#include "platform/forms/ui_seam.h"
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Form::~Form()
{
    if (key_preview_) qApp->removeEventFilter(this);
    forms::detail::forget(this);
}

void Form::load()
{
    if (loaded_) return;
    loaded_ = true;
    form_load();
}

void Form::show_modeless()
{
    load();
    setWindowModality(Qt::NonModal);
    show();
    raise();
    activateWindow();
}

void Form::show_modal()
{
    load();
    QPointer<Form> self(this);
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    if (ui::seam().active) {
        // Tests drive the modal form through the seam instead of a nested event loop.
        in_modal_ = true;
        if (ui::seam().on_modal) ui::seam().on_modal(this);
        if (self) {
            in_modal_ = false;
            if (isVisible()) unload();
        }
        return;
    }
    QEventLoop loop;
    modal_loop_ = &loop;
    connect(this, &Form::hidden, &loop, &QEventLoop::quit);
    connect(this, &Form::unloaded, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (isVisible()) loop.exec();
    if (self) modal_loop_ = nullptr;
}

bool Form::unload()
{
    if (unloading_) return true;
    bool cancel = false;
    if (loaded_) form_unload(cancel);
    if (cancel) return false;
    unloading_ = true;
    hide();
    forms::detail::forget(this);
    emit unloaded();
    deleteLater();
    return true;
}

void Form::set_key_preview(bool on)
{
    if (on == key_preview_) return;
    key_preview_ = on;
    if (on) qApp->installEventFilter(this);
    else qApp->removeEventFilter(this);
}

bool Form::event(QEvent* e)
{
    if (e == last_key_event_ && e->type() != QEvent::KeyPress) last_key_event_ = nullptr;
    if (e->type() == QEvent::WindowActivate && loaded_ && !unloading_) form_activate();
    return QWidget::event(e);
}

void Form::closeEvent(QCloseEvent* e)
{
    if (unloading_) { e->accept(); return; }
    e->ignore();
    unload();
}

void Form::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    emit hidden();
}

bool Form::eventFilter(QObject* watched, QEvent* e)
{
    // Every new key press is announced by its ShortcutOverride, and a release ends it:
    // either one means the next press is a new event, even at the same address.
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyRelease) last_key_event_ = nullptr;
    if (key_preview_ && e->type() == QEvent::KeyPress && isVisible()) {
        QWidget* w = qobject_cast<QWidget*>(watched);
        // The same event object travels up to the parents when a control ignores it:
        // the form sees each key press once.
        if (w && e != last_key_event_ && (w == this || isAncestorOf(w)) && w->window() == this) {
            last_key_event_ = e;
            const bool consumed = form_key_down(static_cast<QKeyEvent*>(e));
            if (consumed) return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

namespace forms {
namespace detail {
std::map<std::type_index, Form*>& registry()
{
    static std::map<std::type_index, Form*> r;
    return r;
}

void forget(Form* f)
{
    auto& r = registry();
    for (auto it = r.begin(); it != r.end(); ++it)
        if (it->second == f) { r.erase(it); return; }
}
}

void unload_all()
{
    auto& r = detail::registry();
    while (!r.empty()) {
        Form* f = r.begin()->second;
        r.erase(r.begin());
        f->hide();
        delete f;
    }
}

bool other_form_visible(const QWidget* self)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != self && w->isVisible() && qobject_cast<Form*>(w)) return true;
    return false;
}

void set_own_enter(QWidget* box, bool own) { box->setProperty("yb_own_enter", own); }

bool has_own_enter(const QWidget* box) { return box && box->property("yb_own_enter").toBool(); }
}

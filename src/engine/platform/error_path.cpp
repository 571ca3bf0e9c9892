/*
 * Turns an exception that reaches an event handler into an "Error" box, and words a database
 * failure by what the program is doing at that moment. run_guarded catches the exception and
 * show_current_error rethrows it to sort it by type. Two static pointers hold the innermost
 * opening and the innermost finished save, and as_told reads them to choose the wording.
 */
#include "engine/platform/error_path.h"
#include "engine/platform/db.h"
#include "engine/platform/operator_seam.h"
#include <QScopeGuard>
#include <exception>
#include <utility>

namespace forms {

namespace detail {
Opening*& current_opening()
{
    static Opening* opening = nullptr;
    return opening;
}
}

namespace {
AfterSave*& current_after_save()
{
    static AfterSave* after = nullptr;
    return after;
}
}

AfterSave::AfterSave(const QString& outcome) : outcome_(outcome), enclosing_(std::exchange(current_after_save(), this)) {}

AfterSave::~AfterSave() { current_after_save() = enclosing_; }

db::Error as_told(const db::Error& e)
{
    // A refusal keeps its own text; otherwise an opening under way goes before a finished save,
    // and is marked as failed.
    if (e.cause() == db::Error::Cause::Refused) return e;
    if (detail::Opening* opening = detail::current_opening()) {
        opening->failed = true;
        return e.with_outcome(kNotOpened);
    }
    if (const AfterSave* after = current_after_save()) return e.with_outcome(after->outcome());
    return e;
}

void as_opening_step(const std::function<void()>& step)
{
    detail::Opening opening;
    detail::Opening* const enclosing = std::exchange(detail::current_opening(), &opening);
    // The guard also runs when the step throws, so an error caught further out is worded without
    // this opening.
    const auto restore = qScopeGuard([enclosing] { detail::current_opening() = enclosing; });
    step();
}

void show_current_error() noexcept
{
    try {
        try {
            // Needs an exception being handled: without one, this statement ends the program.
            throw;
        } catch (const AlreadyTold&) {
        } catch (const db::Error& e) {
            ui::msg_box(as_told(e).text(), ui::vbOKOnly | ui::vbCritical, "Error");
        } catch (const std::exception& e) {
            ui::msg_box(QString::fromStdString(e.what()), ui::vbOKOnly | ui::vbCritical, "Error");
        } catch (...) {
            ui::msg_box("The program met an error it does not know.", ui::vbOKOnly | ui::vbCritical, "Error");
        }
    } catch (...) {
        // The box itself failed (the program on its way out): nothing more can be told.
    }
}

bool run_guarded(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (...) {
        show_current_error();
    }
    return false;
}

}

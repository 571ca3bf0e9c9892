/*
 * Runs a step and turns whatever it throws into a false result and, unless already told, a message
 * box.
 */
#include "platform/error_path.h"
#include "platform/db.h"
#include "platform/operator_seam.h"
#include <exception>

namespace forms {

namespace detail {
Opening*& current_opening()
{
    static Opening* opening = nullptr;
    return opening;
}
}

db::Error as_told(const db::Error& e)
{
    detail::Opening* opening = detail::current_opening();
    // Without a current opening, or for a refusal, the error keeps its own outcome and nothing is
    // marked failed.
    if (!opening || e.cause() == db::Error::Cause::Refused) return e;
    opening->failed = true;
    return e.with_outcome(kNotOpened);
}

void show_current_error() noexcept
{
    try {
        try {
            // Rethrows the exception being handled to sort it by type; with none active, this
            // terminates the program.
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
        // Must stay inside the handler; AlreadyTold shows no box but still returns false.
        show_current_error();
    }
    return false;
}

}

#pragma once
#include <QString>
#include <functional>

namespace db {
class Error;
}

// The error path. No error may leave an event handler: Qt would end the process. Every
// handler the forms connect runs inside it (engine/platform/guard.h), so a failure (the
// database server gone in the middle of a key, a click or a timer) is shown in the "Error"
// box and the program goes on; a routine that tells its own failures tells them here too.
namespace forms {

// Runs `step`; a failure is shown as the program's usual report (its description, titled
// "Error", critical icon) and false is returned. What the step did before the failure
// stays done.
bool run_guarded(const std::function<void()>& step);

// Shows the exception being handled (inside a catch) in the "Error" box.
void show_current_error() noexcept;

// Thrown where the operator has already been told what happened: the error path shows
// nothing more.
struct AlreadyTold {};

// What became of the work of a screen whose opening (its form's load) failed.
inline const char kNotOpened[] = "the screen was not opened";

// A failure of the database as the operator is to be told it. While a form loads, a
// failure told is its opening's: it says the screen was not opened, and the form is not
// shown (Form::load); after a save (AfterSave), it says what could not be done. Every
// teller of a database failure tells it through here.
db::Error as_told(const db::Error& e);

// A screen's work after its save has committed (the stored document shown again, the next
// number read), while it lasts: a failure of the database told meanwhile says what could not
// be done (`outcome`: "Bill No 5 is saved, but the screen was not refreshed"), never that the
// document was not saved. The save's own box has been shown before it.
class AfterSave {
public:
    explicit AfterSave(const QString& outcome);
    ~AfterSave();
    AfterSave(const AfterSave&) = delete;
    AfterSave& operator=(const AfterSave&) = delete;
    const QString& outcome() const { return outcome_; }

private:
    QString outcome_;
    AfterSave* enclosing_ = nullptr;
};

namespace detail {
// The opening under way (the innermost form's load), or none: a nested modal loop or a
// form's handler run from it opens nothing.
struct Opening {
    bool failed = false;
};
Opening*& current_opening();
}

// Runs `step` as the first step of opening another screen (a box's check as the focus
// leaves it for the command that opens that screen): a failure of the database told
// inside it says the screen was not opened.
void as_opening_step(const std::function<void()>& step);

}

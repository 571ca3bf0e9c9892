#pragma once
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

class QEvent;
namespace db {
class Error;
}

// The error path of the forms runtime. No error may leave an event handler: Qt would end
// the process. Every handler the forms connect runs inside it, so a failure (the database
// server gone in the middle of a key, a click or a timer) is shown in the "Error" box and
// the program goes on.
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

namespace detail {
// A functor that runs another inside the error path. It takes exactly the arguments the
// wrapped functor takes, so Qt passes it the same leading arguments of a signal.
template <typename F>
struct Guarded {
    F f;
    template <typename... A>
    auto operator()(A&&... a) -> decltype(void(std::invoke(std::declval<F&>(), std::forward<A>(a)...)))
    {
        run_guarded([&] { std::invoke(f, std::forward<A>(a)...); });
    }
};

// A member function of a receiver, called inside the error path.
template <typename Obj, typename R, typename C, typename... Args>
auto guarded_member(Obj* receiver, R (C::*slot)(Args...))
{
    return [receiver, slot](Args... a) { run_guarded([&] { (receiver->*slot)(std::forward<Args>(a)...); }); };
}
template <typename Obj, typename R, typename C, typename... Args>
auto guarded_member(Obj* receiver, R (C::*slot)(Args...) const)
{
    return [receiver, slot](Args... a) { run_guarded([&] { (receiver->*slot)(std::forward<Args>(a)...); }); };
}
}

// `f` wrapped to run inside the error path (for QTimer::singleShot, invokeMethod and the
// like).
template <typename F>
auto guarded(F f)
{
    return detail::Guarded<std::decay_t<F>>{std::move(f)};
}

// QObject::connect, with the slot run inside the error path. A member function slot is
// called on its receiver; a functor is wrapped as it is. Forms call it as plain
// `connect(...)` (Form declares it over QObject's); other code calls forms::connect.
template <typename Signal, typename Slot>
QMetaObject::Connection connect(const typename QtPrivate::FunctionPointer<Signal>::Object* sender, Signal signal,
                                const QObject* context, Slot&& slot, Qt::ConnectionType type = Qt::AutoConnection)
{
    if constexpr (std::is_member_function_pointer_v<std::decay_t<Slot>>) {
        using Receiver = typename QtPrivate::FunctionPointer<std::decay_t<Slot>>::Object;
        auto* receiver = static_cast<Receiver*>(const_cast<QObject*>(context));
        return QObject::connect(sender, signal, context, detail::guarded_member(receiver, slot), type);
    } else {
        return QObject::connect(sender, signal, context, guarded(std::forward<Slot>(slot)), type);
    }
}

template <typename Signal, typename Slot>
    requires(!std::is_convertible_v<Slot, const QObject*>)
QMetaObject::Connection connect(const typename QtPrivate::FunctionPointer<Signal>::Object* sender, Signal signal,
                                Slot&& slot)
{
    return QObject::connect(sender, signal, guarded(std::forward<Slot>(slot)));
}

// Signals and slots named by text are only the runtime's own: passed on unchanged.
inline QMetaObject::Connection connect(const QObject* sender, const char* signal, const QObject* receiver,
                                       const char* method, Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(sender, signal, receiver, method, type);
}

}

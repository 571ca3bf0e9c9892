#pragma once
#include "engine/platform/error_path.h"
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

// The forms runtime's handlers run inside the error path (engine/platform/error_path.h).
namespace forms {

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

/*
 * Starts the Qt application with its log messages held back, then guards the events it dispatches.
 * DisplayCheck installs the hold handler before QApplication looks for a window system: on success
 * the held messages are replayed, on failure one plain line and a fixed exit status take their
 * place. Afterwards notify catches exceptions from event handlers and keeps a stack of what set
 * off the running events, which running_by_itself reads.
 */
#include "screens/platform/forms/application.h"
#include "engine/platform/guard.h"
#include <QScopeGuard>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace forms {

namespace {
int& last_guard_failures()
{
    static int n = 0;
    return n;
}

// Who set off the events being dispatched, innermost last: the operator's input, or the
// program by itself. Other events (focus, paint, show) are part of whichever set them off.
enum class Origin { neither, operator_input, by_itself };

Origin origin_of(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: case QEvent::InputMethod:
        return Origin::operator_input;
    case QEvent::Timer: case QEvent::MetaCall: case QEvent::SockAct: case QEvent::SockClose:
        return Origin::by_itself;
    default:
        return Origin::neither;
    }
}

std::vector<Origin>& origins()
{
    static std::vector<Origin> o;
    return o;
}
}

namespace detail {

namespace {
// Holds copies, because QMessageLogContext carries bare pointers that need not outlast the handler
// call.
struct HeldMessage {
    QtMsgType type;
    QString text;
    QByteArray file, function, category;
    int line = 0;
};
QtMessageHandler passed_on = nullptr;
std::vector<HeldMessage> held;
bool platform_chosen = false;   // by QT_QPA_PLATFORM or -platform

QString no_display_reason()
{
    const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
    if (platform_chosen)
        return QString("the window system \"%1\" could not be started")
            .arg(qEnvironmentVariable("QT_QPA_PLATFORM", "given with -platform"));
    // With both variables set, DISPLAY is the one reported below.
    if (display.isEmpty() && wayland.isEmpty()) return "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)";
    return QString("the display \"%1\" could not be opened")
        .arg(QString::fromLocal8Bit(display.isEmpty() ? wayland : display));
}

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt's last word when no window system could be started: the program's own line instead.
    if (type == QtFatalMsg && text.contains("platform plugin")) {
        const QByteArray line = ("yardbooks: YardBooks needs a desktop (a display) to show its windows, and " +
                                 no_display_reason() + ": start it from a desktop session.\n")
                                    .toLocal8Bit();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        // _Exit need not flush the C streams and runs no destructors, so the line must be flushed
        // by hand.
        std::fflush(stderr);
        std::_Exit(kNoDisplayStatus);
    }
    if (type == QtFatalMsg) {
        // Any other: Qt's own way, with what was held back before it.
        qInstallMessageHandler(passed_on);
        for (const HeldMessage& m : held) qt_message_output(m.type, QMessageLogContext(), m.text);
        held.clear();
        qt_message_output(type, context, text);
        return;
    }
    held.push_back(HeldMessage{type, text, QByteArray(context.file), QByteArray(context.function),
                               QByteArray(context.category), context.line});
}
}

DisplayCheck::DisplayCheck(int argc, char** argv)
{
    platform_chosen = !qgetenv("QT_QPA_PLATFORM").isEmpty();
    // The arguments are read here because QApplication removes the options it knows, -platform
    // among them, from argv.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) platform_chosen = true;
    passed_on = qInstallMessageHandler(hold);
}

void DisplayCheck::window_system_started()
{
    // Put back before the replay, which goes through the installed handler; with hold still in
    // place the messages would only be held again.
    qInstallMessageHandler(passed_on);
    std::vector<HeldMessage> messages;
    messages.swap(held);
    const auto text_or_null = [](const QByteArray& b) { return b.isEmpty() ? nullptr : b.constData(); };
    for (const HeldMessage& m : messages) {
        const QMessageLogContext context(text_or_null(m.file), m.line, text_or_null(m.function),
                                         text_or_null(m.category));
        qt_message_output(m.type, context, m.text);
    }
}

}

Application::Application(int& argc, char** argv) : DisplayCheck(argc, argv), QApplication(argc, argv)
{
    // Reached only if QApplication was built, so the window system is known to have started.
    window_system_started();
}

bool Application::notify(QObject* receiver, QEvent* e)
{
    const Origin origin = origin_of(e->type());
    if (origin != Origin::neither) origins().push_back(origin);
    // Runs on a normal return and on an exception alike, so each push is matched by one pop.
    const auto done = qScopeGuard([origin] {
        if (origin != Origin::neither) origins().pop_back();
    });
    try {
        return QApplication::notify(receiver, e);
    } catch (...) {
        // Qt's event loop does not support exceptions passing through it, so they end here; the
        // event is then reported as handled.
        ++last_guard_failures();
        show_current_error();
    }
    return true;
}

int Application::failures_at_last_guard() { return last_guard_failures(); }

// The innermost origin decides: a timer firing inside a dialog that a key press opened counts as
// by itself until it ends. With no such event running the answer is false.
bool Application::running_by_itself() { return !origins().empty() && origins().back() == Origin::by_itself; }

}

#include "screens/platform/forms/application.h"
#include "engine/platform/guard.h"

namespace forms {

namespace {
int& last_guard_failures()
{
    static int n = 0;
    return n;
}
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* e)
{
    try {
        return QApplication::notify(receiver, e);
    } catch (...) {
        ++last_guard_failures();
        show_current_error();
    }
    return true;
}

int Application::failures_at_last_guard() { return last_guard_failures(); }

}

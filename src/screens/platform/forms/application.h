#pragma once
#include <QApplication>

namespace forms {

// The status the program ends with when it finds no desktop to show its windows on.
constexpr int kNoDisplayStatus = 69;

namespace detail {
// Made before the application's window system: a start that finds no display to show its
// windows on ends with one line on standard error and kNoDisplayStatus (see README.md),
// where Qt would print its own lines and abort. Qt's messages of the making are held back
// and passed on once the window system is there.
class DisplayCheck {
protected:
    DisplayCheck(int argc, char** argv);
    void window_system_started();
};
}

// The program's application object. Its event dispatch is the last guard of the error
// path: a failure that a handler let out (one the forms runtime did not connect) is shown
// in the "Error" box, and the program goes on instead of ending.
class Application : private detail::DisplayCheck, public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* e) override;
    // How many failures reached the last guard since the start: each is a handler that
    // should have caught its own.
    static int failures_at_last_guard();
    // Whether what runs now was set off by the program itself (a timer, a server's answer,
    // a queued call) rather than by the operator's key or click being handled: a box it
    // raises comes up while the operator may be typing for the screen.
    static bool running_by_itself();
};

}

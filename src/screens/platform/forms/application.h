#pragma once
#include <QApplication>

namespace forms {

// The program's application object. Its event dispatch is the last guard of the error
// path: a failure that a handler let out (one the forms runtime did not connect) is shown
// in the "Error" box, and the program goes on instead of ending.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* e) override;
    // How many failures reached the last guard since the start: each is a handler that
    // should have caught its own.
    static int failures_at_last_guard();
};

}

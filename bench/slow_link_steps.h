#pragma once
// The steps an operator waits for, at the window, over a link to the server: the road in
// (start-up form, sign-in, start chooser, firm chooser), the opening of every screen the
// main menu reaches, and the bills of each family typed key by key, saved, recalled and
// saved again. Each step is timed from the key (or the menu's choice) to the screen
// settled, with the round trips it made.
#include "engine/platform/db.h"
#include <QString>
#include <vector>

namespace slow_link {

// What the steps need, written through `c`: firm 1 with its GST number, its year and
// parties, ten GST items, the sign-in's password "bench", the TDS rates, and the TDS firm of
// the checked and day bills. Returns nothing: the steps find what they need by name.
void seed(db::Connection& c);

// One step as a run of the steps tells it.
struct Step {
    QString name;
    double ms = 0;
    qint64 trips = 0;       // -1: not counted (SQLite)
    QString note;           // what went wrong, when the step did not do what it should
    double bound_ms = 0;    // the step's bound at 50 ms each way (0: none)
    double slowest_ms = 0;  // a step of several presses: its slowest (ms is their mean)
};

// Runs every step in this process (an application with widgets must exist, the test seam
// on) against the database the program folder's settings name; prints each step as a
// line "@step\t<name>\t<ms>\t<trips>\t<bound ms>\t<note>\t<slowest ms>".
void run_steps();

// Whether run_steps has made its connection (a statement hook may then ask it for its
// round trips).
bool connection_made();
// Milliseconds since the steps' clock was first read (for the trace).
double ms_since_start();

// Reads a line of run_steps' output; false for any other line.
bool parse_step(const QByteArray& line, Step& out);

}

#pragma once
class QApplication;

// Shows the start-up form and runs the program until its last window closes.
int run_startup(QApplication& app);

#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QProgressBar;
class QTimer;

// The start-up form: brings an older database up to date, makes sure a firm and a
// financial year exist (or opens the forms that create them), then lets the progress bar
// run for about two seconds and opens the login form.
class frmSplash : public Form {
public:
    frmSplash();

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;          // "Please Wait ...."
    QLabel* Label2 = nullptr;          // span of the stored years
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;

    void Timer1_Timer();
    // Runs the remaining ticks at once (the login form opens when the firm check passed).
    void finish_progress();
    bool firm_found() const { return firm_found_; }

    // Shows the start-up form as the program's first window (unless its load already
    // closed or hid it).
    static void start();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;

private:
    // One run of the start's steps: gone on, failed (start_error_ set: the operator may try
    // again), or the program is to end (the operator chose so, or trying again cannot help).
    enum class Start { went_on, failed, ends };
    Start start_up();
    // Before the first opening of the database: a settings file that is not in order is
    // told, and the embedded database is made only if the operator says so.
    bool settings_allow_start();
    QString start_error_;
    bool settings_told_ = false;
    bool firm_found_ = false;
    bool handed_over_ = false;      // the load or the last tick opened the next form
    bool hidden_by_load_ = false;
};

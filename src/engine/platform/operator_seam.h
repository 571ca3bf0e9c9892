#pragma once
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class Form;

// Every modal exchange with the operator goes through here, so tests can answer it:
// message boxes, input boxes, file and folder choosers, opening a file with the desktop,
// the progress of a long task, a notice while the program works, the end of the program
// (and, through the forms runtime, modal forms). In a test the seam records what was shown
// and returns scripted answers. Otherwise the screens' windows answer (installed with
// set_windows at the program's start); a process without them gets the answer of a box
// closed by its close button.
namespace ui {

// Message box buttons and icons, and the answers, with the values the forms use.
enum : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// The program's title: the caption of a message box without a title of its own.
QString app_title();

struct ShownMessage {
    QString text;
    int flags = 0;
    QString title;
};

// A report that went to the preview or the printer while the test seam was on: the
// engine wrote it to `pdf_path` in the program folder instead of opening a window.
struct ShownReport {
    QString name;
    QString formula;
    QString pdf_path;
    QString text;        // the engine's plain-text rendering of the same pages
    bool to_printer = false;
};

// An input box that asked the operator for a text.
struct AskedInput {
    QString prompt;
    QString title;
    QString default_text;
};

// A long task's progress as the test seam saw it: its caption and the texts it showed.
struct ShownProgress {
    QString caption;
    QStringList texts;
    int steps = 0;
    bool cancelled = false;
};

struct Seam {
    bool active = false;                 // tests: nothing blocks, answers come from below
    std::vector<ShownMessage> shown;     // every message box, in order
    std::deque<int> answers;             // scripted answers; when empty the default button
    std::vector<AskedInput> inputs;      // every input box, in order
    // Scripted input-box answers ("" stands for Cancel); when empty the proposed text.
    std::deque<QString> input_answers;
    std::deque<QString> file_answers;    // answers of the file/folder choosers ("" = cancelled)
    QStringList opened_files;            // files handed to the desktop to open
    bool desktop_open_fails = false;     // tests: open_with_desktop finds no program
    // Called when a form is shown modally; it drives the form (which should unload or
    // hide itself). A form still open afterwards is unloaded.
    std::function<void(Form*)> on_modal;
    std::vector<ShownReport> reports;    // every report previewed or printed, in order
    // Benches: a paged report previewed is opened as the viewer opens it (its page count and
    // its first page laid out) and recorded without a PDF or a text, instead of having every
    // page written out, which no operator waits for. Kept by reset().
    bool previews_first_page_only = false;
    // Called after a report has been written to its PDF.
    std::function<void(const QString& name, const QString& formula, const QString& pdf_path)> on_preview;
    int programs_ended = 0;              // end_program() calls; the forms stay for inspection
    int end_status = 0;                  // the status the last of them gave
    // Keys typed ahead: key presses still waiting in the event queue when a message box
    // shows reach it, as the keys an operator types at speed while a real one is up reach
    // it and never the form (a refusal notice takes none of them); a box that comes up by
    // itself (Windows::raised_by_itself) leaves them for the form.
    bool messages_take_waiting_keys = false;

    std::vector<ShownProgress> progress; // every long task's progress, in order
    int cancel_progress_at = 0;          // tests: the step at which the operator cancels (0: never)

    // Clears what was recorded and scripted; a refusal notice still up is closed.
    void reset();
    const ShownMessage* last() const { return shown.empty() ? nullptr : &shown.back(); }
};

Seam& seam();
// Turns the test seam on (and clears it).
void use_test_seam();
// Run by every Seam::reset from now on (the screens close what a test left up).
void on_seam_reset(std::function<void()> hook);

// Shows a message box; returns vbOK, vbYes, vbNo, ... Once it has closed, the control
// that had the focus before it (or the window, when none had) has it again.
int msg_box(const QString& text, int flags = vbOKOnly, const QString& title = QString());

// Asks for one line of text: the prompt, an OK and a Cancel button, the proposed text
// selected. The box's top-left corner stands `left_twips`, `top_twips` from the screen's
// top-left corner when given (15 twips to a pixel). Cancel, or closing the box, answers
// an empty text, as does OK on an emptied box. A `secret` box shows the typed characters
// as dots (a password); tests see no default text for it.
QString input_box(const QString& prompt, const QString& title = QString(), const QString& default_text = QString(),
                  int left_twips = -1, int top_twips = -1, bool secret = false);

// The file and folder choosers. They show types and icons by name alone: a file in the
// list is never opened (the program folder holds the open databases).
QString choose_open_file(const QString& caption, const QString& filter, const QString& dir = QString());
QString choose_save_file(const QString& caption, const QString& filter, const QString& dir = QString());
QString choose_folder(const QString& caption, const QString& dir = QString());
// Opens a file with the desktop's default application; false when none could.
bool open_with_desktop(const QString& path);

// A window that tells the operator what the program is doing while it works, without a
// button; it goes when the object does. None with the test seam on or without windows.
class Notice {
public:
    virtual ~Notice() = default;
};
std::unique_ptr<Notice> show_notice(const QString& text);

// The window the operator works in and its control with the focus, taken back once a
// window of the task's own has come and gone (a progress window that leaves no window
// active): `restore` does it when that window is still shown.
class ActiveWindow {
public:
    virtual ~ActiveWindow() = default;
    virtual void restore() = 0;
};
std::unique_ptr<ActiveWindow> remember_active_window();

// The progress of a long task (a report of a year's rows): a small window over the active
// one with a bar, a text and a Cancel button, shown once the task has taken a moment. The
// task steps it as it goes; a step keeps the program answering, so Cancel is heard, and
// tells whether the operator cancelled. The window goes when the object does. With the
// test seam on, the steps are recorded and the cancel comes at seam().cancel_progress_at.
class ProgressWindow;
class Progress {
public:
    Progress(const QString& caption, const QString& text);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    // Done `done` of `total` (a total of 0 leaves the bar moving to and fro); a new text
    // when given. False once cancelled.
    bool step(qint64 done, qint64 total, const QString& text = QString());
    bool cancelled() const { return cancelled_; }

private:
    std::unique_ptr<ProgressWindow> window_;
    size_t recorded_ = 0;
    bool cancelled_ = false;
};

// Ends the program, as the forms do that send the operator back to a fresh start: once
// the calling handler has returned, every open window closes as if the operator had
// closed it, every form is unloaded and the event loop quits. With the test seam on it is
// only counted (seam().programs_ended). `status` is the process's exit status: 0 for an end
// the operator chose from the program's own ways out, one of the statuses below where the
// program ends before its books were opened, so a script can tell them apart.
void end_program(int status = 0);
// A start that failed (the database could not be opened) and was not tried again.
constexpr int kStartFailedStatus = 2;
// The sign-in left without a password accepted.
constexpr int kSignInLeftStatus = 3;
// Whether the program is on its way out (end_program ran, or the desktop asked it to end):
// message boxes, input boxes, choosers and modal forms are no longer shown; each returns at
// once the answer of a box closed by its window's close button.
bool program_ending();
// The answer of a message box of those flags closed by its window's close button: Cancel
// where there is one, else the last button.
int closing_answer(int flags);

// The progress window of the screens: steps the bar; false once Cancel was pressed or the
// program is ending.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual bool step(qint64 done, qint64 total, const QString& text) = 0;
};

// The windows that answer the exchanges above when the test seam is off (the screens').
class Windows {
public:
    virtual ~Windows() = default;
    virtual int message(const QString& text, int flags, const QString& caption) = 0;
    virtual QString input(const QString& prompt, const QString& caption, const QString& default_text,
                          int left_twips, int top_twips, bool secret) = 0;
    enum class Chooser { open_file, save_file, folder };
    virtual QString choose(Chooser kind, const QString& caption, const QString& filter, const QString& dir) = 0;
    virtual std::unique_ptr<ProgressWindow> progress(const QString& caption, const QString& text) = 0;
    virtual std::unique_ptr<Notice> notice(const QString& text) = 0;
    virtual std::unique_ptr<ActiveWindow> active_window() = 0;
    // Whether a box raised now comes up by itself (a timer's, a server's answer), not in
    // answer to the operator's key or click: the keys typed before it came are not its.
    virtual bool raised_by_itself() const { return false; }
    // The program is ending: every open dialog and modal form closes as if the operator had
    // closed it (the event loops then return).
    virtual void close_all() = 0;
};
// Installs the windows (the screens do at the program's start); null removes them.
void set_windows(std::unique_ptr<Windows> windows);

}

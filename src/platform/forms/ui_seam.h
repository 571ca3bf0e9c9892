#pragma once
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class Form;
class QAbstractFileIconProvider;
class QWidget;

// Every modal exchange with the operator goes through here, so tests can answer it:
// message boxes, file and folder choosers, opening a file with the desktop, and
// modal forms. In a test the seam records what was shown and returns scripted answers.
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
    // Called after a report has been written to its PDF.
    std::function<void(const QString& name, const QString& formula, const QString& pdf_path)> on_preview;
    int programs_ended = 0;              // end_program() calls; the forms stay for inspection
    // Keys typed ahead: key presses still waiting in the event queue when a message box
    // shows reach it, as the keys an operator types at speed while a real one is up reach
    // it and never the form (a refusal notice takes none of them).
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

// Shows a message box; returns vbOK, vbYes, vbNo, ... Once it has closed, the control
// that had the focus before it (or the window, when none had) has it again.
int msg_box(const QString& text, int flags = vbOKOnly, const QString& title = QString());

// The notice of a key a box refused ("Notice", information icon, OK), shown so that it
// takes none of the keys typed after the refused one: it stands in front of the form
// without the keyboard, the box keeps the focus and every later key goes where it would
// have gone without the refused one. The next Enter or Esc closes the notice on its way
// to the box or the form (an Enter typed ahead still moves on to the next box); so does
// the notice's OK button, and so does the focus going to a control outside `box`. A
// refusal while a notice is up shows its text in that notice. In tests the notice is
// recorded as a message box titled "Notice".
void refusal_notice(const QString& text, QWidget* box);
bool refusal_notice_shown();

// Gives the focus back to a control after a window that took it (a message box, a modal
// form, a print preview) has closed: its window comes in front and the control takes the
// focus. A control gone or hidden meanwhile gets nothing.
void give_focus_back(QWidget* control);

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
// The choosers' provider of file types and icons.
std::unique_ptr<QAbstractFileIconProvider> file_chooser_icons();
// Opens a file with the desktop's default application; false when none could.
bool open_with_desktop(const QString& path);

// The progress of a long task (a report of a year's rows): a small window over the active
// one with a bar, a text and a Cancel button, shown once the task has taken a moment. The
// task steps it as it goes; a step keeps the program answering, so Cancel is heard, and
// tells whether the operator cancelled. The window goes when the object does. With the
// test seam on, the steps are recorded and the cancel comes at seam().cancel_progress_at.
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
    struct Window;
    std::unique_ptr<Window> window_;
    size_t recorded_ = 0;
    bool cancelled_ = false;
    qint64 last_ms_ = -1;
};

// Ends the program, as the forms do that send the operator back to a fresh start: once
// the calling handler has returned, every form is unloaded and the event loop quits. With
// the test seam on it is only counted (seam().programs_ended).
void end_program();
// Whether the program is on its way out (end_program ran, or the desktop asked it to end):
// message boxes, input boxes, choosers and modal forms are no longer shown; each returns at
// once the answer of a box closed by its window's close button.
bool program_ending();

}

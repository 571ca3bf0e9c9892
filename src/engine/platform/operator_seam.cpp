/*
 * Routes exchanges with the operator to one of three ends: the test seam, which records them and
 * gives a scripted or default answer; the installed windows; or, without windows or with the
 * program ending, the answer of a closed box. For boxes and choosers the seam is asked first, so a
 * test needs no windows. The seam, the windows, the reset hooks and the ending flag are
 * function-local statics shared by the whole process. Windows must be installed before the first
 * exchange that is to be seen.
 */
#include "engine/platform/operator_seam.h"
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QUrl>

namespace ui {

QString app_title() { return QStringLiteral("YardBooks"); }

Seam& seam()
{
    static Seam s;
    return s;
}

void use_test_seam()
{
    seam().reset();
    // reset() leaves `active` as it was, so it has to be set here.
    seam().active = true;
}

namespace {

std::vector<std::function<void()>>& reset_hooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

std::unique_ptr<Windows>& windows()
{
    static std::unique_ptr<Windows> w;
    return w;
}

bool& ending_flag()
{
    static bool ending = false;
    return ending;
}

int default_answer(int flags)
{
    const int buttons = flags & 7;
    // vbYesNoCancel | vbDefaultButton2 is 259: 259 & 7 is 3, (259 & 0xF00) / 256 is 1, and row 3,
    // column 1 below is vbNo. The icon bits fall outside both masks.
    const int def = (flags & 0xF00) / 256;  // 0, 1, 2
    // The rows follow the button-set values 0 to 5. A set of fewer than three buttons repeats its
    // last one, so a default beyond it lands on that button.
    static const int answers[6][3] = {
        {vbOK, vbOK, vbOK}, {vbOK, vbCancel, vbCancel}, {vbAbort, vbRetry, vbIgnore},
        {vbYes, vbNo, vbCancel}, {vbYes, vbNo, vbNo}, {vbRetry, vbCancel, vbCancel}};
    // Sets 6 and 7 are read as a lone OK, and a default beyond the third button as the first.
    return answers[buttons < 6 ? buttons : 0][def < 3 ? def : 0];
}

bool is_key_event(const QEvent* e)
{
    // Qt sends ShortcutOverride ahead of a key press, so a control could still react to the key if
    // only presses and releases were taken.
    return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::ShortcutOverride;
}

// Tests: the key presses waiting in the queue are delivered into a message box that is up,
// which takes them as a real one takes the operator's keys: none reaches its control.
void deliver_waiting_keys_to_message()
{
    struct Taker : QObject {
        bool eventFilter(QObject*, QEvent* e) override { return is_key_event(e); }
    } taker;
    QCoreApplication::instance()->installEventFilter(&taker);
    // This delivers everything that is posted, not the keys alone; events of other kinds reach
    // their receivers as usual.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::instance()->removeEventFilter(&taker);
}

QString next_file_answer()
{
    // An exhausted script reads as a cancelled chooser.
    if (seam().file_answers.empty()) return QString();
    QString a = seam().file_answers.front();
    seam().file_answers.pop_front();
    return a;
}

QString choose(Windows::Chooser kind, const QString& caption, const QString& filter, const QString& dir)
{
    if (seam().active) return next_file_answer();
    if (program_ending() || !windows()) return QString();
    return windows()->choose(kind, caption, filter, dir);
}

}

// Leaves `active`, `previews_first_page_only` and the registered hooks as they are.
void Seam::reset()
{
    shown.clear();
    answers.clear();
    inputs.clear();
    input_answers.clear();
    file_answers.clear();
    opened_files.clear();
    desktop_open_fails = false;
    on_modal = nullptr;
    reports.clear();
    on_preview = nullptr;
    programs_ended = 0;
    end_status = 0;
    progress.clear();
    cancel_progress_at = 0;
    messages_take_waiting_keys = false;
    // The hooks come last, so each finds the seam already cleared. A hook must not register
    // another one, since growing the list would invalidate this loop.
    for (const auto& hook : reset_hooks()) hook();
}

void on_seam_reset(std::function<void()> hook) { reset_hooks().push_back(std::move(hook)); }

void set_windows(std::unique_ptr<Windows> w) { windows() = std::move(w); }

// The default button plays no part: for vbYesNo | vbQuestion, 36 & 7 is 4 and the answer is vbNo,
// where default_answer gives vbYes.
int closing_answer(int flags)
{
    switch (flags & 7) {
    case vbOKCancel: case vbYesNoCancel: case vbRetryCancel: return vbCancel;
    case vbAbortRetryIgnore: return vbIgnore;
    case vbYesNo: return vbNo;
    default: return vbOK;
    }
}

int msg_box(const QString& text, int flags, const QString& title)
{
    const QString caption = title.isEmpty() ? app_title() : title;
    if (seam().active) {
        seam().shown.push_back({text, flags, caption});
        // A box that comes up by itself leaves the keys typed before it for the screen.
        if (seam().messages_take_waiting_keys && !(windows() && windows()->raised_by_itself()))
            deliver_waiting_keys_to_message();
        // The answer is taken after the waiting events have run, so a box that one of them raises
        // uses up its scripted answer first.
        if (seam().answers.empty()) return default_answer(flags);
        const int a = seam().answers.front();
        seam().answers.pop_front();
        return a;
    }
    if (program_ending() || !windows()) return closing_answer(flags);
    return windows()->message(text, flags, caption);
}

QString input_box(const QString& prompt, const QString& title, const QString& default_text, int left_twips,
                  int top_twips, bool secret)
{
    const QString caption = title.isEmpty() ? app_title() : title;
    if (seam().active) {
        seam().inputs.push_back({prompt, caption, default_text});
        // An exhausted script accepts the proposed text, whereas a process without windows gets an
        // empty one.
        if (seam().input_answers.empty()) return default_text;
        const QString a = seam().input_answers.front();
        seam().input_answers.pop_front();
        return a;
    }
    if (program_ending() || !windows()) return QString();
    return windows()->input(prompt, caption, default_text, left_twips, top_twips, secret);
}

QString choose_open_file(const QString& caption, const QString& filter, const QString& dir)
{
    return choose(Windows::Chooser::open_file, caption, filter, dir);
}

QString choose_save_file(const QString& caption, const QString& filter, const QString& dir)
{
    return choose(Windows::Chooser::save_file, caption, filter, dir);
}

QString choose_folder(const QString& caption, const QString& dir)
{
    return choose(Windows::Chooser::folder, caption, QString(), dir);
}

bool open_with_desktop(const QString& path)
{
    if (seam().active) { seam().opened_files << path; return !seam().desktop_open_fails; }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::unique_ptr<Notice> show_notice(const QString& text)
{
    if (seam().active || !windows()) return nullptr;
    return windows()->notice(text);
}

std::unique_ptr<ActiveWindow> remember_active_window()
{
    // Unlike show_notice, this does not ask the seam: a test with windows installed gets what they
    // return.
    if (!windows()) return nullptr;
    return windows()->active_window();
}

// Ends the program from whatever event loop runs: every open dialog and modal form is
// closed as if the operator had closed it, and every loop, the main one included, returns.
// The code that waited on a dialog goes on with its closing answer; later dialogs are not
// shown (program_ending()). Forms are unloaded and the connections closed once control is
// back where the program started, never from under a handler still running.
void end_program(int status)
{
    if (seam().active) {
        ++seam().programs_ended;
        seam().end_status = status;
        return;
    }
    // Queued, so the calling handler runs to its end first, and program_ending() does not yet
    // answer true because of this call. Of several calls waiting, the first to run sets the exit
    // status and the others return at the flag.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [status] {
        if (ending_flag()) return;
        // Set before the windows close: code resumed by a closing dialog may ask again, and must
        // then get a closing answer and not a new window.
        ending_flag() = true;
        if (windows()) windows()->close_all();
        QCoreApplication::exit(status);
    }, Qt::QueuedConnection);
}

bool program_ending() { return ending_flag(); }

Progress::Progress(const QString& caption, const QString& text)
{
    if (seam().active) {
        seam().progress.push_back({caption, {text}, 0, false});
        // The position plus one, so that 0 can mean nothing is recorded: the first progress of a
        // test gets 1 and is found at index 0.
        recorded_ = seam().progress.size();
        return;
    }
    if (windows()) window_ = windows()->progress(caption.isEmpty() ? app_title() : caption, text);
}

// Defined here, where ProgressWindow is a complete type, which unique_ptr needs in order to delete
// it.
Progress::~Progress() = default;

bool Progress::step(qint64 done, qint64 total, const QString& text)
{
    // A cancel is final: the window is not stepped again, even if the task goes on calling.
    if (cancelled_) return false;
    if (window_) {
        if (!window_->step(done, total, text)) cancelled_ = true;
        return !cancelled_;
    }
    // Without seam or windows the task simply runs on. A position beyond the list means that
    // reset() has cleared the records since.
    if (recorded_ == 0 || recorded_ > seam().progress.size()) return true;
    ShownProgress& p = seam().progress[recorded_ - 1];
    ++p.steps;
    // A text equal to the last one is not added again, so there can be fewer texts than steps.
    if (!text.isEmpty() && (p.texts.isEmpty() || p.texts.back() != text)) p.texts << text;
    // With cancel_progress_at at 3, the first two steps answer true and the third false.
    if (seam().cancel_progress_at > 0 && p.steps >= seam().cancel_progress_at) p.cancelled = cancelled_ = true;
    return !cancelled_;
}

}

#include "platform/forms/ui_seam.h"
#include "platform/forms/form.h"
#include <QApplication>
#include <QDesktopServices>
#include <QAbstractFileIconProvider>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QStyle>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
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
    seam().active = true;
}

namespace {
void close_refusal_notice();
}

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
    progress.clear();
    cancel_progress_at = 0;
    messages_take_waiting_keys = false;
    close_refusal_notice();
}

namespace {
int default_answer(int flags)
{
    const int buttons = flags & 7;
    const int def = (flags & 0xF00) / 256;  // 0, 1, 2
    static const int answers[6][3] = {
        {vbOK, vbOK, vbOK}, {vbOK, vbCancel, vbCancel}, {vbAbort, vbRetry, vbIgnore},
        {vbYes, vbNo, vbCancel}, {vbYes, vbNo, vbNo}, {vbRetry, vbCancel, vbCancel}};
    return answers[buttons < 6 ? buttons : 0][def < 3 ? def : 0];
}

bool& ending_flag()
{
    static bool ending = false;
    return ending;
}

// The answer of a message box closed by its window's close button: Cancel where there is
// one, else the last button.
int closing_answer(int flags)
{
    switch (flags & 7) {
    case vbOKCancel: case vbYesNoCancel: case vbRetryCancel: return vbCancel;
    case vbAbortRetryIgnore: return vbIgnore;
    case vbYesNo: return vbNo;
    default: return vbOK;
    }
}

// Ends the program from whatever event loop runs: every open dialog and modal form is
// closed as if the operator had closed it, and every loop, the main one included, returns.
// The code that waited on a dialog goes on with its closing answer; later dialogs are not
// shown (program_ending()). Forms are unloaded and the connections closed once control is
// back where the program started (run_startup), never from under a handler still running.
void end_program_now()
{
    if (ending_flag()) return;
    ending_flag() = true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        else if (auto* f = qobject_cast<Form*>(w); f && f->is_modal_open()) f->hide();
    }
    QCoreApplication::exit(0);
}

// What takes the focus back when a window that takes it closes: the control that had it,
// else the active window.
QWidget* focus_before_a_window()
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

bool is_key_event(const QEvent* e)
{
    return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::ShortcutOverride;
}

// Tests: the key presses waiting in the queue are delivered into a message box that is up,
// which takes them as a real one takes the operator's keys: none reaches its control.
void deliver_waiting_keys_to_message()
{
    struct Taker : QObject {
        bool eventFilter(QObject*, QEvent* e) override { return is_key_event(e); }
    } taker;
    qApp->installEventFilter(&taker);
    QCoreApplication::sendPostedEvents();
    qApp->removeEventFilter(&taker);
}

struct BoxButton {
    QMessageBox::StandardButton button;
    int answer;
};

// A message box's caption, text, icon and buttons as the flags ask; returns the buttons
// with the answers they give.
std::vector<BoxButton> dress_message_box(QMessageBox& box, const QString& text, int flags, const QString& caption)
{
    box.setWindowTitle(caption);
    box.setText(text);
    switch (flags & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    std::vector<BoxButton> buttons;
    switch (flags & 7) {
    case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore: buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}; break;
    case vbYesNoCancel: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const BoxButton& b : buttons) set |= b.button;
    box.setStandardButtons(set);
    const size_t def = size_t((flags & 0xF00) / 256);
    box.setDefaultButton(buttons[def < buttons.size() ? def : 0].button);
    // The title is not cut short: the box is at least as wide as its title with the
    // window's own buttons beside it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QFontMetrics fm(box.font());
        const int title_px = fm.horizontalAdvance(caption) * 5 / 4 + 8 * fm.averageCharWidth() + 96;
        grid->addItem(new QSpacerItem(title_px, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return buttons;
}

// The refusal notice: one at a time, about one box. While it is up it watches the keys:
// Enter or Esc closes it and goes on where it would have gone, as every other key does.
// The operator typing ahead past a refused key has already pressed the Enter that moves
// on; a notice that took it would leave the next figure in the refused box.
class RefusalNotice : public QObject {
public:
    static RefusalNotice& instance()
    {
        static QPointer<RefusalNotice> notice;
        // Not qApp (a QApplication): a process without a GUI has a QCoreApplication only.
        if (!notice) notice = new RefusalNotice(QCoreApplication::instance());
        return *notice;
    }
    bool shown() const { return shown_; }

    void show(const QString& text, QWidget* box)
    {
        if (seam().active) {
            seam().shown.push_back({text, vbOKOnly | vbInformation, QStringLiteral("Notice")});
        } else if (program_ending()) {
            return;
        } else {
            show_window(text, box);
        }
        box_ = box;
        if (!shown_) {
            shown_ = true;
            focus_watch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
                if (now && box_ && now != box_ && !box_->isAncestorOf(now) && now->window() != window_) close();
            });
        }
        // In front of every filter installed since, the forms' key previews among them.
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }

    void close()
    {
        if (!shown_) return;
        shown_ = false;
        qApp->removeEventFilter(this);
        disconnect(focus_watch_);
        box_ = nullptr;
        if (QMessageBox* w = window_) {
            window_ = nullptr;
            w->close();
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) close();
        return false;
    }

private:
    using QObject::QObject;

    void show_window(const QString& text, QWidget* box)
    {
        if (window_) {
            window_->setText(text);
            return;
        }
        QWidget* parent = box ? box->window() : QApplication::activeWindow();
        auto* w = new QMessageBox(parent);
        dress_message_box(*w, text, vbOKOnly | vbInformation, QStringLiteral("Notice"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        w->setWindowModality(Qt::NonModal);
        w->setFocusPolicy(Qt::NoFocus);
        for (QAbstractButton* b : w->buttons()) b->setFocusPolicy(Qt::NoFocus);
        connect(w, &QDialog::finished, this, [this, w] {
            if (window_ == w) close();
        });
        window_ = w;
        w->show();
    }

    bool shown_ = false;
    QPointer<QWidget> box_;
    QPointer<QMessageBox> window_;
    QMetaObject::Connection focus_watch_;
};

void close_refusal_notice()
{
    if (QCoreApplication::instance()) RefusalNotice::instance().close();
}

QString next_file_answer()
{
    if (seam().file_answers.empty()) return QString();
    QString a = seam().file_answers.front();
    seam().file_answers.pop_front();
    return a;
}
}

int msg_box(const QString& text, int flags, const QString& title)
{
    const QString caption = title.isEmpty() ? app_title() : title;
    if (seam().active) {
        seam().shown.push_back({text, flags, caption});
        if (seam().messages_take_waiting_keys) deliver_waiting_keys_to_message();
        if (seam().answers.empty()) return default_answer(flags);
        const int a = seam().answers.front();
        seam().answers.pop_front();
        return a;
    }
    if (program_ending()) return closing_answer(flags);
    const QPointer<QWidget> had_focus = focus_before_a_window();
    QMessageBox box(QApplication::activeWindow());
    const std::vector<BoxButton> buttons = dress_message_box(box, text, flags, caption);
    const auto clicked = QMessageBox::StandardButton(box.exec());
    give_focus_back(had_focus);
    for (const BoxButton& b : buttons) if (b.button == clicked) return b.answer;
    return closing_answer(flags);
}

void refusal_notice(const QString& text, QWidget* box) { RefusalNotice::instance().show(text, box); }

bool refusal_notice_shown() { return QCoreApplication::instance() && RefusalNotice::instance().shown(); }

void give_focus_back(QWidget* control)
{
    if (!control || !control->isVisible() || program_ending()) return;
    QWidget* window = control->window();
    if (window->focusWidget() != control && control != window) control->setFocus(Qt::OtherFocusReason);
    if (QApplication::activeWindow() != window) {
        window->raise();
        window->activateWindow();
    }
}

QString input_box(const QString& prompt, const QString& title, const QString& default_text, int left_twips,
                  int top_twips, bool secret)
{
    const QString caption = title.isEmpty() ? app_title() : title;
    if (seam().active) {
        seam().inputs.push_back({prompt, caption, default_text});
        if (seam().input_answers.empty()) return default_text;
        const QString a = seam().input_answers.front();
        seam().input_answers.pop_front();
        return a;
    }
    if (program_ending()) return QString();
    const QPointer<QWidget> had_focus = focus_before_a_window();
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(default_text);
    box.setInputMode(QInputDialog::TextInput);
    if (secret) box.setTextEchoMode(QLineEdit::Password);
    if (left_twips >= 0 && top_twips >= 0) box.move(left_twips / 15, top_twips / 15);
    const bool accepted = box.exec() == QDialog::Accepted;
    give_focus_back(had_focus);
    return accepted ? box.textValue() : QString();
}

// The file choosers never open a file to learn its type or icon. The program folder
// holds the open SQLite databases, and a process that opens and closes one of their files
// (the -shm file a type sniffer reads) loses its POSIX locks on it: another program could
// then take the journal file away under the open connection and its last commits with it.
class NoPeekIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override
    {
        QStyle::StandardPixmap pixmap = QStyle::SP_FileIcon;
        switch (type) {
        case Computer: pixmap = QStyle::SP_ComputerIcon; break;
        case Desktop: pixmap = QStyle::SP_DesktopIcon; break;
        case Trashcan: pixmap = QStyle::SP_TrashIcon; break;
        case Network: pixmap = QStyle::SP_DriveNetIcon; break;
        case Drive: pixmap = QStyle::SP_DriveHDIcon; break;
        case Folder: pixmap = QStyle::SP_DirIcon; break;
        case File: break;
        }
        return QApplication::style()->standardIcon(pixmap);
    }
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir()) return QStringLiteral("Folder");
        return info.suffix().isEmpty() ? QStringLiteral("File") : info.suffix().toUpper() + QStringLiteral(" File");
    }
};

std::unique_ptr<QAbstractFileIconProvider> file_chooser_icons() { return std::make_unique<NoPeekIconProvider>(); }

namespace {

QString run_file_dialog(const QString& caption, const QString& dir, const QString& filter,
                        QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
    if (program_ending()) return QString();
    const std::unique_ptr<QAbstractFileIconProvider> icons = file_chooser_icons();
    QFileDialog dialog(QApplication::activeWindow(), caption, dir, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(icons.get());
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
    const QPointer<QWidget> had_focus = focus_before_a_window();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    give_focus_back(had_focus);
    if (!accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

}

QString choose_open_file(const QString& caption, const QString& filter, const QString& dir)
{
    if (seam().active) return next_file_answer();
    return run_file_dialog(caption, dir, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString choose_save_file(const QString& caption, const QString& filter, const QString& dir)
{
    if (seam().active) return next_file_answer();
    return run_file_dialog(caption, dir, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

QString choose_folder(const QString& caption, const QString& dir)
{
    if (seam().active) return next_file_answer();
    return run_file_dialog(caption, dir, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen);
}

bool open_with_desktop(const QString& path)
{
    if (seam().active) { seam().opened_files << path; return !seam().desktop_open_fails; }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void end_program()
{
    if (seam().active) { ++seam().programs_ended; return; }
    QMetaObject::invokeMethod(qApp, [] { end_program_now(); }, Qt::QueuedConnection);
}

bool program_ending() { return ending_flag(); }

struct Progress::Window {
    QProgressDialog dialog;
    QElapsedTimer clock;
    explicit Window(QWidget* parent) : dialog(parent) {}
};

Progress::Progress(const QString& caption, const QString& text)
{
    if (seam().active) {
        seam().progress.push_back({caption, {text}, 0, false});
        recorded_ = seam().progress.size();
        return;
    }
    window_ = std::make_unique<Window>(QApplication::activeWindow());
    QProgressDialog& d = window_->dialog;
    d.setWindowTitle(caption.isEmpty() ? app_title() : caption);
    d.setLabelText(text);
    d.setCancelButtonText("Cancel");
    d.setWindowModality(Qt::ApplicationModal);
    d.setMinimumDuration(400);
    d.setAutoClose(false);
    d.setAutoReset(false);
    d.setRange(0, 0);
    d.setValue(0);
    window_->clock.start();
}

Progress::~Progress() = default;

bool Progress::step(qint64 done, qint64 total, const QString& text)
{
    if (cancelled_) return false;
    if (!window_) {
        if (recorded_ == 0 || recorded_ > seam().progress.size()) return true;
        ShownProgress& p = seam().progress[recorded_ - 1];
        ++p.steps;
        if (!text.isEmpty() && (p.texts.isEmpty() || p.texts.back() != text)) p.texts << text;
        if (seam().cancel_progress_at > 0 && p.steps >= seam().cancel_progress_at) p.cancelled = cancelled_ = true;
        return !cancelled_;
    }
    // The window is kept up to date a few times a second; between, a step costs nothing.
    const qint64 now = window_->clock.elapsed();
    if (last_ms_ >= 0 && now - last_ms_ < 150) return true;
    last_ms_ = now;
    QProgressDialog& d = window_->dialog;
    // The bar counts in thousandths, so a count of millions fits its range.
    if (total > 0) {
        if (d.maximum() != 1000) d.setRange(0, 1000);
        d.setValue(int(std::min<qint64>(1000, done * 1000 / total)));
    } else if (d.maximum() != 0) {
        d.setRange(0, 0);
    }
    if (!text.isEmpty() && d.labelText() != text) d.setLabelText(text);
    QApplication::processEvents();
    if (d.wasCanceled() || program_ending()) cancelled_ = true;
    return !cancelled_;
}

}

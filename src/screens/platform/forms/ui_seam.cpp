#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/application.h"
#include "screens/platform/forms/form.h"
#include <QApplication>
#include <QAbstractFileIconProvider>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <optional>

namespace ui {

namespace {
void close_refusal_notice();

// What takes the focus back when a window that takes it closes: the control that had it,
// else the active window.
QWidget* focus_before_a_window()
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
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
        if (!notice) {
            notice = new RefusalNotice(QCoreApplication::instance());
            // A test's reset closes a notice still up.
            static const bool closed_at_reset = (on_seam_reset([] { close_refusal_notice(); }), true);
            (void)closed_at_reset;
        }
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
}

void refusal_notice(const QString& text, QWidget* box) { RefusalNotice::instance().show(text, box); }

bool refusal_notice_shown() { return QCoreApplication::instance() && RefusalNotice::instance().shown(); }

void give_focus_back(QWidget* control)
{
    if (!control || program_ending()) return;
    QWidget* window = control->window();
    if (!window->isVisible()) return;
    // A window manager may leave the keys with no window of the program once the window
    // that took them has gone: the window is asked for again whatever became of the control.
    if (control->isVisible() && window->focusWidget() != control && control != window)
        control->setFocus(Qt::OtherFocusReason);
    if (QApplication::activeWindow() != window) {
        window->raise();
        window->activateWindow();
    }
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

class ProgressDialog : public ProgressWindow {
public:
    ProgressDialog(const QString& caption, const QString& text) : dialog_(QApplication::activeWindow())
    {
        dialog_.setWindowTitle(caption);
        dialog_.setLabelText(text);
        dialog_.setCancelButtonText("Cancel");
        dialog_.setWindowModality(Qt::ApplicationModal);
        dialog_.setMinimumDuration(400);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setRange(0, 0);
        dialog_.setValue(0);
        clock_.start();
    }

    bool step(qint64 done, qint64 total, const QString& text) override
    {
        // The window is kept up to date a few times a second; between, a step costs nothing.
        const qint64 now = clock_.elapsed();
        if (last_ms_ >= 0 && now - last_ms_ < 150) return true;
        last_ms_ = now;
        QProgressDialog& d = dialog_;
        // The bar counts in thousandths, so a count of millions fits its range.
        if (total > 0) {
            if (d.maximum() != 1000) d.setRange(0, 1000);
            d.setValue(int(std::min<qint64>(1000, done * 1000 / total)));
        } else if (d.maximum() != 0) {
            d.setRange(0, 0);
        }
        if (!text.isEmpty() && d.labelText() != text) d.setLabelText(text);
        QApplication::processEvents();
        return !(d.wasCanceled() || program_ending());
    }

private:
    QProgressDialog dialog_;
    QElapsedTimer clock_;
    qint64 last_ms_ = -1;
};

class NoticeWindow : public Notice {
public:
    explicit NoticeWindow(const QString& text) : label_(text)
    {
        label_.setMargin(24);
        label_.setWindowTitle(app_title());
        label_.setWindowFlag(Qt::WindowStaysOnTopHint);
        label_.adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            label_.move(screen->availableGeometry().center() - label_.rect().center());
        label_.show();
        // Painted before the work holds the program.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QLabel label_;
};

class KeptWindow : public ActiveWindow {
public:
    KeptWindow() : owner_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}
    void restore() override
    {
        if (owner_ && owner_->isVisible() && QApplication::activeWindow() != owner_) {
            QApplication::setActiveWindow(owner_);
            if (focus_ && focus_->window() == owner_) focus_->setFocus();
        }
    }

private:
    QPointer<QWidget> owner_, focus_;
};

QString run_file_dialog(const QString& caption, const QString& dir, const QString& filter,
                        QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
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

// The keys typed for the screen while a box that came up by itself is new: those typed
// before it came (still on their way to the program) and those of the moment it takes the
// operator to see it. They do not answer the box (an Enter among them would close it
// unread); once it has closed they go on, in order, to the control that has the keys, as
// they would have without the box.
class KeysHeldBack : public QObject {
public:
    explicit KeysHeldBack(QWidget* had_keys) : had_keys_(had_keys)
    {
        qApp->installEventFilter(this);
        clock_.start();
    }
    ~KeysHeldBack() override { qApp->removeEventFilter(this); }

    // After the box: the keys held are typed on, once the step that raised the box is over.
    void give_back()
    {
        qApp->removeEventFilter(this);
        for (const Held& k : held_)
            QMetaObject::invokeMethod(qApp, [k, to = had_keys_] { deliver(k, to); }, Qt::QueuedConnection);
        held_.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride) return false;
        // The desktop's keys reach their window first, before its control.
        if (clock_.elapsed() > kSeeingMs || !(watched->isWidgetType() || watched->isWindowType())) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (t != QEvent::ShortcutOverride && (held_.empty() || held_.back().event != e))
            held_.push_back({e, t, k->key(), k->modifiers(), k->text(), k->isAutoRepeat()});
        return true;
    }

private:
    // How long a box that comes by itself takes to be seen by an operator typing on.
    static constexpr qint64 kSeeingMs = 400;
    struct Held {
        const QEvent* event;   // the same press travelling up to the parents is held once
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool repeat;
    };
    // To the control that has the keys, or while the desktop has given them to no window
    // yet, the one that had them when the box came.
    static void deliver(const Held& k, const QPointer<QWidget>& had_keys)
    {
        QWidget* target = QApplication::focusWidget();
        if (!target && had_keys && had_keys->isVisible()) target = had_keys;
        if (!target) return;
        // A press is announced as the desktop announces it.
        if (k.type == QEvent::KeyPress) {
            QKeyEvent announce(QEvent::ShortcutOverride, k.key, k.modifiers, k.text, k.repeat);
            QCoreApplication::sendEvent(target, &announce);
        }
        QKeyEvent e(k.type, k.key, k.modifiers, k.text, k.repeat);
        QCoreApplication::sendEvent(target, &e);
    }
    QPointer<QWidget> had_keys_;
    QElapsedTimer clock_;
    std::vector<Held> held_;
};

class DialogWindows : public Windows {
public:
    int message(const QString& text, int flags, const QString& caption) override
    {
        const QPointer<QWidget> had_focus = focus_before_a_window();
        QMessageBox box(QApplication::activeWindow());
        const std::vector<BoxButton> buttons = dress_message_box(box, text, flags, caption);
        std::optional<KeysHeldBack> typed_on;
        if (raised_by_itself()) typed_on.emplace(had_focus);
        const auto clicked = QMessageBox::StandardButton(box.exec());
        give_focus_back(had_focus);
        if (typed_on) typed_on->give_back();
        for (const BoxButton& b : buttons) if (b.button == clicked) return b.answer;
        return closing_answer(flags);
    }

    bool raised_by_itself() const override { return forms::Application::running_by_itself(); }

    QString input(const QString& prompt, const QString& caption, const QString& default_text, int left_twips,
                  int top_twips, bool secret) override
    {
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

    QString choose(Chooser kind, const QString& caption, const QString& filter, const QString& dir) override
    {
        switch (kind) {
        case Chooser::open_file:
            return run_file_dialog(caption, dir, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
        case Chooser::save_file:
            return run_file_dialog(caption, dir, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
        case Chooser::folder:
            break;
        }
        return run_file_dialog(caption, dir, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen);
    }

    std::unique_ptr<ProgressWindow> progress(const QString& caption, const QString& text) override
    {
        return std::make_unique<ProgressDialog>(caption, text);
    }

    std::unique_ptr<Notice> notice(const QString& text) override
    {
        // A process without a GUI (a QCoreApplication only) shows none.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
        return std::make_unique<NoticeWindow>(text);
    }

    std::unique_ptr<ActiveWindow> active_window() override { return std::make_unique<KeptWindow>(); }

    void close_all() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
            else if (auto* f = qobject_cast<Form*>(w); f && f->is_modal_open()) f->hide();
        }
    }
};

}

void use_windows() { set_windows(std::make_unique<DialogWindows>()); }

}

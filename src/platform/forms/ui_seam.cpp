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
        if (seam().answers.empty()) return default_answer(flags);
        const int a = seam().answers.front();
        seam().answers.pop_front();
        return a;
    }
    if (program_ending()) return closing_answer(flags);
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (flags & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct B { QMessageBox::StandardButton b; int answer; };
    std::vector<B> buttons;
    switch (flags & 7) {
    case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore: buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}; break;
    case vbYesNoCancel: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const B& b : buttons) set |= b.b;
    box.setStandardButtons(set);
    const size_t def = size_t((flags & 0xF00) / 256);
    box.setDefaultButton(buttons[def < buttons.size() ? def : 0].b);
    // The title is not cut short: the box is at least as wide as its title with the
    // window's own buttons beside it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QFontMetrics fm(box.font());
        const int title_px = fm.horizontalAdvance(caption) * 5 / 4 + 8 * fm.averageCharWidth() + 96;
        grid->addItem(new QSpacerItem(title_px, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    const auto clicked = QMessageBox::StandardButton(box.exec());
    for (const B& b : buttons) if (b.b == clicked) return b.answer;
    return closing_answer(flags);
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
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(default_text);
    box.setInputMode(QInputDialog::TextInput);
    if (secret) box.setTextEchoMode(QLineEdit::Password);
    if (left_twips >= 0 && top_twips >= 0) box.move(left_twips / 15, top_twips / 15);
    if (box.exec() != QDialog::Accepted) return QString();
    return box.textValue();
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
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

#include "screens/common/date_boxes.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/platform/guard.h"
#include "engine/platform/operator_seam.h"
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {
// A date box takes what is typed from its first digit on, over the date it holds, however
// the operator or the form moved the focus to it (a form's own setFocus leaves the cursor
// where it was, often past the mask); a click into a box holding a date leaves the cursor
// where it was put. The focus coming back to the box (a message closed, the window or a
// popup left) leaves a date half typed where the typing stopped.
//
// Whatever room its form's layout leaves it, the box keeps enough width for its whole date in
// its own font.
class BlankDateCursor : public QObject {
public:
    using QObject::QObject;
    static void keep_room_for_date(QLineEdit* box)
    {
        const int need = box->fontMetrics().horizontalAdvance(QStringLiteral("00-00-0000")) + 16;
        if (box->minimumWidth() < need) box->setMinimumWidth(need);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::Polish)
            keep_room_for_date(static_cast<QLineEdit*>(watched));
        if (e->type() == QEvent::FocusIn) {
            auto* box = static_cast<QLineEdit*>(watched);
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            const bool moved_in = reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason &&
                                  reason != Qt::PopupFocusReason;
            if (masked_date_is_blank(box) || moved_in) box->setCursorPosition(0);
        }
        return false;
    }
};
}

void make_masked_date_box(QLineEdit* box)
{
    box->setInputMask(QString::fromLatin1(date_input_mask));
    box->installEventFilter(new BlankDateCursor(box));
    BlankDateCursor::keep_room_for_date(box);
}

namespace {
// Counts the digits typed into a date picker from its day on. The picker itself shows
// them as they come; the eighth sets the whole date, so a day the month shown on the way
// cannot hold (31 while the picker still shows April) is not cut to that month's last.
class DatePickerTyping : public QObject {
public:
    explicit DatePickerTyping(QDateEdit* picker) : QObject(picker), picker_(picker) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn:
            fresh_ = static_cast<QFocusEvent*>(e)->reason() != Qt::MouseFocusReason;
            typed_.clear();
            break;
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
            fresh_ = false;
            typed_.clear();
            break;
        case QEvent::KeyPress:
            return key_press(static_cast<QKeyEvent*>(e));
        default:
            break;
        }
        return false;
    }

private:
    bool key_press(QKeyEvent* k)
    {
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // Tab and Shift+Tab move between the form's fields, as from any date box, not
            // between the day, month and year.
            picker_->setCurrentSection(k->key() == Qt::Key_Tab ? QDateTimeEdit::YearSection
                                                              : QDateTimeEdit::DaySection);
            fresh_ = false;
            typed_.clear();
            return false;
        }
        const QString text = k->text();
        const bool digit = text.size() == 1 && text.at(0).isDigit() &&
                           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (!digit) {
            // Arrows, Backspace and the like edit the picker as it stands; Shift alone
            // (and the other modifiers) ends nothing.
            if (k->key() != Qt::Key_Shift && k->key() != Qt::Key_Control && k->key() != Qt::Key_Alt) {
                fresh_ = false;
                typed_.clear();
            }
            return false;
        }
        if (typed_.isEmpty()) {
            if (fresh_) picker_->setCurrentSection(QDateTimeEdit::DaySection);
            fresh_ = false;
            // Typing in the month or the year the operator chose is the picker's own.
            if (picker_->currentSection() != QDateTimeEdit::DaySection) return false;
            picker_->setSelectedSection(QDateTimeEdit::DaySection);
            before_ = picker_->date();
        }
        typed_ += text;
        if (typed_.size() < 8) return false;
        const QDate date = QDate::fromString(typed_, "ddMMyyyy");
        typed_.clear();
        if (date.isValid() && date >= picker_->minimumDate() && date <= picker_->maximumDate()) {
            picker_->setDate(date);
        } else {
            picker_->setDate(before_);
            ui::msg_box("Enter Valid Date");
        }
        // As after a date typed section by section, the year is current, so Tab moves on
        // to the next field; a date typed next starts at the day again.
        picker_->setCurrentSection(QDateTimeEdit::YearSection);
        fresh_ = true;
        return true;
    }

    QDateEdit* picker_;
    QString typed_;
    QDate before_;
    bool fresh_ = false;
};
}

void make_date_picker(QDateEdit* picker)
{
    picker->setDisplayFormat("dd-MM-yyyy");
    picker->setCalendarPopup(true);
    auto* typing = new DatePickerTyping(picker);
    picker->installEventFilter(typing);
    // A click lands on the picker's own text box.
    for (QLineEdit* text : picker->findChildren<QLineEdit*>()) text->installEventFilter(typing);
}

void select_day_of_date_box(QLineEdit* box)
{
    QTimer::singleShot(0, box, forms::guarded([box] { box->setSelection(0, 2); }));
}

QString masked_date_text(const QLineEdit* box)
{
    return box->inputMask().isEmpty() ? box->text() : box->displayText();
}

bool masked_date_is_blank(const QLineEdit* box)
{
    return masked_date_text(box) == QLatin1String(blank_masked_date);
}

QDate date_in_box(const QLineEdit* box) { return QDate::fromString(masked_date_text(box), "dd-MM-yyyy"); }

namespace {
// A completed date into its box: a refused one shows while its message is up (the box as
// it was, or the date as completed), then the box is emptied to `emptied`.
void put_completed_date(QLineEdit* box, const QString& shown, const CompletedDate& done, const QString& emptied)
{
    if (done.refusal.isEmpty()) {
        box->setText(done.text);
        return;
    }
    if (done.text != shown) box->setText(done.text);
    ui::msg_box(done.refusal, done.refusal_flags, done.refusal_title);
    if (done.empties) box->setText(emptied);
}
}

void check_masked_date(QLineEdit* box)
{
    const QString shown = masked_date_text(box);
    if (const std::optional<CompletedDate> done = complete_masked_date(session().year_from, session().year_to, app_state().last_entered_month, shown))
        put_completed_date(box, shown, *done, box->inputMask().isEmpty() ? QString::fromLatin1(blank_masked_date) : QString());
}

void complete_date(QLineEdit* box)
{
    const QString shown = box->text();
    if (const std::optional<CompletedDate> done = complete_typed_date(session().year_from, session().year_to, app_state().last_entered_month, shown)) put_completed_date(box, shown, *done, QString());
}

void show_proposed_day(QLineEdit* box)
{
    box->setText(proposed_day(session().year_from, session().year_to).toString("dd-MM-yyyy"));
}

#include "common/mdl_dates.h"
#include "platform/forms/guard.h"
#include "common/app_state.h"
#include "common/mdl_field_checks.h"
#include "common/mdl_format.h"
#include "platform/forms/ui_seam.h"
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>
#include <stdexcept>

namespace {

QString two_digits(int v) { return QString::number(v).rightJustified(2, '0'); }

// The year a completed date of this month takes in the working financial year.
QString year_for_month(int month)
{
    const AppState& s = g();
    const int year = (month >= 4 && month <= 12) ? s.year_from.year() : s.year_to.year();
    return QString::number(year).rightJustified(4, '0');
}

void remember_system_month_if_unset()
{
    if (g().last_entered_month == 0) g().last_entered_month = QDate::currentDate().month();
}

QDate strict_date(const QString& text) { return QDate::fromString(text, "dd-MM-yyyy"); }

// A date typed straight through, ddmmyyyy: its day, month and year.
const QRegularExpression straight_date("^(\\d{2})(\\d{2})(\\d{4})$");

bool is_separator(QChar c)
{
    return c == '.' || c == '-' || c == '_' || c == '/' || c == ' ';
}

}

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

QDate date_in_box(const QLineEdit* box) { return strict_date(masked_date_text(box)); }

void check_masked_date(QLineEdit* box)
{
    QString text = masked_date_text(box);
    if (text == QLatin1String(blank_masked_date)) return;
    try {
        text = text.leftJustified(10, '_', true);
        text = two_digits(int(read_leading_whole_number(text.left(2)))) + text.mid(2);
        remember_system_month_if_unset();
        const QString month_part = text.mid(3, 2);
        const int typed_month = int(read_leading_whole_number(month_part));
        if (month_part.contains('_') || typed_month > 12) {
            const int month = (typed_month == 0 || typed_month > 12) ? g().last_entered_month : typed_month;
            text = text.left(3) + two_digits(month) + "-____";
        }
        text = text.left(6) + year_for_month(int(read_leading_whole_number(text.mid(3, 2))));
        const QDate d = strict_date(text);
        if (d.isValid()) {
            box->setText(text);
            g().last_entered_month = d.month();
            return;
        }
        ui::msg_box("Enter Valid Date");
        box->setText(box->inputMask().isEmpty() ? QString::fromLatin1(blank_masked_date) : QString());
    } catch (const std::exception& e) {
        ui::msg_box(QString::fromUtf8(e.what()), ui::vbCritical, "Error");
    }
}

QDate day_in_working_year(const QDate& day)
{
    const AppState& s = g();
    if (!day.isValid() || !s.year_from.isValid() || !s.year_to.isValid()) return day;
    if (day >= s.year_from && day <= s.year_to) return day;
    const int year = year_for_month(day.month()).toInt();
    const QDate same(year, day.month(), day.day());
    return same.isValid() ? same : QDate(year, day.month(), 28);
}

void complete_date(QLineEdit* box)
{
    QString typed = box->text();
    if (typed.isEmpty()) return;
    // A date typed straight through is its day and month; its year follows as any other's.
    if (const auto m = straight_date.match(typed); m.hasMatch()) typed = m.captured(1) + "-" + m.captured(2);
    remember_system_month_if_unset();

    int day = 0, month = 0;
    bool day_read = false, month_read = false;
    QString rest = typed;
    while (!(day_read && month_read) && !rest.isEmpty()) {
        QString part;
        bool at_separator = true;
        bool last = false;
        if (rest.size() >= 3) {
            qsizetype sep = -1;
            for (qsizetype i = 0; i < rest.size() && sep < 0; ++i)
                if (is_separator(rest.at(i))) sep = i;
            if (sep < 0) break;  // three or more characters without a separator: nothing more is read
            part = rest.left(sep);
            rest = rest.mid(sep + 1);
        } else if (is_separator(rest.at(0))) {
            rest = rest.mid(1);
        } else {
            part = rest;
            rest.clear();
            at_separator = false;
            last = true;
        }
        const qint64 v = read_leading_whole_number(part);
        if (v == 0) continue;  // the field stays unread for the next part
        // A kept value has at most two digits: only the last part can be longer than
        // its field allows unrefused, and the last part is one or two characters.
        if (!day_read) {
            day = int(v);
            day_read = true;
            if (at_separator && v > 31) {
                ui::msg_box("Enter Valid Date...");
                box->clear();
                return;
            }
        } else {
            month = int(v);
            month_read = true;
            if (at_separator && v > 12) {
                ui::msg_box("Enter Valid Month...");
                box->clear();
                return;
            }
        }
        if (last) break;
    }

    AppState& s = g();
    if (month >= 1 && month <= 12) s.last_entered_month = month;
    const QString text = two_digits(day) + "-" + two_digits(s.last_entered_month) + "-" +
                         year_for_month(s.last_entered_month);
    box->setText(text);
    if (!strict_date(text).isValid()) {
        ui::msg_box("This is Not a Valid Date........");
        box->clear();
        return;
    }
    if (month > 12) {
        ui::msg_box("This is Not a Valid Date........");
        box->clear();
    }
}

QDate date_only(const QDateTime& value) { return value.date(); }

QDate read_typed_date(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty()) return QDate();
    static const QRegularExpression day_first(
        "^(\\d{1,2})[-/. ]+(\\d{1,2}|[A-Za-z]{3,9})(?:[-/. ]+(\\d{1,4}))?$");
    static const QRegularExpression year_first("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$");
    if (const auto m = year_first.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = straight_date.match(text); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const auto m = day_first.match(text);
    if (!m.hasMatch()) return QDate();
    const int day = m.captured(1).toInt();
    int month = 0;
    const QString month_text = m.captured(2);
    if (month_text.at(0).isDigit()) {
        month = month_text.toInt();
    } else {
        const QLocale c(QLocale::English);
        for (int i = 1; i <= 12 && month == 0; ++i) {
            if (month_text.compare(c.monthName(i, QLocale::ShortFormat), Qt::CaseInsensitive) == 0 ||
                month_text.compare(c.monthName(i, QLocale::LongFormat), Qt::CaseInsensitive) == 0)
                month = i;
        }
        if (month == 0) return QDate();
    }
    int year = QDate::currentDate().year();
    if (m.hasCaptured(3)) {
        const QString y = m.captured(3);
        year = y.toInt();
        if (y.size() <= 2) year += year < 30 ? 2000 : 1900;
        else if (year < 100) return QDate();
    }
    return QDate(year, month, day);
}

std::optional<MonthPeriod> month_period(int position, int first_month, const QString& start_year,
                                        const QString& end_year)
{
    const int count = 12 - first_month + 4;  // up to March
    if (position < 0 || position >= count) return std::nullopt;
    const int month = (first_month - 1 + position) % 12 + 1;
    const QString year = month <= 3 ? end_year : start_year;
    int last = QDate(2001, month, 1).daysInMonth();
    if (month == 2) last = is_leap_year(end_year) ? 29 : 28;
    const QString mm = QString("%1").arg(month, 2, 10, QChar('0'));
    return MonthPeriod{"01-" + mm + "-" + year, QString::number(last) + "-" + mm + "-" + year};
}

/*
 * Turns what an operator types into full dates under two year rules. The two completions build
 * "dd-MM-yyyy" text whose year comes from year_for_month, check it with strict_date, and share the
 * caller's last_entered_month, which they fill from the system date while it is 0.
 * day_in_working_year applies the same year rule to a QDate. read_typed_date instead takes the
 * year from the text or the system date, and is_leap_year, and through it month_period, relies on
 * that reading.
 */
#include "engine/common/mdl_dates.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/operator_seam.h"
#include <QLocale>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Pads but never cuts: 5 gives "05", while 123 stays "123" and makes the date text fail
// strict_date.
QString two_digits(int v) { return QString::number(v).rightJustified(2, '0'); }

// The year a completed date of this month takes in the working financial year.
QString year_for_month(const QDate& year_from, const QDate& year_to, int month)
{
    // For a working year from April 2023 to March 2024, month 11 gives 2023 and month 2 gives
    // 2024; a month outside 1 to 12 also falls to year_to.
    const int year = (month >= 4 && month <= 12) ? year_from.year() : year_to.year();
    return QString::number(year).rightJustified(4, '0');
}

void remember_system_month_if_unset(int& last_entered_month)
{
    if (last_entered_month == 0) last_entered_month = QDate::currentDate().month();
}

// A day the month lacks gives an invalid date and does not roll over into the next month.
QDate strict_date(const QString& text) { return QDate::fromString(text, "dd-MM-yyyy"); }

// A date typed straight through, ddmmyyyy: its day, month and year.
const QRegularExpression straight_date("^(\\d{2})(\\d{2})(\\d{4})$");

bool is_separator(QChar c)
{
    return c == '.' || c == '-' || c == '_' || c == '/' || c == ' ';
}

}

// With 6 as the last month and a working year starting in April 2023, "05-__-____" gets month 06
// and then year 2023: "05-06-2023".
std::optional<CompletedDate> complete_masked_date(const QDate& year_from, const QDate& year_to, int& last_entered_month,
                                                  const QString& shown)
{
    QString text = shown;
    if (text == QLatin1String(blank_masked_date)) return std::nullopt;
    try {
        // Padding or cutting to exactly ten characters keeps the fixed positions below valid: day
        // at 0, month at 3, year at 6.
        text = text.leftJustified(10, '_', true);
        text = two_digits(int(read_leading_whole_number(text.left(2)))) + text.mid(2);
        remember_system_month_if_unset(last_entered_month);
        const QString month_part = text.mid(3, 2);
        const int typed_month = int(read_leading_whole_number(month_part));
        // A month above 12 is replaced by the last month, not refused. A fully typed "00" skips
        // this branch and is refused by strict_date.
        if (month_part.contains('_') || typed_month > 12) {
            const int month = (typed_month == 0 || typed_month > 12) ? last_entered_month : typed_month;
            text = text.left(3) + two_digits(month) + "-____";
        }
        // Whatever stood in the year's place is dropped, so a year typed by hand has no effect.
        text = text.left(6) + year_for_month(year_from, year_to, int(read_leading_whole_number(text.mid(3, 2))));
        const QDate d = strict_date(text);
        if (d.isValid()) {
            last_entered_month = d.month();
            return CompletedDate{text};
        }
        // Hands back the characters as shown, not the partly completed text; last_entered_month
        // does not take the refused date's month.
        return CompletedDate{shown, "Enter Valid Date", ui::vbOKOnly, QString(), true};
    } catch (const std::exception& e) {
        return CompletedDate{shown, QString::fromUtf8(e.what()), ui::vbCritical, "Error", false};
    }
}

QDate day_in_working_year(const QDate& year_from, const QDate& year_to, const QDate& day)
{
    if (!day.isValid() || !year_from.isValid() || !year_to.isValid()) return day;
    if (day >= year_from && day <= year_to) return day;
    const int year = year_for_month(year_from, year_to, day.month()).toInt();
    const QDate same(year, day.month(), day.day());
    // Day and month come from a valid date, so only 29 February can fail here: 29-02-2024 in the
    // working year 2022-23 becomes 28-02-2023.
    return same.isValid() ? same : QDate(year, day.month(), 28);
}

QDate proposed_day(const QDate& year_from, const QDate& year_to)
{
    return day_in_working_year(year_from, year_to, QDate::currentDate());
}

// Reads up to two numbers, day then month, and ignores what follows: "5.6.24" gives day 5 and
// month 6, and "24" is never looked at.
std::optional<CompletedDate> complete_typed_date(const QDate& year_from, const QDate& year_to, int& last_entered_month,
                                                 const QString& text_typed)
{
    QString typed = text_typed;
    if (typed.isEmpty()) return std::nullopt;
    // A date typed straight through is its day and month; its year follows as any other's.
    if (const auto m = straight_date.match(typed); m.hasMatch()) typed = m.captured(1) + "-" + m.captured(2);
    remember_system_month_if_unset(last_entered_month);

    int day = 0, month = 0;
    bool day_read = false, month_read = false;
    QString rest = typed;
    // Each pass shortens `rest`, so the loop ends even when the parts give no number.
    while (!(day_read && month_read) && !rest.isEmpty()) {
        QString part;
        bool at_separator = true;
        bool last = false;
        if (rest.size() >= 3) {
            qsizetype sep = -1;
            for (qsizetype i = 0; i < rest.size() && sep < 0; ++i)
                if (is_separator(rest.at(i))) sep = i;
            // "1206" stops here with day still 0, and the resulting "00-..." is refused at the
            // end.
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
        // So "0-5" takes 5 as the day, not as the month.
        if (v == 0) continue;  // the field stays unread for the next part
        // A kept value has at most two digits: only the last part can be longer than
        // its field allows unrefused, and the last part is one or two characters.
        if (!day_read) {
            day = int(v);
            day_read = true;
            // Tests v, not the narrowed day, so a number too large for an int is refused too. A
            // last part such as "45" is left to strict_date below.
            if (at_separator && v > 31) {
                return CompletedDate{text_typed, "Enter Valid Date...", ui::vbOKOnly, QString(), true};
            }
        } else {
            month = int(v);
            month_read = true;
            if (at_separator && v > 12) {
                return CompletedDate{text_typed, "Enter Valid Month...", ui::vbOKOnly, QString(), true};
            }
        }
        if (last) break;
    }

    // Happens before the date is checked: "31-6" is refused, yet 6 becomes the last month.
    if (month >= 1 && month <= 12) last_entered_month = month;
    const QString text = two_digits(day) + "-" + two_digits(last_entered_month) + "-" +
                         year_for_month(year_from, year_to, last_entered_month);
    // The text is built from last_entered_month, so for "5-13" it may be a valid date of the last
    // month; the test on `month` is what refuses it.
    if (!strict_date(text).isValid() || month > 12)
        return CompletedDate{text, "This is Not a Valid Date........", ui::vbOKOnly, QString(), true};
    return CompletedDate{text};
}

QDate date_only(const QDateTime& value) { return value.date(); }

QDate read_typed_date(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty()) return QDate();
    // Separators may repeat or mix here, so "5 - 6" is read. The three patterns cannot match the
    // same text, so the order they are tried in does not matter.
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
        // English names whatever the machine's locale; just the short or the full name counts, so
        // "janu" gives an invalid date.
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
        // The count of digits decides, not the value: "05" is 2005 and "30" is 1930, but "005" is
        // refused as a year below 100.
        if (y.size() <= 2) year += year < 30 ? 2000 : 1900;
        else if (year < 100) return QDate();
    }
    return QDate(year, month, day);
}

bool is_leap_year(const QString& year)
{
    if (year.isEmpty()) return false;
    // Two-digit years follow read_typed_date's rule, so "24" is tested as 2024.
    return read_typed_date("29-2-" + year).isValid();
}

std::optional<MonthPeriod> month_period(int position, int first_month, const QString& start_year,
                                        const QString& end_year)
{
    // A list starting at 4 has 12 months, one starting at 7 has 9.
    const int count = 12 - first_month + 4;  // up to March
    if (position < 0 || position >= count) return std::nullopt;
    // Wraps past December: first month 4 at position 9 gives (3 + 9) % 12 + 1 = 1, January.
    const int month = (first_month - 1 + position) % 12 + 1;
    const QString year = month <= 3 ? end_year : start_year;
    // 2001 serves just for month lengths that do not vary by year; February is set on the next
    // line.
    int last = QDate(2001, month, 1).daysInMonth();
    if (month == 2) last = is_leap_year(end_year) ? 29 : 28;
    const QString mm = QString("%1").arg(month, 2, 10, QChar('0'));
    return MonthPeriod{"01-" + mm + "-" + year, QString::number(last) + "-" + mm + "-" + year};
}

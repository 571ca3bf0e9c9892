/*
 * Decides what an entry field may hold, both while it is typed and once it is complete. For number
 * boxes, judge_number_key filters the typed characters, builds the text as it would stand and asks
 * refused_number_text for a reason to refuse it; both rest on is_number_start, which accepts
 * unfinished numbers. The finished-text checks therefore also demand a digit. No state is kept
 * between calls.
 */
#include "engine/common/mdl_field_checks.h"
#include "engine/platform/schema_base.h"
#include <QChar>
#include <QRegularExpression>

namespace {

// What a number box may hold while it is being typed: the start of a number of its kind,
// with at most `places` digits after the point (any number when `places` is below 0).
bool is_number_start(const QString& text, NumberKind kind, bool allow_negative, int places = -1)
{
    static const QRegularExpression whole(QStringLiteral("^-?\\d*$"));
    static const QRegularExpression decimal(QStringLiteral("^-?\\d*\\.?\\d*$"));
    if (!allow_negative && text.startsWith('-')) return false;
    if (!(kind == NumberKind::Count ? whole : decimal).match(text).hasMatch()) return false;
    const qsizetype point = text.indexOf('.');
    // With places 2, "12.345" has 6 - 2 - 1 = 3 digits after the point and fails; "12." has 0 and
    // passes.
    return places < 0 || point < 0 || text.size() - point - 1 <= places;
}

// The characters of a typed text that can be part of a number: the digits, the point and
// the minus. Any other character typed into a number box (a letter, a space, a comma) is
// dropped without a word.
QString number_characters(const QString& typed)
{
    QString kept;
    for (const QChar c : typed)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-')) kept += c;
    return kept;
}

}

int default_number_places(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Count: return 0;
    case NumberKind::Amount: return 2;
    case NumberKind::Rate:
    case NumberKind::Weight: return 4;
    }
    return 4;
}

QString refused_number_text(const QString& text, NumberKind kind, bool allow_negative, int places, const QString& caption)
{
    if (is_number_start(text, kind, allow_negative, places)) return QString();
    const QString field = " in " + caption + " Column";
    // Each test from here on lifts one limit and tries again, so the limit whose lifting lets the
    // text pass names the reason. A Count box given "1.5" passes as an Amount and gets the
    // whole-number message; an Amount box with places 2 given "1.234" passes without a places
    // limit and gets the decimal-places one.
    if (!allow_negative && text.startsWith('-') && is_number_start(text, kind, true, places))
        return "Negative Values are not Allowed" + field;
    if (kind == NumberKind::Count && is_number_start(text, NumberKind::Amount, allow_negative))
        return "Only Whole Numbers are Allowed" + field;
    if (is_number_start(text, kind, allow_negative))
        return QString("Only %1 Decimal Places are Allowed").arg(places) + field;
    return "Only Numbers are Allowed" + field;
}

NumberKey judge_number_key(QString text, int at, int selected, const QString& typed, NumberKind kind,
                           bool allow_negative, int places, const QString& caption)
{
    const QString kept = number_characters(typed);
    if (kept.isEmpty()) return {};
    // The text is a copy, so the box itself is untouched. Typing "3a" at 1 over 2 characters of
    // "12.5" keeps "3", leaves "15" after the removal and judges "135".
    text.remove(at, selected);
    text.insert(at, kept);
    const QString refusal = refused_number_text(text, kind, allow_negative, places, caption);
    if (!refusal.isEmpty()) return {QString(), refusal};
    return {kept, QString()};
}

int filter_keypress(int& key_ascii, const QString& kind)
{
    // Tested before the kinds, so that even "Cbo", which drops every other key, lets Backspace
    // through.
    if (key_ascii == 8) return key_ascii;
    const auto upper = [](int k) { return k > 0 && k < 0x10000 ? int(QChar(k).toUpper().unicode()) : k; };
    if (kind == QLatin1String("Num")) return key_ascii >= '0' && key_ascii <= '9' ? key_ascii : 0;
    if (kind == QLatin1String("Amt"))
        return (key_ascii >= '0' && key_ascii <= '9') || key_ascii == '.' ? key_ascii : 0;
    if (kind == QLatin1String("Chr")) {
        key_ascii = upper(key_ascii);
        return key_ascii == ' ' || (key_ascii >= 'A' && key_ascii <= 'Z') ? key_ascii : 0;
    }
    if (kind == QLatin1String("Cbo")) return 0;
    return upper(key_ascii);
}

bool text_is_number(const QString& text)
{
    static const QRegularExpression number("^[+-]?\\s*(\\d{1,3}(,\\d+)*|\\d+)?(\\.\\d*)?$");
    const QString t = text.trimmed();
    // Every part of the pattern is optional, so "-" or "." alone would match without this demand
    // for a digit.
    if (t.isEmpty() || !t.contains(QRegularExpression("\\d"))) return false;
    return number.match(t).hasMatch();
}

bool text_is_number_of_kind(const QString& text, NumberKind kind, bool allow_negative)
{
    const QString t = text.trimmed();
    if (!t.contains(QRegularExpression(QStringLiteral("\\d")))) return false;
    return is_number_start(t, kind, allow_negative);
}

int column_length(const QString& table, const QString& column) { return schema::text_length(table, column); }

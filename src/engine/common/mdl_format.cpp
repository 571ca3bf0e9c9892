/*
 * Turns typed text into money or weight, and turns money, weights and names into the text that
 * screens and prints show. Amounts are counted in whole ten-thousandths, so splitting and rounding
 * are integer steps; a double is brought to that scale first, except in the fifteen-digit number
 * text. The fixed-decimal writers round first, then build the digits of the magnitude and treat
 * the sign apart. The name cleaners work on text alone, and only the party clean-up reaches the
 * database, putting stored rows through the same cleaning.
 */
#include "engine/common/mdl_format.h"
#include "engine/common/heads/heads.h"
#include "engine/platform/db.h"
#include <algorithm>
#include <cmath>

// "-12.34567" gathers whole 12 and frac 3456, and the fifth decimal 7 sets round_up: 120000 + 3456
// + 1 = 123457 units, negated to -12.3457.
Money read_leading_number(const QString& text)
{
    // Read in place, as Money::from_text reads the sign-less digits and point gathered
    // here: at most 14 whole digits (more read as 0), four places, the fifth rounding the
    // fourth half away from zero. The prints read every amount of a year's rows so.
    bool negative = false, seen_sign = false, seen_digit = false, seen_point = false;
    qint64 whole = 0, frac = 0;
    int whole_digits = 0, places = 0;
    bool round_up = false;
    for (QChar c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        // A sign counts once and only before any digit or point, so "5-3" reads as 5 and "--5" as
        // 0.
        if ((c == '-' || c == '+') && !seen_sign && !seen_digit && !seen_point) {
            seen_sign = true;
            negative = c == '-';
            continue;
        }
        if (c == '.' && !seen_point) {
            seen_point = true;
            continue;
        }
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            seen_digit = true;
            const int digit = c.unicode() - '0';
            if (!seen_point) {
                // The count runs on past 14 while whole stops growing, which keeps whole * kScale
                // below 10^18 and inside a qint64. Leading zeros count as digits too.
                if (++whole_digits <= 14) whole = whole * 10 + digit;
            } else {
                // Only the fifth decimal decides the rounding; later ones are passed over, so
                // 0.123449 stays 0.1234.
                if (places < 4) frac = frac * 10 + digit;
                else if (places == 4) round_up = digit >= 5;
                ++places;
            }
            continue;
        }
        break;
    }
    if (!seen_digit || whole_digits > 14) return Money();
    // A short fraction is brought up to ten-thousandths: "1.5" holds frac 5, which becomes 5000.
    for (int i = std::min(places, 4); i < 4; ++i) frac *= 10;
    // Rounding is added to the magnitude before the sign, so it goes away from zero and carries by
    // itself: 0.99995 is 9999 + 1 = 10000 units, exactly 1.
    const qint64 units = whole * Money::kScale + frac + (round_up ? 1 : 0);
    return Money::from_units(negative ? -units : units);
}

Weight read_leading_weight(const QString& text) { return Weight::from_units(read_leading_number(text).units()); }

qint64 read_leading_whole_number(const QString& text, Money::Rounding rounding)
{
    // Rounding to no places leaves a multiple of kScale, so the division loses nothing.
    return read_leading_number(text).round(0, rounding).units() / Money::kScale;
}

namespace {
// An amount already rounded to two places, with at least `min_whole_digits` digits before
// the point (0: none for an amount below 1). The ledgers write thousands of these.
QString two_places_text(Money rounded, int min_whole_digits)
{
    const qint64 u = rounded.units();
    // The caller has rounded to two places, so dividing the units by 100 is exact; on an unrounded
    // amount it would cut off the rest.
    const quint64 cents = quint64(u < 0 ? -u : u) / 100;
    char buf[32];
    int n = 0;
    if (u < 0) buf[n++] = '-';
    const quint64 whole = cents / 100;
    char digits[24];
    int d = 0;
    // Digits come out lowest first, so the padding zeros are added at the high end and the whole
    // run is then copied backwards: 5 with two digits wanted is held as "5", "0" and written "05".
    // A whole part of 0 gives no digit here, which leaves ".50" when none is asked for.
    for (quint64 w = whole; w > 0; w /= 10) digits[d++] = char('0' + w % 10);
    while (d < min_whole_digits) digits[d++] = '0';
    while (d > 0) buf[n++] = digits[--d];
    buf[n++] = '.';
    buf[n++] = char('0' + (cents % 100) / 10);
    buf[n++] = char('0' + cents % 10);
    return QString::fromLatin1(buf, n);
}
}

QString format_00_00(Money amount, Money::Rounding rounding)
{
    return two_places_text(amount.round(2, rounding), 2);
}

QString format_00_0(double value)
{
    // The sign is left off until the end, so that the place of the point counts digits only: "5.5"
    // has it at 1 and gets a zero, "147.7" at 3 and does not.
    const Money rounded = Money::from_double(value).round(1);
    QString text = rounded.abs().to_string(1);
    if (text.indexOf('.') < 2) text.prepend('0');
    return rounded < Money() ? '-' + text : text;
}
QString format_00_0(Weight value) { return format_00_0(value.to_double()); }
// The unit count is carried over unchanged, which relies on Weight and Money having the same
// scale.
QString format_00_00(Weight kg) { return format_00_00(Money::from_units(kg.units())); }
QString format_0_00(Money amount) { return two_places_text(amount.round(2), 1); }
QString format_dot_00(Money amount) { return two_places_text(amount.round(2), 0); }

QString format_dot_0(Money value)
{
    const Money rounded = value.round(1);
    QString text = rounded.abs().to_string(1);
    // Only a lone zero before the point goes; "10.5" does not start with "0." and is kept whole.
    if (text.startsWith("0.")) text.remove(0, 1);
    return rounded < Money() ? '-' + text : text;
}

QString plain_number_text(Money value)
{
    // to_string always writes the point, so only zeros after it are dropped.
    QString text = value.to_string(4);
    while (text.endsWith('0')) text.chop(1);
    // The point stops the loop above, so the zeros of a whole number survive: 100 goes from
    // "100.0000" to "100." to "100".
    if (text.endsWith('.')) text.chop(1);
    return text;
}

namespace {
// Indian grouping of a run of digits: the last three, then groups of two.
QString group_indian(const QString& whole)
{
    // Expects digits without a sign. "1234567" starts as "567", takes "34," and then "12," in
    // front, giving "12,34,567"; an odd count leaves a single digit in the first group.
    if (whole.size() <= 3) return whole;
    QString out = whole.right(3);
    int end = whole.size() - 3;
    while (end > 0) {
        const int start = end >= 2 ? end - 2 : 0;
        out.prepend(whole.mid(start, end - start) + ',');
        end = start;
    }
    return out;
}
}

QString format_amount(Money value, int decimals, bool leading_digit, bool no_minus, bool grouping)
{
    if (decimals < 0) decimals = 0;
    // The sign is taken before rounding, so -0.004 at two places is written " - 0.00", where
    // format_00_00 drops the sign.
    const bool negative = value < Money();
    const Money rounded = value.abs().round(std::min(decimals, 4));
    const QString plain = rounded.to_string(std::min(decimals, 4));
    const int point = plain.indexOf('.');
    QString whole = point < 0 ? plain : plain.left(point);
    QString fraction = point < 0 ? QString() : plain.mid(point + 1);
    // Money holds four decimals, so any places asked for beyond them are filled with zeros.
    if (decimals > 4) fraction = fraction.leftJustified(decimals, '0');

    if (grouping) whole = group_indian(whole);
    // With no decimals the "0" stays even without leading_digit, or the text would be empty.
    if (whole == "0" && !leading_digit && decimals > 0) whole.clear();

    QString text = decimals > 0 ? whole + '.' + fraction : whole;
    if (negative && !no_minus) text.prepend(" - ");
    return text;
}

QString format_amount(const QString& value, int decimals, bool leading_digit, bool no_minus, bool grouping)
{
    return format_amount(read_leading_number(value), decimals, leading_digit, no_minus, grouping);
}

QString format_amount(double value, int decimals, bool leading_digit, bool no_minus, bool grouping)
{
    return format_amount(Money::from_double(value), decimals, leading_digit, no_minus, grouping);
}

QuintalSplit split_quintals(double weight_kg, int decimals)
{
    // An infinite or NaN weight has no digits to split and gives 0 and 0.
    if (!std::isfinite(weight_kg)) return {};
    // The weight as the decimal its double shows (binary noise gone), rounded once.
    const qint64 units = Money(1).times(std::abs(weight_kg), std::clamp(decimals, 0, 4),
                                        Money::Rounding::HalfAwayFromZero).units();
    // A quintal is 1,000,000 units: 250.5 kg is 2,505,000 units, so 2 quintals and 505,000 units,
    // or 50.5 kg, are left.
    const qint64 per_quintal = 100 * Money::kScale;
    return {double(units / per_quintal), Money::from_units(units % per_quintal).to_double()};
}

WeightSplit split_quintals(Weight weight, int decimals)
{
    const qint64 units = weight.abs().round(std::clamp(decimals, 0, 4)).units();
    const qint64 per_quintal = Weight::quintals(1).units();
    return {units / per_quintal, Weight::from_units(units % per_quintal)};
}

QuintalWeight weight_in_quintals(double weight_kg)
{
    const QuintalSplit exact = split_quintals(weight_kg, 4);
    QuintalWeight w;
    w.weight_quintals = exact.quintals;
    w.weight_quintals_count = int(exact.quintals);
    w.weight_kg = exact.kg;
    w.weight_kg_rest = exact.kg;

    // The weight is split a second time at the shown decimal, because rounding the kilograms of
    // the first split could write 100.0 after the dash.
    const QuintalSplit shown = split_quintals(weight_kg, 1);
    w.weight_text = (weight_kg < 0 ? "-" : "") + QString::number(qint64(shown.quintals)) + '-' +
                    format_00_0(shown.kg);
    return w;
}

QuintalWeight weight_in_quintals(Weight weight) { return weight_in_quintals(weight.to_double()); }
QString weight_to_quintals(double weight_kg) { return weight_in_quintals(weight_kg).weight_text; }
QString weight_to_quintals(Weight weight) { return weight_to_quintals(weight.to_double()); }

QString proper_case(const QString& text)
{
    QString out = text;
    bool word_start = true;
    // Any blank, a tab included, starts a new word. A digit uses up the word's first place, so
    // "2ND" becomes "2nd".
    for (QChar& ch : out) {
        if (ch.isSpace()) {
            word_start = true;
            continue;
        }
        ch = word_start ? ch.toUpper() : ch.toLower();
        word_start = false;
    }
    return out;
}

QString proper_case_words(const QString& text)
{
    QString rest = text;
    QString result;
    while (!rest.isEmpty()) {
        const int space = rest.indexOf(' ');
        QString word;
        if (space >= 0 && space < rest.size() - 1) {
            word = rest.left(space);
            rest = rest.mid(space + 1);
        } else {
            word = rest;
            rest.clear();
        }
        // An empty word (a leading space or two in a row) adds only its separating space.
        if (!word.isEmpty()) {
            const QChar last = word.back();
            if (last.toUpper() == last) word = word.toUpper();
            else word = word.left(1).toUpper() + word.mid(1).toLower();
        }
        // Spaces between words are kept, "a  b" giving "A  B", but leading ones vanish because
        // result is still empty then.
        if (!result.isEmpty()) result += ' ';
        result += word;
    }
    return result;
}

QString collapse_spaces(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // Looks back in the source text, not in out, so the first space of a run is kept, also at
        // the end of the text. Tabs are left alone.
        if (text[i] == ' ' && (i == 0 || text[i - 1] == ' ')) continue;
        out += text[i];
    }
    return out;
}

QString strip_special_chars(const QString& text)
{
    static const QString dropped = QStringLiteral("~!@#$%^+=[]{}?<>*()/`|\\'");
    static const QString to_space = QStringLiteral(",._-;:");
    QString cleaned;
    cleaned.reserve(text.size());
    for (QChar c : text) {
        if (dropped.contains(c)) continue;
        // The sign becomes a space so that the words on either side stay apart, while a dropped
        // sign joins them: "a.b" gives "A B" and "a/b" gives "Ab".
        if (to_space.contains(c)) cleaned += ' ';
        else if (c == '&') cleaned += QStringLiteral("And");
        else cleaned += c;
    }
    // Proper case: the first character of each space-separated word in capitals.
    bool word_start = true;
    for (QChar& c : cleaned) {
        if (c == ' ') { word_start = true; continue; }
        c = word_start ? c.toUpper() : c.toLower();
        word_start = false;
    }
    // Signs turned into spaces often stand beside a real one ("s. ram"), so the runs are closed up
    // last.
    return collapse_spaces(cleaned);
}

void clean_party_names(const Books& b)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    {
        db::Transaction tx(c);
        const db::Rows rows = heads::parties_with_address(c, fid);
        for (const db::Row& r : rows) {
            // The name is cut to 30 characters after cleaning, since each "&" grows into "And" and
            // could take a shorter name past that length.
            heads::set_name_and_address(c, fid, r.i64("hd_id"), strip_special_chars(r.text("hd_nm")).left(30),
                                        strip_special_chars(r.text("pls")), strip_special_chars(r.text("add1")),
                                        strip_special_chars(r.text("add2")));
        }
        tx.commit();
    }
}

// Fifteen digits hide binary noise, 0.1 + 0.2 giving "0.3"; a value of 1e15 or more comes out with
// an exponent.
QString plain_number_text(double value) { return QString::number(value, 'g', 15); }
QString plain_number_text(Weight value) { return plain_number_text(value.to_double()); }

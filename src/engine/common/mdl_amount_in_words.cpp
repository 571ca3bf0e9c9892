/*
 * Spells a Money amount in Indian-style words by splitting it into paise and rupees and wording
 * each on its own. The rupees are cut from the right into thousands, lakhs and crores groups; each
 * is worded by the digit helpers and put in front of the text built so far. The helpers answer an
 * empty string for zero, which is how empty groups and missing paise drop out of the result.
 */
#include "engine/common/mdl_amount_in_words.h"

QString units_in_words(int digit)
{
    static const char* const words[] = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
    return digit >= 1 && digit <= 9 ? QString::fromLatin1(words[digit]) : QString();
}

QString tens_in_words(int two_digits)
{
    static const char* const teens[] = {"Ten", "Eleven", "Twelve", "Thirteen", "Fourteen",
                                        "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
    // Every tens word keeps its trailing space: "40" is "Forty " on the printed bills.
    static const char* const tens[] = {"", "", "Twenty ", "Thirty ", "Forty ",
                                       "Fifty ", "Sixty ", "Seventy ", "Eighty ", "Ninety "};
    // This check also keeps both table lookups below within their bounds.
    if (two_digits < 0 || two_digits > 99) return QString();
    const int first = two_digits / 10, second = two_digits % 10;
    if (first == 1) return QString::fromLatin1(teens[second]);
    return QString::fromLatin1(tens[first]) + units_in_words(second);
}

QString hundreds_in_words(int three_digits)
{
    if (three_digits < 0 || three_digits > 999) return QString();
    const int h = three_digits / 100, t = three_digits / 10 % 10, u = three_digits % 10;
    QString words;
    if (h != 0) words = units_in_words(h) + " Hundred ";
    // A zero tens digit goes straight to the units: 305 gives "Three Hundred " and then "Five".
    words += t != 0 ? tens_in_words(t * 10 + u) : units_in_words(u);
    return words;
}

namespace {
QString group_in_words(int v)
{
    if (v >= 100) return hundreds_in_words(v);
    if (v >= 10) return tens_in_words(v);
    return units_in_words(v);
}
}

QString amount_in_words(Money amount)
{
    // The sign comes off first, so the remainders and divisions below work on non-negative units.
    if (amount < Money()) return "Minus " + amount_in_words(-amount);
    if (amount > Money::from_units(9999999999900)) return QStringLiteral("Digit excced Maximum limit");

    const qint64 units = amount.units();
    // There are 10000 units to a rupee: 12.3456 is 123456 units, the remainder is 3456, and 34
    // paise are left.
    const int paise = int(units % Money::kScale / 100);  // cut, not rounded
    const QString paise_words = tens_in_words(paise);
    QString paise_text;
    if (paise_words == "One") paise_text = QStringLiteral(" and One Paisa");
    else if (!paise_words.isEmpty()) paise_text = " and " + paise_words + " Paisas";

    qint64 rupees = units / Money::kScale;
    static const char* const places[] = {"", " Thousand ", " Lakhs ", " Crores "};
    const int divisors[] = {1000, 100, 100, 100};
    QString words;
    // 1234567 gives 567, then 34 thousand, then 12 lakhs, and stops as nothing is left. The crores
    // group takes the whole remainder, at most 99 under the limit above.
    for (int group = 0; group < 4 && rupees > 0; ++group) {
        const int v = group == 3 ? int(rupees) : int(rupees % divisors[group]);
        rupees = group == 3 ? 0 : rupees / divisors[group];
        const QString w = group_in_words(v);
        if (!w.isEmpty()) words.prepend(w + QString::fromLatin1(places[group]));
    }

    QString rupee_text;
    if (words.isEmpty()) rupee_text = QStringLiteral("No Rupees");
    else if (words == "One") rupee_text = QStringLiteral("One Rupee");
    else rupee_text = words;
    return rupee_text + paise_text + " Only";
}

QString amount_in_words(double amount)
{
    return amount_in_words(Money::from_double(amount));
}

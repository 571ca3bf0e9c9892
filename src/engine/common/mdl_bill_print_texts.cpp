/*
 * Turns weights, amounts and totals into the strings a printed bill shows, leaning on the shared
 * formatting and wording helpers.
 */
#include "engine/common/mdl_bill_print_texts.h"
#include "engine/common/mdl_amount_in_words.h"
#include "engine/common/mdl_format.h"
#include <QChar>

namespace bill {

QString weight_print_text(double kg)
{
    const QuintalSplit w = split_quintals(kg, 2);
    // The minus is tied to what remains after the split to two decimals, so a tiny negative weight
    // does not print as "-0-00.00".
    const bool negative = w.quintals + w.kg > 0 && kg < 0;
    return QString(negative ? "-" : "") + QString::number(qint64(w.quintals)) + "-" +
           format_00_00(Money::from_double(w.kg));
}

QString weight_print_text(Weight kg) { return weight_print_text(kg.to_double()); }

QString amount_print_text(Money m) { return format_amount(m, 2, true, false, true); }

QString words_print_text(Money grand)
{
    // simplified() reduces the double spaces of the wording to one: "Twenty  Only" prints as
    // "Twenty Only".
    QString text = amount_in_words(grand).toLower().simplified();
    bool start = true;
    for (QChar& ch : text) {
        if (start && ch.isLetter()) ch = ch.toUpper();
        start = ch.isSpace();
    }
    return text;
}

}

/*
 * Recalculates the sales side of a trading statement from its cell texts and rewrites those texts
 * in place. Totals chain downwards: sales give the gross profit, which enters the income list, and
 * income less expenses gives the net.
 */
#include "engine/books/final_accounts/mdl_trading_cell_edit.h"
#include "engine/books/final_accounts/mdl_trading_statement.h"
#include "engine/common/mdl_format.h"

namespace trading {

namespace {

bool starts_with_number(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    // A leading minus is skipped only if something follows it, so "-5" and ".5" count as numbers
    // and a lone "-" does not.
    const QChar first = t.startsWith('-') && t.size() > 1 ? t[1] : t[0];
    return first.isDigit() || first == '.';
}

}

SalesWorkOut work_out_sales_side(std::vector<SalesCells>& cells, const QString& txt_p, const QString& txt_expences,
                                 std::vector<QString>& income_amounts)
{
    Money sales;
    Weight kg;
    for (SalesCells& c : cells) {
        sales += text_value(c.amount);
        if (starts_with_number(c.amount)) c.amount = format_00_00(text_value(c.amount));
        kg += weight_of_text(c.weight);
        if (starts_with_number(c.weight)) c.weight = weight_to_quintals(weight_of_text(c.weight));
    }
    SalesWorkOut out;
    out.txt_s = format_00_00(sales);
    out.txt_swt = weight_to_quintals(kg);
    const Money gross = text_value(out.txt_s) - text_value(txt_p);
    out.txt_grsf = format_00_00(gross);
    // Must come before the income sum, which would otherwise still include the old gross profit.
    if (!income_amounts.empty()) income_amounts.front() = out.txt_grsf;
    Money income;
    for (const QString& a : income_amounts) income += text_value(a);
    out.txt_income = income_amounts.empty() ? QString() : format_00_00(income);
    out.txt_net = format_00_00((income - text_value(txt_expences)).round(2, Money::Rounding::HalfEven));
    return out;
}

}

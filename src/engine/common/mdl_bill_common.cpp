/*
 * Holds the arithmetic, lookups and conversions that bill kinds have in common. Context and Books
 * convert into each other so that a command can be described without a connection and later be run
 * on a chosen one. The net-rate split and the address query keep no state between calls.
 */
#include "engine/common/mdl_bill_common.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_program_copy.h"
#include <QStringList>

namespace bill {

// An absent code is kept apart from "OT": kind 9 gives neither code, while a kind not listed gives
// "OT" without a saletype.
TradeCodes trade_codes(int kind_value)
{
    switch (kind_value) {
    case 1: return {std::nullopt, QString("Local Sales")};
    case 2: return {QString("C"), QString("Insterstate Sales with C Form")};
    case 4: return {QString("F"), QString("Insterstate Sales Against F Form")};
    case 5: return {QString("H"), QString("Insterstate Sales Against H Form")};
    case 6: return {QString("WC"), QString("Insterstate Sales Without C Form")};
    case 9: return {std::nullopt, std::nullopt};
    case 11: return {std::nullopt, QString("Purchase Return")};
    default: break;
    }
    return {QString("OT"), std::nullopt};
}

// Takes everything except the connection, which on() supplies again later. The copy name comes
// from program_copy(), not from the books, and on() does not pass it on.
Context Context::of(const Books& b)
{
    Context c;
    c.fid = b.fid;
    c.yr_id = b.yr_id;
    c.year_from = b.year_from;
    c.year_to = b.year_to;
    c.copy = program_copy();
    c.user_id = b.user_id;
    c.user_name = b.user_name;
    c.gst_start_date = b.gst_start_date;
    return c;
}

Books Context::on(db::Connection& c) const
{
    return Books{c, fid, yr_id, year_from, year_to, user_id, user_name, gst_start_date};
}


QString sale_bill_key_legend()
{
    return QStringList{"F2   = Edit Accounts", "F3   = Brokarage", "F4   = Delivery Address", "F5   = Debit Note",
                       "F6   = Net Rate", "F8   = Forced Delete"}
        .join("\r\n\r\n");
}

NetRate net_rate(Money net, double tax_percent, double quintals)
{
    NetRate r;
    // For net 105.50 and 5 % tax this is 10550 / 105 = 100.48, so the rate becomes 100.
    const Money before_tax = net.times_int(100).divided_by(100.0 + tax_percent, 2, Money::Rounding::HalfEven);
    // The paise are dropped.
    r.rate = Money::from_units(before_tax.units() - before_tax.units() % Money::kScale);
    // net x q - (rate x q + tax % of it) is q x (100 net - (100 + tax) rate) / 100: the
    // bracket is exact (a whole-rupee rate, a tax of at most four places), so the
    // difference is taken to paise once, from its exact value.
    const Money per_hundred = net.times_int(100) - r.rate.times(100.0 + tax_percent, 4, Money::Rounding::HalfEven);
    // The percent call supplies the division by 100. With the same figures the bracket is 10550 -
    // 100 x 105 = 50, and 10 quintals give 5.00: 1055 wanted, less 1000 and its tax of 50.
    r.difference = per_hundred.percent(quintals, 2, Money::Rounding::HalfAwayFromZero);
    return r;
}

std::vector<std::array<QString, 4>> delivery_addresses(db::Connection& c, const QString& table,
                                                       const QString& number_column, const QString& party_column,
                                                       qint64 hid)
{
    std::vector<std::array<QString, 4>> out;
    // Table and column names cannot be bound as parameters, so they pass through
    // checked_identifier and only the party is bound. The number is selected although it is not
    // returned, because PostgreSQL wants the ORDER BY terms of a SELECT DISTINCT in its select
    // list.
    for (const db::Row& r : c.query("SELECT DISTINCT " + db::checked_identifier(number_column) +
                                        " AS n, add1, add2, add3, add4 FROM " + db::checked_identifier(table) +
                                        " WHERE " + db::checked_identifier(party_column) + " = ? ORDER BY n",
                                    {hid}))
        out.push_back({r.text("add1"), r.text("add2"), r.text("add3"), r.text("add4")});
    return out;
}

}

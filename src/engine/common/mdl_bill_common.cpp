#include "engine/common/mdl_bill_common.h"
#include "engine/common/mdl_amount_in_words.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_running_copy.h"
#include "engine/platform/settings.h"
#include <QStringList>
#include <QSysInfo>

namespace bill {

QString weight_print_text(double kg)
{
    const QuintalSplit w = split_quintals(kg, 2);
    const bool negative = w.quintals + w.kg > 0 && kg < 0;
    return QString(negative ? "-" : "") + QString::number(qint64(w.quintals)) + "-" +
           format_00_00(Money::from_double(w.kg));
}

QString weight_print_text(Weight kg) { return weight_print_text(kg.to_double()); }

QString amount_print_text(Money m) { return format_amount(m, 2, true, false, true); }

QString words_print_text(Money grand)
{
    QString text = amount_in_words(grand).toLower().simplified();
    bool start = true;
    for (QChar& ch : text) {
        if (start && ch.isLetter()) ch = ch.toUpper();
        start = ch.isSpace();
    }
    return text;
}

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

QString program_copy() { return this_copy().mark(); }

QString legacy_program_copy() { return (QSysInfo::machineHostName() + ":" + platform::program_folder()).left(100); }

qint64 PendingLineWrite::key(db::Connection& c)
{
    if (!answered()) c.settle_commits_ahead();
    if (!answered()) throw db::Error("The database did not answer for the new line.");
    if (answer_->fate != db::AheadAnswer::Fate::Stored) throw *answer_->error;
    const qint64 id = answer_->rows.empty() ? 0 : answer_->rows.front().value(0).toLongLong();
    if (id <= 0) throw db::Error("The database returned no key for the new line.");
    return id;
}

std::shared_ptr<PendingLineWrite> send_pending_line(db::Connection& c, const QString& table,
                                                    const std::vector<std::pair<QString, db::Param>>& values,
                                                    const QString& key, std::function<void()> answered)
{
    QStringList columns;
    db::Params params;
    for (const auto& [column, value] : values) {
        columns << db::checked_identifier(column);
        params.push_back(value);
    }
    const QString sql = "INSERT INTO " + db::checked_identifier(table) + " (" + columns.join(",") + ") VALUES (" +
                        QStringList(columns.size(), "?").join(",") + ") RETURNING " + db::checked_identifier(key);
    auto write = std::make_shared<PendingLineWrite>();
    // On a server the row and its mark go without waiting: a line's Enter waits for nothing.
    // An answer that never comes is asked about by the mark.
    c.commit_ahead(sql, params, {"the line", table + ":pending", 0, 0},
                   [write, answered = std::move(answered)](db::AheadAnswer&& a) {
                       write->take(std::move(a));
                       if (answered) answered();
                   });
    return write;
}

qint64 store_pending_line(db::Connection& c, const QString& table,
                          const std::vector<std::pair<QString, db::Param>>& values, const QString& key)
{
    return send_pending_line(c, table, values, key)->key(c);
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
    const Money before_tax = net.times_int(100).divided_by(100.0 + tax_percent, 2, Money::Rounding::HalfEven);
    // The paise are dropped.
    r.rate = Money::from_units(before_tax.units() - before_tax.units() % Money::kScale);
    // net x q - (rate x q + tax % of it) is q x (100 net - (100 + tax) rate) / 100: the
    // bracket is exact (a whole-rupee rate, a tax of at most four places), so the
    // difference is taken to paise once, from its exact value.
    const Money per_hundred = net.times_int(100) - r.rate.times(100.0 + tax_percent, 4, Money::Rounding::HalfEven);
    r.difference = per_hundred.percent(quintals, 2, Money::Rounding::HalfAwayFromZero);
    return r;
}

std::vector<std::array<QString, 4>> delivery_addresses(db::Connection& c, const QString& table,
                                                       const QString& number_column, const QString& party_column,
                                                       qint64 hid)
{
    std::vector<std::array<QString, 4>> out;
    for (const db::Row& r : c.query("SELECT DISTINCT " + db::checked_identifier(number_column) +
                                        " AS n, add1, add2, add3, add4 FROM " + db::checked_identifier(table) +
                                        " WHERE " + db::checked_identifier(party_column) + " = ? ORDER BY n",
                                    {hid}))
        out.push_back({r.text("add1"), r.text("add2"), r.text("add3"), r.text("add4")});
    return out;
}

posting::Removal cash_receipt_of(const QString& journal_column, qint64 number, qint64 hid)
{
    posting::Removal r;
    r.where = {{journal_column, number}, {"entr_tp", 1}};
    if (hid > 0) r.where.push_back({"hd_id", hid});
    return r;
}

db::Changed remove_journal_rows(db::Connection& c, const Context& ctx, const posting::Removal& r)
{
    if (r.empty()) return 0;
    posting::Posting p;
    p.fid = ctx.fid;
    p.date = ctx.year_from.isValid() ? ctx.year_from : QDate::currentDate();
    p.voucher = posting::VoucherId::none;
    p.remove = r;
    return posting::post(ctx.on(c), p).removed;
}

qint64 book_cash_receipt(db::Connection& c, const Context& ctx, const QString& journal_column, qint64 number,
                         const QDate& date, qint64 hid, Money grand, const posting::Removal& replacing)
{
    posting::Posting p;
    p.fid = ctx.fid;
    p.date = date;
    p.entr_tp = 1;
    p.voucher = posting::VoucherId::none;
    p.balance = posting::Balance::single_sided_cash;
    p.common = {{journal_column, number}, {"prt", "Cash Sales. Inv No -" + QString::number(number)}};
    p.lines = {posting::Line::credit(hid, grand)};
    p.remove = replacing;
    return posting::post(ctx.on(c), p).sr_nos.front();
}

}

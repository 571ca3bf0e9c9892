/*
 * Turns the text typed for an agent's rates, expenses and mobile number into values to store or
 * show, and reads and writes that mobile number. The parsing helpers touch no database; the mobile
 * read can run alone or join a batch that the caller runs.
 */
#include "engine/purchase/day_bill/mdl_show_bill_expenses.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/common/mdl_field_checks.h"
#include "engine/common/mdl_format.h"

namespace {

// An empty box means no rate at all, while a typed 0 is a rate of 0.
std::optional<Money> typed_rate(const QString& text)
{
    if (text.trimmed().isEmpty()) return std::nullopt;
    return read_leading_number(text);
}

}  // namespace

AgentOwnRates rates_from_boxes(const AgentRateBoxes& b)
{
    AgentOwnRates r;
    r.cmn_rate = typed_rate(b.commission);
    r.pkng_rate = typed_rate(b.packing);
    r.hml_rate = typed_rate(b.hamali);
    r.wtf_rate = typed_rate(b.weighman);
    // A negative vat_to leaves the field at its default.
    if (b.vat_to >= 0) r.vat_to = b.vat_to;
    return r;
}

std::optional<QString> expense_amount_text(const QString& typed)
{
    // The whole text must pass before its leading number is used.
    if (!text_is_number_of_kind(typed, NumberKind::Amount, true)) return std::nullopt;
    return expense_amount_text(read_leading_number(typed));
}

QString expense_amount_text(const Money& amount) { return amount.to_string(2); }

bool expense_line_keeps_empty_list(int line) { return line >= 3; }

QString wrong_bill_message(const QString& from, const QString& wrong, const QString& bill_no, const QDate& bill_date)
{
    return "Message From " + from + " Value Of " + wrong + " In your Bill no " + bill_no + " Dated " +
           bill_date.toString("dd-MM-yyyy") + " is WRONG.Correct the Mistake and Gives us New Bill-Thank You";
}

bool mobile_number_complete(const QString& typed) { return typed.size() == 10; }

QString agent_mobile(db::Connection& c, qint64 hd_id)
{
    QString out;
    ReadsTogether reads;
    read_agent_mobile_with(reads, hd_id, out);
    reads.run(c);
    return out;
}

void read_agent_mobile_with(ReadsTogether& reads, qint64 hd_id, QString& out)
{
    // Cleared now but filled when reads is run, so out must live until then; no row or a null mob
    // leaves it empty.
    out.clear();
    const auto [sql, params] = heads::mobile_read(hd_id);
    reads.add(sql, params, [&out](db::Rows&& rows) {
        if (!rows.empty() && !rows.front().is_null("mob")) out = rows.front().text("mob");
    });
}

void store_agent_mobile(db::Connection& c, qint64 hd_id, const QString& typed)
{
    heads::set_mobile(c, hd_id, typed.trimmed());
}

/*
 * Loads, checks, saves and removes consignment bills, kept as rows of invoice_details_master with
 * a voucher in cash_book. Queries on the bill's rows share one WHERE text, kConsRows, and its
 * cons_params, so loading, replacing and removing agree on which rows form a bill. A save runs as
 * a ConsSave under document_save::run, where each step leaves results in members for later steps,
 * such as the totals used by both posting and rows. cons_vouchers finds a bill's vouchers by
 * number, particulars and party, so what the posting writes and what that search reads must stay
 * in step.
 */
#include "engine/sales/cons_bill/mdl_cons_bill.h"
#include "engine/common/items/items.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_bill_receipts.h"
#include "engine/common/mdl_invoice_side.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_document_revision.h"
#include "engine/common/mdl_document_save.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/operator_seam.h"
#include "engine/sales/mdl_vat_bill.h"
#include "engine/platform/schema_base.h"
#include <set>

namespace cons_bill {

namespace {

// The six placeholders are filled by position from cons_params, so the two change together. The
// dates span the year instead of naming the bill's own date: a bill moved from 3 May to 10 June of
// one year is still found and replaced under its number.
const char* const kConsRows = "invoice_number = ? AND hid = ? AND tp = ? AND fid = ? AND tranct_date >= ? AND "
                              "tranct_date <= ?";

db::Params cons_params(const Context& ctx, qint64 hid, qint64 number)
{
    return {number, hid, kKind, ctx.fid, ctx.year_from, ctx.year_to};
}

// An id of 0 or below is turned down without a query.
bool cons_account_of_firm(db::Connection& c, const Context& ctx, qint64 hd_id)
{
    return hd_id > 0 && heads::exists(c, ctx.fid, hd_id);
}

// The bill's voucher: the one whose party row is this party's.
std::set<qint64> cons_vouchers(db::Connection& c, const Context& ctx, qint64 hid, qint64 number)
{
    // Two parties may both have a bill 12, and then both vouchers carry that number and the
    // particulars "Consignment Inv No-12"; hd_id is what tells them apart. An empty set makes the
    // later removal do nothing.
    std::set<qint64> out;
    for (const db::Row& r : c.query("SELECT DISTINCT q_id FROM cash_book WHERE fid = ? AND inv_no = ? AND prt = ? AND "
                                    "entr_tp = ? AND hd_id = ? AND tr_dt >= ? AND tr_dt <= ? AND q_id IS NOT NULL",
                                    {ctx.fid, number, particulars(number), 0, hid, ctx.year_from, ctx.year_to}))
        out.insert(r.i64("q_id"));
    return out;
}

// The bill's vouchers' rows removed (the vouchers as cons_vouchers read them).
void cons_remove_postings(db::Connection& c, const Context& ctx, const std::set<qint64>& vouchers)
{
    // The removal is given the voucher id and no account, because a voucher's sales and expenses
    // rows stand under other accounts than the party's.
    for (qint64 q : vouchers) {
        posting::Removal r;
        r.q_id = q;
        bill::remove_journal_rows(c, ctx, r);
    }
}

}

// The weight acts as the percentage: 250 at a rate of 80.00 gives 200.00. A tie goes to the even
// paisa, so 12.5 at 1.00 is 0.125 and becomes 0.12.
Money line_amount(const Line& l) { return l.rate.percent(l.weight.to_double(), 2, Money::Rounding::HalfEven); }

Totals totals(const Bill& b)
{
    // Goods adds up amounts already rounded line by line, so it agrees with the amt values stored
    // on the rows. Goods 1000.00, CST 20.00 and less expenses 50.00 give a grand total of 970.00.
    Totals t;
    for (const Line& l : b.lines) {
        const Money amount = line_amount(l);
        t.amounts.push_back(amount);
        t.bags += l.bags;
        t.weight += l.weight;
        t.goods += amount;
    }
    const Charges& ch = b.charges;
    t.grand = t.goods + ch.cst + ch.freight_advance + ch.others + ch.postage + ch.round_off - ch.less_expenses;
    return t;
}

QString particulars(qint64 number) { return "Consignment Inv No-" + QString::number(number); }

std::optional<Stored> load(db::Connection& c, const Context& ctx, qint64 hid, qint64 number)
{
    const db::Rows rows = c.query(QString("SELECT * FROM invoice_details_master WHERE ") + kConsRows + " ORDER BY sr_no",
                                  cons_params(ctx, hid, number));
    if (rows.empty()) return std::nullopt;
    // In sr_no order the front row is the one on which write_rows puts the charges and the grand
    // total. The other rows are written without them, so reading the header from a later row would
    // lose them.
    const db::Row& r = rows.front();
    Stored s;
    s.number = number;
    Bill& b = s.bill;
    b.date = r.date("tranct_date");
    b.hid = hid;
    Charges& ch = b.charges;
    ch.less_expenses = r.money("less_exp");
    ch.cst = r.money("cons_cst");
    ch.freight_advance = r.money("cons_lr_adv");
    ch.others = r.money("cons_others");
    ch.postage = r.money("cons_postage");
    ch.round_off = r.money("cons_round_off");
    s.grand = r.money("grnd_ttl");
    s.cno = r.text("cno");
    // The stored amt is not read back; line_amount works it out again from weight and rate.
    for (const db::Row& row : rows) {
        b.lines.push_back({row.text("des"), row.i64("it_id"), Money::from_double(row.dbl("no_of_bags")),
                           Money::from_double(row.dbl("wt")), row.money("rate")});
        // The highest revision among the rows stands for the whole bill.
        s.revision = std::max(s.revision, row.i64(revision::kColumn));
    }
    return s;
}

bool exists(db::Connection& c, const Context& ctx, qint64 hid, qint64 number)
{
    return c.first(QString("SELECT 1 FROM invoice_details_master WHERE ") + kConsRows + " LIMIT 1",
                   cons_params(ctx, hid, number))
        .has_value();
}

void check(db::Connection& c, const Context& ctx, const Bill& b, qint64 number)
{
    // The first rule broken throws, so the user meets one message at a time, in the order of these
    // tests.
    if (number <= 0) throw Refusal("Enter Invoice Number", "Error", ui::vbOKOnly, "txt_inv_no");
    for (const Line& l : b.lines)
        if (l.it_id <= 0 || !items::exists(c, l.it_id))
            throw Refusal(kSelectItem, QString(), ui::vbOKOnly);
    if (!cons_account_of_firm(c, ctx, b.hid))
        throw Refusal(vat_bill::kSelectSavedAccount, QString(), ui::vbOKOnly, "cmb_p_names");
    // Both end dates of the year are allowed. A bill dated outside them would fall beyond the
    // range in kConsRows, where load, exists and remove look.
    if (!b.date.isValid() || b.date < ctx.year_from || b.date > ctx.year_to)
        throw Refusal("Sorry ,Date not in the Transaction Period", "Check date", ui::vbExclamation, "txt_date");
    // A total of exactly 0.00 is refused too, while 0.01 passes.
    if (totals(b).grand <= Money())
        throw Refusal("The Bill Total Must Be Above Zero.", "Sorry", ui::vbInformation, "txt_grand_total");
}

namespace {

// The bill's save, as document_save::run runs it: its revision, its first row's form number
// and saver, the accounts it posts to and the voucher id read in the first wait (the checks'
// reads and the earlier copy's vouchers with them), then the firm's lock (under which the
// server reads them again), the earlier copy's lines and vouchers removed, the lines, the
// revision stamped and the posting, and COMMIT, in the last.
class ConsSave final : public document_save::Document {
public:
    // The context, bill and recalled state are held by reference, so they must outlive the run.
    ConsSave(db::Connection& c, const Context& ctx, const Bill& b, qint64 number, const Recalled& recalled)
        : c(c), ctx(ctx), b(b), number(number), recalled(recalled),
          rows{"invoice_details_master", kConsRows, cons_params(ctx, b.hid, number)}
    {
    }
    SaveResult result() const { return res; }

    QString lock_key() const override { return "head_master"; }
    // The handles kept here are used in later steps: stored in take_number, voucher in
    // check_posting, old_rows in write_rows.
    void declare_reads(document_save::Ahead& ahead) override
    {
        // These are the accounts check_posting looks up, so a change of account has to be made in
        // both places.
        ahead.accounts(ctx.fid, {kSalesAccount, kExpensesAccount}, {b.hid}, {});
        stored = ahead.revision(rows);
        // A re-save keeps the form number and the first saver of the bill it replaces.
        old_rows = ahead.rows(QString("SELECT cno, entry_id FROM invoice_details_master WHERE ") + kConsRows +
                                  " ORDER BY sr_no LIMIT 1",
                              cons_params(ctx, b.hid, number));
        voucher = ahead.voucher_id(b.date);
    }
    void check_read() override
    {
        check(c, ctx, b, number);
        // Kept in a member because remove_earlier takes its list of vouchers from here and does no
        // search of its own.
        vouchers = cons_vouchers(c, ctx, b.hid, number);
    }
    // The bill keeps the number it was given; this step settles the revision and the totals.
    std::optional<db::SavedDocument> take_number() override
    {
        // The recalled revision counts only while party and number both match the recalled bill.
        // Bill 12 recalled and then saved as 13 passes no recalled revision.
        const bool again = recalled.number > 0 && recalled.number == number && recalled.hid == b.hid;
        res.revision = revision::for_save(stored, again ? std::optional<qint64>(recalled.revision) : std::nullopt,
                                          "Invoice No " + QString::number(number));
        // Computed once for the steps that follow, so this has to run before check_posting and
        // write_rows.
        res.totals = totals(b);
        return std::nullopt;
    }
    // Builds the voucher, which post then writes. With goods 1000.00, CST 20.00 and less expenses
    // 50.00, sales is credited with 1020.00, expenses debited with 50.00 and the party with
    // 970.00, so both sides come to 1020.00.
    void check_posting() override
    {
        const Totals& t = res.totals;
        const Charges& ch = b.charges;
        p = posting::bill_voucher_sent_ahead(ctx.fid, b.date, voucher.value());
        p.skip_zero_lines = true;
        // cons_vouchers searches on these two values; changing either would leave vouchers already
        // posted unmatched when their bill is saved again or removed.
        p.common = {{"inv_no", number}, {"prt", particulars(number)}};
        p.lines.push_back(posting::Line::by_sign(find_or_create_head(c, ctx.fid, kSalesAccount, 100, 24),
                                                 t.grand + ch.less_expenses));
        // A bill without such expenses does not look up or create the expenses account here.
        if (!ch.less_expenses.is_zero())
            p.lines.push_back(posting::Line::by_sign(find_or_create_head(c, ctx.fid, kExpensesAccount, 100, 24),
                                                     -ch.less_expenses));
        p.lines.push_back(posting::Line::debit(b.hid, t.grand));
    }
    void remove_earlier() override
    {
        // Must come before write_rows, since the same filter matches the new rows as well. For a
        // new bill it matches nothing.
        c.exec(db::writes({"invoice_details_master"}, QString("DELETE FROM invoice_details_master WHERE ") + kConsRows),
               cons_params(ctx, b.hid, number));
        cons_remove_postings(c, ctx, vouchers);
    }
    void write_rows(document_save::Ahead&) override
    {
        const Totals& t = res.totals;
        // Fetched through declare_reads because the delete has removed the row itself by now;
        // empty means no bill is being replaced.
        const std::optional<db::Row> old = old_rows->empty() ? std::nullopt : std::optional<db::Row>(old_rows->front());
        const bill::TradeCodes codes = bill::trade_codes(kKind);
        // A user id of 0 or below is stored as NULL.
        const db::Param user = ctx.user_id > 0 ? db::Param(ctx.user_id) : db::Param();
        const Charges& ch = b.charges;
        for (size_t i = 0; i < b.lines.size(); ++i) {
            const Line& l = b.lines[i];
            vat_bill::Columns row{{"fid", ctx.fid},
                                  {"hid", b.hid},
                                  {"tranct_date", b.date},
                                  {"invoice_number", number},
                                  {"des", l.item},
                                  {"no_of_bags", l.bags.to_double()},
                                  {"wt", l.weight.to_double()},
                                  {"rate", l.rate},
                                  {"amt", t.amounts[i]},
                                  {"trantype", codes.trantype ? db::Param(*codes.trantype) : db::Param()},
                                  {"saletype", codes.saletype ? db::Param(*codes.saletype) : db::Param()},
                                  {"it_id", l.it_id},
                                  {"tp", kKind},
                                  {"hamali", Money()},
                                  {"postage", Money()},
                                  {"fr", "  "},
                                  {"too", ""},
                                  {"lr_frt", Money()}};
            // The bill's totals and charges stand on its first row, as on every bill of the
            // VAT family: a register summing the lines counts them once.
            if (i == 0)
                row.insert(row.end(), {{"ttl_wt", t.weight.to_double()},
                                       {"ttl_amt", t.goods},
                                       {"less_exp", ch.less_expenses},
                                       {"grnd_ttl", t.grand},
                                       {"cons_cst", ch.cst},
                                       {"cons_lr_adv", ch.freight_advance},
                                       {"cons_others", ch.others},
                                       {"cons_postage", ch.postage},
                                       {"cons_round_off", ch.round_off}});
            // On a replacement entry_id stays with the first saver, even when it is NULL, and the
            // present user goes into edit_id. A first save sets entry_id alone.
            if (old) {
                row.push_back({"entry_id", old->is_null("entry_id") ? db::Param() : db::Param(old->i64("entry_id"))});
                row.push_back({"edit_id", user});
                if (!old->is_null("cno")) row.push_back({"cno", old->text("cno")});
            } else {
                row.push_back({"entry_id", user});
            }
            row.push_back({"voch_type", invoice_side::sale});
            schema::with_amounts_kept("invoice_details_master", row);
            c.insert_row("invoice_details_master", row);
            ++res.rows;
        }
        // Has to follow the inserts, because the stamp goes to the rows the filter finds and the
        // earlier ones are gone.
        revision::stamp(c, rows, res.revision);
    }
    void post() override { res.q_id = posting::post(ctx.on(c), p).q_id; }

private:
    db::Connection& c;
    const Context& ctx;
    const Bill& b;
    const qint64 number;
    const Recalled& recalled;
    const revision::DocumentRows rows;
    revision::StoredAhead stored;
    std::shared_ptr<db::Rows> old_rows;
    document_save::TakenVoucherId voucher;
    std::set<qint64> vouchers;
    posting::Posting p;
    SaveResult res;
};

}

SaveResult save(db::Connection& c, const Context& ctx, const Bill& b, qint64 number, const Recalled& recalled)
{
    return document_save::run<ConsSave>(c, ctx.fid, ctx, b, number, recalled);
}

void remove(db::Connection& c, const Context& ctx, qint64 hid, qint64 number)
{
    // The bill and its vouchers read first; the firm's lock goes with the removals and
    // COMMIT, what was read read again under it (journal::as_journal_save).
    journal::as_journal_save(c, ctx.fid, [&](std::vector<db::Changed>&) {
        // Thrown before any delete, so an unknown number changes nothing. No revision is compared:
        // a stored bill is removed as it stands.
        if (!exists(c, ctx, hid, number)) throw Refusal(vat_bill::kNoSuchBill, "Sorry", ui::vbInformation);
        const std::set<qint64> vouchers = cons_vouchers(c, ctx, hid, number);
        c.exec(db::writes({"invoice_details_master"}, QString("DELETE FROM invoice_details_master WHERE ") + kConsRows),
               cons_params(ctx, hid, number));
        cons_remove_postings(c, ctx, vouchers);
    });
}

void set_form_number(db::Connection& c, const Context& ctx, qint64 hid, qint64 number, const QString& cno)
{
    db::Transaction tx(c);
    // The form number goes first because the placeholder in SET stands ahead of those in the WHERE
    // text.
    db::Params params{cno};
    const db::Params rows = cons_params(ctx, hid, number);
    params.insert(params.end(), rows.begin(), rows.end());
    // Each row of the bill gets the number, the first one included, from which a later save
    // carries it over. A count of 0 means there is no such bill, and the throw leaves before the
    // commit.
    if (c.exec(db::writes({"invoice_details_master"},
                          QString("UPDATE invoice_details_master SET cno = ? WHERE ") + kConsRows),
               params) == 0)
        throw Refusal(vat_bill::kNoSuchBill, "Sorry", ui::vbInformation);
    tx.commit();
}

}

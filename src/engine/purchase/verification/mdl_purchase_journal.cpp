/*
 * Turns a commission agent's purchase bill into one voucher and hands it to the posting service.
 * The agent's credit comes first, then the purchase debit, the taxes and the expense lines, and
 * last a round-off worked out from the lines already collected, so a new kind of line has to be
 * added before it. The same bill and options also yield the commission summary that the TDS reads,
 * which has to list the same agent credits as the voucher. The register rows beside the journal
 * are written separately, from an entry the caller fills.
 */
#include "engine/purchase/verification/mdl_purchase_journal.h"
#include "engine/common/commission_register/commission_register.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/purchase_register/purchase_register.h"

namespace {

qint64 system_account(db::Connection& c, qint64 fid, const QString& name)
{
    return find_or_create_head(c, fid, name, 100, group_ids::others);
}

}

bool is_gst_era(const Books& b, const QDate& date) { return date > b.gst_start_date; }

QStringList purchase_journal_account_names()
{
    return {"Input SGST", "Input CGST", "VAT Account", "Purchase Commission Account", "Purchase Cess Account",
            "Round Off Account"};
}

QString item_purchase_account(const QString& item_name) { return item_name + " Purchase and Sales A/c"; }

QString purchase_register_kind(int lot_type, const std::optional<Money>& rate)
{
    // A missing rate is read as 0, so a Builty bill without a rate gets "EXEM" and not "L@0".
    const Money r = rate.value_or(Money());
    if (lot_type == lot_rd || (lot_type == lot_builty && r > Money())) return "L@" + plain_number_text(r);
    if (lot_type == lot_builty && r.is_zero()) return "EXEM";
    if (lot_type == lot_urd) return "URD";
    if (lot_type == lot_interstate) return "INTR";
    return QString();
}

QString purchase_agent_particulars(const QString& item_name, const QString& agents_bill_number)
{
    return "Being Purchase Amount(" + item_name + ")-Bill Number-" + agents_bill_number;
}

QString purchase_bill_particulars(const QString& agents_bill_number, bool leading_blank)
{
    return QString(leading_blank ? " " : "") + "Bill No-" + agents_bill_number;
}

namespace {

// The commission the agent's line carries (with the register's full figures only).
std::optional<Money> agent_line_commission(const PurchaseJournal& b, const PurchaseJournalOptions& o)
{
    // Without the full figures the agent's row carries no commission column, so the TDS summary
    // must report none either; both take the value from here.
    if (o.register_figures != RegisterFigures::full) return std::nullopt;
    return b.register_commission.value_or(b.commission);
}

// The agent's line's own columns: the purchase register's figures of the bill.
posting::Columns agent_columns(const PurchaseJournal& b, const PurchaseJournalOptions& o)
{
    const bool full = o.register_figures == RegisterFigures::full;
    const qint64 bill_number = read_leading_whole_number(b.agents_bill_number);
    posting::Columns agent{{"prt", purchase_agent_particulars(b.item_name, b.agents_bill_number)},
                           {"ddl_tp", o.agent_ddl_tp}};
    agent.insert(agent.end(), {{"total_bags", b.bags}, {"total_wt", b.weight}, {"bill_number", bill_number}});
    if (full) {
        // The commission is dereferenced without a test because agent_line_commission returns a
        // value whenever the full figures are asked for.
        agent.insert(agent.end(), {{"trans_type", 2},
                                   {"it_id", b.it_id},
                                   {"purchase_qty", b.weight},
                                   {"basic_value", b.basic_value},
                                   {"packing", b.packing},
                                   {"hamali", b.hamali},
                                   {"weighman_fee", b.weighing_fee},
                                   {"taxable_value", b.taxable_value},
                                   {"commission", *agent_line_commission(b, o)},
                                   {"cess", b.cess},
                                   {"others", b.others},
                                   {"rndf", b.round_off},
                                   {"tax_rate", b.tax_rate.value_or(Money())}});
        if (b.gst_era) {
            agent.insert(agent.end(), {{"sgst", b.sgst}, {"cgst", b.cgst}});
        } else {
            // On VAT days both GST columns are written as 0 and not left out of the row.
            agent.insert(agent.end(), {{"vat", b.vat}, {"sgst", Money()}, {"cgst", Money()}});
        }
        const QString kind = purchase_register_kind(b.lot_type, b.tax_rate);
        if (!kind.isEmpty()) agent.push_back({"type_in_reg", kind});
    }
    agent.insert(agent.end(), b.agent_columns.begin(), b.agent_columns.end());
    return agent;
}

// The taxes (GST) or the VAT, commission and cess, the expense lines, and the round-off:
// what the voucher still lacks beside the declared share.
void add_tax_and_round_off_lines(db::Connection& c, qint64 fid, const PurchaseJournal& b,
                                 const PurchaseJournalOptions& o, posting::Posting& p)
{
    using posting::Line;
    // On GST days the commission and cess get no lines of their own: the figures of a GST bill
    // count them in the taxable value, which the purchase account is debited with.
    if (b.gst_era) {
        for (const auto& [name, amount] : {std::pair<QString, Money>{"Input SGST", b.sgst}, {"Input CGST", b.cgst}}) {
            if (amount > Money()) {
                p.lines.push_back(Line::debit(system_account(c, fid, name), amount));
            } else if (o.gst_rows_at_zero && amount.is_zero()) {
                Line zero = Line::debit(system_account(c, fid, name), amount);
                // The posting is set to skip lines of 0, so a tax row wanted at 0 has to be marked
                // to survive.
                zero.kept_at_zero = true;
                p.lines.push_back(zero);
            }
        }
    } else {
        if (b.vat > Money()) p.lines.push_back(Line::debit(system_account(c, fid, "VAT Account"), b.vat));
        // A commission or cess below 0 (the parties' part of a bill that holds none) is a credit.
        if (!b.commission.is_zero())
            p.lines.push_back(Line::by_sign(system_account(c, fid, "Purchase Commission Account"), -b.commission));
        if (!b.cess.is_zero()) p.lines.push_back(Line::by_sign(system_account(c, fid, "Purchase Cess Account"), -b.cess));
    }
    // Line::by_sign is given credits as positive amounts, so an expense above 0 is negated to
    // become a debit.
    for (const ExpenseLine& e : b.expenses) p.lines.push_back(Line::by_sign(e.hd_id, -e.amount));

    // The round-off is what the voucher still lacks beside the declared share: credits
    // above debits are a debit.
    Money difference = -o.pca_share;
    // With no PCA share, a credit of 1000.00 against debits of 950.00, 24.90 and 24.90 leaves
    // 0.20. It is passed on as -0.20 and becomes a debit to the round-off account. Debits above
    // the credits end as a credit there in the same way.
    for (const Line& l : p.lines) difference += l.side == posting::Side::credit ? l.amount : -l.amount;
    if (!difference.is_zero()) {
        posting::Columns own;
        if (o.trimmed_round_off_number)
            own = {{"prt", purchase_bill_particulars(b.agents_bill_number.trimmed(), o.blank_before_bill_number)}};
        p.lines.push_back(Line::by_sign(system_account(c, fid, "Round Off Account"), -difference, own));
    }
}

}

// The bill's voucher, in the order of its steps: the accounts it names read together, the
// agent's line with the register's figures, the purchases debited, then the taxes, the
// expense lines and the round-off.
posting::Result post_purchase_bill_journal(const Books& books, const PurchaseJournal& b,
                                           const PurchaseJournalOptions& o)
{
    using posting::Line;
    db::Connection& c = books.db;
    const qint64 fid = b.fid != 0 ? b.fid : books.fid;
    const bool full = o.register_figures == RegisterFigures::full;
    const QString purchase_account =
        b.purchase_account.isEmpty() ? item_purchase_account(b.item_name) : b.purchase_account;
    {
        // The accounts the voucher names, read together (once within the save's transaction).
        std::vector<qint64> ids{b.agent};
        for (const ExpenseLine& e : b.expenses) ids.push_back(e.hd_id);
        read_heads_ahead(c, fid, purchase_journal_account_names() << purchase_account, ids);
    }

    posting::Posting p;
    p.fid = fid;
    p.date = b.date;
    p.entr_tp = 0;
    // A caller that already holds a voucher id gives it here, so rows written later, such as the
    // TDS deductions, can share it.
    if (b.q_id > 0) {
        p.voucher = posting::VoucherId::given;
        p.q_id = b.q_id;
    }
    p.skip_zero_lines = true;
    p.sent_ahead = o.sent_ahead;
    p.common = {{"p_bl_no", b.p_bl_no},
                {"prt", purchase_bill_particulars(b.agents_bill_number, o.blank_before_bill_number)}};
    // The round-off starts from minus this share, so the finished voucher has credits above debits
    // by exactly the share. Both places must use the same value or the declared difference will
    // not match the lines.
    p.declared_difference = o.pca_share;
    if (o.mark_stock_transfer && b.lot_type == lot_stock_transfer) p.common.push_back({"stk_trns", 1});

    const posting::Columns agent = agent_columns(b, o);
    p.lines.push_back(Line::credit(b.agent, b.grand_total, agent));

    const qint64 purchases = find_or_create_head(c, fid, purchase_account, 3, group_ids::others);
    posting::Columns goods;
    if (full) goods = {{"it_id", b.it_id}, {"trading_pq", b.weight}};
    // The one debit equals the agent's credit, so the voucher balances at once. Tax, expense and
    // round-off lines are not posted on this path.
    if (o.single_purchase_debit) {
        p.lines.push_back(Line::debit(purchases, b.grand_total, goods));
        return posting::post(books, p);
    }
    p.lines.push_back(Line::debit(purchases, b.purchase_debit.value_or(b.taxable_value), goods));

    add_tax_and_round_off_lines(c, fid, b, o, p);
    return posting::post(books, p);
}

BillCommission purchase_journal_commission(const PurchaseJournal& b, const PurchaseJournalOptions& o)
{
    BillCommission out;
    out.p_bl_no = b.p_bl_no;
    out.date = b.date;
    // Lines of 0 are left out of the voucher.
    if (!b.grand_total.is_zero()) out.credits.push_back(agent_line_commission(b, o));
    // An expense below 0 on the agent's own account is posted as a further credit to the agent. It
    // is listed without a commission so that the summary has one entry per agent credit. With a
    // single purchase debit no expense is posted, so none is listed.
    if (!o.single_purchase_debit)
        for (const ExpenseLine& e : b.expenses)
            if (e.hd_id == b.agent && e.amount < Money()) out.credits.push_back(std::nullopt);
    return out;
}

void write_purchase_register(db::Connection& c, const PurchaseRegisterEntry& e)
{
    // The commission row and the register row are two separate writes with no transaction opened
    // here, so a caller that needs both or neither has to hold one.
    commission_register::add_row(c, e.fid, e.hd_id, e.date, e.commission, e.p_bl_no);
    std::vector<std::pair<QString, db::Param>> row{{"fid", e.fid},       {"hd_id", e.hd_id},   {"tr_dt", e.date},
                                                   {"p_bl_no", e.p_bl_no}, {"billno", e.billno}, {"tax_amt", e.tax_amt},
                                                   {"tax_rt", e.tax_rt},   {"tp", e.tp},         {"expns", e.expns},
                                                   {"ttl", e.ttl},         {"bamt", e.bamt},     {"bvat", e.bvat},
                                                   {"vat", e.vat},         {"it_id", e.it_id},   {"ttl_wt", e.ttl_wt}};
    if (e.trantype) row.push_back({"trantype", *e.trantype});
    if (e.purpose) row.push_back({"purpose", *e.purpose});
    purchase_register::add_row(c, row);
}

/*
 * Supplies the amounts, bags, weights and rates that charge and commission bills show. Single
 * figures come from cash_book or daily_entry_master with one query for an account, bill or day,
 * and the lot questions are handed on to lots. Accounts known by name are resolved either inside
 * the SQL through kNamedAccount or beforehand by an account lookup. commission_bill_rows joins
 * both sources in memory, matching lots by lot number and journal rows by bill number, into rows
 * of text cells.
 */
#include "engine/common/journal/mdl_charge_totals.h"
#include "engine/common/items/items.h"
#include "engine/common/lots/lots.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_bill_figures.h"
#include "engine/platform/db.h"
#include "engine/common/mdl_format.h"
#include <map>

namespace {
// The books' firm's account of a name, as the account lookups take it (smallest id).
const char* const kNamedAccount = "(SELECT MIN(hd_id) FROM head_master WHERE fid = ? AND hd_nm = ?)";

// Gross credit to a named account on a date, and the account's id, in one query.
ChargeCredit named_account_credit_on_date(const Books& b, const QString& account, const QDate& date, qint64 fid)
{
    // The outer query has one row even when no account bears the name, because MIN over nothing
    // gives NULL; the total is then 0, as no hd_id equals NULL. That row is why the result is read
    // without a check. Parameters follow the order of the question marks: the journal's date and
    // fid first, then the firm and name of the account.
    auto row = b.db.first(
        QString("SELECT a.id AS hid, "
                "(SELECT COALESCE(SUM(c.credit), 0) FROM cash_book c WHERE c.hd_id = a.id AND c.tr_dt = ? AND c.fid = ?) "
                "AS total FROM (SELECT %1 AS id) a")
            .arg(kNamedAccount),
        {date, fid, b.fid, account});
    return {row->money("total"), row->i64("hid")};
}

// Credit of the first row of a buyer's bill (or invoice) on an account.
Money first_credit(db::Connection& c, const QString& link, const db::Param& number, const QDate& date, qint64 hd_id,
                   std::optional<qint64> fid)
{
    // The link is pasted into the statement as a column name, so it must come from code, as
    // "k_bl_no" and "inv_no" do here; the number itself is bound.
    QString sql = "SELECT credit FROM cash_book WHERE " + link + " = ? AND tr_dt = ? AND hd_id = ?";
    db::Params params{number, date, hd_id};
    if (fid) {
        // Condition and parameter are added together, keeping the question marks and the values in
        // step.
        sql += " AND fid = ?";
        params.push_back(*fid);
    }
    return Money::from_db(c.scalar(sql + " ORDER BY sr_no LIMIT 1", params));
}

// A number as the register shows it: no padding, no trailing zeros.
QString plain(double v) { return plain_number_text(v); }
QString plain(Money m) { return plain_number_text(m); }
}

Money load_tds_rate(const Books& b, const QDate& date)
{
    return items::tds_rate_on(b, date);
}

Money dal_total_between(const Books& b, qint64 hd_id, const QDate& from, const QDate& to)
{
    // Both end days count, and the lot condition is written for the alias d, so the table must
    // keep that alias.
    return Money::from_db(b.db.scalar(
        "SELECT COALESCE(SUM(d.dal), 0) FROM daily_entry_master d WHERE d.hd_id = ? AND d.fid = ? AND "
        "d.tranct_date >= ? AND d.tranct_date <= ? AND d.type = 1 AND " + bill_figures::is_figures_lot("d"),
        {hd_id, b.fid, from, to}));
}

Money year_dal_total(const Books& b, qint64 hd_id) { return dal_total_between(b, hd_id, b.year_from, b.year_to); }

// The account is looked up in the books' firm, while the credits summed are those of the fid
// given; the two may differ. The same holds for the routines below that call
// named_account_credit_on_date.
ChargeCredit hamali_credit_on_date(const Books& b, const QDate& date, qint64 fid) { return named_account_credit_on_date(b, "Hamali Account", date, fid); }
ChargeCredit commission_credit_on_date(const Books& b, const QDate& date, qint64 fid) { return named_account_credit_on_date(b, "Commission Account", date, fid); }
ChargeCredit association_fee_credit_on_date(const Books& b, const QDate& date, qint64 fid) { return named_account_credit_on_date(b, "Association Fee Account", date, fid); }
ChargeCredit vat_credit_on_date(const Books& b, const QDate& date, qint64 fid) { return named_account_credit_on_date(b, "Vat Account", date, fid); }
ChargeCredit cess_credit_on_date(const Books& b, const QDate& date, qint64 fid) { return named_account_credit_on_date(b, "Cess Account", date, fid); }
ChargeCredit weighing_fee_credit_on_date(const Books& b, const QDate& date, qint64 fid) { return named_account_credit_on_date(b, "Weighing Fee Account", date, fid); }

Money party_credit_total_on_date(const Books& b, const QDate& date)
{
    // Matching the firm as well as the account in the join leaves out rows posted to another
    // firm's account.
    return Money::from_db(b.db.scalar(
        "SELECT COALESCE(SUM(c.credit), 0) FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
        "WHERE c.tr_dt = ? AND c.fid = ? AND h.tp = 1",
        {date, b.fid}));
}

Money credit_of_v_bill(const Books& b, qint64 v_bl_no, const QDate& date)
{
    // Rows on account 1 and rows without a credit are skipped, so the lowest sr_no among the rest
    // decides.
    return Money::from_db(b.db.scalar(
        "SELECT credit FROM cash_book WHERE fid = ? AND v_bl_no = ? AND hd_id <> 1 AND tr_dt = ? "
        "AND credit IS NOT NULL ORDER BY sr_no LIMIT 1",
        {b.fid, v_bl_no, date}));
}

BuyerBillDebit debit_of_k_bill(const Books& b, qint64 k_bl_no, const QDate& date)
{
    // COALESCE matters when the firm has no round-off account: comparing hd_id with NULL would
    // reject every row, while comparing with 0 lets them through. The outer row exists in either
    // case, so the result can be read without a check; a bill without a debit leaves that column
    // NULL.
    auto row = b.db.first(
        QString("SELECT r.id AS round_off, "
                "(SELECT c.debit FROM cash_book c WHERE c.fid = ? AND c.k_bl_no = ? AND c.hd_id <> COALESCE(r.id, 0) "
                " AND c.debit IS NOT NULL AND c.tr_dt = ? ORDER BY c.sr_no LIMIT 1) AS debit "
                "FROM (SELECT %1 AS id) r")
            .arg(kNamedAccount),
        {b.fid, k_bl_no, date, b.fid, QString("Round Off Account")});
    return {row->money("debit"), row->i64("round_off")};
}

Money packing_credit_of_k_bill(const Books& b, qint64 k_bl_no, qint64 fid, const QDate& date)
{
    // The account must be resolved first, since the journal is searched by its id; it belongs to
    // the books' firm, whereas the rows are filtered by the fid given.
    const qint64 account = head_id_by_name_or_create(b, "Packing Account");
    return first_credit(b.db, "k_bl_no", k_bl_no, date, account, fid);
}

Money vat_credit_of_k_bill(const Books& b, qint64 k_bl_no, qint64 fid, const QDate& date)
{
    const qint64 account = head_id_by_name_or_create(b, "Vat Account");
    return first_credit(b.db, "k_bl_no", k_bl_no, date, account, fid);
}

Money buying_commission_of_invoice(const Books& b, qint64 inv_no, const QDate& date)
{
    // The account belongs to the current firm, so its rows need no firm condition.
    const qint64 account = head_id_by_name_or_create(b, "Commission Account(buying)");
    return first_credit(b.db, "inv_no", inv_no, date, account, std::nullopt);
}

QString v_bill_no_of_head_on_date(const Books& b, const QDate& date, qint64 hd_id)
{
    // Only postings (entr_tp 0) with a credit count, and the earliest of the day supplies the
    // number.
    const QVariant v = b.db.scalar(
        "SELECT v_bl_no FROM cash_book WHERE hd_id = ? AND tr_dt = ? AND fid = ? AND credit IS NOT NULL "
        "AND entr_tp = 0 ORDER BY sr_no LIMIT 1",
        {hd_id, date, b.fid});
    return v.isValid() && !v.isNull() ? plain(v.toDouble()) : QStringLiteral("0");
}

qint64 commission_lot_bags(const Books& b, qint64 lot_no, const QDate& date)
{
    return lots::old_lot_bags(b.db, b.fid, lot_no, date);
}

qint64 commission_lot_weighed_bags(const Books& b, qint64 lot_no, const QDate& date, qint64 buyer_id)
{
    return lots::old_lot_bags_of_buyer(b.db, b.fid, lot_no, date, buyer_id);
}

// Takes the date before the lot number, the reverse of commission_lot_bags, so check the order
// when calling. The weight becomes a double only on the way out.
double commission_lot_weight(const Books& b, const QDate& date, qint64 lot_no)
{
    return lots::old_lot_weight(b.db, b.fid, lot_no, date).to_double();
}

Money commission_lot_rate(const Books& b, const QDate& date, qint64 lot_no)
{
    return lots::old_lot_rate(b.db, b.fid, lot_no, date);
}

bool commission_lot_is_total_weight(const Books& b, const QDate& date, qint64 lot_no)
{
    return lots::old_lot_is_total_weight(b.db, b.fid, lot_no, date);
}

// Gives one row per lot of the buyer on that date, in the order lots::old_lots_of_buyer returns
// them. The whole-lot figures and the journal figures are each read once into a map, so the final
// loop runs no queries.
std::vector<QStringList> commission_bill_rows(const Books& books, qint64 buyer_id, const QDate& date)
{
    const qint64 fid = books.fid;
    db::Connection& c = books.db;
    // The buyer's lots, bill by bill, with the buyer's own bag rows and weight.
    const db::Rows lots = lots::old_lots_of_buyer(c, fid, date, buyer_id);
    if (lots.empty()) return {};

    // Those lots as a whole: total-weight flag and weight over every buyer, and the
    // bags and rate of daily_master.
    struct LotWhole {
        // These defaults are what a lot gets when the second read has no row for it: not
        // total-weight, with zero figures.
        bool total_weight = false;
        Weight weight;
        qint64 bags = 0;
        Money rate;
    };
    std::map<qint64, LotWhole> whole;
    for (const db::Row& r : lots::old_lots_whole_of_buyer(c, fid, date, buyer_id))
        whole[r.i64("lot_no")] = {r.i64("ttl") != 0, r.weight("wt"), r.i64("bgs"), r.money("rt")};

    // The bills' journal rows of the date: the buyer's debit and the round-off.
    const qint64 round_off = head_id_by_name_escaped(books, "Round Off Account");
    // The optionals tell a figure not yet found from one that is zero, which lets the first row
    // found win below.
    struct BillFigures {
        std::optional<Money> debit;
        std::optional<Money> round_off;
    };
    std::map<qint64, BillFigures> bills;
    // The subquery picks the buyer's bills of the date, but the rows returned cover every account
    // on those bills. Date and fid are bound twice, once for each table.
    for (const db::Row& r : c.query(
             "SELECT k_bl_no, hd_id, credit, debit FROM cash_book WHERE tr_dt = ? AND fid = ? AND k_bl_no IN "
             "  (SELECT k_bl_no FROM ind_wt_master_cmn WHERE tr_dt = ? AND fid = ? AND m_id = ?) "
             "ORDER BY sr_no",
             {date, fid, date, fid, buyer_id})) {
        BillFigures& b = bills[r.i64("k_bl_no")];
        const qint64 hd = r.i64("hd_id");
        // A round_off of 0 means no such account, so no row is then taken for one.
        if (hd == round_off && round_off != 0) {
            // The sign shows the side: a credit of 0.40 gives 0.40, a debit of 0.40 gives -0.40.
            if (!b.round_off) b.round_off = r.is_null("credit") ? -r.money("debit") : r.money("credit");
        }
        // The account is not compared with the buyer: the earliest row with a debit outside the
        // round-off account counts. Debits of 500 and then 20 on one bill give 500.
        if (hd != round_off && !r.is_null("debit") && !b.debit) b.debit = r.money("debit");
    }

    std::vector<QStringList> rows;
    rows.reserve(lots.size());
    const QString date_text = date.toString("dd-MM-yyyy");
    for (const db::Row& lot : lots) {
        const qint64 bill = lot.i64("k_bl_no");
        const qint64 lot_no = lot.i64("lot_no");
        // Indexing adds an empty entry for a bill without journal rows, so its amount is formatted
        // from zero. References into a std::map stay valid as entries are added.
        const BillFigures& b = bills[bill];
        const LotWhole& w = whole[lot_no];
        QStringList cells;
        // All 18 cells are created first so that they can be set by index; 8 to 16 stay empty.
        for (int i = 0; i < 18; ++i) cells << QString();
        cells[0] = format_amount(b.debit.value_or(Money()), 2, false, false, false);
        cells[1] = QString::number(buyer_id);
        cells[2] = QString::number(lot_no);
        // A total-weight lot shows the whole lot, other lots the buyer's share: with 40 bags in
        // the lot and 15 the buyer's own, the cell reads 40 or 15. The weight below follows the
        // same choice, so both cells describe the same quantity.
        cells[3] = QString::number(w.total_weight ? w.bags : lot.i64("own_bags"));
        cells[4] = plain_number_text(w.total_weight ? w.weight : lot.weight("own_wt"));
        cells[5] = plain(w.rate);
        cells[6] = date_text;
        cells[7] = QString::number(bill);
        // Without a round-off row the cell stays empty rather than showing 0.
        if (b.round_off) cells[17] = plain(*b.round_off);
        rows.push_back(cells);
    }
    return rows;
}

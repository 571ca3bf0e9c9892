#include "engine/common/journal/mdl_charge_totals.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_bill_figures.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include <map>

namespace {
// The current firm's account of a name, as the account lookups take it (smallest id).
const char* const kNamedAccount = "(SELECT MIN(hd_id) FROM head_master WHERE fid = ? AND hd_nm = ?)";

// Gross credit to a named account on a date, and the account's id, in one query.
Money named_account_credit_on_date(const QString& account, const QDate& date, qint64 fid, Money& result)
{
    result = Money();
    auto row = main_db().first(
        QString("SELECT a.id AS hid, "
                "(SELECT COALESCE(SUM(c.credit), 0) FROM cash_book c WHERE c.hd_id = a.id AND c.tr_dt = ? AND c.fid = ?) "
                "AS total FROM (SELECT %1 AS id) a")
            .arg(kNamedAccount),
        {date, fid, g().current_fid, account});
    g().found_head_id = row->i64("hid");
    result = row->money("total");
    return result;
}

// Credit of the first row of a buyer's bill (or invoice) on an account.
Money first_credit(const QString& link, const db::Param& number, const QDate& date, qint64 hd_id,
                   std::optional<qint64> fid)
{
    QString sql = "SELECT credit FROM cash_book WHERE " + link + " = ? AND tr_dt = ? AND hd_id = ?";
    db::Params params{number, date, hd_id};
    if (fid) {
        sql += " AND fid = ?";
        params.push_back(*fid);
    }
    return Money::from_db(main_db().scalar(sql + " ORDER BY sr_no LIMIT 1", params));
}

// A number as the register shows it: no padding, no trailing zeros.
QString plain(double v) { return plain_number_text(v); }
QString plain(Money m) { return plain_number_text(m); }
}

Money load_tds_rate(const QDate& date)
{
    g().rate_tds = Money();
    g().rate_tds = Money::from_db(main_db().scalar(
        "SELECT tds FROM rate_master WHERE fid = ? AND tr_dt <= ? AND tds IS NOT NULL "
        "ORDER BY tr_dt DESC, tds DESC LIMIT 1",
        {g().current_fid, date}));
    return g().rate_tds;
}

Money dal_total_between(qint64 hd_id, const QDate& from, const QDate& to)
{
    g().found_dal_total = Money();
    g().found_dal_total = Money::from_db(main_db().scalar(
        "SELECT COALESCE(SUM(d.dal), 0) FROM daily_entry_master d WHERE d.hd_id = ? AND d.fid = ? AND "
        "d.tranct_date >= ? AND d.tranct_date <= ? AND d.type = 1 AND " + bill_figures::is_figures_lot("d"),
        {hd_id, g().fid_arg, from, to}));
    return g().found_dal_total;
}

Money year_dal_total(qint64 hd_id) { return dal_total_between(hd_id, g().year_from, g().year_to); }

Money hamali_credit_on_date(const QDate& date, qint64 fid)
{
    return named_account_credit_on_date("Hamali Account", date, fid, g().day_hamali_credit);
}

Money commission_credit_on_date(const QDate& date, qint64 fid)
{
    return named_account_credit_on_date("Commission Account", date, fid, g().day_commission_credit);
}

Money association_fee_credit_on_date(const QDate& date, qint64 fid)
{
    return named_account_credit_on_date("Association Fee Account", date, fid, g().day_association_fee_credit);
}

Money vat_credit_on_date(const QDate& date, qint64 fid)
{
    return named_account_credit_on_date("Vat Account", date, fid, g().day_vat_credit);
}

Money cess_credit_on_date(const QDate& date, qint64 fid)
{
    return named_account_credit_on_date("Cess Account", date, fid, g().day_cess_credit);
}

Money weighing_fee_credit_on_date(const QDate& date, qint64 fid)
{
    return named_account_credit_on_date("Weighing Fee Account", date, fid, g().day_weighing_fee_credit);
}

Money party_credit_total_on_date(const QDate& date, qint64 fid)
{
    g().day_party_credit_total = Money();
    g().day_party_credit_total = Money::from_db(main_db().scalar(
        "SELECT COALESCE(SUM(c.credit), 0) FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
        "WHERE c.tr_dt = ? AND c.fid = ? AND h.tp = 1",
        {date, fid}));
    return g().day_party_credit_total;
}

Money credit_of_v_bill(qint64 v_bl_no, const QDate& date)
{
    g().v_bill_credit = Money();
    g().v_bill_credit = Money::from_db(main_db().scalar(
        "SELECT credit FROM cash_book WHERE fid = ? AND v_bl_no = ? AND hd_id <> 1 AND tr_dt = ? "
        "AND credit IS NOT NULL ORDER BY sr_no LIMIT 1",
        {g().current_fid, v_bl_no, date}));
    return g().v_bill_credit;
}

Money debit_of_k_bill(qint64 k_bl_no, const QDate& date)
{
    AppState& s = g();
    s.k_bill_debit = Money();
    auto row = main_db().first(
        QString("SELECT r.id AS round_off, "
                "(SELECT c.debit FROM cash_book c WHERE c.fid = ? AND c.k_bl_no = ? AND c.hd_id <> COALESCE(r.id, 0) "
                " AND c.debit IS NOT NULL AND c.tr_dt = ? ORDER BY c.sr_no LIMIT 1) AS debit "
                "FROM (SELECT %1 AS id) r")
            .arg(kNamedAccount),
        {s.current_fid, k_bl_no, date, s.current_fid, QString("Round Off Account")});
    s.found_head_id = row->i64("round_off");
    s.k_bill_debit = row->money("debit");
    return s.k_bill_debit;
}

Money packing_credit_of_k_bill(qint64 k_bl_no, qint64 fid, const QDate& date)
{
    g().k_bill_packing_credit = Money();
    const qint64 account = g().found_head_id = head_id_by_name_or_create(session_books(), "Packing Account");
    return g().k_bill_packing_credit = first_credit("k_bl_no", k_bl_no, date, account, fid);
}

Money vat_credit_of_k_bill(qint64 k_bl_no, qint64 fid, const QDate& date)
{
    g().k_bill_vat_credit = Money();
    const qint64 account = g().found_head_id = head_id_by_name_or_create(session_books(), "Vat Account");
    return g().k_bill_vat_credit = first_credit("k_bl_no", k_bl_no, date, account, fid);
}

Money buying_commission_of_invoice(qint64 inv_no, const QDate& date)
{
    g().invoice_buying_commission = Money();
    // The account belongs to the current firm, so its rows need no firm condition.
    const qint64 account = g().found_head_id = head_id_by_name_or_create(session_books(), "Commission Account(buying)");
    return g().invoice_buying_commission = first_credit("inv_no", inv_no, date, account, std::nullopt);
}

QString v_bill_no_of_head_on_date(const QDate& date, qint64 fid, qint64 hd_id)
{
    const QVariant v = main_db().scalar(
        "SELECT v_bl_no FROM cash_book WHERE hd_id = ? AND tr_dt = ? AND fid = ? AND credit IS NOT NULL "
        "AND entr_tp = 0 ORDER BY sr_no LIMIT 1",
        {hd_id, date, fid});
    g().found_v_bill_no = v.isValid() && !v.isNull() ? plain(v.toDouble()) : QStringLiteral("0");
    return g().found_v_bill_no;
}

qint64 commission_lot_bags(qint64 lot_no, const QDate& date)
{
    g().found_commission_lot_bags = 0;
    g().found_commission_lot_bags =
        main_db()
            .scalar("SELECT bgs FROM daily_master WHERE lot_no = ? AND tr_dt = ? AND fid = ? LIMIT 1",
                    {lot_no, date, g().current_fid})
            .toLongLong();
    return g().found_commission_lot_bags;
}

qint64 commission_lot_weighed_bags(qint64 lot_no, const QDate& date, qint64 buyer_id)
{
    g().found_commission_lot_bags = 0;
    g().found_commission_lot_bags =
        main_db()
            .scalar("SELECT COUNT(*) FROM ind_wt_master_cmn WHERE lot_no = ? AND tr_dt = ? AND fid = ? AND m_id = ?",
                    {lot_no, date, g().current_fid, buyer_id})
            .toLongLong();
    return g().found_commission_lot_bags;
}

double commission_lot_weight(const QDate& date, qint64 fid, qint64 lot_no)
{
    g().found_commission_lot_weight = 0;
    g().found_commission_lot_weight =
        Weight::from_db(main_db().scalar(
                            "SELECT COALESCE(SUM(wt), 0) FROM ind_wt_master_cmn WHERE tr_dt = ? AND fid = ? AND lot_no = ?",
                            {date, fid, lot_no}))
            .to_double();
    return g().found_commission_lot_weight;
}

Money commission_lot_rate(const QDate& date, qint64 fid, qint64 lot_no)
{
    g().found_commission_lot_rate = Money();
    g().found_commission_lot_rate = Money::from_db(main_db().scalar(
        "SELECT rt FROM daily_master WHERE tr_dt = ? AND lot_no = ? AND fid = ? LIMIT 1", {date, lot_no, fid}));
    return g().found_commission_lot_rate;
}

bool commission_lot_is_total_weight(const QDate& date, qint64 fid, qint64 lot_no)
{
    // The lot's rows carry no order; a lot is a total-weight lot when they carry the flag.
    return main_db()
               .scalar("SELECT COALESCE(MAX(ttl_wt), 0) FROM ind_wt_master_cmn WHERE tr_dt = ? AND fid = ? AND lot_no = ?",
                       {date, fid, lot_no})
               .toLongLong() != 0;
}

std::vector<QStringList> commission_bill_rows(qint64 buyer_id, const QDate& date)
{
    const qint64 fid = g().current_fid;
    db::Connection& c = main_db();
    // The buyer's lots, bill by bill, with the buyer's own bag rows and weight.
    const db::Rows lots = c.query(
        "SELECT k_bl_no, lot_no, COUNT(*) AS own_bags, COALESCE(SUM(wt), 0) AS own_wt FROM ind_wt_master_cmn "
        "WHERE tr_dt = ? AND fid = ? AND m_id = ? AND k_bl_no IS NOT NULL "
        "GROUP BY k_bl_no, lot_no ORDER BY k_bl_no, lot_no",
        {date, fid, buyer_id});
    if (lots.empty()) return {};

    // Those lots as a whole: total-weight flag and weight over every buyer, and the
    // bags and rate of daily_master.
    struct LotWhole {
        bool total_weight = false;
        Weight weight;
        qint64 bags = 0;
        Money rate;
    };
    std::map<qint64, LotWhole> whole;
    for (const db::Row& r : c.query(
             "SELECT w.lot_no, MAX(w.ttl_wt) AS ttl, COALESCE(SUM(w.wt), 0) AS wt, "
             "  (SELECT d.bgs FROM daily_master d WHERE d.tr_dt = w.tr_dt AND d.fid = w.fid AND d.lot_no = w.lot_no "
             "   LIMIT 1) AS bgs, "
             "  (SELECT d.rt FROM daily_master d WHERE d.tr_dt = w.tr_dt AND d.fid = w.fid AND d.lot_no = w.lot_no "
             "   LIMIT 1) AS rt "
             "FROM ind_wt_master_cmn w WHERE w.tr_dt = ? AND w.fid = ? AND w.lot_no IN "
             "  (SELECT lot_no FROM ind_wt_master_cmn WHERE tr_dt = ? AND fid = ? AND m_id = ? AND k_bl_no IS NOT NULL) "
             "GROUP BY w.lot_no, w.tr_dt, w.fid",
             {date, fid, date, fid, buyer_id}))
        whole[r.i64("lot_no")] = {r.i64("ttl") != 0, r.weight("wt"), r.i64("bgs"), r.money("rt")};

    // The bills' journal rows of the date: the buyer's debit and the round-off.
    const qint64 round_off = g().found_head_id = head_id_by_name_escaped(session_books(), "Round Off Account");
    struct BillFigures {
        std::optional<Money> debit;
        std::optional<Money> round_off;
    };
    std::map<qint64, BillFigures> bills;
    for (const db::Row& r : c.query(
             "SELECT k_bl_no, hd_id, credit, debit FROM cash_book WHERE tr_dt = ? AND fid = ? AND k_bl_no IN "
             "  (SELECT k_bl_no FROM ind_wt_master_cmn WHERE tr_dt = ? AND fid = ? AND m_id = ?) "
             "ORDER BY sr_no",
             {date, fid, date, fid, buyer_id})) {
        BillFigures& b = bills[r.i64("k_bl_no")];
        const qint64 hd = r.i64("hd_id");
        if (hd == round_off && round_off != 0) {
            if (!b.round_off) b.round_off = r.is_null("credit") ? -r.money("debit") : r.money("credit");
        }
        if (hd != round_off && !r.is_null("debit") && !b.debit) b.debit = r.money("debit");
    }
    g().k_bill_debit = Money();

    std::vector<QStringList> rows;
    rows.reserve(lots.size());
    const QString date_text = date.toString("dd-MM-yyyy");
    for (const db::Row& lot : lots) {
        const qint64 bill = lot.i64("k_bl_no");
        const qint64 lot_no = lot.i64("lot_no");
        const BillFigures& b = bills[bill];
        const LotWhole& w = whole[lot_no];
        QStringList cells;
        for (int i = 0; i < 18; ++i) cells << QString();
        cells[0] = format_amount(b.debit.value_or(Money()), 2, false, false, false);
        cells[1] = QString::number(buyer_id);
        cells[2] = QString::number(lot_no);
        cells[3] = QString::number(w.total_weight ? w.bags : lot.i64("own_bags"));
        cells[4] = plain_number_text(w.total_weight ? w.weight : lot.weight("own_wt"));
        cells[5] = plain(w.rate);
        cells[6] = date_text;
        cells[7] = QString::number(bill);
        if (b.round_off) cells[17] = plain(*b.round_off);
        rows.push_back(cells);
        g().k_bill_debit = b.debit.value_or(Money());
    }
    return rows;
}

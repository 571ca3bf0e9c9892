#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_journal_totals.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/operator_seam.h"
#include "engine/common/mdl_messages.h"

namespace {
// The firm's cash: every row that is not a posting (entry type 0).
journal_totals::Selection bq_cash_rows(journal_totals::Selection s)
{
    s.types = journal_totals::EntryTypes::all_but(0);
    return s;
}

journal_totals::Selection bq_vouchers(journal_totals::Selection s)
{
    s.types = journal_totals::EntryTypes::only(1);
    return s;
}
}

Money non_posting_balance_before(const QDate& date, qint64 fid)
{
    const Money m = journal_totals::balance(main_db(), bq_cash_rows(journal_totals::before(fid, date)));
    g().found_balance_before = m;
    return m;
}

Money non_posting_balance_upto(const QDate& date, qint64 fid)
{
    const Money m = journal_totals::balance(main_db(), bq_cash_rows(journal_totals::upto(fid, date)));
    g().found_balance = m;
    return m;
}

Money voucher_credit_upto(const QDate& date, qint64 fid)
{
    const Money m = journal_totals::sums(main_db(), bq_vouchers(journal_totals::upto(fid, date))).credit.value_or(Money());
    g().found_credit_total = m;
    return m;
}

Money voucher_debit_upto(const QDate& date, qint64 fid)
{
    const Money m = journal_totals::sums(main_db(), bq_vouchers(journal_totals::upto(fid, date))).debit.value_or(Money());
    g().found_debit_total = m;
    return m;
}

std::pair<Money, Money> voucher_sums_upto(const QDate& date, qint64 fid)
{
    const journal_totals::Sums s = journal_totals::sums(main_db(), bq_vouchers(journal_totals::upto(fid, date)));
    g().found_credit_total = s.credit.value_or(Money());
    g().found_debit_total = s.debit.value_or(Money());
    return {g().found_credit_total, g().found_debit_total};
}

Money non_posting_balance_upto_from(const QDate& from, const QDate& to, const Money& before, qint64 fid)
{
    // Before a day that is no day, or past `to`, the two do not add up to the balance at `to`.
    if (!from.isValid() || !to.isValid() || from > to) return non_posting_balance_upto(to, fid);
    const Money m = before + journal_totals::balance(main_db(), bq_cash_rows(journal_totals::period(fid, from, to)));
    g().found_balance = m;
    return m;
}

Money head_opening_balance(qint64 hd_id, const QDate& date, qint64 fid)
{
    g().found_opening_balance = Money();
    const Money m = journal_totals::balance(main_db(), journal_totals::before(fid, date, hd_id));
    g().found_opening_balance = m;
    return m;
}

Money head_balance_upto(const QDate& date, qint64 fid, qint64 hd_id)
{
    const Money m = journal_totals::balance(main_db(), journal_totals::upto(fid, date, hd_id));
    g().found_balance = m;
    return m;
}

qint64 purchase_bill_no_of_head_on_date(qint64 hd_id, const QDate& date, qint64 fid)
{
    g().found_purchase_bill_no = 0;
    // A bill number is what callers need, so a row without one is passed over.
    const QVariant v = main_db().scalar(
        "SELECT p_bl_no FROM cash_book WHERE fid = ? AND hd_id = ? AND tranct_date = ? AND p_bl_no IS NOT NULL "
        "ORDER BY sr_no LIMIT 1",
        {fid, hd_id, date});
    if (v.isValid() && !v.isNull()) g().found_purchase_bill_no = v.toLongLong();
    return g().found_purchase_bill_no;
}

std::optional<qint64> head_of_purchase_bill(qint64 purchase_bill_no, qint64 fid)
{
    const QVariant v = main_db().scalar(
        "SELECT hd_id FROM daily_entry_master WHERE fid = ? AND purchase_bill_number = ? ORDER BY lot_code LIMIT 1",
        {fid, purchase_bill_no});
    if (!v.isValid()) return std::nullopt;
    g().found_bill_head_id = v.isNull() ? 0 : v.toLongLong();
    return g().found_bill_head_id;
}

qint64 add_cash_book_entry(const QDate& date, qint64 hd_id, const QString& particulars, int entry_type, qint64 fid,
                           Money amount, int side)
{
    return posting::add_cash_book_entry_on(main_db(), date, hd_id, particulars, entry_type, fid, amount, side);
}

namespace {
std::optional<QString> bq_voucher_summary(const db::Rows& rows)
{
    if (rows.empty()) return std::nullopt;
    QString caption = rows.front().date("tr_dt").toString("dd-MM-yyyy") + " ";
    const QString closing =
        (rows.front().is_null("credit") ? QString() : format_00_00(rows.front().money("credit"))) + " Credit";
    for (size_t i = 0; i < rows.size(); ++i) {
        const db::Row& r = rows[i];
        caption += " " + r.text("hd_nm");
        if (!r.is_null("credit"))
            caption += "  / ";
        else if (i + 1 == rows.size())
            caption += "   ";
        else
            caption += "  && ";
    }
    return caption + closing;
}
}

std::optional<QString> last_voucher_summary()
{
    std::optional<QString> summary;
    run_alone(main_db(), [&](ReadsTogether& reads) {
        last_voucher_summary_with(reads, [&](const std::optional<QString>& s) { summary = s; });
    });
    return summary;
}

void last_voucher_summary_with(ReadsTogether& reads, std::function<void(const std::optional<QString>&)> take)
{
    const AppState& s = g();
    // The last voucher's id is found reading the journal from its newest row back to the
    // first that matches (an index on the firm or the entry type would read every such row
    // of the year and sort them), and its rows by that id, in one statement.
    reads.add("SELECT h.hd_nm, c.tr_dt, c.debit, c.credit FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id "
              "WHERE c.fid = ? AND c.entr_tp = ? AND c.q_id = (SELECT q_id FROM cash_book WHERE +fid = ? AND "
              "+q_id IS NOT NULL AND +entr_tp = ? ORDER BY sr_no DESC LIMIT 1) ORDER BY c.sr_no",
              {s.current_fid, s.voucher_multi_mode, s.current_fid, s.voucher_multi_mode},
              [take = std::move(take)](db::Rows&& rows) { take(bq_voucher_summary(rows)); });
}

std::optional<QString> last_particulars_of_account(const QString& column)
{
    const QString col = db::checked_identifier(column);
    auto row = main_db().first("SELECT prt FROM cash_book WHERE fid = ? AND hd_id = ? AND " + col +
                                   " IS NOT NULL ORDER BY sr_no DESC LIMIT 1",
                               {g().current_fid, g().found_head_id});
    if (!row) return std::nullopt;
    g().found_particulars = row->text("prt");
    return g().found_particulars;
}

QString place_of_head(qint64 hd_id, qint64 fid)
{
    const QVariant v = main_db().scalar("SELECT pls FROM head_master WHERE hd_id = ? AND fid = ?", {hd_id, fid});
    g().account_place = v.isValid() && !v.isNull() ? v.toString() : QString();
    return g().account_place;
}

QStringList head_names(qint64 fid)
{
    QStringList names;
    run_alone(main_db(), [&](ReadsTogether& reads) { read_head_names_with(reads, fid, names); });
    return names;
}

void read_head_names_with(ReadsTogether& reads, qint64 fid, QStringList& names)
{
    reads.add("SELECT DISTINCT hd_nm FROM head_master WHERE fid = ? ORDER BY hd_nm", {fid}, [&names](db::Rows&& rows) {
        for (const db::Row& r : rows) names << r.text("hd_nm");
    });
}


bool head_exists_with_place(const QString& name, const QString& place)
{
    return main_db().scalar("SELECT 1 FROM head_master WHERE fid = ? AND hd_nm = ? AND pls = ? LIMIT 1",
                            {g().current_fid, name.trimmed(), place}).isValid();
}

qint64 head_id_by_trimmed_name_and_place(const QString& name, const QString& place)
{
    g().found_place_head_id = 0;
    const QVariant v = main_db().scalar(
        "SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ? AND pls = ? ORDER BY hd_id LIMIT 1",
        {g().current_fid, name.trimmed(), place});
    if (v.isValid()) g().found_place_head_id = v.toLongLong();
    return g().found_place_head_id;
}

bool tin_used_by_other_head(const QString& tin, qint64 hd_id)
{
    auto row = main_db().first(
        "SELECT hd_nm FROM head_master WHERE fid = ? AND tin = ? AND hd_id <> ? ORDER BY hd_id LIMIT 1",
        {g().current_fid, tin.trimmed(), hd_id});
    if (!row) return false;
    g().duplicate_tin_head_name = row->text("hd_nm");
    return true;
}

void set_head_group(qint64 hd_id, qint64 gr_id)
{
    main_db().exec("UPDATE head_master SET gr_id = ?, edit_id = ? WHERE hd_id = ? AND fid = ?",
                   {gr_id, g().current_user_id, hd_id, g().current_fid});
}

qint64 head_id_by_old_id(qint64 old_hd_id)
{
    g().found_head_id = 0;
    try {
        const QVariant v =
            main_db().scalar("SELECT hd_id FROM head_master WHERE old_hid = ? ORDER BY hd_id LIMIT 1", {old_hd_id});
        if (v.isValid()) g().found_head_id = v.toLongLong();
    } catch (const db::Error& e) {
        show_error(e);
    }
    return g().found_head_id;
}

bool firm_id_by_name(const QString& firm_name)
{
    const QVariant v = main_db().scalar("SELECT fid FROM firm_master WHERE fnm = ? ORDER BY fid LIMIT 1", {firm_name});
    if (!v.isValid()) return false;
    g().current_fid = v.toLongLong();
    g().fid_arg = g().current_fid;
    return true;
}

bool firm_id_by_local_name(const QString& local_name)
{
    const QVariant v =
        main_db().scalar("SELECT fid FROM firm_master WHERE kfnm = ? ORDER BY fid LIMIT 1", {local_name});
    if (!v.isValid()) {
        ui::msg_box("The Name of this Firm is Not Saved", ui::vbOKOnly, "Notice");
        return false;
    }
    g().current_fid = v.toLongLong();
    return true;
}

void record_bill_number(const QString& register_table, qint64 bill_no)
{
    record_bill_number_on(main_db(), g().current_fid, register_table, bill_no);
}

void record_bill_number_on(db::Connection& c, qint64 fid, const QString& register_table, qint64 bill_no)
{
    // Only the three registers take bill numbers; any other name is a programming error.
    static const QStringList registers = {"sale_bill_no_master", "buying_bill_no_master", "trf_bill_no_master"};
    const QString table = register_table.toLower();
    if (!registers.contains(table))
        throw db::Error(QString("\"%1\" is not a bill-number register.").arg(register_table));
    c.exec("INSERT INTO " + table + " (bl_no, fid) VALUES (?, ?)", {bill_no, fid});
}

bool lot_code_belongs_to_party(qint64 lot_code, qint64 hd_id)
{
    return main_db()
        .scalar("SELECT 1 FROM daily_entry_master WHERE lot_code = ? AND hd_id = ? LIMIT 1", {lot_code, hd_id})
        .isValid();
}

/*
 * Supports the account statement around its ledger grid: what the window opens with, what a chosen
 * line leads to, the CSV and month-summary output, and the moving or deleting of journal rows. The
 * functions share no state and work from their arguments. line_action turns a line's keys into one
 * action, and the lookups, report filters and entry readers after it supply data for such actions.
 * Changes to journal rows are handed to the journal functions, while the entries and postings are
 * read by queries here.
 */
#include "engine/books/account_statement/mdl_statement.h"
#include "engine/common/lots/lots.h"
#include "engine/common/heads/heads.h"
#include "engine/platform/files.h"
#include <QSaveFile>
#include "engine/platform/db.h"
#include "engine/common/mdl_excel_export.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_journal_revisions.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/report/report_formula.h"
#include "engine/platform/settings.h"
#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

// Keeps a null column apart from the number 0, so a caller can tell a row without a voucher from
// one that has an id.
std::optional<qint64> optional_id(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toLongLong();
}

// A null amount stays absent and does not become zero, so an entry with only a credit has no debit
// value.
std::optional<Money> opt_money(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return Money::from_db(v);
}

}

qint64 delete_amountless_journal_rows(const Books& b)
{
    return journal::delete_amountless_rows(b.db);
}

StatementOpening statement_opening(const Books& b)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    // The rows delete_amountless_rows takes, looked for first: over a journal in order the
    // opening writes nothing.
    std::vector<std::pair<QString, db::Params>> reads{
        {"SELECT MAX(tr_dt) AS latest FROM cash_book WHERE fid = ?", {fid}},
        heads::names_read(fid),
    };
    for (auto& look : journal::amountless_row_looks()) reads.push_back(std::move(look));
    // The results are used by position: 0 is the latest date, 1 the account names, and everything
    // from 2 on a look for amountless rows. A new read put before the looks would shift the
    // indexes below.
    const std::vector<db::Rows> rows = c.query_together(reads);
    StatementOpening out;
    for (const db::Row& r : rows[1]) out.head_names << r.text("hd_nm");
    // When every look comes back empty there is nothing to delete, and the date read in the same
    // round still holds.
    if (std::all_of(rows.begin() + 2, rows.end(), [](const db::Rows& found) { return found.empty(); })) {
        const QDate d = rows[0].empty() ? QDate() : db::to_date(rows[0].front().value("latest"));
        out.to_date = d.isValid() ? d : b.year_to;
        return out;
    }
    // The latest date may have been an amountless row's.
    out.deleted = journal::delete_amountless_rows(c);
    out.to_date = default_statement_to_date(b);
    return out;
}

QDate default_statement_to_date(const Books& b)
{
    // The query has no upper date limit, so an entry dated after the year's end moves the default
    // past it. The year's last day is used only when no valid date is found.
    const QVariant latest = b.db.scalar("SELECT MAX(tr_dt) FROM cash_book WHERE fid = ?", {b.fid});
    const QDate d = db::to_date(latest);
    return d.isValid() ? d : b.year_to;
}

qint64 whole_number_of_cell(const QString& text)
{
    // Halves go to the even neighbour: 2.5 reads as 2 and 3.5 as 4.
    return read_leading_whole_number(text, Money::Rounding::HalfEven);
}

// The order of the tests decides for a line with several keys: one with both inv_no 12 and p_bl_no
// 7 opens as an invoice. The column matters only when the line is not a paid bill and none of its
// document numbers is above 0.
LineAction line_action(const LineKeys& k, int column, const QDate& gst_start_date)
{
    if (k.paid) return LineAction::paid_bill;
    // An invoice dated on the start date itself already counts as a GST bill.
    if (k.inv_no > 0) return k.date >= gst_start_date ? LineAction::gst_sale_bill : LineAction::vat_invoice_report;
    if (k.p_bl_no > 0) return LineAction::purchase_bill;
    if (k.v_bl_no > 0 || k.k_bl_no > 0) return LineAction::other_document;
    if (column == 3) return LineAction::transfer_entry;
    if (column == 4 || column == 5) return LineAction::day_entries;
    return LineAction::nothing;
}

std::optional<PurchaseBillLot> find_purchase_bill_lot(const Books& b, qint64 purchase_bill_no)
{
    const auto row = lots::first_lot_of_bill(b.db, b.fid, purchase_bill_no);
    if (!row) return std::nullopt;
    return PurchaseBillLot{row->i64("type"), row->text("agents_bill_number"), row->text("bill_form")};
}

QString paid_bill_formula(const QDate& date, qint64 fid, qint64 hd_id)
{
    // The same literal serves as lower and upper bound, so the filter covers exactly one day. The
    // text is a report formula, not SQL, and the values are written straight into it.
    const QString d = report::date_literal(date);
    return "isnull({daily_entry_master.purchase_bill_number})=false and {daily_entry_master.agents_bill_number}<>'' "
           "and {daily_entry_master.tranct_date}>=" +
           d + " and {daily_entry_master.tranct_date}<=" + d + " and {daily_entry_master.fid}=" + QString::number(fid) +
           " and {daily_entry_master.hd_id}=" + QString::number(hd_id);
}

// Firm, account and date must match as well as the number. The account field is hid in this table
// but hd_id in daily_entry_master, so the two filters cannot swap field names.
QString invoice_formula(qint64 invoice_no, qint64 fid, qint64 hd_id, const QDate& date)
{
    return "{invoice_Details_master.invoice_number}=" + QString::number(invoice_no) +
           " and  {invoice_Details_master.fid}=" + QString::number(fid) +
           " and  {invoice_Details_master.hid}=" + QString::number(hd_id) +
           " and  {invoice_Details_master.tranct_date}=" + report::date_literal(date);
}

EntryForTransfer read_entry_for_transfer(const Books& b, qint64 sr_no)
{
    // The left join keeps an entry whose account is not in head_master; its particulars are still
    // returned. An unknown sr_no gives an empty result.
    const auto row = b.db.first(
        "SELECT h.hd_nm, h.pls, c.prt FROM cash_book c LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
        "WHERE c.sr_no = ? AND c.fid = ?",
        {sr_no, b.fid});
    if (!row) return {};
    return {row->text("hd_nm"), row->text("pls"), row->text("prt")};
}

// Finds the voucher of the given row first, then reads that voucher's rows of the day. If row 41
// belongs to voucher 9, all of 9's rows on that date are listed; if it has no voucher, row 41
// stands alone. Rows with another entr_tp than 1 are left out, so the list can be empty.
std::vector<DayEntry> read_day_entries(const Books& b, const QDate& date, qint64 sr_no)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    const auto voucher = sr_no > 0 ? c.first("SELECT q_id FROM cash_book WHERE sr_no = ? AND fid = ?", {sr_no, fid})
                                   : std::nullopt;
    const std::optional<qint64> q_id = voucher ? optional_id(voucher->value("q_id")) : std::nullopt;
    // The voucher's rows by its id, the firm only checked on them: by the index of the day's
    // hand vouchers, SQLite would read every voucher of the day for one voucher's.
    const QString select =
        "SELECT c.tr_dt, h.hd_nm, c.prt, c.credit, c.debit, c.sr_no, c.q_id, c.v_bl_no FROM cash_book c "
        "LEFT JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
        "WHERE c.tr_dt = ? AND c.entr_tp = 1 AND +c.fid = ? AND ";
    // The unary plus on c.fid in the select keeps SQLite from choosing an index by that term. The
    // parameters follow the order of the question marks: date, firm, then the voucher or row
    // number.
    const db::Rows rows = q_id ? c.query(select + "c.q_id = ? ORDER BY c.sr_no", {date, fid, *q_id})
                               : c.query(select + "c.sr_no = ? ORDER BY c.sr_no", {date, fid, sr_no});
    std::vector<DayEntry> out;
    for (const db::Row& r : rows) {
        DayEntry e;
        e.date = r.date("tr_dt");
        e.name = r.text("hd_nm");
        e.particulars = r.text("prt");
        e.credit = opt_money(r.value("credit"));
        e.debit = opt_money(r.value("debit"));
        e.sr_no = r.i64("sr_no");
        e.q_id = optional_id(r.value("q_id"));
        e.v_bl_no = optional_id(r.value("v_bl_no"));
        out.push_back(std::move(e));
    }
    return out;
}

QString csv_line(const QStringList& fields)
{
    QStringList out;
    for (QString f : fields) {
        if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n')) ||
            f.contains(QLatin1Char('\r'))) {
            // Inner quotes are doubled before the outer ones are added, otherwise the outer ones
            // would be doubled too. The field 5" pipe, new becomes "5"" pipe, new".
            f.replace(QLatin1String("\""), QLatin1String("\"\""));
            f = QLatin1Char('"') + f + QLatin1Char('"');
        }
        out << f;
    }
    return out.join(QLatin1Char(','));
}

QStringList ledger_csv_fields(const QString& date, const QString& particulars, const QString& credit,
                              const QString& debit, const QString& balance)
{
    const QString dr = debit.trimmed();
    // Only the debit is written with two integer digits; the credit stays as the grid shows it.
    const auto amount = Money::parse(dr);
    // An empty debit, or one that does not parse as an amount, passes through as trimmed text, so
    // a blank cell does not turn into 00.00.
    return {date.trimmed(), particulars.trimmed(), credit.trimmed(), amount && !dr.isEmpty() ? format_00_00(*amount) : dr,
            balance.trimmed()};
}

QString ledger_csv_folder(const QString& firm_name)
{
    return platform::program_path(safe_file_name("CSV Files Of  " + firm_name));
}

QString ledger_csv_path(const QString& folder, const QString& account_name)
{
    // Only the account name is made fit for a file name; the folder is used as given. Names that
    // come out the same share one path, and a later export replaces the earlier file.
    return QDir(folder).filePath(safe_file_name(account_name) + ".csv");
}

void write_ledger_csv(const QString& path, const std::vector<QStringList>& lines)
{
    // The lambda refers to the caller's vector, which is enough because the other overload
    // finishes with it before returning.
    write_ledger_csv(path, int(lines.size()), [&](int i) { return lines[size_t(i)]; });
}

// Asks for the lines one at a time in order, so a long ledger need not be held in memory as text.
// QSaveFile puts the file in place only on commit; an exception before that leaves an existing
// file as it was.
void write_ledger_csv(const QString& path, int count, const std::function<QStringList(int)>& line)
{
    if (QString why; !files::make_folder(QFileInfo(path).absolutePath(), &why)) throw std::runtime_error(why.toStdString());
    QSaveFile f(path);
    const auto failed = [&] {
        return std::runtime_error(
            ("The file " + QDir::toNativeSeparators(path) + " cannot be written: " + f.errorString()).toStdString());
    };
    if (!f.open(QIODevice::WriteOnly)) throw failed();
    for (int i = 0; i < count; ++i) {
        const QByteArray bytes = (csv_line(line(i)) + "\r\n").toUtf8();
        // A short write counts as a failure too.
        if (f.write(bytes) != bytes.size()) throw failed();
    }
    if (!f.commit()) throw failed();
}

void write_month_summary(const Books& b, const std::vector<MonthRow>& rows, qint64 hd_id)
{
    db::Connection& c = b.db;
    // Clearing and refilling belong to one transaction, committed after the last row. With no rows
    // given, the table is simply left cleared.
    db::Transaction tx(c);
    clear_table(b, "tmp_mnth");
    for (const MonthRow& r : rows)
        c.exec(db::scratch_writes({"tmp_mnth"}, "INSERT INTO tmp_mnth (fid, fdt, tdt, prt, credit, debit, hd_id) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {b.fid, b.year_from, b.year_to, r.caption.trimmed(), r.credit, r.debit, hd_id});
    tx.commit();
}

MoveResult move_account_entries(const Books& b, qint64 from_hd_id, qint64 to_hd_id, qint64* moved_rows)
{
    // Set before the checks, so a refused move reports 0 rows. Two missing accounts, both 0, give
    // account_missing and not same_account.
    if (moved_rows) *moved_rows = 0;
    if (from_hd_id <= 0 || to_hd_id <= 0) return MoveResult::account_missing;
    if (from_hd_id == to_hd_id) return MoveResult::same_account;
    const qint64 n = journal::move_account_rows(b, from_hd_id, to_hd_id);
    if (moved_rows) *moved_rows = n;
    return MoveResult::moved;
}

std::vector<TdsPosting> list_commission_tds(const Books& b, qint64 tds_hd_id)
{
    std::vector<TdsPosting> out;
    // Only rows of the account that carry a purchase bill number are listed, whatever their year,
    // as the query has no date limit.
    for (const db::Row& r : b.db.query(
             "SELECT tr_dt, credit, q_id, sr_no FROM cash_book WHERE hd_id = ? AND fid = ? AND p_bl_no IS NOT NULL "
             "ORDER BY tr_dt, sr_no",
             {tds_hd_id, b.fid})) {
        TdsPosting p;
        p.date = r.date("tr_dt");
        p.credit = opt_money(r.value("credit"));
        p.q_id = optional_id(r.value("q_id"));
        p.sr_no = r.i64("sr_no");
        out.push_back(p);
    }
    return out;
}

qint64 delete_commission_tds(const Books& b, qint64 tds_hd_id, const std::vector<TdsPosting>& postings)
{
    std::vector<qint64> vouchers, lone_rows;
    // Postings with a voucher are passed on by voucher id, the others by their own sr_no. Postings
    // with q_id 5, none (sr_no 31) and 5 give the vouchers 5, 5 and the lone row 31.
    for (const TdsPosting& p : postings) {
        if (p.q_id) vouchers.push_back(*p.q_id);
        else lone_rows.push_back(p.sr_no);
    }
    return journal::delete_commission_tds(b, tds_hd_id, vouchers, lone_rows);
}

#include "engine/books/account_statement/mdl_statement_tools.h"
#include "engine/common/heads/heads.h"
#include "engine/common/books.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/platform/db.h"
#include <stdexcept>

namespace statement_tools {

namespace {

const QString kDayMonthYear = QStringLiteral("dd-MM-yyyy");

QDate tool_date_of(const QString& text) { return QDate::fromString(text.trimmed(), kDayMonthYear); }
std::optional<QString> dmy_or_null(const QDate& d) { return d.isValid() ? std::optional<QString>(d.toString(kDayMonthYear)) : std::nullopt; }

// Half to even at two places of an exact quotient of whole numbers (ten-thousandths).
qint64 round_quotient_to_hundreds(__int128 num, __int128 den)
{
    // Result in ten-thousandths rounded to a multiple of 100: work in hundredths.
    const __int128 scaled_den = den * 100;
    __int128 q = num / scaled_den;
    __int128 r = num % scaled_den;
    if (r != 0) {
        const bool negative = (num < 0) != (scaled_den < 0);
        const __int128 twice = (r < 0 ? -r : r) * 2;
        const __int128 d = scaled_den < 0 ? -scaled_den : scaled_den;
        if (twice > d || (twice == d && (q % 2 != 0))) q += negative ? -1 : 1;
    }
    return qint64(q * 100);
}

}

// --- Day entries ------------------------------------------------------------------

DayAction day_action(int column, const QString& cell_text)
{
    switch (column) {
    case day_no: return DayAction::remove;
    case day_date: return DayAction::move_date;
    case day_particulars: return DayAction::transfer;
    case day_credit: return cell_text.trimmed().isEmpty() ? DayAction::nothing : DayAction::credit;
    case day_debit: return cell_text.trimmed().isEmpty() ? DayAction::nothing : DayAction::debit;
    default: return DayAction::nothing;
    }
}

journal::AmountResult revise_entry_amount(const Books& b, qint64 sr_no, posting::Side side, Money amount)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    const journal::AmountResult r = journal::revise_amount(b.on(c), sr_no, side, amount);
    tx.commit();
    return r;
}

qint64 move_entry(const Books& b, qint64 sr_no, const QDate& date)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    const qint64 n = journal::move_entry_date(b.on(c), sr_no, date);
    tx.commit();
    return n;
}

qint64 delete_entry(const Books& b, qint64 sr_no)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    const qint64 n = journal::delete_entry_or_voucher(b.on(c), sr_no);
    tx.commit();
    return n;
}

// --- Moving one row to another account ----------------------------------------------

qint64 account_by_name_and_place(const Books& b, const QString& name, const QString& place)
{
    const QString p = place.trimmed();
    const bool no_place = p.isEmpty() || p == QLatin1String(kNoPlace);
    return (no_place ? heads::first_named_blank_place(b.db, b.fid, name) : heads::first_named_at(b.db, b.fid, name, p))
        .value_or(0);
}

void transfer_entry(const Books& b, qint64 sr_no, qint64 to_hd_id, const QString& particulars)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    journal::change_entry_account(b.on(c), sr_no, to_hd_id, particulars.trimmed());
    tx.commit();
}

// --- The ledger of one month ------------------------------------------------------

const QStringList& month_names()
{
    static const QStringList names{"April",    "May",     "June",     "July",    "August",   "Septmber",
                                   "October",  "November", "December", "January", "February", "March"};
    return names;
}

MonthCheck check_month_row(int row, const QString& credit_text, const QString& debit_text)
{
    if (read_leading_number(credit_text).is_zero() && read_leading_number(debit_text).is_zero())
        return MonthCheck::no_transactions;
    if (row > 12 || row < 1) return MonthCheck::invalid_month;
    return MonthCheck::ok;
}

std::optional<std::pair<QDate, QDate>> month_period(int row, const QString& name, const QDate& year_from,
                                                    const QDate& year_to)
{
    const int at = int(month_names().indexOf(name.trimmed()));
    if (at < 0) return std::nullopt;
    const int year = row >= 10 ? year_to.year() : year_from.year();
    const int month = (at + 3) % 12 + 1;  // April is the fourth month
    const QDate first(year, month, 1);
    return std::make_pair(first, first.addMonths(1).addDays(-1));
}

ledger::Request month_ledger_request(qint64 fid, qint64 hd_id, const QDate& from, const QDate& to,
                                     const QString& from_text, bool detailed)
{
    // The ledger by voucher texts over every kind of row is the month's ledger.
    ledger::Request r;
    r.fid = fid;
    r.hd_id = hd_id;
    r.from = from;
    r.to = to;
    r.from_text = from_text;
    r.kind = int(ledger::Kind::all);
    r.detailed = detailed;
    r.fill = ledger::Fill::by_kind;
    return r;
}

ledger::Ledger fill_month_ledger(const Books& b, qint64 hd_id, const QDate& from, const QDate& to,
                                 const QString& from_text, bool detailed)
{
    ledger::Ledger led = ledger::fill_ledger(b, month_ledger_request(b.fid, hd_id, from, to, from_text, detailed));
    // A line's keys stand on its last detail line too, where the month view leaves them.
    for (size_t i = 0; i < led.rows.size(); ++i) {
        if (led.rows[i].kind != ledger::RowKind::line) continue;
        size_t last = i;
        while (last + 1 < led.rows.size() && led.rows[last + 1].kind == ledger::RowKind::detail) ++last;
        for (int col = ledger::col_q_id; col <= ledger::col_inv_no; ++col)
            led.rows[last].cells[size_t(col)] = led.rows[i].cells[size_t(col)];
        i = last;
    }
    return led;
}

// --- Interest sheet -----------------------------------------------------------------

SheetResult interest_sheet(const std::vector<SheetLine>& lines, const QDate& to, Money rate)
{
    if (lines.empty()) throw std::runtime_error("There are no lines for the interest sheet.");
    SheetResult out;
    const size_t n = lines.size();
    out.balances.resize(n);
    out.days.resize(n);
    out.interest.resize(n);

    // The first line's balance: its credit as shown, minus its debit, else what it held.
    const Money first_credit = read_leading_number(lines[0].credit);
    const Money first_debit = read_leading_number(lines[0].debit);
    if (first_credit > Money()) out.balances[0] = lines[0].credit;
    else if (first_debit > Money()) out.balances[0] = plain_number_text(-first_debit);
    else out.balances[0] = lines[0].balance;
    Money balance = read_leading_number(out.balances[0]);
    std::vector<Money> values(n);
    values[0] = balance;
    for (size_t i = 1; i < n; ++i) {
        balance = balance + read_leading_number(lines[i].credit) - read_leading_number(lines[i].debit);
        values[i] = balance;
        out.balances[i] = format_00_00(balance);
    }

    std::vector<QDate> dates(n);
    for (size_t i = 0; i < n; ++i) {
        dates[i] = tool_date_of(lines[i].date);
        if (!dates[i].isValid())
            throw std::runtime_error(QString("The date of line %1 (\"%2\") cannot be read.")
                                         .arg(i + 1)
                                         .arg(lines[i].date)
                                         .toStdString());
    }
    if (!to.isValid()) throw std::runtime_error("The To date cannot be read.");
    for (size_t i = 0; i < n; ++i) out.days[i] = dates[i].daysTo(i + 1 < n ? dates[i + 1] : to);

    for (size_t i = 0; i < n; ++i) {
        const __int128 num = __int128(values[i].units()) * out.days[i] * rate.units();
        // units x units: divide by 36500 and by one more scale of ten-thousandths.
        out.interest[i] = Money::from_units(round_quotient_to_hundreds(num, __int128(36500) * 10000));
        out.total += out.interest[i];
    }
    return out;
}

// --- Prints -------------------------------------------------------------------------

bool debit_side(const PrintHeader& h) { return h.debits >= h.credits; }

QString ledger_report_name(const PrintHeader& h)
{
    return debit_side(h) ? QStringLiteral("ind_Account_dr") : QStringLiteral("ind_Account_cr");
}

namespace {

// The columns that differ from line to line; the header's columns are the same on every
// row, and are set once for all of them (a statement of a year has many rows, and each
// value written is a value bound and converted).
const QStringList& ledger_print_columns()
{
    static const QStringList columns{"tr_dt", "prt", "credit", "debit", "run_cb"};
    return columns;
}

// The scratch rows of the lines: "As Per Details" (trimmed) put in brackets, amounts and
// the running balance by their leading numbers.
std::vector<db::Params> ledger_print_rows(const std::vector<PrintLine>& lines)
{
    std::vector<db::Params> rows;
    rows.reserve(lines.size());
    // A statement's lines come a day at a time: a date is read once for its run of lines.
    QString date_text;
    db::Param date = dmy_or_null(tool_date_of(date_text));
    for (const PrintLine& l : lines) {
        if (l.date != date_text) {
            date_text = l.date;
            date = dmy_or_null(tool_date_of(date_text));
        }
        const QString prt =
            l.particulars.trimmed() == QLatin1String("As Per Details") ? '(' + l.particulars + ')' : l.particulars;
        rows.push_back({date, prt, read_leading_number(l.credit), read_leading_number(l.debit),
                        read_leading_number(l.balance)});
    }
    return rows;
}

// The header's columns, the same on every scratch row: the firm, the account, the period,
// the totals and the closing balance under its side. They go in with each row: set after
// them by an update, the rows a server gives back without an order would come in the order
// the update left them.
const QStringList& ledger_print_header_columns()
{
    static const QStringList columns{"fid", "hid", "fdt", "tdt", "ttl_c", "ttl_d", "cls_c", "cls_d"};
    return columns;
}

db::Params ledger_print_header(qint64 fid, const PrintHeader& h)
{
    const bool debit = debit_side(h);
    const double closing = read_leading_number(h.closing_text).to_double();
    const std::optional<double> cls_c = debit ? std::nullopt : std::optional<double>(closing);
    const std::optional<double> cls_d = debit ? std::optional<double>(closing) : std::nullopt;
    return {fid, h.hid, h.from, h.to, h.credits.to_double(), h.debits.to_double(), cls_c, cls_d};
}

void insert_ledger_print_rows(db::Connection& c, qint64 fid, const std::vector<PrintLine>& lines, const PrintHeader& h)
{
    const db::Params header = ledger_print_header(fid, h);
    std::vector<db::Params> rows = ledger_print_rows(lines);
    for (db::Params& r : rows) r.insert(r.end(), header.begin(), header.end());
    c.insert_rows("tmp_hd_dtls", ledger_print_columns() + ledger_print_header_columns(), rows);
}

}

PrintLine PrintLines::line(const QString& date, const QString& particulars, const QString& credit,
                           const QString& debit, const QString& balance)
{
    PrintLine l{date, particulars, credit, debit, balance, QString(), QString()};
    if (!has_balance_) {
        running_ = (running_ + read_leading_number(l.credit) - read_leading_number(l.debit)).round(2);
        l.balance = format_00_00(running_);
    }
    return l;
}

void write_ledger_print(const Books& b, const std::vector<PrintLine>& lines, const PrintHeader& h)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    clear_table(b, "tmp_hd_dtls");
    insert_ledger_print_rows(c, b.fid, lines, h);
    tx.commit();
}

LedgerPrintRows::LedgerPrintRows(const Books& b, const PrintHeader& h) : c_(b.db), fid_(b.fid), header_(h)
{
    clear_table(b, "tmp_hd_dtls");
}

void LedgerPrintRows::add(const std::vector<PrintLine>& lines)
{
    db::Transaction tx(c_);
    insert_ledger_print_rows(c_, fid_, lines, header_);
    tx.commit();
}

namespace {

// The statement's print read from its ledger a block of lines at a time. Its lines are placed
// from their count alone (the design has no groups): with the running balance column each
// block reads on its own; without it the balance the print sums runs on from what the lines
// before show, which the ledger tells from its running balance (with detail rows, the blocks
// before are read first).
class LedgerPrintSource : public report::PagedSource {
public:
    LedgerPrintSource(std::shared_ptr<const ledger::LazyLedger> ledger, int rows, int columns)
        : ledger_(std::move(ledger)), rows_(rows), columns_(columns), has_balance_(columns > ledger::col_balance),
          names_(std::make_shared<const std::vector<QString>>(ledger_print_columns().begin(),
                                                              ledger_print_columns().end()))
    {
    }

    std::vector<report::RowsBlock> blocks() override
    {
        std::vector<report::RowsBlock> out;
        for (int first = 0; first < rows_; first += kBlock) {
            report::RowsBlock b;
            b.runs.push_back(report::Run{{}, std::min(kBlock, rows_ - first), {}});
            b.at[0] = first;
            out.push_back(std::move(b));
        }
        running_.assign(out.size(), std::nullopt);
        if (!running_.empty()) running_[0] = Money();
        return out;
    }

    report::Batch read(const report::RowsBlock& block, const std::function<void(db::Row&&)>& add) override
    {
        // A transaction of another's under way: its reads are its own.
        if (ledger_->connection().transaction().transaction_depth() > 0) return report::Batch::later;
        const size_t b = size_t(block.at[0] / kBlock);
        // Without the balance column, the sum the print runs on: what the lines before show,
        // from the ledger's running balance, else read from the blocks before (their rows not
        // kept).
        if (!has_balance_ && !running_[b]) running_[b] = ledger_->shown_before(int(block.at[0]));
        size_t known = b;
        while (!has_balance_ && !running_[known]) --known;
        for (size_t k = known; k < b; ++k) lines_of(int(k) * kBlock, [](db::Row&&) {});
        lines_of(int(block.at[0]), add);
        return report::Batch::more;
    }

private:
    static constexpr int kBlock = 512;
    std::shared_ptr<const ledger::LazyLedger> ledger_;
    int rows_ = 0, columns_ = 0;
    bool has_balance_ = false;
    std::shared_ptr<const std::vector<QString>> names_;
    std::vector<std::optional<Money>> running_;  // the balance the print sums, before each block

    // The block of lines from `first` as the scratch rows hold them and give them back.
    void lines_of(int first, const std::function<void(db::Row&&)>& add)
    {
        const size_t b = size_t(first / kBlock);
        PrintLines print(has_balance_, running_[b].value_or(Money()));
        const int last = std::min(rows_, first + kBlock) - 1;
        std::vector<PrintLine> lines;
        lines.reserve(size_t(last - first + 1));
        // The print shows no hidden keys: they are not composed.
        for (const ledger::Row& row : ledger_->rows(first, last, false)) {
            const auto text = [&](int c) { return c < columns_ ? row.cells[size_t(c)] : QString(); };
            lines.push_back(print.line(text(ledger::col_date), text(ledger::col_particulars), text(ledger::col_credit),
                                       text(ledger::col_debit), text(ledger::col_balance)));
        }
        if (b + 1 < running_.size()) running_[b + 1] = print.running();
        const db::Backend backend = ledger_->connection().backend();
        for (const db::Params& p : ledger_print_rows(lines)) {
            std::vector<QVariant> values;
            values.reserve(p.size());
            for (const db::Param& v : p) values.push_back(v.to_variant(backend));
            add(db::Row(names_, std::move(values)));
        }
    }
};

}

std::shared_ptr<report::PagedSource> ledger_print_source(std::shared_ptr<const ledger::LazyLedger> ledger, int rows,
                                                         int columns)
{
    return std::make_shared<LedgerPrintSource>(std::move(ledger), rows, columns);
}

db::Row ledger_print_common(const Books& b, const PrintHeader& h)
{
    const bool debit = debit_side(h);
    const double closing = read_leading_number(h.closing_text).to_double();
    const auto account = heads::name_and_place(b.db, b.fid, h.hid);
    return db::Row({"fdt", "tdt", "ttl_c", "ttl_d", "cls_c", "cls_d", "hd_nm", "pls"},
                   {QVariant(h.from), QVariant(h.to), QVariant(h.credits.to_double()), QVariant(h.debits.to_double()),
                    debit ? QVariant() : QVariant(closing), debit ? QVariant(closing) : QVariant(),
                    account ? account->value("hd_nm") : QVariant(), account ? account->value("pls") : QVariant()});
}

void write_interest_print(const Books& b, const std::vector<PrintLine>& lines, const PrintHeader& h)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    clear_table(b, "tmp_hd_dtls_loan");
    const bool debit = debit_side(h);
    const auto text_or_null = [](const QString& t) { return t.isEmpty() ? std::nullopt : std::optional<QString>(t); };
    const std::optional<QString> closing_c = debit ? std::nullopt : std::optional<QString>(h.closing_text);
    const std::optional<QString> closing_d = debit ? std::optional<QString>(h.closing_text) : std::nullopt;
    std::vector<db::Params> rows;
    rows.reserve(lines.size());
    for (const PrintLine& l : lines) {
        const std::optional<Money> bal =
            l.balance.isEmpty() ? std::nullopt : std::optional<Money>(read_leading_number(l.balance));
        rows.push_back({b.fid, h.hid, dmy_or_null(tool_date_of(l.date)), l.particulars, text_or_null(l.credit),
                        text_or_null(l.debit), bal, text_or_null(l.days), text_or_null(l.interest), h.from, h.to,
                        format_00_00(h.credits), format_00_00(h.debits), closing_c, closing_d});
    }
    c.insert_rows("tmp_hd_dtls_loan",
                  {"fid", "hid", "tr_dt", "prt", "credit", "debit", "bal", "prd", "int_amt", "fdt", "tdt", "ttl_c",
                   "ttl_d", "its_c", "its_d"},
                  rows);
    tx.commit();
}

}

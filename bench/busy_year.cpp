#include "busy_year.h"
#include "journal_data.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/platform/money.h"
#include "engine/platform/schema_account_day_totals.h"
#include "engine/platform/schema_base.h"
#include "engine/platform/schema_day_totals.h"
#include "engine/platform/schema_journal_totals.h"
#include "engine/platform/schema_weight_totals.h"
#include "engine/platform/settings.h"
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <optional>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench::busy_year {

namespace {

const char* const kFirm = "Busy Traders";
const char* const kFirmBeingWritten = "Busy Traders (being written)";
const char* const kBusiest = "Input SGST";

// Names of every length a market's books hold: some fit a statement's particulars on one
// line, the longer ones take two.
QString trade_name(QRandomGenerator& rng, int n, const char* kind)
{
    static const char* const first[] = {"Sri", "Shree", "New", "Karnataka", "Maruthi", "Sri Venkateshwara",
                                        "Basaveshwara", "Mahalakshmi", "Sri Siddharoodha", "Annapoorneshwari"};
    static const char* const trade[] = {"Traders", "Trading Company", "Agencies", "Enterprises", "Brothers",
                                        "Commission Agents And General Merchants", "Agro Industries", "& Sons",
                                        "Cold Storage And Warehousing", "Spices Exports Private Limited"};
    return QString("%1 %2 %3 %4").arg(first[rng.bounded(10)], trade[rng.bounded(10)], kind).arg(n);
}

// An amount of whole paise near `units` ten-thousandths.
Money paise(quint32 units) { return Money::from_units(qint64(units / 100) * 100); }

QString place(QRandomGenerator& rng)
{
    static const char* const places[] = {"Byadgi", "Hubli", "Dharwad", "Haveri", "Ranebennur", "Gadag", "Davangere",
                                         "Guntur", "Sangli", "Kolhapur"};
    return places[rng.bounded(10)];
}

// The year's rows go in many rows a statement through the database layer (on a server
// each statement is a round trip), each table's rows in the order they were written.
class Writer {
public:
    explicit Writer(db::Connection& c) : c_(c) {}
    // Run after each batch is written (the year's writer commits there).
    std::function<void()> after_flush;

    // One journal row; the side not given stays NULL. The tax columns hold 0, as the
    // start-up leaves every row it has seen.
    void row(qint64 fid, qint64 hd, const QString& day, std::optional<Money> credit, std::optional<Money> debit,
             std::optional<qint64> q_id, int entr_tp, const QString& prt, std::optional<qint64> p_bl_no = {},
             std::optional<qint64> inv_no = {}, std::optional<int> trans_type = {}, bool ddl = false,
             bool ddl_paid = false)
    {
        book_.push_back({fid, hd, day, credit, debit, q_id, entr_tp, prt, p_bl_no, inv_no, trans_type,
                         ddl ? db::Param(1) : db::Param(), ddl_paid ? db::Param(1) : db::Param(), 0, 0, 0});
        ++rows;
        if (book_.size() >= kBatch) flush();
    }
    // A purchase bill's lot (type 4, of the GST purchase screen), its quality the line's
    // description as the screen stores it: none typed, an empty text.
    void lot(db::Params values)
    {
        values.insert(values.end(), {0, 4, "frm_GST_Purchase", QString("")});
        lots_.push_back(std::move(values));
        if (lots_.size() >= kLotBatch) flush();
    }
    // A GST sale bill's invoice line (tp 6, of the GST sale bill screen).
    void line(db::Params values)
    {
        values.insert(values.end(), {6, "frm_gst_sale_bill"});
        lines_.push_back(std::move(values));
        if (lines_.size() >= kBatch) flush();
    }
    // Writes what is held; the last call before the transaction commits.
    void flush()
    {
        c_.insert_rows("cash_book", {"fid", "hd_id", "tr_dt", "credit", "debit", "q_id", "entr_tp", "prt", "p_bl_no",
                                     "inv_no", "trans_type", "ddl_tp", "ddl_paid", "sgst", "cgst", "igst"},
                       book_);
        c_.insert_rows("daily_entry_master", {"fid", "hd_id", "it_id", "tranct_date", "lot_number",
                                              "purchase_bill_number", "party_invoice_number", "no_of_bags", "quintal",
                                              "rate", "amt1", "kg", "type", "bill_form", "qnm"},
                       lots_);
        c_.insert_rows("invoice_details_master",
                       {"fid", "hid", "it_id", "tranct_date", "invoice_number", "wt", "no_of_bags", "rate", "amt",
                        "taxable_value", "sgst_rate", "cgst_rate", "igst_rate", "sgst_value", "cgst_value",
                        "igst_value", "tp", "bill_form"},
                       lines_);
        book_.clear();
        lots_.clear();
        lines_.clear();
        if (after_flush) after_flush();
    }
    qint64 rows = 0;

private:
    static constexpr size_t kBatch = 20000;
    // A server takes a lock a lot written until its transaction ends (its weights' totals
    // are moved under it), in a lock table all its sessions share: a batch of lots is kept
    // well inside it.
    static constexpr size_t kLotBatch = 2000;
    db::Connection& c_;
    std::vector<db::Params> book_, lots_, lines_;
};

qint64 head(db::Connection& c, qint64 fid, const QString& name, int tp, int gr, const QVariant& pls = QVariant(),
            const QVariant& gstn = QVariant())
{
    return c.insert("INSERT INTO head_master (fid, hd_nm, tp, gr_id, pls, gstn) VALUES (?, ?, ?, ?, ?, ?)",
                    {fid, name, tp, gr, pls, gstn}, "hd_id");
}

// A party of the firm: most are registered dealers, a few of another state.
qint64 party(db::Connection& c, qint64 fid, QRandomGenerator& rng, int i)
{
    const bool registered = i % 5 != 0;
    const QString state = i % 9 == 0 ? "27" : "29";
    return head(c, fid, trade_name(rng, i, "Party"), 1, 22, place(rng),
                registered ? QVariant(state + QString("ABCDE%1F1Z5").arg(i, 4, 10, QChar('0'))) : QVariant());
}

// The accounts a year's postings go to.
struct Accounts {
    qint64 chillies = 0;   // the traded item
    std::vector<qint64> banks;
    qint64 busiest = 0, input_cgst = 0, output_sgst = 0, output_cgst = 0, output_igst = 0, purchases = 0, sales = 0;
    std::vector<qint64> suppliers, parties, ledgers;
};

// The last numbers a year's writing took: its vouchers', purchase bills' and invoices'. The
// program numbers a firm's bills on from the largest it holds, whatever the year.
struct Numbers {
    qint64 q_id = 0, bill = 0, invoice = 0;
};

// A year's bills, invoices and vouchers, from `from` to `to`, each day its share, numbered
// on from `numbers`.
void write_days(Writer& w, QRandomGenerator& rng, qint64 fid, const Accounts& a, const QDate& from, const QDate& to,
                int scale, Numbers& numbers)
{
    qint64& q_id = numbers.q_id;
    qint64& bill = numbers.bill;
    qint64& invoice = numbers.invoice;
    const int days = int(from.daysTo(to)) + 1;
    const int n_suppliers = int(a.suppliers.size()), n_parties = int(a.parties.size());
    const auto share = [&](qint64 total, int d) { return int(total * (d + 1) / days - total * d / days); };
    for (int d = 0; d < days; ++d) {
        const QDate date = from.addDays(d);
        const QString day = day_text(date);
        // The DD-less cheques of all but the last fortnight are paid.
        const bool ddl_paid = date < to.addDays(-14);
        for (int n = 0; n < share(kPurchaseBills * scale, d); ++n) {
            const int s = int(rng.bounded(n_suppliers));
            const qint64 supplier = a.suppliers[size_t(s)];
            const Money goods = paise(5000000 + rng.bounded(2000000000));
            const Money sgst = goods.percent(2.5, 2, Money::Rounding::HalfEven);
            const Money total = goods + sgst + sgst;
            ++bill;
            ++q_id;
            const QString inv = QString::number(100 + rng.bounded(9000));
            const QString prt = "Inv No-" + inv;
            w.row(fid, a.purchases, day, std::nullopt, goods, q_id, 0, prt, bill);
            w.row(fid, a.busiest, day, std::nullopt, sgst, q_id, 0, prt, bill);
            w.row(fid, a.input_cgst, day, std::nullopt, sgst, q_id, 0, prt, bill);
            w.row(fid, supplier, day, total, std::nullopt, q_id, 0, prt, bill, std::nullopt, 2, s % 5 == 0, ddl_paid);
            const double kg = 1000 + rng.bounded(9000);
            w.lot({fid, supplier, a.chillies, day, n + 1, bill, inv, 10.0, kg / 100, Money(2000), goods});
        }
        for (int n = 0; n < share(kSaleBills * scale, d); ++n) {
            const int p = int(rng.bounded(n_parties));
            const qint64 party = a.parties[size_t(p)];
            const bool interstate = p % 9 == 0;
            const Money goods = paise(10000000 + rng.bounded(3000000000u));
            const Money half = goods.percent(2.5, 2, Money::Rounding::HalfEven);
            const Money igst = goods.percent(5, 2, Money::Rounding::HalfEven);
            const Money total = goods + (interstate ? igst : half + half);
            ++invoice;
            ++q_id;
            const QString prt = QString("Bill No-%1").arg(invoice);
            w.row(fid, party, day, std::nullopt, total, q_id, 0, prt, std::nullopt, invoice);
            w.row(fid, a.sales, day, goods, std::nullopt, q_id, 0, prt, std::nullopt, invoice);
            if (interstate) {
                w.row(fid, a.output_igst, day, igst, std::nullopt, q_id, 0, prt, std::nullopt, invoice);
            } else {
                w.row(fid, a.output_sgst, day, half, std::nullopt, q_id, 0, prt, std::nullopt, invoice);
                w.row(fid, a.output_cgst, day, half, std::nullopt, q_id, 0, prt, std::nullopt, invoice);
            }
            const double kg = 500 + rng.bounded(5000);
            const Money local_rate = interstate ? Money() : Money::from_text("2.5");
            w.line({fid, party, a.chillies, day, invoice, kg, 10.0, Money(2500), goods, goods, local_rate, local_rate,
                    Money(interstate ? 5 : 0), interstate ? Money() : half, interstate ? Money() : half,
                    interstate ? igst : Money()});
        }
        for (int n = 0; n < share(kVouchers * scale, d); ++n) {
            const bool pay = rng.bounded(2) == 0;
            const qint64 hd = pay ? a.suppliers[rng.bounded(n_suppliers)]
                                  : rng.bounded(10) == 0 ? a.ledgers[rng.bounded(int(a.ledgers.size()))]
                                                         : a.parties[rng.bounded(n_parties)];
            const Money amount = paise(1000000 + rng.bounded(500000000));
            if (rng.bounded(10) < 3) {
                // A cash row stands alone: the cash account is the other side.
                w.row(fid, hd, day, pay ? std::nullopt : std::optional(amount), pay ? std::optional(amount) : std::nullopt,
                      std::nullopt, 1, pay ? "Paid In Cash" : "Received In Cash");
                continue;
            }
            const qint64 bank = a.banks[rng.bounded(int(a.banks.size()))];
            const QString prt = QString("Chq No-%1").arg(100000 + rng.bounded(900000));
            ++q_id;
            if (pay) {
                w.row(fid, hd, day, std::nullopt, amount, q_id, 1, prt);
                w.row(fid, bank, day, amount, std::nullopt, q_id, 1, prt);
            } else {
                w.row(fid, bank, day, std::nullopt, amount, q_id, 1, prt);
                w.row(fid, hd, day, amount, std::nullopt, q_id, 1, prt);
            }
        }
    }
    w.flush();
}

// What a year's writing leaves to the end: the empty amounts of its lots and invoice lines
// hold 0, as the start-up leaves them; the year's rows are given to the planner and the disk.
void finish_year(db::Connection& c)
{
    for (const char* col : {"rndf", "pkng", "hml", "wtf", "asf", "vat", "dal", "ces", "others", "amt2", "amt3", "amt4"})
        c.exec(QString("UPDATE daily_entry_master SET %1 = ? WHERE %1 IS NULL").arg(col), {0});
    for (const char* col : {"disc_perc", "disc_amt", "lr_frt", "amt1", "amt2", "amt3", "amt4", "bill_amount", "ttl_amt"})
        c.exec(QString("UPDATE invoice_details_master SET %1 = ? WHERE %1 IS NULL").arg(col), {0});
    c.exec("UPDATE invoice_details_master SET voch_type = 2 WHERE voch_type IS NULL");
}

// A working database holds no planner statistics for SQLite (the program never gathers
// them); a PostgreSQL server gathers its own after such a load. SQLite's log of the load (as
// large as the year) goes into the file and is given back to the disk. A year written at
// speed leaves the row versions its batches replaced (each posting moves its journal total)
// and no row marked as seen by all: the server's own vacuum clears them soon after, as it
// does over a year written a posting at a time, and the figures are taken as it leaves them
// rather than on the first run after the load. The journal totals are a few thousand rows
// each rewritten at every posting of theirs: written a posting at a time, the vacuum keeps
// their table about their size; the versions a load leaves fill it many times over, which
// that vacuum does not give back. They are written again at their size (the months', the
// years' and the accounts').
void settle_after_load(db::Connection& c)
{
    if (!c.is_sqlite()) {
        c.exec("VACUUM ANALYZE");
        for (const char* totals : {"cash_book_totals", "cash_book_year_totals", "cash_book_account_totals"})
            if (c.catalog().table_exists(totals)) c.exec(QString("VACUUM FULL ANALYZE ") + totals);
    } else {
        c.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
}

// A load's SQLite page cache: the journal's indexes take each new row where its account's
// rows end, and a load of millions of rows keeps their last pages at hand (2 GB); the
// connection's own size is put back after, as the screens measured read with it.
class LoadCache {
public:
    explicit LoadCache(db::Connection& c) : c_(c)
    {
        if (!c_.is_sqlite()) return;
        kept_ = c_.scalar("PRAGMA cache_size").toLongLong();
        c_.exec("PRAGMA cache_size=-2000000");
    }
    ~LoadCache()
    {
        if (c_.is_sqlite()) c_.exec(QString("PRAGMA cache_size=%1").arg(kept_));
    }

private:
    db::Connection& c_;
    qint64 kept_ = 0;
};

// SQLite's triggers keep the journal's totals a row at a time, each row of a year's load
// rewriting its month, year, account and day totals: a load of millions of rows goes in
// without them, and the totals are built afresh from every row once it is in, as the
// start-up builds totals it finds not kept (a load left unfinished leaves them to the next
// start-up). A server's triggers work a statement at a time and stay.
void stop_keeping_totals(db::Connection& c)
{
    if (!c.is_sqlite()) return;
    schema::drop_journal_totals_triggers(c);
    schema::drop_firm_day_totals_triggers(c);
    schema::drop_account_day_totals_triggers(c);
    schema::drop_day_totals_triggers(c);
    schema::drop_weight_totals_triggers(c);
}

void keep_totals_again(db::Connection& c)
{
    if (!c.is_sqlite()) return;
    QElapsedTimer t;
    t.start();
    schema::ensure_journal_totals(c);
    schema::ensure_firm_day_totals(c);
    schema::ensure_account_day_totals(c);
    schema::ensure_day_totals(c);
    schema::ensure_weight_totals(c);
    std::printf("the kept totals built from the rows in %.0f s\n", t.nsecsElapsed() / 1e9);
    std::fflush(stdout);
}

// The firm's accounts as the first year made them, in the order they were made.
Accounts accounts_of(db::Connection& c, qint64 fid)
{
    Accounts a;
    a.chillies = c.scalar("SELECT it_id FROM item_master WHERE it_nm = ?", {"Dry Chillies"}).toLongLong();
    const auto id = [&](const char* name) {
        return c.scalar("SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ?", {fid, QString(name)}).toLongLong();
    };
    for (const char* b : {"State Bank Of India", "Canara Bank", "Karnataka Bank", "Syndicate Bank"}) a.banks.push_back(id(b));
    a.busiest = id(kBusiest);
    a.input_cgst = id("Input CGST");
    a.output_sgst = id("Output SGST");
    a.output_cgst = id("Output CGST");
    a.output_igst = id("Output IGST");
    a.purchases = id("Dry Chillies Purchase and Sales A/c");
    a.sales = id("Dry Chillies Sales");
    const auto group = [&](int gr, int tp, std::vector<qint64>& out) {
        for (const db::Row& r : c.query("SELECT hd_id FROM head_master WHERE fid = ? AND gr_id = ? AND tp = ? ORDER BY hd_id",
                                        {fid, gr, tp}))
            out.push_back(r.i64("hd_id"));
    };
    group(21, 1, a.suppliers);
    group(22, 1, a.parties);
    group(9, 100, a.ledgers);
    return a;
}

}

Year find(db::Connection& c)
{
    const std::vector<Year> years = find_years(c);
    return years.empty() ? Year{} : years.front();
}

std::vector<Year> find_years(db::Connection& c)
{
    std::vector<Year> out;
    const auto firm = c.first("SELECT fid FROM firm_master WHERE fnm = ?", {kFirm});
    if (!firm) return out;
    Year y;
    y.fid = firm->i64("fid");
    y.busiest = c.scalar("SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ?", {y.fid, kBusiest}).toLongLong();
    y.busiest_name = kBusiest;
    // Counted from the journal's kept totals: a count of fifty million rows takes a while.
    y.rows = c.scalar("SELECT COALESCE(SUM(row_count), 0) FROM cash_book_account_totals WHERE fid = ?", {y.fid}).toLongLong();
    const db::Rows years = c.query("SELECT yr_id, yr_fr, yr_to FROM trnct_master ORDER BY yr_fr");
    for (const db::Row& r : years) {
        y.yr_id = r.i64("yr_id");
        y.from = r.date("yr_fr");
        y.to = r.date("yr_to");
        y.number = int(out.size()) + 1;
        y.years = int(years.size());
        out.push_back(y);
    }
    return out;
}

Year write(db::Connection& c, int scale)
{
    QRandomGenerator rng(2017);
    if (c.first("SELECT fid FROM firm_master WHERE fnm = ?", {QString(kFirmBeingWritten)}))
        fail(QString("the database holds a year half written (the firm \"%1\"): drop it and run again").arg(kFirmBeingWritten));
    // The year goes in a batch of rows a transaction: a server keeps every version of a
    // journal total a transaction rewrote until it ends, and one transaction of ten million
    // postings reads longer chains of them at each posting (at scale 10 on PostgreSQL,
    // hours instead of minutes). The firm carries its name only once the year is whole.
    const LoadCache cache(c);
    stop_keeping_totals(c);
    std::optional<db::Transaction> tx;
    tx.emplace(c);
    Year y;
    y.fid = c.insert("INSERT INTO firm_master (fnm, pls, gstn) VALUES (?, ?, ?)",
                     {QString(kFirmBeingWritten), "Byadgi", "29AAAAA0000A1Z5"}, "fid");
    // A second, small firm, so the firm chooser has a choice.
    const qint64 other = c.insert("INSERT INTO firm_master (fnm, pls) VALUES (?, ?)", {"Quiet Traders", "Haveri"}, "fid");
    y.yr_id = c.insert("INSERT INTO trnct_master (yr_fr, yr_to) VALUES (?, ?)", {y.from, y.to}, "yr_id");
    // The sign-in password of a window check on this year: "bench".
    c.exec("INSERT INTO login (p_w, tp) VALUES (?, ?)", {"bench", 1});
    Accounts a;
    // A traded item: the trading statement and the stock ledger read its weights.
    a.chillies = c.insert("INSERT INTO item_master (it_nm, hsn, sgst, cgst, igst, is_trading) VALUES (?, ?, ?, ?, ?, 1)",
                          {"Dry Chillies", "09042010", Money::from_text("2.5"), Money::from_text("2.5"), Money(5)}, "it_id");

    const qint64 fid = y.fid;
    head(c, fid, "Cash Account", 3, 24);
    for (const char* b : {"State Bank Of India", "Canara Bank", "Karnataka Bank", "Syndicate Bank"})
        a.banks.push_back(head(c, fid, b, 100, 24));
    a.busiest = y.busiest = head(c, fid, kBusiest, 100, 24);
    a.input_cgst = head(c, fid, "Input CGST", 100, 24);
    head(c, fid, "Input IGST", 100, 24);
    a.output_sgst = head(c, fid, "Output SGST", 100, 24);
    a.output_cgst = head(c, fid, "Output CGST", 100, 24);
    a.output_igst = head(c, fid, "Output IGST", 100, 24);
    a.purchases = head(c, fid, "Dry Chillies Purchase and Sales A/c", 3, 24);
    a.sales = head(c, fid, "Dry Chillies Sales", 3, 24);
    for (int i = 0; i < kSuppliers; ++i) a.suppliers.push_back(head(c, fid, trade_name(rng, i, "Agent"), 1, 21, place(rng)));
    for (int i = 0; i < kParties; ++i) a.parties.push_back(party(c, fid, rng, i));
    for (int i = 0; i < 2404 - 15 - kSuppliers - kParties; ++i)
        a.ledgers.push_back(head(c, fid, QString("Expense Ledger %1").arg(i), 100, 9));
    head(c, other, "Cash Account", 3, 24);

    Writer w(c);
    w.after_flush = [&] {
        tx->commit();
        tx.emplace(c);
    };
    // Opening balances of the year.
    const QString first_day = day_text(y.from);
    for (qint64 hd : a.suppliers) w.row(fid, hd, first_day, Money(10000 + rng.bounded(500000)), std::nullopt, std::nullopt, 10, "Opening Balance");
    for (qint64 hd : a.parties) w.row(fid, hd, first_day, std::nullopt, Money(10000 + rng.bounded(500000)), std::nullopt, 10, "Opening Balance");

    Numbers numbers;
    write_days(w, rng, fid, a, y.from, y.to, scale, numbers);
    finish_year(c);
    c.exec("UPDATE firm_master SET fnm = ? WHERE fid = ?", {kFirm, fid});
    tx->commit();
    keep_totals_again(c);
    settle_after_load(c);
    y.rows = w.rows;
    return y;
}

namespace {
// A column a later year's copy of a row changes: its expression over the first year's row
// `r`, and the values its marks bind.
struct Changed {
    QString column, expression;
    db::Params params = {};
};

// A later year's rows of `table`: the first year's rows of the firm, a month at a time in
// the order they were written (by their key), every column as it is but those `changed`.
qint64 copy_rows(db::Connection& c, const char* table, const char* date_column, const QString& extra_condition,
                 const std::vector<Changed>& changed, qint64 fid, const QDate& from, const QDate& to,
                 const std::function<void()>& after_month)
{
    const schema::TableDef* def = schema::find_table(table);
    if (!def) fail(QString("no table %1 in the base schema").arg(table));
    QStringList columns, values;
    QString key;
    db::Params bound;
    for (const schema::ColumnDef& col : def->columns) {
        if (col.identity) {
            key = col.name;
            continue;
        }
        if (!c.catalog().column_exists(table, col.name)) continue;
        columns << col.name;
        const auto it = std::find_if(changed.begin(), changed.end(), [&](const Changed& x) { return x.column == col.name; });
        if (it == changed.end()) {
            values << QString("r.") + col.name;
        } else {
            values << it->expression;
            bound.insert(bound.end(), it->params.begin(), it->params.end());
        }
    }
    const QString sql = QString("INSERT INTO %1 (%2) SELECT %3 FROM %1 r WHERE r.fid = ? AND r.%4 >= ? AND r.%4 < ?%5 ORDER BY r.%6")
                            .arg(table, columns.join(", "), values.join(", "), date_column, extra_condition, key);
    qint64 rows = 0;
    for (QDate month = from; month <= to; month = month.addMonths(1)) {
        db::Params p = bound;
        p.insert(p.end(), {fid, month, month.addMonths(1)});
        rows += c.exec(db::writes({table}, sql), p);
        after_month();
    }
    return rows;
}
}

Year add_year(db::Connection& c, int scale, const Year& last)
{
    (void)scale;
    Year y = last;
    y.from = last.from.addYears(1);
    y.to = last.to.addYears(1);
    y.number = last.number + 1;
    // A year's rows go in before its year: rows after the last year mean one was left half
    // written.
    if (c.first("SELECT 1 FROM cash_book WHERE fid = ? AND tr_dt > ? LIMIT 1", {y.fid, last.to}))
        fail(QString("the database holds rows after %1, a year half written: drop it and run again")
                 .arg(last.to.toString("dd-MM-yyyy")));
    QRandomGenerator rng(quint32(y.from.year()));
    const LoadCache cache(c);
    stop_keeping_totals(c);
    std::optional<db::Transaction> tx;
    tx.emplace(c);
    const Accounts a = accounts_of(c, y.fid);
    // The suppliers and parties opened in the year, numbered after every earlier year's.
    const int before = y.number - 2;
    std::vector<std::pair<qint64, qint64>> taken_over;   // a first-year account, the new one
    for (int i = 0; i < kNewSuppliersAYear; ++i)
        taken_over.emplace_back(a.suppliers[size_t(i)], head(c, y.fid, trade_name(rng, kSuppliers + before * kNewSuppliersAYear + i, "Agent"), 1, 21, place(rng)));
    for (int i = 0; i < kNewPartiesAYear; ++i)
        taken_over.emplace_back(a.parties[size_t(i)], party(c, y.fid, rng, kParties + before * kNewPartiesAYear + i));
    // The year is the first year's again, a year on for each year since (set-based: a year of
    // ten million rows written a posting at a time takes over half an hour): its vouchers,
    // bills and invoices numbered on from the largest of the firm, and a seventh of the bills
    // and vouchers of the first accounts of each kind going to the accounts opened in the
    // year instead, a bill's lot and invoice line with its journal rows.
    const qint64 q_id = c.scalar("SELECT COALESCE(MAX(q_id), 0) FROM cash_book").toLongLong();
    const qint64 bill = c.scalar("SELECT COALESCE(MAX(purchase_bill_number), 0) FROM daily_entry_master WHERE fid = ?", {y.fid}).toLongLong();
    const qint64 invoice = c.scalar("SELECT COALESCE(MAX(invoice_number), 0) FROM invoice_details_master WHERE fid = ?", {y.fid}).toLongLong();
    const int years_on = y.number - 1;
    const QDate first_from = last.from.addYears(-(last.number - 1)), first_to = last.to.addYears(-(last.number - 1));
    const auto shifted = [&](const char* column) {
        return c.is_sqlite() ? Changed{column, QString("date(r.%1, ?)").arg(column), {QString("+%1 years").arg(years_on)}}
                             : Changed{column, QString("CAST(r.%1 + CAST(? AS INTEGER) * INTERVAL '1 year' AS DATE)").arg(column),
                                       {years_on}};
    };
    const auto account = [&](const char* column, const QString& number) {
        Changed out{column, QString()};
        QString cases;
        for (const auto& [from, to] : taken_over) {
            cases += " WHEN CAST(? AS BIGINT) THEN CAST(? AS BIGINT)";
            out.params.insert(out.params.end(), {from, to});
        }
        out.expression = QString("COALESCE(CASE WHEN (%1) % 7 = 0 THEN CASE r.%2%3 END END, r.%2)").arg(number, column, cases);
        return out;
    };
    const auto plus = [](const char* column, qint64 by) {
        return Changed{column, QString("r.%1 + CAST(? AS BIGINT)").arg(column), {by}};
    };
    const auto next_batch = [&] {
        tx->commit();
        tx.emplace(c);
    };
    QElapsedTimer t;
    t.start();
    // The year's own opening balances are none: the books go on from the year before.
    const qint64 journal = copy_rows(c, "cash_book", "tr_dt", " AND r.entr_tp <> 10",
                                     {account("hd_id", "COALESCE(r.p_bl_no, r.inv_no, r.q_id)"), shifted("tr_dt"),
                                      plus("q_id", q_id), plus("p_bl_no", bill), plus("inv_no", invoice)},
                                     y.fid, first_from, first_to, next_batch);
    copy_rows(c, "daily_entry_master", "tranct_date", QString(),
              {account("hd_id", "r.purchase_bill_number"), shifted("tranct_date"), plus("purchase_bill_number", bill)},
              y.fid, first_from, first_to, next_batch);
    copy_rows(c, "invoice_details_master", "tranct_date", QString(),
              {account("hid", "r.invoice_number"), shifted("tranct_date"), plus("invoice_number", invoice)},
              y.fid, first_from, first_to, next_batch);
    std::printf("year %d's rows copied in %.0f s\n", y.number, t.nsecsElapsed() / 1e9);
    std::fflush(stdout);
    // The year is listed once its rows are whole.
    y.yr_id = c.insert("INSERT INTO trnct_master (yr_fr, yr_to) VALUES (?, ?)", {y.from, y.to}, "yr_id");
    tx->commit();
    settle_after_load(c);
    y.rows = last.rows + journal;
    y.years = y.number;
    return y;
}

namespace {
// The whole numbers from 1 to `most` an environment variable lists; its text ends the
// program when it names anything else.
std::vector<int> numbers_listed(const char* variable, int most, const char* what)
{
    std::vector<int> out;
    for (const QString& part : qEnvironmentVariable(variable).split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > most)
            fail(QString("%1: \"%2\" is no %3 from 1 to %4").arg(variable, part, what).arg(most));
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}
}

std::vector<int> scales_asked()
{
    std::vector<int> out = numbers_listed("BUSY_YEAR_SCALE", 100, "scale");
    const bool alone = qEnvironmentVariable("BUSY_YEAR_SCALE_ALONE") == "1" && !out.empty();
    if (!alone && std::find(out.begin(), out.end(), 1) == out.end()) out.insert(out.begin(), 1);
    return out;
}

std::vector<int> years_asked()
{
    std::vector<int> out = numbers_listed("BUSY_YEAR_YEARS", 10, "number of years");
    if (out.empty()) out.push_back(1);
    return out;
}

QString scale_label(int scale) { return QString("%1M").arg(scale); }

QString year_label(int scale, const Year& y)
{
    return y.years > 1 ? QString("%1, year %2 of %3").arg(scale_label(scale)).arg(y.number).arg(y.years)
                       : scale_label(scale);
}

namespace {
void quiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg || text.startsWith("This plugin does not support") || text.startsWith("QStandardPaths"))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}
}

void take_the_year(const Year& y)
{
    Session& s = session();
    s.current_fid = s.fid_arg = y.fid;
    s.firm_name = "Busy Traders";
    s.current_yr_id = y.yr_id;
    s.year_from = y.from;
    s.year_to = y.to;
    s.current_user_id = 1;
    set_all_rights(true);
}

void quiet_offscreen_platform()
{
    qInstallMessageHandler(quiet);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool reachable(const QString& backend)
{
    QString err;
    const auto t = db::target_from_path(backend, "postgres", QString(), &err);
    if (!t) return false;
    try {
        db::Connection probe("yb_bench_probe", *t, false);
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

std::pair<QString, QString> database_names(int scale, int years)
{
    QString tag;
    for (const QChar ch : qEnvironmentVariable("YB_BENCH_TAG").toLower())
        if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_') tag += ch;
    // PostgreSQL keeps 63 characters of a name.
    tag.truncate(32);
    const QString base = "yb_bench_busy" + (scale > 1 ? QString("_x%1").arg(scale) : QString()) +
                         (years > 1 ? QString("_%1y").arg(years) : QString()) + (tag.isEmpty() ? QString() : "_" + tag);
    return {base + "_cur", base + "_old"};
}

namespace {
QString folder_kind(bool pg, int scale, int years)
{
    return QString(pg ? "pg" : "sqlite") + (scale > 1 ? QString("_x%1").arg(scale) : QString()) +
           (years > 1 ? QString("_%1y").arg(years) : QString());
}
}

QString use_database(const QString& backend, int scale, int years)
{
    const bool pg = backend.startsWith("postgresql://");
    const QString kind = folder_kind(pg, scale, years);
    QString folder = qEnvironmentVariable("YB_BENCH_FOLDER");
    if (!folder.isEmpty()) folder += "/" + kind;
    else folder = QDir::temp().filePath("yb_bench_busy_" + kind);
    QDir().mkpath(folder);
    platform::set_program_folder(folder);
    if (pg) {
        const auto [current, previous] = database_names(scale, years);
        set_catalog_names(current, previous);
    } else {
        set_catalog_names("Q1718", "Q1617");
    }
    // The prints open the program's report designs.
    // A kept folder's link may name the designs of a checkout since gone: it names this one's.
    const QString designs = QDir(folder).filePath("Reports");
    const QFileInfo link(designs);
    if (link.isSymLink() && link.symLinkTarget() != QFileInfo(YB_REPORT_DESIGNS).absoluteFilePath())
        QFile::remove(designs);
    if (!QFileInfo(designs).isSymLink() && !QFileInfo::exists(designs)) QFile::link(YB_REPORT_DESIGNS, designs);
    QFile ini(QDir(folder).filePath("cnI.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail("cannot write " + ini.fileName());
    // The year's writer runs statements over millions of rows in one transaction, longer than
    // the shipped bound of a wait: an hour (what a screen waits for is timed, not bounded).
    ini.write(("[DATABASE]\r\nPATH=" + (pg ? backend : QString(".")) + "\r\nTIMEOUT=3600\r\n").toUtf8());
    ini.close();
    return folder;
}

namespace {
// A firm of several years begins as the database of its first year, when that is kept whole
// (the first year is written the same either way): its file copied, or on a server the
// database made from it. Nothing is done where there is none, or where the firm's database
// already exists.
void begin_from_first_year(const QString& backend, int scale, int years)
{
    const bool pg = backend.startsWith("postgresql://");
    if (pg) {
        const auto [first, first_old] = database_names(scale, 1);
        const auto [current, previous] = database_names(scale, years);
        (void)first_old;
        (void)previous;
        QString err;
        const auto t = db::target_from_path(backend, "postgres", QString(), &err);
        if (!t) fail(err);
        db::Connection admin("yb_bench_admin", *t, false);
        if (admin.first("SELECT 1 FROM pg_database WHERE datname = ?", {current})) return;
        if (!admin.first("SELECT 1 FROM pg_database WHERE datname = ?", {first})) return;
        {
            // Only whole: the firm carries its name once its year is.
            auto ft = db::target_from_path(backend, first, QString(), &err);
            if (!ft) fail(err);
            db::Connection probe("yb_bench_first", *ft, false);
            if (!probe.first("SELECT fid FROM firm_master WHERE fnm = ?", {QString(kFirm)})) return;
        }
        std::printf("the firm's first year is copied from %s\n", qPrintable(first));
        std::fflush(stdout);
        // Identifiers made above of letters, digits and '_' only.
        admin.exec("CREATE DATABASE " + db::checked_identifier(current) + " TEMPLATE " + db::checked_identifier(first));
        return;
    }
    QString base = qEnvironmentVariable("YB_BENCH_FOLDER");
    const auto folder_of = [&](int n) {
        return base.isEmpty() ? QDir::temp().filePath("yb_bench_busy_" + folder_kind(false, scale, n))
                              : base + "/" + folder_kind(false, scale, n);
    };
    const QString to = QDir(folder_of(years)).filePath("Q1718.sqlite");
    const QString from = QDir(folder_of(1)).filePath("Q1718.sqlite");
    if (QFileInfo::exists(to) || !QFileInfo::exists(from)) return;
    {
        db::Target t;
        t.sqlite_file = from;
        db::Connection probe("yb_bench_first", t, false);
        if (!probe.first("SELECT fid FROM firm_master WHERE fnm = ?", {QString(kFirm)})) return;
        // Everything in the file itself before it is copied.
        probe.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    std::printf("the firm's first year is copied from %s\n", qPrintable(from));
    std::fflush(stdout);
    QDir().mkpath(folder_of(years));
    if (!QFile::copy(from, to + ".part") || !QFile::rename(to + ".part", to)) fail("cannot copy " + from + " to " + to);
}
}

std::vector<Year> open_years(const QString& backend, int scale, int years)
{
    reset_connections();
    if (years > 1) begin_from_first_year(backend, scale, years);
    use_database(backend, scale, years);
    open_connection();
    std::vector<Year> out = find_years(main_db());
    if (out.empty() || out.front().rows == 0) {
        out = {write(main_db(), scale)};
        std::printf("generated the year: %lld journal rows\n", out.back().rows);
        std::fflush(stdout);
    }
    if (int(out.size()) < years) {
        while (int(out.size()) < years) {
            QElapsedTimer t;
            t.start();
            out.push_back(add_year(main_db(), scale, out.back()));
            std::printf("generated year %d of the firm: %lld journal rows in all, in %.0f s\n", out.back().number,
                        out.back().rows, t.nsecsElapsed() / 1e9);
            std::fflush(stdout);
        }
        // Once for every year added.
        const LoadCache cache(main_db());
        keep_totals_again(main_db());
    }
    for (Year& y : out) y.years = int(out.size());
    return out;
}

}

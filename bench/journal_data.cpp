/*
 * Builds the data the journal benchmarks run on and times work against it. Firms and accounts are
 * written first, because the journal generators draw their ids from them; the rows then go through
 * Statement, which keeps one SQL text and rebinds its values by position for each run. The random
 * choices come from the caller's generator, so its state on entry shapes the data. A database
 * error takes one of two routes: Statement turns it into a false result that run and
 * CashBookWriter hand to fail, while direct calls on the connection let it travel up to
 * run_on_embedded_database. The timing helpers repeat a piece of work and keep the shortest time.
 */
#include "journal_data.h"
#include <QDir>
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/final_accounts/mdl_trading_statement.h"
#include "engine/platform/schema_journal_totals.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/settings.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <algorithm>
#include <map>
#include <cstdio>
#include <sys/resource.h>
#include <cstdlib>

namespace bench {

// An unset and an empty YB_BENCH_FOLDER are treated alike. The name "sales" at scale 10 gives
// "sales_x10" under that folder; a scale of 1 or less adds no suffix.
QString kept_folder(const QString& name, int scale)
{
    const QString root = qEnvironmentVariable("YB_BENCH_FOLDER");
    if (root.isEmpty()) return QString();
    const QString folder = root + "/" + name + (scale > 1 ? QString("_x%1").arg(scale) : QString());
    QDir().mkpath(folder);
    return folder;
}

void fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::exit(1);
}

int run_on_embedded_database(int argc, char** argv, const std::function<void(db::Connection&)>& work)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    // The program folder has to be set before the connection opens, so that the database is made
    // in the temporary folder.
    platform::set_program_folder(dir.path());
    try {
        open_connection();
        work(main_db());
    } catch (const db::Error& e) {
        fail(e.text());
    }
    // The pooled connections close while the application object still exists.
    reset_connections();
    // Locals go in reverse order of declaration: the temporary folder is deleted first, with the
    // connections already closed, and the application object last.
    return 0;
}

// Only keeps the text and forgets the old values; the database is not asked, so a mistake in the
// SQL shows up at exec().
bool Statement::prepare(const QString& sql)
{
    sql_ = sql;
    values_.clear();
    next_ = 0;
    return true;
}

// Grows the list to reach the position. Places skipped on the way hold an empty QVariant, the same
// value the generators bind for NULL.
void Statement::bindValue(int i, const QVariant& v)
{
    if (size_t(i) >= values_.size()) values_.resize(size_t(i) + 1);
    values_[size_t(i)] = v;
}

bool Statement::exec()
{
    db::Params params;
    params.reserve(values_.size());
    for (const QVariant& v : values_) params.emplace_back(v);
    // Only the position for addBindValue goes back to the start. The values stay, so a value not
    // bound again is used by the next run too.
    next_ = 0;
    try {
        c_->exec(sql_, params);
    } catch (const db::Error& e) {
        failure_.what = e.text();
        return false;
    }
    return true;
}

// Both queries answer for the connection, not for this statement, so the key must be read before
// anything else inserts on the same connection.
QVariant Statement::lastInsertId() const
{
    return c_->scalar(c_->is_sqlite() ? "SELECT last_insert_rowid()" : "SELECT lastval()");
}

Statement prepared(db::Connection& c, const QString& sql)
{
    Statement q(c);
    q.prepare(sql);
    return q;
}

// Binds from position 0. A list shorter than the statement's placeholders would leave the previous
// run's values in the remaining places.
void run(Statement& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) fail(q.lastError().text());
}

QString day_text(const QDate& d) { return d.toString("yyyy-MM-dd"); }

// year_lots and journal_rows are left at 0 here; the caller sets them before passing the result to
// add_purchase_year.
PurchaseYear add_tds_purchase_firm(db::Connection& c, const QDate& year_from, const QDate& year_to, int agents,
                                   const std::function<QString(int)>& place_of, std::optional<Money> igst,
                                   int tds_type, const QStringList& ledgers)
{
    PurchaseYear y;
    y.fid = c.insert("INSERT INTO firm_master (fnm, pls, is_tds) VALUES (?, ?, 1)", {"TDS Traders", "Byadgi"}, "fid");
    c.insert("INSERT INTO trnct_master (yr_fr, yr_to) VALUES (?, ?)", {year_from, year_to}, "yr_id");
    // Without a percent the igst column is left out of the insert, so the row takes the table's
    // own default.
    y.item = igst ? c.insert("INSERT INTO item_master (it_nm, igst) VALUES (?, ?)", {"Dry Chillies", *igst}, "it_id")
                  : c.insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
    // Numbers start at 0 and are padded to three digits: the eighth agent is "Agent 007".
    for (int i = 0; i < agents; ++i)
        y.agents.push_back(c.insert("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id) VALUES (?, ?, ?, 1, 21)",
                                    {y.fid, QString("Agent %1").arg(i, 3, 10, QChar('0')), place_of(i)}, "hd_id"));
    for (int i = 0; i < 200; ++i)
        y.others.push_back(c.insert("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id) VALUES (?, ?, ?, 1, 22)",
                                    {y.fid, QString("Party %1").arg(i), "Byadgi"}, "hd_id"));
    y.tds_account = c.insert("INSERT INTO head_master (fid, hd_nm, tp, gr_id) VALUES (?, ?, ?, 24)",
                             {y.fid, "TDS On Commission", tds_type}, "hd_id");
    for (const QString& name : ledgers)
        c.exec("INSERT INTO head_master (fid, hd_nm, tp, gr_id) VALUES (?, ?, 100, 24)", {y.fid, name});
    return y;
}

// Needs at least one agent, at least one of `others`, and `day` later than `from`, since the lots
// are divided by the days between them. Bills are gathered a day at a time, because a bill's value
// is known only once all the day's lots are drawn.
qint64 add_purchase_year(db::Connection& c, const PurchaseYear& y, const QDate& from, const QDate& day,
                         QRandomGenerator& rng)
{
    bench::Statement lot = prepared(c, "INSERT INTO daily_entry_master (fid, hd_id, it_id, tranct_date, lot_number, rate, paisa,"
                                " no_of_bags, quintal, kg, type, wt_set, agents_bill_number, purchase_bill_number, amt1, amt2,"
                                " amt3, amt4) VALUES (?, ?, ?, ?, ?, ?, 0, 5, ?, ?, 1, 1, ?, ?, 0, 0, 0, 0)");
    bench::Statement bag = prepared(c, "INSERT INTO ind_wt_master (fid, hd_id, it_id, tranct_date, lot_code, lot_number, ind_wt)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?)");
    bench::Statement book = prepared(c, "INSERT INTO cash_book (fid, hd_id, tr_dt, credit, debit, q_id, entr_tp, p_bl_no, ddl_tp,"
                                 " commission, is_commission_tds, prt) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)");
    bench::Statement commission = prepared(c, "INSERT INTO commission_master (fid, hd_id, tr_dt, cmn_amt, p_bl_no)"
                                       " VALUES (?, ?, ?, ?, ?)");
    const int agents = int(y.agents.size());
    qint64 bill_no = 0, q_id = 0, journal = 0;
    // Whole division: 1,000 lots over 300 days gives 3 a day, 900 in all, and fewer lots than days
    // gives none.
    const int per_day = y.year_lots / int(from.daysTo(day));
    for (QDate d = from; d < day; d = d.addDays(1)) {
        std::map<qint64, std::pair<qint64, Money>> bills;  // agent -> bill number, value
        for (int n = 0; n < per_day; ++n) {
            const qint64 agent = y.agents[rng.bounded(agents)];
            auto& bill = bills[agent];
            // A new map entry starts with number 0, which marks the agent's first lot of the day.
            // Bill numbers therefore follow the order agents first appear and run on across days.
            if (bill.first == 0) bill.first = ++bill_no;
            const double kg = 100 + rng.bounded(900);
            const Money rate(1000 + int(rng.bounded(9000)));
            // The weight is split into quintals and the kilograms left over: 743 kg is stored as 7
            // and 43.
            run(lot, {y.fid, agent, y.item, day_text(d), n + 1, rate.to_db(), double(qint64(kg / 100)),
                      kg - 100 * double(qint64(kg / 100)), QString::number(bill.first), bill.first});
            // The lot's key is read while the values are being gathered, before the bag's own
            // insert would replace it.
            run(bag, {y.fid, agent, y.item, day_text(d), lot.lastInsertId(), n + 1, kg});
            // The rate is for a quintal, so the kilograms act as a percentage: 743 kg at 2,000 is
            // 14,860.
            bill.second += rate.percent(kg, 2, Money::Rounding::HalfEven);
        }
        for (const auto& [agent, bill] : bills) {
            ++q_id;
            // A bill of 14,860 carries a commission of 297.20, so its voucher is 15,157.20 on both
            // sides.
            const Money cmn = bill.second.percent(2, 2, Money::Rounding::HalfEven);
            // The 1 after the bill number is ddl_tp. Only this row of the voucher has it, and the
            // search for an agent's last bill below relies on that.
            run(book, {y.fid, agent, day_text(d), (bill.second + cmn).to_db(), QVariant(), q_id, bill.first, 1,
                       cmn.to_db(), QVariant(), "Bill"});
            run(book, {y.fid, y.others[0], day_text(d), QVariant(), (bill.second + cmn).to_db(), q_id, bill.first,
                       QVariant(), QVariant(), QVariant(), "Bill"});
            run(commission, {y.fid, agent, day_text(d), cmn.to_db(), bill.first});
            // Counts cash_book rows only; the commission_master row is not part of the journal's
            // size.
            journal += 2;
        }
    }
    for (qint64 agent : y.agents) {
        const auto last = c.first("SELECT tr_dt, p_bl_no FROM cash_book WHERE hd_id = ? AND ddl_tp = 1"
                                  " ORDER BY tr_dt DESC, p_bl_no DESC LIMIT 1",
                                  {agent});
        // An agent who was never drawn has no bill to charge, and keeps no TDS start date.
        if (!last) continue;
        ++q_id;
        // The charge is a voucher of its own: 50 credited to the TDS account and debited to the
        // agent, both rows dated and numbered as the last bill and marked is_commission_tds.
        run(book, {y.fid, y.tds_account, day_text(last->date("tr_dt")), Money(50).to_db(), QVariant(), q_id,
                   last->i64("p_bl_no"), QVariant(), QVariant(), 1, "TDS"});
        run(book, {y.fid, agent, day_text(last->date("tr_dt")), QVariant(), Money(50).to_db(), q_id,
                   last->i64("p_bl_no"), QVariant(), QVariant(), 1, "TDS"});
        c.exec("UPDATE head_master SET tds_start_date = ? WHERE hd_id = ?", {last->date("tr_dt"), agent});
        journal += 2;
    }
    CashBookWriter rows(c);
    const int others = int(y.others.size());
    // Fills up in pairs, so an odd target is passed by one row. When the bills and TDS already
    // reach the target, nothing is added.
    for (; journal < y.journal_rows; journal += 2) {
        ++q_id;
        // Offsets run from 0 to 364 days after `from`, whatever `day` is.
        const QDate d = from.addDays(rng.bounded(365));
        // One amount serves both rows, so the voucher balances. The two accounts are drawn
        // separately and may be the same one.
        const qint64 amount = 100 + rng.bounded(100000000);
        rows.add(y.fid, y.others[rng.bounded(others)], d, amount, std::nullopt, q_id, 1);
        rows.add(y.fid, y.others[rng.bounded(others)], d, std::nullopt, amount, q_id, 1);
    }
    return q_id;
}

// The work really runs `runs` times and each run sees what the one before left behind. With no
// runs the result is the starting 1e18.
double best_of_ms(int runs, const std::function<void()>& work)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// The statement is explained, not executed.
void print_plan(db::Connection& c, const QString& sql, const db::Params& params)
{
    for (const db::Row& r : c.query("EXPLAIN QUERY PLAN " + sql, params))
        std::printf("    plan: %s\n", qPrintable(r.text("detail")));
}

void add_firms_and_accounts(db::Connection& c)
{
    for (int f = 1; f <= kFirms; ++f)
        c.exec("INSERT INTO firm_master (fnm, pls) VALUES (?, ?)", {QString("Firm %1").arg(f), "Byadgi"});
    // The firm ids are computed, not read back, so this expects an empty database where the firms
    // got ids 1 to 5. Account 1 goes to firm 2 and account 5 to firm 1.
    for (int i = 1; i <= kAccounts; ++i)
        c.exec("INSERT INTO head_master (fid, hd_nm, pls) VALUES (?, ?, ?)",
               {(i % kFirms) + 1, QString("Account %1").arg(i), "Byadgi"});
}

qint64 use_year_2017_18(db::Connection& c, qint64 fid)
{
    const qint64 yr =
        c.insert("INSERT INTO trnct_master (yr_fr, yr_to) VALUES (?, ?)", {QDate(2017, 4, 1), QDate(2018, 3, 31)}, "yr_id");
    session().current_fid = fid;
    session().current_yr_id = yr;
    session().year_from = QDate(2017, 4, 1);
    session().year_to = QDate(2018, 3, 31);
    session().current_user_id = 1;
    return yr;
}

// Firm and account ids are computed or drawn as plain numbers, so add_firms_and_accounts must have
// filled an empty database first.
void add_sales_year_journal(db::Connection& c, QRandomGenerator& rng, int bills)
{
    CashBookWriter journal(c);
    for (int r = 0; r < kRows; ++r) {
        // The product is formed in int; its largest value, 1,000,000,000, still fits.
        const qint64 amount = (1 + rng.bounded(100000)) * 10000;
        // Row 6 is a debit of firm 2 in voucher 3 with an invoice number; row 7 is a credit of
        // firm 3 in the same voucher without one.
        journal.add_document(1 + r % kFirms, 1 + rng.bounded(kAccounts), QDate(2017, 4, 1).addDays(rng.bounded(365)),
                             r % 2 ? std::optional<qint64>(amount) : std::nullopt,
                             r % 2 ? std::nullopt : std::optional<qint64>(amount), r / 2, 0, std::nullopt,
                             r % 3 == 0 ? std::optional<qint64>(1 + rng.bounded(bills)) : std::nullopt);
    }
}

// Unlike use_year_2017_18 this writes no trnct_master row and leaves the session's current_yr_id
// as it was.
qint64 open_sales_year_session(db::Connection& c, qint64 fid)
{
    add_firms_and_accounts(c);
    Session& s = session();
    s.current_fid = s.fid_arg = fid;
    s.year_from = QDate(2017, 4, 1);
    s.year_to = QDate(2018, 3, 31);
    s.current_user_id = 1;
    set_all_rights(true);
    road_links().main_menu = [] {};
    return c.insert_row("head_master",
                        {{"fid", fid}, {"hd_nm", "Bench Party"}, {"tp", 1}, {"gr_id", 22}, {"pls", "Hubli"}}, "hd_id");
}

CashBookWriter::CashBookWriter(db::Connection& c) : q_(c)
{
    // add_document binds by position in the order of this column list, so the two must change
    // together.
    if (!q_.prepare("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, debit, q_id, entr_tp, prt, p_bl_no, inv_no) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
        fail(q_.lastError().text());
}

void CashBookWriter::add(qint64 fid, qint64 hd_id, const QDate& day, std::optional<qint64> credit,
                         std::optional<qint64> debit, qint64 q_id, int entr_tp)
{
    add_document(fid, hd_id, day, credit, debit, q_id, entr_tp, std::nullopt, std::nullopt);
}

// All ten places are bound on every call, so nothing of the previous row can carry over.
void CashBookWriter::add_document(qint64 fid, qint64 hd_id, const QDate& day, std::optional<qint64> credit,
                                  std::optional<qint64> debit, std::optional<qint64> q_id, int entr_tp,
                                  std::optional<qint64> p_bl_no, std::optional<qint64> inv_no)
{
    const auto value = [](const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); };
    q_.bindValue(0, fid);
    q_.bindValue(1, hd_id);
    q_.bindValue(2, day.toString("yyyy-MM-dd"));
    q_.bindValue(3, value(credit));
    q_.bindValue(4, value(debit));
    q_.bindValue(5, value(q_id));
    q_.bindValue(6, entr_tp);
    q_.bindValue(7, "By Cash");
    q_.bindValue(8, value(p_bl_no));
    q_.bindValue(9, value(inv_no));
    if (!q_.exec()) fail(q_.lastError().text());
}

// Covers all threads of the process. Seconds and microseconds are scaled separately: 1 s and
// 250,000 microseconds give 1,250 ms.
double cpu_ms()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void journal_totals_as_asked(db::Connection& c)
{
    // Only the number 1 turns the totals off; an unset variable or one that is no number reads as
    // 0.
    const bool without = qEnvironmentVariableIntValue("YB_BENCH_WITHOUT_TOTALS") == 1;
    if (without) schema::drop_journal_totals_triggers(c);
    std::printf("journal totals kept by triggers: %s\n", without ? "no (YB_BENCH_WITHOUT_TOTALS=1)" : "yes");
}

void totals_write_cost(const char* what, int runs, const std::function<void(db::Connection&)>& work)
{
    const QString file = main_db().link().target().sqlite_file;
    const QString kept = file + ".before";
    // Moves what is still in the write-ahead log into the main file, so that copying this one file
    // takes the whole database.
    main_db().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    reset_connections();
    // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(kept);
    if (!QFile::copy(file, kept)) fail("cannot copy the database for the totals' cost");
    const auto from_the_copy = [&] {
        // The log and shared-memory files go too: a log left from the last run does not belong to
        // the restored file.
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(file + suffix);
        if (!QFile::copy(kept, file)) fail("cannot restore the database for the totals' cost");
        open_connection();
        // Returned by reference wrapper, because a plain return from this lambda would try to copy
        // the connection.
        return std::ref(main_db());
    };
    struct Best {
        double wall = 1e18, cpu = 1e18;
    } with, without;
    // The two ways take turns within each run, so a machine growing slower or faster affects both
    // alike.
    for (int run = 0; run < runs; ++run)
        for (const bool triggers : {true, false}) {
            db::Connection& c = from_the_copy();
            if (!triggers) schema::drop_journal_totals_triggers(c);
            // The clock starts after the copy, the opening and the dropping of triggers, so only
            // the work is timed.
            QElapsedTimer t;
            t.start();
            const double cpu = cpu_ms();
            work(c);
            Best& b = triggers ? with : without;
            // Wall and processor time keep their minimum separately and may come from different
            // runs.
            b.wall = std::min(b.wall, t.nsecsElapsed() / 1e6);
            b.cpu = std::min(b.cpu, cpu_ms() - cpu);
            // Closes the database before the next turn replaces its file.
            reset_connections();
        }
    // The percentage is relative to the run without totals: 120 ms against 100 ms prints +20.0 %.
    // It needs at least one run.
    std::printf("%s, best of %d: with the totals %.1f ms (%.1f ms of processor time), without %.1f ms (%.1f ms of "
                "processor time): %+.1f %% (processor time %+.1f %%)\n",
                what, runs, with.wall, with.cpu, without.wall, without.cpu, 100 * (with.wall / without.wall - 1),
                100 * (with.cpu / without.cpu - 1));
    // One more restore removes the last run's changes and brings back the triggers it dropped,
    // before the environment's choice is applied.
    journal_totals_as_asked(from_the_copy());
    QFile::remove(kept);
}

void CashBookWriter::add_item_bill_row(qint64 fid, qint64 hd_id, const QDate& day, qint64 amount, bool credit,
                                       qint64 number)
{
    // A credit of 500 with number 12 gets inv_no 12 and no p_bl_no; a debit gets them the other
    // way round. Neither has a voucher id.
    add_document(fid, hd_id, day, credit ? std::optional(amount) : std::nullopt,
                 credit ? std::nullopt : std::optional(amount), std::nullopt, 0,
                 credit ? std::nullopt : std::optional(number), credit ? std::optional(number) : std::nullopt);
}

// The two lists run in step: accounts[n] is the account of items[n]. The opening stock is dated
// the day before the year 2017-18 begins.
TradedItems add_traded_items(db::Connection& c, qint64 fid, int count)
{
    TradedItems t;
    for (int n = 1; n <= count; ++n) {
        const QString name = QString("Item %1").arg(n);
        t.items.push_back(c.insert("INSERT INTO item_master (it_nm, is_trading) VALUES (?, 1)", {name}, "it_id"));
        t.accounts.push_back(c.insert("INSERT INTO head_master (fid, hd_nm, tp, gr_id) VALUES (?, ?, 3, 24)",
                                      {fid, trading::item_account_name(name)}, "hd_id"));
        c.exec("INSERT INTO op_stk_master (fid, it_id, tr_dt, wt) VALUES (?, ?, ?, ?)",
               {fid, t.items.back(), QDate(2017, 3, 31), 5000.0});
    }
    return t;
}

// `items` must not be empty, as the lot's index is taken modulo its size. Lot, purchase bill and
// invoice share one number, l + 1.
void add_billed_lots(db::Connection& c, qint64 fid, qint64 agent, const std::vector<qint64>& items, int lots,
                     int bags_per_lot, QRandomGenerator& rng)
{
    const QDate first(2017, 4, 1);
    std::vector<db::Params> bags, sales;
    for (int l = 0; l < lots; ++l) {
        const QDate d = first.addDays(rng.bounded(365));
        const qint64 it = items[size_t(l) % items.size()];
        // Lots are inserted one by one because their bags need the new lot_code; bags and sale
        // lines are collected and written in bulk afterwards.
        const qint64 lot = c.insert("INSERT INTO daily_entry_master (fid, hd_id, tranct_date, it_id, lot_number, "
                                    "no_of_bags, type, purchase_bill_number, quintal, kg) "
                                    "VALUES (?, ?, ?, ?, ?, ?, 1, ?, 5, 0)",
                                    {fid, agent, d, it, l + 1, bags_per_lot, l + 1}, "lot_code");
        for (int b = 0; b < bags_per_lot; ++b)
            bags.push_back({lot, fid, agent, d, it, l + 1, 0, 40.0 + rng.bounded(20)});
        sales.push_back({fid, it, d, 1 + int(l % 3), 300.0, l + 1});
    }
    c.exec_many("INSERT INTO ind_wt_master (lot_code, fid, hd_id, tranct_date, it_id, lot_number, for_buy, ind_wt) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                bags);
    c.exec_many("INSERT INTO invoice_details_master (fid, it_id, tranct_date, tp, wt, invoice_number) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                sales);
}

vat_bill::Line vat_bench_line(qint64 it_id, int i)
{
    vat_bill::Line l;
    l.it_id = it_id;
    l.item = QString("Item %1").arg(it_id - 1);
    l.uom = "Kg";
    l.bodh = Money(50);
    l.bags = Money(8 + i % 5);
    l.rate = Money(2500 + 10 * (i % 7));
    l.des = "Grade A";
    return l;
}

}

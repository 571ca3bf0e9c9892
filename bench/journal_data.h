#pragma once
// What the journal benchmarks share: the generated firms and accounts, a prepared
// writer of cash_book rows, and the reporting helpers.
#include "engine/platform/db.h"
#include "engine/sales/mdl_vat_bill.h"
#include <QString>
#include <QRandomGenerator>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QDate;
class QRandomGenerator;

namespace bench {

constexpr int kFirms = 5;
constexpr int kAccounts = 2000;  // over all firms; account i belongs to firm (i % kFirms) + 1
constexpr int kRows = 1000000;

// The program folder of a benchmark's data at `scale` kept under YB_BENCH_FOLDER
// ("<name>" at scale 1, "<name>_x<scale>" above), made when missing; empty when
// YB_BENCH_FOLDER is not set (the data then goes into a temporary folder).
QString kept_folder(const QString& name, int scale);

// Prints the text and ends the program.
[[noreturn]] void fail(const QString& text);

// Runs a benchmark's work on a fresh embedded database in a temporary program folder (no
// cnI.ini) with the connection open; a database error is printed and ends the program.
int run_on_embedded_database(int argc, char** argv, const std::function<void(db::Connection&)>& work);

// A statement run many times with values bound by position, through the database layer
// on either backend (within a transaction on a server the runs go to it together).
class Statement {
public:
    Statement() = default;
    explicit Statement(db::Connection& c) : c_(&c) {}
    struct Failure {
        QString what;
        QString text() const { return what; }
    };
    bool prepare(const QString& sql);
    void bindValue(int i, const QVariant& v);
    // The next value in order: a run's values are added afresh after each run, as with
    // QSqlQuery (a value bound by its place stays bound).
    void addBindValue(const QVariant& v) { bindValue(next_++, v); }
    // Runs with the values bound; false (and lastError()) when it failed.
    bool exec();
    bool exec(const QString& sql) { return prepare(sql) && exec(); }
    // The key of the row the last run inserted.
    QVariant lastInsertId() const;
    const Failure& lastError() const { return failure_; }
private:
    db::Connection* c_ = nullptr;
    QString sql_;
    std::vector<QVariant> values_;
    int next_ = 0;
    Failure failure_;
};

// A statement prepared on the connection, and one run of it with its values (a failure
// ends the program). The generators write many rows through them.
class Statement;
Statement prepared(db::Connection& c, const QString& sql);
void run(Statement& q, const QVariantList& values);
// A day as the generators bind it.
QString day_text(const QDate& d);

// The shortest of `runs` timings of the work, in milliseconds.
double best_of_ms(int runs, const std::function<void()>& work);

// Prints SQLite's plan of the statement, a line a step.
void print_plan(db::Connection& c, const QString& sql, const db::Params& params);

// kFirms firms "Firm n" and kAccounts accounts "Account i", every one at Byadgi.
void add_firms_and_accounts(db::Connection& c);

// The financial year 2017-18, with `fid` as the current firm and user 1 signed in: the
// global state the postings read. Returns the year's id.
qint64 use_year_2017_18(db::Connection& c, qint64 fid);

// A TDS firm's purchase history before `day`, for the purchase benchmarks: `year_lots`
// posted lots of the agents spread over the days from `from`, one weighed bag each; a bill
// per agent and day with its voucher (the agent's credit, ddl_tp 1 and the commission
// at 2 %, and a debit to the first of `others`) and its commission_master row; every agent
// charged TDS once on its last bill; then hand vouchers between `others` until the
// journal holds `journal_rows` rows. Returns the last voucher id written.
struct PurchaseYear {
    qint64 fid = 0;
    qint64 item = 0;
    std::vector<qint64> agents, others;
    qint64 tds_account = 0;
    int year_lots = 0;
    int journal_rows = 0;
};
qint64 add_purchase_year(db::Connection& c, const PurchaseYear& y, const QDate& from, const QDate& day,
                         QRandomGenerator& rng);

// The TDS firm of the purchase benchmarks: "TDS Traders" of Byadgi with its year, the item
// "Dry Chillies" (with its IGST percent when given), `agents` agents "Agent nnn" (group
// 21) at the place `place_of` names for each, 200 parties "Party n" of Byadgi (group 22),
// the "TDS On Commission" account of type `tds_type` and the ledger accounts named (type
// 100). Returns the history to fill, its fid, item, agents, others and TDS account set.
PurchaseYear add_tds_purchase_firm(db::Connection& c, const QDate& year_from, const QDate& year_to, int agents,
                                   const std::function<QString(int)>& place_of, std::optional<Money> igst,
                                   int tds_type, const QStringList& ledgers);
// The year 2017-18's journal of the sale bill benchmarks: kRows rows over the firms and
// accounts on random days of the year, credits and debits alternating, two rows a voucher,
// every third naming an invoice number from 1 to `bills`.
void add_sales_year_journal(db::Connection& c, QRandomGenerator& rng, int bills);
// The firms, accounts and session the sale bill benchmarks work in: firm `fid`, the year
// 2017-18, user 1 with every right, a main menu that does nothing; returns the id of the
// firm's debtor "Bench Party" at Hubli.
qint64 open_sales_year_session(db::Connection& c, qint64 fid);

// Writes cash_book rows through one prepared statement, particulars "By Cash"; the
// amount not given stays NULL.
class CashBookWriter {
public:
    explicit CashBookWriter(db::Connection& c);
    void add(qint64 fid, qint64 hd_id, const QDate& day, std::optional<qint64> credit,
             std::optional<qint64> debit, qint64 q_id, int entr_tp);
    // A row of a bill posting or voucher: the purchase bill or invoice number it carries
    // (none when not given) and no voucher when `q_id` is not given.
    void add_document(qint64 fid, qint64 hd_id, const QDate& day, std::optional<qint64> credit,
                      std::optional<qint64> debit, std::optional<qint64> q_id, int entr_tp,
                      std::optional<qint64> p_bl_no, std::optional<qint64> inv_no);

    // A bill posting's row on an item's account: a credit carries the invoice number
    // `number`, a debit the purchase bill number `number`.
    void add_item_bill_row(qint64 fid, qint64 hd_id, const QDate& day, qint64 amount, bool credit, qint64 number);

private:
    Statement q_;
};

// CPU milliseconds (user and system) this process has used: on a machine shared with
// other work, the wall time of a step also counts the time it waited for a processor.
double cpu_ms();

// With YB_BENCH_WITHOUT_TOTALS=1 in the environment, drops the journal totals' triggers so
// the run times the writers as they were before the totals; says which way the run goes.
void journal_totals_as_asked(db::Connection& c);

// The journal totals' cost on a writer: `work` is run on copies of the embedded database as
// it is now, in turns with the totals' triggers and without them, `runs` times each; prints
// the best wall and processor time of each and the difference. Each run starts from a
// freshly opened connection; afterwards the database is as it was before the call, opened
// again, with the totals as asked.
void totals_write_cost(const char* what, int runs, const std::function<void(db::Connection&)>& work);

// `count` traded items "Item n", each with its purchase and sales account in the firm
// (group 24) and an opening stock of 5,000 kg.
struct TradedItems {
    std::vector<qint64> items, accounts;
};
TradedItems add_traded_items(db::Connection& c, qint64 fid, int count);

// `lots` billed lots of one agent over the year 2017-18, of the items in turn, each with
// `bags_per_lot` weighed bags of the firm's own and a sale line of 300 kg.
void add_billed_lots(db::Connection& c, qint64 fid, qint64 agent, const std::vector<qint64>& items, int lots,
                     int bags_per_lot, QRandomGenerator& rng);

// Line i of a VAT-era bench bill of item `it_id` ("Item <it_id - 1>"): 50 kg bags, 8 to 12
// of them, a rate of 2500 to 2560 a quintal, "Grade A".
vat_bill::Line vat_bench_line(qint64 it_id, int i);

}

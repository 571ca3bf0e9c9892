#pragma once
// What the journal benchmarks share: the generated firms and accounts, a prepared
// writer of cash_book rows, and the reporting helpers.
#include "platform/db.h"
#include <QSqlQuery>
#include <QString>
#include <QRandomGenerator>
#include <functional>
#include <optional>
#include <vector>

class QDate;

namespace bench {

constexpr int kFirms = 5;
constexpr int kAccounts = 2000;  // over all firms; account i belongs to firm (i % kFirms) + 1
constexpr int kRows = 1000000;

// Prints the text and ends the program.
[[noreturn]] void fail(const QString& text);

// The shortest of `runs` timings of the work, in milliseconds.
double best_of_ms(int runs, const std::function<void()>& work);

// Prints SQLite's plan of the statement, a line a step.
void print_plan(db::Connection& c, const QString& sql, const db::Params& params);

// kFirms firms "Firm n" and kAccounts accounts "Account i", every one at Byadgi.
void add_firms_and_accounts(db::Connection& c);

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
    QSqlQuery q_;
};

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

}

#include "journal_data.h"
#include "books/mdl_trading_statement.h"
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bench {

void fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::exit(1);
}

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

void print_plan(db::Connection& c, const QString& sql, const db::Params& params)
{
    for (const db::Row& r : c.query("EXPLAIN QUERY PLAN " + sql, params))
        std::printf("    plan: %s\n", qPrintable(r.text("detail")));
}

void add_firms_and_accounts(db::Connection& c)
{
    for (int f = 1; f <= kFirms; ++f)
        c.exec("INSERT INTO firm_master (fnm, pls) VALUES (?, ?)", {QString("Firm %1").arg(f), "Byadgi"});
    for (int i = 1; i <= kAccounts; ++i)
        c.exec("INSERT INTO head_master (fid, hd_nm, pls) VALUES (?, ?, ?)",
               {(i % kFirms) + 1, QString("Account %1").arg(i), "Byadgi"});
}

CashBookWriter::CashBookWriter(db::Connection& c) : q_(c.qdb())
{
    if (!q_.prepare("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, debit, q_id, entr_tp, prt, p_bl_no, inv_no) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
        fail(q_.lastError().text());
}

void CashBookWriter::add(qint64 fid, qint64 hd_id, const QDate& day, std::optional<qint64> credit,
                         std::optional<qint64> debit, qint64 q_id, int entr_tp)
{
    add_document(fid, hd_id, day, credit, debit, q_id, entr_tp, std::nullopt, std::nullopt);
}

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

void CashBookWriter::add_item_bill_row(qint64 fid, qint64 hd_id, const QDate& day, qint64 amount, bool credit,
                                       qint64 number)
{
    add_document(fid, hd_id, day, credit ? std::optional(amount) : std::nullopt,
                 credit ? std::nullopt : std::optional(amount), std::nullopt, 0,
                 credit ? std::nullopt : std::optional(number), credit ? std::optional(number) : std::nullopt);
}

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

void add_billed_lots(db::Connection& c, qint64 fid, qint64 agent, const std::vector<qint64>& items, int lots,
                     int bags_per_lot, QRandomGenerator& rng)
{
    const QDate first(2017, 4, 1);
    std::vector<db::Params> bags, sales;
    for (int l = 0; l < lots; ++l) {
        const QDate d = first.addDays(rng.bounded(365));
        const qint64 it = items[size_t(l) % items.size()];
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

}

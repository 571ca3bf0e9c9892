#include "journal_data.h"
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
    if (!q_.prepare("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, debit, q_id, entr_tp, prt) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"))
        fail(q_.lastError().text());
}

void CashBookWriter::add(qint64 fid, qint64 hd_id, const QDate& day, std::optional<qint64> credit,
                         std::optional<qint64> debit, qint64 q_id, int entr_tp)
{
    q_.bindValue(0, fid);
    q_.bindValue(1, hd_id);
    q_.bindValue(2, day.toString("yyyy-MM-dd"));
    q_.bindValue(3, credit ? QVariant(*credit) : QVariant());
    q_.bindValue(4, debit ? QVariant(*debit) : QVariant());
    q_.bindValue(5, q_id);
    q_.bindValue(6, entr_tp);
    q_.bindValue(7, "By Cash");
    if (!q_.exec()) fail(q_.lastError().text());
}

}

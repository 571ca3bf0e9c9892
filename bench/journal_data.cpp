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

QSqlQuery prepared(db::Connection& c, const QString& sql)
{
    QSqlQuery q(c.qdb());
    if (!q.prepare(sql)) fail(q.lastError().text());
    return q;
}

void run(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) fail(q.lastError().text());
}

QString day_text(const QDate& d) { return d.toString("yyyy-MM-dd"); }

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

}

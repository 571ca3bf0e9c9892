#include "engine/common/mdl_hd_dtls.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"

namespace {
// One account name for one row, "Multiple Accounts" for several, "" for none.
QString side_text(const db::Row& r)
{
    const qint64 n = r.i64("n");
    if (n == 1) return r.text("nm");
    if (n > 1) return QStringLiteral("Multiple Accounts");
    return QString();
}
}

bool entry_voucher_id(qint64 sr_no)
{
    g().statement_voucher_id = 0;
    const QVariant v = main_db().scalar("SELECT q_id FROM cash_book WHERE sr_no = ?", {sr_no});
    if (!v.isValid() || v.isNull()) return false;
    g().statement_voucher_id = v.toLongLong();
    return true;
}

QString voucher_debit_side_text(qint64 q_id)
{
    g().voucher_debit_text.clear();
    // Debits of 1 or less (round-offs) do not name the counter account.
    auto row = main_db().first(
        "SELECT COUNT(*) AS n, MIN(h.hd_nm) AS nm, "
        "(SELECT p.p_bl_no FROM cash_book p WHERE p.q_id = ? ORDER BY p.sr_no LIMIT 1) AS first_p_bl_no "
        "FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
        "WHERE c.q_id = ? AND c.debit > ?",
        {q_id, q_id, Money(1)});
    QString text = side_text(*row);
    if (row->i64("n") == 0 && !row->is_null("first_p_bl_no")) text = QStringLiteral("PCA Purchase");
    return g().voucher_debit_text = text;
}

QString voucher_credit_side_text(qint64 q_id)
{
    g().voucher_credit_text.clear();
    auto row = main_db().first(
        "SELECT COUNT(*) AS n, MIN(h.hd_nm) AS nm, "
        "(SELECT COUNT(*) FROM cash_book p WHERE p.q_id = ? AND p.credit IS NOT NULL AND p.pca_sales = 1) AS pca "
        "FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
        "WHERE c.q_id = ? AND c.credit IS NOT NULL",
        {q_id, q_id});
    const QString text = row->i64("pca") > 0 ? QStringLiteral("PCA Sales") : side_text(*row);
    return g().voucher_credit_text = text;
}

bool voucher_has_many_rows(qint64 q_id)
{
    return main_db().scalar("SELECT COUNT(sr_no) FROM cash_book WHERE q_id = ?", {q_id}).toLongLong() > 2;
}

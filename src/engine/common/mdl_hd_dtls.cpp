/*
 * Describes a voucher by its cash_book rows, which share a q_id: the text for its debit or credit
 * side, and whether it is more than a simple pair. A caller holding only a row's number gets the
 * q_id first and passes it on.
 */
#include "engine/common/mdl_hd_dtls.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"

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

std::optional<qint64> entry_voucher_id(const Books& b, qint64 sr_no)
{
    const QVariant v = b.db.scalar("SELECT q_id FROM cash_book WHERE sr_no = ?", {sr_no});
    // A missing row and a row without a voucher both give nullopt.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

QString voucher_debit_side_text(const Books& b, qint64 q_id)
{
    // Debits of 1 or less (round-offs) do not name the counter account.
    auto row = b.db.first(
        "SELECT COUNT(*) AS n, MIN(h.hd_nm) AS nm, "
        "(SELECT p.p_bl_no FROM cash_book p WHERE p.q_id = ? ORDER BY p.sr_no LIMIT 1) AS first_p_bl_no "
        "FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
        "WHERE c.q_id = ? AND c.debit > ?",
        {q_id, q_id, Money(1)});
    // The aggregate query returns one row even for an unknown voucher, so row can be read without
    // a test; n is then 0 and the text is empty.
    if (row->i64("n") == 0 && !row->is_null("first_p_bl_no")) return QStringLiteral("PCA Purchase");
    return side_text(*row);
}

QString voucher_credit_side_text(const Books& b, qint64 q_id)
{
    auto row = b.db.first(
        "SELECT COUNT(*) AS n, MIN(h.hd_nm) AS nm, "
        "(SELECT COUNT(*) FROM cash_book p WHERE p.q_id = ? AND p.credit IS NOT NULL AND p.pca_sales = 1) AS pca "
        "FROM cash_book c JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
        "WHERE c.q_id = ? AND c.credit IS NOT NULL",
        {q_id, q_id});
    // One credit row marked pca_sales outweighs the account names, however many there are.
    return row->i64("pca") > 0 ? QStringLiteral("PCA Sales") : side_text(*row);
}

bool voucher_has_many_rows(const Books& b, qint64 q_id)
{
    // One debit and one credit make two rows, so a third is the first to count as many.
    return b.db.scalar("SELECT COUNT(sr_no) FROM cash_book WHERE q_id = ?", {q_id}).toLongLong() > 2;
}

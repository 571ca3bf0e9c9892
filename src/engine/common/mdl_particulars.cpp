#include "engine/common/mdl_particulars.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/db.h"

namespace {
struct Particulars {
    QString text;
    qint64 rows = 0;
};

// `link` is one of this module's document columns, never operator input.
Particulars particulars_by(const Books& b, const char* link, const db::Param& number, qint64 hd_id, int by_credit)
{
    const QString order = by_credit != 0 ? "c.credit" : "c.debit";
    // NULLs last on both backends, then the order the rows were written.
    const db::Rows rows = b.db.query(
        QString("SELECT h.hd_nm, c.credit, c.debit FROM cash_book c "
                "JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
                "WHERE c.%1 = ? AND c.hd_id <> ? AND c.fid = ? "
                "ORDER BY CASE WHEN %2 IS NULL THEN 1 ELSE 0 END, %2 DESC, c.sr_no")
            .arg(link, order),
        {number, hd_id, b.fid});
    Particulars p;
    p.rows = qint64(rows.size());
    QStringList pieces;
    for (const db::Row& r : rows) {
        const Money amount = r.is_null("debit") ? r.money("credit") : r.money("debit");
        pieces << r.text("hd_nm") + " " + format_00_00(amount);
    }
    p.text = pieces.join(' ');
    if (rows.size() == 1 && std::string_view(link) == "q_id") p.text = rows.front().text("hd_nm");
    return p;
}
}

QString particulars_by_p_bl_no(const Books& b, qint64 p_bl_no, qint64 hd_id, int by_credit)
{
    return particulars_by(b, "p_bl_no", p_bl_no, hd_id, by_credit).text;
}

QString particulars_by_inv_no(const Books& b, qint64 inv_no, qint64 hd_id, int by_credit)
{
    return particulars_by(b, "inv_no", inv_no, hd_id, by_credit).text;
}

QString particulars_by_k_bl_no(const Books& b, qint64 k_bl_no, qint64 hd_id, int by_credit)
{
    return particulars_by(b, "k_bl_no", k_bl_no, hd_id, by_credit).text;
}

QString particulars_by_v_bl_no(const Books& b, qint64 v_bl_no, qint64 hd_id, int by_credit)
{
    return particulars_by(b, "v_bl_no", v_bl_no, hd_id, by_credit).text;
}

QString particulars_by_sr_inv_no(const Books& b, qint64 sr_inv_no, qint64 hd_id, int by_credit)
{
    // sr_inv_no is a text column: the number is compared as its text.
    return particulars_by(b, "sr_inv_no", QString::number(sr_inv_no), hd_id, by_credit).text;
}

QString particulars_by_debit_note_no(const Books& b, qint64 debit_note_no, qint64 hd_id, int by_credit)
{
    return particulars_by(b, "debit_note_no", debit_note_no, hd_id, by_credit).text;
}

QIdParticulars particulars_by_q_id(const Books& b, qint64 q_id, qint64 hd_id, int by_credit)
{
    const Particulars p = particulars_by(b, "q_id", q_id, hd_id, by_credit);
    return QIdParticulars{p.text, p.rows};
}

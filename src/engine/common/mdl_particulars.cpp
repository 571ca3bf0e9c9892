#include "engine/common/mdl_particulars.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_format.h"

namespace {
struct Particulars {
    QString text;
    qint64 rows = 0;
};

// `link` is one of this module's document columns, never operator input.
Particulars particulars_by(const char* link, const db::Param& number, qint64 hd_id, int by_credit)
{
    const QString order = by_credit != 0 ? "c.credit" : "c.debit";
    // NULLs last on both backends, then the order the rows were written.
    const db::Rows rows = main_db().query(
        QString("SELECT h.hd_nm, c.credit, c.debit FROM cash_book c "
                "JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid "
                "WHERE c.%1 = ? AND c.hd_id <> ? AND c.fid = ? "
                "ORDER BY CASE WHEN %2 IS NULL THEN 1 ELSE 0 END, %2 DESC, c.sr_no")
            .arg(link, order),
        {number, hd_id, g().current_fid});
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

QString particulars_by_p_bl_no(qint64 p_bl_no, qint64 hd_id, int by_credit)
{
    g().p_bl_no_particulars.clear();
    return g().p_bl_no_particulars = particulars_by("p_bl_no", p_bl_no, hd_id, by_credit).text;
}

QString particulars_by_inv_no(qint64 inv_no, qint64 hd_id, int by_credit)
{
    g().inv_no_particulars.clear();
    return g().inv_no_particulars = particulars_by("inv_no", inv_no, hd_id, by_credit).text;
}

QString particulars_by_k_bl_no(qint64 k_bl_no, qint64 hd_id, int by_credit)
{
    g().k_bl_no_particulars.clear();
    return g().k_bl_no_particulars = particulars_by("k_bl_no", k_bl_no, hd_id, by_credit).text;
}

QString particulars_by_v_bl_no(qint64 v_bl_no, qint64 hd_id, int by_credit)
{
    g().v_bl_no_particulars.clear();
    return g().v_bl_no_particulars = particulars_by("v_bl_no", v_bl_no, hd_id, by_credit).text;
}

QString particulars_by_sr_inv_no(qint64 sr_inv_no, qint64 hd_id, int by_credit)
{
    // sr_inv_no is a text column: the number is compared as its text.
    g().sr_inv_no_particulars.clear();
    return g().sr_inv_no_particulars =
               particulars_by("sr_inv_no", QString::number(sr_inv_no), hd_id, by_credit).text;
}

QString particulars_by_debit_note_no(qint64 debit_note_no, qint64 hd_id, int by_credit)
{
    g().debit_note_no_particulars.clear();
    return g().debit_note_no_particulars = particulars_by("debit_note_no", debit_note_no, hd_id, by_credit).text;
}

QString particulars_by_q_id(qint64 q_id, qint64 hd_id, int by_credit)
{
    g().q_id_particulars.clear();
    g().q_id_particulars_count = 0;
    const Particulars p = particulars_by("q_id", q_id, hd_id, by_credit);
    g().q_id_particulars_count = p.rows;
    return g().q_id_particulars = p.text;
}

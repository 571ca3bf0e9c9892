#include "engine/masters/mdl_remove_special.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/db.h"

QString special_character_proposal(const QString& name)
{
    static const QString dropped = QStringLiteral("(*)&/\\-");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (dropped.contains(c)) continue;
        out += c == '.' ? QChar(' ') : c;
    }
    return proper_case(out);
}

bool proposal_too_long(const QString& proposal) { return proposal.size() > 30; }

std::vector<PartyNameRow> party_name_proposals(const Books& b)
{
    std::vector<PartyNameRow> out;
    for (const db::Row& r : b.db.query("SELECT hd_id, hd_nm FROM head_master WHERE gr_id BETWEEN 21 AND 22 "
                                            "AND fid = ? ORDER BY hd_nm, hd_id",
                                            {b.fid}))
        out.push_back({r.i64("hd_id"), r.text("hd_nm"), special_character_proposal(r.text("hd_nm"))});
    return out;
}

int save_party_name_proposals(const Books& b, const std::vector<PartyNameRow>& rows)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    int written = 0;
    for (const PartyNameRow& r : rows) {
        const QString name = r.proposal.trimmed();
        if (name.isEmpty()) continue;
        written += int(c.exec("UPDATE head_master SET hd_nm = ?, edit_id = ? WHERE hd_id = ? AND fid = ?",
                              {name, b.user_id, r.hd_id, b.fid}));
    }
    tx.commit();
    return written;
}

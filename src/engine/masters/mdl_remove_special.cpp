#include "engine/masters/mdl_remove_special.h"
#include "engine/common/app_state.h"
#include "engine/common/mdl_connection.h"
#include "engine/common/mdl_format.h"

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

std::vector<PartyNameRow> party_name_proposals()
{
    std::vector<PartyNameRow> out;
    for (const db::Row& r : main_db().query("SELECT hd_id, hd_nm FROM head_master WHERE gr_id BETWEEN 21 AND 22 "
                                            "AND fid = ? ORDER BY hd_nm, hd_id",
                                            {g().current_fid}))
        out.push_back({r.i64("hd_id"), r.text("hd_nm"), special_character_proposal(r.text("hd_nm"))});
    return out;
}

int save_party_name_proposals(const std::vector<PartyNameRow>& rows)
{
    const AppState& s = g();
    db::Connection& c = main_db();
    db::Transaction tx(c);
    int written = 0;
    for (const PartyNameRow& r : rows) {
        const QString name = r.proposal.trimmed();
        if (name.isEmpty()) continue;
        written += int(c.exec("UPDATE head_master SET hd_nm = ?, edit_id = ? WHERE hd_id = ? AND fid = ?",
                              {name, s.current_user_id, r.hd_id, s.current_fid}));
    }
    tx.commit();
    return written;
}

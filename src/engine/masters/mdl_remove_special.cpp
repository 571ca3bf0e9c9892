/*
 * Proposes cleaned party names and stores the ones handed back. Saving writes the proposal text
 * the rows then hold, trimmed but not cleaned again or measured.
 */
#include "engine/masters/mdl_remove_special.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/db.h"

QString special_character_proposal(const QString& name)
{
    static const QString dropped = QStringLiteral("(*)&/\\-");
    QString out;
    out.reserve(name.size());
    // A dropped sign joins its neighbours while a dot parts them: "M.K-TRADERS" becomes "M
    // KTRADERS", then "M Ktraders".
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
    for (const db::Row& r : heads::parties_by_name(b.db, b.fid))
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
        // A name made only of dropped signs or dots ends up empty here, and the account keeps its
        // stored name.
        if (name.isEmpty()) continue;
        written += int(heads::rename_by(c, b.fid, r.hd_id, name, b.user_id));
    }
    tx.commit();
    return written;
}

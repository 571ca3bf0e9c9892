#include "engine/admin/mdl_quick_account.h"
#include "engine/common/firms/firms.h"
#include "engine/common/heads/heads.h"
#include "engine/platform/db.h"
#include "engine/common/mdl_groups.h"
#include "engine/masters/mdl_new_keys.h"
#include <utility>

QuickAccountResult create_other_account(const Books& b, const QString& name, const QString& place, const QString& group,
                                        qint64* new_hd_id)
{
    const QString hd_nm = proper_case(name.trimmed());
    // No place typed is an empty place, not NULL, so the duplicate check finds it again.
    QString pls = proper_case(place.trimmed());
    if (pls.isNull()) pls = QString("");
    db::Connection& c = b.db;
    // The firm's lock: the name, the group and the new account's key are read first, then the
    // lock goes with the account's row and COMMIT, what was read read again under it
    // (db::run_save).
    const auto [result, id] = db::run_save(c, [&]() -> std::pair<QuickAccountResult, qint64> {
        db::Transaction tx(c);
        tx.lock("head_master", b.fid);
        // Names and places compare as stored (trimmed): a blank typed before a name must not
        // let the same account in twice.
        if (heads::exists_named_at(c, b.fid, hd_nm, pls)) return {QuickAccountResult::duplicate, 0};
        // Group names are stored trimmed, as the list offers them.
        const qint64 gid = group_id_by_name(b, group.trimmed());
        if (gid == 0) return {QuickAccountResult::invalid_group, 0};
        // No TIN or GSTIN: an unregistered dealer, as the start-up would mark it.
        const qint64 added = new_keys::insert(c, "head_master",
                                              {{"fid", b.fid}, {"hd_nm", hd_nm}, {"pls", pls}, {"prct", Money(0)},
                                               {"tp", 7}, {"ln_no", 0}, {"ln_ordr", 0}, {"gr_id", gid}, {"sub_gr_id", 0},
                                               {"entry_id", b.user_id}, {"dlr_type", 1}},
                                              "hd_id", new_keys::one(c, "head_master", "hd_id"));
        tx.commit();
        return {QuickAccountResult::created, added};
    });
    if (result == QuickAccountResult::created && new_hd_id) *new_hd_id = id;
    return result;
}

bool current_firm_uses_quantity_billing(const Books& b)
{
    return firms::bills_by_quantity(b);
}

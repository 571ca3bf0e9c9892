/*
 * Sets which group an account belongs to, in bulk from party types or for one account by name.
 * Both paths write through the heads functions within the books' firm; the bulk path applies its
 * rules in one transaction, while the single path resolves its three names to ids before writing.
 */
#include "engine/books/final_accounts/mdl_account_grouping.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_groups.h"
#include <utility>

qint64 class_parties_by_type(const Books& b, bool reset)
{
    static constexpr std::pair<int, qint64> kRules[] = {
        {1, group_ids::sundry_creditors},
        {2, group_ids::sundry_debtors},
        {6, group_ids::sundry_creditors},
        {5, group_ids::sundry_debtors},
    };
    db::Connection& c = b.db;
    db::Transaction t(c);
    qint64 changed = 0;
    for (const auto& [tp, gid] : kRules) changed += heads::set_group_of_type(c, b.fid, tp, gid, reset);
    t.commit();
    return changed;
}

GroupingResult save_account_group(const Books& b, const QString& account_name, const QString& group_name)
{
    const qint64 hd_id = head_of_firm_named(b.db, b.fid, account_name.trimmed()).value_or(0);
    // An unmatched name becomes id 0 and shares the refusal of a blank one, so 0 never reaches the
    // update.
    if (account_name.trimmed().isEmpty() || hd_id == 0) return GroupingResult::unknown_account;
    const qint64 gid = group_id_by_name(b, group_name.trimmed());
    if (gid == 0) return GroupingResult::unknown_group;
    const qint64 sub_gid = sub_group_id_by_name(b, kOthersSubGroup);
    if (sub_gid == 0) return GroupingResult::unknown_sub_group;
    heads::set_group_and_sub_group(b.db, b.fid, hd_id, gid, sub_gid, b.user_id);
    return GroupingResult::saved;
}

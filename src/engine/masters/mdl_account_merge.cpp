#include "engine/masters/mdl_account_merge.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/platform/db.h"

const std::vector<AccountColumns>& account_columns()
{
    static const std::vector<AccountColumns> list{
        {"cash_book", {"hd_id", "bnk_id"}, true},
        {"daily_master", {"hd_id"}, false},
        {"ind_wt_master_cmn", {"m_id"}, true},
        {"ind_wt_master", {"hd_id", "party_id"}, true},
        {"daily_entry_master",
         {"hd_id", "party_id", "exp1", "exp2", "exp3", "exp4", "hid", "hd1", "hd2", "hd3", "hd4"},
         true},
        {"invoice_details_master", {"hid", "hd1", "hd2", "hd3", "hd4", "hd5", "hd6", "hd7"}, true},
        {"dc_master", {"hid"}, true},
        {"p_reg", {"hd_id"}, false},
        {"commission_master", {"hd_id"}, false},
        {"sales_return_master", {"hid", "hd1", "hd2", "hd3", "hd4", "hd5", "hd6", "hd7"}, false},
        {"dn_cn_master", {"hd_id", "acc1", "acc2", "acc3", "acc4"}, false},
        {"pro_invoice_master", {"hid"}, false},
        {"profarma_master", {"hid", "hd1", "hd2", "hd3", "hd4"}, false},
        {"ginning_master", {"hd_id"}, false},
        {"bill_wise_tds_master", {"hd_id"}, false},
        {"g_b_p_master", {"hd_id"}, false},
        {"pdtl_master", {"to_id"}, false},
        {"purchase_bill_number_master", {"agents_id"}, false},
    };
    return list;
}

qint64 last_protected_account_id(const Books& b) { return head_id_by_name_or_create(b, "Purchase Cess Account"); }

AccountMergeResult merge_accounts(const Books& b, qint64 from_id, qint64 to_id, qint64 protected_up_to)
{
    if (from_id <= protected_up_to) return AccountMergeResult::protected_from;
    if (to_id <= protected_up_to) return AccountMergeResult::protected_to;
    if (from_id == to_id) return AccountMergeResult::same_account;
    db::Connection& c = b.db;
    // The two accounts looked at first; the firm's lock goes with the moves, the removal and
    // COMMIT, what was read read again under it (db::run_save).
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("head_master", b.fid);
        const auto of_firm = [&](qint64 id) {
            return heads::exists(c, b.fid, id);
        };
        if (!of_firm(from_id)) return AccountMergeResult::protected_from;
        if (!of_firm(to_id)) return AccountMergeResult::protected_to;
        for (const AccountColumns& t : account_columns()) {
            // One pass over each table: every account column of a row is moved at once.
            QStringList sets, hits;
            db::Params params;
            for (const QString& col : t.columns) {
                sets << col + " = CASE WHEN " + col + " = ? THEN ? ELSE " + col + " END";
                params.push_back(from_id);
                params.push_back(to_id);
            }
            if (t.stamp_edit) {
                sets << "edit_id = ?";
                params.push_back(b.user_id);
            }
            params.push_back(b.fid);
            for (const QString& col : t.columns) {
                hits << col + " = ?";
                params.push_back(from_id);
            }
            c.exec(db::writes({t.table}, QString("UPDATE ") + t.table + " SET " + sets.join(", ") + " WHERE fid = ? AND (" +
                                             hits.join(" OR ") + ")"),
                   params);
        }
        heads::remove(c, b.fid, from_id);
        tx.commit();
        return AccountMergeResult::merged;
    });
}

#include "engine/masters/mdl_party_account.h"
#include "engine/common/mdl_dealer_types.h"
#include "engine/common/firms/firms.h"
#include "engine/common/mdl_format.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/masters/mdl_new_keys.h"

namespace {

db::Param text_or_null(const QString& text)
{
    if (text.isEmpty()) return db::Param();
    return db::Param(text);
}

bool party_exists(db::Connection& c, qint64 fid, const QString& name, const QString& place)
{
    return c.scalar("SELECT 1 FROM head_master WHERE fid = ? AND hd_nm = ? AND pls = ? LIMIT 1", {fid, name, place})
        .isValid();
}

bool kannada_party_exists(db::Connection& c, qint64 fid, const QString& name, const QString& place)
{
    return c.scalar("SELECT 1 FROM head_master WHERE fid = ? AND hd_knm = ? AND k_pls = ? LIMIT 1",
                    {fid, name, place})
        .isValid();
}

}

PartyInsertContext party_insert_context(const Books& b) { return {b.fid, b.user_id, b.year_from.addDays(-1)}; }

PartyInsertOutcome insert_party(db::Connection& c, const PartyInsertContext& ctx, const NewParty& p)
{
    const QString name = proper_case(p.name.trimmed());
    const QString place = proper_case(p.place.trimmed());
    const QString kannada_name = p.kannada_name.trimmed();
    const QString kannada_place = p.kannada_place.trimmed();
    const QString buyer_code = p.buyer_code.trimmed();

    // The firm's lock: the duplicate checks and the new account's key are read first, then
    // the lock goes with the account's row and COMMIT, the checks read again under it
    // (db::run_save), so another workstation that saved the same party while this one's
    // questions were open is still found. An opening balance's row goes in the same batch,
    // built from what was read and the key taken: nothing is waited for under the lock.
    return db::run_save(c, [&]() -> PartyInsertOutcome {
        db::Transaction tx(c);
        tx.lock("head_master", ctx.fid);
        if (party_exists(c, ctx.fid, name, place)) return {PartyInsertResult::duplicate_party, 0};
        if (!kannada_name.isEmpty() && kannada_party_exists(c, ctx.fid, kannada_name, kannada_place))
            return {PartyInsertResult::duplicate_kannada, 0};

        const qint64 hd_id = new_keys::insert(c,
            "head_master",
            {{"hd_nm", name},
             {"pls", place},
             {"fid", ctx.fid},
             {"tin", tax_id_param(p.tin)},
             {"gr_id", p.gr_id},
             {"sub_gr_id", p.sub_gr_id},
             {"pmt", p.in_payment_list ? 1 : 0},
             {"st", proper_case(p.state.trimmed())},
             {"add1", proper_case(p.add1.trimmed())},
             {"add2", proper_case(p.add2.trimmed())},
             {"ph_off", p.ph_off},
             {"ph_res", p.ph_res},
             {"mob", p.mobile},
             {"fax", p.short_code},
             {"eml", p.email},
             {"gstn", tax_id_param(p.gstn)},
             {"tlk", p.taluk},
             {"cst", p.cst},
             {"pan", p.pan.trimmed().toUpper()},
             {"hd_knm", kannada_name},
             {"k_pls", kannada_place},
             {"tp", buyer_code.isEmpty() ? 1 : 2},
             {"m_cd", text_or_null(buyer_code)},
             {"ln_no", p.ln_no},
             {"ln_ordr", p.ln_ordr},
             {"prct", Money(0)},
             {"entry_id", ctx.user_id},
             {"country", "India"}},
            "hd_id", new_keys::one(c, "head_master", "hd_id"));
        // The party's dealer type follows its TIN and GSTIN from the start: a new supplier
        // is local or unregistered on today's bills, not only after the next start.
        set_dealer_type_by_tax_ids(c, hd_id);
        if (p.opening_balance > Money(0))
            posting::write_opening_balance_sent_ahead(
                Books{c, ctx.fid, 0, ctx.opening_date.addDays(1), QDate(), ctx.user_id}, hd_id, p.opening_balance,
                p.opening_is_credit ? posting::Side::credit : posting::Side::debit, ctx.opening_date);
        tx.commit();
        return {PartyInsertResult::saved, hd_id};
    });
}

PartyInsertOutcome insert_party(const Books& b, const NewParty& p) { return insert_party(b.db, party_insert_context(b), p); }

Money opening_balance_amount(const QString& text) { return read_leading_number(text); }

qint64 get_hd_id_by_name_and_place(db::Connection& c, const QString& name, const QString& place, qint64 fid)
{
    const QVariant v =
        c.scalar("SELECT hd_id FROM head_master WHERE hd_nm = ? AND fid = ? AND pls = ? ORDER BY hd_id LIMIT 1",
                 {name, fid, place});
    return v.isValid() ? v.toLongLong() : 0;
}

namespace {
QStringList state_names_of(const db::Rows& rows)
{
    QStringList out;
    for (const db::Row& r : rows) out << r.text("state_name");
    return out;
}
}

QStringList state_names(const Books& b)
{
    const auto [sql, params] = states::named_read();
    return state_names_of(b.db.query(sql, params));
}

void read_state_names_with(ReadsTogether& reads, QStringList& names)
{
    const auto [sql, params] = states::named_read();
    reads.add(sql, params, [&names](db::Rows&& rows) { names = state_names_of(rows); });
}

std::optional<QString> state_of_place(const Books& b, const QString& place)
{
    const auto r = b.db.first("SELECT st FROM head_master WHERE pls = ? AND st IS NOT NULL AND st <> '' "
                                   "ORDER BY hd_id LIMIT 1",
                                   {place.trimmed()});
    if (!r) return std::nullopt;
    return r->text("st");
}

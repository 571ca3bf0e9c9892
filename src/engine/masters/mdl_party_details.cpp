/*
 * Loads one account of the current firm into an editable record and writes the edited record back.
 * The load turns NULLs into what the form can show, and the save trims and converts the texts
 * again. The save takes the group as a separate id and the account type from the stored row, so
 * the record's own group name and type are for display only. Both statements filter on the firm,
 * so an id from another firm finds nothing.
 */
#include "engine/masters/mdl_party_details.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_dealer_types.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/db.h"

namespace {

QString stored_number_text(const db::Row& r, const QString& column)
{
    // Keeps NULL apart from zero: a stored 0 shows as "0", a NULL as an empty box.
    return r.is_null(column) ? QString() : QString::number(r.i64(column));
}

}

const QStringList& bank_names()
{
    static const QStringList names{"State Bank of India", "State Bank Of Mysore", "Syndicate Bank",
                                   "Corporation Bank",    "Union Bank",           "KVGB Bank",
                                   "Vijay Bank",          "Canara Bank",          "HDFC Bank",
                                   "ICICI Bank",          "Axis Bank",            "SGUB Bank",
                                   "ING Vysya Bank",      "Bank Of Baroda",       "Punjab National Bank"};
    return names;
}

const QStringList& dealer_type_names()
{
    // The position in this list is what dlr_type stores, so reordering the entries or inserting
    // one before the end would change the meaning of saved accounts.
    static const QStringList names{"Registered Dealer", "Un-Registered Dealer"};
    return names;
}

// The match is exact, letter case included: "registered dealer" gives -1.
int dealer_type_position(const QString& text) { return int(dealer_type_names().indexOf(text)); }

std::optional<PartyDetails> load_party_details(const Books& b, qint64 hd_id)
{
    // The LEFT JOIN keeps an account whose group id matches no group; group_name is then NULL,
    // which the payment-list flag below relies on.
    const auto r = b.db.first("SELECT h.*, g.gnm AS group_name FROM head_master h "
                                   "LEFT JOIN group_master g ON g.gid = h.gr_id WHERE h.hd_id = ? AND h.fid = ?",
                                   {hd_id, b.fid});
    if (!r) return std::nullopt;
    PartyDetails d;
    d.hd_id = r->i64("hd_id");
    d.name = r->text("hd_nm");
    d.place = r->text("pls");
    d.add1 = r->text("add1");
    d.add2 = r->text("add2");
    d.state = r->text("st");
    // NULL reads as position 0, so loading such an account and saving it unchanged stores 0.
    d.dealer_type = r->is_null("dlr_type") ? 0 : int(r->i64("dlr_type"));
    d.gstn = r->text("gstn");
    d.tin = r->text("tin");
    d.cst = r->text("cst");
    d.pan = r->text("pan");
    d.ln_no = stored_number_text(*r, "ln_no");
    d.ln_ordr = stored_number_text(*r, "ln_ordr");
    d.ph_res = r->text("ph_res");
    d.ph_off = r->text("ph_off");
    d.mobile = r->text("mob");
    d.short_code = r->text("fax");
    d.email = r->text("eml");
    d.bank = r->text("bnk_nm");
    d.ifsc = r->text("ifsc");
    d.ac_no = r->text("ac_no");
    d.country = r->text("country");
    d.kannada_name = r->text("hd_knm");
    d.kannada_place = r->text("k_pls");
    d.buyer_code = r->text("m_cd");
    d.group_name = r->text("group_name");
    d.in_payment_list = !r->is_null("group_name") && r->i64("pmt") == 1;
    d.tp = r->i64("tp");
    return d;
}

qint64 saved_account_type(qint64 tp, const QString& buyer_code)
{
    // Type 5 does not survive a save: with a blank buyer code it becomes 1, with code "A7" it
    // becomes 2. A type such as 3 comes back as 3 whatever the code.
    if (tp != 1 && tp != 2 && tp != 5) return tp;
    return buyer_code.trimmed().isEmpty() ? 1 : 2;
}

bool other_account_has_name_and_place(const Books& b, qint64 hd_id, const QString& name, const QString& place)
{
    // Leaving out the account's own id lets it be saved again under an unchanged name and place.
    return b.db
        .scalar("SELECT 1 FROM head_master WHERE fid = ? AND hd_nm = ? AND pls = ? AND hd_id <> ? LIMIT 1",
                {b.fid, name.trimmed(), place.trimmed(), hd_id})
        .isValid();
}

PartyDetailsSave save_party_details(const Books& b, const PartyDetails& d, qint64 gr_id)
{
    db::Connection& c = b.db;
    // The account and the name looked at first; the firm's lock goes with the update and
    // COMMIT, what was read read again under it (db::run_save).
    return db::run_save(c, [&] {
        // Since the reads can run again under the lock, this body should change nothing outside
        // the database.
        db::Transaction tx(c);
        tx.lock("head_master", b.fid);
        // The type is read afresh because the one in the record dates from when the form was
        // loaded. Both refusals below come before the UPDATE, so returning without a commit loses
        // nothing.
        const auto current = c.first("SELECT tp FROM head_master WHERE hd_id = ? AND fid = ?", {d.hd_id, b.fid});
        if (!current) return PartyDetailsSave::no_account;
        if (other_account_has_name_and_place(b, d.hd_id, d.name, d.place)) return PartyDetailsSave::duplicate_party;
        // Blanks are removed first so that a grouped number is read whole: "12 34" is parsed as
        // "1234" and not cut off at 12.
        const auto number = [](const QString& t) { return read_leading_whole_number(QString(t).remove(' ')); };
        // The values bind by position: they must follow the order of the SET list, then the user
        // id, and last the account and firm ids of the WHERE clause. A column added to one list
        // needs its value at the same place in the other.
        c.exec(
            heads::sql(
                "UPDATE head_master SET hd_nm = ?, tin = ?, pls = ?, pmt = ?, gr_id = ?, cst = ?, add1 = ?, add2 = ?, "
                "st = ?, pan = ?, mob = ?, ph_off = ?, ph_res = ?, eml = ?, fax = ?, hd_knm = ?, k_pls = ?, tp = ?, "
                "ln_no = ?, ln_ordr = ?, ifsc = ?, dlr_type = ?, ac_no = ?, gstn = ?, bnk_nm = ?, country = ?, m_cd = ?, "
                "edit_id = ? WHERE hd_id = ? AND fid = ?"),
            {d.name.trimmed(),
             tax_id_param(d.tin),
             d.place.trimmed(),
             d.in_payment_list ? 1 : 0,
             gr_id,
             d.cst.trimmed(),
             d.add1.trimmed(),
             d.add2.trimmed(),
             proper_case(d.state.trimmed()),
             d.pan.trimmed(),
             d.mobile.trimmed(),
             d.ph_off.trimmed(),
             d.ph_res.trimmed(),
             d.email.trimmed(),
             d.short_code.trimmed(),
             d.kannada_name.trimmed(),
             d.kannada_place.trimmed(),
             saved_account_type(current->i64("tp"), d.buyer_code),
             number(d.ln_no),
             number(d.ln_ordr),
             d.ifsc.trimmed(),
             d.dealer_type,
             d.ac_no.trimmed(),
             tax_id_param(d.gstn),
             d.bank.trimmed(),
             d.country.trimmed(),
             d.buyer_code.trimmed(),
             b.user_id,
             d.hd_id,
             b.fid});
        tx.commit();
        return PartyDetailsSave::saved;
    });
}

/*
 * Keeps delivery challans in dc_master, one row per goods line with the header repeated, and
 * builds the choice for printing them. A challan is identified by firm and number alone, with no
 * year in the filter. Both save and save_bill_challan end in save_challan, which checks, settles
 * the number, deletes the old rows and inserts the new ones; they differ in how the number and the
 * recalled revision are obtained. Writers take the dc_master lock for the firm before they read,
 * so the number and revision they act on hold until the commit.
 */
#include "engine/sales/dc/mdl_dc.h"
#include "engine/common/heads/heads.h"
#include "engine/common/mdl_document_revision.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/report/report_formula.h"
#include "engine/sales/mdl_vat_bill.h"

namespace dc {

namespace {

bool dc_party_saved(db::Connection& c, const Context& ctx, qint64 hid)
{
    return hid > 0 && heads::exists(c, ctx.fid, hid);
}

// No date is tested, so a number used in an earlier year still counts as taken.
bool dc_number_stored(db::Connection& c, const Context& ctx, qint64 number)
{
    return c.first("SELECT 1 FROM dc_master WHERE dc_no = ? AND fid = ? LIMIT 1", {number, ctx.fid}).has_value();
}

// A challan's rows.
revision::DocumentRows challan_rows(const Context& ctx, qint64 number)
{
    // The same filter serves the revision check, the delete and the stamp in save_challan, so all
    // three act on the same rows.
    return {"dc_master", "dc_no = ? AND fid = ?", {number, ctx.fid}};
}

// A stored number as the cells show it: its plain text, nothing for NULL.
QString dc_cell(const db::Row& r, const char* column)
{
    // Keeps NULL apart from a stored 0, which goes through the number formatting below.
    if (r.is_null(column)) return QString();
    return plain_number_text(Money::from_double(r.dbl(column)));
}

}

// With 40 bags at 12.50 each and an advance of 200.00, the freight is 500.00 and 300.00 is left to
// pay. A typed freight matters only when no per-bag rate is given.
Freight freight_of(const Challan& ch)
{
    vat_bill::Lorry lorry;
    lorry.per_bag = ch.per_bag;
    lorry.freight = ch.freight;
    lorry.advance = ch.advance;
    const vat_bill::LorryFreight f = vat_bill::lorry_freight(lorry, challan::totals(ch.lines).bags);
    return {f.freight, f.balance};
}

qint64 next_number(db::Connection& c, const Context& ctx)
{
    const QVariant v = c.scalar("SELECT dc_no FROM dc_master WHERE fid = ? AND dc_no IS NOT NULL ORDER BY dc_no DESC "
                                "LIMIT 1",
                                {ctx.fid});
    // Gaps are not filled: with 1, 2 and 7 stored the next is 8. Once 7 is cancelled, the next is
    // 3.
    return 1 + (v.isValid() && !v.isNull() ? v.toLongLong() : 0);
}

std::optional<Stored> load(db::Connection& c, const Context& ctx, qint64 number)
{
    const db::Rows rows = c.query("SELECT * FROM dc_master WHERE dc_no = ? AND fid = ? ORDER BY sr_no", {number, ctx.fid});
    if (rows.empty()) return std::nullopt;
    // Each row repeats the header, so the first one is enough for it.
    const db::Row& r = rows.front();
    Stored s;
    s.number = number;
    Challan& ch = s.challan;
    ch.date = r.date("tr_dt");
    ch.hid = r.i64("hid");
    ch.lorry = r.text("lno");
    ch.owner = r.text("lon");
    ch.driver = r.text("ldr");
    ch.per_bag = r.money("perbg");
    ch.freight = r.money("famt");
    ch.advance = r.money("adv");
    // Taken as stored, not worked out again by freight_of.
    s.to_pay = r.money("topay");
    // Columns add1 to add4 fill address entries 0 to 3.
    for (int k = 0; k < 4; ++k) ch.address[size_t(k)] = r.text(QString("add%1").arg(k + 1));
    ch.from = r.text("frm");
    ch.to = r.text("too");
    ch.note = r.text("note");
    for (const db::Row& row : rows)
        ch.lines.push_back({dc_cell(row, "inv_no"), row.text("des"), dc_cell(row, "bgs"), dc_cell(row, "qry"),
                            row.is_null("amt") ? QString() : plain_number_text(row.money("amt"))});
    // The name stays empty when the firm no longer has the account.
    if (const auto party = heads::name_of(c, ctx.fid, ch.hid))
        s.party_name = *party;
    for (const db::Row& row : rows) s.revision = std::max(s.revision, row.i64(revision::kColumn));
    return s;
}

namespace {

// The challan's save within its transaction, under the firm's lock.
SaveResult save_challan(db::Connection& c, const Context& ctx, const SaveRequest& req)
{
    const Challan& ch = req.challan;
    // save_bill_challan calls this inside its own transaction, which it commits after this one.
    db::Transaction tx(c);
    tx.lock("dc_master", ctx.fid);
    if (ch.from.trimmed().isEmpty()) throw Refusal("Enter From Place", "Error", ui::vbOKOnly, "txt_from");
    if (ch.to.trimmed().isEmpty()) throw Refusal("Enter To Place", "Error", ui::vbOKOnly, "txt_to");
    if (!ch.date.isValid()) throw Refusal("Enter Valid Date", "Error", ui::vbCritical, "txt_date");
    if (!dc_party_saved(c, ctx, ch.hid))
        throw Refusal(vat_bill::kSelectSavedAccount, QString(), ui::vbOKOnly, "txt_party_nm");
    // This must be the same test as the one that skips lines in the insert loop. If it let through
    // a challan whose lines are all skipped there, the old rows would be deleted and none written.
    const bool any = std::any_of(ch.lines.begin(), ch.lines.end(),
                                 [](const challan::Line& l) { return read_leading_number(l.bags) > Money(); });
    if (!any) throw Refusal(kNoGoods, "Sorry", ui::vbInformation);

    // Recalled 7 with 7 in the box replaces challan 7. Recalled 7 with 8 in the box is a new
    // challan, and 7 stays as it is.
    const bool resave = req.recalled > 0 && req.number == req.recalled;
    qint64 number = req.number;
    if (req.take_next && !resave) {
        // Read under the lock, so two saves of one firm cannot take the same number; the number in
        // the request is ignored.
        number = next_number(c, ctx);
    } else {
        if (number <= 0) throw Refusal("Enter Valid Invoice Number.", "Sorry", ui::vbInformation, "txt_dcno");
        if (!resave && dc_number_stored(c, ctx, number)) throw Refusal(vat_bill::kNumberUsed, QString(), ui::vbOKOnly);
    }

    SaveResult res;
    const revision::DocumentRows rows = challan_rows(ctx, number);
    // Must run before the delete, while the stored rows still carry the revision to compare with.
    if (resave) res.revision = revision::check_save_again(tx, c, rows, req.revision, "Challan No " + QString::number(number));
    // For a new challan no row has this number, so nothing is deleted.
    c.exec(db::writes({"dc_master"}, "DELETE FROM dc_master WHERE " + rows.where), rows.params);
    // Worked out once from all the lines, so each row repeats the same freight and amount to pay.
    const Freight f = freight_of(ch);
    const auto number_of = [](const QString& cell) { return read_leading_number(cell).to_double(); };
    res.number = number;
    for (const challan::Line& l : ch.lines) {
        if (read_leading_number(l.bags) <= Money()) continue;
        // The header fields are written afresh on each row, and entry_id is the present user on a
        // re-save too, or NULL when the user id is 0 or below.
        c.insert_row("dc_master", {{"fid", ctx.fid},
                                   {"tr_dt", ch.date},
                                   {"hid", ch.hid},
                                   {"dc_no", number},
                                   {"inv_no", number_of(l.inv_no)},
                                   {"des", l.des.trimmed()},
                                   {"bgs", number_of(l.bags)},
                                   {"qry", number_of(l.quantity)},
                                   {"amt", read_leading_number(l.value)},
                                   {"lno", ch.lorry.trimmed()},
                                   {"lon", ch.owner.trimmed()},
                                   {"ldr", ch.driver.trimmed()},
                                   {"perbg", ch.per_bag},
                                   {"famt", f.freight},
                                   {"adv", ch.advance},
                                   {"topay", f.to_pay},
                                   {"add1", ch.address[0].trimmed()},
                                   {"add2", ch.address[1].trimmed()},
                                   {"add3", ch.address[2].trimmed()},
                                   {"add4", ch.address[3].trimmed()},
                                   {"frm", ch.from.trimmed()},
                                   {"too", ch.to.trimmed()},
                                   {"note", ch.note.trimmed()},
                                   {"entry_id", ctx.user_id > 0 ? db::Param(ctx.user_id) : db::Param()}});
        // Counts the lines written, not those of the grid: five lines, two of them without bags,
        // give 3.
        ++res.rows;
    }
    // Comes after the inserts because the stamp needs the new rows in place. A new challan is not
    // stamped, and its result keeps revision 0.
    if (resave) revision::stamp(c, rows, res.revision);
    tx.commit();
    return res;
}

}

SaveResult save(db::Connection& c, const Context& ctx, const SaveRequest& req)
{
    // The checks' reads, the number and the revision first; the firm's lock goes with the
    // challan's rows and COMMIT, what was read read again under it (db::run_save).
    return db::run_save(c, [&] { return save_challan(c, ctx, req); });
}

qint64 save_bill_challan(db::Connection& c, const Context& ctx, qint64 bill_number, const Challan& ch)
{
    // As save does: the firm's lock goes with the rows and COMMIT.
    return db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("dc_master", ctx.fid);
        // Number, party and date must all match. The number is bound as a double because
        // save_challan writes inv_no as one, and the lowest sr_no decides if several challans
        // match.
        const auto held = c.first("SELECT dc_no FROM dc_master WHERE fid = ? AND inv_no = ? AND hid = ? AND tr_dt = ? "
                                  "ORDER BY sr_no LIMIT 1",
                                  {ctx.fid, double(bill_number), ch.hid, ch.date});
        SaveRequest r;
        r.challan = ch;
        // If challan 15 is found, number and recalled are both 15 and save_challan treats it as a
        // re-save. If none is found, both are 0 and take_next draws the next number.
        r.number = held ? held->i64("dc_no") : 0;
        r.recalled = r.number;
        r.take_next = !held;
        // The bill's challan is replaced as it stands.
        r.revision = revision::stored(c, challan_rows(ctx, r.number)).value_or(0);
        const SaveResult res = save_challan(c, ctx, r);
        tx.commit();
        return res.number;
    });
}

void cancel(db::Connection& c, const Context& ctx, qint64 number)
{
    // The challan read first; the firm's lock goes with the delete and COMMIT.
    db::run_save(c, [&] {
        db::Transaction tx(c);
        tx.lock("dc_master", ctx.fid);
        // Tested before the delete so that an unknown number gives a message instead of a silent
        // success.
        if (!dc_number_stored(c, ctx, number)) throw Refusal(vat_bill::kNoSuchBill, "Sorry", ui::vbInformation);
        c.exec(db::writes({"dc_master"}, "DELETE FROM dc_master WHERE dc_no = ? AND fid = ?"), {number, ctx.fid});
        tx.commit();
    });
}

PrintChoice print_choice(qint64 number, qint64 fid, const QDate& date)
{
    PrintChoice p;
    p.report = "dc";
    // For number 7 of firm 2 the filter ends in dc_no}=7 and {tmp_inv_vat_extr.fid}=2. The date is
    // part of it, so it must be the one stored on the challan.
    p.formula = "{tmp_inv_vat_extr.tr_dt}=" + report::date_literal(date) + " and {tmp_inv_vat_extr.dc_no}=" +
                QString::number(number) + " and {tmp_inv_vat_extr.fid}=" + QString::number(fid);
    p.copies = 1;
    return p;
}

}

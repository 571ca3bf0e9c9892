/*
 * Figures a firm's posted purchase bills for lists and prints, and takes a single posting back.
 * For a period, run_breakup drives the work: lot rows read in bill order are folded into one
 * BreakupBill per bill, each bill becomes a row of text cells, the totals are summed from those
 * cells, and the scratch table is refilled. Because sums are read back from the text, the cells'
 * format and column numbers are part of the calculation. Cancelling a posting is independent of
 * this and runs inside the journal's own save.
 */
#include "engine/purchase/lists/mdl_purchase_lists.h"
#include "engine/common/journal/mdl_journal_writes.h"
#include "engine/common/mdl_bill_figures.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/report/report_formula.h"
#include "engine/purchase/verification/mdl_verify_bill.h"

namespace purchase_lists {

QString posted_bills_list_formula(const QDate& date, qint64 fid)
{
    return " {cash_book.tr_dt}=" + report::date_literal(date) + " and {cash_book.fid}=" + QString::number(fid) +
           " and {cash_book.total_bags}>0 and {cash_book.p_bl_no}>0";
}

Print chopada_print(const QDate& date, qint64 fid, const QDate& gst_start)
{
    const QString day = report::date_literal(date);
    const QString period = "{daily_entry_master.tranct_date}>=" + day + " and {daily_entry_master.tranct_date}<=" + day +
                           " and {daily_entry_master.fid}=" + QString::number(fid);
    // The start date itself already counts as GST: with a start of 1 July, 1 July prints
    // GST_Chopada and 30 June prints Purchase_bill_all.
    if (date >= gst_start) return {"GST_Chopada", "isnull({daily_entry_master.purchase_bill_number})=false  and " + period};
    return {"Purchase_bill_all", "isnull({daily_entry_master.purchase_bill_number})=false and "
                                 "{daily_entry_master.agents_bill_number}<>'' and " + period};
}

std::vector<PartyBill> posted_bills_of_party(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& date)
{
    // A null commission-TDS flag is read as 0, so a row without the flag is still listed; a plain
    // comparison with 0 would drop it.
    std::vector<PartyBill> out;
    for (const db::Row& r : c.query("SELECT credit, q_id, hd_id, p_bl_no FROM cash_book WHERE hd_id = ? AND tr_dt = ?"
                                    " AND p_bl_no IS NOT NULL AND fid = ? AND COALESCE(is_commission_tds, 0) = 0"
                                    " AND credit IS NOT NULL ORDER BY q_id, sr_no",
                                    {hd_id, date, fid}))
        out.push_back({r.money("credit"), r.i64("q_id"), r.i64("hd_id"), r.i64("p_bl_no")});
    return out;
}

CancelOutcome cancel_purchase_posting(db::Connection& c, qint64 fid, qint64 q_id, qint64 hd_id, qint64 user_id,
                                      bool may_edit_posted)
{
    if (!may_edit_posted) return CancelOutcome::refused;
    // The bill's number read first, then the firm's lock with the bill taken back and COMMIT
    // (the read read again under it, see journal::as_journal_save).
    CancelOutcome out = CancelOutcome::not_found;
    journal::as_journal_save(c, fid, [&](std::vector<db::Changed>&) {
        // The answer starts over on each pass: the body can run again under the lock, and a bill
        // found the first time may be gone by then.
        out = CancelOutcome::not_found;
        const auto row = c.first("SELECT p_bl_no FROM cash_book WHERE q_id = ? AND fid = ? AND hd_id = ?"
                                 " AND p_bl_no IS NOT NULL AND credit IS NOT NULL AND COALESCE(is_commission_tds, 0) = 0",
                                 {q_id, fid, hd_id});
        // This leaves only the lambda, with nothing taken back and the answer still not_found. A
        // bill number of 0 or below counts as no bill.
        if (!row || row->i64("p_bl_no") <= 0) return;
        // The cash paid on a checked bill ("D D Less") is no row of the voucher: it stays.
        take_back_purchase_bill(c, {.fid = fid, .p_bl_no = row->i64("p_bl_no"), .agent = hd_id, .user_id = user_id,
                                    .lots = BillLots::unbilled, .keep_cash_payment = true});
        out = CancelOutcome::cancelled;
    });
    return out;
}

// --- The breakup of a period ---------------------------------------------------------------------

namespace {

// The columns of the breakup's read, in the order of kBreakupLotColumns.
enum class BreakupLotColumn {
    // Each enumerator's value is an index into kBreakupLotColumns and so into the places looked up
    // from it. A column added, removed or moved here needs the same change at the same position
    // there, or the reads silently shift to a neighbouring column.
    tranct_date, purchase_bill_number, hd_id, it_id, type, rate, quintal, kg, amt, pkng, hml, wtf, asf, vat,
    cgst_value, sgst_value, dal, ces, rndf, amt1, amt2, amt3, amt4, lr_frt, grnd_ttl, agents_bill_number, bill_form,
    hd_nm, pan, pls
};
// Each name must also stand in the SELECT of the breakup's read. The order of that SELECT is free,
// since the places are looked up by name.
const char* const kBreakupLotColumns[] = {
    "tranct_date", "purchase_bill_number", "hd_id", "it_id", "type", "rate", "quintal", "kg", "amt", "pkng", "hml",
    "wtf", "asf", "vat", "cgst_value", "sgst_value", "dal", "ces", "rndf", "amt1", "amt2", "amt3", "amt4", "lr_frt",
    "grnd_ttl", "agents_bill_number", "bill_form", "hd_nm", "pan", "pls"};

// The quantity-only purchase bill's fourth charge is a charge of its own account; every
// other purchase bill screen carries its round-off there.
const char* const kOwnFourthCharge = "frm_gst_purchase_qty_only";

}

std::vector<BreakupBill> Get_Purchase_Breakups_between_dates(db::Connection& c, const QDate& from, qint64 fid,
                                                             const QDate& to)
{
    std::vector<BreakupBill> out;
    std::vector<int> at;
    // Decided on a bill's first row and kept for its later rows, whose own grand total is not
    // looked at.
    bool own_totals = false;
    for (const db::Row& r :
         c.query("SELECT d.lot_code, d.tranct_date, d.purchase_bill_number, d.hd_id, d.it_id, d.type, d.rate, d.quintal,"
                 " d.kg, d.amt, d.pkng, d.hml, d.wtf, d.asf, d.vat, d.cgst_value, d.sgst_value, d.dal, d.ces, d.rndf,"
                 " d.amt1, d.amt2, d.amt3, d.amt4, d.lr_frt, d.grnd_ttl, d.agents_bill_number, d.bill_form, h.hd_nm,"
                 " h.pan, h.pls"
                 " FROM daily_entry_master d LEFT JOIN head_master h ON h.hd_id = d.hd_id"
                 " WHERE d.fid = ? AND d.tranct_date >= ? AND d.tranct_date <= ? AND d.purchase_bill_number IS NOT NULL"
                 " ORDER BY d.tranct_date, d.purchase_bill_number, " + bill_figures::lots_order("d"),
                 {fid, from, to})) {
        // A year holds thousands of lots: the columns are found once, then read by place.
        if (at.empty())
            for (const char* name : kBreakupLotColumns) at.push_back(r.index_of(name));
        const auto value = [&](BreakupLotColumn col) { return r.value(at[size_t(col)]); };
        const auto money = [&](BreakupLotColumn col) { return Money::from_db(value(col)); };
        const QDate date = db::to_date(value(BreakupLotColumn::tranct_date));
        const qint64 number = value(BreakupLotColumn::purchase_bill_number).toLongLong();
        // The rows arrive sorted by date and number, so a change in either starts the next bill,
        // and the same number on two dates gives two bills. Without that order one bill would be
        // split into several.
        if (out.empty() || out.back().date != date || out.back().p_bl_no != number) {
            // The bill's first row is its figures lot. A bill keyed on a purchase bill screen
            // keeps its own totals there (its grand total among them); an agent's bill is
            // figured from its lots.
            own_totals = !value(BreakupLotColumn::grnd_ttl).isNull();
            // Charges, tax, party and item come from this first row alone; later rows add only to
            // the goods value. The order within a bill therefore decides which lot's charges
            // count.
            BreakupBill b;
            b.date = date;
            b.p_bl_no = number;
            b.partyname = value(BreakupLotColumn::hd_nm).toString();
            if (!value(BreakupLotColumn::pan).isNull()) b.pan = value(BreakupLotColumn::pan).toString();
            b.pkng = money(BreakupLotColumn::pkng);
            b.hml = money(BreakupLotColumn::hml);
            b.wtf = money(BreakupLotColumn::wtf);
            b.asf = money(BreakupLotColumn::asf);
            // The screen's bill holds its whole tax in `vat` and each line's own share in
            // the GST columns; an agent's bill holds one or the other.
            b.vat = own_totals ? money(BreakupLotColumn::vat)
                               : money(BreakupLotColumn::vat) + money(BreakupLotColumn::cgst_value) +
                                     money(BreakupLotColumn::sgst_value);
            b.dal = money(BreakupLotColumn::dal);
            b.ces = money(BreakupLotColumn::ces);
            b.amt1 = money(BreakupLotColumn::amt1);
            b.amt2 = money(BreakupLotColumn::amt2);
            b.amt3 = money(BreakupLotColumn::amt3);
            b.amt4 = money(BreakupLotColumn::amt4);
            b.rndf = money(BreakupLotColumn::rndf);
            if (own_totals) {
                // The screen's fourth charge is mostly the bill's round-off; its freight is
                // one of the bill's other charges.
                if (value(BreakupLotColumn::bill_form).toString() != kOwnFourthCharge) {
                    // The round-off is taken over before amt4 is cleared. A bill with 0.40 in amt4
                    // shows 0.40 as round-off and nothing from amt4 among the other charges; the
                    // row's own rndf is replaced.
                    b.rndf = b.amt4;
                    b.amt4 = Money();
                }
                // An agent's bill never gets here, so its freight stays zero and adds nothing to
                // the other charges.
                b.freight = money(BreakupLotColumn::lr_frt);
            }
            b.hd_id = value(BreakupLotColumn::hd_id).toLongLong();
            b.it_id = value(BreakupLotColumn::it_id).toLongLong();
            if (!value(BreakupLotColumn::agents_bill_number).isNull())
                b.agents_bill_number = value(BreakupLotColumn::agents_bill_number).toString();
            b.lot_type = value(BreakupLotColumn::type).toInt();
            b.place = value(BreakupLotColumn::pls).toString();
            out.push_back(b);
        }
        // A screen's bill adds the stored amount of each line, its first included, and skips the
        // rate calculation below.
        if (own_totals) {
            out.back().amount += money(BreakupLotColumn::amt);
            continue;
        }
        const Weight kg =
            Weight::from_db(value(BreakupLotColumn::quintal)).times_int(100) + Weight::from_db(value(BreakupLotColumn::kg));
        // The rate is per quintal, so rate times kilograms is divided by 100: 2 quintals 30 kg are
        // 230 kg, and at 5000 they give 11500.00. Each lot is rounded before it is added, so
        // rounding the bill's sum once instead could differ by some paise.
        out.back().amount += money(BreakupLotColumn::rate).percent(kg.to_double(), 2, Money::Rounding::HalfEven);
    }
    return out;
}

// Only column 3 changes with the kind; breakup_cells switches the content of the same column, and
// the two must stay in step.
QStringList breakup_headings(BreakupKind kind)
{
    return {"S,No", "Date", "Party Name", kind == BreakupKind::commission ? "Bill No" : "PAN", "Goods Value",
            "Taxble Exps", "Taxable Value", "VAT", "Commission", "Cess", "Others", "Round Off", "Total"};
}

std::vector<int> breakup_widths(BreakupKind kind)
{
    std::vector<int> w{650, 1200, 3500, 1200, 1200, 1200, 1500, 1200, 1200, 1200, 1200, 1200, 1500};
    // A zero width only hides a column. The cells are still filled for a commission run, because
    // run_breakup reads the taxable value and the total back from columns 6 and 12.
    if (kind == BreakupKind::commission)
        for (int col : {4, 5, 6, 7, 9, 10, 11, 12}) w[size_t(col)] = 0;
    // The list above covers columns 0 to 12; the remaining ones, which hold keys for the
    // drill-down or nothing, get width 0.
    w.resize(kBreakupColumns, 0);
    return w;
}

namespace {

// Used for the cells and for the scratch rows alike, so that the list and the print rest on the
// same figure.
Money breakup_taxable_expenses(const BreakupBill& b) { return b.pkng + b.hml + b.wtf + b.asf; }
// amt4 is already zero where it was moved to the round-off, so that amount is not counted both
// here and in rndf.
Money breakup_others(const BreakupBill& b) { return b.amt1 + b.amt2 + b.amt3 + b.amt4 + b.freight; }

}

QStringList breakup_cells(const BreakupBill& b, int number, BreakupKind kind)
{
    QStringList cells;
    // All the columns exist from the start, so the cells below can be set by index; columns 18 to
    // 21 stay empty.
    for (int i = 0; i < kBreakupColumns; ++i) cells << QString();
    cells[0] = QString::number(number);
    cells[1] = b.date.toString("dd-MM-yyyy");
    cells[2] = b.partyname;
    cells[3] = kind == BreakupKind::commission ? b.agents_bill_number.value_or(QString()) : b.pan.value_or(QString());
    cells[4] = format_00_00(b.amount);
    cells[5] = format_00_00(breakup_taxable_expenses(b));
    cells[6] = format_00_00((b.amount + breakup_taxable_expenses(b)).round(2, Money::Rounding::HalfEven));
    cells[7] = format_00_00(b.vat);
    cells[8] = format_00_00(b.dal);
    cells[9] = format_00_00(b.ces);
    cells[10] = format_00_00(breakup_others(b));
    cells[11] = format_00_00(b.rndf);
    // The total is of the figures as shown, VAT first, to the rupee.
    Money total;
    // Columns 4 and 5 are left out because column 6 already contains both; adding them would count
    // the goods value twice.
    for (int col : {7, 6, 8, 9, 10, 11}) total += read_leading_number(cells[col]);
    // Half to even at the rupee: 100.50 becomes 100 and 101.50 becomes 102. This rounding is
    // separate from the bill's own round-off in column 11, which is already in the sum.
    cells[12] = format_00_00(total.round(0, Money::Rounding::HalfEven));
    cells[13] = QString::number(b.hd_id);
    cells[14] = QString::number(b.it_id);
    cells[kBreakupLotTypeColumn] = QString::number(b.lot_type);
    cells[kBreakupAgentsBillColumn] = b.agents_bill_number.value_or(QString());
    cells[kBreakupPlaceColumn] = b.place;
    return cells;
}

QStringList breakup_totals(const std::vector<QStringList>& rows)
{
    QStringList totals;
    for (int i = 0; i < kBreakupColumns; ++i) totals << QString();
    totals[3] = "Total";
    // Summing the shown text makes each total agree with the figures above it, to the last paisa.
    // A row that is too short yields an empty text here, not an access out of range.
    for (int col = 4; col <= 12; ++col) {
        Money sum;
        for (const QStringList& row : rows) sum += read_leading_number(row.value(col));
        totals[col] = col == 4 || col == 8 ? plain_number_text(sum) : format_00_00(sum);
    }
    return totals;
}

// Opens no transaction itself: run_breakup calls it inside its own, so the emptying and the new
// rows are committed together. Both tables are emptied although run_breakup refills only
// tmp_breakup.
void clear_breakup_scratch(db::Connection& c)
{
    c.exec(db::scratch_writes({"tmp_breakup"}, "DELETE FROM tmp_breakup"));
    c.exec(db::scratch_writes({"tmp_purchase_list"}, "DELETE FROM tmp_purchase_list"));
}

QString commission_title(const QString& from_text, const QString& to_text)
{
    return "Commission Report for the Period " + from_text + " To " + to_text;
}

// Reading and figuring are finished before the transaction opens, so it spans only the emptying
// and the insert.
BreakupRun run_breakup(db::Connection& c, const QDate& from, qint64 fid, const QDate& to, BreakupKind kind,
                       const QString& title)
{
    BreakupRun run;
    run.bills = Get_Purchase_Breakups_between_dates(c, from, fid, to);
    std::vector<db::Params> scratch;
    for (size_t i = 0; i < run.bills.size(); ++i) {
        const BreakupBill& b = run.bills[i];
        run.rows.push_back(breakup_cells(b, int(i) + 1, kind));
        const QStringList& cells = run.rows.back();
        // Both stay unset in a purchase run, which has neither a bill number nor a title in its
        // scratch rows.
        db::Param blno;
        db::Param titl;
        if (kind == BreakupKind::commission) {
            // An agent's bill number that is no whole number leaves the bill number empty.
            bool whole = false;
            // " 123 " is stored as 123, while "12/A" fails the conversion and leaves the column
            // empty. Without an agent's bill number the flag stays false as well.
            const qint64 n = b.agents_bill_number ? b.agents_bill_number->trimmed().toLongLong(&whole) : 0;
            if (whole) blno = n;
            titl = title;
        }
        // The values must follow the order of the column names in the insert below. Taxable value
        // and total are read back from the cells so that the print repeats the rounded figures of
        // the list.
        scratch.push_back({fid, b.date, b.hd_id, b.it_id, blno, b.amount, breakup_taxable_expenses(b),
                           read_leading_number(cells[6]), b.vat, b.dal, b.ces, breakup_others(b), b.rndf,
                           read_leading_number(cells[12]), titl});
    }
    // A period without bills keeps an empty totals row, yet the scratch tables are still emptied
    // below, so no earlier run's rows remain for a print.
    if (!run.rows.empty()) run.totals = breakup_totals(run.rows);
    db::Transaction tx(c);
    clear_breakup_scratch(c);
    if (!scratch.empty())
        c.insert_rows("tmp_breakup",
                      {"fid", "tr_dt", "hd_id", "it_id", "blno", "amt", "tax_exps", "taxable", "vat", "cmn", "cess",
                       "others", "rndf", "grand", "titl"},
                      scratch);
    tx.commit();
    return run;
}

}

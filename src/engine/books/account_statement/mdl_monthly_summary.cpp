/*
 * Turns one account's year into a small text table. A single grouped query fills two arrays of
 * optional sums, and the rows are then written from them in order. Later rows read amounts back
 * from the texts of earlier ones, so the order of the pushes is part of the calculation.
 */
#include "engine/books/account_statement/mdl_monthly_summary.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/db.h"
#include <optional>

namespace {

const char* const kMonths[12] = {"April",   "May",     "June",     "July",    "August",   "Septmber",
                                 "October", "November", "December", "January", "February", "March"};

QString cell(const std::optional<Money>& m) { return m ? format_00_00(*m) : QString(); }

}

std::vector<SummaryRow> monthly_summary_rows(const Books& b, qint64 hd_id)
{
    db::Connection& c = b.db;
    const qint64 fid = b.fid;
    std::array<std::optional<Money>, 12> cr, dr;
    // One grouped query over the year's rows: April is position 0, March 11.
    const QString month = db::month_of(c, "tr_dt");
    for (const db::Row& r : c.query("SELECT " + month + " AS m, SUM(credit) AS cr, SUM(debit) AS dr FROM cash_book "
                                    "WHERE hd_id = ? AND fid = ? AND tr_dt >= ? AND tr_dt <= ? GROUP BY " + month,
                                    {hd_id, fid, b.year_from, b.year_to})) {
        const int m = int(r.i64("m"));
        // Without this check a month of 0 would land in position 8 and take December's place.
        if (m < 1 || m > 12) continue;
        // December gives (12 + 8) % 12 = 8 and January (1 + 8) % 12 = 9, so the new calendar year
        // follows on.
        const int pos = (m + 8) % 12;
        // The sum is null when no row of the month has an amount on that side; the slot stays
        // empty and its cell blank.
        if (!r.is_null("cr")) cr[pos] = r.money("cr");
        if (!r.is_null("dr")) dr[pos] = r.money("dr");
    }

    std::vector<SummaryRow> rows;
    rows.push_back({"Month", "               Creidt", "                Debit"});
    // The totals add the two-place texts shown, as the grid reads them back.
    Money total_cr, total_dr;
    for (int i = 0; i < 12; ++i) {
        rows.push_back({kMonths[i], cell(cr[i]), cell(dr[i])});
        total_cr += read_leading_number(rows.back()[1]);
        total_dr += read_leading_number(rows.back()[2]);
    }
    rows.push_back({"", format_00_00(total_cr), format_00_00(total_dr)});

    const Money opening = read_leading_number(format_00_00(head_opening_balance(b.of_firm(fid), hd_id, b.year_from)));
    // A credit balance is positive; zero goes to the debit side.
    if (opening > Money())
        rows.push_back({"Opening Balance", format_00_00(opening), ""});
    else
        rows.push_back({"Opening Balance", "", format_00_00(-opening)});

    // The last row must still be the opening balance here. With totals of 500 credit and 200 debit
    // and an opening debit of 100, the grand totals are 500 and 300, and the closing balance is
    // 200 credit.
    const Money grand_cr = total_cr + read_leading_number(rows.back()[1]);
    const Money grand_dr = total_dr + read_leading_number(rows.back()[2]);
    rows.push_back({"Grand Total", format_00_00(grand_cr), format_00_00(grand_dr)});
    if (grand_cr > grand_dr)
        rows.push_back({"Closing Balance", format_00_00(grand_cr - grand_dr), ""});
    else
        rows.push_back({"Closing Balance", "", format_00_00(grand_dr - grand_cr)});
    return rows;
}

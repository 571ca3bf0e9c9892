/*
 * Posts a fixed set of rows for the account Ramu and hands back the ids that tests need to find
 * them again. In vouchers a positive amount is a credit and a negative one a debit, and the rows
 * of each voucher here sum to zero. The ledger tests compare exact texts and running balances, so
 * a changed amount, date or text moves every balance after it, up to the closing 5006.00.
 */
#pragma once
// A year of one agent's dealings for the account statement suites: an opening balance,
// purchase bills of both eras, a sale invoice, cash rows, a two-row and a three-row
// voucher, TDS on commission, a bill posting without document, a VAT-era bill number,
// an opening-type row and a half rupee; and an account of the same name in another firm.
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "support/seed_year.h"

struct StatementSeed {
    qint64 ramu = 0, purchase = 0, commission = 0, sbi = 0, kiran = 0, sales = 0, vat = 0, tds = 0, other = 0;
    qint64 item = 0;
    qint64 other_firm_ramu = 0;
    qint64 q_bill12 = 0, q_bill13 = 0, q_inv7 = 0, q_bank = 0, q_three = 0, q_tds = 0;
};

// The firm other_fid must exist before the call; the other rows go to the session's current firm.
inline StatementSeed seed_statement(qint64 other_fid)
{
    using seed::d;
    using seed::rs;
    StatementSeed s;
    s.ramu = seed::account("Ramu", 1, 22, "Byadgi");
    s.purchase = seed::account("Chilli Purchase A/c", 100, 24);
    s.commission = seed::account("Commission", 100, 24);
    s.sbi = seed::account("SBI", 3, 24, "Byadgi");
    s.kiran = seed::account("Kiran", 1, 22, "Hubli");
    s.sales = seed::account("Chilli Sales A/c", 100, 24);
    s.vat = seed::account("Output VAT", 100, 24);
    s.tds = seed::account("TDS On Commission", 100, 24);
    s.other = seed::account("Other Charges", 100, 24);
    main_db().exec("DELETE FROM item_master");
    s.item = main_db().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
    const auto prt = [](const char* t) { return seed::Columns{{"prt", t}}; };

    // Before the period (From 01-05-2017): 1000 credit less 250 debit.
    seed::credit(d(4, 5), s.ramu, rs("1000"), 10, prt("Opening"));
    seed::debit(d(4, 20), s.ramu, rs("250"), 1, prt("advance"));

    s.q_bill12 = seed::voucher(d(5, 2), 0,
                               {{s.ramu, rs("5000"), prt("Bill 12")},
                                {s.purchase, -rs("4800"), prt("purchase 12")},
                                {s.commission, -rs("200"), prt("commission 12")}},
                               {{"p_bl_no", 12}});
    // Tied to the voucher by bill number 12 alone; the ledger in date order then shows the agent's
    // number, 102/17, in place of 12.
    seed::lot(s.ramu, d(5, 2), s.item, 1, rs("9000"), 10,
              {{"purchase_bill_number", 12}, {"agents_bill_number", "102/17"}, {"type", 0}});
    s.q_bill13 = seed::voucher(d(7, 10), 0,
                               {{s.ramu, rs("1020.50"), {{"prt", "Bill 13"}, {"is_ignore", Money(1)}}},
                                {s.purchase, -rs("1000"), prt("purchase 13")},
                                {s.commission, -rs("20.50"), prt("commission 13")}},
                               {{"p_bl_no", 13}});
    seed::lot(s.ramu, d(7, 10), s.item, 2, rs("9500"), 4,
              {{"purchase_bill_number", 13}, {"agents_bill_number", "55"}, {"type", 2}});
    s.q_inv7 = seed::voucher(d(8, 1), 0,
                             {{s.ramu, -rs("2100"), prt("Inv 7")},
                              {s.sales, rs("2000"), prt("sale 7")},
                              {s.vat, rs("100"), prt("vat 7")}},
                             {{"inv_no", 7}});
    // Gives invoice 7 its item name for the sales text; the amount is the 2000 before VAT, while
    // Ramu is debited 2100.
    main_db().insert_row("invoice_details_master", {{"invoice_number", qint64(7)},
                                                    {"fid", session().current_fid},
                                                    {"hid", s.ramu},
                                                    {"it_id", s.item},
                                                    {"tranct_date", d(8, 1)},
                                                    {"amt", rs("2000")}});
    seed::credit(d(8, 15), s.ramu, rs("300"), 1, prt("cash recd"));
    // Posted after the credit of the same day, so the balance runs 4970.50, then 4930.50.
    seed::debit(d(8, 15), s.ramu, rs("40"), 1, prt("same day"));
    seed::debit(d(8, 20), s.ramu, rs("150"), 1, prt("paid"));
    s.q_bank = seed::voucher(d(9, 1), 1, {{s.ramu, -rs("500"), prt("chq 111")}, {s.sbi, rs("500"), prt("chq 111")}});
    // Two accounts stand against Ramu, 400 + 300 = 700, so the ledger in date order says Multiple
    // Accounts instead of naming one.
    s.q_three = seed::voucher(d(9, 5), 1,
                              {{s.ramu, rs("700"), prt("recd")},
                               {s.sbi, -rs("400"), prt("part")},
                               {s.kiran, -rs("300"), prt("rest")}});
    // Carries bill number 13 as well, so the period ledger lists this 20.00 among the particulars
    // of Bill 13.
    s.q_tds = seed::voucher(d(10, 1), 0, {{s.tds, rs("20"), prt("tds")}, {s.ramu, -rs("20"), prt("tds")}},
                            {{"p_bl_no", 13}, {"is_commission_tds", 1}});
    seed::debit(d(10, 5), s.ramu, rs("10"), 0, prt("journal"));
    seed::credit(d(10, 6), s.ramu, rs("50"), 0, {{"prt", "k bill"}, {"k_bl_no", 5}});
    // The other half of the k bill: no voucher joins the two rows, only k_bl_no 5, through which
    // Ramu's line finds Other Charges 50.00.
    seed::debit(d(10, 6), s.other, rs("50"), 0, {{"prt", "k bill"}, {"k_bl_no", 5}});
    // Entry type 10 falls under none of the single kinds, yet still counts in the balance: 5000.50
    // becomes 5005.50.
    seed::credit(d(11, 1), s.ramu, rs("5"), 10, prt("adj"));
    seed::credit(d(11, 2), s.ramu, rs("0.50"), 1, prt("half"));

    // The same name in another firm, with rows of its own.
    s.other_firm_ramu = seed::account("Ramu", 1, 22, "Byadgi", {}, other_fid);
    // Name and place match the first Ramu, so a lookup that ignored the firm could bring in this
    // 999.
    seed::credit(d(6, 1), s.other_firm_ramu, rs("999"), 1, prt("other firm"), other_fid);
    return s;
}

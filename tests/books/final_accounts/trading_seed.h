#pragma once
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/final_accounts/mdl_declarations.h"
#include "engine/books/final_accounts/mdl_trading_statement.h"
#include "books/stock_seed.h"

// A small traded year for the trading suites. Two traded items and a by-product:
//  Chilli: 1000 kg and a debit of 50000 opening; a billed lot of 200 kg (a bag of each
//    kind) for 20000; 150 kg sold for 18000 and 30 kg of PCA sales left out; 10 kg
//    returned for 1000; 20 kg sent to production as Dal for 2000; 5 kg short.
//  Seeds: Chilli's by-product, 30 kg sold for 900 on its own account.
//  Dal: 15 kg received from production for 2000; 10 kg sent to the branch for 1500;
//    a declaration of 5 kg closing worth 700 and 1 kg short.
//  Idle: traded, with an account and no figures; Orphan: traded, with no account.
// Accounts: direct expenses Hamali (debit 3000), Freight In (credit 500) and Unused
// (nothing); the direct income Commission Received (credit 1200); Rent (debit 2000, and
// a closing credit the statement leaves out) and Salary (debit 3000).
namespace trading_seed {

using seed::d;

struct Year {
    qint64 chilli = 0, dal = 0, seeds = 0, idle = 0, orphan = 0;
    qint64 chilli_ac = 0, dal_ac = 0, seeds_ac = 0, idle_ac = 0;
    qint64 hamali = 0, freight = 0, unused = 0, commission = 0, rent = 0, salary = 0;
};

inline void clear()
{
    stock_seed::clear();
    seed::clear_tables({"by_prd_master", "declared_values", "sales_return_master", "qntr_master"});
}

inline qint64 traded_item(const QString& name, db::Param main_it_id = db::Param())
{
    return main_db().insert("INSERT INTO item_master (it_nm, is_trading, main_it_id) VALUES (?, 1, ?)",
                            {name, main_it_id}, "it_id");
}

inline void invoice_line(qint64 it_id, const QDate& date, int tp, double kg, qint64 invoice)
{
    main_db().exec("INSERT INTO invoice_details_master (fid, it_id, tranct_date, tp, wt, invoice_number) "
                   "VALUES (?, ?, ?, ?, ?, ?)",
                   {session().current_fid, it_id, date, tp, kg, invoice});
}

inline Year seed_year()
{
    Year y;
    y.chilli = traded_item("Chilli");
    y.dal = traded_item("Dal");
    y.seeds = traded_item("Seeds", y.chilli);
    y.idle = traded_item("Idle");
    y.orphan = traded_item("Orphan");
    main_db().exec("INSERT INTO by_prd_master (main_it_id, it_id) VALUES (?, ?), (?, ?)",
                   {y.chilli, y.seeds, y.chilli, y.seeds});

    y.chilli_ac = seed::account("Chilli Purchase and Sales A/c", 3, 24);
    y.dal_ac = seed::account("Dal Purchase and Sales A/c", 3, 24);
    y.seeds_ac = seed::account("Seeds Purchase and Sales A/c", 3, 24);
    y.idle_ac = seed::account("Idle Purchase and Sales A/c", 3, 24);
    y.hamali = seed::account("Hamali", 3, 9);
    y.freight = seed::account("Freight In", 3, 9);
    y.unused = seed::account("Unused", 3, 9);
    y.commission = seed::account("Commission Received", 3, 10);
    y.rent = seed::account("Rent", 3, 15);
    y.salary = seed::account("Salary", 3, 19);
    const qint64 agent = seed::account("Ramu Agent", 1, 21);

    const QDate day = d(5, 10);
    stock_seed::opening_stock(y.chilli, 1000);
    seed::debit(session().year_from.addDays(-1), y.chilli_ac, Money(50000), 10);
    const qint64 lot = stock_seed::lot(agent, day, y.chilli, 11, 1, 200);
    seed::bag(lot, seed::Bag::gunny, 100);
    seed::bag(lot, seed::Bag::andgi, 50);
    seed::bag(lot, seed::Bag::bodh, 30);
    seed::bag(lot, seed::Bag::plastic, 20);
    seed::debit(day, y.chilli_ac, Money(20000), 0, {{"p_bl_no", 11}});
    invoice_line(y.chilli, day, 1, 150, 1);
    invoice_line(y.chilli, day, 3, 30, 9);
    seed::credit(day, y.chilli_ac, Money(18000), 0, {{"inv_no", 1}});
    seed::credit(day, y.chilli_ac, Money(600), 0, {{"inv_no", 9}, {"pca_sales", 1}});
    main_db().exec("INSERT INTO sales_return_master (fid, it_id, tranct_date, tp, wt, invoice_number) "
                   "VALUES (?, ?, ?, 1, 10, 1)",
                   {session().current_fid, y.chilli, day});
    seed::debit(day, y.chilli_ac, Money(1000), 0, {{"sr_inv_no", 1}});
    main_db().exec("INSERT INTO prcs_master (fid, tr_dt, it_id, sent_it_nm, qty_sent, received_it_nm, qty_rcd, dc_no) "
                   "VALUES (?, ?, ?, 'Chilli', 20, 'Dal', 15, 1)",
                   {session().current_fid, day, y.chilli});
    seed::credit(day, y.chilli_ac, Money(2000), 0, {{"prcs", 1}});
    seed::debit(day, y.dal_ac, Money(2000), 0, {{"prcs", 1}, {"production_dc_no", 1}});
    stock_seed::shortage(y.chilli, day, 2, 5);

    invoice_line(y.seeds, day, 1, 30, 2);
    seed::credit(day, y.seeds_ac, Money(900), 0, {{"inv_no", 2}});

    invoice_line(y.dal, day, 8, 10, 3);
    seed::credit(day, y.dal_ac, Money(1500), 0, {{"inv_no", 3}, {"stk_trns", 1}});
    save_declared_values(main_db(), session().current_fid, y.dal, {5, Money(700), 1, Money()});

    seed::debit(day, y.hamali, Money(3000), 1);
    seed::credit(day, y.freight, Money(500), 1);
    seed::credit(day, y.commission, Money(1200), 1);
    seed::debit(day, y.rent, Money(2000), 1);
    seed::credit(session().year_to, y.rent, Money(2000), 1, {{"jrnl", 1}});
    seed::debit(day, y.salary, Money(3000), 1);
    return y;
}

}

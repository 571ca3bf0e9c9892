#include "engine/books/stock/mdl_stock_ledger_print.h"
#include "engine/books/stock/mdl_stock_ledger_computation.h"
#include "engine/common/books.h"
#include "engine/common/mdl_dates.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_printer.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/db.h"

using namespace stock_ledger;

void fill_stock_ledger_print(const Books& b, const std::vector<QStringList>& day_rows, const QDate& from,
                             const QDate& to, qint64 item_id)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    clear_table(b, "tmp_stk_ldgr");
    for (const QStringList& cells : day_rows) {
        auto text = [&](int col) { return col < cells.size() ? cells[col].trimmed() : QString(); };
        auto number = [&](int col) { return read_leading_number(text(col)); };
        // The stock's values are printed without their sign (a stock below zero shows its
        // value as the stock's own); the movements' values keep theirs.
        auto unsigned_number = [&](int col) { return number(col).abs(); };
        const QDate day = read_typed_date(text(c_date));
        c.insert_row("tmp_stk_ldgr", {{"fid", b.fid},
                                      {"fdt", from},
                                      {"tdt", to},
                                      {"dt", day},
                                      {"ob_qty", text(c_op_stk)},
                                      {"ob_val", unsigned_number(c_op_value)},
                                      {"prch_qty", text(c_purch_wt)},
                                      {"prch_val", number(c_pur_value)},
                                      {"prcs_qty", text(c_production_in)},
                                      {"stk_trf_qty", text(c_stk_tr_wt)},
                                      {"stk_trf_val", number(c_stk_tr_value)},
                                      {"sls_ret_qty", text(c_sales_ret_wt)},
                                      {"sls_ret_val", number(c_sales_ret_value)},
                                      {"sale_qty", text(c_own_sales_wt)},
                                      {"sale_val", number(c_own_sales_value)},
                                      {"prcs_out_qty", text(c_production_out)},
                                      {"stock_out_qty", text(c_transfer_out_wt)},
                                      {"stock_out_val", number(c_transfer_out_value)},
                                      {"shortage_qt", text(c_shortage)},
                                      {"cls_qty", text(c_cls_stk)},
                                      {"cls_val", unsigned_number(c_cls_value)},
                                      {"it_id", item_id}});
    }
    tx.commit();
}

namespace {
// The print job is turned back to portrait however the print ends.
struct LandscapeJob {
    LandscapeJob() { set_printer_properties(2); }
    ~LandscapeJob() { set_printer_properties(1); }
};
}

void print_stock_ledger(const Books& b, const std::vector<QStringList>& day_rows, const QDate& from,
                        const QDate& to, qint64 item_id, report::ReportControl& control)
{
    LandscapeJob landscape;
    fill_stock_ledger_print(b, day_rows, from, to, item_id);
    print_report(b, "stk_ldgr", false, false, 1, control, QString());
}

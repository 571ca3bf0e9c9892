#include "engine/books/stock/mdl_stock_ledger_print.h"
#include "engine/books/stock/mdl_stock_ledger_computation.h"
#include "engine/common/books.h"
#include "engine/common/mdl_dates.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_printer.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/db.h"

using namespace stock_ledger;

namespace {

// The columns the print takes from the grid, in the report's order: the texts as the grid
// shows them, the numbers as the leading number of their cells, the unsigned ones without
// their sign.
enum class Taken { text, number, unsigned_number };
struct PrintedColumn {
    const char* name;
    int col;
    Taken taken;
};
constexpr PrintedColumn kPrinted[] = {
    {"ob_qty", c_op_stk, Taken::text},
    {"ob_val", c_op_value, Taken::unsigned_number},
    {"prch_qty", c_purch_wt, Taken::text},
    {"prch_val", c_pur_value, Taken::number},
    {"prcs_qty", c_production_in, Taken::text},
    {"stk_trf_qty", c_stk_tr_wt, Taken::text},
    {"stk_trf_val", c_stk_tr_value, Taken::number},
    {"sls_ret_qty", c_sales_ret_wt, Taken::text},
    {"sls_ret_val", c_sales_ret_value, Taken::number},
    {"sale_qty", c_own_sales_wt, Taken::text},
    {"sale_val", c_own_sales_value, Taken::number},
    {"prcs_out_qty", c_production_out, Taken::text},
    {"stock_out_qty", c_transfer_out_wt, Taken::text},
    {"stock_out_val", c_transfer_out_value, Taken::number},
    {"shortage_qt", c_shortage, Taken::text},
    {"cls_qty", c_cls_stk, Taken::text},
    {"cls_val", c_cls_value, Taken::unsigned_number},
};

QString cell_of(const QStringList& cells, int col) { return col < cells.size() ? cells[col].trimmed() : QString(); }

}

void fill_stock_ledger_print(const Books& b, const std::vector<QStringList>& day_rows, const QDate& from,
                             const QDate& to, qint64 item_id)
{
    db::Connection& c = b.db;
    db::Transaction tx(c);
    clear_table(b, "tmp_stk_ldgr");
    for (const QStringList& cells : day_rows) {
        // The stock's values are printed without their sign (a stock below zero shows its
        // value as the stock's own); the movements' values keep theirs.
        std::vector<std::pair<QString, db::Param>> row{{"fid", b.fid}, {"fdt", from}, {"tdt", to}, {"dt", read_typed_date(cell_of(cells, c_date))}};
        for (const PrintedColumn& p : kPrinted) {
            const QString text = cell_of(cells, p.col);
            if (p.taken == Taken::text) row.push_back({p.name, text});
            else if (p.taken == Taken::number) row.push_back({p.name, read_leading_number(text)});
            else row.push_back({p.name, read_leading_number(text).abs()});
        }
        row.push_back({"it_id", item_id});
        c.insert_row("tmp_stk_ldgr", row);
    }
    tx.commit();
}

report::Values stock_ledger_total_values(const QStringList& total_row)
{
    report::Values values;
    for (const PrintedColumn& p : kPrinted)
        if (p.col >= c_purch_wt && p.col <= c_transfer_out_value)
            values[QString("total_") + p.name] = cell_of(total_row, p.col);
    return values;
}

namespace {
// The print job is turned back to portrait however the print ends.
struct LandscapeJob {
    LandscapeJob() { set_printer_properties(2); }
    ~LandscapeJob() { set_printer_properties(1); }
};
}

void print_stock_ledger(const Books& b, const std::vector<QStringList>& day_rows, const QStringList& total_row,
                        const QDate& from, const QDate& to, qint64 item_id, report::ReportControl& control)
{
    LandscapeJob landscape;
    fill_stock_ledger_print(b, day_rows, from, to, item_id);
    print_report(b, "stk_ldgr", false, false, 1, control, QString(), stock_ledger_total_values(total_row));
}

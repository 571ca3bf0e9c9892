#include "engine/books/final_accounts/mdl_two_item_trading.h"
#include "engine/books/stock/mdl_purchase_average_rate.h"
#include "engine/books/stock/mdl_shortage.h"
#include "engine/books/stock/mdl_stock_ledger.h"
#include "engine/books/final_accounts/mdl_trading_statement.h"
#include "engine/common/books.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_trading_expenses.h"
#include "engine/platform/db.h"
#include <optional>

namespace two_item_trading {

namespace {

// Everything sent to production less everything received, of every item.
std::optional<Weight> process_loss(db::Connection& c, qint64 fid, const QDate& from, const QDate& to)
{
    const auto r = c.first(
        "SELECT SUM(qty_sent) AS sent, SUM(qty_rcd) AS received FROM prcs_master WHERE fid = ? AND tr_dt >= ? AND tr_dt <= ?",
        {fid, from, to});
    if (!r || r->is_null("sent") || r->is_null("received")) return std::nullopt;
    return r->weight("sent") - r->weight("received");
}

QString weight_text(std::optional<double> kg) { return kg ? weight_to_quintals(*kg) : QString(); }
QString weight_text(std::optional<Weight> kg) { return kg ? weight_to_quintals(*kg) : QString(); }
QString amount_text(std::optional<Money> m) { return m ? format_00_00(*m) : QString(); }
QString id_text(qint64 id) { return id > 0 ? QString::number(id) : QString(); }

// The figures of one item come from the trading statement's own queries; this statement
// takes its purchases with every bill link and credit-note bag, and what production
// handed over by the rows marked as production.
struct Block {
    qint64 item_id = 0;
    qint64 head_id = 0;
    trading::ItemJournalFigures values;
    trading::ItemWeightFigures weights;
};

Block read_block(const Books& books, const QString& item_name, const QDate& from, const QDate& to)
{
    db::Connection& c = books.db;
    const qint64 fid = books.fid;
    Block b;
    b.item_id = item_id_by_name(books, item_name);
    b.head_id = head_id_by_name_escaped(books, trading::item_account_name(item_name));
    b.values = trading::item_journal_figures(c, fid, b.head_id, from, to);
    // Sales whose value a bill put on another account count here as on the trading account.
    for (const OtherAccountSales& o : sales_on_other_accounts(c, fid, from, to, b.item_id))
        b.values.sales = b.values.sales.value_or(Money()) + o.amount;
    b.weights = trading::item_weight_figures(c, fid, b.item_id, item_name, from, to);
    return b;
}

}

Statement compute_statement(const Books& books, const QDate& from, const QDate& to)
{
    db::Connection& db = books.db;
    const qint64 fid = books.fid;
    // The expense accounts the lots charge, as the closing rate and the direct expenses read them.
    mark_trading_expense_accounts(books);
    Statement st;
    auto& c = st.cells;
    trading::ShownTotal p, pwt, s, swt, grsf;

    // The opening row of a block: the stock at the end of the day before the period, and
    // the account's balance before it with a debit balance shown positive.
    auto opening = [&](int row, const Block& b) {
        const ItemStock stock = item_stock_weight_on_date(books, from.addDays(-1), fid, b.item_id);
        if (stock.shortage > Weight()) st.shortages.push_back(stock.shortage);
        const Weight kg = Weight::from_double(stock.found_item_stock);
        const Money value = -head_opening_balance(books, b.head_id, from);
        c[row][2] = weight_to_quintals(kg);
        pwt.add(kg);
        c[row][3] = format_00_00(value);
        p.add(value);
    };
    auto purchases = [&](int row, const Block& b) {
        c[row][1] = "Purchases";
        c[row][2] = weight_to_quintals(b.weights.purchases_with_credit_notes);
        pwt.add(Weight::from_double(b.weights.purchases_with_credit_notes));
        c[row][3] = amount_text(b.values.purchases_all_bills);
        if (b.values.purchases_all_bills) p.add(*b.values.purchases_all_bills);
    };
    // Sales-side amounts count as their cells show them.
    auto sales_amount = [&](int row, int col, std::optional<Money> m) {
        c[row][col] = amount_text(m);
        if (m) s.add(read_leading_number(c[row][col]));
    };
    auto sales = [&](int row, const Block& b) {
        c[row][4] = "Sales";
        c[row][5] = weight_text(b.weights.sales);
        if (b.weights.sales) swt.add(Weight::from_double(*b.weights.sales));
        sales_amount(row, 6, b.values.sales);
    };

    // First item: bought, sold and sent to production, valued at its closing stock.
    const Block first = read_block(books, kFirstItem, from, to);
    st.first_item_id = first.item_id;
    c[0][0] = kFirstItem;
    c[0][1] = "Op Balance";
    opening(0, first);
    purchases(1, first);
    sales(0, first);
    c[1][4] = "To Production";
    c[1][5] = weight_text(first.weights.to_production);
    if (first.weights.to_production) swt.add(Weight::from_double(*first.weights.to_production));
    sales_amount(1, 6, first.values.to_production);

    c[2][4] = "Closing";
    const Weight closing_kg = closing_stock_weight_upto(books, first.item_id, to);
    c[2][5] = weight_to_quintals(closing_kg);
    swt.add(closing_kg);
    if (closing_kg > Weight()) {
        const Money rate = purchase_average_rate_upto(books, to, first.item_id).purchase_average_rate;
        sales_amount(2, 6, rate.times(closing_kg, 2, Money::Rounding::HalfEven));
    }
    grsf.text = format_00_00(s.value() - p.value());

    const Weight shortage_kg = Weight::from_double(total_shortage(books, first.item_id));
    c[3][4] = "Shortage";
    c[3][5] = weight_to_quintals(shortage_kg);
    swt.add(shortage_kg);
    c[2][1] = "Gross Profit";
    c[2][3] = grsf.text;
    for (int r = 0; r <= 3; ++r) c[r][7] = id_text(first.item_id);

    // Second item: its own totals; the purchase-side weights run on over both items.
    p = {};
    s = {};
    swt = {};
    c[4][0] = kSecondItem;
    const Block second = read_block(books, kSecondItem, from, to);
    st.second_item_id = second.item_id;
    opening(4, second);
    purchases(5, second);
    sales(5, second);
    c[6][1] = "By Production";
    c[6][2] = weight_text(second.weights.by_production);
    if (second.weights.by_production) pwt.add(Weight::from_double(*second.weights.by_production));
    c[6][3] = amount_text(second.values.by_production_prcs);
    if (second.values.by_production_prcs) p.add(*second.values.by_production_prcs);
    // Its gross profit is what it sold less what production handed over.
    c[7][1] = "Gross Profit";
    c[7][3] = plain_number_text(read_leading_number(c[5][6]) - read_leading_number(c[6][3]));
    for (int r = 5; r <= 7; ++r) c[r][7] = id_text(second.item_id);

    // Production: what went in as the first item, what came out as the second, and the loss.
    c[8][0] = "Production";
    c[8][1] = "Input Quantity";
    c[8][2] = c[1][5];
    c[8][3] = c[1][6];
    c[8][4] = "OutPut Quantity";
    c[8][5] = c[6][2];
    c[8][6] = c[8][3];
    c[8][7] = id_text(second.item_id);
    c[9][4] = "Shortage";
    c[9][5] = weight_text(process_loss(db, fid, from, to));

    st.txt_p = p.text;
    st.txt_pwt = pwt.text;
    st.txt_s = s.text;
    st.txt_swt = swt.text;
    st.txt_grsf = grsf.text;
    return st;
}

QColor band_colour(int row)
{
    if (row < 4) return QColor(253, 234, 218);
    if (row < 8) return QColor(209, 209, 240);
    return QColor(170, 230, 209);
}

}

#pragma once
#include "engine/platform/weight.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The sales and sales-return registers, the quantity-billing report panel and the stock
// book, without widgets: which report each button prints with which record-selection
// formula, the period row the registers read, the rows of the register grid and the
// stock book's figures.
namespace sales_registers {

// A report to run: the design's name and its record-selection formula.
struct ReportRun {
    QString report;
    QString formula;
};

// ---- Sales register ------------------------------------------------------------------

// "&Partywise": the firm's sale lines of the period but stock transfers (8) and purchase
// returns (11).
ReportRun sales_partywise(const QDate& from, const QDate& to, qint64 fid);
// "&Print Register": the GST register for a period starting on or after the GST start
// date (bills with a number above 0, no kind filter), else the VAT-era register (kinds 8
// and 11 left out). Only the From date chooses.
ReportRun sales_register(const QDate& from, const QDate& to, qint64 fid, const QDate& gst_start);

// ---- Sales-return register -----------------------------------------------------------

// The journal rows of the VAT-era returns (a register type and a return number) and of
// the GST credit notes (a purchase bill number, a return number and a credit above 0).
QString vat_return_formula(const QDate& from, const QDate& to, qint64 fid);
QString gst_return_formula(const QDate& from, const QDate& to, qint64 fid);
ReportRun return_datewise(const QDate& from, const QDate& to, qint64 fid);
ReportRun return_monthwise(const QDate& from, const QDate& to, qint64 fid);
ReportRun return_register(const QDate& from, const QDate& to, qint64 fid, const QDate& gst_start);

// ---- Period row ------------------------------------------------------------------------

// Empties tmp_dtss and adds the one row of the period the registers print.
void write_period(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);
// Empties tmp_line_taxable and writes the taxable value of each numbered line of the firm
// in the period, which the GST register prints: the line's net with its share of its
// bill's freight and charges, as the GSTR-1 return shares them.
void write_line_taxable_values(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

// ---- Register grid ---------------------------------------------------------------------

// The register grid's columns: S.No, date, kind, account, TIN, invoice number, amount,
// tax, total (amounts "0.00").
QStringList register_grid_headings();
inline constexpr int kRegisterColumns = 9;
// One row a bill of the lines the sales register's formula chooses, in date and number
// order: its kind (the GST screen's document, the voucher kind or the VAT bill's kind),
// amount the lines' goods (in GST days the bill's taxable value, the base of its tax), tax
// the tax the bill posted and total its grand total, each bill figure counted once
// whichever lines carry it.
std::vector<QStringList> sales_register_rows(db::Connection& c, const QDate& from, const QDate& to, qint64 fid,
                                             const QDate& gst_start);
// One row a journal row the return register's formula chooses (return number as the
// invoice number, total the row's amount, tax the return's VAT or its GST columns).
std::vector<QStringList> return_register_rows(db::Connection& c, const QDate& from, const QDate& to, qint64 fid,
                                              const QDate& gst_start);

// ---- Daily statement panel ------------------------------------------------------------

// The outlet's daily sheet of the period and firm, items of the firm's outlet only; its
// summary takes the same formula.
QString daily_sheet_formula(const QDate& from, const QDate& to, qint64 fid);
// " Sales Report": numbered sale-side lines, of one party when `party` is given.
ReportRun panel_sales(const QDate& from, const QDate& to, qint64 fid, std::optional<qint64> party);
// " Purchase Report": the purchase-side lines.
ReportRun panel_purchases(const QDate& from, const QDate& to, qint64 fid);
// "Itemwise Sales" / " Itemwise Purchase": one side's lines, of one item when given.
ReportRun panel_item_sales(const QDate& from, const QDate& to, qint64 fid, std::optional<qint64> item);
ReportRun panel_item_purchases(const QDate& from, const QDate& to, qint64 fid, std::optional<qint64> item);

// The party a typed name means when the sales report runs: the firm's creditor or
// debtor of exactly that name (0 when none); nullopt when several carry it.
std::optional<qint64> party_by_exact_name(db::Connection& c, qint64 fid, const QString& name);

inline constexpr const char* kNotApplicable = "Not Applicable for this Business";

// ---- Stock book ------------------------------------------------------------------------

// One item with an HSN code over the financial year. A movement with no line of its
// kind is nullopt (an empty cell, counted 0).
struct StockItem {
    qint64 it_id = 0;
    QString name;
    std::optional<Weight> opening, purchase, credit_note, sales, debit_note;
    std::optional<Money> rate;  // the item's recent purchase rate
    Weight closing;
    Money value;                // closing x the rate to two places
};
struct StockBook {
    std::vector<StockItem> items;
    Money total;
};

// Opening + purchases + credit notes - sales - debit notes (an empty figure counts 0).
Weight closing_quantity(const StockItem& item);
// The closing quantity times the rate as shown ("00.00", to two places half to even),
// rounded once to paise half to even; no rate gives 0.
Money closing_value(Weight closing, const std::optional<Money>& rate);

// The stock book of the firm for the year: every item with an HSN code in name order,
// its movements from one grouped query of the year's lines (item x kind).
StockBook compute_stock_book(db::Connection& c, qint64 fid, const QDate& year_from, const QDate& year_to);
// Empties tmp_stock_book and writes one row an item, in the book's order.
void write_stock_book(db::Connection& c, qint64 fid, const StockBook& book);

// The grid's texts of an item: S.No, name, OB, purchase, credit note, sales, debit note,
// closing, item id, recent rate, closing value, and an empty twelfth column.
inline constexpr int kStockColumns = 12;
QStringList stock_row_texts(int serial, const StockItem& item);
QStringList stock_grid_headings();
QString rate_text(const std::optional<Money>& rate);

}

namespace sales_registers {
// The outlet's daily sheet and its summary (Alt+D and the summary area of the panel and
// of the stock book), both with the daily sheet's formula.
ReportRun daily_sheet(const QDate& from, const QDate& to, qint64 fid);
ReportRun daily_sheet_summary(const QDate& from, const QDate& to, qint64 fid);
}

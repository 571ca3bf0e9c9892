#pragma once
#include "engine/common/mdl_repair.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The purchase register of a period without widgets: the register view from the journal
// by register class, one party's register from p_reg by VAT rate, the bills entered twice,
// the VAT check, and the prints' reports and selections.
namespace purchase_register {

inline constexpr int kRegisterColumns = 16;
inline constexpr int kBillNoColumn = 3;
QStringList register_headings();  // columns 0 to 13 (14 and 15 have none)
std::vector<int> register_widths();

// --- The register view ---------------------------------------------------------------------

// A purchase bill credited to its seller in the period (the journal's credit row of the
// posting).
struct RegisterRow {
    QDate date;
    qint64 hd_id = 0;
    QString hd_nm;
    QString tin;  // the account's TIN, read with the rows: the Find by TIN compares it
    QString bill_number;
    Money taxable, vat, others, credit, commission, cess, rndf;
    QString register_class;  // type_in_reg
    std::optional<qint64> p_bl_no;
};
// The firm's bill credits of the period (both days included), each distinct row once, by
// date then party name.
std::vector<RegisterRow> register_rows(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);
// A row's 16 cells (row `number`): the value and VAT go to the columns of its register
// class ("L@2", "L@5.5", "L@14.5", "URD", "INTR"; any other class fills none).
QStringList register_cells(const RegisterRow& row, int number);
// The total row: the sums of columns 4 to 13 of the shown cells, as "00.00".
QStringList register_totals(const std::vector<QStringList>& rows);

// The VAT check under the grid: the debits of the "VAT Account" carrying a purchase bill
// number in the period (none when there is no such row), the register's VAT (the three
// VAT totals) and their difference.
struct VatCheck {
    std::optional<Money> account;
    Money register_vat;
    Money difference;
};
VatCheck vat_check(db::Connection& c, qint64 fid, const QDate& from, const QDate& to, const QStringList& totals);

// "Firm TIN No : ..." with the from-date's year and the to-date's month.
QString register_heading(const QString& firm_tin, const QDate& from, const QDate& to);

// The load sets the expenses of the firm's interstate register rows to 0.
void zero_interstate_expenses(db::Connection& c, qint64 fid);
// The same as a repair: its rows looked at before it is sent (upgrade_database's `after`).
Repair interstate_expenses_repair(qint64 fid);

// --- One party's register --------------------------------------------------------------------

enum class PartyOrder { date = 0, name = 1, bill_no = 2, tin = 3 };
struct PartyRow {
    QDate date;
    qint64 hd_id = 0;
    QString hd_nm;
    QString tin;
    std::optional<qint64> billno;
    Money tax_amt, vat, expns, ttl;
    Money tax_rt;
    qint64 tp = 0;
    std::optional<qint64> p_bl_no;
};
// The account's distinct p_reg rows of the period with a taxable value above 0.
std::vector<PartyRow> party_register_rows(db::Connection& c, qint64 fid, qint64 hd_id, const QDate& from,
                                          const QDate& to, PartyOrder order);
// A row's 16 cells: the rate columns by register kind and VAT rate.
QStringList party_register_cells(const PartyRow& row, int number);

// --- Bills entered twice -----------------------------------------------------------------------

struct DuplicateBill {
    qint64 hd_id = 0;
    QString hd_nm;
    std::optional<qint64> billno;
    qint64 rows = 0;
    QDate date;
};
// The p_reg bills of the period standing more than once for one account, bill number and
// date, with the account's name.
std::vector<DuplicateBill> duplicate_bills(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

// --- Find ------------------------------------------------------------------------------------------

// The first row from 1 whose `texts` (one per grid row, row 0 the headings) starts with
// `sought`, case ignored; an empty text matches row 1. 0 when none matches.
int find_row(const QStringList& texts, const QString& sought);
// The first row shown for a match: five rows above it on a grid of 36 rows or more when the
// match is row 6 or later, else row 1.
int find_top_row(int match_row, int grid_rows);

// --- Prints ------------------------------------------------------------------------------------------

enum class RegisterPrint { register_print, partywise, datewise, tax_rate };
struct Print {
    QString report;
    QString formula;
};
// The report and selection of a print; the register and partywise prints switch to their
// GST reports from the GST start date on (by the from-date).
Print register_print(RegisterPrint kind, const QDate& from, const QDate& to, qint64 fid, const QDate& gst_start,
                     const QString& tax_rate_text = QString());
// tmp_dtss holds the period of the print: emptied and one row written.
void write_print_period(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

}

#pragma once
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The monthly VAT e-return files without widgets: the seven return kinds and what each
// file holds, the gathering of a kind's lines for a period, and the writing of the file.
// A gathering ("fill") is kept whole by its window: the file is written from the last
// complete fill as the operator's corrections left it, with the firm's TIN and filing
// type that fill read and the year and month of its To date.
namespace vat_return {

enum class Kind {
    local_sales,
    local_purchases,
    interstate_purchases,
    interstate_sales,
    direct_export,
    interstate_debit_notes,
    local_debit_notes,
};

// One kind's file: its root and detail elements, the detail's child elements in file
// order, the folder its months are kept in, and what the header carries beyond the common
// part.
struct KindInfo {
    Kind kind;
    QString form;                   // the window's form name
    QString root;
    QString detail;
    QStringList children;
    QString folder;                 // inside "XML Files <firm>"
    QString tran_code;              // debit notes: the header's second FilingType and this TranCode
    bool break_before_detail_end = false;   // a CR LF between the last child and the detail's end tag
    // Places of the line's values the checks and corrections work on (-1: the kind has none).
    int tin_field = -1;
    int name_field = -1;
    int number_field = -1;
    int amount_field = -1;
    int other_field = -1;
    int total_field = -1;
};
const KindInfo& kind_info(Kind kind);
const std::vector<KindInfo>& kinds();

// One return line: the texts of the kind's child elements, in the kind's order, as the
// window shows them and the file carries them.
struct Line {
    QStringList values;
    QString dealer_type;            // local sales: the buyer account's dealer type as text
    bool unregistered = false;      // local sales: goes into the lump sum, not written itself
    bool tin_marked = false;        // the TIN is shown red
    bool expence_marked = false;    // the other charges are below 0, shown red
    QString shown_number;           // direct exports: the bill number as the window shows it
};

// Local sales line fields, in the kind's child order.
enum LocalSalesField { ls_tin = 0, ls_name, ls_inv_no, ls_date, ls_amount, ls_vat, ls_expence, ls_total };

struct Fill {
    Kind kind = Kind::local_sales;
    QDate from, to;
    QString firm_tin;
    QString filing_type = QStringLiteral("M");
    std::vector<Line> lines;
    // Local sales: the lump-sum line of the bills to unregistered dealers, with their
    // number; no line when there are none.
    std::optional<Line> lump_sum;
    int lump_count = 0;
    QStringList problems;           // each blocks the file until it is mended
    QString stop;                   // a fill that could not finish at the line after the last
    // The interstate sales: F12 let the file go whatever the TINs and stops.
    bool released = false;
    // "yyyymm" of the To date: the period column the window shows.
    QString period_text() const;
    // The gathering met a bill, written or the one it stopped at.
    bool reached_bill() const { return !lines.empty() || !stop.isEmpty(); }
    // The file may be written. Every kind but the interstate sales: the fill ran to its end
    // and nothing blocks it. The interstate sales: once F12 released it; else not after an
    // item without codes, and after a bill saved without its transaction type the bills
    // before it are written; a fill run to its end is held back by a TIN that is not 11
    // characters long.
    bool can_write() const;
};

// Texts of the fill.
inline constexpr const char* kNoLines = "Sorry No Records For The Month You Selected!";
inline constexpr const char* kLumpSumName = "LUMP SUM";
inline constexpr const char* kLumpSumTin = "29999999999";
inline constexpr const char* kLumpSumInvNo = "1111";
inline constexpr const char* kCreated = "XML File Created Successfully";

// The local sales of the firm between `from` and `to` (both included; VAT days only): the
// sale bills (local sale, PCA bill, cash sale, stock transfer) one line per bill in bill
// number order, then the companion program's bills in theirs; the lump sum of the bills to
// unregistered dealers; the problems of each line in line order.
Fill gather_local_sales(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

// The order list of the windows whose registers take the operator's order: "Date",
// "Name", "Bill No", "TIN", in list position.
enum class LineOrder { date = 0, name, bill_number, tin };

// The local purchases of the firm between `from` and `to` (VAT days only): one line per
// purchase credit of a registered local seller (register type "L@..."), sales returns
// left out, in the order chosen, ties in posting order.
Fill gather_local_purchases(db::Connection& c, qint64 fid, const QDate& from, const QDate& to, LineOrder order);

// Interstate purchase and sale line fields, in the kinds' child order (the sales have no
// purpose).
enum InterstateField {
    is_tin = 0, is_name, is_addr, is_inv_no, is_date, is_amount, is_vat, is_other, is_total, is_tran_type,
    is_main_code, is_sub_code, is_qty, is_purpose
};

// Direct export line fields, in the kind's child order.
enum ExportField {
    ex_inv_no = 0, ex_date, ex_name, ex_cargo_no, ex_cargo_date, ex_carrier, ex_main_code, ex_sub_code, ex_rate,
    ex_value, ex_qty, ex_port
};

// The stop of a gathering that meets an item without both commodity codes.
inline constexpr const char* kNoItemCode = "First Enter Item Code.";

// The interstate purchases of the firm between `from` and `to` (VAT days only): one line
// per purchase credit filed under a transaction type, with the seller's address, the
// item's commodity codes, the weight and the purpose, in the order chosen (by date: date,
// then seller), ties in posting order. A TIN not 11 characters long or other charges
// below 0 mark their cell and block the file; an item without both codes stops the
// gathering at its line.
Fill gather_interstate_purchases(db::Connection& c, qint64 fid, const QDate& from, const QDate& to, LineOrder order);

// The interstate sales of the firm between `from` and `to` (VAT days only): one line per
// sale bill of every kind but local sale, PCA bill, cash sale and export, from its first
// line, in bill number order; a purchase return is no sale and is left out. An E1 bill,
// which is saved without a transaction type, is filed under "E1". A TIN not 11 characters
// long marks and blocks; an item without both codes, or any other bill saved without a
// transaction type ("Resave Bill No : "), stops the gathering.
Fill gather_interstate_sales(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

// The direct exports of the firm between `from` and `to`: one line per export bill (VAT
// bills only) that has a cargo number and date and a line with a dollar rate above 0,
// from its first line, in bill number order. An item without both codes stops the
// gathering.
Fill gather_direct_exports(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

// Debit-note line fields, in the kind's child order.
enum DebitNoteField { dn_number = 0, dn_date, dn_tin, dn_name, dn_amount, dn_tax, dn_other, dn_total, dn_org_inv, dn_org_date };

// The sales returns of the firm between `from` and `to` (VAT days only) as debit notes:
// those of local bills (Kind::local_debit_notes) or of C-form bills
// (Kind::interstate_debit_notes), one line per stored return, in the order chosen. A TIN
// is only marked (interstate: not 11 characters; local: not 11 characters and not
// beginning "29" both); nothing blocks the file.
Fill gather_debit_notes(db::Connection& c, qint64 fid, const QDate& from, const QDate& to, Kind kind, LineOrder order);

// Re-checks a fill after its lines were changed: the marks and the problems that block the
// file are worked again from the lines by the kind's rules, and local sales' lump sum is
// summed again from the unregistered dealers' lines.
void recheck_lines(Fill& fill);

// "Ignore  Negatives" (F12): each line whose other charges are below 0 has them taken out
// of its total and shown as "00.00"; local sales' lump-sum line gets the same rule as a
// line of its own (its sums as gathered, not summed again from the mended lines). The
// fill is checked again, so the file may be written when nothing else blocks it; the
// interstate sales' file is released once the gathering met a bill.
void ignore_negatives(Fill& fill);

// F11 of the interstate purchases: each line's total becomes its amount and its other
// charges "00.00"; the fill is checked again.
void totals_to_amounts(Fill& fill);

// The sum of one field over the fill's lines, each read by its leading number: the
// figures of the window's total row.
Money field_total(const Fill& fill, int field);

// The file's bytes (UTF-8, no byte order mark): the declaration, the header, one detail
// element per written line, local sales' lump sum, the end tag; CR LF where the portal
// expects them and nowhere else. A value holding a character XML cannot carry gives
// nullopt and `error` names its line.
std::optional<QByteArray> return_file_bytes(const Fill& fill, QString* error);

// Where a month's file of the kind lies: "<program folder>/XML Files <firm>/<folder>/<Month>.xml",
// the firm's name made safe for a folder name, the month the English name of the fill's
// To date.
QString return_file_path(const QString& program_folder, const QString& firm_name, const Fill& fill);

// Writes the fill's file; an earlier file of the month stays as it was when the file
// cannot be made or written. Returns the path, or nullopt with `error` set.
std::optional<QString> write_return_file(const QString& program_folder, const QString& firm_name,
                                         const Fill& fill, QString* error);

} // namespace vat_return

#pragma once
#include "platform/db.h"
#include "platform/money.h"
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
    QString stop;                   // a fill that could not finish: nothing may be written
    // "yyyymm" of the To date: the period column the window shows.
    QString period_text() const;
    // The file may be written: the fill ran to its end and nothing blocks it.
    bool can_write() const { return stop.isEmpty() && problems.isEmpty(); }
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

// Debit-note line fields, in the kind's child order.
enum DebitNoteField { dn_number = 0, dn_date, dn_tin, dn_name, dn_amount, dn_tax, dn_other, dn_total, dn_org_inv, dn_org_date };

// The sales returns of the firm between `from` and `to` (VAT days only) as debit notes:
// those of local bills (Kind::local_debit_notes) or of C-form bills
// (Kind::interstate_debit_notes), one line per stored return, in the order chosen. A TIN
// is only marked (interstate: not 11 characters; local: not 11 characters and not
// beginning "29" both); nothing blocks the file.
Fill gather_debit_notes(db::Connection& c, qint64 fid, const QDate& from, const QDate& to, Kind kind, LineOrder order);

// Re-checks a local sales or local purchase fill after the operator changed its lines (a
// TIN mended, the negatives ignored): the problems and local sales' lump sum are worked
// again from the lines.
void recheck_lines(Fill& fill);

// "Ignore  Negatives" (F12): each line whose other charges are below 0 has them taken out
// of its total and shown as "00.00"; the fill is checked again, so the file may be written
// when nothing else blocks it.
void ignore_negatives(Fill& fill);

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

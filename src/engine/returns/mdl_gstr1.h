#pragma once
#include "engine/platform/money.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db { class Connection; }

// The GSTR-1 return: one section at a time (B2B, B2CL, B2CS or the HSN summary) for a
// firm and a period, as rows of finished cell texts in the layout of the portal's
// offline tool, and the section's comma-separated file.
//
// An invoice is the set of a firm's bill lines with one number (above 0), date and party,
// written by one screen as one voucher kind: a quantity bill's sale and a debit note of
// the same number, party and date are two invoices, each with its own value.
// Its grand total, freight mode, lorry freight, other charges and bill kind are the
// bill's own values, which the bill forms write on one row: the invoice's lowest row
// carrying a grand total (else its lowest row). Amounts and taxes are summed over all
// its rows; an empty amount, tax, charge or freight counts 0, a missing grand total stays
// missing. Every section is one query over the period, never one per invoice.
//
// The sections that list rates (B2B, B2CL, B2CS) give an invoice one row per rate on
// it, in the order the rates first appear: the portal taxes each row at its rate, so a
// bill of 5 %, 12 % and 18 % lines filed at one rate would understate the tax. Each row
// carries that rate's taxable value (its lines' amounts; the charges and the freight go
// with the rate of the largest line, as the bill taxed them) and repeats the invoice's
// number, date and value, as the portal's layout wants. The place of supply is the
// party's state; a counter cash sale's is the firm's own state.
//
// What a bill taxed beyond its lines is its stored taxable value less its lines' (its
// charges and freight as it taxed them; older rows without one: charges 1 to 3 and the
// freight unless the firm's own lorry carried the goods). The HSN summary, one row per
// item, shares that, the tax the bill posted beyond its lines' own and the bill's other
// charges and round-off over the lines of the rate they were taxed at, by the lines'
// values, the last line taking the remaining paisa: its taxable values and taxes add up to
// the invoices' and to what the bills posted.

enum class Gstr1Section { B2B, B2CL, B2CS, HSN };

// The section named exactly as the list offers it ("B2B", "B2CL", "B2CS", "HSN").
std::optional<Gstr1Section> gstr1_section_named(const QString& text);
QString gstr1_section_name(Gstr1Section section);
// The months of the return's month list, July first.
const QStringList& gstr1_months();

struct Gstr1Grid {
    Gstr1Section section = Gstr1Section::B2B;
    QStringList headings;
    std::vector<int> widths;                 // twips, one per heading
    int width_margin = 0;                    // added to the sum of the widths for the control
    std::vector<QStringList> rows;           // the data rows, one text per heading
    QStringList total;                       // the total row; empty when there is no data row
    std::vector<int> total_columns;          // columns summed in the total row
    int total_caption_column = 0;            // where "   Total :" stands
    int value_column = -1;                   // column shown in navy (B2B invoice value)
    // The invoice value column, and the rows after an invoice's first that repeat its
    // value for a further rate: the total counts an invoice's value once.
    int invoice_value_column = -1;
    std::vector<int> repeated_invoice_rows;
    std::vector<int> negative_rows;          // data rows whose taxable value is below 0 (B2B)
    int taxable_column = -1;
    // When there is no data row: the message to show, and whether the grid is hidden.
    QString empty_message;
    bool hide_when_empty = true;

    bool has_negative() const { return !negative_rows.empty(); }
};

inline const char* const kNoRecordsForMonth = "Sorry No Records For The Month You Selected!";

// The sections of a firm for a period, both ends included. Database errors reach the
// caller as db::Error.
Gstr1Grid gstr1_b2b(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);
Gstr1Grid gstr1_b2cl(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);
Gstr1Grid gstr1_b2cs(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);
Gstr1Grid gstr1_hsn(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);
Gstr1Grid gstr1_section(db::Connection& c, Gstr1Section section, qint64 fid, const QDate& from, const QDate& to);

// The taxable value of each numbered line of the firm in the period: what its tax was
// charged on with its share of what its bill taxed beyond its lines, as the HSN summary
// shares it. An invoice's lines add up to its taxable value in B2B, B2CL and B2CS; `head_sr`
// is the invoice's head row (the row that carries its own values).
struct Gstr1LineTaxable {
    qint64 sr_no = 0;
    qint64 head_sr = 0;
    Money taxable;
};
std::vector<Gstr1LineTaxable> gstr1_line_taxable_values(db::Connection& c, qint64 fid, const QDate& from,
                                                        const QDate& to);

// The companion sales program's bills of the period, as B2B rows (twelve cells): the
// journal rows with a sales-program bill number that debit a party more than 1.
std::vector<QStringList> Add_losam_bills(db::Connection& c, qint64 fid, const QDate& from, const QDate& to);

// A date as the return writes it: "05-Jul-2017", in English whatever the locale.
QString gstr1_date_text(const QDate& date);

// The file: the heading line, then every data row (never the total row), each of the
// section's first columns trimmed of surrounding blanks and joined by ","; the fourth
// field passes through "00.00" when it is a number. A field holding a comma, a double
// quote or a line break is quoted with its quotes doubled. Lines end in CR LF; the text
// is UTF-8 without a byte-order mark.
int gstr1_file_columns(Gstr1Section section);
QByteArray gstr1_file_bytes(Gstr1Section section, const QStringList& headings, const std::vector<QStringList>& rows);

// "<folder>/GST Returns <firm>/<section>/<section><month>.csv", the firm name made safe
// for a folder name (it never leaves the returns folder).
QString gstr1_returns_folder(const QString& program_folder, const QString& firm_name);
QString gstr1_file_path(const QString& program_folder, const QString& firm_name, Gstr1Section section,
                        const QString& month);


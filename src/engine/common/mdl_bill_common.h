#pragma once
#include "engine/common/books.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

// What the sale bill families share (the GST bills of gst/ and the VAT-era bills of
// sales/): the trade codes of a bill kind, a refused command, where a command runs, a
// printing choice, the net-rate arithmetic and a party's earlier delivery addresses.
namespace bill {

// ---- Kinds -------------------------------------------------------------------------------

// trantype and saletype of a bill kind (the VAT returns read them; NULL where none is set):
// 1 local, 2 C form, 4 F form, 5 H form, 6 without C form, 9 E1, 11 purchase return;
// every other kind "OT" and no saletype.
struct TradeCodes {
    std::optional<QString> trantype;
    std::optional<QString> saletype;
};
TradeCodes trade_codes(int kind_value);

// ---- Commands ----------------------------------------------------------------------------

// A refused command: the text, title and icon the operator sees, and the control (by its
// name) that takes the focus afterwards; empty when the focus stays.
class Refusal : public std::runtime_error {
public:
    Refusal(const QString& text, const QString& title, int icon, const QString& field = QString())
        : std::runtime_error(text.toStdString()), text_(text), title_(title), icon_(icon), field_(field) {}
    const QString& text() const { return text_; }
    const QString& title() const { return title_; }
    int icon() const { return icon_; }
    const QString& field() const { return field_; }
private:
    QString text_, title_;
    int icon_;
    QString field_;
};

// Where a command runs: the firm, the year, this copy of the program and the user.
struct Context {
    qint64 fid = 0;
    qint64 yr_id = 0;
    QDate year_from, year_to;
    QString copy;                   // names this copy's pending lines
    qint64 user_id = 0;
    QString user_name;
    QDate gst_start_date = QDate(2017, 6, 30);   // the last day before GST
    // The books' firm, year and user, run from this copy of the program.
    static Context of(const Books& b);
    // The same firm, year and user on that connection (what a command's posting is given).
    Books on(db::Connection& c) const;
};

// The F1 legend of the sale bill screens.
QString sale_bill_key_legend();

// The longest account name a new firm starts with: a charge line's account box shows it
// whole.
inline constexpr const char* kLongAccountName = "Food Grains(Exempted) Purchase And Sales A/c";
// A lorry's number as its plate carries it, and a person's or transporter's name of a
// common length: a lorry panel's boxes show them whole.
inline constexpr const char* kLorryNumberSample = "KA 25 AB 1234";
inline constexpr const char* kNameSample = "Basavaraj Hiremath";

// ---- Printing ------------------------------------------------------------------------------

struct PrintChoice {
    QString report;                 // empty: nothing to print
    QString formula;
    int copies = 0;
    QString refusal;                // a message instead of a print
    bool landscape = false;         // printed across the page (the printer turned back after)
};

// ---- Net rate ---------------------------------------------------------------------------------

// The rate before tax from a tax-inclusive rate, its paise dropped, and what the bill
// then falls short of the wanted total: base = net ÷ (1 + tax %) to the paisa, half to
// even; rate = base less its paise; difference = net × quantity less (rate × quantity
// plus its tax), each product as money, taken to the paisa once as the bill shows and
// posts it, written "0.00": an exact half of a paisa goes away from zero (5.325 is 5.33).
struct NetRate {
    Money rate;
    Money difference;
};
NetRate net_rate(Money net, double tax_percent, double quintals);

// ---- Stored bills --------------------------------------------------------------------------------

// The distinct delivery addresses of a party's earlier documents of `table` (every firm,
// every kind), by document number.
std::vector<std::array<QString, 4>> delivery_addresses(db::Connection& c, const QString& table,
                                                       const QString& number_column, const QString& party_column,
                                                       qint64 hid);

}

#pragma once
#include "engine/common/books.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/db.h"
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// What the sale bill families share (the GST bills of gst/ and the VAT-era bills of
// sales/): the print texts a bill's rows carry, the trade codes of a bill kind, a refused
// command, where a command runs, a printing choice, the net-rate arithmetic, a party's
// earlier delivery addresses and the cash receipt of a saved bill.
namespace bill {

// ---- Print texts -----------------------------------------------------------------------

// 1234.5 kg -> "12-34.50"; quintals, "-", kilograms "00.00".
QString weight_print_text(double kg);
QString weight_print_text(Weight kg);
// Indian grouping, two decimals, " - " before a negative amount: 123456.5 -> "1,23,456.50".
QString amount_print_text(Money m);
// The grand total in words, every word capitalised.
QString words_print_text(Money grand);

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

// This running copy of the program (RunningCopy's mark; set once, tests set their own).
QString program_copy();
// The mark an older program gave this machine's copies started from this folder.
QString legacy_program_copy();

// A pending line (a line being typed into a bill, stored at once) on its way to the
// database: what became of it once its answer is taken.
class PendingLineWrite {
public:
    bool answered() const { return answer_.has_value(); }
    const db::AheadAnswer& answer() const { return *answer_; }
    // The line's key, its answer taken first (on a server, what is left of its round trip:
    // often nothing). Throws what became of a line not stored (db::Error; one whose fate the
    // server could not tell carries its save mark, db::Error::unconfirmed).
    qint64 key(db::Connection& c);
    void take(db::AheadAnswer&& a) { answer_ = std::move(a); }
private:
    std::optional<db::AheadAnswer> answer_;
};

// Sends one pending line to be stored, without waiting on a server (db::Connection::
// commit_ahead): its own transaction, with the save's mark, so a line whose answer is lost
// is asked about by it and never written twice. `answered` is called once its answer is
// taken (it may run inside another statement's wait: it only takes note). On SQLite, and
// within a transaction under way (it goes with that transaction), it is stored here and now.
std::shared_ptr<PendingLineWrite> send_pending_line(db::Connection& c, const QString& table,
                                                    const std::vector<std::pair<QString, db::Param>>& values,
                                                    const QString& key, std::function<void()> answered = {});
// As send_pending_line, and its key taken at once.
qint64 store_pending_line(db::Connection& c, const QString& table,
                          const std::vector<std::pair<QString, db::Param>>& values, const QString& key);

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

// The cash receipt of a saved bill: one journal row (entry type 1, no voucher, cash being
// the other side) crediting the bill's party with its grand total on the bill's date,
// particulars "Cash Sales. Inv No -" and the number, the number in `journal_column`.
// The removal names the earlier receipts it replaces: the number's receipts, only the
// party's when `hid` is given.
posting::Removal cash_receipt_of(const QString& journal_column, qint64 number, qint64 hid = 0);
// Removes the firm's journal rows the removal names (joining the caller's transaction);
// returns how many went.
db::Changed remove_journal_rows(db::Connection& c, const Context& ctx, const posting::Removal& r);

// Writes the receipt (joining the caller's transaction) and returns its sr_no.
qint64 book_cash_receipt(db::Connection& c, const Context& ctx, const QString& journal_column, qint64 number,
                         const QDate& date, qint64 hid, Money grand, const posting::Removal& replacing);

}

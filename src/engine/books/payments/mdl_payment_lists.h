#pragma once
// This folder holds the payments: payment lists and their prints, cheques issued and
// edited, and the payment grid.

#include "engine/common/books.h"
#include "engine/common/mdl_reads_together.h"
#include "engine/platform/money.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What the payment lists read and mark besides the payments themselves: the parties to
// pay with their balances (each list one grouped query over the journal), the DD-less
// bills, the bills and invoices that have no journal posting, the banks, the batches of a
// day, the day's cheques, and the list flag pmt of the accounts. Everything works on the
// firm of the books given; texts and numbers go in as bound parameters.
namespace payments {

struct PartyBalance {
    qint64 hd_id = 0;
    QString name;
    Money balance;  // credits less debits: above 0 the firm owes the party
};

// "Account Balance": the sundry creditors and debtors of the place that have journal rows,
// with their balance up to the date over every row (head_balance_upto), those at or above
// `at_least`, by name.
std::vector<PartyBalance> account_balance_list(const Books& b, const QString& place, const QDate& as_on, Money at_least);
// The payables list (Enter in "Amount Above"): the sundry creditors and debtors of the
// place (every place when empty) that have a journal row of a bill or invoice, or are kept
// on the list (pmt 1), with the balance credit_balance_upto gives: credits up to the date
// less every debit, rows marked is_ignore left out.
std::vector<PartyBalance> payables_list(const Books& b, const QString& place, const QDate& as_on, Money at_least);
// The receivables list, its mirror: the same parties, with the balance debit_balance_upto
// gives (debits up to the date less every credit, every row), those whose amount is above
// `above`, by name.
std::vector<PartyBalance> receivables_list(const Books& b, const QString& place, const QDate& as_on, Money above);
// The places of the parties the receivables list takes that have journal rows, ascending.
QStringList receivable_places(const Books& b);
// The stemless charges list: the accounts marked is_stemless = 1 that have journal rows,
// whatever their group or place, with the credit_balance_upto balance.
std::vector<PartyBalance> stemless_list(const Books& b, const QDate& as_on, Money at_least);
// A list date before the financial year lists nobody on the three payment lists above
// (account balances, payables, stemless charges); the receivables list takes any date.

// The listed balances' sum, rounded to two places.
Money list_total(const std::vector<PartyBalance>& parties);

// One unpaid DD-less bill of a party: the sum of the credits of its rows marked ddl_tp 1
// that are not yet paid (ddl_paid NULL). A bill whose sum is 0 is left out; a negative sum
// is an over-paid bill.
struct DdlBill {
    qint64 hd_id = 0;
    QString name;
    qint64 p_bl_no = 0;
    Money amount;
};
std::vector<DdlBill> ddl_bills(const Books& b);
// The bills of the list from its `first` (0 the first) on, at most `count`: by party name,
// party and bill number, as ddl_bills lists them.
std::vector<DdlBill> ddl_bills_page(const Books& b, int first, int count);
// How many bills the list holds and the sum of those not over-paid.
struct DdlSummary {
    int bills = 0;
    Money total;
};
DdlSummary ddl_summary(const Books& b);

// A purchase bill (the agent, the bill number and the lots' date) or an invoice (the party,
// the invoice number and its date) that has no journal row of its account, number and date.
struct UnpostedBill {
    qint64 hd_id = 0;
    QString name;
    qint64 number = 0;
    QDate date;
};
std::vector<UnpostedBill> purchase_bills_without_posting(const Books& b);
std::vector<UnpostedBill> invoices_without_posting(const Books& b);

// The same two lists read a slice at a time (each step the next lots or invoice lines by
// their numbers: a few thousand first, each later slice of a list twice the one before, up
// to a few ten thousand), so a screen shows what it opens with before a year's bills have
// all been checked. The lists come out as the two above give them.
class CrossCheck {
public:
    explicit CrossCheck(const Books& b);
    bool done() const { return purchases_done_ && invoices_done_; }
    // Reads the next slice (the purchase bills' until they are done, then the invoices'),
    // the slice and where it ends in one wait.
    void step();
    // The same reads added to a step's other reads; what they bring is taken when they run.
    void step_with(ReadsTogether& reads);
    // The first slice of both lists added to a step's reads: one wait for both (a small
    // year's check is then done in it).
    void begin_with(ReadsTogether& reads);
    // What was found, in date order (each list's own order).
    std::vector<UnpostedBill> purchases() const;
    std::vector<UnpostedBill> invoices() const;

private:
    void add_purchase_slice(ReadsTogether& reads);
    void add_invoice_slice(ReadsTogether& reads);
    db::Connection& c_;
    qint64 fid_;
    bool purchases_done_ = false, invoices_done_ = false;
    bool invoices_unnumbered_read_ = false;
    // The largest number read so far (none yet: nullopt).
    std::optional<qint64> purchase_from_, invoice_from_;
    int purchase_rows_, invoice_rows_;  // the rows of each list's next slice
    std::vector<UnpostedBill> purchases_, invoices_;
};

// Takes the firm's purchase bill number and the agent's bill number off the lots of one
// bill of that date, so verification numbers and posts them again. A bill that has any
// journal row of its agent and number is left as it is (posted).
enum class UnnumberResult { done, posted };
UnnumberResult unnumber_purchase_bill(const Books& b, qint64 agent, qint64 bill_no, const QDate& date);

// The places of the sundry creditors that have a TIN and a place.
QStringList creditor_places(const Books& b);
// The same with a step's other reads (one wait for all).
void read_creditor_places_with(const Books& b, ReadsTogether& reads, QStringList& places);

// The banks the cheques are drawn on: the accounts of the bank groups (1 to 3) in account
// order. A bank's position in this list, from 1, names its cheque layout.
struct Bank {
    qint64 hd_id = 0;
    QString name;
};
std::vector<Bank> banks(const Books& b);
void read_banks_with(const Books& b, ReadsTogether& reads, std::vector<Bank>& banks);

// The batch numbers saved on a day, ascending.
std::vector<qint64> batches_of_date(const Books& b, const QDate& date);

// The cheques of a day: the rows with a debit above 0 and a cheque number above 0 (the
// party rows of the payments), in the order they were written.
struct DayCheque {
    QString name;
    Money debit;
    QString cheque_no;
    qint64 sr_no = 0;
};
std::vector<DayCheque> cheques_of_date(const Books& b, const QDate& date);

// The list flag pmt. Each returns the number of accounts changed.
// F4: every account with purchase entries kept on the list.
int restore_agents(const Books& b);
// "Remove Farmers": the accounts with a local-language name taken off.
int remove_farmers(const Books& b);
// "Set Commission Agents": every sundry creditor and debtor kept on.
int set_commission_agents(const Books& b);
// A name removed from the payables list.
int take_off_list(const Books& b, qint64 hd_id);
// A bill removed from the DD-less list: its rows of the party no longer count as DD-less.
int remove_ddl_bill(const Books& b, qint64 hd_id, qint64 p_bl_no);

}

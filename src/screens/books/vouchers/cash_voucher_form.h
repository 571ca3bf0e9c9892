#pragma once
#include "engine/books/vouchers/mdl_cash_voucher.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/screen_state.h"

class Grid;
class ReadsTogether;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// What the multiple-entry voucher (frm_rtgs) and the cash-entries voucher
// (frm_cash_entries) share: the date with the firm's cash balance, the account chooser
// of the credit (or only) side, the companion-program bill number with its balance, the
// particulars, the grid of lines with its totals, Save and Clear All, and the keys.
class cash_voucher_form : public Form {
public:
    QLineEdit* txt_date = nullptr;          // "Date"
    QLabel* Label8 = nullptr;               // the firm's name
    QGroupBox* Frame3 = nullptr;            // "Cash Balance :"
    QLabel* Label11 = nullptr;
    QLineEdit* txt_balance = nullptr;
    QGroupBox* Frame1 = nullptr;            // "Multiple Entries"
    QPushButton* cmd_clear_all = nullptr;   // "&Clear All"
    QLineEdit* Text3 = nullptr;             // "Bill Balance"
    QLabel* Label6 = nullptr;               // "Closing Balance"
    QLineEdit* txt_cls_balance = nullptr;
    QLineEdit* cmb_cr = nullptr;            // the credit account (every line's, in the cash entries)
    QListWidget* lst_nms = nullptr;
    QLineEdit* txt_credit_id = nullptr;     // hidden: the chosen account's id
    QLineEdit* Text2 = nullptr;             // the credit amount (every line's, in the cash entries)
    QLineEdit* Text1 = nullptr;             // "Losam Bill No"
    QLineEdit* txt_prt = nullptr;           // "Particulars"
    QListWidget* lst_prt = nullptr;
    QGroupBox* Frame2 = nullptr;            // the lines
    Grid* msg_input = nullptr;
    QLineEdit* txt_ttl_Cr = nullptr;
    QLineEdit* txt_ttl_db = nullptr;
    QPushButton* cmd_save = nullptr;        // "&Save"

    // Recomputes the totals and decides whether Save is offered.
    virtual void Calclulate_total() = 0;
    void cmd_save_Click();
    // Clear All: a voucher holding what was typed since it was last empty is asked about
    // first.
    void cmd_clear_all_Click();
    std::vector<CashVoucherLine> grid_lines() const;

protected:
    cash_voucher_form();
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
    // Esc or the window's close: a voucher holding what was typed is asked about first;
    // then the form goes back where it leads (go_back).
    void form_unload(bool& cancel) override;
    virtual void go_back() = 0;

    // The entry line in the form's own order, placed in Frame1's layout.
    virtual void lay_out_entry_line() = 0;
    // Where Enter in the date box goes.
    virtual QWidget* after_date() = 0;
    // The posting of the lines.
    virtual void save_lines(const QDate& date, const std::vector<CashVoucherLine>& lines) = 0;
    // The form's own reads at its load, sent with the load's (one wait for all).
    virtual void add_opening_reads(ReadsTogether&) {}
    // The account list's Enter: closing balance shown; then `next` takes the focus.
    void account_chosen(TypeAheadBox* chooser, QLineEdit* id_box, QWidget* next);
    // Enter in the bill number box: the bill looked up; returns its account id (0: no
    // bill or none typed) and fills Text3 with what is left to pay on it.
    qint64 look_up_bill(QLineEdit* account_box, QLineEdit* id_box);
    // A debit that pays more than is left on its bill: refused with the message.
    bool bill_payment_fits(Money amount) const;
    // Appends one line to the grid.
    void append_line(const QString& label, Money credit, Money debit, qint64 hd_id, const QString& bill,
                     const QString& particulars);
    void show_cash_balance();
    void show_closing_balance_of(qint64 hd_id);
    virtual void clear_entry_boxes();
    // The F8 key: the cash book editor on the voucher date, returning here.
    void open_cash_book_editor_here();
    static void set_local_typing(bool on);
    void set_headings();

    // The voucher emptied: its lines gone, the entry boxes emptied, the focus in the credit
    // account box; what it holds from now on is what the operator typed.
    void clear_voucher();
    void voucher_empty() { typed_.taken_up(this, "This Voucher"); }

    QGridLayout* entry_ = nullptr;   // Frame1's layout
    TypeAheadBox* credit_chooser_ = nullptr;
    TypeAheadBox* particulars_ = nullptr;
    // The voucher as it stood empty, against what was typed since.
    forms::HeldDocument typed_;
};

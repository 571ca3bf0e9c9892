#pragma once
#include "screens/books/vouchers/cash_voucher_form.h"

// The multiple-entry voucher: one credit line (a bank, or cash) against any number of
// debit lines, some paying bills of the companion sales program within what is left on
// them. Save is offered when the debits equal the credit and posts the voucher as hand
// voucher rows (entry type 1) under one voucher id; "Cash Account" rows then go in the
// cash clean-up. Closing returns to the dashboard of a quantity-billing firm, else to
// the main menu.
class frm_rtgs : public cash_voucher_form {
public:
    frm_rtgs();

    QLineEdit* cmb_dr = nullptr;            // "Debit A/C"
    QListWidget* lst_dbt_nms = nullptr;
    QLineEdit* txt_debit_id = nullptr;      // hidden: the chosen debit account's id
    QLineEdit* txt_amt = nullptr;           // "Debit"
    QPushButton* cmd_issue = nullptr;       // "Issue Single Check"

    void Calclulate_total() override;

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
    void go_back() override;
    void lay_out_entry_line() override;
    QWidget* after_date() override;
    void save_lines(const QDate& date, const std::vector<CashVoucherLine>& lines) override;
    void clear_entry_boxes() override;
    void add_opening_reads(ReadsTogether& reads) override;

private:
    void add_line();
    void Text1_Enter();
    void txt_amt_GotFocus();

    TypeAheadBox* debit_chooser_ = nullptr;
    bool cash_account_missing_ = false;
};

#pragma once
#include "screens/books/payments/frm_payment_grid.h"

// "Bazar Payment List": the parties to pay and their balances as on a date (the payables
// of a place, the balances of a place's creditors and debtors, or the stemless charges
// accounts), the cross-check of bills without postings, and the payment grid shared with
// the DD-less list.
class frm_bazar_yadi_mer : public PaymentGridForm {
public:
    frm_bazar_yadi_mer();

    QLabel* Label_note = nullptr;  // "(Note :RUN TDS Before Taking Payment List)"
    QLineEdit* txt_date = nullptr;
    QComboBox* cmb_places = nullptr;
    QLineEdit* txt_filter = nullptr;
    QPushButton* cmd_stem_less_charges = nullptr;
    QPushButton* Command7 = nullptr;  // "Account Balance"
    QPushButton* Command3 = nullptr;  // "Set Commission Agents"
    QPushButton* Command2 = nullptr;  // "Remove Farmers"
    QCheckBox* Check1 = nullptr;      // "Show Over Payment"
    QCheckBox* Check2 = nullptr;      // "Show Only Payables"

    // The three fills.
    void build_payables_list();
    void Command7_Click();
    void cmd_stem_less_charges_Click();
    void Command2_Click();
    void Command3_Click();
    void unnumber_purchase_bill(int row);
    // Enter in the list date: the date is completed and the amount above is next.
    void txt_date_Enter();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
    void fill_list() override { build_payables_list(); }
    QDate list_date() const override;
    void remove_row(int row) override;
    void opening_balance_entered() override { txt_date_Enter(); }

private:
    enum class Fill { payables, balances, stemless };
    // Checks the date and lays the rows out; false when refused.
    bool fill(Fill kind);
    void apply_views();
};

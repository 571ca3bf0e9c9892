#pragma once
#include "screens/books/vouchers/cash_voucher_form.h"

// "Cash Transaction" of a firm that keeps the older cash book: cash received from and
// paid to accounts, one line per account and amount, each side chosen in List1. Every
// line is saved as a hand-voucher row of its own, without a voucher id (cash keeps no
// rows); the lines need not balance. A debit may pay a companion-program bill within
// what is left on it. Closing always returns to the main menu.
class frm_cash_entries : public cash_voucher_form {
public:
    frm_cash_entries();

    QListWidget* List1 = nullptr;   // "Credit" / "Debit"

    void Calclulate_total() override;

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
    void go_back() override;
    void lay_out_entry_line() override;
    QWidget* after_date() override;
    void save_lines(const QDate& date, const std::vector<CashVoucherLine>& lines) override;

private:
    bool side_is_credit() const;
    void add_line();
    void Text1_Enter();
};

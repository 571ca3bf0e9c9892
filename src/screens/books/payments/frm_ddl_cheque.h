#pragma once
#include "screens/books/payments/frm_payment_grid.h"

// "D D Less Entry": one row per party and purchase bill of the unpaid DD-less journal rows
// with the bill's amount proposed for payment; paying a row marks its bill paid.
class frm_ddl_cheque : public PaymentGridForm {
public:
    frm_ddl_cheque();

    QPushButton* cmd_ddl = nullptr;  // "DDL"

    void cmd_ddl_Click();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
    void fill_list() override;
    QDate list_date() const override;
    void remove_row(int row) override;
};

#pragma once
#include "screens/platform/forms/form.h"

class Grid;
class QLabel;
class QLineEdit;

// "Edit Cheque Nos": the cheque payments of the current firm on one date (party, amount,
// cheque number), read only; Enter in the date box lists them.
class frm_cheque_edit : public Form {
public:
    frm_cheque_edit();

    QLabel* Label1 = nullptr;
    QLineEdit* txt_date = nullptr;
    Grid* MSFlexGrid1 = nullptr;

    void txt_date_Enter();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
};

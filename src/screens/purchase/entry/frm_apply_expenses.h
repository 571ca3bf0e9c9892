#pragma once
#include "screens/platform/forms/form.h"

class QComboBox;
class QLabel;
class QLineEdit;

// "Purchase Bill Expenses": the charge rates of the agent found_head_id, asked when
// an agent outside the market towns is chosen for a tender purchase while his rates were
// never saved. Enter in the last box saves them and closes; Esc closes without saving.
// Every showing starts afresh: empty boxes, commission "2.00", no VAT basis chosen.
class frm_apply_expenses : public Form {
public:
    frm_apply_expenses();

    QLabel* lbl_heading = nullptr;
    QComboBox* cmb_vatto = nullptr;      // "VAT To"
    QLineEdit* txt_commission = nullptr; // "Commission"
    QLineEdit* txt_pk = nullptr;         // "Packing"
    QLineEdit* txth = nullptr;           // "Hamali"
    QLineEdit* txtw = nullptr;           // "Weighman Charge"

    void txtw_Enter();

    qint64 found_head_id = 0;            // the agent whose rates are saved

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;
};

// Shows the dialog modally for the agent `found_head_id` (the account chosen in the
// purchase entry).
void show_apply_expenses(qint64 found_head_id);

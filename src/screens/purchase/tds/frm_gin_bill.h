#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include "engine/purchase/tds/mdl_ginning_bill.h"

class Grid;
class QFrame;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// "Ginning Bill": a party billed for ginning, line by line (inward quantity, billed
// quantity, rate, amount, shortage), saved with its posting, recalled by its number (Enter
// in "Bill No"), saved again, deleted and printed. F6 makes it a cash bill.
class frm_gin_bill : public Form {
public:
    frm_gin_bill();

    QLineEdit* txt_inv_no = nullptr;        // "Bill No"
    QLineEdit* txt_date = nullptr;          // "Date"
    QLineEdit* txt_party_nm = nullptr;      // "Select Party"
    QListWidget* lst_item = nullptr;        // names found
    QLineEdit* txt_id = nullptr;            // the bill's party id, never shown
    QGroupBox* fram_show_address = nullptr; // "Party Address"
    QListWidget* lst_show_address = nullptr;
    QLineEdit* txt_sr_no = nullptr;         // "S.No"
    QLineEdit* txt_inward = nullptr;        // "Inward Qty"
    QLineEdit* txt_qty = nullptr;           // "Billing Qty"
    QLineEdit* txt_rate = nullptr;          // "Rate"
    QLineEdit* txt_amt = nullptr;           // "Amount", locked
    Grid* msgflx = nullptr;
    QLineEdit* txt_total = nullptr;
    QPushButton* cmd_save = nullptr;        // "&Save"
    QPushButton* cmd_print = nullptr;       // "&Print"
    QPushButton* cmd_cancel = nullptr;      // "&Cancel": deletes the recalled bill
    report::ReportControl CrystalReport1;

    void cmd_save_Click();
    void cmd_cancel_Click();
    void cmd_print_Click();
    void txt_inv_no_Enter();
    void txt_rate_Enter();
    void msgflx_DblClick(int row);
    void Calculate_Total();
    void make_cash_bill();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void opening_state();
    void party_highlighted();
    void sr_no_focused();
    bool guard_entry(QLineEdit* box);
    std::vector<GinningLine> grid_lines() const;

    TypeAheadBox* parties_ = nullptr;
    qint64 recalled_no_ = 0;
};

#pragma once
#include "screens/purchase/padatal/padatal_sheet_form.h"

class QLabel;

// The manual padatal ("Prepare A Padatal"): a landed-cost sheet of purchase lines typed
// by hand, with the padatal by lot's charges and totals, saved by name with or without
// its refill groups, printed, reopened, extended and deleted.
class frm_padatal_manual : public padatal_sheet_form {
    Q_OBJECT
public:
    frm_padatal_manual();

    QLabel* lbl_title = nullptr;
    QFrame* Frame1 = nullptr;
    QLineEdit* txt_pur_dt = nullptr;
    QLineEdit* txt_nm = nullptr;
    QLineEdit* txt_lot_no = nullptr;
    QLineEdit* txt_bags = nullptr;
    QLineEdit* txt_rt = nullptr;
    QLineEdit* txt_wt = nullptr;
    QLineEdit* txt_exp = nullptr;
    QFrame* Frame3 = nullptr;
    QLabel* Label24 = nullptr;
    QFrame* Frame_pur_dt = nullptr;
    QLineEdit* txt_edit_pur_dt = nullptr;
    QPushButton* Command1 = nullptr;

    void txt_wt_Enter();            // adds the typed line
    void grid_click(int row, int col);
    void grid_double_click(int row, int col);
    void txt_edit_pur_dt_Enter();
    void cmd_print_Click();         // "Save &&  Print"
    void cmd_shrtg_Save_Click();    // the refill frame's "&Save"
    void Command1_Click();          // "P&rint"
    void cmd_delete_Click();
    void Check3_Click();

protected:
    void load_steps() override;
    void form_unload(bool& cancel) override;

    void sheet_line_columns(int& bags, int& weight, int& amount) const override;
    void fill_sheet_input(padatal::SheetInput& in) const override;
    int default_rates_type() const override { return 0; }
    QString legend() const override;
    bool close_innermost() override;
    void after_loaded_calculation(const padatal::LoadedPadatal& p) override;
    void after_refill_group(const padatal::RefillGroup& g) override;
    void on_check4_changed() override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void build_layout();
    void save(padatal::SaveKind kind);
    int date_row_ = 0;   // the line whose purchase date the editor changes
};

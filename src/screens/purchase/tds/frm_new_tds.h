#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include "engine/purchase/tds/mdl_tds_details.h"

class Grid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "TDS Details": the TDS deducted in a month or any period of the year from each commission
// agent and each ginning party, its list and register prints, and the way to the TDS
// processing form ("& Re Run TDS"), which brings this form back with its list as it was.
class frm_new_tds : public Form {
public:
    frm_new_tds();

    QLabel* Label1 = nullptr;               // "TDS Details"
    QPushButton* cmd_tds = nullptr;         // "& Re Run TDS"
    QGroupBox* Frame2 = nullptr;            // "Date Range"
    QComboBox* cmb_mnth = nullptr;
    QLineEdit* txt_fr_dt = nullptr;
    QLineEdit* txt_to_Dt = nullptr;
    QGroupBox* Frame1 = nullptr;            // the list, hidden until a row is listed
    Grid* msgflx = nullptr;
    QPushButton* cmd_save = nullptr;        // "&Details"
    QPushButton* cmd_print_list = nullptr;  // "Print List"
    report::ReportControl CrystalReport1;

    void cmb_mnth_Click();
    void txt_fr_dt_Enter();
    void txt_to_Dt_Enter();
    void cmd_print_list_Click();
    void cmd_save_Click();
    void cmd_tds_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void reset_grid();
    void print(const QString& report, bool with_kind);

    QString start_year_, end_year_;
    std::vector<TdsDetailRow> rows_;
};

#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include "engine/reports/account_reports/mdl_account_reports.h"

class Grid;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Groupwise Trial Balance": the balances of one account group's accounts at the end of a
// period, with the period's credits and debits of those accounts; every listing prints
// them, and "&Print" prints the last listing again.
class frm_bal_sht_grpwise : public Form {
public:
    frm_bal_sht_grpwise();

    QLabel* Label1 = nullptr;  // "Groupwise Trial Balance"
    QLabel* Label4 = nullptr;  // the firm's name
    QComboBox* cmb_grp = nullptr;
    QGroupBox* Frame2 = nullptr;  // "Date"
    QLineEdit* Text5 = nullptr;   // "From"
    QLineEdit* text6 = nullptr;   // "To"
    QFrame* Frame5 = nullptr;     // progress strip
    QProgressBar* ProgressBar1 = nullptr;
    QFrame* Frame1 = nullptr;     // results
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* Text1 = nullptr;   // the period's credits
    QLineEdit* Text2 = nullptr;   // the period's debits
    QPushButton* Command1 = nullptr;  // "&Print"
    report::ReportControl CrystalReport1;

    // Name, Credit, Debit and the hidden account id.
    enum Col { c_name = 0, c_credit, c_debit, c_hd_id, c_count };

    void run_listing();
    void Command1_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    std::vector<account_reports::GroupBalance> listed_;
    QDate listed_to_;
    bool loading_ = false;
    void print_listing();
};

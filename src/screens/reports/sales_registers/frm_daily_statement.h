#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// "Prints": the report panel of a firm that bills by quantity, opened by the dashboard's
// "Reports" tile. A period, a party and an item chosen here feed the sales, purchase and
// item-wise registers; further tiles open the stock book, the account statement and the
// cash book; Alt+D and the summary area print the outlet's daily sheet. Esc closes the
// panel and shows the dashboard.
class frm_daily_statement : public Form {
public:
    frm_daily_statement();

    QLabel* lbl_frame = nullptr;             // "Prints"
    QLabel* lbl_grey = nullptr;
    QGroupBox* Frame2 = nullptr;             // "Date"
    QDateEdit* txt_from_date = nullptr;
    QDateEdit* txt_to_date = nullptr;
    QLineEdit* txt_party_nm = nullptr;
    QListWidget* lst_nms = nullptr;
    QLineEdit* txt_select_item = nullptr;
    QListWidget* lst_it_nms = nullptr;
    QGroupBox* fram_show_address = nullptr;  // "Party Address"
    QListWidget* lst_show_address = nullptr;
    QPushButton* lbl_daily_sheet1 = nullptr; // " Sales Report"
    QPushButton* lbl_daily_sheet2 = nullptr; // " Purchase Report"
    QPushButton* lbl_amount = nullptr;       // "Itemwise Sales"
    QPushButton* lbl_gross = nullptr;        // " Itemwise Purchase"
    QPushButton* lbl_closing = nullptr;      // "Closing Stock Report"
    QPushButton* lbl_ps = nullptr;           // "Account Statement"
    QPushButton* lbl_pd = nullptr;           // " Cash Book"
    QPushButton* img_amt_summary = nullptr;  // the daily sheet summary's click area
    QPushButton* img_summary = nullptr;      // the gross summary's, over part of it
    report::ReportControl CrystalReport1;

    void FirstLast();
    void lbl_daily_sheet1_Click();
    void lbl_daily_sheet2_Click();
    void lbl_amount_Click();
    void lbl_gross_Click();
    void lbl_closing_Click();
    void lbl_ps_Click();
    void lbl_pd_Click();

    // The party the sales report is filtered on: the one chosen in the list while the box
    // still shows its name.
    qint64 chosen_party() const;

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void show_address();
    void run_item_report(bool sales);
    TypeAheadBox* parties_ = nullptr;
    TypeAheadBox* items_ = nullptr;
};

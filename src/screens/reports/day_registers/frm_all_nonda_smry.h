#pragma once
#include "screens/platform/forms/form.h"
#include "engine/reports/day_registers/mdl_day_summary.h"
#include <vector>

class Grid;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Purchase & Sales-Day Summary": every bill-posting day of a period with its credit,
// debit, difference (red when not 0) and kinds of business. A double click on a day shows
// which side is out of balance; on "Credit" it opens the day's purchase bills, on "Debit"
// the day's invoices. F2 shows the three buttons of the PCA round-off journal, each for a
// user with "Edit Cash/Bank Entry" only. Esc hides the window and shows the menu.
class frm_all_nonda_smry : public Form {
public:
    frm_all_nonda_smry();

    QLabel* Label1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txt_fr_dt = nullptr;
    QLineEdit* txt_to_Dt = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QFrame* Frame1 = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QWidget* totals_row = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLabel* lbl_show = nullptr;
    QPushButton* Command1 = nullptr;  // "PCA Nonda"
    QPushButton* Command2 = nullptr;  // "Delete PCA Nonda"
    QPushButton* Command3 = nullptr;  // "Set PCA"
    Grid* msgflx_sale = nullptr;

    // Enter in the end-date box: the summary of the period.
    void build_summary();
    void MSFlexGrid1_DblClick(int row, int col);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    bool period(QDate& from, QDate& to);
    bool asked_twice(const QString& question);
    std::vector<day_summary::Day> days_;
};

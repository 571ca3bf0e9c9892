#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include "engine/purchase/lot_tools/mdl_lot_tools.h"

class Grid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Balance Bags", opened modal by F6 of the padatal cost sheet: the lots of the year (or
// of a period typed in) whose bags are not all in cost sheets yet, with the bags, weight
// and value left, printed in four layouts. Esc returns to the cost sheet.
class frm_balance : public Form {
public:
    frm_balance();

    QGroupBox* Frame1 = nullptr;
    QLineEdit* txt_fr_dt = nullptr;
    QLineEdit* txt_to_Dt = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QPushButton* cmd_print = nullptr;      // "&Print Details Ag Wise"
    QPushButton* cmdp = nullptr;           // "P&rint Summary Ag Wise"
    QPushButton* cmd_dt_print = nullptr;   // "Pr&int Details Datewise"
    QPushButton* Command1 = nullptr;       // "Pri&nt Summary Datewise"
    QLineEdit* Text1 = nullptr;            // bags left
    QLineEdit* Text2 = nullptr;            // amount
    QGroupBox* Frame_plz_wt = nullptr;
    QLabel* Label_plz_wt = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    report::ReportControl CrystalReport1;

    void txt_fr_dt_Enter();
    void txt_to_Dt_Enter();
    void print(const QString& report);

    const std::vector<BalanceLot>& lots() const { return lots_; }

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void reset_grid();
    void list(const QDate& from, const QDate& to);

    std::vector<BalanceLot> lots_;
};

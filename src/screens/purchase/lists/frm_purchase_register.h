#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include "engine/purchase/lists/mdl_purchase_register.h"

class Grid;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Purchase Register": the purchase bills of a month (or a typed period) from the journal
// by register class, the bills entered twice, one party's register from them, the Find
// box, the VAT check, the register prints and the export of the grid.
class frm_purchase_register : public Form {
public:
    frm_purchase_register();

    QLabel* Label3 = nullptr;  // "Purchase Register"
    QComboBox* cmb_mnth = nullptr;
    QLineEdit* txt_fr_dt = nullptr;
    QLineEdit* txt_to_Dt = nullptr;
    QLineEdit* txt_min_yr = nullptr;  // hidden: calendar year of the year's first day
    QLineEdit* txt_max_yr = nullptr;  // hidden: ... of its last day
    QComboBox* cmb_ord_by = nullptr;  // hidden: order of the party register
    QComboBox* cmb_names = nullptr;   // hidden: the party register's account
    QPushButton* cmd_edit = nullptr;  // "Edit TIN"
    QFrame* Frame1 = nullptr;
    Grid* msg = nullptr;
    QLabel* Label4 = nullptr;
    QFrame* fram_diff = nullptr;
    QLineEdit* txt_ac = nullptr;
    QLineEdit* txt_reg = nullptr;
    QLineEdit* txt_diff = nullptr;
    QFrame* fram_double = nullptr;
    Grid* msgflx_double = nullptr;
    QFrame* Frame3 = nullptr;  // Find
    QLineEdit* Text3 = nullptr;
    QRadioButton* Option1 = nullptr;  // "&Account Name"
    QRadioButton* Option2 = nullptr;  // "&TIN"
    QRadioButton* Option3 = nullptr;  // "&Invoice Number"
    QPushButton* cmd_reg = nullptr;        // "&Print Register"
    QPushButton* cmd_partywise = nullptr;  // "Partywise"
    QPushButton* cmd_datewiese = nullptr;  // "&Datewise"
    QPushButton* cmd_excel = nullptr;      // "&To Excel"
    QLineEdit* txt_taxrate = nullptr;      // "Tax Rate"
    report::ReportControl CrystalReport1;

    // The register view of the period in the date boxes (Enter in the to-date).
    void txt_to_Dt_Enter();
    void cmb_mnth_Click();
    void cmb_names_Click();
    void cmd_double_Click();
    void msgflx_double_DblClick();
    void Text3_Enter();
    void cmd_edit_Click();
    void cmd_reg_Click();
    void cmd_partywise_Click();
    void cmd_datewiese_Click();
    void txt_taxrate_Enter();
    void cmd_excel_Click();

protected:
    void form_load() override;
    void form_activate() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    bool read_period(QDate& from, QDate& to);
    void reset_grid();
    void show_rows(const std::vector<QStringList>& rows);
    void print(purchase_register::RegisterPrint kind);
    // The TINs of the register view's rows (index = grid row), for the Find by TIN.
    QStringList row_tins_;
};

#pragma once
#include "screens/platform/forms/form.h"
#include "engine/returns/mdl_gstr1.h"
#include <optional>

class Grid;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The GSTR-1 return: the operator picks a month (July to March) and a section; the
// section's rows for the month fill the grid for checking, go to Excel, or into the
// section's file for the portal's offline tool ("Create File"). Closing it shows the
// dashboard of a quantity-billing run, else the main menu.
class frm_grtr1 : public Form {
public:
    frm_grtr1();

    QLabel* lbl_frame = nullptr;        // "GSTR-1"
    QLabel* lbl_grey = nullptr;
    QLabel* lbl_firm_name = nullptr;
    QLabel* lm = nullptr;               // "Month"
    QLabel* rr = nullptr;               // "Select Type"
    QLabel* lf = nullptr;               // "From"
    QLabel* lt = nullptr;               // "To"
    QComboBox* cmb_mnth = nullptr;
    QComboBox* cmb_type = nullptr;
    QLineEdit* Text1 = nullptr;         // first day of the period (masked date)
    QLineEdit* txt_date = nullptr;      // last day
    QPushButton* cmd_xml = nullptr;     // "Create File"
    QPushButton* cmd_edit = nullptr;    // "Edit GSTIN"
    QPushButton* cmt_to_excel = nullptr; // "To Excel"
    Grid* MSFlexGrid1 = nullptr;
    QFrame* Frame1 = nullptr;           // help panel
    QLabel* Picture1 = nullptr;
    QPushButton* Command2 = nullptr;    // "Close"
    QLineEdit* txt_min_yr = nullptr;    // hidden: calendar year of the year's first day
    QLineEdit* txt_max_yr = nullptr;    // hidden: ... of its last day
    QLineEdit* txt_gstdate = nullptr;   // hidden
    QLineEdit* txt_country = nullptr;   // hidden

    // Each fills the grid with its section for the period in the two date boxes.
    void Get_B2B();
    void Get_B2cl();
    void Get_B2cs();
    void Get_HSN();

    void cmb_mnth_Click();
    void cmb_type_Click();
    void cmd_edit_Click();
    void cmt_to_excel_Click();
    void cmd_xml_Click();
    void Command2_Click();
    void MSFlexGrid1_DblClick();

protected:
    void form_load() override;
    void form_activate() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    // What the grid was last built for: the file of a section and month holds the rows
    // of that section and month only.
    struct Built {
        Gstr1Section section;
        QDate from;
        QDate to;
    };

    // Returns false when the period boxes were refused (the grid is then untouched).
    bool build(Gstr1Section section);
    void show_grid(const Gstr1Grid& g);
    void clear_grid();

    std::optional<Built> built_;
    Gstr1Grid grid_;
};

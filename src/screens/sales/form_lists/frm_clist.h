#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class TypeAheadBox;

// The C-form and H-form bill list (the kind the menu set, sale_bill_type 2 or 5) and, as
// frm_flist, the F-form list of the consignment bills: a period, an optional party and
// one of "All Bills", "Issued Bills" and the bills still to be issued; Enter in the
// period's last day prints the list.
class frm_clist : public Form {
public:
    frm_clist();

    QLabel* lbl_title = nullptr;        // Label1 on the F list
    QGroupBox* Frame1 = nullptr;        // "Date Range" on the F list
    QLabel* lbl_name = nullptr;
    QLineEdit* txt_party_nm = nullptr;
    QListWidget* lst_nms = nullptr;
    QLineEdit* Text1 = nullptr;         // "From"
    QLineEdit* txt_date = nullptr;      // "To": Enter prints
    QCheckBox* Check1 = nullptr;        // "All Bills"
    QCheckBox* Check2 = nullptr;        // "Issued Bills"
    QCheckBox* Check3 = nullptr;        // "Bills To Be Issued"

    report::ReportControl CrystalReport1;

    void print_list();

protected:
    explicit frm_clist(bool f_list);
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void build();
    void ticked(QCheckBox* box);

    bool f_list_ = false;
    int kind_ = 2;                      // the kind the menu set when the list opened
    TypeAheadBox* party_ahead_ = nullptr;
};

// The F-form list: consignment bills (kind 4), no tax-rate condition, "f_form_list".
class frm_flist : public frm_clist {
public:
    frm_flist() : frm_clist(true) {}
};

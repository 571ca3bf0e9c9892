#pragma once
#include "screens/platform/forms/form.h"
#include <vector>

class Grid;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;

// Multiple TIN List: the TINs that more than one account of the current firm carries;
// picking one lists its accounts, and one of them can be given another TIN.
class frm_double_tin : public Form {
public:
    frm_double_tin();

    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;       // "Multiple TIN List"
    Grid* MSFlexGrid1 = nullptr;    // "S.No", "TIN", "Nos"
    QFrame* Frame2 = nullptr;       // "Update TIN", hidden until a TIN is picked
    QLabel* Label2 = nullptr;
    QListWidget* List1 = nullptr;   // the accounts carrying the picked TIN
    QLineEdit* Text1 = nullptr;     // the new TIN; Enter saves it

    void MSFlexGrid1_Click();
    void Text1_Enter();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void build_list();
    std::vector<qint64> holder_ids_;
};

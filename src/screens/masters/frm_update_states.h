#pragma once
#include "screens/platform/forms/form.h"

class QComboBox;
class QLabel;

// "Update State Name": maps a free-text state that accounts carry onto one of the GST
// state names, rewriting the state of every account (of every firm) that carries it.
// The GST bill forms open it modally when a party's state is not a GST state name.
class frm_update_states : public Form {
public:
    frm_update_states();

    QLabel* lbl_heading = nullptr;
    QComboBox* Combo1 = nullptr;   // "Select": the states the accounts carry
    QComboBox* Combo2 = nullptr;   // "Save As": the GST state names

    // Choosing a "Save As" entry maps the "Select" text onto it.
    void Combo2_Click();

protected:
    void form_load() override;

private:
    void fill_lists();
};

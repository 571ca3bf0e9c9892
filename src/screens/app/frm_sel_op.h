#pragma once
#include "screens/platform/forms/form.h"

class QPushButton;

// The start chooser between the sign-in and the firm chooser: G goes on into this
// program, C starts the companion sales program, Esc leads to the backup window.
class frm_sel_op : public Form {
public:
    frm_sel_op();

    QPushButton* Image1 = nullptr;   // "General Merchants"
    QPushButton* Image2 = nullptr;   // "Commission Agents"

    void Image1_Click();
    void Image2_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};

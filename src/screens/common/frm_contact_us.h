#pragma once
#include "screens/platform/forms/form.h"

class QLabel;

// The contact notice of the main menu: a Kannada request to call the support line,
// with the number and hours. Esc closes it.
class frm_contact_us : public Form {
public:
    frm_contact_us();
    QLabel* Picture = nullptr;

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
};

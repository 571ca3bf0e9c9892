#pragma once
#include "screens/platform/forms/form.h"

class QLabel;

// The GST help picture the bill screens' HELP button shows: how lines are typed, edited
// and deleted, and what to do when a party's state is not known. Modal, fixed size; Esc
// closes it.
class frm_gst_help : public Form {
public:
    frm_gst_help();
    QLabel* Picture1 = nullptr;

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
};

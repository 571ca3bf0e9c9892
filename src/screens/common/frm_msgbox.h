#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QPushButton;

// The "Notice" window: shows message_text, as it stood when the window loaded, until OK.
class frm_msgbox : public Form {
public:
    frm_msgbox();
    QLabel* Label1 = nullptr;
    QPushButton* cmd_ok = nullptr;

protected:
    void form_load() override;
};

// The modal exchange: sets message_text, shows the window and returns when it closed.
void show_msgbox_dialog(const QString& text);

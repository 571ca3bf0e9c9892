#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QPushButton;
class QTimer;

// The saved notice: a short Kannada "saved" text that closes itself after about two
// seconds (its timer lengthens by a millisecond on every tick and closes the window
// when it reaches 60), or at once on OK.
class frm_Save : public Form {
public:
    frm_Save();
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void form_load() override;
};

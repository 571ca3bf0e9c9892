#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QPushButton;

// The yes/no question: shows message_text and leaves the answer in yes_no_answer
// (true for Yes). The answer is cleared to No when the window opens, so closing it
// any other way than by Yes is a No.
class frm_yes_no : public Form {
public:
    frm_yes_no();
    QLabel* Label1 = nullptr;
    QPushButton* cmd_yes = nullptr;
    QPushButton* cmd_no = nullptr;

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;

private:
    bool answered_ = false;
};

// The modal exchange: sets message_text, asks, and returns yes_no_answer.
bool ask_yes_no(const QString& text);

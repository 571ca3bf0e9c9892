#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QPushButton;

// The "Notice" window: shows its message, as it stood when the window loaded, until OK.
class frm_msgbox : public Form {
public:
    frm_msgbox();
    QLabel* Label1 = nullptr;
    QPushButton* cmd_ok = nullptr;

    // The message the window shows.
    void set_message(const QString& text);
    const QString& message() const { return message_; }

protected:
    void form_load() override;

private:
    QString message_;
};

// The modal exchange: shows `text` in the window and returns when it closed.
void show_msgbox_dialog(const QString& text);

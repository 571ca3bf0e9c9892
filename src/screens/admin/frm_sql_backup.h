#pragma once
#include "screens/platform/forms/form.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The backup window, the last stop on the way out of the program: a completed backup
// ends the program; Esc returns to the firm chooser.
class frm_sql_backup : public Form {
public:
    frm_sql_backup();

    QFrame* fraPathDetails = nullptr;
    QLabel* lblSelectPath = nullptr;   // "Path:"
    QLineEdit* txtPath = nullptr;      // the backup folder
    QPushButton* cmdGetPath = nullptr; // "..."
    QLabel* lblFileName = nullptr;     // "File Name:"
    QLineEdit* txtFileName = nullptr;  // typed in capitals
    QPushButton* cmdBackup = nullptr;  // "&Backup"

    void cmdGetPath_Click();
    void cmdBackup_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    bool ending_ = false;
};

// Where Esc in the backup window leads: the firm chooser.
void show_firm_chooser_after_backup_window();

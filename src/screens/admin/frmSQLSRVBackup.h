#pragma once
#include "engine/admin/mdl_backup_tool.h"
#include "screens/platform/forms/form.h"
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The database backup tool: a connection of its own to a server the operator names (the
// operator's own account, or a login and password), the server's databases, and a full
// backup of the program's database to a folder and name the operator chooses. A completed
// backup and Close end the program; Esc returns to the firm chooser.
class frmSQLSRVBackup : public Form {
public:
    frmSQLSRVBackup();

    QGroupBox* fraMain = nullptr;             // "BACK UP DATA"
    QGroupBox* fraConnection = nullptr;       // "Connection"
    QLineEdit* txtServer = nullptr;
    QGroupBox* fraAuthentication = nullptr;   // "Authentication"
    QRadioButton* optWinNTAuth = nullptr;
    QRadioButton* optSQLAuth = nullptr;
    QLabel* lblLoginName = nullptr;
    QLineEdit* txtLoginName = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QGroupBox* fraAction = nullptr;           // "Action"
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdDisconnect = nullptr;
    QPushButton* cmdClose = nullptr;
    QGroupBox* fraDatabase = nullptr;         // "Database Information"
    QComboBox* cboDBName = nullptr;
    QGroupBox* fraPathDetails = nullptr;      // "Path & File Information"
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdGetPath = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdBackup = nullptr;

    bool connected() const { return backup_connection_ != nullptr; }

    // Returns whether the connection opened.
    bool cmdConnect_Click();
    void cmdDisconnect_Click();
    void cmdGetPath_Click();
    void cmdBackup_Click();
    void cmdClose_Click();
    void optWinNTAuth_Click();
    void optSQLAuth_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    enum class State { opened, connected, disconnected };
    void set_state(State s);
    // A failed connection is reported only when asked: the backup reconnects quietly and
    // a server that cannot be reached shows up at the copy itself.
    bool connect_to_server(bool report_failure);
    void fill_database_list();
    void disable_login_fields();
    void show_backup_error(const QString& description);

    std::unique_ptr<BackupServerConnection> backup_connection_;
    bool ending_ = false;
};

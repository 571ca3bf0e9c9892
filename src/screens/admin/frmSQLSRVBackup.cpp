/*
 * Runs a window that connects to a database server, lists its databases and copies the program's
 * own database to a chosen folder and file. form_load starts it in the opened state, connecting
 * and disconnecting move it to the other two, and set_state decides which groups can be used. A
 * backup does not build on the earlier connection: cmdBackup_Click switches to the operating
 * system account and calls connect_to_server again before it checks the database and file name.
 * ending_ has to be set before the program is ended, because form_unload otherwise opens the firm
 * chooser.
 */
#include "screens/admin/frmSQLSRVBackup.h"
#include "screens/admin/frm_sql_backup.h"
#include "engine/admin/mdl_backup.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/field_check_boxes.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include "screens/platform/forms/wait_cursor.h"
#include "engine/common/mdl_messages.h"

namespace {

using forms::WaitCursor;

QGroupBox* borderless_frame(const QString& caption, QWidget* parent)
{
    auto* f = new QGroupBox(caption, parent);
    f->setFlat(true);
    return f;
}

}

frmSQLSRVBackup::frmSQLSRVBackup()
{
    setWindowTitle("Backup SQL Server Database");

    fraMain = borderless_frame("BACK UP DATA", this);

    fraConnection = borderless_frame("Connection", fraMain);
    txtServer = new QLineEdit(fraConnection);
    auto* conn = new QHBoxLayout(fraConnection);
    auto* lblServer = new QLabel("Server:", fraConnection);
    lblServer->setBuddy(txtServer);
    conn->addWidget(lblServer);
    conn->addWidget(txtServer, 1);

    fraAuthentication = borderless_frame("Authentication", fraMain);
    optWinNTAuth = new QRadioButton("Use Windows &NT authentication", fraAuthentication);
    optSQLAuth = new QRadioButton("Use S&QL Server authentication", fraAuthentication);
    lblLoginName = new QLabel("Login name:", fraAuthentication);
    txtLoginName = new QLineEdit(fraAuthentication);
    lblPassword = new QLabel("Password:", fraAuthentication);
    txtPassword = new QLineEdit(fraAuthentication);
    txtPassword->setEchoMode(QLineEdit::Password);
    // Qt takes the mask character as a character code; 42 is the asterisk.
    txtPassword->setStyleSheet("lineedit-password-character: 42");
    lblLoginName->setBuddy(txtLoginName);
    lblPassword->setBuddy(txtPassword);
    auto* auth = new QGridLayout(fraAuthentication);
    auth->addWidget(optWinNTAuth, 0, 0, 1, 2);
    auth->addWidget(optSQLAuth, 1, 0, 1, 2);
    auth->addWidget(lblLoginName, 2, 0);
    auth->addWidget(txtLoginName, 2, 1);
    auth->addWidget(lblPassword, 3, 0);
    auth->addWidget(txtPassword, 3, 1);

    fraAction = borderless_frame("Action", fraMain);
    cmdConnect = new QPushButton("&Connect", fraAction);
    cmdDisconnect = new QPushButton("&Disconnect", fraAction);
    cmdClose = new QPushButton("C&lose", fraAction);
    auto* action = new QHBoxLayout(fraAction);
    action->addWidget(cmdConnect);
    action->addWidget(cmdDisconnect);
    action->addWidget(cmdClose);

    fraDatabase = borderless_frame("Database Information", fraMain);
    cboDBName = new QComboBox(fraDatabase);
    cboDBName->setEditable(false);
    auto* dbl = new QHBoxLayout(fraDatabase);
    auto* lblDatabase = new QLabel("Database:", fraDatabase);
    lblDatabase->setBuddy(cboDBName);
    dbl->addWidget(lblDatabase);
    dbl->addWidget(cboDBName, 1);

    auto* main_layout = new QVBoxLayout(fraMain);
    main_layout->addWidget(fraConnection);
    main_layout->addWidget(fraAuthentication);
    main_layout->addWidget(fraAction);
    main_layout->addWidget(fraDatabase);

    // The doubled ampersand shows as one; a single one would mark a shortcut letter.
    fraPathDetails = borderless_frame("Path && File Information", this);
    txtPath = new QLineEdit(fraPathDetails);
    txtPath->setReadOnly(true);
    txtPath->setMinimumWidth(360);
    cmdGetPath = new QPushButton("...", fraPathDetails);
    txtFileName = new QLineEdit(fraPathDetails);
    cmdBackup = new QPushButton("&Backup", fraPathDetails);
    auto* path = new QGridLayout(fraPathDetails);
    auto* lblPath = new QLabel("Path:", fraPathDetails);
    auto* lblFileName = new QLabel("File Name:", fraPathDetails);
    lblPath->setBuddy(txtPath);
    lblFileName->setBuddy(txtFileName);
    path->addWidget(lblPath, 0, 0);
    path->addWidget(txtPath, 0, 1);
    path->addWidget(cmdGetPath, 0, 2);
    path->addWidget(lblFileName, 1, 0);
    path->addWidget(txtFileName, 1, 1);
    path->addWidget(cmdBackup, 2, 1, Qt::AlignRight);

    // The backup button comes first, so the window opens ready to back up.
    setTabOrder(cmdBackup, txtServer);
    // Each call puts its second widget right after its first, so the calls have to run along the
    // chain in order. A new field needs a call on both sides of it.
    setTabOrder(txtServer, optWinNTAuth);
    setTabOrder(optWinNTAuth, optSQLAuth);
    setTabOrder(optSQLAuth, txtLoginName);
    setTabOrder(txtLoginName, txtPassword);
    setTabOrder(txtPassword, cmdConnect);
    setTabOrder(cmdConnect, cmdDisconnect);
    setTabOrder(cmdDisconnect, cmdClose);
    setTabOrder(cmdClose, cboDBName);
    setTabOrder(cboDBName, txtPath);
    setTabOrder(txtPath, cmdGetPath);
    setTabOrder(cmdGetPath, txtFileName);

    connect(cmdConnect, &QPushButton::clicked, this, [this] { cmdConnect_Click(); });
    connect(cmdDisconnect, &QPushButton::clicked, this, [this] { cmdDisconnect_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdGetPath, &QPushButton::clicked, this, [this] { cmdGetPath_Click(); });
    connect(cmdBackup, &QPushButton::clicked, this, [this] { cmdBackup_Click(); });
    // setChecked does not emit clicked, so code that sets one of these buttons itself must also
    // call the handler, as cmdBackup_Click does.
    connect(optWinNTAuth, &QRadioButton::clicked, this, [this] { optWinNTAuth_Click(); });
    connect(optSQLAuth, &QRadioButton::clicked, this, [this] { optSQLAuth_Click(); });
    // All four boxes have their text selected on focus by form_event_filter; only the server and
    // file name boxes have their typing changed there.
    for (QLineEdit* box : {txtServer, txtLoginName, txtPassword, txtFileName}) box->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraMain);
    layout->addWidget(fraPathDetails);
}

void frmSQLSRVBackup::form_load()
{
    backup_connection_.reset();
    // The suggested name is the day with dashes, for example 05-03-2024, since a file name may not
    // hold slashes.
    txtFileName->setText(QDate::currentDate().toString("dd-MM-yyyy"));
    txtServer->setText(session().server_name);
    txtPath->setText(QDir::toNativeSeparators(default_backup_folder()));
    set_state(State::opened);
    set_key_preview(true);
    cmdBackup->setFocus();
}

// Esc gets here with ending_ false and goes back to the firm chooser. Close and a finished backup
// set ending_ first, so the chooser does not open while the program is ending.
void frmSQLSRVBackup::form_unload(bool&)
{
    backup_connection_.reset();
    if (!ending_) show_firm_chooser_after_backup_window();
}

bool frmSQLSRVBackup::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    return false;
}

bool frmSQLSRVBackup::form_event_filter(QObject* watched, QEvent* e)
{
    // The base class sees each event first; what it has handled is not looked at again here.
    if (Form::form_event_filter(watched, e)) return true;
    // Typed characters go in as capitals; a character a file name may not hold never
    // reaches the file name box.
    if (e->type() == QEvent::KeyPress && (watched == txtServer || watched == txtFileName)) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString typed = k->text();
        // Backspace, Enter and shortcuts such as Ctrl+V are not single printable characters typed
        // without Ctrl or Alt, so they reach the box unchanged.
        if (typed.size() == 1 && typed.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            auto* box = static_cast<QLineEdit*>(watched);
            if (box == txtFileName && filter_file_name_key(typed.at(0).unicode()) == 0) return true;
            if (typed != typed.toUpper()) {
                // insert replaces any selection just as typing would. Returning true then swallows
                // the key, or the box would take the small letter as well: typing a would give Aa.
                box->insert(typed.toUpper());
                return true;
            }
        }
        return false;
    }
    if (e->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            const int n = int(box->text().trimmed().size());
            if (n > 0) box->setSelection(0, n);
        }
    }
    return false;
}

// Opened allows connecting and backing up, but not the database list. Connected locks the server
// and sign-in groups and opens the list; disconnected locks the list and the path group until a
// new connection. Disabling a group disables what is in it, while a login field disabled on its
// own stays so when its group is enabled again.
void frmSQLSRVBackup::set_state(State s)
{
    const bool connected_state = s == State::connected;
    fraConnection->setEnabled(!connected_state);
    fraAuthentication->setEnabled(!connected_state);
    cmdConnect->setEnabled(!connected_state);
    cmdDisconnect->setEnabled(connected_state);
    cmdClose->setEnabled(true);
    fraDatabase->setEnabled(connected_state);
    const bool path_on = s != State::disconnected;
    fraPathDetails->setEnabled(path_on);
    cmdBackup->setEnabled(path_on);
}

void frmSQLSRVBackup::disable_login_fields()
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblLoginName, lblPassword, txtLoginName, txtPassword})
        w->setEnabled(false);
    // The boxes are emptied as well as disabled, because connect_to_server passes their text on
    // whichever authentication is chosen.
    txtLoginName->clear();
    txtPassword->clear();
}

void frmSQLSRVBackup::optWinNTAuth_Click() { disable_login_fields(); }

void frmSQLSRVBackup::optSQLAuth_Click()
{
    // A login name and password are asked for only with this choice.
    for (QWidget* w : std::initializer_list<QWidget*>{lblLoginName, lblPassword, txtLoginName, txtPassword})
        w->setEnabled(true);
}

void frmSQLSRVBackup::fill_database_list()
{
    cboDBName->clear();
    // The blank first row stands for no choice: index 0 is what connect_to_server falls back on,
    // and cmdBackup_Click refuses it.
    cboDBName->addItem(QString());
    if (backup_connection_) cboDBName->addItems(backup_connection_->database_names());
}

bool frmSQLSRVBackup::cmdConnect_Click() { return connect_to_server(true); }

// report_failure silences database errors only. The messages for an empty server name or login
// name appear in either case, and both end the attempt before the server is contacted.
bool frmSQLSRVBackup::connect_to_server(bool report_failure)
{
    // The old connection is dropped first, since make_unique would open the new one before the
    // assignment closed the old.
    backup_connection_.reset();
    const QString server = txtServer->text().trimmed();
    if (server.isEmpty()) {
        ui::msg_box("Enter Server Name.", ui::vbOKOnly | ui::vbInformation);
        if (txtServer->isEnabled()) txtServer->setFocus();
        return false;
    }
    const bool server_login = optSQLAuth->isChecked();
    if (server_login && txtLoginName->text().trimmed().isEmpty()) {
        ui::msg_box("Enter Login User Name.", ui::vbOKOnly | ui::vbInformation);
        if (txtLoginName->isEnabled()) txtLoginName->setFocus();
        return false;
    }
    // The constructor and form_load check neither button, so not_chosen is what goes on when the
    // operator connects without picking one.
    const BackupAuth auth = server_login ? BackupAuth::server_login
                            : optWinNTAuth->isChecked() ? BackupAuth::os_account
                                                        : BackupAuth::not_chosen;
    try {
        WaitCursor wait;
        backup_connection_ = std::make_unique<BackupServerConnection>(
            server, current_catalog(), auth, txtLoginName->text().trimmed(), txtPassword->text().trimmed());
        // The list is read inside the same try, so a connection whose databases cannot be listed
        // counts as failed and is dropped too. The wait cursor ends with the try block, before an
        // error is shown.
        fill_database_list();
    } catch (const db::Error& e) {
        backup_connection_.reset();
        if (report_failure) show_error(e);
        return false;
    }
    // The state has to change before the focus moves: after a disconnect the path group is still
    // disabled, and a disabled box cannot take the focus.
    set_state(State::connected);
    // MatchFixedString ignores case, so a database listed as SALES is found under the name Sales.
    // When the name is not listed, the blank row is chosen.
    const int own = cboDBName->findText(backup_connection_->program_database(), Qt::MatchFixedString);
    cboDBName->setCurrentIndex(own >= 0 ? own : 0);
    txtPath->setFocus();
    return true;
}

void frmSQLSRVBackup::cmdDisconnect_Click()
{
    if (ui::msg_box("Do you want Disconnect from Server ?", ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
    backup_connection_.reset();
    // This enables the server box again, which the setFocus below depends on. The path and file
    // name are blanked and connecting does not fill them, so both must be given again before a
    // backup.
    set_state(State::disconnected);
    cboDBName->setCurrentIndex(-1);
    txtPath->clear();
    txtFileName->clear();
    txtServer->setFocus();
}

void frmSQLSRVBackup::cmdGetPath_Click()
{
    const QString chosen = ui::choose_folder("Select Destination Folder...", QString());
    // A blank answer keeps the path already shown and leaves the focus where it is.
    if (chosen.trimmed().isEmpty()) return;
    txtPath->setText(QDir::toNativeSeparators(chosen));
    txtFileName->setFocus();
}

void frmSQLSRVBackup::cmdClose_Click()
{
    // Set before end_program, so that form_unload does not open the firm chooser if the window is
    // unloaded on the way out.
    ending_ = true;
    backup_connection_.reset();
    ui::end_program();
}

void frmSQLSRVBackup::show_backup_error(const QString& description)
{
    ui::msg_box("Message:  " + description, ui::vbCritical);
}

void frmSQLSRVBackup::cmdBackup_Click()
{
    if (!check_required_field(txtPath, "Select Path from Browser")) return;
    // The program's own database is backed up, signed in as the operator's own account,
    // whatever was chosen before; a failed reconnection shows up at the copy itself.
    optWinNTAuth->setChecked(true);
    // setChecked alone would not run the handler; this call empties the login boxes, so no earlier
    // login name or password goes with the reconnection.
    optWinNTAuth_Click();
    connect_to_server(false);
    // The list only has to show a database here. Its text is not passed on: the copy below is made
    // of current_catalog().
    if (cboDBName->currentText().trimmed().isEmpty()) {
        ui::msg_box("Select Database From List.", ui::vbOKOnly | ui::vbInformation);
        if (cboDBName->isEnabled()) cboDBName->setFocus();
        return;
    }
    if (txtFileName->text().trimmed().isEmpty()) {
        ui::msg_box("Enter File Name.", ui::vbOKOnly | ui::vbInformation);
        if (txtFileName->isEnabled()) txtFileName->setFocus();
        return;
    }
    ensure_default_backup_folder();
    const QString file = backup_file_path(backup_tool_folder(txtPath->text()), txtFileName->text());
    // An empty path means the name was refused. The reason from backup_name_refusal is shown when
    // there is one, otherwise the general text about forbidden characters.
    if (file.isEmpty()) {
        const QString why = backup_name_refusal(txtFileName->text());
        show_backup_error(why.isEmpty() ? QString("Invalid File Name: it may not contain \\, /, : or ..") : why);
        return;
    }
    try {
        WaitCursor wait;
        // The copy can put a question to the operator through this callback. No is the default
        // button and only Yes gives true; when the copy returns false, the window stays open
        // without a further message.
        if (!backup_program_database(txtServer->text(), current_catalog(), file, [](const QString& question) {
            return ui::msg_box(question, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbYes;
        }))
            return;
    } catch (const db::Error& e) {
        show_backup_error(e.text());
        return;
    }
    ui::msg_box("Backup Completed Successfully.", ui::vbOKOnly | ui::vbInformation);
    // Reached only after a completed copy; a refusal, a No or an error has returned above and
    // leaves the window open for another try.
    ending_ = true;
    backup_connection_.reset();
    ui::end_program();
}

#include "screens/admin/frm_sql_backup.h"
#include "engine/admin/mdl_backup.h"
#include "engine/admin/mdl_backup_tool.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_session_backup.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include "engine/common/mdl_messages.h"
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Every character typed into the name box becomes its capital.
class CapitalsValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

}

frm_sql_backup::frm_sql_backup()
{
    setWindowTitle("Orvex Backup");
    setFont(QFont("Verdana"));

    fraPathDetails = new QFrame(this);
    auto* grid = new QGridLayout(fraPathDetails);
    lblSelectPath = new QLabel("Path:", fraPathDetails);
    txtPath = new QLineEdit(fraPathDetails);
    cmdGetPath = new QPushButton("...", fraPathDetails);
    lblFileName = new QLabel("File Name:", fraPathDetails);
    txtFileName = new QLineEdit(fraPathDetails);
    txtFileName->setValidator(new CapitalsValidator(txtFileName));
    cmdBackup = new QPushButton("&Backup", fraPathDetails);
    lblSelectPath->setBuddy(txtPath);
    lblFileName->setBuddy(txtFileName);
    grid->addWidget(lblSelectPath, 0, 0);
    grid->addWidget(txtPath, 0, 1);
    grid->addWidget(cmdGetPath, 0, 2);
    grid->addWidget(lblFileName, 1, 0);
    grid->addWidget(txtFileName, 1, 1);
    grid->addWidget(cmdBackup, 2, 1, Qt::AlignRight);
    txtPath->setMinimumWidth(360);

    connect(cmdGetPath, &QPushButton::clicked, this, [this] { cmdGetPath_Click(); });
    connect(cmdBackup, &QPushButton::clicked, this, [this] { cmdBackup_Click(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraPathDetails);
}

void frm_sql_backup::form_load()
{
    try {
        style_form(this);
        recent_dates_text();
        txtFileName->setText(default_backup_name(session_books(), QDate::currentDate()));
        txtPath->setText(QDir::toNativeSeparators(default_backup_folder()));
    } catch (const db::Error& e) {
        show_error(e);
    }
    set_key_preview(true);
}

void frm_sql_backup::form_unload(bool&)
{
    if (!ending_) show_firm_chooser_after_backup_window();
}

bool frm_sql_backup::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    return false;
}

void frm_sql_backup::cmdGetPath_Click()
{
    // The box names a folder (the file name is typed below it), so a folder is chosen.
    const QString chosen = ui::choose_folder("The Title", default_backup_folder());
    if (!chosen.isEmpty()) txtPath->setText(QDir::toNativeSeparators(chosen));
}

void frm_sql_backup::cmdBackup_Click()
{
    ensure_default_backup_folder();
    if (txtPath->text().isEmpty()) {
        txtPath->setFocus();
        return;
    }
    if (txtFileName->text().isEmpty()) {
        txtFileName->setFocus();
        return;
    }
    // The default folder as typed may differ in letter case from the one on disk.
    const QString file = backup_file_path(backup_tool_folder(txtPath->text()), txtFileName->text());
    if (file.isEmpty()) {
        const QString why = backup_name_refusal(txtFileName->text());
        ui::msg_box(why.isEmpty() ? QString("Invalid File Name: it may not contain \\, /, : or ..") : why,
                    ui::vbCritical, "Error");
        txtFileName->setFocus();
        return;
    }
    try {
        open_connection();
        if (!backup_database(main_db(), file, [](const QString& question) {
            return ui::msg_box(question, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbYes;
        }))
            return;
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    save_recent_backup(session_books());
    ui::msg_box("Backup Successfully", ui::vbOKOnly);
    ending_ = true;
    ui::end_program();
}

void show_firm_chooser_after_backup_window()
{
    open_form("frm_select_Firm");
}

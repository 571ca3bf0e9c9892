/*
 * Reads the published release while the form loads, shows it with a coloured verdict, and on
 * request downloads it, records it and ends the program. open() is the way in: it depends on
 * form_load having filled release_ and shows the window only when that worked. The download
 * handler uses the same release_, so the file fetched belongs to the release on display. ending_
 * tells the two ways out apart: on_close_ runs on an unload unless the program is already ending.
 */
#include "screens/tools/UF_NewUpdates.h"
#include <QDir>
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/wait_cursor.h"
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Text in these boxes cannot be edited but can be selected with the mouse, so a version or file
// name can be copied out.
QLabel* value_label(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setAutoFillBackground(true);
    l->setStyleSheet("background: white; border: 1px solid #c0c0c0; padding: 2px;");
    l->setMinimumWidth(260);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

}

UF_NewUpdates::UF_NewUpdates()
{
    setWindowTitle("Download from Web Server");
    Frame1 = new QFrame(this);
    Label1 = new QLabel("File Name", Frame1);
    lblFileName = value_label(Frame1);
    Label4 = new QLabel("Version", Frame1);
    lblVersion = value_label(Frame1);
    Label6 = new QLabel("Update Date", Frame1);
    lblUpdateDate = value_label(Frame1);
    Label8 = new QLabel("Path", Frame1);
    lblPath = value_label(Frame1);
    lblOption = value_label(Frame1);
    // The path and option labels stay hidden but are still filled in form_load, so their values
    // can be read from the form. Hidden widgets take no room in the grid, so columns 2 and 3
    // collapse.
    Label8->hide();
    lblPath->hide();
    lblOption->hide();
    lblNotice = new QLabel(Frame1);
    lblNotice->setAlignment(Qt::AlignCenter);
    lblNotice->setWordWrap(true);
    lblNotice->setMinimumWidth(340);
    btnDownload = new QPushButton("DOWNLOAD", Frame1);
    Command1 = new QPushButton("NOT NOW", Frame1);

    auto* rows = new QGridLayout;
    rows->addWidget(Label1, 0, 0);
    rows->addWidget(lblFileName, 0, 1);
    rows->addWidget(Label8, 0, 2);
    rows->addWidget(lblPath, 0, 3);
    rows->addWidget(Label4, 1, 0);
    rows->addWidget(lblVersion, 1, 1);
    rows->addWidget(lblOption, 1, 3);
    rows->addWidget(Label6, 2, 0);
    rows->addWidget(lblUpdateDate, 2, 1);
    rows->setColumnStretch(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnDownload);
    bottom->addWidget(lblNotice, 1);
    bottom->addWidget(Command1);
    auto* in_frame = new QVBoxLayout(Frame1);
    in_frame->addLayout(rows);
    in_frame->addLayout(bottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    setTabOrder(btnDownload, Command1);

    connect(btnDownload, &QPushButton::clicked, this, [this] { btnDownload_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

bool UF_NewUpdates::open(std::function<void()> on_close)
{
    UF_NewUpdates* f = forms::get<UF_NewUpdates>();
    // Stored before the check below, so the unload after a failed read also runs the callback and
    // the caller gets control back.
    f->on_close_ = std::move(on_close);
    if (!f->release_read()) {
        f->unload();
        return false;
    }
    f->show_modeless();
    f->btnDownload->setFocus();
    return true;
}

void UF_NewUpdates::form_load()
{
    set_key_preview(true);
    setWindowIcon(QApplication::windowIcon());
    QString error;
    {
        // The inner block ends the wait cursor before the error box can appear.
        forms::WaitCursor busy;
        release_ = update::read_manifest(&error);
    }
    // release_ stays empty here, which is what open() tests through release_read(); the labels
    // keep no text and newer_ stays false.
    if (!release_) {
        ui::msg_box(error, ui::vbCritical, "Error");
        return;
    }
    lblFileName->setText(release_->file_name);
    lblVersion->setText(release_->version);
    lblUpdateDate->setText(release_->date);
    lblPath->setText(update::updates_folder());
    const update::RecordedRelease recorded = update::read_recorded_release();
    lblOption->setText(recorded.present ? "2" : "1");
    // The verdict sets only the notice's text and colour. DOWNLOAD stays enabled either way, so a
    // release that is not newer can still be fetched.
    newer_ = update::is_newer(*release_, recorded);
    lblNotice->setText(update::verdict_text(newer_));
    lblNotice->setStyleSheet(newer_ ? "background: rgb(0, 255, 0);" : "background: rgb(255, 0, 0);");
    lblNotice->setAutoFillBackground(true);
    // The size follows from the texts just set, and centring depends on the size, so both come
    // last and in this order.
    adjustSize();
    centre_on_screen(this);
}

bool UF_NewUpdates::form_key_down(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}

void UF_NewUpdates::form_unload(bool&)
{
    // Escape, NOT NOW and a failed read all arrive here with ending_ false and run the callback,
    // if one was given.
    if (!ending_ && on_close_) on_close_();
}

void UF_NewUpdates::Command1_Click() { unload(); }

void UF_NewUpdates::btnDownload_Click()
{
    // The handler is public and can be called without a click, so it checks for a release before
    // dereferencing it.
    if (!release_) return;
    update::DownloadResult r;
    {
        forms::WaitCursor busy;
        r = update::download_update_file(*release_);
    }
    // Each failure returns with the form still open and nothing recorded, so the operator can try
    // again; only a saved file goes on past the switch.
    switch (r.outcome) {
    case update::DownloadOutcome::download_failed: {
        QString text = "Error: Downloading Failed! Please check file name on the server";
        // The fixed text already covers a file that is not on the server, so 404 adds nothing; a
        // status of 500, say, adds a blank line and the reason.
        if (r.http_status != 404) text += "\n\n" + r.reason;
        ui::msg_box(text, ui::vbOKOnly);
        return;
    }
    case update::DownloadOutcome::check_failed:
    case update::DownloadOutcome::refused:
        ui::msg_box(r.reason, ui::vbCritical, "Error");
        return;
    case update::DownloadOutcome::saved:
        break;
    }
    ui::msg_box("File downloaded! " + r.path, ui::vbOKOnly);
    // Recording comes after the save, so a failed download never counts as recorded. If recording
    // itself fails, the program keeps running and ending_ stays false, so closing the form still
    // runs on_close_.
    if (!update::record_release(*release_)) {
        ui::msg_box("The Release Could Not Be Recorded In " + update::updates_folder() +
                        "; The Downloaded File Stays There.",
                    ui::vbCritical, "Error");
        return;
    }
    // The file is saved, not applied: the box says what the operator still has to do.
    ui::msg_box("Updated Software Downloaded Successfully. It is saved as " + QDir::toNativeSeparators(r.path) +
                    " and is not installed yet. The program now closes: unpack the file over the program folder "
                    "(keeping cnI.ini and the databases), then start the program again.",
                ui::vbInformation, "Success");
    // Set before the program ends, so that an unload of this form during the shutdown does not run
    // on_close_.
    ending_ = true;
    ui::end_program();
}

#pragma once
#include "screens/platform/forms/form.h"
#include "engine/tools/mdl_download_exe.h"
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// "Download from Web Server": the published release beside the verdict whether it is new
// to this machine; DOWNLOAD saves the file into updates/, checks it against the published
// digest, records it and ends the program; NOT NOW closes the form. Opened by F12 on the
// sign-in, which shows again when the form closes.
class UF_NewUpdates : public Form {
public:
    UF_NewUpdates();

    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;         // "File Name"
    QLabel* lblFileName = nullptr;
    QLabel* Label4 = nullptr;         // "Version"
    QLabel* lblVersion = nullptr;
    QLabel* Label6 = nullptr;         // "Update Date"
    QLabel* lblUpdateDate = nullptr;
    QLabel* Label8 = nullptr;         // "Path", hidden
    QLabel* lblPath = nullptr;        // the folder the file goes to, hidden
    QLabel* lblOption = nullptr;      // "1": nothing recorded yet, "2": a release recorded; hidden
    QLabel* lblNotice = nullptr;
    QPushButton* btnDownload = nullptr;
    QPushButton* Command1 = nullptr;  // "NOT NOW"

    // Loads the form (reading the published release) and shows it; `on_close` runs when
    // it closes other than by a finished download. A release that cannot be read shows
    // "Error" with the reason, closes the form and returns false.
    static bool open(std::function<void()> on_close);

    bool release_read() const { return release_.has_value(); }
    bool newer() const { return newer_; }

    void btnDownload_Click();
    void Command1_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    std::optional<update::Release> release_;
    bool newer_ = false;
    bool ending_ = false;
    std::function<void()> on_close_;
};

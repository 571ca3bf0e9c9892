#pragma once
#include "screens/platform/forms/form.h"

class Grid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The market lot file import, opened by the purchase entry's "Download": a day's auction
// lots read from the market's file ("Import"), stored under the date ("Set Lots"), shown
// agent by agent and saved as the agent's purchase entries ("Save Purchase"). Closing it
// shows the purchase entry again.
class frm_download : public Form {
public:
    frm_download();

    QLineEdit* Text1 = nullptr;            // "Buyer Code"
    QLineEdit* txt_date = nullptr;         // "Date"
    QPushButton* Command1 = nullptr;       // "Import"
    QPushButton* cmd_rearrange = nullptr;  // "Set Lots"
    QLabel* Label2 = nullptr;              // "Select"
    QComboBox* cmb_sellers = nullptr;      // agents with lines waiting
    Grid* MSFlexGrid1 = nullptr;           // the file's lines
    Grid* MSFlexGrid2 = nullptr;           // the chosen agent's lots
    QPushButton* cmd_save = nullptr;       // "Save Purchase"

    void Text1_Enter();
    void Command1_Click();
    void cmd_rearrange_Click();
    void cmb_sellers_Click();
    void cmd_save_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void cut_file_grid();
    void fill_sellers();
};

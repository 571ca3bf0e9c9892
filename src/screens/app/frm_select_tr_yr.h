#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QListWidget;

// The year chooser, opened by the firm chooser when several financial years are stored.
// Enter takes the selected year; Esc goes back to the firm chooser.
class frm_select_tr_yr : public Form {
public:
    frm_select_tr_yr();

    QLabel* lbl_heading = nullptr;    // Kannada: "choose the financial year"
    QListWidget* lst_prds = nullptr;  // "dd-mm-yyyy    dd-mm-yyyy" per year
    QListWidget* lst_ids = nullptr;   // hidden: the yr_id of the same line

    // Takes the year selected in lst_prds. `today` decides between the trading account
    // (February, March) and the main menu.
    void take_year(const QDate& today);

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};

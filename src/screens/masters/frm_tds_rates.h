#pragma once
#include "engine/masters/mdl_tds_rates.h"
#include "screens/platform/forms/form.h"
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Where a save sends the operator next: by default the market rates form, opened
// modeless. Set to an empty function, a save only hides this form.
std::function<void()>& market_rates_opener();

// "Information For TDS": shows and replaces the stored TDS rates. The main menu opens
// it modally while no rates are stored, and modeless on F1.
class frm_tds_rates : public Form {
public:
    frm_tds_rates();

    QLabel* lbl_heading = nullptr;
    QFrame* Frame1 = nullptr;
    QLineEdit* txt_min_cmn = nullptr;
    QLineEdit* txt_cmn_rate = nullptr;
    QLineEdit* txt_min_ginning = nullptr;
    QLineEdit* txt_gin_tds = nullptr;
    QLineEdit* txt_min_strent = nullptr;
    QLineEdit* txt_sttds = nullptr;
    QLineEdit* txt_min_lrfr = nullptr;
    QLineEdit* txt_lrfr_tds = nullptr;
    QPushButton* cmd_save = nullptr;

    // The eight boxes in the table's column order.
    std::array<QLineEdit*, 8> boxes() const;

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void show_stored_rates();
    void cmd_save_Click();
};

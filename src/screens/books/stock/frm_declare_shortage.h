#pragma once
#include "screens/platform/forms/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Shortage Percentage": the percentage of one day's purchases of an item written off as
// shortage. The stock ledger opens it (F2) and turns each percentage into a weight.
class frm_declare_shortage : public Form {
    Q_OBJECT
public:
    frm_declare_shortage();

    QLabel* Label1 = nullptr;
    QComboBox* cmb_item = nullptr;
    QLineEdit* txt_date = nullptr;
    QLineEdit* txt_per = nullptr;
    QPushButton* cmd_save = nullptr;

    void cmd_save_Click();
    // Warns when the firm bought none of the item on the day (the save stays allowed).
    void check_purchases();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    bool checking_ = false;
};
